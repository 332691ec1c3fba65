// The real program's tool windows on a desktop as a teacher has it: openbox runs and another
// program (the harness's focus holder, standing for a terminal or a slide show) holds the
// keyboard when a hard-toolbar button opens a tool. Each tool window takes the keyboard as it
// shows, so the teacher's Esc closes it and never reaches the other program; the program's own
// dialogs stay above its tool windows; keys keep working after a message box answered by a key;
// a function-list entry whose program is missing is told in a box.

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "annotation/common/config_info.h"
#include "annotation/common/custom_btn_info.h"
#include "annotation/common/hard_toolbar.h"
#include "platform/core_testing/test_folder.h"
#include "platform/x11_testing/display_harness.h"

namespace annotation {
namespace {

namespace fs = std::filesystem;
namespace win = platform::win;
using platform::x11::testing::Colour;
using platform::x11::testing::Display;
using platform::x11::testing::Program;
using platform::x11::testing::Rect;
using platform::x11::testing::UserFolders;

constexpr const char* kGuid = "{C390B18F-2DB5-4821-92A8-53B0D270B5B4}";
constexpr Colour kGreen = 0x00FF00;

class ToolWindowsX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    // This process finds the program's windows and writes its settings as the person's.
    for (const auto& [name, value] : folders_->variables()) env_.set(name, value);
    ConfigInfo().SetDefaults();
    TSnapshotInfo& snapshot = *ConfigInfo().SnapshotInfo();
    snapshot.SaveAsPath = (folders_->root() / "shots").string();
    snapshot.OutputMode = somSaveToFile;
    snapshot.ShowCamera = false;
    snapshot.PlaySound = false;
    ConfigInfo().RevealInfo()->BackColor = ConfigInfo().SpotlightInfo()->BackColor = 0x00FF00;  // BGR: green
    ConfigInfo().RevealInfo()->Alpha = ConfigInfo().SpotlightInfo()->Alpha = 255;
  }
  void TearDown() override {
    if (annotation_) annotation_->end();
  }
  // Starts the program on a fresh desktop with the settings made so far, with a hard-toolbar
  // button's name as its parameter (a sibling program starts it so), and waits for its hidden
  // main window.
  void Start(const std::vector<std::string>& args = {}) {
    if (annotation_) annotation_->end();
    d.reset();
    if (withInputMethod_) {
      ASSERT_NO_FATAL_FAILURE(StartInputMethod());
    }
    ASSERT_TRUE(ConfigInfo().Save());
    annotation_ = std::make_unique<Program>(d, ANNOTATION_PATH, args, folders_);
    ASSERT_TRUE(d.waitUntil([&] { return (running_ = THardToolBarCmd::FindAnnotationWindow(true)) != 0; },
                            Program::kStartLimit))
        << annotation_->log();
  }
  // fcitx5 as the desktop's input method, as a teacher in China has it: the program joins it
  // (XMODIFIERS) and sends it every key of its windows.
  void StartInputMethod() {
    inputMethod_.reset();
    inputMethod_ = std::make_unique<Program>(d, "fcitx5", std::vector<std::string>{}, std::make_shared<UserFolders>());
    xcb_connection_t* c = d.connection();
    xcb_intern_atom_reply_t* servers = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "XIM_SERVERS"), nullptr);
    ASSERT_TRUE(servers);
    const xcb_atom_t atom = servers->atom;
    std::free(servers);
    ASSERT_TRUE(d.waitUntil([&] {
      xcb_get_property_reply_t* p =
          xcb_get_property_reply(c, xcb_get_property(c, 0, d.root(), atom, XCB_ATOM_ATOM, 0, 16), nullptr);
      const bool announced = p && xcb_get_property_value_length(p) > 0;
      std::free(p);
      return announced;
    }, Program::kStartLimit)) << "fcitx5 announces itself\n" << inputMethod_->log();
    folders_->set("XMODIFIERS", "@im=fcitx");
  }
  void Command(THardToolBarCmdType code) {
    ASSERT_TRUE(THardToolBarCmd::SendCmd(running_, code)) << annotation_->log();
  }
  // The shown window of one of the program's forms; 0 while there is none.
  xcb_window_t formWindow(const std::string& form) {
    for (const std::string& name : {form + kGuid + ".UnicodeClass", form + kGuid, form + ".UnicodeClass", form})
      if (xcb_window_t w = d.windowOfClass(name)) return w;
    return 0;
  }
  // Opens the frozen overlay's menu with the right button; pressed again while the overlay is
  // still taking its picture. The menu covers menuPart once shown.
  void openFrozenOverlaysMenu(const Rect& menuPart) {
    bool shown = false;
    for (int tries = 0; tries < 5 && !shown; ++tries) {
      d.click(150, 120, 3);
      shown = d.waitUntil([&] { return d.count(menuPart, Display::kDesktop) == 0; }, std::chrono::milliseconds(1000));
    }
    ASSERT_TRUE(shown) << "the menu opened; " << d.saveRoot("no-menu").string() << "\n" << annotation_->log();
  }
  bool hasKeyboard(xcb_window_t w) {
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(d.connection(), xcb_get_input_focus(d.connection()), nullptr);
    const bool has = w && f && f->focus == w;
    std::free(f);
    return has;
  }
  bool overrideRedirect(xcb_window_t w) {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(d.connection(), xcb_get_window_attributes(d.connection(), w), nullptr);
    const bool bypass = a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return bypass;
  }
  // Starts the screen cover (green) and waits until it is top-most with the keyboard; (x, y): a
  // point a third into its sheet, where a click opens its menu.
  void StartCover(int& x, int& y) {
    ASSERT_NO_FATAL_FAILURE(Start({"Reveal"}));
    xcb_window_t cover = 0;
    ASSERT_TRUE(d.waitUntil([&] { return overrideRedirect(cover = formWindow("TRevealForm")); }, Program::kStartLimit))
        << annotation_->log();
    ASSERT_TRUE(d.waitUntil([&] { return hasKeyboard(formWindow("TRevealForm")); }));
    const Rect sheet = d.bounds(cover);
    x = sheet.left + sheet.width() / 3;
    y = sheet.top + sheet.height() / 3;
    ASSERT_TRUE(d.waitForRegion({x, y, x + 10, y + 10}, kGreen));
  }
  // The form's window takes the keyboard, and Esc closes it; the other program got no key.
  void EscClosesIt(const std::string& form) {
    xcb_window_t w = 0;
    ASSERT_TRUE(d.waitUntil([&] { return (w = formWindow(form)) != 0; }, Program::kStartLimit)) << annotation_->log();
    EXPECT_TRUE(d.waitUntil([&] { return hasKeyboard(formWindow(form)); })) << form << " takes the keyboard";
    d.key(XK_Escape);
    EXPECT_TRUE(d.waitUntil([&] { return formWindow(form) == 0; })) << "Esc closed " << form;
    EXPECT_EQ(d.focusHolder().got(), "") << "a key went to the other program";
  }

  // A message box once it shows on the screen: a click on its text gives it the keyboard, and
  // Enter presses its button.
  void AnswerWithEnter(xcb_window_t box) {
    const Rect at = d.bounds(box);
    ASSERT_TRUE(d.waitForRegionToDiffer({at.left + 10, at.top + 10, at.left + 20, at.top + 20}, Display::kDesktop))
        << "the box shows on the screen";
    d.click(at.left + 12, at.top + 12);
    ASSERT_TRUE(d.waitUntil([&] { return hasKeyboard(box); })) << "the box takes the keyboard";
    d.key(XK_Return);
    ASSERT_TRUE(d.waitUntil([&] { return formWindow("TForm") == 0; })) << "Enter answered the box";
  }
  // A full-screen snapshot for a board program that is not there: its message box comes up and
  // is answered with Enter.
  void AnswerTheSnapshotsBoxWithEnter() {
    Command(hctSnapshot);
    xcb_window_t box = 0;
    ASSERT_TRUE(d.waitUntil([&] { return (box = formWindow("TForm")) != 0; })) << annotation_->log();
    AnswerWithEnter(box);
  }

  // The snapshot's box answered with Enter, then the cover's Esc closes it.
  void KeysAfterTheSnapshotsBox() {
    ConfigInfo().SnapshotInfo()->OutputMode = somPasteToBoardExe;  // no board program: a box tells
    ConfigInfo().SnapshotInfo()->SnapshotMode = smeFullScreen;
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnswerTheSnapshotsBoxWithEnter());
    Command(hctReveal);
    EscClosesIt("TRevealForm");
  }
  // The snapshot's box answered with Enter over the settings dialog, whose Esc then closes it.
  void KeysInTheSettingsDialogAfterTheSnapshotsBox() {
    ConfigInfo().SnapshotInfo()->OutputMode = somPasteToBoardExe;  // no board program: a box tells
    ConfigInfo().SnapshotInfo()->SnapshotMode = smeFullScreen;
    ASSERT_NO_FATAL_FAILURE(Start());
    Command(hctConfig);
    xcb_window_t dialog = 0;
    ASSERT_TRUE(d.waitUntil([&] { return (dialog = formWindow("TConfigForm")) != 0; }, Program::kStartLimit))
        << annotation_->log();
    ASSERT_NO_FATAL_FAILURE(AnswerTheSnapshotsBoxWithEnter());
    // The person clicks the dialog's title and presses Esc.
    const Rect shown = d.bounds(formWindow("TConfigForm"));
    d.click(shown.left + shown.width() / 2, shown.top - 8);
    d.key(XK_Escape);
    EXPECT_TRUE(d.waitUntil([&] { return formWindow("TConfigForm") == 0; })) << "Esc reached the dialog";
    EXPECT_EQ(d.focusHolder().got(), "") << "a key went to the other program";
  }

  Display& d = Display::shared();
  std::shared_ptr<UserFolders> folders_ = std::make_shared<UserFolders>();
  platform::testing::ScopedEnv env_;
  std::unique_ptr<Program> annotation_;
  bool withInputMethod_ = false;
  std::unique_ptr<Program> inputMethod_;
  win::HWND running_ = 0;
};

