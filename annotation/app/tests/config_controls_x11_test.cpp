// The settings dialog on the test program's Xvfb, used as a person uses it: the pen style
// chosen from its drop-down list with the mouse and with the keys, a web site typed over (in
// Chinese too, through an input method of the test's own), OK pressed, and Config.ini read back
// as the oracle. Input goes only through XTest; the test knows where the controls lie.

#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "annotation/app/settings/config_form.h"
#include "annotation/common/config_info.h"
#include "base/base_form.h"
#include "base/sys_fn.h"
#include "platform/core_testing/test_folder.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/page_control.h"
#include "platform/vcl/track_bar.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/display_harness.h"
#include "platform/x11_testing/input_method_server.h"

namespace annotation {
namespace {

namespace win = platform::win;
using platform::x11::testing::Display;
using platform::x11::testing::Focus;
using platform::x11::testing::OtherWindow;
using platform::x11::testing::Program;
using platform::x11::testing::Rect;
using platform::x11::testing::WindowManager;

class ConfigControlsX11 : public win::testing::FreshRuntime {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    d.reset(manager_, focus_);
    for (const char* sub : {"data", "config", "home", "program"}) std::filesystem::create_directories(user_.path() / sub);
    env_.set("XDG_DATA_HOME", (user_.path() / "data").string())
        .set("XDG_CONFIG_HOME", (user_.path() / "config").string())
        .set("HOME", (user_.path() / "home").string())
        .set("CT_EXE_DIR", (user_.path() / "program").string());
    ConfigInfo().SetDefaults();
    ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsNormalPen);
    ASSERT_TRUE(ConfigInfo().Save());
    beforeConnecting();
    platform::x11::UseDisplay({});
    ASSERT_TRUE(vcl::ConnectDisplay(d.name()));
  }
  void TearDown() override {
    if (form_) {  // a case that left the dialog open closes it, its changes dropped unasked
      form_->SetModified(false);
      form_->Close();
      EXPECT_TRUE(d.waitUntil([&] { return form_ == nullptr; })) << "the dialog closed";
    }
    vcl::DisconnectDisplay();
  }
  // What the desktop has running before the program connects (an input method).
  virtual void beforeConnecting() {}

  // Opens the dialog on a page, shown on the screen.
  void openPage(int page) {
    form_ = zorv::TBaseForm::New<TConfigForm>(nullptr, [this] { form_ = nullptr; });
    form_->ShowPage(page);
  }
  // Where a control of the dialog lies on the screen.
  Rect screenRect(const std::string& name) {
    auto* control = dynamic_cast<vcl::TControl*>(form_->FindComponent(name));
    EXPECT_NE(control, nullptr) << name;
    if (!control) return {};
    int x = 0, y = 0;
    control->ClientToScreen(x, y);
    return {x, y, x + control->Width(), y + control->Height()};
  }
  // Clicks the first row of a list view of the dialog, once the dialog shows.
  void clickFirstRow(const std::string& listName) {
    const Rect list = screenRect(listName);
    ASSERT_TRUE(d.waitForRegionToDiffer(list, Display::kDesktop)) << "the dialog shows";
    auto* view = dynamic_cast<vcl::TListView*>(form_->FindComponent(listName));
    ASSERT_NE(view, nullptr);
    const vcl::TRect row = view->ItemRect(0);
    d.click(list.left + row.Left + 20, list.top + (row.Top + row.Bottom) / 2);
  }
  // With the list at comboRect_ dropped down: Home lights the first row and End the last, and
  // the last lies `rows` - 1 rows under the first: every row shows, none scrolled away.
  void expectEveryRowInPlace(int rows) {
    d.key(XK_Home);
    ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; }));
    const Rect first = litRow();
    d.key(XK_End);
    EXPECT_TRUE(d.waitUntil([&] { return litRow().top == first.top + (rows - 1) * first.height(); }))
        << "the last row is lit in place: " << litRow().top << " from " << first.top << ", rows of "
        << first.height();
    d.key(XK_Escape);
  }
  // Opens the F1 page, chooses its first entry and drops its operation list down.
  void dropTheFirstFunctionsOperationsDown() {
    openPage(TConfigForm::kPageF1);
    clickFirstRow("lvF1");
    auto* op = dynamic_cast<vcl::TComboBox*>(form_->FindComponent("cbxCustomBtnOpF1"));
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(d.waitUntil([&] { return op->Enabled(); })) << "an entry is chosen";
    comboRect_ = screenRect("cbxCustomBtnOpF1");
    d.click(comboRect_.left + 20, comboRect_.top + comboRect_.height() / 2);
    ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; })) << "the list dropped down";
  }
  // Clicks into a control near its left end.
  void clickInto(const std::string& name) {
    const Rect r = screenRect(name);
    d.click(r.left + 8, r.top + r.height() / 2);
  }

  // Opens the dialog on the pens' page, shown on the screen; its first pen's style list.
  vcl::TComboBox& open() {
    openPage(TConfigForm::kPageScreenMark);
    auto* combo = dynamic_cast<vcl::TComboBox*>(form_->FindComponent("cbxPenStyle1"));
    EXPECT_NE(combo, nullptr);
    int x = 0, y = 0;
    combo->ClientToScreen(x, y);
    comboRect_ = {x, y, x + combo->Width(), y + combo->Height()};
    EXPECT_TRUE(d.waitForRegionToDiffer(comboRect_, Display::kDesktop)) << "the dialog shows";
    return *combo;
  }
  // Presses the dialog's OK button where it shows.
  void pressOk() {
    auto* ok = dynamic_cast<vcl::TButton*>(form_->FindComponent("btnOk"));
    ASSERT_NE(ok, nullptr);
    int x = ok->Width() / 2, y = ok->Height() / 2;
    ok->ClientToScreen(x, y);
    d.click(x, y);
  }
  // The first pen's style as Config.ini holds it now.
  int savedStyle() {
    TConfigInfo saved;
    saved.Load();
    return saved.ScreenMarkInfo()->PenData1()->GetStyle();
  }
  // The lit row of the list dropped down under (or, without room, over) the combo box at
  // comboRect_; empty while none shows.
  Rect litRow() {
    const Rect below = litIn({comboRect_.left, comboRect_.bottom, comboRect_.right, Display::kHeight});
    if (below.height() > 0 || !mayOpenAbove_) return below;
    return litIn({comboRect_.left, 0, comboRect_.right, comboRect_.top});
  }
  Rect litIn(const Rect& area) {
    const std::uint32_t lit = vcl::ColorToArgb(vcl::clHighlight) & 0xFFFFFF;
    const auto picture = d.grab(area);
    Rect box{0, 0, 0, 0};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (picture.at(x, y) == lit) {
          if (box.right == 0) box = {x, y, x + 1, y + 1};
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    return box;
  }

  // A shown top-level window titled `title`, as the person reads it off the server; 0 if none.
  xcb_window_t shownTitled(const std::string& title) {
    xcb_connection_t* c = d.connection();
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, d.root()), nullptr);
    if (!tree) return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
      auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
      const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(a);
      if (!viewable) continue;
      auto* name = xcb_get_property_reply(
          c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
      if (name && std::string(static_cast<const char*>(xcb_get_property_value(name)),
                              xcb_get_property_value_length(name)) == title)
        found = children[i];
      std::free(name);
    }
    std::free(tree);
    return found;
  }

  // Chooses the fourth pen style with the mouse, as the first case does.
  void chooseFourthStyle() {
    d.click(comboRect_.left + 20, comboRect_.top + comboRect_.height() / 2);
    ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; })) << "the list dropped down";
    const Rect first = litRow();
    d.click(comboRect_.left + 20, first.top + 3 * first.height() + first.height() / 2);
    ASSERT_TRUE(d.waitUntil([&] { return litRow().height() == 0; })) << "the list closed";
  }

  Display& d = Display::shared();
  // The desktop a case starts on: a bare server, the in-process dialog exactly where it asks
  // to be, unless a case asks for more.
  WindowManager manager_ = WindowManager::kNone;
  Focus focus_ = Focus::kNobody;
  platform::testing::TestFolder user_{"config-controls-x11"};
  platform::testing::ScopedEnv env_;
  TConfigForm* form_ = nullptr;  // frees itself when it closes (then null)
  Rect comboRect_;
  bool mayOpenAbove_ = false;  // nothing else above the combo box shows the selection colour
};

