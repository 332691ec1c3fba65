#pragma once
// Where a selection shows on the canvas, in client pixels: what a gesture that moves, stretches
// or turns it repaints, before and after each step, instead of the whole view.

#include <optional>

#include "platform/vcl/types.h"

namespace boardctrl {

class TRuvoCustomImage;
class TSelectContList;

// Where a paint of the whole view shows the selection: its objects, its frame with the handles
// and buttons, a single object's inner-operation handles, and their link points while shown.
// Nullopt when an object cannot tell where it draws, or a single line or curve is selected
// (their handles are drawn by their metas).
std::optional<vcl::TRect> SelectionShownRect(const TRuvoCustomImage& canvas, TSelectContList& selection);
// Where a paint while the selection is dragged shows it: the outlines drawn over the cached
// page, and their link points while shown.
vcl::TRect SelectionOutlineRect(const TRuvoCustomImage& canvas, const TSelectContList& selection);
// Objects off the selection that a transform of it can change: a line bound to a link point
// or a construction, rebuilt after each step.
bool OthersFollowSelection(const TRuvoCustomImage& canvas);

}  // namespace boardctrl