// The live and the frozen overlay, the cover, the spotlight, the magnifier and the snapshot's
// marking screen each take the keyboard from the other program as they show.
TEST_F(ToolWindowsX11, EachToolWindowTakesTheKeyboardSoEscClosesIt) {
  struct Tool {
    const char* what;
    const char* button;  // the hard-toolbar button's name, as the program's parameter
    const char* form;
    std::function<void()> settings;
  };
  const Tool tools[] = {
      {"the live overlay", "NormalPen", "TScreenMarkForm",
       [] { ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen); }},
      {"the frozen overlay", "NormalPen", "TScreenMarkForm",
       [] { ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsNormalPen); }},
      {"the screen cover", "Reveal", "TRevealForm", [] {}},
      {"the spotlight", "Spotlight", "TSpotlightForm", [] {}},
      {"the magnifier", "ZoomIn", "TScreenZoomForm", [] {}},
      {"the snapshot's marking screen", "Snapshot", "TSnapshotFullForm",
       [] { ConfigInfo().SnapshotInfo()->SnapshotMode = smeRectangle; }},
  };
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.what);
    tool.settings();
    ASSERT_NO_FATAL_FAILURE(Start({tool.button}));
    EscClosesIt(tool.form);
  }
}

// A message box answered with Enter leaves the keys working: the next tool's Esc closes it.
TEST_F(ToolWindowsX11, KeysReachTheProgramAfterAMessageBoxAnsweredWithEnter) { KeysAfterTheSnapshotsBox(); }

