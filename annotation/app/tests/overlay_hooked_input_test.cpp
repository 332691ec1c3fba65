// The overlay's hooked input as scripts: what each press, move and release is answered, what
// the canvas draws, the clicks replayed, the messages posted to Office windows, the strokes
// queued for Office and the replay thread of a right drag.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "annotation/app/overlay/mouse_hook.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/hard_toolbar.h"
#include "boardctrl/model/formats.h"
#include "boardctrl/document/reundo_chain.h"
#include "boardctrl/model/design_data.h"
#include "overlay_fixture.h"
#include "platform/gdiplus/graphics.h"
#include "platform/win/mouse_hook.h"

namespace annotation::testing {
namespace {

// What the script does and what it must leave.
struct HookScript {
  const char* name;
  // Sets the scene (windows, Office documents, the board window) and returns the gesture.
  std::function<void(Overlay&)> gesture;
  int objects;          // on the overlay's page after the release
  const char* replays;  // the injected input the overlay made itself
  int officeClicks;     // WM_LBUTTONDOWN + UP pairs posted to an Office pane
  int shapes;           // native Office shapes once the line thread drew the queued strokes
  bool replayThread;
};

class HookedInput : public Overlay, public ::testing::WithParamInterface<HookScript> {
 public:
  // The injected input the overlay makes, as words.
  std::string replays;
  int PaneClicks() const {
    int downs = 0;
    for (const auto& m : office_.Messages()) downs += m.msg == win::WM_LBUTTONDOWN;
    return downs;
  }
};

constexpr win::Rect kOther{200, 150, 1000, 750};

TEST_P(HookedInput, Script) {
  const HookScript& s = GetParam();
  SetPens(boardctrl::bpsScreenMarkPen);
  platform::testing::ScopedEnv env;
  env.set("CT_EXTRA_MONITORS", "1280x1024-1280+0;1024x768+1920+100");
  TScreenMarkForm& overlay = Open("NormalPen");
  ASSERT_EQ(overlay.Left(), -1280);
  ASSERT_EQ(overlay.Width(), 1280 + 1920 + 1024);
  // Every input the overlay injects itself is recorded by a hook below the overlay's.
  std::string injected;
  const win::HHOOK below = win::SetWindowsHookEx(win::WH_MOUSE_LL, [&injected](int, win::WPARAM msg, const win::MSLLHOOKSTRUCT& e) -> win::LRESULT {
    if ((e.flags & win::LLMHF_INJECTED) && msg != win::WM_MOUSEMOVE)
      injected += (injected.empty() ? "" : " ") + std::to_string(msg) + "@" + std::to_string(e.pt.x) + "," +
                  std::to_string(e.pt.y);
    return 0;
  });
  overlay.StopMouseHook();  // the overlay's hook goes on top again
  overlay.StartMouseHook();
  s.gesture(*this);
  vcl::Application().ProcessMessages();
  win::PumpMessages();
  EXPECT_EQ(Objects(), s.objects);
  EXPECT_EQ(injected, s.replays);
  EXPECT_EQ(PaneClicks(), s.officeClicks);
  PumpUntil([this] { return LinesWaiting() == 0; });
  EXPECT_EQ(office_.Shapes().size(), static_cast<std::size_t>(s.shapes));
  // (A script may have opened the overlay anew.)
  EXPECT_EQ(overlay_->OfficeWork().Replay() != nullptr, s.replayThread);
  // The hook is back after every release.
  EXPECT_TRUE(overlay_->HookActive());
  EXPECT_TRUE(MouseHookInstalled());
  win::UnhookWindowsHookEx(below);
}

std::string At(int msg, int x, int y) { return std::to_string(msg) + "@" + std::to_string(x) + "," + std::to_string(y); }
const std::string kLeftClick500 = At(0x201, 500, 400) + " " + At(0x202, 500, 400);

INSTANTIATE_TEST_SUITE_P(
    Table, HookedInput,
    ::testing::Values(
        HookScript{"CaptionLetThrough",
                   [](Overlay& t) {
                     t.OtherProgram("Notepad", kOther);
                     Overlay::Drag(vcl::mbLeft, 500, 160, 100, 0);
                   },
                   0, "", 0, 0, false},
        HookScript{"ScrollBarLetThrough",
                   [](Overlay& t) {
                     t.OtherProgram("Notepad", kOther);
                     Overlay::Drag(vcl::mbLeft, 990, 300, 0, 200);
                   },
                   0, "", 0, 0, false},
        HookScript{"ScrollBarClassLetThrough",
                   [](Overlay& t) {
                     t.OtherProgram("scrollbar", kOther);  // class names compare ignoring case
                     Overlay::Drag(vcl::mbLeft, 500, 300, 0, 200);
                   },
                   0, "", 0, 0, false},
        HookScript{"SiblingBarLetThrough",
                   [](Overlay& t) {
                     t.OtherProgram(TScreenMarkForm::kSiblingBar, kOther);
                     Overlay::Drag(vcl::mbLeft, 500, 300, 100, 100);
                   },
                   0, "", 0, 0, false},
        HookScript{"OwnSpotlightLetThrough",
                   [](Overlay& t) {
                     t.OtherProgram(AnnotationWindowClass("TSpotlightForm"), kOther);
                     Overlay::Drag(vcl::mbLeft, 500, 300, 100, 100);
                   },
                   0, "", 0, 0, false},
        HookScript{"DragOverAProgramDraws",
                   [](Overlay& t) {
                     t.OtherProgram("Notepad", kOther);
                     Overlay::Drag(vcl::mbLeft, 300, 300, 300, 200);
                   },
                   1, "", 0, 0, false},
        HookScript{"ClickWithin5PixelsReplayed",
                   [](Overlay&) { Overlay::Drag(vcl::mbLeft, 500, 400, 5, -5, 2); },
                   0, kLeftClick500.c_str(), 0, 0, false},
        HookScript{"SixPixelsIsADrag", [](Overlay&) { Overlay::Drag(vcl::mbLeft, 500, 400, 24, 0, 4); }, 1, "", 0, 0,
                   false},
        HookScript{"RightClickReplayed", [](Overlay&) { vcl::SendMouseClick(vcl::mbRight, 500, 400); }, 0,
                   "516@500,400 517@500,400", 0, 0, false},
        HookScript{"ClickOverWordNotReplayed",
                   [](Overlay& t) {
                     t.office_.OpenWordDocument("/d/a.docx");
                     vcl::SendMouseClick(vcl::mbLeft, 500, 400);
                   },
                   0, "", 0, 0, false},
        HookScript{"StrokeOverPowerPointGoesToOffice",
                   [](Overlay& t) {
                     t.office_.OpenPresentation("/d/a.pptx");
                     Overlay::Drag(vcl::mbLeft, 400, 400, 300, 100);
                   },
                   0, "", 1, 1, false},
        HookScript{"EarlierStrokeKeptAfterAnOfficeStroke",
                   [](Overlay& t) {
                     Overlay::Drag(vcl::mbLeft, 400, 200, 300, 100);  // over the desktop
                     t.office_.OpenPresentation("/d/a.pptx");
                     Overlay::Drag(vcl::mbLeft, 400, 400, 300, 100);
                   },
                   1, "", 1, 1, false},
        HookScript{"RightDragOverExcelReplays",
                   [](Overlay& t) {
                     t.office_.OpenWorkbook("/d/a.xlsx");
                     Overlay::Drag(vcl::mbRight, 500, 400, 0, 100);
                   },
                   0, "", 0, 0, true},
        HookScript{"PowerPointOnlyBlocksWord",
                   [](Overlay& t) {
                     // The board marks Office itself but for PowerPoint: its answer is read at creation.
                     const win::HWND board = win::CreateWindow(std::string(kBoardWindowClass), "",
                                                               [](win::HWND, win::UINT msg, win::WPARAM, win::LPARAM) -> win::LRESULT {
                                                                 return msg == WM_BOARD_OFFICEMARK_QUERY ? 1 : 0;
                                                               });
                     t.windows_.push_back(board);
                     t.overlay_->Free();
                     t.Open("NormalPen");
                     EXPECT_TRUE(t.overlay_->PowerPointOnly());
                     t.office_.OpenWordDocument("/d/a.docx");
                     t.received_.clear();
                     Overlay::Drag(vcl::mbLeft, 500, 400, 200, 100);
                     // The release is swallowed too: the Word pane gets only the activating click.
                   },
                   0, "", 1, 0, false},
        HookScript{"SecondPressSwallowed",
                   [](Overlay&) {
                     vcl::SendMouseDown(vcl::mbLeft, 300, 300);
                     vcl::SendMouseMove(400, 350);
                     vcl::SendMouseDown(vcl::mbRight, 400, 350);
                     vcl::SendMouseUp(vcl::mbRight, 400, 350);  // not the pressed button: swallowed
                     vcl::SendMouseMove(500, 400);
                     vcl::SendMouseUp(vcl::mbLeft, 500, 400);
                   },
                   1, "", 0, 0, false},
        HookScript{"LeftMonitorDraws", [](Overlay&) { Overlay::Drag(vcl::mbLeft, -1000, 300, 400, 200); }, 1, "", 0, 0,
                   false},
        HookScript{"LeftMonitorClickReplayedThere",
                   [](Overlay&) { vcl::SendMouseClick(vcl::mbLeft, -1000, 300); }, 0,
                   "513@-1000,300 514@-1000,300", 0, 0, false},
        HookScript{"RightMonitorDraws", [](Overlay&) { Overlay::Drag(vcl::mbLeft, 2200, 300, 400, 200); }, 1, "", 0, 0,
                   false}),
    [](const ::testing::TestParamInfo<HookScript>& info) { return std::string(info.param.name); });

// A right drag over Word or Excel: the replay thread scrolls the application's window a line
// or column per 32 pixels the drag moved since its last scroll (the thread runs each queued
// step on the main loop as virtual time passes).
struct RightDrag {
  const char* name;
  std::function<void(platform::office::OfficeModel&)> open;  // the application under the drag
  int x0, y0, dx, dy, steps;
  std::vector<std::string> scrolls;
};

class RightDragReplay : public Overlay, public ::testing::WithParamInterface<RightDrag> {
 public:
  std::vector<std::string> Scrolls() const {
    std::vector<std::string> out;
    for (const std::string& call : office_.Calls())
      if (call.find(".SmallScroll ") != std::string::npos) out.push_back(call);
    return out;
  }

