// The overlay's modes, popup, keys, flicks and pictures.

#include <gtest/gtest.h>

#include <optional>

#include "annotation/app/icons_form.h"
#include "annotation/app/overlay/mouse_hook.h"
#include "annotation/app/tool_forms.h"
#include "boardctrl/canvas/tool_tables.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/hard_toolbar.h"
#include "boardctrl/model/page_prop.h"
#include "overlay_fixture.h"
#include "platform/win_testing/stalled_window.h"

namespace annotation::testing {
namespace {

namespace tool = boardctrl::tool;

struct ModeCase {
  const char* name;
  boardctrl::TBoardPenStyleEnum pen1, pen2;
  bool stroke;  // a stroke drawn (by the first steps' tool) before the last step
  std::vector<std::string> steps;
  TScreenMarkTool tool;
  int kind;  // the canvas's tool kind
  bool live, hook, background;
  int zoom;
};

class OverlayModes : public Overlay, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(OverlayModes, EachModeSetsToolCommandAndDisplayState) {
  const ModeCase& c = GetParam();
  SetPens(c.pen1, c.pen2);
  TScreenMarkForm& overlay = Open();
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    if (i + 1 == c.steps.size() && c.stroke) {
      Drag(vcl::mbLeft, 300, 300, 200, 100);
      ASSERT_EQ(Objects(), 1);
    }
    overlay.SetMode(c.steps[i]);
  }
  EXPECT_EQ(overlay.Tool(), c.tool);
  EXPECT_EQ(overlay.MarkCanvas().GetToolKind(), c.kind);
  EXPECT_EQ(overlay.Live(), c.live);
  EXPECT_EQ(overlay.TransparentColor(), c.live);
  EXPECT_EQ(overlay.HookActive(), c.hook);
  EXPECT_EQ(MouseHookInstalled(), c.hook);
  EXPECT_EQ(overlay.pbTopCover->Visible(), c.hook);
  EXPECT_EQ(!overlay.MarkCanvas().Graphic()->CurrentPage()->Prop()->Picture()->IsEmpty(), c.background);
  EXPECT_EQ(overlay.MarkCanvas().Graphic()->CurrentPage()->Zoomer().ZoomRate(), c.zoom);
}

constexpr auto kMark = boardctrl::bpsScreenMarkPen, kNormal = boardctrl::bpsNormalPen,
               kHand = boardctrl::bpsHandRecogPen, kGesture = boardctrl::bpsGesturePen;

INSTANTIATE_TEST_SUITE_P(
    Table, OverlayModes,
    ::testing::Values(
        ModeCase{"NoMode", kMark, kNormal, false, {"Unknown"}, smtNone, tool::Select, false, false, false, 100},
        ModeCase{"LivePen1", kMark, kNormal, false, {"NormalPen"}, smtPen1, tool::Pen, true, true, false, 100},
        ModeCase{"LiveGesturePen2", kNormal, kGesture, false, {"/ArtPen"}, smtPen2, tool::Pen, true, true, false, 100},
        ModeCase{"FrozenPen1", kNormal, kNormal, false, {"NormalPen"}, smtPen1, tool::Pen, false, false, true, 100},
        // A second frozen pen keeps the picture taken by the first.
        ModeCase{"FrozenTwice", kNormal, kNormal, false, {"NormalPen", "-artpen"}, smtPen2, tool::Pen, false, false,
                 true, 100},
        ModeCase{"HandWritingSelectsText", kHand, kNormal, false, {"NormalPen"}, smtHandWriting, tool::Insert, false,
                 false, false, 100},
        ModeCase{"SnapViewLive", kMark, kNormal, false, {"NormalPen", "OfficeSnapView"}, smtSnapView, tool::Select,
                 true, true, false, 100},
        ModeCase{"EraserOnEmptyPage", kMark, kNormal, false, {"NormalPen", "Eraser"}, smtPen1, tool::Pen, true, true,
                 false, 100},
        ModeCase{"EraserWithStroke", kMark, kNormal, true, {"NormalPen", "Eraser"}, smtEraser, tool::Eraser, true,
                 true, false, 100},
        // Clean goes back to the last pen.
        ModeCase{"CleanBackToPen2", kMark, kMark, true, {"ArtPen", "Eraser", "Clean"}, smtPen2, tool::Pen, true, true,
                 false, 100},
        ModeCase{"Blank", kMark, kNormal, false, {"NormalPen", "Blank"}, smtPen1, tool::Pen, true, true, false,
                 100}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(Overlay, ABoardThatStoppedAnsweringHoldsTheOverlayUpBrieflyAndCountsAsNotPowerPointOnly) {
  // Time stands while this thread runs between its waits, so the board's stop is not skipped.
  std::optional<platform::ClockThread> self(std::in_place);
  // The board's window, stopped answering until the end. It would answer "PowerPoint only".
  win::testing::StalledWindow board(std::string(kBoardWindowClass),
                                    [](win::HWND, win::UINT msg, win::WPARAM, win::LPARAM) -> win::LRESULT {
                                      return msg == WM_BOARD_OFFICEMARK_QUERY ? 1 : 0;
                                    });
  const platform::Millis t0 = platform::nowMs();
  TScreenMarkForm& overlay = Open("NormalPen");
  EXPECT_LE(platform::nowMs() - t0, TScreenMarkForm::kBoardQueryTimeoutMs) << "the pen waits only that long";
  EXPECT_FALSE(overlay.PowerPointOnly());
  Drag(vcl::mbLeft, 300, 300, 200, 100);
  EXPECT_EQ(Objects(), 1) << "the pen draws";
  self.reset();  // the board's last wait ends only once time may move again
  board.End();
}

TEST_F(Overlay, BlankModeAndCleanEmptyThePage) {
  SetPens(boardctrl::bpsScreenMarkPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  Drag(vcl::mbLeft, 300, 300, 200, 100);
  Drag(vcl::mbLeft, 300, 600, 200, 100);
  EXPECT_EQ(Objects(), 2);
  overlay.SetMode("Blank");
  EXPECT_TRUE(overlay.BlankMode());
  overlay.SetMode("Clean");
  EXPECT_FALSE(overlay.BlankMode());
  EXPECT_EQ(Objects(), 0);
  EXPECT_EQ(overlay.Tool(), smtPen1);
}

TEST_F(Overlay, APenModeWhileZoomedRestoresFullSize) {
  SetPens(boardctrl::bpsScreenMarkPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  overlay.MarkCanvas().SetZoomCentered(200);
  ASSERT_EQ(overlay.MarkCanvas().GetZoomRate(), 200);
  overlay.SetMode("NormalPen");
  EXPECT_EQ(overlay.MarkCanvas().GetZoomRate(), 100);
  EXPECT_EQ(overlay.MarkCanvas().Graphic()->CurrentPage()->ViewOffsetX, 0);
}

TEST_F(Overlay, ZoomInWithTheMagnifierProgramOnlyStartsIt) {
  SetPens(boardctrl::bpsScreenMarkPen);
  const std::string magnifier = makeProgram("Magnifier.exe");
  TScreenMarkForm& overlay = Open("NormalPen");
  overlay.SetMode("ZoomIn");
  ASSERT_EQ(launcher_.requests().size(), 1u);
  EXPECT_EQ(launcher_.requests()[0].argv, std::vector<std::string>{magnifier});
  EXPECT_TRUE(overlay.HookActive());
  EXPECT_FALSE(overlay.ZoomCaptureRunning());
  EXPECT_TRUE(overlay.MarkCanvas().Graphic()->CurrentPage()->Prop()->Picture()->IsEmpty());
}

TEST_F(Overlay, EscClosesTheOverlay) {
  SetPens(boardctrl::bpsScreenMarkPen);
  Open("NormalPen");
  win::SetForegroundWindow(overlay_->Handle());
  vcl::SendKey(vcl::VK_ESCAPE);
  vcl::Application().ProcessMessages();  // the posted close
  vcl::Application().ProcessMessages();  // the release it asks for
  EXPECT_EQ(overlay_, nullptr);  // OnOverlayDestroyed fired
  EXPECT_FALSE(MouseHookInstalled());
}

TEST_F(Overlay, PopupChecksAndVisibility) {
  SetPens(boardctrl::bpsScreenMarkPen, boardctrl::bpsHighlightPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  overlay.ppScreenMarkPopup();
  EXPECT_TRUE(overlay.acPen1->Checked());
  EXPECT_FALSE(overlay.acPen2->Checked());
  EXPECT_FALSE(overlay.acEraser->Visible());
  EXPECT_FALSE(overlay.acClean->Visible());
  EXPECT_TRUE(overlay.acZoomIn->Visible());
  EXPECT_FALSE(overlay.acRestore->Visible());
  EXPECT_FALSE(overlay.acSnapView->Visible());
  EXPECT_EQ(overlay.acPen1->ImageIndex(), PenStyleImageIndex(boardctrl::bpsScreenMarkPen));
  EXPECT_EQ(overlay.acPen2->ImageIndex(), PenStyleImageIndex(boardctrl::bpsHighlightPen));

  Drag(vcl::mbLeft, 300, 300, 200, 100);
  overlay.SetMode("Eraser");
  overlay.ppScreenMarkPopup();
  EXPECT_FALSE(overlay.acPen1->Checked());
  EXPECT_TRUE(overlay.acEraser->Checked());
  EXPECT_TRUE(overlay.acEraser->Visible());
  EXPECT_TRUE(overlay.acClean->Visible());
  EXPECT_FALSE(overlay.acSnapView->Checked());

  overlay.MarkCanvas().SetZoomCentered(200);
  overlay.acSnapView->Execute();
  overlay.ppScreenMarkPopup();
  EXPECT_FALSE(overlay.acEraser->Checked());
  EXPECT_FALSE(overlay.acZoomIn->Visible());
  EXPECT_TRUE(overlay.acRestore->Visible());
  EXPECT_TRUE(overlay.acSnapView->Visible());
  EXPECT_TRUE(overlay.acSnapView->Checked());
}

TEST_F(Overlay, ProgramToolFormsMakeTheOverlay) {
  SetPens(boardctrl::bpsScreenMarkPen);
  const auto forms = MakeProgramToolForms();
  int destroyed = 0;
  TOverlayNotices notices;
  notices.OnOverlayDestroyed = [&destroyed] { ++destroyed; };
  TOverlayWindow* made = forms->CreateOverlay(std::move(notices));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(win::GetClassName(made->Handle()), "TScreenMarkForm{C390B18F-2DB5-4821-92A8-53B0D270B5B4}.UnicodeClass");
  EXPECT_TRUE(vcl::GetWindowLong(made->Handle(), vcl::GWL_EXSTYLE) & vcl::WS_EX_NOACTIVATE);
  made->Show();
  made->SetMode("NormalPen");
  EXPECT_TRUE(MouseHookInstalled());
  win::PostMessage(made->Handle(), win::WM_CLOSE, 0, 0);
  vcl::Application().ProcessMessages();
  vcl::Application().ProcessMessages();
  EXPECT_EQ(destroyed, 1);
  if (destroyed == 0) made->Free();
  EXPECT_FALSE(MouseHookInstalled());
}

struct FlickCase {
  boardctrl::TGestureTypeEnum gesture;
  const char* keys;
  std::vector<platform::Millis> holds;
};

TEST_F(Overlay, FlicksBecomeKeysHeld50Ms) {
  SetPens(boardctrl::bpsScreenMarkPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  const FlickCase cases[] = {
      {boardctrl::gteLeftToRight, "v39 ^39", {50}},
      {boardctrl::gteRightToLeft, "v37 ^37", {50}},
      {boardctrl::gteTopToBottom, "v34 ^34", {50}},
      {boardctrl::gteBottomToTop, "v33 ^33", {50}},
      {boardctrl::gteLeftTopToRightBottom, "v17 wheel 120 ^17", {50}},
      {boardctrl::gteRightBottomToLeftTop, "v17 wheel -120 ^17", {50}},
      {boardctrl::gteRightTopToLeftBottom, "", {}},
      {boardctrl::gteUnknown, "", {}},
  };
  for (const FlickCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.gesture));
    vcl::InjectedInputRecorder recorder;
    clock_.Sleeps.clear();
    // The overlay in front steps aside for the keys and comes back.
    win::SetForegroundWindow(overlay.Handle());
    bool hiddenDuringKeys = false;
    clock_.OnSleep = [&](platform::Millis) { hiddenDuringKeys = !overlay.Visible(); };
    overlay.GestureToKeys(c.gesture);
    clock_.OnSleep = nullptr;
    EXPECT_EQ(recorder.Describe(), c.keys);
    EXPECT_EQ(clock_.Sleeps, c.holds);
    if (!c.holds.empty()) {
      EXPECT_TRUE(hiddenDuringKeys);
    }
    EXPECT_TRUE(overlay.Visible());
  }
}

TEST_F(Overlay, PicturesOfLiveAndFrozenOverlay) {
  SetPens(boardctrl::bpsScreenMarkPen, boardctrl::bpsNormalPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  Drag(vcl::mbLeft, 400, 300, 600, 300);
  vcl::Application().ProcessMessages();
  const gp::Bitmap live = vcl::CaptureScreen();
  SavePicture(live, "overlay_live.png");
  // Live: the desktop shows beside the stroke.
  EXPECT_EQ(live.pixel(100, 100), Labelled(100, 100));
  EXPECT_NE(live.pixel(700, 450), Labelled(700, 450));

  overlay.SetMode("Clean");
  overlay.SetMode("ArtPen");
  vcl::Application().ProcessMessages();
  const gp::Bitmap frozen = vcl::CaptureScreen();
  SavePicture(frozen, "overlay_frozen.png");
  // Frozen: the captured desktop lies where it was taken.
  EXPECT_EQ(frozen.pixel(100, 100), Labelled(100, 100));
  EXPECT_EQ(frozen.pixel(1500, 900), Labelled(1500, 900));
  EXPECT_FALSE(overlay.TransparentColor());
}

}  // namespace
}  // namespace annotation::testing

namespace annotation::testing {
namespace {

TEST_F(Overlay, ZoomInMagnifiesTheDesktopAndZoomInAgainRestoresTheLiveOverlay) {
  SetPens(boardctrl::bpsScreenMarkPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  Drag(vcl::mbLeft, 1200, 800, 200, 100);
  // The magnifier: a band over the screen's top left quarter.
  vcl::Application().ModalDriver = [](vcl::TCustomForm&) { vcl::SendMouseDrag(vcl::mbLeft, {{0, 0}, {960, 540}}); };
  overlay.SetMode("ZoomIn");
  vcl::Application().ModalDriver = nullptr;
  boardctrl::TRuvoPage& page = *overlay.MarkCanvas().Graphic()->CurrentPage();
  EXPECT_GT(page.Zoomer().ZoomRate(), 100);
  EXPECT_EQ(overlay.MarkCanvas().GetToolKind(), tool::Pan);
  EXPECT_TRUE(overlay.ScrollView());
  EXPECT_FALSE(overlay.HookActive());
  EXPECT_FALSE(overlay.TransparentColor());
  EXPECT_FALSE(page.Prop()->Picture()->IsEmpty());
  vcl::Application().ProcessMessages();
  const gp::Bitmap zoomed = vcl::CaptureScreen();
  SavePicture(zoomed, "overlay_zoomed.png");
  // The desktop magnified: its top left corner shows where the band began.
  EXPECT_EQ(zoomed.pixel(1, 1), Labelled(0, 0));
  EXPECT_NE(zoomed.pixel(1000, 600), Labelled(1000, 600));

  overlay.SetMode("ZoomIn");
  EXPECT_EQ(page.Zoomer().ZoomRate(), 100);
  EXPECT_TRUE(overlay.HookActive());
  EXPECT_TRUE(overlay.TransparentColor());
  EXPECT_TRUE(page.Prop()->Picture()->IsEmpty());
  EXPECT_EQ(overlay.MarkCanvas().GetToolKind(), tool::Pen);
  EXPECT_EQ(Objects(), 1);
}

// With a monitor left of or above the primary one the overlay starts off the primary screen;
// the magnifier still chooses on the primary screen and the zoomed desktop shows there.
TEST_F(Overlay, ZoomInShowsTheChosenAreaOnThePrimaryScreenBesideOtherMonitors) {
  for (const char* monitors : {"", "1280x1024-1280+0", "1024x768+200-768"}) {
    SCOPED_TRACE(monitors);
    SetPens(boardctrl::bpsScreenMarkPen);
    platform::testing::ScopedEnv env;
    env.set("CT_EXTRA_MONITORS", monitors);
    TScreenMarkForm& overlay = Open("NormalPen");
    ASSERT_EQ(overlay.Left() < 0 || overlay.Top() < 0, *monitors != 0);
    // The band from a quarter of the way in: its corner is the zoomed view's.
    vcl::Application().ModalDriver = [](vcl::TCustomForm&) {
      vcl::SendMouseDrag(vcl::mbLeft, {{480, 270}, {1440, 810}});
    };
    overlay.SetMode("ZoomIn");
    vcl::Application().ModalDriver = nullptr;
    ASSERT_GT(overlay.MarkCanvas().Graphic()->CurrentPage()->Zoomer().ZoomRate(), 100);
    vcl::Application().ProcessMessages();
    const gp::Bitmap zoomed = vcl::CaptureScreen();
    EXPECT_EQ(zoomed.pixel(1, 1), Labelled(480, 270));
    overlay_->Free();
    overlay_ = nullptr;
  }
}

TEST_F(Overlay, EscWhileTheMagnifierIsOpenClosesOnlyTheMagnifier) {
  SetPens(boardctrl::bpsScreenMarkPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  bool magnifierClosed = false;
  vcl::Application().ModalDriver = [&](vcl::TCustomForm& magnifier) {
    std::uint16_t key = vcl::VK_ESCAPE;
    overlay.OnKeyDown(&overlay, key, {});
    win::PumpMessages();  // the posted close
    magnifierClosed = magnifier.ModalResult() != vcl::mrNone || !magnifier.Visible();
  };
  overlay.SetMode("ZoomIn");
  vcl::Application().ModalDriver = nullptr;
  EXPECT_TRUE(magnifierClosed);
  vcl::Application().ProcessMessages();
  vcl::Application().ProcessMessages();
  ASSERT_NE(overlay_, nullptr);
  // Cancelled: back to the live overlay.
  EXPECT_TRUE(overlay.HookActive());
  EXPECT_TRUE(overlay.TransparentColor());
  EXPECT_EQ(overlay.MarkCanvas().Graphic()->CurrentPage()->Zoomer().ZoomRate(), 100);
}

}  // namespace
}  // namespace annotation::testing