TEST_F(ConfigControlsX11, APenStyleChosenWithTheMouseIsSavedByOk) {
  open();
  d.click(comboRect_.left + 20, comboRect_.top + comboRect_.height() / 2);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; })) << "the list dropped down";
  const Rect first = litRow();  // the current style, the first
  // A click on the fourth row chooses that style.
  d.click(comboRect_.left + 20, first.top + 3 * first.height() + first.height() / 2);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() == 0; })) << "the list closed";
  pressOk();
  EXPECT_TRUE(d.waitUntil([&] { return savedStyle() == 3; })) << "Config.ini holds style " << savedStyle();
}

TEST_F(ConfigControlsX11, APenStyleChosenWithKeysIsSavedByEnter) {
  open();
  // A click on the box gives it the keyboard (and drops the list down); Esc closes the list
  // without a change.
  d.click(comboRect_.left + 20, comboRect_.top + comboRect_.height() / 2);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; }));
  d.key(XK_Escape);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() == 0; }));
  EXPECT_EQ(savedStyle(), 0);
  // Alt+Down drops it down again, two rows down, Enter chooses; Enter again is the dialog's OK.
  d.key(XK_Down, false, false, true);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; }));
  d.key(XK_Down);
  d.key(XK_Down);
  d.key(XK_Return);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() == 0; }));
  d.key(XK_Return);
  EXPECT_TRUE(d.waitUntil([&] { return savedStyle() == 2; })) << "Config.ini holds style " << savedStyle();
}

// Another window (the eraser popup) saves its choice while the dialog is open: the dialog's OK
// writes only what was changed in it and keeps that choice.
TEST_F(ConfigControlsX11, OkKeepsWhatAnotherWindowSavedWhileTheDialogWasOpen) {
  open();
  {
    TConfigInfo popup;  // loads Config.ini, as the popup does before it changes it
    popup.ScreenMarkInfo()->EraserType = boardctrl::eteSmallEraser;
    ASSERT_TRUE(popup.Save());
  }
  chooseFourthStyle();
  pressOk();
  EXPECT_TRUE(d.waitUntil([&] { return savedStyle() == 3; })) << "Config.ini holds style " << savedStyle();
  TConfigInfo saved;
  EXPECT_EQ(saved.ScreenMarkInfo()->EraserType, boardctrl::eteSmallEraser) << "the popup's choice was undone";
}

// Shows every message box on the display and keeps its text.
class TRecordingBoxes : public vcl::TDialogService {
 public:
  explicit TRecordingBoxes(vcl::TDialogService& shown) : shown_(shown) {}
  int MessageBox(const vcl::TMessageBoxRequest& request) override {
    texts.push_back(request.Text);
    return shown_.MessageBox(request);
  }
  std::optional<std::string> BrowseForFolder(const vcl::TFolderBrowseRequest& r) override { return shown_.BrowseForFolder(r); }
  bool ChooseColor(vcl::TColorRequest& r) override { return shown_.ChooseColor(r); }
  std::vector<std::string> texts;

