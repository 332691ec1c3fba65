#pragma once
// Flick gestures of the gesture pen: a finished stroke that is long and straight enough is a
// flick in one of eight directions; anything else is gteUnknown. Pure functions of the
// stroke's page points and the width w of the pen it was drawn with.
//
// - Fewer than two points, or first and last point closer than 10 w: gteUnknown.
// - Straight: every inner point lies within 5 w of the chord (the chord widened to 10 w with
//   round caps). The end points are not tested, so two points are always straight.
// - Direction: the chord's angle from the x axis towards y (down on the screen), in eight
//   sectors with inclusive bounds and 15-degree gaps between them that answer gteUnknown.

#include <span>

#include "base/gdip_types.h"
#include "boardctrl/foundation/ruvo_types.h"

namespace zorv {
class TZorvPenEx;
class TZorvPointFList;
}  // namespace zorv

namespace boardctrl {

TGestureTypeEnum GetGestureType(const zorv::TZorvPointFList& points, const zorv::TZorvPenEx& pen);
bool IsStraightStroke(zorv::PointF first, zorv::PointF last, const zorv::TZorvPointFList& points,
                      const zorv::TZorvPenEx& pen);

// The same on plain points and a width, for callers without a point list.
TGestureTypeEnum GetGestureType(std::span<const zorv::PointF> points, float penWidth);
bool IsStraightStroke(zorv::PointF first, zorv::PointF last, std::span<const zorv::PointF> points, float penWidth);

// The sector of a chord angle in degrees, [0, 360].
TGestureTypeEnum GestureOfAngle(float degrees);

}  // namespace boardctrl
