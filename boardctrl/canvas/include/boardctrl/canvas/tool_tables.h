#pragma once
// The tools of the board view (TRuvoImage::SetCommandType) as tables: which meta class a tool
// creates for a style of the design state, and which tool a command type and class belong to.
// Pure functions over the meta class descriptors.

#include <cstdint>

namespace boardctrl {

class TMetaClass;

// Tool values of SetCommandType and kinds of GetToolKind.
namespace tool {
inline constexpr int Select = 0, Pen = 1, Line = 2, Shape = 3, Fill = 4, Insert = 5, Eraser = 6, Pan = 7,
                     Spotlight = 8, LinkPoints = 9;
}

// The class the pen, line, shape, insert or eraser tool creates for the style (pen style, link
// line type, shape style, insert object, eraser type); null for a style that chooses none
// (the hand-writing pen 12; pictures, audio and the camera among the insert objects) and for
// every other tool.
const TMetaClass* ToolMetaClass(int tool, int style);

// Insert objects shown in a media frame (movie, flash, lab, GIF): the zoom is reset before
// they are chosen.
bool IsMediaInsertObject(int insertObject);

// The tool a command type (and, while creating, the class being created) belongs to.
std::uint8_t ToolKindOf(std::uint8_t commandType, const TMetaClass* creating);

}  // namespace boardctrl
