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
// A single line shows its points instead (and a straight one its frame without the rotate
// handle), a single function curve its origin handle besides. Nullopt when an object cannot tell
// where it draws.
std::optional<vcl::TRect> SelectionShownRect(const TRuvoCustomImage& canvas, TSelectContList& selection);
// Where every pen's selection shows (SelectionShownRect of each); nullopt when one cannot tell.
std::optional<vcl::TRect> SelectionsShownRect(const TRuvoCustomImage& canvas);
// Where a paint while the selection is dragged shows it: the outlines drawn over the cached
// page, and their link points while shown.
vcl::TRect SelectionOutlineRect(const TRuvoCustomImage& canvas, const TSelectContList& selection);
// Where the objects off the selection that a transform of it can change show: the lines bound
// to a link point and the constructions, rebuilt after each step. Taken before a transform and
// after it, what they changed. Nullopt when one cannot tell where it draws.
std::optional<vcl::TRect> FollowersShownRect(const TRuvoCustomImage& canvas);
// SelectionShownRect and FollowersShownRect united; nullopt when either cannot tell.
std::optional<vcl::TRect> SelectionAndFollowersShownRect(const TRuvoCustomImage& canvas, TSelectContList& selection);
// Where the page's link points show while ShowLinkPoints (plain or hot); empty while hidden.
vcl::TRect ShownLinkPointsRect(const TRuvoCustomImage& canvas);

}  // namespace boardctrl