 private:
  vcl::TDialogService& shown_;
};

// Config.ini cannot be written: OK tells the person in a message box what failed and why, and
// the dialog stays open with its change.
TEST_F(ConfigControlsX11, ASaveThatFailsIsToldInAMessageBoxAndTheDialogStaysOpen) {
  const std::string file = TConfigInfo::GetFileName();
  struct Fault {
    const char* what;
    std::function<void()> make, undo;
    const char* reason;  // part of what the box says
  };
  rlimit unlimited{};
  ::getrlimit(RLIMIT_FSIZE, &unlimited);
  const Fault faults[] = {
      {"Config.ini replaced by a folder",
       [&] {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       },
       [&] { std::filesystem::remove(file); }, "Is a directory"},
      {"a write that fails half-way, as on a full disk",
       [&] {
         ::signal(SIGXFSZ, SIG_IGN);
         rlimit small = unlimited;
         small.rlim_cur = 64;
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] { ::setrlimit(RLIMIT_FSIZE, &unlimited); }, "File too large"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    TRecordingBoxes boxes(vcl::DialogService());
    vcl::TScopedDialogService recording(boxes);
    open();
    TConfigForm* form = form_;
    chooseFourthStyle();
    fault.make();
    // The person sees the box come up over the dialog, reads it and presses Enter; OK's click
    // returns once the box is answered, since the box waits for the person inside it.
    bool boxShown = false;
    std::thread person([&] {
      xcb_window_t box = 0;
      boxShown = d.waitUntil([&] { return (box = shownTitled("错误")) != 0; }) &&
                 d.waitForRegionToDiffer(d.bounds(box), Display::kDesktop);
      if (boxShown) {
        const Rect at = d.bounds(box);
        d.moveTo((at.left + at.right) / 2, (at.top + at.bottom) / 2);
      }
      d.key(XK_Return);
    });
    pressOk();
    person.join();
    fault.undo();
    EXPECT_TRUE(boxShown) << "no message box came up on the screen";
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("设置无法保存"), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find(file), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find(fault.reason), std::string::npos) << boxes.texts[0];
    EXPECT_TRUE(form->Modified()) << "the change is kept to try again";
    EXPECT_TRUE(d.waitForRegionToDiffer(comboRect_, Display::kDesktop)) << "the dialog stays open";
    form->Free();
    form_ = nullptr;  // freed without its notice: nothing left for TearDown to close
    d.serveLoop();
    ASSERT_TRUE(ConfigInfo().Save()) << "Config.ini back for the next fault";
  }
}

// Esc on a changed dialog asks once whether to keep the changes; 否 closes it unsaved. The keys then still reach the program: the next dialog closes on Esc.
TEST_F(ConfigControlsX11, EscOnAChangedDialogAsksOnceAndNoClosesItUnsaved) {
  TRecordingBoxes boxes(vcl::DialogService());
  vcl::TScopedDialogService recording(boxes);
  open();
  chooseFourthStyle();
  // The person answers every question that comes up 否, the middle one of its three buttons
  // (75 x 23, 8 apart, centred in a row 16 above its bottom).
  int answered = 0;
  std::thread person([&] {
    for (;;) {
      xcb_window_t box = 0;
      if (!d.waitUntil([&] { return (box = shownTitled("确认")) != 0; }, std::chrono::seconds(answered ? 2 : 5))) return;
      const Rect at = d.bounds(box);
      d.waitForRegionToDiffer(at, Display::kDesktop);
      d.click(at.left + at.width() / 2, at.bottom - 16 - 11);
      ++answered;
      d.waitUntil([&] { return shownTitled("确认") != box; });
    }
  });
  d.key(XK_Escape);
  person.join();
  EXPECT_EQ(answered, 1) << "one Esc, one question";
  ASSERT_EQ(boxes.texts.size(), static_cast<std::size_t>(answered));
  EXPECT_EQ(boxes.texts[0], "配置已修改，您要保存吗？");
  EXPECT_TRUE(d.waitUntil([&] { return form_ == nullptr; })) << "否 closed the dialog";
  EXPECT_EQ(savedStyle(), 0) << "nothing was saved";
  open();
  zorv::TZorvSysfn::ForceForegroundWindow(form_->Handle());  // as the program shows it
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitUntil([&] { return form_ == nullptr; })) << "Esc reached the next dialog";
}

