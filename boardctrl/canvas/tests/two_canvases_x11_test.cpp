// Two board canvases in one program on a real X server (the test program's Xvfb): each keeps
// its own pens, so a stroke on one is drawn with that canvas's pen whatever the other chose,
// two pens drawing at once on the two canvases each draw with their own canvas's pen, each
// canvas undoes only its own strokes, and what lies on one canvas's page repaints that canvas
// whichever took the last input, or shows on it (a media frame).
// Input goes through XTest and what is drawn is read back from the root.

#include <X11/keysym.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "boardctrl/canvas/mouse_data.h"
#include "boardctrl/canvas/ruvo_image.h"
#include "boardctrl/canvas/tool_tables.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/ui/media_frames.h"
#include "boardctrl/ui/media_players.h"
#include "boardctrl/model/selection.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/testing/scoped_media_players.h"
#include "canvas_x11_fixture.h"
#include "platform/clock.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/virtual_clock.h"
#include "platform/win/windows.h"

namespace boardctrl {
namespace {

using platform::x11::testing::Colour;
using platform::x11::testing::Picture;
using platform::x11::testing::Rect;
namespace gp = platform::gdiplus;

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
  left_->CurrentDesignData().CurrentPenData->SetStyle(bpsLaserPen);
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

// A meta is made before its container is on a page, for the board it will lie on: a media frame
// made for this canvas while the other canvas took the input (the meta added to this canvas's
// page, or read with its document) is this canvas's from the start, and shows there alone.
TEST_F(TwoCanvasesX11, AMediaFrameMadeWhileTheOtherCanvasTookTheInputShowsOnItsOwnCanvas) {
  boardctrl::testing::ScopedMediaPlayers players;
  MediaPlayers().Camorin = [] { return std::make_unique<TYellowBoothPlayer>(); };
  const TMetaClass* boothClass = GetMetaClassList().FindClass("TCamorin");
  ASSERT_NE(boothClass, nullptr);
  // A video booth over (40, 40)-(240, 180) of a page, made for the right canvas with its pen.
  const auto makeBooth = [&] {
    TRuvoDesignData& design = right_->CurrentDesignData();
    design.CreationPoints()->Clear();
    design.CreationPoints()->AddPoint({40, 40});
    design.CreationPoints()->AddPoint({240, 180});
    auto container = std::make_unique<TContainer>();
    container->SetBoard(right_);
    container->SetMetaClass(*boothClass);
    container->Meta()->AssignDesignData(design);
    container->EnsureBounds();
    design.CreationPoints()->Clear();
    return container;
  };
  const auto onRightPage = [&](const char* how) {
    if (std::string_view(how) == "added") {
      auto booth = makeBooth();
      EXPECT_EQ(static_cast<TBaseMetaFrame*>(static_cast<TBaseFrameMeta*>(booth->Meta())->Frame())->Owner(), right_)
          << "made for the right one while the left one took the input";
      right_->Graphic()->CurrentConts()->Add(std::move(booth));
      right_->Invalidate();
    } else {
      TRuvoGraphic saved(nullptr, right_);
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
    EXPECT_EQ(static_cast<TBaseMetaFrame*>(booth->Frame())->Owner(), right_);
    EXPECT_EQ(static_cast<TBaseMetaFrame*>(booth->Frame())->Parent(), right_);
    EXPECT_EQ(screen_.count(kLeftCanvas, kYellow, 8), 0) << screen_.saveRoot(std::string("booth_left_") + how);
    EXPECT_EQ(screen_.count({kRightCanvas.left, kRightCanvas.top, kRightCanvas.right, shown.top - 1}, kYellow, 8), 0)
        << screen_.saveRoot(std::string("booth_above_") + how);
  }
}

// Multi-pen mode, two pens drawing at once, a step of each in turn: the mouse (pen 0) on one
// canvas while a touch contact's pen messages (pen 3) draw on the other, then the other way
// round. Each canvas gives each of the two pens a look of its own, so every stroke shows which
// canvas's pen drew it; an undo typed on a canvas takes back that canvas's last stroke alone.
class TwoCanvasesTwoPensX11 : public TwoCanvasesX11 {
 protected:
  static constexpr int kTouchPen = 3;
  // Client points of either canvas: the mouse's strokes run across, the touch pen's down.
  static constexpr int kAcrossFrom = 20, kAcrossTo = 150, kDownX = 220, kDownFrom = 30, kDownTo = 210;
  static constexpr int kFirstRow = 60, kSecondRow = 180, kProbeX = 85;
  // Each canvas's pens: colour (ARGB, and as the screen shows it) and width.
  struct TLook {
    gp::ARGB ink;
    Colour shown;
    float width;
  };
  static constexpr TLook kLeftMouse{0xFFFF0000, 0xFF0000, 9}, kLeftTouch{0xFF00FF00, 0x00FF00, 3};
  static constexpr TLook kRightMouse{0xFF0000FF, 0x0000FF, 5}, kRightTouch{0xFFFF00FF, 0xFF00FF, 13};

  void SetUp() override {
    TwoCanvasesX11::SetUp();
    UsePens(*left_, kLeftMouse, kLeftTouch);
    UsePens(*right_, kRightMouse, kRightTouch);
    form_->SetKeyPreview(true);
    // The host's part: Ctrl+Z is the edit message undo to the focused canvas.
    form_->OnKeyDown = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState shift) {
      constexpr platform::win::UINT kWmUndo = 0x0304;
      if (key != 'Z' || !shift.Contains(vcl::ssCtrl)) return;
      platform::win::SendMessage(form_->ActiveControl()->Handle(), kWmUndo, 0, 0);
      key = 0;
    };
    GetMultiPenList().SetEnabled(true);
  }
  // The pen tool, pen 0 and the touch pen each with its look, kept after each stroke.
  static void UsePens(TRuvoImage& canvas, const TLook& mouse, const TLook& touch) {
    canvas.SetCommandType(tool::Pen);
    for (const auto& [pen, look] : {std::pair{0, mouse}, std::pair{kTouchPen, touch}}) {
      TRuvoDesignData& design = canvas.PenStates().DesignData(pen);
      design.CurrentPenData->SetStyle(bpsNormalPen);
      TBoardPenEx& boardPen = *design.CurrentPenData->GetPen();
      boardPen.Brush()->SetSolidColor(look.ink);
      boardPen.SetWidth(look.width);
      design.InsertTemplate()->MetaClass = &TNormalPenMeta::MetaClassInfo();
      design.InsertTemplate()->DesignClass = &TNormalPenMeta::MetaClassInfo();
      design.KeepCommand = true;
    }
    canvas.ChangeCommandType(cmd::Create);
  }
  // The mouse across `mouseOn` at the row while the touch pen goes down `touchOn`, a step each
  // in turn; the mouse lifts first.
  void DrawAtOnce(const Rect& mouseOn, int row, TRuvoImage& touchOn) {
    constexpr int kSteps = 13;
    screen_.moveTo(mouseOn.left + kAcrossFrom, mouseOn.top + row);
    screen_.press();
    PostPen(touchOn, WM_PEN_LBUTTONDOWN, kTouchPen, kDownX, kDownFrom);
    for (int step = 1; step <= kSteps; ++step) {
      screen_.moveTo(mouseOn.left + kAcrossFrom + (kAcrossTo - kAcrossFrom) * step / kSteps, mouseOn.top + row);
      PostPen(touchOn, WM_PEN_MOUSEMOVE, kTouchPen, kDownX, kDownFrom + (kDownTo - kDownFrom) * step / kSteps, kLeftHeld);
    }
    screen_.release();
    PostPen(touchOn, WM_PEN_LBUTTONUP, kTouchPen, kDownX, kDownTo);
  }
  // Pixels of the colour across the mouse's stroke at the row (a column of the canvas).
  static int AcrossWidth(const Picture& shot, const Rect& canvas, int row, Colour colour) {
    return shot.count({canvas.left + kProbeX, canvas.top + row - 15, canvas.left + kProbeX + 1, canvas.top + row + 16}, colour, 8);
  }
  // Pixels of the colour across the touch pen's stroke (a row of the canvas, halfway down it).
  static int DownWidth(const Picture& shot, const Rect& canvas, Colour colour) {
    const int y = canvas.top + (kDownFrom + kDownTo) / 2 + 7;
    return shot.count({canvas.left + kDownX - 15, y, canvas.left + kDownX + 16, y + 1}, colour, 8);
  }
  static void ExpectWidth(int shown, float width, const char* what) {
    EXPECT_GE(shown, int(width) - 1) << what;
    EXPECT_LE(shown, int(width) + 1) << what;
  }
  // The canvas shows none of the colours.
  static void ExpectNone(const Picture& shot, const Rect& canvas, std::initializer_list<TLook> looks, const char* what) {
    for (const TLook& look : looks) EXPECT_EQ(shot.count(canvas, look.shown, 8), 0) << what << " " << std::hex << look.shown;
  }
  void PressUndo(TRuvoImage& canvas) {
    canvas.SetFocus();
    ASSERT_TRUE(canvas.Focused());
    screen_.key(XK_z, false, true);
  }

  static constexpr int kLeftHeld = 1;  // MK_LBUTTON, as a moving pen's message carries it
};

TEST_F(TwoCanvasesTwoPensX11, EachStrokeLandsOnItsCanvasWithThatCanvasPenAndUndoesThere) {
  // The mouse on the left canvas while the touch pen draws on the right one; then the other way.
  DrawAtOnce(kLeftCanvas, kFirstRow, *right_);
  DrawAtOnce(kRightCanvas, kSecondRow, *left_);
  ASSERT_TRUE(screen_.waitUntil([&] {
    return left_->Graphic()->CurrentConts()->Count() == 2 && right_->Graphic()->CurrentConts()->Count() == 2;
  })) << left_->Graphic()->CurrentConts()->Count() << " and " << right_->Graphic()->CurrentConts()->Count() << " strokes";
  SettledPixels(*left_, kLeftCanvas);
  const Picture rightBefore = SettledPixels(*right_, kRightCanvas);
  const Picture shot = screen_.grab();
  ExpectWidth(AcrossWidth(shot, kLeftCanvas, kFirstRow, kLeftMouse.shown), kLeftMouse.width, "left canvas, mouse");
  ExpectWidth(DownWidth(shot, kLeftCanvas, kLeftTouch.shown), kLeftTouch.width, "left canvas, touch pen");
  ExpectWidth(AcrossWidth(shot, kRightCanvas, kSecondRow, kRightMouse.shown), kRightMouse.width, "right canvas, mouse");
  ExpectWidth(DownWidth(shot, kRightCanvas, kRightTouch.shown), kRightTouch.width, "right canvas, touch pen");
  // Nothing of one canvas's pens on the other, and each stroke where its pen went only.
  ExpectNone(shot, kLeftCanvas, {kRightMouse, kRightTouch}, "left canvas");
  ExpectNone(shot, kRightCanvas, {kLeftMouse, kLeftTouch}, "right canvas");
  EXPECT_EQ(AcrossWidth(shot, kLeftCanvas, kSecondRow, kLeftMouse.shown), 0);
  EXPECT_EQ(AcrossWidth(shot, kRightCanvas, kFirstRow, kRightMouse.shown), 0);
  if (HasFailure()) std::cerr << screen_.saveRoot("two_pens") << "\n";

  // An undo on the left canvas takes its last stroke (the touch pen's) and nothing of the right.
  PressUndo(*left_);
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(kLeftCanvas, kLeftTouch.shown, 8) == 0; }))
      << screen_.saveRoot("left_not_undone");
  EXPECT_EQ(left_->Graphic()->CurrentConts()->Count(), 1);
  EXPECT_GE(screen_.count(kLeftCanvas, kLeftMouse.shown, 8), 100);
  EXPECT_EQ(right_->Graphic()->CurrentConts()->Count(), 2);
  EXPECT_TRUE(SettledPixels(*right_, kRightCanvas) == rightBefore) << screen_.saveRoot("right_changed");

  // Then on the right canvas: its mouse's stroke, the last, then its touch pen's.
  for (const TLook& look : {kRightMouse, kRightTouch}) {
    PressUndo(*right_);
    ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(kRightCanvas, look.shown, 8) == 0; }))
        << std::hex << look.shown << " " << screen_.saveRoot("right_not_undone");
  }
  EXPECT_EQ(right_->Graphic()->CurrentConts()->Count(), 0);
  EXPECT_EQ(left_->Graphic()->CurrentConts()->Count(), 1);
  EXPECT_GE(screen_.count(kLeftCanvas, kLeftMouse.shown, 8), 100);
}

