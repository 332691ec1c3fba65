#pragma once
// The shapes a snapshot is cut to, and the cut itself: plain functions over the points the
// person marked and a picture of the screen.

#include <optional>

#include "annotation/common/config_info.h"
#include "platform/gdiplus/region.h"

namespace platform::gdiplus {
class Bitmap;
class Graphics;
class Pen;
}  // namespace platform::gdiplus

namespace zorv {
class TZorvImageEx;
class TZorvPointFList;
}  // namespace zorv

namespace annotation {

// The region of a marked shape: the rectangle spanned by exactly two points (smeRectangle),
// the ellipse in it (smeEllipse), the heart outline fitted into it (smeHeartShape), or the
// closed polygon through more than two points (smePolygon). nullopt when the points are too few
// for the mode, and for smeFullScreen.
std::optional<platform::gdiplus::Region> BuildSnapshotRegion(TSnapshotModeEnum mode, const zorv::TZorvPointFList& points);

// The image becomes a 32-bit ARGB picture of the region's whole-pixel bounding box, fully
// transparent, with the screen's pixels (screen picture at (0, 0)) inside the region. False,
// and the image untouched, when the box has no width or height.
bool CaptureRegion(const platform::gdiplus::Region& region, const platform::gdiplus::Bitmap& screen,
                   zorv::TZorvImageEx& image);

// The outline of the shape being marked: the points' bounding rectangle, the ellipse in it, the
// heart in it (with exactly two points) or the open line through all points.
void DrawSnapshotOutline(platform::gdiplus::Graphics& g, const platform::gdiplus::Pen& pen, TSnapshotModeEnum mode,
                         const zorv::TZorvPointFList& points);

}  // namespace annotation
