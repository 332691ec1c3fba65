// Draws one page through the GDI+ layer (pens with caps, dashes and an arrow, hatch and
// texture fills, a widened stroke's hit area, text in the project's three fonts) and saves
// it as PNG: gdiplus_demo <output folder>.

#include <cstdio>
#include <exception>
#include <filesystem>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/region.h"

using namespace platform::gdiplus;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gdiplus_demo <output folder>\n");
    return 2;
  }
  try {
    Bitmap page(640, 360);
    Graphics g(page);
    g.clear(0xFFFFFFFF);
    g.setSmoothingMode(SmoothingModeAntiAlias);
    g.setTextRenderingHint(TextRenderingHintAntiAlias);

    Pen round(0xFF2050C0, 8);
    round.setLineCap(LineCapRound, LineCapRound, DashCapFlat);
    round.setLineJoin(LineJoinRound);
    const PointF stroke[] = {{30, 60}, {90, 20}, {150, 70}, {210, 30}};
    g.drawLines(round, stroke);

    Pen dashed(0xFFC03020, 5);
    dashed.setDashStyle(DashStyleDashDot);
    dashed.setLineCap(LineCapRound, LineCapRound, DashCapRound);
    g.drawLine(dashed, {30, 110}, {300, 110});

    Path arrowHead;
    const PointF tri[] = {{0, 0}, {1, -2}, {-1, -2}, {0, 0}};
    arrowHead.addPolygon(tri);
    Pen arrow(0xFF000000, 4);
    arrow.setCustomEndCap(CustomLineCap(nullptr, &arrowHead));
    g.drawLine(arrow, {30, 150}, {300, 150});

    g.fillRectangle(Brush::hatch(HatchStyleDiagonalCross, 0xFF008040, 0xFFE0FFE0), {340, 20, 120, 80});
    Bitmap tile(8, 8);
    for (int i = 0; i < 8; ++i) tile.setPixel(i, i, 0xFF8000C0);
    g.fillEllipse(Brush::texture(tile), {480, 20, 120, 80});

    Path line;
    line.addLine(340, 150, 600, 130);
    Path area(line);
    area.widen(Pen(0xFF000000, 24));
    g.fillRegion(Brush::solid(0x4000A0FF), Region(area));
    g.drawPath(Pen(0xFF0060A0, 1), line);

    const Brush ink = Brush::solid(0xFF202020);
    float y = 200;
    for (const char16_t* family : {u"Tahoma", u"WenQuanYi Micro Hei", u"DejaVu Sans"}) {
      const Font font(FontFamily::find(family), 22, FontStyleRegular, UnitPixel);
      const std::u16string text = std::u16string(family) + u"  \u677F\u4E66 Board 123";
      g.drawString(text, font, {30, y, 580, 40}, nullptr, ink);
      y += 48;
    }

    const std::filesystem::path out = std::filesystem::path(argv[1]) / "gdiplus_page.png";
    std::filesystem::create_directories(argv[1]);
    page.save(out, ImageFormat::Png);
    std::printf("gdiplus: strokes with caps, dashes and an arrow, hatch and texture fills, a widened hit area and "
                "text in Tahoma, WenQuanYi Micro Hei and DejaVu Sans drawn into %s\n",
                out.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gdiplus_demo: %s\n", e.what());
    return 1;
  }
}