  // The test thread holds virtual time while it runs, so the replay thread's polls never
  // outrun the loop that runs its steps.
  platform::ClockThread holdTime_;
};

TEST_P(RightDragReplay, ScrollsAsTheDragMoved) {
  const RightDrag& d = GetParam();
  SetPens(boardctrl::bpsScreenMarkPen);
  Open("NormalPen");
  d.open(office_);
  office_.ClearCalls();
  Drag(vcl::mbRight, d.x0, d.y0, d.dx, d.dy, d.steps);
  PumpUntilQuiet([&] { return Scrolls().size(); });
  EXPECT_EQ(Scrolls(), d.scrolls);
  EXPECT_EQ(Objects(), 0) << "nothing drawn";
}

void OpenExcel(platform::office::OfficeModel& m) { m.OpenWorkbook("/d/a.xlsx"); }
void OpenWord(platform::office::OfficeModel& m) { m.OpenWordDocument("/d/a.docx"); }

INSTANTIATE_TEST_SUITE_P(
    Table, RightDragReplay,
    ::testing::Values(
        // Down 100 in steps of 10: a line up at 40 and again 40 further; 20 left over.
        RightDrag{"ExcelDown", OpenExcel, 500, 400, 0, 100, 10,
                  {"Excel.SmallScroll -1 0 0 0", "Excel.SmallScroll -1 0 0 0"}},
        RightDrag{"ExcelUpAndLeft", OpenExcel, 600, 500, -100, -100, 10,
                  {"Excel.SmallScroll 1 0 1 0", "Excel.SmallScroll 1 0 1 0"}},
        RightDrag{"WordUpInTwoSteps", OpenWord, 500, 500, 0, -64, 2,
                  {"Word.SmallScroll 1 0 0 0", "Word.SmallScroll 1 0 0 0"}}),
    [](const ::testing::TestParamInfo<RightDrag>& info) { return std::string(info.param.name); });

// Where a press is drawn: the hit-test code the window under it answers, then its class (whole,
// case ignored), a Ribbon pane only inside a Ribbon scroll bar.
TEST_F(Overlay, APressIsDrawnUnlessOnAFramePartOrALetThroughClass) {
  win::LRESULT code = win::HTCLIENT;
  auto window = [this, &code](const std::string& cls, win::HWND parent = 0) {
    const win::HWND w = win::CreateWindow(cls, "", [&code](win::HWND, win::UINT msg, win::WPARAM, win::LPARAM) -> win::LRESULT {
      return msg == win::WM_NCHITTEST ? code : 0;
    }, parent);
    windows_.push_back(w);
    return w;
  };
  const win::HWND plain = window("Notepad");
  const std::set<win::LRESULT> frameParts = {win::HTCAPTION, win::HTSYSMENU, win::HTHSCROLL, win::HTVSCROLL,
                                             win::HTMINBUTTON, win::HTCLOSE, 10, 11, 12, 13, 14, 15, 16, 17};
  for (code = 0; code <= 21; ++code)
    EXPECT_EQ(TScreenMarkForm::IsDrawablePoint(plain, 10, 10), !frameParts.count(code)) << "hit-test code " << code;
  code = win::HTCLIENT;
  const win::HWND ribbonBar = window("NUIScrollbar"), otherParent = window("NUIPane");
  struct Row {
    std::string cls;
    win::HWND parent;
    bool drawable;
  };
  for (const Row& r : {Row{"ScrollBar", 0, false}, Row{"ttntscrollbar", 0, false},
                       Row{"TSpTBXToolbar.UnicodeClass", 0, false}, Row{"TBoardRuvoImage", 0, false},
                       Row{"TNotalyRuvoImage", 0, false}, Row{"TSelectRectForm.UnicodeClass", 0, false},
                       Row{"TSnapshotFullForm.UnicodeClass", 0, false}, Row{TScreenMarkForm::kSiblingBar, 0, false},
                       Row{AnnotationWindowClass("TRevealForm"), 0, false},
                       Row{AnnotationWindowClass("TSpotlightForm"), 0, false}, Row{"NetUIHWND", ribbonBar, false},
                       Row{"NetUIHWND", otherParent, true}, Row{"NetUIHWND", 0, true}, Row{"ScrollBarX", 0, true},
                       Row{"TBoardRuvoImage2", 0, true}})
    EXPECT_EQ(TScreenMarkForm::IsDrawablePoint(window(r.cls, r.parent), 10, 10), r.drawable) << r.cls;
}

// A stroke over Office is refused before the overlay records it: the undo chain keeps what it
// held, so a stroke taken back before it is still the one a redo brings back.
TEST_F(Overlay, AStrokeOverOfficeLeavesTheUndoChainAsItWas) {
  SetPens(boardctrl::bpsScreenMarkPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  boardctrl::TRuvoGraphic& doc = *overlay.MarkCanvas().Graphic();
  boardctrl::TReUndoChain& chain = *doc.ReUndoChain();
  doc.NoUndo = false;
  Drag(vcl::mbLeft, 400, 200, 300, 100);  // over the desktop, above the slide below
  vcl::Application().ProcessMessages();
  ASSERT_EQ(Objects(), 1);
  overlay.MarkCanvas().Undo();
  ASSERT_EQ(Objects(), 0);
  ASSERT_EQ(chain.Count(), 1);
  office_.OpenPresentation("/d/a.pptx");
  Drag(vcl::mbLeft, 400, 400, 300, 100);
  vcl::Application().ProcessMessages();
  PumpUntil([this] { return LinesWaiting() == 0; });
  EXPECT_EQ(office_.Shapes().size(), 1u);
  EXPECT_EQ(Objects(), 0);
  EXPECT_EQ(chain.Count(), 1);
  EXPECT_EQ(chain.Position(), -1);
  EXPECT_FALSE(doc.NoUndo);
  chain.Redo();
  ASSERT_EQ(Objects(), 1);
  const gp::RectF redone = doc.CurrentPage()->Conts()->GetUnionBounds();
  EXPECT_LT(redone.Y + redone.Height, 350.f) << "the redo brought back the Office stroke";
}

TEST_F(Overlay, HookedPressesAnswers) {
  SetPens(boardctrl::bpsScreenMarkPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  const win::HWND other = OtherProgram("Notepad", kOther);
  auto send = [&](win::UINT msg, int x, int y) {
    return win::SendMessage(overlay.Handle(), msg, kHookMarker, win::MakeLParam(x, y));
  };
  // Let through: the caption press and its release; the window gets both.
  EXPECT_EQ(send(win::WM_LBUTTONDOWN, 500, 160), 0);
  EXPECT_EQ(send(win::WM_LBUTTONUP, 500, 160), 0);
  // Drawn: swallowed; moves never are; the wheel is not the overlay's.
  EXPECT_EQ(send(win::WM_NCLBUTTONDOWN, 500, 400), 1);
  EXPECT_EQ(send(win::WM_MOUSEMOVE, 600, 450), 0);
  EXPECT_EQ(send(win::WM_MOUSEWHEEL, 600, 450), 0);
  EXPECT_EQ(send(win::WM_RBUTTONDOWN, 600, 450), 1);
  EXPECT_EQ(send(win::WM_NCLBUTTONUP, 600, 450), 1);
  // Without the marker the message is the form's own.
  EXPECT_EQ(win::SendMessage(overlay.Handle(), win::WM_LBUTTONUP, 0, win::MakeLParam(1, 1)), 0);
  // A sent caption press reaches the window only through the real input; the hook's answer here
  // decides nothing else.
  (void)other;
}

// A stroke's release keeps the hook (only a click replayed below lifts it, HookedPressCutByAModeChange
// shows that one is not taken back), also when the release fails.
TEST_F(Overlay, TheHookStaysThroughAStrokesReleaseAndAThrow) {
  SetPens(boardctrl::bpsScreenMarkPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  bool hookedDuringRelease = false;
  overlay.MarkCanvas().OnMouseUp = [&](platform::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
    hookedDuringRelease = MouseHookInstalled();
  };
  // The finished stroke's change event fails.
  bool thrown = false;
  overlay.MarkCanvas().OnGraphicChange = [&](platform::TObject*) {
    if (std::exchange(thrown, true)) return;
    throw std::runtime_error("canvas failed");
  };
  vcl::SendMouseDown(vcl::mbLeft, 300, 300);
  for (int x = 320; x <= 400; x += 20) vcl::SendMouseMove(x, 400);
  try {
    win::SendMessage(overlay.Handle(), win::WM_LBUTTONUP, kHookMarker, win::MakeLParam(400, 400));
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(thrown);
  EXPECT_TRUE(hookedDuringRelease);
  EXPECT_TRUE(overlay.HookActive());
  EXPECT_TRUE(MouseHookInstalled());
  // The next press is a new stroke.
  const int before = Objects();
  vcl::SendMouseDown(vcl::mbLeft, 500, 300);
  for (int x = 520; x <= 600; x += 20) vcl::SendMouseMove(x, 300);
  vcl::SendMouseUp(vcl::mbLeft, 600, 300);
  vcl::Application().ProcessMessages();
  EXPECT_EQ(Objects(), before + 1);
}

// A press over Office with a pen, whether it draws nothing (a click, a right drag) or a stroke
// that goes to Office, refuses no later stroke: the first one drawn straight on the frozen
// canvas afterwards stays.
struct PressOverOffice {
  const char* name;
  std::function<void(platform::office::OfficeModel&)> open;
  std::function<void()> gesture;
};

class FrozenStrokeAfterAPressOverOffice : public Overlay, public ::testing::WithParamInterface<PressOverOffice> {};

TEST_P(FrozenStrokeAfterAPressOverOffice, Stays) {
  const PressOverOffice& p = GetParam();
  SetPens(boardctrl::bpsScreenMarkPen, boardctrl::bpsNormalPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  p.open(office_);
  p.gesture();
  vcl::Application().ProcessMessages();
  ASSERT_EQ(Objects(), 0);
  overlay.SetMode("ArtPen");
  ASSERT_FALSE(overlay.Live());
  Drag(vcl::mbLeft, 300, 300, 300, 200);
  vcl::Application().ProcessMessages();
  EXPECT_EQ(Objects(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrozenStrokeAfterAPressOverOffice,
    ::testing::Values(
        PressOverOffice{"ClickOverPowerPoint", [](auto& o) { o.OpenPresentation("/d/a.pptx"); },
                        [] { vcl::SendMouseClick(vcl::mbLeft, 500, 400); }},
        PressOverOffice{"RightDragOverExcel", [](auto& o) { o.OpenWorkbook("/d/a.xlsx"); },
                        [] { Overlay::Drag(vcl::mbRight, 500, 400, 0, 100); }},
        PressOverOffice{"StrokeOverPowerPoint", [](auto& o) { o.OpenPresentation("/d/a.pptx"); },
                        [] { Overlay::Drag(vcl::mbLeft, 400, 400, 300, 100); }}),
    [](const ::testing::TestParamInfo<PressOverOffice>& info) { return std::string(info.param.name); });

// A mode that leaves the live overlay while a press is held takes the hook away before the
// release comes: the press ends there, so back on the live overlay the next click is replayed
// where it was made, not taken for a second press. (The stroke in the making is dropped: a
// mode chosen mid-stroke chooses the canvas's tool anew, which cuts its gesture short.)
struct PressCutByAModeChange {
  const char* name;
  std::vector<std::pair<int, int>> pressed;  // the press and the moves before the mode changes
  int objects;
};

class HookedPressCutByAModeChange : public Overlay, public ::testing::WithParamInterface<PressCutByAModeChange> {};

TEST_P(HookedPressCutByAModeChange, EndsThePress) {
  const PressCutByAModeChange& p = GetParam();
  SetPens(boardctrl::bpsScreenMarkPen);
  TScreenMarkForm& overlay = Open("NormalPen");
  OtherProgram("Notepad", kOther);
  std::string injected;
  const win::HHOOK below = win::SetWindowsHookEx(win::WH_MOUSE_LL, [&injected](int, win::WPARAM msg, const win::MSLLHOOKSTRUCT& e) -> win::LRESULT {
    if ((e.flags & win::LLMHF_INJECTED) && msg != win::WM_MOUSEMOVE)
      injected += (injected.empty() ? "" : " ") + At(static_cast<int>(msg), e.pt.x, e.pt.y);
    return 0;
  });
  overlay.StopMouseHook();  // the overlay's hook goes on top again
  overlay.StartMouseHook();
  vcl::SendMouseDown(vcl::mbLeft, p.pressed.front().first, p.pressed.front().second);
  for (std::size_t i = 1; i < p.pressed.size(); ++i) vcl::SendMouseMove(p.pressed[i].first, p.pressed[i].second);
  overlay.SetMode("");  // a mode the overlay does not know: it stops following the mouse
  ASSERT_FALSE(overlay.HookActive());
  vcl::SendMouseUp(vcl::mbLeft, p.pressed.back().first, p.pressed.back().second);
  vcl::Application().ProcessMessages();
  EXPECT_EQ(Objects(), p.objects);
  overlay.SetMode("NormalPen");
  ASSERT_TRUE(overlay.HookActive());
  vcl::SendMouseClick(vcl::mbLeft, 800, 600);
  vcl::Application().ProcessMessages();
  win::PumpMessages();
  EXPECT_EQ(injected, At(0x201, 800, 600) + " " + At(0x202, 800, 600));
  win::UnhookWindowsHookEx(below);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HookedPressCutByAModeChange,
    ::testing::Values(PressCutByAModeChange{"AClickInTheMaking", {{500, 400}}, 0},
                      PressCutByAModeChange{"AStrokeInTheMaking", {{300, 300}, {350, 340}, {400, 380}, {450, 420}}, 0}),
    [](const ::testing::TestParamInfo<PressCutByAModeChange>& info) { return std::string(info.param.name); });

TEST_F(Overlay, EraserTrackIsKeyColouredInsideTheWidenedPath) {
  SetPens(boardctrl::bpsScreenMarkPen);
  ConfigInfo().Load();
  ConfigInfo().ScreenMarkInfo()->EraserType = boardctrl::eteSmallEraser;
  ConfigInfo().ScreenMarkInfo()->SmallEraserSize = 30;
  ASSERT_TRUE(ConfigInfo().Save());
  TScreenMarkForm& overlay = Open("NormalPen");
  Drag(vcl::mbLeft, 300, 500, 800, 0);
  overlay.SetMode("Eraser");
  ASSERT_EQ(overlay.Tool(), smtEraser);
  vcl::TCanvas& cover = *overlay.pbTopCover->Canvas();
  // Paint the cover a colour of its own, so the track shows against it.
  cover.WithGraphics([](gp::Graphics& g) { g.clear(0xFF102030); });
  vcl::SendMouseDown(vcl::mbLeft, 400, 300);
  // The first move leaves the click square: the track starts at the press.
  for (int x = 410; x <= 800; x += 30) vcl::SendMouseMove(x, 300);
  // Width 30 round: inside 15 pixels of the track white, beyond it untouched.
  EXPECT_EQ(cover.Pixels(600, 300), vcl::clWhite);
  EXPECT_EQ(cover.Pixels(600, 313), vcl::clWhite);
  EXPECT_EQ(cover.Pixels(400 - 13, 300), vcl::clWhite);
  EXPECT_NE(cover.Pixels(400 - 18, 300), vcl::clWhite);
  EXPECT_NE(cover.Pixels(600, 318), vcl::clWhite);
  EXPECT_NE(cover.Pixels(600, 282), vcl::clWhite);
  EXPECT_NE(cover.Pixels(800 + 18, 300), vcl::clWhite);
  // The overlay shows a long step of the track at once, all of its width: the mouse goes
  // through it to what lies below, and the cover beside it still takes the mouse.
  vcl::SendMouseMove(900, 300);
  for (auto [x, y] : {std::pair{850, 300}, {850, 313}, {850, 287}})
    EXPECT_NE(vcl::WindowFromScreenPoint(x, y), overlay.Handle()) << x << "," << y;
  for (auto [x, y] : {std::pair{850, 318}, {850, 282}})
    EXPECT_EQ(vcl::WindowFromScreenPoint(x, y), overlay.Handle()) << x << "," << y;
  vcl::SendMouseUp(vcl::mbLeft, 900, 300);
  EXPECT_EQ(overlay.WorkingLine().Points()->Count(), 0);
}

}  // namespace
}  // namespace annotation::testing