// The web sites' page: the first entry's row is clicked, its name and address are selected
// whole (Ctrl+A) and typed over, OK saves them.
class ConfigWebSiteX11 : public ConfigControlsX11 {
 protected:
  // Clicks the list's first row, so its entry fills the edits.
  void chooseFirstWebSite() {
    openPage(TConfigForm::kPageWebSites);
    clickFirstRow("lvWebsites");
    auto* name = dynamic_cast<vcl::TEdit*>(form_->FindComponent("edtWebsiteName"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(d.waitUntil([&] { return name->Enabled() && !name->Text().empty(); })) << "the entry is shown";
  }
  // Selects the whole text of the edit by Ctrl+A after a click into it.
  void selectAllOf(const std::string& name) {
    clickInto(name);
    d.key(XK_a, false, true);
  }
  // The first web site as Config.ini holds it now: name and address.
  std::pair<std::string, std::string> savedFirstWebSite() {
    TConfigInfo saved;
    saved.Load();
    if (saved.WebSiteList()->Count() == 0) return {};
    const TCustomBtnInfo& entry = *saved.WebSiteList()->GetItems(0);
    return {entry.Hint, entry.Path};
  }
};

TEST_F(ConfigWebSiteX11, AWebSiteTypedOverAfterSelectAllIsSavedByOk) {
  chooseFirstWebSite();
  selectAllOf("edtWebsiteName");
  d.type("Maths");
  selectAllOf("edtWebsite");
  d.type("https://maths.example.org/");
  pressOk();
  EXPECT_TRUE(d.waitUntil([&] {
    return savedFirstWebSite() == std::pair<std::string, std::string>{"Maths", "https://maths.example.org/"};
  })) << "Config.ini holds \"" << savedFirstWebSite().first << "\" \"" << savedFirstWebSite().second << "\"";
}

// A teacher names a web site in Chinese through the desktop's input method (one of the test's
// own: "z" composes "数学", "x" composes "资源").
class ConfigWebSiteInputMethodX11 : public ConfigWebSiteX11 {
 protected:
  void beforeConnecting() override {
    method_ = std::make_unique<platform::x11::testing::InputMethodServer>(
        d.name(), "classroomtest", std::map<std::uint32_t, std::string>{{XK_z, "数学"}, {XK_x, "资源"}});
    ASSERT_TRUE(method_->running());
    env_.set("XMODIFIERS", "@im=classroomtest");
  }
  void TearDown() override {
    ConfigWebSiteX11::TearDown();
    method_.reset();
  }
  std::unique_ptr<platform::x11::testing::InputMethodServer> method_;
};

TEST_F(ConfigWebSiteInputMethodX11, AWebSiteNamedInChineseThroughTheInputMethodIsSavedByOk) {
  chooseFirstWebSite();
  selectAllOf("edtWebsiteName");
  // The person types once the method shows it follows the field (its context made and focused).
  ASSERT_TRUE(d.waitUntil([&] { return method_->focused(); })) << "the method never took the field's focus";
  d.key(XK_z);
  d.key(XK_x);
  d.type("1");
  // The method answers on its own time: the person sees the name typed before pressing OK.
  auto* name = dynamic_cast<vcl::TEdit*>(form_->FindComponent("edtWebsiteName"));
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(d.waitUntil([&] { return name->Text() == "数学资源1"; })) << "the field holds \"" << name->Text() << "\"";
  pressOk();
  EXPECT_TRUE(d.waitUntil([&] { return savedFirstWebSite().first == "数学资源1"; }))
      << "Config.ini holds \"" << savedFirstWebSite().first << "\"";
  EXPECT_GE(method_->keysSeen(), 3) << "the keys went through the input method";
}

// The advanced page's long-press delay: an editable combo box of twenty rows that takes typed
// values.
class ConfigDelayX11 : public ConfigControlsX11 {
 protected:
  // The page, with a long press answered by a double click (its radio button clicked), so the
  // delay can be set.
  void openAdvanced() {
    openPage(TConfigForm::kPageAdvanced);
    comboRect_ = screenRect("cbxDblClickDelay");
    ASSERT_TRUE(d.waitForRegionToDiffer(comboRect_, Display::kDesktop)) << "the dialog shows";
    auto* modes = dynamic_cast<vcl::TRadioGroup*>(form_->FindComponent("rgMouseMode"));
    ASSERT_NE(modes, nullptr);
    int x = 8, y = modes->Buttons(1)->Height() / 2;
    modes->Buttons(1)->ClientToScreen(x, y);
    d.click(x, y);
    auto* delay = dynamic_cast<vcl::TControl*>(form_->FindComponent("cbxDblClickDelay"));
    ASSERT_TRUE(d.waitUntil([&] { return delay->Enabled(); })) << "the delay can be set";
  }
  int savedDelay() {
    TConfigInfo saved;
    saved.Load();
    return saved.MouseInfo()->Delay;
  }
};

TEST_F(ConfigDelayX11, ADelayTypedOverTheSelectedTextIsSavedByOk) {
  openAdvanced();
  d.click(comboRect_.left + 8, comboRect_.top + comboRect_.height() / 2);  // the edit part
  d.key(XK_a, false, true);
  d.type("250");
  pressOk();
  EXPECT_TRUE(d.waitUntil([&] { return savedDelay() == 250; })) << "Config.ini holds " << savedDelay();
}

// An emptied delay is refused on OK: the box "提示" says why, Enter answers it, and the dialog
// stays open with the delay's box taking the keys again.
TEST_F(ConfigDelayX11, AnEmptiedDelayIsToldInABoxAndTheDialogStaysOpen) {
  openAdvanced();
  const int before = savedDelay();
  d.click(comboRect_.left + 8, comboRect_.top + comboRect_.height() / 2);
  d.key(XK_a, false, true);
  d.key(XK_BackSpace);
  bool boxShown = false;
  std::thread person([&] {
    xcb_window_t box = 0;
    boxShown = d.waitUntil([&] { return (box = shownTitled("提示")) != 0; }) &&
               d.waitForRegionToDiffer(d.bounds(box), Display::kDesktop);
    d.key(XK_Return);
  });
  pressOk();
  person.join();
  EXPECT_TRUE(boxShown) << "no box titled 提示 came up";
  EXPECT_TRUE(d.waitUntil([&] { return shownTitled("提示") == 0; })) << "Enter answered the box";
  EXPECT_TRUE(d.waitForRegionToDiffer(comboRect_, Display::kDesktop)) << "the dialog stays open";
  d.type("300");
  pressOk();
  EXPECT_TRUE(d.waitUntil([&] { return savedDelay() == 300; })) << "Config.ini holds " << savedDelay() << ", was " << before;
}

TEST_F(ConfigDelayX11, TheDelayListShowsAllTenChoicesWithoutScrolling) {
  openAdvanced();
  d.click(comboRect_.right - 8, comboRect_.top + comboRect_.height() / 2);  // the arrow
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; })) << "the list dropped down";
  expectEveryRowInPlace(10);
}

