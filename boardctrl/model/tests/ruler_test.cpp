#include "boardctrl/model/ruler.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "base/line_f.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

std::vector<std::string> LabelTexts(const TRulerBand& band) {
  std::vector<std::string> texts;
  for (const TRulerLabel& label : band.Labels) texts.push_back(label.Text);
  return texts;
}

class Ruler : public testing::BoardTest {};

bool Bluish(std::uint32_t argb) { return (argb & 0xFF) > ((argb >> 16) & 0xFF) + 40; }
bool Reddish(std::uint32_t argb) { return ((argb >> 16) & 0xFF) > (argb & 0xFF) + 20; }

TEST_F(Ruler, MillimetresAtTheScreensDpiAndTickLengths) {
  EXPECT_NEAR(TRuvoRuler::MillimetrePixels(), 3.7795277f, 1e-5f);
  std::vector<int> lengths;
  for (int i = 0; i <= 10; ++i) lengths.push_back(TRuvoRuler::TickLength(i));
  EXPECT_EQ(lengths, (std::vector<int>{12, 4, 4, 4, 4, 8, 4, 4, 4, 4, 12}));
}

TEST_F(Ruler, AHundredPixelDragToTheRightIsNumberedOneToThreeWithTheRedMarkAtItsEnd) {
  const gp::PointF o{40, 150}, e{140, 150};
  const std::vector<TRulerBand> bands = TRuvoRuler::LayoutForRect(o, e);
  ASSERT_EQ(bands.size(), 2u);
  const TRulerBand& h = bands[0];
  // Below the origin's line (the end is not below it), 32 pixels past the end.
  EXPECT_FLOAT_EQ(h.Band.X, 40);
  EXPECT_FLOAT_EQ(h.Band.Y, 150);
  EXPECT_FLOAT_EQ(h.Band.Width, 132);
  EXPECT_FLOAT_EQ(h.Band.Height, 24);
  EXPECT_EQ(LabelTexts(h), (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_EQ(h.Labels.size(), 3u);
  EXPECT_NEAR(h.Labels[0].Centre.X, 40 + 10 * 3.7795277f, 1e-3f);
  EXPECT_FLOAT_EQ(h.Labels[0].Centre.Y, 166);
  // Ticks stand on the origin's line and point into the band, strictly before end + 32.
  ASSERT_EQ(h.Ticks.size(), 35u);
  EXPECT_FLOAT_EQ(h.Ticks[0].From.Y, 150);
  EXPECT_FLOAT_EQ(h.Ticks[0].To.Y, 162);
  EXPECT_FLOAT_EQ(h.Ticks[5].To.Y, 158);
  EXPECT_LT(h.Ticks.back().From.X, 172);
  EXPECT_FLOAT_EQ(h.EndMark.From.X, 140);
  EXPECT_FLOAT_EQ(h.EndMark.To.X, 140);
  EXPECT_FLOAT_EQ(h.EndMark.To.Y, 174);
  // The vertical band: left of the origin, running up 32 pixels.
  const TRulerBand& v = bands[1];
  EXPECT_FLOAT_EQ(v.Band.X, 16);
  EXPECT_FLOAT_EQ(v.Band.Y, 118);
  EXPECT_FLOAT_EQ(v.Band.Height, 32);
  EXPECT_TRUE(v.Labels.empty());
  EXPECT_FLOAT_EQ(v.Ticks[1].From.Y, 150 - 3.7795277f);
  EXPECT_FLOAT_EQ(v.Ticks[1].To.X, 36);
}

TEST_F(Ruler, EachBandLiesOnTheSideAwayFromTheEnd) {
  struct Row {
    const char* name;
    gp::PointF end;
    float hBandY;  // top of the horizontal band
    float vBandX;  // left of the vertical band
  } rows[] = {
      {"right and above", {150, 50}, 100, 76},
      {"left and above", {50, 50}, 100, 100},
      {"left and below", {50, 150}, 76, 100},
      {"right and below", {150, 150}, 76, 76},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<TRulerBand> bands = TRuvoRuler::LayoutForRect({100, 100}, row.end);
    EXPECT_FLOAT_EQ(bands[0].Band.Y, row.hBandY);
    EXPECT_FLOAT_EQ(bands[1].Band.X, row.vBandX);
    // Both bands run from the origin towards the end and 32 beyond it.
    const float hFar = row.end.X > 100 ? bands[0].Band.X + bands[0].Band.Width : bands[0].Band.X;
    EXPECT_FLOAT_EQ(hFar, row.end.X > 100 ? row.end.X + 32 : row.end.X - 32);
    const float vFar = row.end.Y > 100 ? bands[1].Band.Y + bands[1].Band.Height : bands[1].Band.Y;
    EXPECT_FLOAT_EQ(vFar, row.end.Y > 100 ? row.end.Y + 32 : row.end.Y - 32);
  }
}

TEST_F(Ruler, TheAngleLabelIsAnticlockwiseOnTheScreen) {
  struct Row {
    double radians;
    const char* text;
  } rows[] = {{0, "360"}, {7 * std::numbers::pi / 4, "45"}, {std::numbers::pi / 2, "270"}, {1.0, "302.7"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(TRuvoRuler::AngleText(row.radians), row.text);
  }
}

TEST_F(Ruler, DrawnBandsOnABitmap) {
  gp::Bitmap bitmap(220, 200);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    boardctrl::Ruler().DrawForRect(graphics, {40, 100}, {140, 100});
  }
  SavePicture(bitmap, "ruler_rect");
  EXPECT_TRUE(Bluish(bitmap.pixel(40 + 45, 100 + 22)));  // inside the band, clear of ticks and labels
  EXPECT_EQ(bitmap.pixel(85, 130), 0xFFFFFFFFu);          // beyond the band
  EXPECT_TRUE(Reddish(bitmap.pixel(140, 120)) || Reddish(bitmap.pixel(139, 120)));
  // The label "1" is dark ink around its centre.
  bool ink = false;
  for (int x = 74; x <= 82; ++x)
    for (int y = 112; y <= 120; ++y) ink = ink || (bitmap.pixel(x, y) & 0xFF) < 120;
  EXPECT_TRUE(ink);

  // A line straight down: the band turns with it and lies on its left.
  gp::Bitmap turned(200, 200);
  {
    gp::Graphics graphics(turned);
    graphics.clear(0xFFFFFFFF);
    boardctrl::Ruler().DrawForLine(graphics, zorv::TZorvLineF({100, 20}, {100, 120}), true);
  }
  SavePicture(turned, "ruler_line");
  EXPECT_TRUE(Bluish(turned.pixel(80, 60)));
  EXPECT_EQ(turned.pixel(120, 60), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace boardctrl