// Multi-pen mode: a pen selects a stroke on the right canvas, another pen then taps the left
// one, and the keys typed on the right canvas (its host sends Delete and Ctrl+Z there as the
// edit messages) work on the selection of the right canvas's own pen, the one that last worked
// there.
class TwoCanvasesMultiPenX11 : public TwoCanvasesX11 {
 protected:
  static constexpr int kRightPen = 2, kLeftPen = 5;
  // The strokes' middle (client points of either canvas), a column of theirs clear of the
  // selection frame's rotate handle, and where the left canvas is empty.
  static constexpr int kMiddleX = 150, kStrokeY = 120, kProbeX = 100, kEmptyY = 40;

  void SetUp() override {
    TwoCanvasesX11::SetUp();
    ChoosePen(*left_, kRedRef, 9);
    ChoosePen(*right_, kBlueRef, 9);
    StrokeAcross(kLeftCanvas);
    StrokeAcross(kRightCanvas);
    ASSERT_TRUE(screen_.waitUntil([&] {
      return left_->Graphic()->CurrentConts()->Count() == 1 && right_->Graphic()->CurrentConts()->Count() == 1;
    }));
    left_->SetCommandType(tool::Select);
    right_->SetCommandType(tool::Select);
    form_->SetKeyPreview(true);
    form_->OnKeyDown = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState shift) {
      constexpr platform::win::UINT kWmClear = 0x0303, kWmUndo = 0x0304;
      const bool undo = key == 'Z' && shift.Contains(vcl::ssCtrl);
      if (key != vcl::VK_DELETE && !undo) return;
      platform::win::SendMessage(form_->ActiveControl()->Handle(), undo ? kWmUndo : kWmClear, 0, 0);
      key = 0;
    };
    GetMultiPenList().SetEnabled(true);