TEST_F(ConfigControlsX11, TheOperationListShowsAllSixteenOperationsWithoutScrolling) {
  mayOpenAbove_ = true;
  ASSERT_NO_FATAL_FAILURE(dropTheFirstFunctionsOperationsDown());
  auto* op = dynamic_cast<vcl::TComboBox*>(form_->FindComponent("cbxCustomBtnOpF1"));
  ASSERT_EQ(op->Items()->Count(), 16);
  expectEveryRowInPlace(16);
}

// A function entry's operation chosen from its list with the mouse: Config.ini holds it, and the
// hint shows the operation's name.
TEST_F(ConfigControlsX11, AnOperationChosenWithTheMouseIsSavedByOk) {
  // The list drops down below the box (the row lit above it is the entry's).
  ASSERT_NO_FATAL_FAILURE(dropTheFirstFunctionsOperationsDown());
  d.key(XK_Home);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; }));
  const Rect first = litRow();
  d.click(comboRect_.left + 20, first.top + 2 * first.height() + first.height() / 2);  // the third operation
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() == 0; })) << "the list closed";
  pressOk();
  auto savedOp = [] {
    TConfigInfo saved;
    saved.Load();
    return saved.R36F1List()->Count() > 0 ? static_cast<int>(saved.R36F1List()->GetItems(0)->Op) : -1;
  };
  EXPECT_TRUE(d.waitUntil([&] { return savedOp() == 2; })) << "Config.ini holds operation " << savedOp();
}

// The desktop's colour dialog (zenity's), as a teacher meets it: under a window manager, with
// another program holding the keyboard before the settings dialog was clicked.
class ConfigColourDialogX11 : public ConfigControlsX11 {
 protected:
  ConfigColourDialogX11() { manager_ = WindowManager::kOpenbox; }
  void SetUp() override {
    env_.set("DISPLAY", d.name());  // the session's display, where the helper shows
    ConfigControlsX11::SetUp();
  }
  // Whether the keyboard's focus lies in `window` or one of its children.
  bool holdsTheKeyboard(xcb_window_t window) {
    xcb_connection_t* c = d.connection();
    auto* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    xcb_window_t w = focus ? focus->focus : XCB_NONE;
    std::free(focus);
    while (w != XCB_NONE && w != d.root() && w != window) {
      auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
      w = tree ? tree->parent : XCB_NONE;
      std::free(tree);
    }
    return w == window && window != XCB_NONE;
  }
  // Asks `ready` again until it holds or the limit passes, on a thread that runs no loop (the
  // program's loop is busy in the click that opened the dialog).
  static bool awaitFromThePersonsThread(const std::function<bool()>& ready,
                                        std::chrono::milliseconds limit = Program::kStartLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the screen is polled
    }
    return true;
  }
  // The ids of the helper dialogs this test program started (its zenity children).
  static std::vector<pid_t> helpers() {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      std::ifstream stat(entry.path() / "stat");
      std::string pid, name, state;
      int parent = 0;
      if ((stat >> pid >> name >> state >> parent) && parent == ::getpid() && name == "(zenity)")
        found.push_back(std::stoi(pid));
    }
    return found;
  }
  static bool helperRunning() { return !helpers().empty(); }
  // Ends them, by their ids.
  static void endHelpers() {
    for (const pid_t pid : helpers()) ::kill(pid, SIGTERM);
  }
  // The first pen's colour as Config.ini holds it now, 0xRRGGBB.
  std::uint32_t savedPenColour() {
    TConfigInfo saved;
    saved.Load();
    return saved.ScreenMarkInfo()->PenData1()->GetPen()->Brush()->GetSolidColor() & 0xFFFFFF;
  }
};

