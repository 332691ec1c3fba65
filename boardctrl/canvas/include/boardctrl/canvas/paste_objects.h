#pragma once
// Where pasted objects go and the identities they get: plain functions over a container list,
// used by the canvas's paste (TRuvoCustomImage::PasteObjects).

#include <optional>

#include "platform/gdiplus/types.h"

namespace boardctrl {

class TContainerList;

// The page point of a paste: the view centre moved `pasteCount` grid cells right and down, so
// pastes in a row cascade.
platform::gdiplus::PointF CascadePastePoint(platform::gdiplus::PointF viewCentre, int pasteCount, int gridWidth,
                                            int gridHeight);

// The move that centres `bounds` on `target`, in whole page units (halves to even); none when
// it is no finite number or beyond a billion units (bounds from bad data: nothing is pasted).
std::optional<platform::gdiplus::PointF> PasteOffset(platform::gdiplus::PointF target, const platform::gdiplus::RectF& bounds);

// Every GUID the containers carry (attributes whose name holds "GUID", at any depth of their
// XML, empty values left) becomes a new one, the same old value always the same new one, so
// the pasted objects keep their references to each other (line ends on link points, owners)
// under identities no object on the page has. The reference of a hyperlink to a page
// (UrlValueGotoPageGUID) is kept: pages are not pasted, so a new value would name none.
void RenewGUIDs(TContainerList& list);

}  // namespace boardctrl