    Tap(*right_, kRightPen, kMiddleX, kStrokeY);
    ASSERT_EQ(SelectedBy(*right_, kRightPen), 1) << "the right canvas's pen selected its stroke";
    TapLeftAndFocusRight();
  }

  // The other pen taps the left canvas where it is empty (taking the focus from the right one).
  void TapLeft() {
    Tap(*left_, kLeftPen, kMiddleX, kEmptyY);
    ASSERT_TRUE(left_->Focused());
    leftShown_ = SettledPixels(*left_, kLeftCanvas);
  }
  // The same, and the right canvas gets the focus back.
  void TapLeftAndFocusRight() {
    TapLeft();
    right_->SetFocus();
    ASSERT_TRUE(right_->Focused());
  }

  // A pen's press and release posted to the canvas at a client point, once its main loop
  // handled both.
  void Tap(TRuvoImage& canvas, int pen, int x, int y) {
    const TMouseData* was = canvas.MouseDataList()->FindByPenId(pen);
    const std::uint64_t press = was ? was->Press : 0;
    const platform::win::LPARAM at = platform::win::MakeLParam(x, y);
    platform::win::PostMessage(canvas.Handle(), WM_PEN_LBUTTONDOWN, platform::win::MakeWParam(0, pen), at);
    platform::win::PostMessage(canvas.Handle(), WM_PEN_LBUTTONUP, platform::win::MakeWParam(0, pen), at);
    ASSERT_TRUE(screen_.waitUntil([&] {
      const TMouseData* mouse = canvas.MouseDataList()->FindByPenId(pen);
      return mouse && mouse->Press != press && !mouse->Pressed;
    })) << "pen " << pen << " at " << x << "," << y;
  }

  static int SelectedBy(TRuvoImage& canvas, int pen) {
    const TSelectContList* selection = canvas.Graphic()->Selections()->FindByPenId(pen);
    return selection ? selection->Count() : 0;
  }
  // Blue pixels in the right canvas's probe column, between client rows.
  int BlueInRightColumn(int top, int bottom) {
    const int x = kRightCanvas.left + kProbeX;
    return screen_.count({x, kRightCanvas.top + top, x + 1, kRightCanvas.top + bottom}, kBlue, 8);
  }
  // The left canvas shows what it showed after its tap, and its stroke is its document's.
  void ExpectLeftUnchanged() {
    EXPECT_TRUE(SettledPixels(*left_, kLeftCanvas) == leftShown_) << screen_.saveRoot("left_changed");
    EXPECT_GT(screen_.count(kLeftCanvas, kRed, 8), 0);
    EXPECT_EQ(left_->Graphic()->CurrentConts()->Count(), 1);
  }

  Picture leftShown_;
};

