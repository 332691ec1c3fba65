#pragma once
// Stateless plane-geometry routines over the GDI+ value types. Angles are radians measured
// from +X towards +Y (y grows downwards, so positive angles turn clockwise on screen) and
// directions are reported in [0, 2*pi).

#include "base/gdip_types.h"

#include <cstdint>
#include <span>

namespace zorv {

class TZorvGDIPfn {
 public:
  TZorvGDIPfn() = delete;

  // Direction of the vector from P2 to P1. Points whose X values are single-equal count as
  // a vertical line (pi/2 or 3*pi/2, 0 when they coincide).
  static float LineAngle(PointF P1, PointF P2);
  static float LineAngleDeg(PointF P1, PointF P2);
  static float Distance(PointF P1, PointF P2);
  // V turned about (0, 0).
  static PointF RotateVector(PointF V, float Angle);
  // P turned about Centre.
  static PointF RotatePointAbout(PointF Centre, PointF P, float Angle);
  // Tolerance single-equal to 0: single-equal coordinates; otherwise each delta within it.
  static bool SamePoint(PointF P1, PointF P2, float Tolerance);
  static Point RoundPoint(float X, float Y);
  // Edges count as inside.
  static bool PtInRectF(const RectF& R, float X, float Y);
  // Only the top-left corner of Inner is tested: a rectangle sticking out of Outer to the
  // right or below still answers true.
  static bool RectInRectF(const RectF& Inner, const RectF& Outer);
  // Value snapped to the grid Origin + k*Step; a value half a step or more beyond the last
  // grid line below Max wraps to Origin. Values below Origin truncate towards it.
  static float SnapToStep(float Value, float Origin, float Max, float Step);

  static PointF MakePointF(float X, float Y) { return {X, Y}; }
  static Rect MakeRect(int X, int Y, int W, int H) { return {X, Y, W, H}; }
  static RectF MakeRectF(float X, float Y, float W, float H) { return {X, Y, W, H}; }

  // (min X, min Y, max X - min X, max Y - min Y); all 0 when empty.
  static RectF PointsBounds(std::span<const PointF> Points);

  // Largest size with Size's aspect ratio inside Box; the computed side is rounded to a
  // whole number (halves to even). (0, 0) when a side of Size or Box's height is zero.
  static SizeF FitSizeF(SizeF Size, SizeF Box);
  // Source's size fitted into Target and centred; all zero under FitSize's zero rule.
  static Rect CenterFitRect(const Rect& Source, const Rect& Target);
  static RectF CenterFitRectF(const RectF& Source, const RectF& Target);

  // The same alpha, red, green and blue each replaced by 255 minus itself.
  static std::uint32_t InvertColor(std::uint32_t Argb);
};

}  // namespace zorv
