#pragma once
// The plain value types the geometry routines take and return: GDI+'s float and integer
// points, rectangles and sizes (so point arrays go to the drawing calls as they are), and the
// Windows rectangle given by its edges.

#include "platform/gdiplus/types.h"

namespace zorv {

using PointF = platform::gdiplus::PointF;
using Point = platform::gdiplus::Point;
using RectF = platform::gdiplus::RectF;
using Rect = platform::gdiplus::Rect;
using SizeF = platform::gdiplus::SizeF;

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace zorv