TEST_F(TwoCanvasesMultiPenX11, DeleteOnTheRightCanvasDeletesItsOwnPensSelection) {
  screen_.key(XK_Delete);
  ASSERT_TRUE(screen_.waitUntil([&] { return screen_.count(kRightCanvas, kBlue, 8) == 0; }))
      << screen_.saveRoot("not_deleted");
  EXPECT_EQ(right_->Graphic()->CurrentConts()->Count(), 0);
  ExpectLeftUnchanged();
}

TEST_F(TwoCanvasesMultiPenX11, ArrowKeysOnTheRightCanvasMoveItsOwnPensSelection) {
  constexpr int kSteps = 12;
  const TContainer& stroke = *right_->Graphic()->CurrentConts()->GetCont(0);
  const float top = stroke.Meta()->PaintPoints()->GetBounds(-1).Y;
  for (int step = 1; step <= kSteps; ++step) {
    screen_.key(XK_Down);
    ASSERT_TRUE(screen_.waitUntil([&] { return stroke.Meta()->PaintPoints()->GetBounds(-1).Y == top + float(step); }))
        << "key " << step << ": " << screen_.saveRoot("not_moved");
  }
  // The stroke, 9 pixels wide about its row, lies 12 rows lower.
  ASSERT_TRUE(screen_.waitUntil([&] { return BlueInRightColumn(kStrokeY - 4, kStrokeY + 4) == 0; }))
      << screen_.saveRoot("still_there");
  EXPECT_GE(BlueInRightColumn(kStrokeY + kSteps - 3, kStrokeY + kSteps + 4), 6) << screen_.saveRoot("moved");
  ExpectLeftUnchanged();
}

