// Two board canvases in one program on a real X server (the test program's Xvfb): each keeps
// its own pens, so a stroke on one is drawn with that canvas's pen whatever the other chose,
// and what lies on one canvas's page repaints that canvas whichever took the last input, or
// shows on it (a media frame).
// Input goes through XTest and what is drawn is read back from the root.

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "boardctrl/canvas/ruvo_image.h"
#include "boardctrl/canvas/tool_tables.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/media_players.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/testing/scoped_media_players.h"
#include "canvas_x11_fixture.h"
#include "platform/clock.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/virtual_clock.h"

namespace boardctrl {
namespace {

using platform::x11::testing::Picture;
using platform::x11::testing::Rect;

// Two canvases side by side on one form, each 300 x 240.
constexpr int kFormLeft = 100, kFormTop = 100;
constexpr Rect kLeftCanvas{kFormLeft, kFormTop, kFormLeft + 300, kFormTop + 240};
constexpr Rect kRightCanvas{kFormLeft + 320, kFormTop, kFormLeft + 620, kFormTop + 240};
// COLORREFs (red in the low byte) and the screen's 0xRRGGBB of the same colours.
constexpr std::uint32_t kRedRef = 0x0000FF, kBlueRef = 0xFF0000;
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kYellow = 0xFFFF00;

// The video booth's player: a yellow panel.
class TYellowBoothPlayer : public TCamorinPlayer {
 public:
  TYellowBoothPlayer() {
    panel_.SetCaption("");
    panel_.SetBevelOuter(vcl::bvNone);
    panel_.SetColor(vcl::clYellow);
  }
  vcl::TWinControl& Control() override { return panel_; }
  void Resize() override {}
  void SetControlVisible(bool) override {}

 private:
  vcl::TPanel panel_;
};

class TwoCanvasesX11 : public testing::CanvasX11Test {
 protected:
  void SetUp() override {
    CanvasX11Test::SetUp();
    left_ = new TRuvoImage(form_.get());
    left_->SetBounds(0, 0, 300, 240);
    right_ = new TRuvoImage(form_.get());
    right_->SetBounds(320, 0, 300, 240);
    ASSERT_TRUE(ShowForm({kFormLeft, kFormTop, kFormLeft + 620, kFormTop + 240}));
  }
  // The pen tool with a pen of this colour and width on the canvas.
  static void ChoosePen(TRuvoImage& canvas, std::uint32_t colorRef, float width) {
    canvas.SetCommandType(tool::Pen);
    canvas.SetFormatColor(colorRef);
    canvas.CurrentDesignData().CurrentPenData->GetPen()->SetWidth(width);
  }
  // A stroke across the middle of the canvas's rectangle.
  void StrokeAcross(const Rect& canvas) {
    const int y = (canvas.top + canvas.bottom) / 2;
    screen_.drag(canvas.left + 40, y, canvas.right - 40, y, 10);
  }

  TRuvoImage* left_ = nullptr;
  TRuvoImage* right_ = nullptr;
};

TEST_F(TwoCanvasesX11, EachCanvasDrawsWithItsOwnPen) {
  ChoosePen(*left_, kRedRef, 9);
  ChoosePen(*right_, kBlueRef, 5);

  StrokeAcross(kLeftCanvas);
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(kLeftCanvas, kRed, 8) > 0; })) << screen_.saveRoot("left");
  StrokeAcross(kRightCanvas);
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(kRightCanvas, kBlue, 8) > 0; })) << screen_.saveRoot("right");

  // Each stroke in its own canvas's colour and width only: a pen chosen on one canvas, or a
  // stroke on it, changes nothing of the other's.
  const Picture shot = screen_.grab();
  EXPECT_EQ(shot.count(kLeftCanvas, kBlue, 8), 0) << screen_.saveRoot("mixed");
  EXPECT_EQ(shot.count(kRightCanvas, kRed, 8), 0) << screen_.saveRoot("mixed");
  const int leftMiddle = (kLeftCanvas.left + kLeftCanvas.right) / 2, rightMiddle = (kRightCanvas.left + kRightCanvas.right) / 2;
  const int y = (kLeftCanvas.top + kLeftCanvas.bottom) / 2;
  EXPECT_GE(shot.count({leftMiddle, y - 10, leftMiddle + 1, y + 10}, kRed, 8), 8);
  EXPECT_LE(shot.count({rightMiddle, y - 10, rightMiddle + 1, y + 10}, kBlue, 8), 6);
  EXPECT_GE(shot.count({rightMiddle, y - 10, rightMiddle + 1, y + 10}, kBlue, 8), 4);
  // The left canvas's stroke is its document's alone.
  EXPECT_EQ(left_->Graphic()->CurrentConts()->Count(), 1);
  EXPECT_EQ(right_->Graphic()->CurrentConts()->Count(), 1);
}

