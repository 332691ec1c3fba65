#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "annotation/app/popups/pen_preview.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/region.h"
#include "platform/virtual_clock.h"

namespace annotation::testing {
namespace {

namespace gp = platform::gdiplus;

constexpr int kW = 419, kH = 81;
constexpr gp::ARGB kInk = 0xFF2040C0;

struct Sample {
  gp::Bitmap picture{kW, kH};
  gp::ARGB at(int x, int y) const { return picture.lockBits(gp::Bitmap::LockRead).at(x, y); }
  // Columns with any pixel different from the background.
  std::pair<int, int> inkedColumns(gp::ARGB background) const {
    const auto pixels = picture.lockBits(gp::Bitmap::LockRead);
    int first = -1, last = -1;
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y)
        if (pixels.at(x, y) != background) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }
};

Sample Draw(const boardctrl::TRuvoPenData& pens, TPenPreviewSprays& sprays, gp::ARGB background = 0xFFFFFFFF) {
  Sample s;
  gp::Graphics g(s.picture);
  g.clear(background);
  DrawPenPreview(g, kW, kH, pens, sprays);
  return s;
}

std::unique_ptr<boardctrl::TRuvoPenData> Pens(boardctrl::TBoardPenStyleEnum style, float width) {
  auto pens = std::make_unique<boardctrl::TRuvoPenData>();
  pens->SetStyle(style);
  pens->GetPen()->SetWidth(width);
  pens->GetPen()->Brush()->SetMainColor((pens->GetPen()->Brush()->GetMainColor() & 0xFF000000u) | (kInk & 0xFFFFFF));
  return pens;
}

void SavePicture(const Sample& s, const std::string& name) {
  const std::filesystem::path dir = CT_PICTURES_DIR;
  std::filesystem::create_directories(dir);
  s.picture.save(dir / name, gp::ImageFormat::Png);
}

class PenPreview : public ::testing::Test {
 protected:
  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
};

TEST_F(PenPreview, EachStyleByPixels) {
  struct Case {
    const char* name;
    boardctrl::TBoardPenStyleEnum style;
    float width;
    int firstInk, lastInk;  // the inked columns, within 2 pixels
    std::function<void(const Sample&)> check;
  } cases[] = {
      {"normal: ink between 32 and w - 32 with round caps", boardctrl::bpsNormalPen, 8, 28, 390,
       [](const Sample& s) { EXPECT_EQ(s.at(200, 40), kInk); }},
      {"picture identifying pen: the same line", boardctrl::bpsPicIdentifyPen, 8, 28, 390, nullptr},
      {"laser pen", boardctrl::bpsLaserPen, 8, 28, 390, nullptr},
      {"gesture pen", boardctrl::bpsGesturePen, 8, 28, 390, nullptr},
      {"screen-marking pen", boardctrl::bpsScreenMarkPen, 8, 28, 390, nullptr},
      {"one pixel wide, not smoothed", boardctrl::bpsNormalPen, 1, 32, 387,
       [](const Sample& s) { EXPECT_EQ(s.at(200, 40), kInk); }},
      {"highlighter: half-transparent", boardctrl::bpsHighlightPen, 8, 28, 390,
       [](const Sample& s) {
         const gp::ARGB p = s.at(200, 40);
         for (int shift : {0, 8, 16}) {
           const int ink = (kInk >> shift) & 0xFF;
           EXPECT_NEAR(int((p >> shift) & 0xFF), (ink * 128 + 255 * 127) / 255, 2) << shift;
         }
       }},
      {"flat brush: from 8 to w - width - 8", boardctrl::bpsPaibiPen, 10, 4, 405, nullptr},
      {"writing brush: the nib hangs right of the point", boardctrl::bpsMaobiPen, 10, 8, 410, nullptr},
      {"soft pen", boardctrl::bpsSoftPen, 10, 0, 408, nullptr},
      {"colour pen: three bands", boardctrl::bpsColorPen, 30, 17, 401,
       [](const Sample& s) {
         EXPECT_EQ(s.at(200, 40), 0xFFFF0000u);       // inner
         EXPECT_EQ(s.at(200, 40 + 8), 0xFFFFFF00u);   // middle
         EXPECT_EQ(s.at(200, 40 + 13), kInk);         // outer: the pen's own
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pens = Pens(c.style, c.width);
    TPenPreviewSprays sprays;
    const Sample s = Draw(*pens, sprays);
    auto [first, last] = s.inkedColumns(0xFFFFFFFF);
    EXPECT_NEAR(first, c.firstInk, 2);
    EXPECT_NEAR(last, c.lastInk, 2);
    if (c.check) c.check(s);
    SavePicture(s, std::string("pen_preview_") + std::to_string(c.style) + ".png");
  }
}

// The art pens' sample runs along y0 = (height - width) / 2 rounded to the nearest row, a half
// to the even one: an odd difference (x.5) must not be cut down to the row above.
TEST_F(PenPreview, ArtPenSampleRowFollowsTheBoxHeightRoundedToEven) {
  constexpr float kWidth = 10;
  const struct {
    int height;
    int y0;
  } cases[] = {
      {80, 35},  // 35: even difference
      {81, 36},  // 35.5: up to the even row
      {83, 36},  // 36.5: down to the even row
      {85, 38},  // 37.5: up to the even row
  };
  const auto pens = Pens(boardctrl::bpsPaibiPen, kWidth);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    gp::Bitmap picture(kW, c.height);
    {
      gp::Graphics g(picture);
      g.clear(0xFFFFFFFF);
      TPenPreviewSprays sprays;
      DrawPenPreview(g, kW, c.height, *pens, sprays);
    }
    // The flat brush's bar at the sample's middle column: its inked rows, half the width above
    // and below the sample's row.
    const auto pixels = picture.lockBits(gp::Bitmap::LockRead);
    int top = -1, bottom = -1;
    for (int y = 0; y < c.height; ++y)
      if (pixels.at(kW / 2, y) != 0xFFFFFFFFu) {
        if (top < 0) top = y;
        bottom = y;
      }
    EXPECT_EQ(top, c.y0 - 5);
    EXPECT_EQ(bottom, c.y0 + 5);
  }
}

TEST_F(PenPreview, ArtPenSampleLeavesPenZerosSegmentAlone) {
  boardctrl::TPenStates board;
  gp::Region& segment = *boardctrl::GetLastAddRegion(board, 0);
  segment = gp::Region({5, 5, 10, 10});
  TPenPreviewSprays sprays;
  Draw(*Pens(boardctrl::bpsMaobiPen, 10), sprays);
  EXPECT_FALSE(segment.isEmpty());
  EXPECT_TRUE(segment.isVisible({8, 8}));
  segment.makeEmpty();
}

TEST_F(PenPreview, AirBrushDotsStayUntilRebuilt) {
  int next = 0;
  const auto pensOwned = Pens(boardctrl::bpsAirBrushPen, 20);
  boardctrl::TRuvoPenData& pens = *pensOwned;
  TPenPreviewSprays sprays;
  sprays.Random = [&next](int range) { return (next++ * 37) % range; };
  const Sample first = Draw(pens, sprays);
  EXPECT_TRUE(sprays.Built);
  const int dots = sprays.Points.Count();
  EXPECT_GT(dots, 0);
  const Sample again = Draw(pens, sprays);
  EXPECT_EQ(sprays.Points.Count(), dots);
  EXPECT_EQ(first.picture.lockBits(gp::Bitmap::LockRead).at(200, 40),
            again.picture.lockBits(gp::Bitmap::LockRead).at(200, 40));
  bool same = true;
  for (int x = 0; x < kW && same; ++x)
    for (int y = 0; y < kH; ++y)
      if (first.at(x, y) != again.at(x, y)) {
        same = false;
        break;
      }
  EXPECT_TRUE(same);
  auto [from, to] = first.inkedColumns(0xFFFFFFFF);
  EXPECT_GE(from, 32 - 10);
  EXPECT_LE(to, kW - 32 + 10);

  pens.GetPen()->SetWidth(30);
  sprays.Built = false;
  const Sample wider = Draw(pens, sprays);
  EXPECT_NE(sprays.Points.Count(), dots);
}

}  // namespace
}  // namespace annotation::testing