TEST_F(TwoCanvasesMultiPenX11, UndoOnTheRightCanvasGivesTheSelectionBackToItsOwnPen) {
  screen_.key(XK_Delete);
  ASSERT_TRUE(screen_.waitUntil([&] { return right_->Graphic()->CurrentConts()->Count() == 0; }));
  // The other pen works on the left canvas again before the undo.
  TapLeftAndFocusRight();
  screen_.key(XK_z, false, true);
  ASSERT_TRUE(screen_.waitUntil([&] { return BlueInRightColumn(kStrokeY - 4, kStrokeY + 4) >= 6; }))
      << screen_.saveRoot("not_undone");
  EXPECT_EQ(right_->Graphic()->CurrentConts()->Count(), 1);
  EXPECT_EQ(SelectedBy(*right_, kRightPen), 1);
  EXPECT_EQ(SelectedBy(*right_, kLeftPen), 0);
  ExpectLeftUnchanged();
}

// A paint of the right canvas after the other pen worked on the left one draws the right
// canvas's own pen's drag: the dragged stroke's dashed outline stays where that pen holds it.
TEST_F(TwoCanvasesMultiPenX11, APaintInTheMiddleOfADragShowsTheRightCanvasOwnPensDrag) {
  constexpr int kLeftHeld = 1;  // MK_LBUTTON
  constexpr int kHeldY = kStrokeY + 40;
  // Dark pixels of the outline (the stroke's middle line moved) in the right canvas's row.
  const auto outlineAt = [&](int y) {
    return screen_.count({kRightCanvas.left, kRightCanvas.top + y - 1, kRightCanvas.right, kRightCanvas.top + y + 2}, 0, 60);
  };
  const auto post = [&](platform::win::UINT msg, int keys, int y) {
    platform::win::PostMessage(right_->Handle(), msg, platform::win::MakeWParam(keys, kRightPen),
                               platform::win::MakeLParam(kProbeX, y));
  };
  post(WM_PEN_LBUTTONDOWN, 0, kStrokeY);
  for (int y = kStrokeY + 10; y <= kHeldY; y += 10) post(WM_PEN_MOUSEMOVE, kLeftHeld, y);
  ASSERT_TRUE(screen_.waitUntil([&] { return outlineAt(kHeldY) > 40; })) << screen_.saveRoot("no_outline");

  TapLeft();
  right_->Invalidate();
  ASSERT_TRUE(screen_.waitUntil([&] { return !right_->NeedsPaint(); }));
  SettledPixels(*right_, kRightCanvas);
  EXPECT_GT(outlineAt(kHeldY), 40) << screen_.saveRoot("outline_gone");
  EXPECT_GE(BlueInRightColumn(kStrokeY - 4, kStrokeY + 4), 6) << screen_.saveRoot("stroke_gone");

  // The release puts the stroke where its outline was.
  post(WM_PEN_LBUTTONUP, 0, kHeldY);
  ASSERT_TRUE(screen_.waitUntil([&] { return BlueInRightColumn(kHeldY - 4, kHeldY + 4) >= 6; }))
      << screen_.saveRoot("not_moved");
  EXPECT_EQ(BlueInRightColumn(kStrokeY - 4, kStrokeY + 4), 0) << screen_.saveRoot("moved");
  ExpectLeftUnchanged();
}