// A function-list entry whose program is not installed (屏幕录制 without Glimra.exe beside the
// program) is told in a message box, which a click on it and Enter answer.
TEST_F(ToolWindowsX11, AFunctionEntryWhoseProgramIsMissingIsToldInABox) {
  TR36F1InfoList& functions = *ConfigInfo().R36F1List();
  functions.Clear();
  functions.Add(std::make_unique<TCustomBtnInfo>(cboGlimra, "屏幕录制"));
  functions.SetDefaultIndex(0);
  ASSERT_NO_FATAL_FAILURE(Start({"LongPressR36F1"}));
  ASSERT_FALSE(fs::exists(fs::path(ANNOTATION_PATH).parent_path() / "Glimra.exe"));
  xcb_window_t list = 0;
  ASSERT_TRUE(d.waitUntil([&] { return (list = formWindow("TCustomFnForm")) != 0; }, Program::kStartLimit))
      << annotation_->log();
  const Rect popup = d.bounds(list);
  // The only row lies at the list's top, below the popup's frame.
  const int x = popup.left + popup.width() / 2, y = popup.top + 16;
  ASSERT_TRUE(d.waitForRegionToDiffer({x - 5, y - 5, x + 5, y + 5}, Display::kDesktop)) << "the list shows";
  d.click(x, y);
  xcb_window_t box = 0;
  ASSERT_TRUE(d.waitUntil([&] { return (box = formWindow("TForm")) != 0; }, Program::kStartLimit))
      << "a box tells the program is missing; " << d.saveRoot("function-missing").string() << "\n"
      << annotation_->log();
  EXPECT_NE(annotation_->log().find("Glimra.exe"), std::string::npos) << annotation_->log();
  ASSERT_NO_FATAL_FAILURE(AnswerWithEnter(box));
  EXPECT_EQ(d.focusHolder().got(), "") << "a key went to the other program";
}

