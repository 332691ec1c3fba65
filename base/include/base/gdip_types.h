#pragma once
// The plain value types of GDI+ and of the Windows API that the geometry routines take and
// return: float and integer points, rectangles and sizes.

namespace zorv {

struct PointF {
  float X = 0;
  float Y = 0;
  friend bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  friend bool operator==(const RectF&, const RectF&) = default;
};

struct SizeF {
  float Width = 0;
  float Height = 0;
  friend bool operator==(const SizeF&, const SizeF&) = default;
};

struct Point {
  int X = 0;
  int Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The Windows rectangle given by its edges.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace zorv
