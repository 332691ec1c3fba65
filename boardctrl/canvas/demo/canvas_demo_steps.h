#pragma once
// Steps of the canvas demo that live in files of their own.

#include <filesystem>

namespace boardctrl {
class TRuvoCustomImage;
}

// Select, move, turn and stretch by the mouse, copy, three pastes, Chinese typed into a table cell and two undos on a new page, the screen
// (screenWidth x screenHeight from the top-left) saved as PNG after each step.
void RunEditingDemo(boardctrl::TRuvoCustomImage& canvas, const std::filesystem::path& out, int screenWidth,
                    int screenHeight);
