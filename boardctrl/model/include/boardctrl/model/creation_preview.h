#pragma once
// The preview of what a pen is creating, as the canvas's creation layer shows it: art pens fill
// their newest segment, the air brush draws its sprays in progress, pen erasers and the fill
// show nothing, other freehand classes their polyline, the compasses stand on the pen's mouse
// position, every other class draws its own preview from the creation points.

#include "boardctrl/model/meta_class.h"

namespace platform::gdiplus {
class Graphics;
}

namespace boardctrl {

class TRuvoDesignData;

class TShapePointList;

// The preview of the creation of the points (nothing without a class, points or pen) with the
// design data's class, formats and pen; `mouse` is the pen's last mouse event in page
// coordinates.
void DrawCreationPreview(platform::gdiplus::Graphics& graphics, TRuvoDesignData& data, TShapePointList& points,
                         const TMouseRecord& mouse);
// The same over the design data's own creation points.
void DrawCreationPreview(platform::gdiplus::Graphics& graphics, TRuvoDesignData& data, const TMouseRecord& mouse);

}  // namespace boardctrl