// With the settings dialog open, the snapshot's message box is answered with Enter: the keys
// reach the dialog again, whose Esc closes it.
TEST_F(ToolWindowsX11, KeysReachTheSettingsDialogAfterAMessageBoxAnsweredWithEnter) {
  KeysInTheSettingsDialogAfterTheSnapshotsBox();
}

// With fcitx5 running as the desktop's input method, every key goes through it: a box closed by
// the Enter it gave back leaves the keys working.
class ToolWindowsX11WithInputMethod : public ToolWindowsX11 {
 protected:
  ToolWindowsX11WithInputMethod() { withInputMethod_ = true; }
};

TEST_F(ToolWindowsX11WithInputMethod, KeysReachTheProgramAfterAMessageBoxAnsweredWithEnter) { KeysAfterTheSnapshotsBox(); }

TEST_F(ToolWindowsX11WithInputMethod, KeysReachTheSettingsDialogAfterAMessageBoxAnsweredWithEnter) {
  KeysInTheSettingsDialogAfterTheSnapshotsBox();
}

// A box opened by a key is answered by keys: the settings dialog changed by keys, its Esc asks
// whether to save; Right marks "否" and Enter presses it, and nothing is saved. (fcitx5 gives
// every key back with XIM's synchronous flag and waits for the reply before the next one.)
TEST_F(ToolWindowsX11WithInputMethod, TheQuestionAKeyAskedIsAnsweredByKeys) {
  const int styleBefore = ConfigInfo().ScreenMarkInfo()->PenData1()->GetStyle();
  ASSERT_NO_FATAL_FAILURE(Start());
  Command(hctConfig);
  xcb_window_t dialog = 0;
  ASSERT_TRUE(d.waitUntil([&] { return (dialog = formWindow("TConfigForm")) != 0; }, Program::kStartLimit))
      << annotation_->log();
  ASSERT_TRUE(d.waitUntil([&] { return hasKeyboard(formWindow("TConfigForm")); })) << "the dialog takes the keyboard";
  // From the tabs (the focus as the dialog shows) to the first pen's style, one down.
  d.key(XK_Tab);
  d.key(XK_Down);
  d.key(XK_Escape);
  xcb_window_t box = 0;
  ASSERT_TRUE(d.waitUntil([&] { return (box = formWindow("TForm")) != 0; }, Program::kStartLimit))
      << "Esc asked; " << annotation_->log();
  // Its three buttons: 75 x 23, 8 apart, centred in a row 16 above its bottom; each marked 4
  // pixels inside.
  const Rect at = d.bounds(box);
  const int top = at.bottom - 16 - 23, left = at.left + (at.width() - 3 * 75 - 2 * 8) / 2;
  auto marked = [&](int button) {
    const int x = left + button * (75 + 8);
    return d.waitUntil([&] { return d.showsFocusMark({x + 4, top + 4, x + 75 - 4, top + 23 - 4}, x, top); });
  };
  EXPECT_TRUE(marked(0)) << "\"是\" is marked as the box shows; " << d.saveRoot("question-shown").string();
  d.key(XK_Right);
  EXPECT_TRUE(marked(1)) << "Right marked \"否\"; " << d.saveRoot("question-right").string();
  d.key(XK_Return);
  EXPECT_TRUE(d.waitUntil([&] { return formWindow("TConfigForm") == 0; })) << "Enter on \"否\" closed the dialog";
  TConfigInfo saved;
  saved.Load();
  EXPECT_EQ(saved.ScreenMarkInfo()->PenData1()->GetStyle(), styleBefore) << "nothing was saved";
  EXPECT_EQ(d.focusHolder().got(), "") << "a key went to the other program";
}

