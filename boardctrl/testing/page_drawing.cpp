#include "boardctrl/testing/page_drawing.h"

#include "boardctrl/model/pages.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl::testing {

namespace gp = platform::gdiplus;

void DrawPage(TRuvoPage& page, gp::Graphics& graphics, int screenWidth, int screenHeight, std::uint32_t flags) {
  page.Prop()->DrawBackground(graphics, &page.Zoomer(), page.ViewOffsetX, page.ViewOffsetY, screenWidth, screenHeight,
                              false);
  // The content lies in page coordinates under the same view as the background.
  gp::GraphicsStateGuard view(graphics);
  TZoomer::ApplyToGraphics(graphics, &page.Zoomer(), page.ViewOffsetX, page.ViewOffsetY);
  page.Draw(graphics, flags, 0);
}

gp::Bitmap RenderPage(TRuvoPage& page, int width, int height, std::uint32_t flags) {
  gp::Bitmap bitmap(width, height);
  gp::Graphics graphics(bitmap);
  DrawPage(page, graphics, width, height, flags);
  return bitmap;
}

}  // namespace boardctrl::testing