// A click on the first pen's colour button brings the dialog up with the keyboard; the person
// types a colour over its text and chooses it with Alt+S (Select). The button shows the colour
// and OK saves it.
TEST_F(ConfigColourDialogX11, AColourChosenInTheDesktopsColourDialogShowsOnTheButtonAndIsSavedByOk) {
  OtherWindow notes(d, {620, 80, 1000, 420}, 0x806040);
  notes.focus();
  open();
  const Rect swatch = screenRect("btnPenColor1");
  bool dialogShown = false, dialogHadTheKeys = false, dialogClosed = false;
  std::atomic<bool> personDone = false;
  std::thread person([&] {
    xcb_window_t dialog = 0;
    // Shown: placed on the screen and drawn (a loaded machine starts GTK slowly).
    dialogShown = awaitFromThePersonsThread(
        [&] {
          if (!(dialog = d.windowOfClass("zenity"))) return false;
          const Rect at = d.bounds(dialog);
          return at.width() > 0 && at.height() > 0 && d.count(at, Display::kDesktop) < at.width() * at.height();
        });
    dialogHadTheKeys = dialogShown && awaitFromThePersonsThread([&] { return holdsTheKeyboard(dialog); });
    if (dialogHadTheKeys) {
      d.key(XK_a, false, true);  // the colour's text, whole
      d.type("#2080c0");
      d.key(XK_Return);                 // the field takes it
      d.key(XK_s, false, false, true);  // Select
    }
    dialogClosed = dialogShown && awaitFromThePersonsThread([&] { return d.windowOfClass("zenity") == 0; });
    // Never leave the program waiting on a helper, shown or not: one ended by a signal is asked
    // once more without its options, so the second is ended too.
    for (int round = 0; round < 2 && !dialogClosed; ++round) {
      awaitFromThePersonsThread([] { return helperRunning(); }, std::chrono::seconds(5));
      endHelpers();
    }
    personDone = true;
  });
  // Under a window manager the click reaches the program once the manager lets it through (it
  // takes clicks on a window without the keyboard first): the loop is served until the person
  // is done, and the program waits for the dialog's answer inside the click.
  d.click((swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2);
  EXPECT_TRUE(d.waitUntil([&] { return personDone.load(); }, 3 * Program::kStartLimit)) << "the person is still busy";
  person.join();
  EXPECT_TRUE(dialogShown) << "no colour dialog came up";
  EXPECT_TRUE(dialogHadTheKeys) << "the colour dialog never got the keyboard";
  EXPECT_TRUE(dialogClosed) << "Alt+S did not close the colour dialog";
  EXPECT_TRUE(d.waitUntil([&] { return d.count(swatch, 0x2080C0) > swatch.width() * swatch.height() / 3; }))
      << "the button does not show the colour";
  pressOk();
  EXPECT_TRUE(d.waitUntil([&] { return savedPenColour() == 0x2080C0u; }))
      << "Config.ini holds colour 0x" << std::hex << savedPenColour();
}

// The dialog used with the keyboard alone, on a desktop with openbox where another program held
// the keyboard: Tab, the page keys, the arrows, Space, typing and the buttons' Alt letters.
class ConfigKeyboardX11 : public ConfigControlsX11 {
 protected:
  ConfigKeyboardX11() {
    manager_ = WindowManager::kOpenbox;
    focus_ = Focus::kOtherProgram;
  }
  template <class T>
  T& control(const std::string& name) {
    auto* c = dynamic_cast<T*>(form_->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  vcl::TRadioButton& radio(const std::string& group, int index) {
    return *control<vcl::TRadioGroup>(group).Buttons(index);
  }
  // Presses Tab (Shift+Tab with `back`) until `target` has the focus; whether it came.
  bool tabTo(vcl::TWinControl& target, bool back = false) {
    for (int i = 0; i < 40 && form_->ActiveControl() != &target; ++i) {
      vcl::TWinControl* before = form_->ActiveControl();
      d.key(XK_Tab, back);
      d.waitUntil([&] { return form_->ActiveControl() != before; }, std::chrono::milliseconds(1000));
    }
    return form_->ActiveControl() == &target;
  }
  // Ctrl+Tab, and the page it turns to shows.
  bool nextPage(int index) {
    d.key(XK_Tab, false, true);
    auto& pages = control<vcl::TPageControl>("pcOptions");
    return d.waitUntil([&] { return pages.ActivePageIndex() == index; });
  }
  // Whether the screen shows every dot of the control's focus mark dark (the dots lie where
  // x + y is even in the control's own coordinates).
  bool showsFocusMark(vcl::TWinControl& c) {
    const vcl::TRect m = c.FocusRect();
    int ox = 0, oy = 0;
    c.ClientToScreen(ox, oy);
    return d.showsFocusMark({ox + m.Left, oy + m.Top, ox + m.Right, oy + m.Bottom}, ox, oy);
  }
  // Tabs to the control, which shows the mark.
  void reach(vcl::TWinControl& c, bool back = false) {
    ASSERT_TRUE(tabTo(c, back)) << c.Name() << " was reached by Tab";
    EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(c); })) << c.Name() << " shows the focus mark; "
                                                                 << d.saveRoot("no-mark-" + c.Name()).string();
  }
};