// The cover's picture dialog shows above the cover, takes the keyboard and is cancelled with
// Esc; the cover is top-most again and answers the next Esc.
TEST_F(ToolWindowsX11, TheCoversPictureDialogShowsAboveTheCover) {
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(StartCover(x, y));
  // A click on the sheet opens its menu; its second row, the pictures, opens its sub-menu, whose
  // first item asks for a picture.
  d.click(x, y);
  ASSERT_TRUE(d.waitForRegionToDiffer({x + 5, y + 5, x + 15, y + 15}, kGreen)) << "the menu opened";
  d.key(XK_Down);
  d.key(XK_Down);
  d.key(XK_Right);
  d.key(XK_Return);
  xcb_window_t dialog = 0;
  ASSERT_TRUE(d.waitUntil([&] { return (dialog = d.windowOfClass("Zenity")) != 0; }, Program::kStartLimit))
      << annotation_->log();
  const Rect shown = d.bounds(dialog);
  const Rect middle{shown.left + shown.width() / 2 - 5, shown.top + shown.height() / 2 - 5,
                    shown.left + shown.width() / 2 + 5, shown.top + shown.height() / 2 + 5};
  EXPECT_TRUE(d.waitForRegionToDiffer(middle, kGreen, 0, Program::kStartLimit)) << "the dialog shows above the cover";
  // The person clicks its title (the manager leaves the keyboard where it is for a helper's
  // window) and cancels it with Esc.
  d.click(shown.left + shown.width() / 2, shown.top - 8);
  d.key(XK_Escape);
  ASSERT_TRUE(d.waitUntil([&] { return d.windowOfClass("Zenity") == 0; })) << "Esc cancelled the dialog";
  EXPECT_TRUE(d.waitUntil([&] { return overrideRedirect(formWindow("TRevealForm")); })) << "the cover is top-most again";
  EscClosesIt("TRevealForm");
}

// The settings dialog opened over the live overlay lies above the ink: a stroke drawn across it
// shows only beside it, and a click on its cancel button where the stroke went closes it.
TEST_F(ToolWindowsX11, TheSettingsDialogStaysAboveTheLiveInk) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsScreenMarkPen);
  ASSERT_NO_FATAL_FAILURE(Start({"NormalPen"}));
  ASSERT_TRUE(d.waitUntil([&] { return overrideRedirect(formWindow("TScreenMarkForm")); }, Program::kStartLimit))
      << annotation_->log();
  Command(hctConfig);
  xcb_window_t dialog = 0;
  ASSERT_TRUE(d.waitUntil([&] { return (dialog = formWindow("TConfigForm")) != 0; }, Program::kStartLimit))
      << annotation_->log();
  const Rect box = d.bounds(dialog);
  ASSERT_GE(box.left, 80) << "room for a stroke left of the dialog";
  // The cancel button: second from the right in the bottom row, 75 x 25 under a 10-pixel gap.
  const int row = box.bottom - 44 + 10 + 12, cancel = box.right - 8 - 75 - 8 - 37;
  const Rect beside{box.left - 60, row - 1, box.left - 20, row + 1};
  const Rect onDialog{box.left + 20, row - 1, box.right - 20, row + 1};
  const platform::x11::testing::Picture before = d.grab(onDialog);
  d.drag(box.left - 70, row, box.right + 40, row, 16);
  EXPECT_TRUE(d.waitUntil([&] { return d.count(beside, 0x000000, 60) > 0; })) << "the stroke shows beside the dialog";
  EXPECT_EQ(d.grab(onDialog), before) << "the ink stays below the dialog: " << d.saveRoot("ink-over-dialog");
  d.click(cancel, row);
  EXPECT_TRUE(d.waitUntil([&] { return formWindow("TConfigForm") == 0; })) << "the click reached the dialog";
}

