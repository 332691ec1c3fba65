#pragma once
// Pages drawn as the board canvas draws them, for tests and the demo program (no test
// framework needed).

#include <cstdint>

#include "boardctrl/model/pages.h"
#include "platform/gdiplus/image.h"

namespace boardctrl::testing {

// The canvas's page drawing: the background with the page's zoomer and view offset over a
// screen of the size (the use-destination flag false), then the page's Draw with the flags
// under the same view.
void DrawPage(TRuvoPage& page, platform::gdiplus::Graphics& graphics, int screenWidth, int screenHeight,
              std::uint32_t flags = kPaintDraw);
// The page drawn so onto a new bitmap of the size, the bitmap standing for the screen.
platform::gdiplus::Bitmap RenderPage(TRuvoPage& page, int width, int height, std::uint32_t flags = kPaintDraw);

}  // namespace boardctrl::testing
