// Where a container tells it draws (TContainer::DrawnBounds) holds every pixel it inks: the
// canvas repaints only there when the container joins, leaves or moves on the page, and skips
// it in paints of parts elsewhere.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/text_metas.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;

constexpr int kWidth = 420, kHeight = 320;
constexpr gp::ARGB kWhite = 0xFFFFFFFF;

class DrawnBounds : public BoardTest {
 protected:
  DrawnBounds() {
    RegisterBasicMetas();
    RegisterTextMetas();
    RegisterImageMetas();
    DesignData().CurrentPenData->GetPen()->Brush()->SetMainColor(0xFF203040);
  }
  // The container painted on white at the zoom, as the canvas's view scales it.
  static gp::Bitmap Painted(TContainer& container, float zoom) {
    gp::Bitmap bitmap(kWidth, kHeight);
    gp::Graphics g(bitmap);
    g.clear(kWhite);
    g.scaleTransform(zoom, zoom);
    container.Draw(g, false, kPaintDraw);
    return bitmap;
  }
  // The picture of the insert template: two colour bands.
  void UsePicture() {
    zorv::TZorvImageEx& picture = *DesignData().InsertTemplate()->Picture();
    picture.SetSize(40, 30);
    gp::Graphics g(*picture.GetBitmap());
    g.clear(0xFF2060C0);
    g.fillRectangle(gp::Brush::solid(0xFFE0A020), gp::RectF{0, 0, 40, 12});
  }
};

struct Case {
  const char* name;
  const char* cls;
  float penWidth;
  std::initializer_list<gp::PointF> points;
};

// Each object, unturned and turned, at zoom 1 and 1.5: nothing it inks lies outside its bounds.
TEST_F(DrawnBounds, HoldEveryPixelAContainerInks) {
  const Case cases[] = {
      {"straight line", "TBeelineMeta", 7, {{40, 50}, {230, 170}}},
      {"elbow line", "THorzVertLineMeta", 5, {{40, 50}, {230, 170}}},
      {"freehand line", "TFreedomLineMeta", 9, {{40, 50}, {90, 160}, {150, 60}, {230, 170}}},
      {"text", "TTextMeta", 1, {{40, 50}, {230, 50}, {230, 130}, {40, 130}}},
      {"picture", "TImageMeta", 1, {{40, 50}, {230, 170}}},
  };
  UsePicture();
  for (const Case& c : cases) {
    for (const float turn : {0.0f, 0.5f}) {
      for (const float zoom : {1.0f, 1.5f}) {
        SCOPED_TRACE(std::string(c.name) + " turned " + std::to_string(turn) + " at zoom " + std::to_string(zoom));
        DesignData().CurrentPenData->GetPen()->SetWidth(c.penWidth);
        TContainer& container = Create(c.cls, c.points);
        if (auto* text = dynamic_cast<TTextMeta*>(container.Meta()))
          text->RTFGraphic()->LoadRTF(
              R"({\rtf1\ansi{\fonttbl{\f0 DejaVu Sans;}}{\colortbl;\red0\green0\blue200;}\f0\cf1\fs48 Board text\par})");
        if (turn != 0) container.Rotate(container.BoundsQuad().GetBounds().GetCenter(), turn);
        const std::optional<gp::RectF> bounds = container.DrawnBounds();
        ASSERT_TRUE(bounds);
        const int left = int(std::floor(bounds->X * zoom)), top = int(std::floor(bounds->Y * zoom));
        const int right = int(std::ceil((bounds->X + bounds->Width) * zoom));
        const int bottom = int(std::ceil((bounds->Y + bounds->Height) * zoom));
        const gp::Bitmap painted = Painted(container, zoom);
        int inked = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            if (painted.pixel(x, y) == kWhite) continue;
            ++inked;
            if (x < left || x >= right || y < top || y >= bottom) ++outside;
          }
        EXPECT_GT(inked, 100);
        EXPECT_EQ(outside, 0);
        Page().Clear();
      }
    }
  }
}

}  // namespace
}  // namespace boardctrl