// The program's message boxes and its settings dialog are dialogs to the window manager: moved
// and closed, never maximized.
TEST_F(ToolWindowsX11, BoxesAndTheSettingsDialogCannotBeMaximized) {
  ConfigInfo().SnapshotInfo()->OutputMode = somPasteToBoardExe;
  ConfigInfo().SnapshotInfo()->SnapshotMode = smeFullScreen;
  ASSERT_NO_FATAL_FAILURE(Start());
  Command(hctConfig);
  Command(hctSnapshot);
  xcb_connection_t* c = d.connection();
  auto atom = [c](const std::string& name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
  };
  // What the manager allows, and what the program asked of it (_MOTIF_WM_HINTS).
  auto atoms = [&](xcb_window_t w, const std::string& property, xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* p = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(property), type, 0, 64), nullptr);
    if (p && p->format == 32) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
      values.assign(v, v + xcb_get_property_value_length(p) / 4);
    }
    std::free(p);
    return values;
  };
  for (const char* form : {"TConfigForm", "TForm"}) {
    SCOPED_TRACE(form);
    xcb_window_t w = 0;
    ASSERT_TRUE(d.waitUntil([&] { return (w = formWindow(form)) != 0 && !atoms(w, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM).empty(); },
                            Program::kStartLimit))
        << annotation_->log();
    const std::vector<std::uint32_t> allowed = atoms(w, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM);
    for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
      EXPECT_EQ(std::count(allowed.begin(), allowed.end(), atom(action)), 0) << action;
    for (const char* action : {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE"})
      EXPECT_EQ(std::count(allowed.begin(), allowed.end(), atom(action)), 1) << action;
    // Functions: move and close; decorations: border, title and window menu (no minimize or
    // maximize button).
    const std::vector<std::uint32_t> motif = atoms(w, "_MOTIF_WM_HINTS", atom("_MOTIF_WM_HINTS"));
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[0], 1u | 2u);
    EXPECT_EQ(motif[1], 4u | 32u);
    EXPECT_EQ(motif[2], 2u | 8u | 16u);
  }
}

// The frozen overlay's menu is used by keys alone, also once the keyboard went back to the other
// program: the menu key and Shift+F10 open it (the canvas focused), Esc closes it and keeps the
// overlay; the arrows, Home and End light its rows and Enter chooses ("退出" ends the marking).
// No key reaches the other program.
TEST_F(ToolWindowsX11, TheOverlaysMenuIsUsedByKeys) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsNormalPen);
  ASSERT_NO_FATAL_FAILURE(Start({"NormalPen"}));
  ASSERT_TRUE(d.waitUntil([&] { return formWindow("TScreenMarkForm") != 0; }, Program::kStartLimit))
      << annotation_->log();
  // The overlay shows the desktop it froze; the menu opens where the right button is pressed
  // (pressed again while the overlay is still taking its picture).
  const Rect menuPart{155, 125, 165, 135};
  ASSERT_NO_FATAL_FAILURE(openFrozenOverlaysMenu(menuPart));
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitForRegion(menuPart, Display::kDesktop)) << "Esc closed the menu";
  EXPECT_NE(formWindow("TScreenMarkForm"), 0u) << "and kept the overlay";
  // A dot drawn gives the canvas the focus (the overlay has the keyboard): the menu key and
  // Shift+F10 open its menu at its corner.
  ASSERT_TRUE(d.waitUntil([&] { return hasKeyboard(formWindow("TScreenMarkForm")); }));
  d.click(600, 500);
  // (Presses may reach the program on another connection than keys: the key waits for the dot.)
  ASSERT_TRUE(d.waitForRegionToDiffer({597, 497, 604, 504}, Display::kDesktop)) << "the dot shows";
  const Rect cornerPart{5, 5, 15, 15};
  for (bool menuKey : {true, false}) {
    SCOPED_TRACE(menuKey ? "the menu key" : "Shift+F10");
    if (menuKey) d.key(XK_Menu);
    else d.key(XK_F10, true);
    EXPECT_TRUE(d.waitForRegionToDiffer(cornerPart, Display::kDesktop)) << "the menu opened";
    d.key(XK_Escape);
    EXPECT_TRUE(d.waitForRegion(cornerPart, Display::kDesktop)) << "Esc closed it";
  }
  // The teacher turns to the other program (it takes the keyboard back), then opens the menu
  // again: the menu takes the keys all the same. The rows are lit round to the last, then
  // Home and Enter choose the first, "退出".
  d.focusHolder().focus();
  ASSERT_NO_FATAL_FAILURE(openFrozenOverlaysMenu(menuPart));
  for (std::uint32_t key : {XK_Down, XK_Down, XK_Up, XK_End, XK_Home, XK_Up}) d.key(key);
  d.key(XK_Home);
  d.key(XK_Return);
  EXPECT_TRUE(d.waitUntil([&] { return formWindow("TScreenMarkForm") == 0; })) << "\"退出\" closed the overlay";
  EXPECT_EQ(d.focusHolder().got(), "") << "a key went to the other program; " << annotation_->log();
}