// Every page walked with the keys: a control of each kind changed (a drop-down list, a track
// bar, radio buttons, a check box, an edit, a list view's entry moved, an editable combo box),
// each showing its dotted mark as it has the focus; Enter is OK and Config.ini holds it all.
TEST_F(ConfigKeyboardX11, EveryPageIsUsedWithTheKeyboardAloneAndOkSavesIt) {
  TConfigInfo before;
  before.Load();
  ASSERT_GE(before.R36F1List()->Count(), 2);
  const std::string firstFunction = before.R36F1List()->GetItems(0)->Hint;
  openPage(TConfigForm::kPageScreenMark);
  ASSERT_TRUE(d.waitForRegionToDiffer(screenRect("cbxPenStyle1"), Display::kDesktop)) << "the dialog shows";
  ASSERT_TRUE(d.waitUntil([&] { return !d.focusHolderHasFocus(); })) << "the dialog took the keyboard";

  // 标注: the first pen one style down (the highlighter), its width two up.
  auto& style = control<vcl::TComboBox>("cbxPenStyle1");
  ASSERT_NO_FATAL_FAILURE(reach(style));
  d.key(XK_Down);
  ASSERT_TRUE(d.waitUntil([&] { return style.ItemIndex() == boardctrl::bpsHighlightPen; }));
  auto& width = control<vcl::TTrackBar>("trbPenWidth1");
  const int widthBefore = width.Position();
  ASSERT_NO_FATAL_FAILURE(reach(width));
  d.key(XK_Right);
  d.key(XK_Right);
  // 橡皮: the group is entered at the checked type; Down checks the next.
  ASSERT_TRUE(nextPage(1));
  const int eraser = static_cast<int>(before.ScreenMarkInfo()->EraserType);
  ASSERT_NO_FATAL_FAILURE(reach(radio("rgEraserType", eraser)));
  d.key(XK_Down);
  EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(radio("rgEraserType", eraser + 1)); }));
  // 聚光灯: the shape after the circle, the five-pointed star.
  ASSERT_TRUE(nextPage(2));
  auto& shapes = control<vcl::TRadioGroup>("rgSpotlightShape");
  const int shape = shapes.ItemIndex();
  ASSERT_GE(shape, 0);
  ASSERT_NO_FATAL_FAILURE(reach(radio("rgSpotlightShape", shape)));
  d.key(XK_Down);
  EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(radio("rgSpotlightShape", shape + 1)); }));
  // 遮屏: its picture button is reached (its dialog is not asked for).
  ASSERT_TRUE(nextPage(3));
  ASSERT_NO_FATAL_FAILURE(reach(control<vcl::TButton>("btnBkGraphicAdd")));
  // 快照: the sound ticked, a folder typed over the selected one, then the output back on the
  // clipboard (round the group from its last item).
  ASSERT_TRUE(nextPage(4));
  auto& sound = control<vcl::TCheckBox>("cbSnapshotPlaySound");
  ASSERT_NO_FATAL_FAILURE(reach(sound));
  d.key(XK_space);
  auto& folder = control<vcl::TEdit>("edtSnapshotSaveAs");
  ASSERT_TRUE(tabTo(folder));
  d.type("/tmp/shots");
  ASSERT_TRUE(d.waitUntil([&] { return folder.Text() == "/tmp/shots"; })) << folder.Text();
  ASSERT_NO_FATAL_FAILURE(reach(radio("rgSnapshotOutput", static_cast<int>(somSaveToFile)), true));
  d.key(XK_Down);
  EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(radio("rgSnapshotOutput", 0)); }));
  // 网址: Down selects the first site; Alt+I adds one, whose address is typed.
  ASSERT_TRUE(nextPage(5));
  auto& sites = control<vcl::TListView>("lvWebsites");
  ASSERT_NO_FATAL_FAILURE(reach(sites));
  d.key(XK_Down);
  ASSERT_TRUE(d.waitUntil([&] { return sites.ItemIndex() == 0 && showsFocusMark(sites); }));
  d.key(XK_i, false, false, true);
  auto& address = control<vcl::TEdit>("edtWebsite");
  ASSERT_TRUE(d.waitUntil([&] { return form_->ActiveControl() == &address; })) << "Alt+I added a site";
  d.type("example.org");
  ASSERT_TRUE(d.waitUntil([&] { return address.Text() == "example.org"; })) << address.Text();
  // 自定义: the first F1 function moved down by Alt+N; back to the tabs, on to the last page.
  ASSERT_TRUE(nextPage(6));
  auto& functions = control<vcl::TListView>("lvF1");
  ASSERT_NO_FATAL_FAILURE(reach(functions));
  d.key(XK_Down);
  ASSERT_TRUE(d.waitUntil([&] { return functions.ItemIndex() == 0; }));
  d.key(XK_n, false, false, true);
  ASSERT_TRUE(d.waitUntil([&] { return functions.ItemIndex() == 1 && showsFocusMark(functions); }))
      << "Alt+N moved the entry down, the selection and the focus with it";
  ASSERT_NO_FATAL_FAILURE(reach(control<vcl::TPageControl>("pcOptions"), true));
  ASSERT_TRUE(nextPage(7));
  // 高级: the soft toolbar shown, upright, opaque; a long press double-clicks after 300 ms.
  auto& bar = control<vcl::TCheckBox>("cbSideBarNeedShow");
  ASSERT_NO_FATAL_FAILURE(reach(bar));
  d.key(XK_space);
  auto& horizontal = control<vcl::TRadioButton>("rbSideBarHorz");
  ASSERT_TRUE(d.waitUntil([&] { return horizontal.Enabled(); })) << "the bar's controls are enabled";
  ASSERT_NO_FATAL_FAILURE(reach(horizontal));
  d.key(XK_Right);
  EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(control<vcl::TRadioButton>("rbSideBarVert")); }));
  ASSERT_NO_FATAL_FAILURE(reach(control<vcl::TTrackBar>("trbSideBarAlpha")));
  d.key(XK_Home);
  ASSERT_NO_FATAL_FAILURE(reach(radio("rgMouseMode", static_cast<int>(smmeSystemDefault))));
  d.key(XK_Down);
  auto& delay = control<vcl::TComboBox>("cbxDblClickDelay");
  ASSERT_TRUE(d.waitUntil([&] { return delay.Enabled(); }));
  ASSERT_TRUE(tabTo(delay));
  d.type("300");
  ASSERT_TRUE(d.waitUntil([&] { return delay.Text() == "300"; })) << delay.Text();
  d.key(XK_Return);
  ASSERT_TRUE(d.waitUntil([&] { return form_ == nullptr; })) << "Enter was OK";

  TConfigInfo saved;
  saved.Load();
  boardctrl::TRuvoPenData& pen = *saved.ScreenMarkInfo()->PenData1();
  EXPECT_EQ(pen.GetStyle(), boardctrl::bpsHighlightPen);
  EXPECT_EQ(std::lround(pen.GetPen()->GetWidth()), widthBefore + 2);
  EXPECT_EQ(static_cast<int>(saved.ScreenMarkInfo()->EraserType), eraser + 1);
  EXPECT_EQ(saved.SpotlightInfo()->GetShapeClassName(), "TPentaclePViewRegion");
  EXPECT_TRUE(saved.SnapshotInfo()->PlaySound);
  EXPECT_EQ(saved.SnapshotInfo()->SaveAsPath, "/tmp/shots");
  EXPECT_EQ(saved.SnapshotInfo()->OutputMode, somPasteToClipboard);
  ASSERT_EQ(saved.WebSiteList()->Count(), before.WebSiteList()->Count() + 1);
  EXPECT_EQ(saved.WebSiteList()->GetItems(saved.WebSiteList()->Count() - 1)->Path, "example.org");
  EXPECT_EQ(saved.R36F1List()->GetItems(1)->Hint, firstFunction);
  EXPECT_TRUE(saved.SoftbarInfo()->NeedShow);
  EXPECT_EQ(saved.SoftbarInfo()->BarMode, sbmeVert);
  EXPECT_EQ(saved.SoftbarInfo()->Alpha, 255);
  EXPECT_EQ(saved.MouseInfo()->Mode, smmeDoublClick);
  EXPECT_EQ(saved.MouseInfo()->Delay, 300);
  // (The release of the Enter that closed the dialog goes where the keyboard went next.)
  EXPECT_EQ(d.focusHolder().keys(), 0) << "a key went to the other program: " << d.focusHolder().got();
}

