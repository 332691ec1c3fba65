#pragma once
// Stateless plane-geometry routines over the GDI+ value types. Angles are radians measured
// from +X towards +Y (y grows downwards, so positive angles turn clockwise on screen) and
// directions are reported in [0, 2*pi).

#include "base/gdip_types.h"

#include <cstdint>
#include <span>
#include <string>

namespace platform::gdiplus {
class Font;
class Graphics;
class StringFormat;
class Path;
class Region;
}  // namespace platform::gdiplus

namespace zorv {

class TZorvPointFList;
class TZorvRectF;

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
  // Whether the rectangles overlap or touch: edges count as inside, so two that share only an
  // edge or a corner touch.
  static bool RectsTouch(const RectF& A, const RectF& B);
  // Whether Inner lies wholly within Outer, edges counting as inside.
  static bool RectContains(const RectF& Outer, const RectF& Inner);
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

  // --- Colours and drawing quality (gdip_quality.cpp)
  // Alpha shl 24 or red shl 16 or green shl 8 or blue, from a COLORREF (red in its low byte).
  static std::uint32_t MakeARGB(std::uint8_t Alpha, std::uint32_t ColorRef);
  // The COLORREF (red in its low byte, top byte 0) of an ARGB colour; its alpha is dropped.
  static std::uint32_t ColorRefOf(std::uint32_t Argb);
  // High-quality bicubic interpolation when On, else nearest neighbour.
  static void SetInterpolation(platform::gdiplus::Graphics& Graphics, bool On);
  // Anti-aliased shapes when On, else none.
  static void SetSmoothing(platform::gdiplus::Graphics& Graphics, bool On);
  // Anti-aliased text when On, else the system default.
  static void SetTextHint(platform::gdiplus::Graphics& Graphics, bool On);
  // The three above with the same switch.
  static void SetGraphicsQuality(platform::gdiplus::Graphics& Graphics, bool On);

  // --- Paths and regions (gdip_paths.cpp)
  // Path reset, then R with corners rounded by Radius (at most half the shorter side); a
  // radius below 1 gives the plain rectangle.
  static void RoundRectPath(const RectF& R, platform::gdiplus::Path& Path, float Radius);
  // Path reset, then the heart outline with its nominal box mapped onto R.
  static void ShapePath(const RectF& R, platform::gdiplus::Path& Path);
  // Bounds of the path's points, control points included; (0, 0, 0, 0) without points.
  static RectF PathBounds(const platform::gdiplus::Path& Path);
  // The region replaced by itself snapped to whole device pixels.
  static void RebuildRegion(platform::gdiplus::Region& Region);
  // A copy snapped to whole device pixels; the source is unchanged.
  static platform::gdiplus::Region CloneRegion(const platform::gdiplus::Region& Region);
  // The whole-pixel box of the region on Graphics, in device pixels.
  static RectF GetRegionBoundsOn(const platform::gdiplus::Region& Region, const platform::gdiplus::Graphics& Graphics);
  // The float bounds of the region on an untransformed surface.
  static RectF GetRegionBounds(const platform::gdiplus::Region& Region);

  // --- Text (gdip_text.cpp)
  // Width and height of the box GDI+ measures for the whole text drawn from (0, 0) without a
  // layout limit, with the format when one is given (else the default format).
  static SizeF MeasureText(const std::u16string& Text, const platform::gdiplus::Graphics& Graphics,
                           const platform::gdiplus::Font& Font,
                           const platform::gdiplus::StringFormat* StringFormat = nullptr);
  // The same on a measuring surface of its own, made once per thread: a label's size where no
  // paint's graphics is at hand (the size does not follow a paint's transform).
  static SizeF MeasureText(const std::u16string& Text, const platform::gdiplus::Font& Font);
};

// List becomes the 13 points of the heart outline (a start point and four cubic Bezier
// segments in a 0..500 design space); returns its nominal box (150, 80, 300, 307).
RectF HeartOutline(TZorvPointFList& List);
// Rect united with the region's bounds (TZorvRectF::Union: an empty Rect takes them).
void RectFFromRegion(TZorvRectF& Rect, const platform::gdiplus::Region& Region);

}  // namespace zorv
