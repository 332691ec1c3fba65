#pragma once
// Connector lines on a page whose ends sit on link points: binding an end records the link
// point's GUID on the line and the line's GUID on the link point; rebinding moves bound ends
// back onto their link points after the containers under them moved.

namespace boardctrl {

class TBaseLineMeta;
class TContainerList;

// Binds each end of `line` that lies on a link point of `page` and unbinds the others; with
// `markedEndOnly`, only the end being dragged (the line's DragIndex).
void BindLineEnds(const TContainerList& page, TBaseLineMeta& line, bool markedEndOnly);
// Moves the bound ends of every line of `page` (the selected ones left out with
// `skipSelected`) onto their link points; constructions on the lines are recalculated once
// each, after all lines moved.
void RebindLines(const TContainerList& page, bool skipSelected);

}  // namespace boardctrl