// A laser stroke pulses on its own timer: its canvas repaints it while the other canvas is the
// one in use. The pulse runs on the test's clock.
TEST_F(TwoCanvasesX11, ALaserStrokePulsesOnItsOwnCanvas) {
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  left_->CurrentDesignData().CurrentPenData->SetStyle(annotation::bpsLaserPen);
  ChoosePen(*left_, kRedRef, 9);
  ChoosePen(*right_, kBlueRef, 5);

  StrokeAcross(kLeftCanvas);
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(kLeftCanvas, kRed, 60) > 0; })) << screen_.saveRoot("laser");
  // The right canvas takes the input from now on.
  StrokeAcross(kRightCanvas);
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(kRightCanvas, kBlue, 8) > 0; }))
      << screen_.saveRoot("right");
  ASSERT_EQ(left_->Graphic()->CurrentConts()->Count(), 1);

  // The left stroke keeps pulsing: its pixels change again and again.
  Picture shown = screen_.grab(kLeftCanvas);
  for (int change = 0; change < 3; ++change) {
    EXPECT_TRUE(screen_.waitUntil([&] {
      Picture now = screen_.grab(kLeftCanvas);
      if (now == shown) return false;
      shown = std::move(now);
      return true;
    })) << "change " << change << ": " << screen_.saveRoot("pulse");
  }
  // It stays the left canvas's own.
  EXPECT_EQ(screen_.count(kRightCanvas, kRed, 60), 0) << screen_.saveRoot("laser_right");
}

// A meta is made before its container is on a page: a media frame made while the other canvas
// took the input (the meta added to this canvas's page, or read with its document) starts on
// that one, and comes over to its own canvas when that one paints.
TEST_F(TwoCanvasesX11, AMediaFrameMadeWhileTheOtherCanvasTookTheInputShowsOnItsOwnCanvas) {
  boardctrl::testing::ScopedMediaPlayers players;
  MediaPlayers().Camorin = [] { return std::make_unique<TYellowBoothPlayer>(); };
  const TMetaClass* boothClass = GetMetaClassList().FindClass("TCamorin");
  ASSERT_NE(boothClass, nullptr);
  // A video booth over (40, 40)-(240, 180) of a page, made with the right canvas's pen.
  const auto makeBooth = [&] {
    TRuvoDesignData& design = right_->CurrentDesignData();
    design.CreationPoints()->Clear();
    design.CreationPoints()->AddPoint({40, 40});
    design.CreationPoints()->AddPoint({240, 180});
    auto container = std::make_unique<TContainer>();
    container->SetMetaClass(*boothClass);
    container->Meta()->AssignDesignData(design);
    container->EnsureBounds();
    design.CreationPoints()->Clear();
    return container;
  };
  const auto onRightPage = [&](const char* how) {
    if (std::string_view(how) == "added") {
      auto booth = makeBooth();
      EXPECT_EQ(static_cast<TBaseFrameMeta*>(booth->Meta())->Frame()->Owner(), left_) << "made while the left one took the input";
      right_->Graphic()->CurrentConts()->Add(std::move(booth));
      right_->Invalidate();
    } else {
      TRuvoGraphic saved;
      saved.CurrentConts()->Add(makeBooth());
      std::stringstream file;
      saved.SaveToStream(file);
      right_->Graphic()->LoadFromStream(file);
    }
    return static_cast<TBaseFrameMeta*>(right_->Graphic()->CurrentConts()->GetCont(0)->Meta());
  };
  ChoosePen(*left_, kRedRef, 9);
  for (const char* how : {"added", "loaded"}) {
    SCOPED_TRACE(how);
    left_->Graphic()->Clear();
    right_->Graphic()->Clear();
    // The left canvas takes the input.
    StrokeAcross(kLeftCanvas);
    ASSERT_TRUE(screen_.waitUntil([&] { return left_->Graphic()->CurrentConts()->Count() == 1; }));
    ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(kLeftCanvas, kRed, 8) > 0; })) << screen_.saveRoot("left");

    TBaseFrameMeta* booth = onRightPage(how);
    // The frame (the meta's rectangle less 16 pixels each side) shows the player on the right
    // canvas, and nothing of it is left on the left one.
    const Rect shown{kRightCanvas.left + 56, kRightCanvas.top + 56, kRightCanvas.left + 224, kRightCanvas.top + 164};
    ASSERT_TRUE(screen_.waitForRegion(shown, kYellow)) << screen_.saveRoot(std::string("booth_") + how);
    EXPECT_EQ(booth->Frame()->Owner(), right_);
    EXPECT_EQ(booth->Frame()->Parent(), right_);
    EXPECT_EQ(screen_.count(kLeftCanvas, kYellow, 8), 0) << screen_.saveRoot(std::string("booth_left_") + how);
    EXPECT_EQ(screen_.count({kRightCanvas.left, kRightCanvas.top, kRightCanvas.right, shown.top - 1}, kYellow, 8), 0)
        << screen_.saveRoot(std::string("booth_above_") + how);
  }
}

}  // namespace
}  // namespace boardctrl