// The frozen overlay opened by a command (a key the teacher bound to it) takes the menu key and
// Shift+F10 before any press on it: its menu opens at its corner; Home and Enter choose "退出".
TEST_F(ToolWindowsX11, TheFrozenOverlaysMenuOpensByKeysBeforeAnyPress) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsNormalPen);
  ASSERT_NO_FATAL_FAILURE(Start({"NormalPen"}));
  ASSERT_TRUE(d.waitUntil([&] { return hasKeyboard(formWindow("TScreenMarkForm")); }, Program::kStartLimit))
      << annotation_->log();
  const Rect cornerPart{5, 5, 15, 15};
  for (bool menuKey : {true, false}) {
    SCOPED_TRACE(menuKey ? "the menu key" : "Shift+F10");
    if (menuKey) d.key(XK_Menu);
    else d.key(XK_F10, true);
    EXPECT_TRUE(d.waitForRegionToDiffer(cornerPart, Display::kDesktop)) << "the menu opened; " << annotation_->log();
    d.key(XK_Escape);
    EXPECT_TRUE(d.waitForRegion(cornerPart, Display::kDesktop)) << "Esc closed it";
  }
  d.key(XK_Menu);
  d.key(XK_Home);
  d.key(XK_Return);
  EXPECT_TRUE(d.waitUntil([&] { return formWindow("TScreenMarkForm") == 0; })) << "\"退出\" closed the overlay";
  EXPECT_EQ(d.focusHolder().got(), "") << "a key went to the other program";
}

// A cover's menu and its sub-menus by keys alone: Right opens a sub-menu, Esc and Left close
// only it, a marked letter opens its sub-menu and another chooses there.
TEST_F(ToolWindowsX11, ACoversSubMenuIsUsedByKeys) {
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(StartCover(x, y));
  const Rect menuPart{x + 5, y + 5, x + 15, y + 15}, subMenuPart{x + 250, y + 5, x + 260, y + 15};
  const Rect probe{x + 300, y + 200, x + 310, y + 210};  // a part of the sheet the menus leave free
  d.click(x, y);
  ASSERT_TRUE(d.waitForRegionToDiffer(menuPart, kGreen)) << "the menu opened";
  d.key(XK_Down);
  d.key(XK_Right);
  EXPECT_TRUE(d.waitForRegionToDiffer(subMenuPart, kGreen)) << "Right opened the colours";
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitForRegion(subMenuPart, kGreen)) << "Esc closed the colours";
  EXPECT_TRUE(d.regionDiffers(menuPart, kGreen)) << "and only them";
  d.key(XK_Right);
  EXPECT_TRUE(d.waitForRegionToDiffer(subMenuPart, kGreen));
  d.key(XK_Left);
  EXPECT_TRUE(d.waitForRegion(subMenuPart, kGreen)) << "Left closed the colours";
  d.key(XK_c);
  EXPECT_TRUE(d.waitForRegionToDiffer(subMenuPart, kGreen)) << "C opened the colours";
  d.key(XK_b);
  EXPECT_TRUE(d.waitForRegion(probe, 0x0000FF)) << "B chose blue";
  EXPECT_TRUE(d.waitForRegion(menuPart, 0x0000FF)) << "the menus closed";
  EXPECT_EQ(d.focusHolder().got(), "") << "a key went to the other program";
}

