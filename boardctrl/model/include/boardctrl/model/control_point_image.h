#pragma once
// TRuvoControlPointImage: the board's control-point pictures (handles, link points, frame
// buttons), ids 130-157. Each picture is drawn on the key colour magenta ($FF00FF), which
// becomes transparent when it is loaded. The big round handles (130, 135-138) are not blitted
// but drawn as 32 x 32 circles, large enough for a finger on the board.

#include <vector>

#include "base/point_f_list.h"
#include "base/zorv_bitmap.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {

class TRuvoControlPointImage {
 public:
  static constexpr int kFirstId = 130;
  static constexpr int kLastId = 157;
  static constexpr std::uint32_t kKeyColor = 0xFF00FF;

  // Loads the 28 pictures; a missing or damaged one is a broken build (assertion).
  TRuvoControlPointImage();

  // The picture of an id 130-157 (other ids are programming errors).
  const zorv::TZorvBitmap& GetImage(int id) const;
  // Draws the control point of the id at the point: a circle for 130 and 135-138, else the
  // picture centred on the point (its top-left rounded half to even).
  void Draw(platform::gdiplus::Graphics& graphics, int id, platform::gdiplus::PointF point) const;
  void DrawList(platform::gdiplus::Graphics& graphics, int id, const zorv::TZorvPointFList& points) const;
  // The area Draw paints for the id at the point, in the same units (outline and smoothed
  // edges of a circle included).
  platform::gdiplus::RectF DrawnBounds(int id, platform::gdiplus::PointF point) const;
  // Draws the picture of the id with its top-left at the point, rounded half to even. Points
  // far off the surface (a huge or broken coordinate) draw nothing, where the surface would
  // refuse them and cut the paint short.
  void DrawPictureAt(platform::gdiplus::Graphics& graphics, int id, platform::gdiplus::PointF topLeft) const;

 private:
  // The fill of the ids drawn as circles; null for the pictures.
  const platform::gdiplus::Brush* circleBrush(int id) const;

  platform::gdiplus::Pen outlinePen_;
  platform::gdiplus::Brush whiteBrush_, greenBrush_, yellowBrush_, redBrush_;
  std::vector<zorv::TZorvBitmap> images_;
};

// The process's pictures, loaded on first use (main thread).
TRuvoControlPointImage& GetControlPointImage();

}  // namespace boardctrl