// A press on the left canvas takes the focus from the right one, which hears of it in the
// middle of the press: the press still works as the pen that made it, so that pen's drag picks
// the left stroke and moves it.
TEST_F(TwoCanvasesMultiPenX11, ADragThatTakesTheFocusFromTheOtherCanvasWorksAsItsOwnPen) {
  constexpr int kLeftHeld = 1;  // MK_LBUTTON
  constexpr int kDroppedY = kStrokeY + 40;
  const auto post = [&](platform::win::UINT msg, int keys, int y) {
    platform::win::PostMessage(left_->Handle(), msg, platform::win::MakeWParam(keys, kLeftPen),
                               platform::win::MakeLParam(kProbeX, y));
  };
  const auto redInLeftColumn = [&](int top, int bottom) {
    const int x = kLeftCanvas.left + kProbeX;
    return screen_.count({x, kLeftCanvas.top + top, x + 1, kLeftCanvas.top + bottom}, kRed, 8);
  };
  ASSERT_TRUE(right_->Focused());
  post(WM_PEN_LBUTTONDOWN, 0, kStrokeY);
  for (int y = kStrokeY + 10; y <= kDroppedY; y += 10) post(WM_PEN_MOUSEMOVE, kLeftHeld, y);
  post(WM_PEN_LBUTTONUP, 0, kDroppedY);
  ASSERT_TRUE(screen_.waitUntil([&] { return redInLeftColumn(kDroppedY - 4, kDroppedY + 4) >= 6; }))
      << screen_.saveRoot("not_dragged");
  EXPECT_EQ(redInLeftColumn(kStrokeY - 4, kStrokeY + 4), 0) << screen_.saveRoot("dragged");
  EXPECT_TRUE(left_->Focused());
  EXPECT_EQ(SelectedBy(*left_, kLeftPen), 1);
  EXPECT_EQ(SelectedBy(*left_, kRightPen), 0);
  // The right canvas's pen keeps its selection.
  EXPECT_EQ(SelectedBy(*right_, kRightPen), 1);
}

}  // namespace
}  // namespace boardctrl