// The cover's and the spotlight's menus open by keys alone: the menu key and Shift+F10 open it at
// its "菜单" button and a marked letter chooses there; Alt and the exit button's letter
// ("退出(&X)") ends the tool. No key reaches the other program.
TEST_F(ToolWindowsX11, TheCoversMenusOpenByKeysAndAltXEndsThem) {
  struct Tool {
    const char* button;
    const char* form;
  };
  for (const Tool& tool : {Tool{"Reveal", "TRevealForm"}, Tool{"Spotlight", "TSpotlightForm"}}) {
    SCOPED_TRACE(tool.form);
    ASSERT_NO_FATAL_FAILURE(Start({tool.button}));
    ASSERT_TRUE(d.waitUntil([&] { return overrideRedirect(formWindow(tool.form)); }, Program::kStartLimit))
        << annotation_->log();
    ASSERT_TRUE(d.waitUntil([&] { return hasKeyboard(formWindow(tool.form)); }));
    const Rect probe{40, 40, 50, 50};  // the sheet (the spotlight's surroundings), far from the menus
    ASSERT_TRUE(d.waitForRegion(probe, kGreen));
    d.key(XK_Menu);
    d.key(XK_c);
    d.key(XK_b);
    EXPECT_TRUE(d.waitForRegion(probe, 0x0000FF)) << "the menu key, C, B chose blue; " << d.saveRoot("no-blue").string();
    d.key(XK_F10, true);
    d.key(XK_c);
    d.key(XK_g);
    EXPECT_TRUE(d.waitForRegion(probe, 0x808080)) << "Shift+F10, C, G chose gray; " << d.saveRoot("no-gray").string();
    d.key(XK_x, false, false, true);
    EXPECT_TRUE(d.waitUntil([&] { return formWindow(tool.form) == 0; })) << "Alt+X ended it";
    EXPECT_EQ(d.focusHolder().got(), "") << "a key went to the other program";
  }
}

// "设置..." chosen by keys from the frozen overlay's menu opens the settings dialog above the
// overlay, with the keyboard: Esc closes it again.
TEST_F(ToolWindowsX11, TheSettingsDialogOpenedFromTheOverlaysMenuShowsAboveItWithTheKeyboard) {
  ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsNormalPen);
  ASSERT_NO_FATAL_FAILURE(Start({"NormalPen"}));
  ASSERT_TRUE(d.waitUntil([&] { return formWindow("TScreenMarkForm") != 0; }, Program::kStartLimit))
      << annotation_->log();
  const Rect menuPart{155, 125, 165, 135};
  ASSERT_NO_FATAL_FAILURE(openFrozenOverlaysMenu(menuPart));
  d.key(XK_End);
  d.key(XK_Return);
  xcb_window_t dialog = 0;
  ASSERT_TRUE(d.waitUntil([&] { return (dialog = formWindow("TConfigForm")) != 0; }, Program::kStartLimit));
  const Rect box = d.bounds(dialog);
  EXPECT_TRUE(d.waitForRegionToDiffer({box.left + 10, box.top + 10, box.left + 20, box.top + 20}, Display::kDesktop))
      << "the dialog shows above the overlay";
  EXPECT_TRUE(d.waitUntil([&] { return hasKeyboard(dialog); })) << "the dialog has the keyboard";
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitUntil([&] { return formWindow("TConfigForm") == 0; })) << "Esc closed the dialog";
  EXPECT_EQ(d.focusHolder().keys(), 0) << d.focusHolder().got();
}

}  // namespace
}  // namespace annotation