// The colour buttons of the pens', the spotlight's and the cover's pages are reached by Tab and
// show the mark; Space asks for a colour (the dialog service answers for the desktop's dialog)
// and the button shows it; OK saves the four colours.
TEST_F(ConfigKeyboardX11, EveryColourButtonIsReachedByTabAndSpaceChoosesItsColour) {
  vcl::TScriptedDialogService chooser;
  vcl::TScopedDialogService answering(chooser);
  struct Swatch {
    int page;
    const char* name;
    vcl::TColor colour;  // 0x00BBGGRR
  };
  const Swatch swatches[] = {{0, "btnPenColor1", 0x00C08020},
                             {0, "btnPenColor2", 0x00208040},
                             {2, "btnSpotlightBackColor", 0x00402080},
                             {3, "btnRevealBackColor", 0x00806020}};
  openPage(TConfigForm::kPageScreenMark);
  ASSERT_TRUE(d.waitForRegionToDiffer(screenRect("cbxPenStyle1"), Display::kDesktop)) << "the dialog shows";
  ASSERT_TRUE(d.waitUntil([&] { return !d.focusHolderHasFocus(); })) << "the dialog took the keyboard";
  int page = 0;
  for (const Swatch& s : swatches) {
    SCOPED_TRACE(s.name);
    while (page < s.page) ASSERT_TRUE(nextPage(++page));
    auto* button = dynamic_cast<vcl::TWinControl*>(form_->FindComponent(s.name));
    ASSERT_NE(button, nullptr) << s.name << " can take the focus";
    ASSERT_NO_FATAL_FAILURE(reach(*button));
    chooser.ColorAnswers.push_back(s.colour);
    d.key(XK_space);
    const Rect r = screenRect(s.name);
    const std::uint32_t rgb = ((s.colour & 0xFF) << 16) | (s.colour & 0xFF00) | ((s.colour >> 16) & 0xFF);
    EXPECT_TRUE(d.waitUntil([&] { return d.count(r, rgb) > r.width() * r.height() / 2; }))
        << "the button shows the colour; " << d.saveRoot(std::string("no-colour-") + s.name).string();
  }
  EXPECT_EQ(chooser.ColorDialogs.size(), std::size(swatches)) << "Space asked once per button";
  // (Enter would press the focused colour button: it is a push button like the others.)
  ASSERT_NO_FATAL_FAILURE(reach(control<vcl::TButton>("btnOk")));
  d.key(XK_Return);
  ASSERT_TRUE(d.waitUntil([&] { return form_ == nullptr; })) << "Enter pressed OK";
  TConfigInfo saved;
  saved.Load();
  EXPECT_EQ(saved.ScreenMarkInfo()->PenData1()->GetPen()->Brush()->GetSolidColor() & 0xFFFFFF, 0x2080C0u);
  EXPECT_EQ(saved.ScreenMarkInfo()->PenData2()->GetPen()->Brush()->GetSolidColor() & 0xFFFFFF, 0x408020u);
  EXPECT_EQ(saved.SpotlightInfo()->BackColor, 0x00402080);
  EXPECT_EQ(saved.RevealInfo()->BackColor, 0x00806020);
  EXPECT_EQ(d.focusHolder().keys(), 0) << "a key went to the other program: " << d.focusHolder().got();
}

// Tab's order: the tabs and the page first, then the bottom row's buttons from left to right
// ("恢复默认", "确定", "取消"; "应用(&A)" while it is enabled); Shift+Tab goes back round. The
// first stop has the focus, and shows the mark, as the dialog shows.
TEST_F(ConfigKeyboardX11, TabVisitsThePageFirstThenTheButtonsFromLeftToRight) {
  openPage(TConfigForm::kPageScreenMark);
  ASSERT_TRUE(d.waitForRegionToDiffer(screenRect("cbxPenStyle1"), Display::kDesktop)) << "the dialog shows";
  ASSERT_TRUE(d.waitUntil([&] { return !d.focusHolderHasFocus(); })) << "the dialog took the keyboard";
  auto& pages = control<vcl::TPageControl>("pcOptions");
  EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(pages); })) << "the first stop, the tabs, has the focus";
  for (const char* name : {"btnCancel", "btnOk", "btnRestoreDef"}) {
    d.key(XK_Tab, true);
    auto& button = control<vcl::TButton>(name);
    EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(button); })) << name;
  }
  d.key(XK_Tab);
  auto& ok = control<vcl::TButton>("btnOk");
  EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(ok); })) << "Tab from \"恢复默认\" is \"确定\"";
  d.key(XK_space);
  EXPECT_TRUE(d.waitUntil([&] { return form_ == nullptr; })) << "Space pressed OK";
  EXPECT_EQ(d.focusHolder().keys(), 0) << "a key went to the other program: " << d.focusHolder().got();
}

}  // namespace
}  // namespace annotation
