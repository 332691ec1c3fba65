// Dialogs used with the keyboard alone, as a person without a mouse uses them: keys only through
// XTest, on a desktop with a window manager (openbox) and another program that held the
// keyboard before the dialog came, the screen read back as the oracle.

#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/buttons.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/display.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/page_control.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/tool_bar.h"
#include "platform/vcl/track_bar.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/display_harness.h"

namespace vcl {
namespace {

namespace win = platform::win;
using platform::x11::testing::Display;
using platform::x11::testing::Focus;
using platform::x11::testing::Rect;
using platform::x11::testing::WindowManager;

class X11Keyboard : public win::testing::FreshRuntime {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    d.reset(WindowManager::kOpenbox, Focus::kOtherProgram);
    platform::x11::UseDisplay({});
    ASSERT_TRUE(ConnectDisplay(d.name()));
  }
  void TearDown() override {
    f.reset();
    DisconnectDisplay();
  }

  // A framed dialog: a check box, a group of three radio buttons (the second checked) on a
  // panel, another check box, OK (default), Cancel (cancel), a drop-down list and a track bar.
  void showDialog() {
    f = std::make_unique<TForm>();
    f->SetBorderStyle(bsDialog);
    f->SetBounds(200, 150, 360, 260);
    check = add<TCheckBox>(f.get(), 10, 10, 200, 17, "Sound");
    auto* panel = add<TPanel>(f.get(), 10, 40, 220, 90, "");
    for (int i = 0; i < 3; ++i) radios.push_back(add<TRadioButton>(panel, 10, 8 + 26 * i, 180, 17, "Choice"));
    radios[1]->SetChecked(true);
    for (int i = 0; i < 3; ++i)
      radios[static_cast<std::size_t>(i)]->OnClick = [this, i](platform::TObject*) { clicks.push_back("radio" + std::to_string(i)); };
    other = add<TCheckBox>(f.get(), 10, 140, 200, 17, "Other");
    ok = add<TButton>(f.get(), 150, 190, 75, 25, "OK");
    ok->SetDefault(true);
    ok->OnClick = [this](platform::TObject*) { clicks.push_back("ok"); };
    cancel = add<TButton>(f.get(), 240, 190, 75, 25, "Cancel");
    cancel->SetCancel(true);
    cancel->OnClick = [this](platform::TObject*) { clicks.push_back("cancel"); };
    combo = add<TComboBox>(f.get(), 240, 10, 100, 21, "");
    combo->SetStyle(csDropDownList);
    combo->Items()->Add("One");
    combo->SetItemIndex(0);
    track = add<TTrackBar>(f.get(), 240, 60, 100, 30, "");
    stops = {check, radios[1], other, ok, cancel, combo, track};
    f->Show();
    win::SetForegroundWindow(f->Handle());
    check->SetFocus();
    ASSERT_TRUE(d.waitForRegionToDiffer(screenRect(*other), Display::kDesktop)) << "the dialog shows";
    ASSERT_TRUE(d.waitUntil([&] { return !d.focusHolderHasFocus(); })) << "the dialog took the keyboard";
  }
  template <class T>
  T* add(TWinControl* parent, int x, int y, int w, int h, const std::string& caption) {
    auto* c = new T(f.get());
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    if (!caption.empty()) c->SetCaption(caption);
    return c;
  }
  static Rect screenRect(const TControl& c) {
    int x = 0, y = 0;
    c.ClientToScreen(x, y);
    return {x, y, x + c.Width(), y + c.Height()};
  }
  // Whether the screen shows the control's mark (box or circle, at its left) filled in: dark
  // pixels inside its frame.
  bool showsChecked(const TButtonControl& c) {
    const Rect r = screenRect(c);
    const int top = r.top + (c.Height() - 13) / 2;
    return d.count({r.left + 3, top + 3, r.left + 10, top + 10}, 0x000000, 0x30) > 0;
  }
  // Whether every dot of the control's focus mark shows dark on the screen (the dots lie where
  // x + y is even in the control's own coordinates).
  bool showsFocusMark(const TWinControl& c) {
    const TRect m = c.FocusRect();
    int ox = 0, oy = 0;
    c.ClientToScreen(ox, oy);
    return d.showsFocusMark({ox + m.Left, oy + m.Top, ox + m.Right, oy + m.Bottom}, ox, oy);
  }
  // Waits until the screen shows each of the controls checked or not as expected.
  bool shown(const std::vector<std::pair<const TButtonControl*, bool>>& expected) {
    return d.waitUntil([&] {
      for (const auto& [c, checked] : expected)
        if (showsChecked(*c) != checked) return false;
      return true;
    });
  }

  Display& d = Display::shared();
  std::unique_ptr<TForm> f;
  TCheckBox* check = nullptr;
  TCheckBox* other = nullptr;
  TButton* ok = nullptr;
  TButton* cancel = nullptr;
  std::vector<TRadioButton*> radios;
  TComboBox* combo = nullptr;
  TTrackBar* track = nullptr;
  std::vector<TWinControl*> stops;  // in Tab's order
  std::vector<std::string> clicks;
};

TEST_F(X11Keyboard, SpaceTogglesACheckBoxAndTheArrowsCheckWithinARadioGroup) {
  showDialog();
  ASSERT_TRUE(shown({{check, false}, {radios[0], false}, {radios[1], true}, {radios[2], false}}));
  d.key(XK_space);
  EXPECT_TRUE(shown({{check, true}})) << "Space checks the focused check box";
  d.key(XK_space);
  EXPECT_TRUE(shown({{check, false}})) << "and unchecks it";
  // Tab enters the group at its checked button; the arrows check as they move, round the group.
  d.key(XK_Tab);
  d.key(XK_Down);
  EXPECT_TRUE(shown({{radios[1], false}, {radios[2], true}}));
  d.key(XK_Down);
  EXPECT_TRUE(shown({{radios[0], true}, {radios[2], false}})) << "from the last to the first";
  d.key(XK_Up);
  d.key(XK_Left);
  d.key(XK_Right);
  EXPECT_TRUE(shown({{radios[0], false}, {radios[1], false}, {radios[2], true}}));
  EXPECT_EQ(clicks, (std::vector<std::string>{"radio2", "radio0", "radio2", "radio1", "radio2"}));
  // The group is one stop: Tab leaves it for the next check box, Shift+Tab comes back to the
  // checked button.
  d.key(XK_Tab);
  d.key(XK_space);
  EXPECT_TRUE(shown({{other, true}, {radios[2], true}})) << "Tab went on past the group";
  d.key(XK_Tab, true);
  d.key(XK_Up);
  EXPECT_TRUE(shown({{radios[1], true}, {radios[2], false}, {other, true}})) << "Shift+Tab came back to the checked one";
  EXPECT_EQ(d.focusHolder().got(), "") << "no key went to the other program";
}

TEST_F(X11Keyboard, EnterPressesTheDefaultButtonAndEscTheCancelButtonOnce) {
  showDialog();
  d.key(XK_Tab);  // on the radio group
  d.key(XK_Return);
  EXPECT_TRUE(d.waitUntil([&] { return clicks == std::vector<std::string>{"ok"}; }));
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitUntil([&] { return clicks == std::vector<std::string>{"ok", "cancel"}; }));
  // Space presses a focused button: Tab from the last check box reaches OK.
  d.key(XK_Tab);
  d.key(XK_Tab);
  d.key(XK_space);
  EXPECT_TRUE(d.waitUntil([&] { return clicks == std::vector<std::string>{"ok", "cancel", "ok"}; }));
  EXPECT_EQ(d.focusHolder().got(), "") << "no key went to the other program";
}

// Each control Tab reaches shows the dotted focus mark, and only it.
TEST_F(X11Keyboard, TheFocusedControlShowsADottedMark) {
  showDialog();
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (i > 0) d.key(XK_Tab);
    TWinControl* now = stops[i];
    EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(*now); })) << "stop " << i << " shows the mark";
    for (TWinControl* c : stops)
      EXPECT_TRUE(c == now || !showsFocusMark(*c)) << "stop " << i << ": another control shows a mark too";
  }
  d.key(XK_Tab);
  EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(*check) && !showsFocusMark(*track); })) << "round to the first";
  EXPECT_EQ(d.focusHolder().got(), "") << "no key went to the other program";
}

// A dialog of three pages, each showing a panel of its own colour, and a button outside them.
class X11KeyboardPages : public X11Keyboard {
 protected:
  static constexpr platform::x11::testing::Colour kColours[] = {0xC00000, 0x00A000, 0x0000C0};

  void showPages() {
    f = std::make_unique<TForm>();
    f->SetBorderStyle(bsDialog);
    f->SetBounds(200, 150, 360, 260);
    pages = add<TPageControl>(f.get(), 10, 10, 300, 180, "");
    for (int i = 0; i < 3; ++i) {
      auto* sheet = new TTabSheet(f.get());
      sheet->SetPageControl(pages);
      sheet->SetCaption("Page " + std::to_string(i));
      auto* panel = add<TPanel>(sheet, 10, 40, 100, 60, "");
      panel->SetColor(static_cast<TColor>(((kColours[i] & 0xFF) << 16) | (kColours[i] & 0xFF00) | (kColours[i] >> 16)));
      sheetChecks.push_back(add<TCheckBox>(sheet, 10, 10, 150, 17, "On page"));
    }
    pages->OnChange = [this](platform::TObject*) { ++changes; };
    ok = add<TButton>(f.get(), 150, 200, 75, 25, "OK");
    f->Show();
    win::SetForegroundWindow(f->Handle());
    sheetChecks[0]->SetFocus();
    ASSERT_TRUE(d.waitForRegionToDiffer(screenRect(*ok), Display::kDesktop)) << "the dialog shows";
    ASSERT_TRUE(d.waitUntil([&] { return !d.focusHolderHasFocus(); })) << "the dialog took the keyboard";
  }
  // Waits until the screen shows the page's panel.
  bool showsPage(int i) {
    const Rect r = screenRect(*pages);
    return d.waitUntil([&] { return d.pixel(r.left + 4 + 60, r.top + TPageControl::kTabHeight + 4 + 70) == kColours[i]; });
  }

  TPageControl* pages = nullptr;
  std::vector<TCheckBox*> sheetChecks;
  int changes = 0;
};

TEST_F(X11KeyboardPages, CtrlTabAndCtrlPageKeysTurnThePagesAndTheArrowsOnTheTabStrip) {
  showPages();
  ASSERT_TRUE(showsPage(0));
  d.key(XK_Tab, false, true);
  EXPECT_TRUE(showsPage(1)) << "Ctrl+Tab";
  d.key(XK_Tab, false, true);
  d.key(XK_Tab, false, true);
  EXPECT_TRUE(showsPage(0)) << "round from the last page to the first";
  d.key(XK_Tab, true, true);
  EXPECT_TRUE(showsPage(2)) << "Ctrl+Shift+Tab";
  d.key(XK_Page_Up, false, true);
  EXPECT_TRUE(showsPage(1)) << "Ctrl+Page Up";
  d.key(XK_Page_Down, false, true);
  EXPECT_TRUE(showsPage(2)) << "Ctrl+Page Down";
  // The focus was on the first page's check box: hidden with its page, it went to the tab
  // strip, which shows the mark and turns the pages with the arrows.
  EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(*pages); }));
  d.key(XK_Left);
  EXPECT_TRUE(showsPage(1)) << "Left";
  d.key(XK_Right);
  EXPECT_TRUE(showsPage(2)) << "Right";
  // Tab goes from the strip into the page shown.
  d.key(XK_Tab);
  d.key(XK_space);
  EXPECT_TRUE(d.waitUntil([&] { return showsChecked(*sheetChecks[2]); }));
  EXPECT_EQ(changes, 8) << "each turn fired the change";
  EXPECT_EQ(d.focusHolder().got(), "") << "no key went to the other program";
}

TEST_F(X11Keyboard, TheArrowsHomeEndAndPageKeysMoveAListViewsSelection) {
  f = std::make_unique<TForm>();
  f->SetBorderStyle(bsDialog);
  f->SetBounds(200, 150, 360, 260);
  auto* list = add<TListView>(f.get(), 10, 10, 250, 0, "");
  list->SetViewStyle(vsReport);
  list->Columns().Add()->SetWidth(200);
  for (int i = 0; i < 12; ++i) list->Items().Add()->SetCaption("Site " + std::to_string(i));
  const int shownRows = 5;
  list->SetBounds(10, 10, 250, 4 + list->RowHeight() * (shownRows + 1));  // the header and five rows
  int changes = 0;
  list->OnChange = [&](platform::TObject*) { ++changes; };
  ok = add<TButton>(f.get(), 150, 200, 75, 25, "OK");
  f->Show();
  win::SetForegroundWindow(f->Handle());
  list->SetFocus();
  ASSERT_TRUE(d.waitForRegionToDiffer(screenRect(*ok), Display::kDesktop)) << "the dialog shows";
  ASSERT_TRUE(d.waitUntil([&] { return !d.focusHolderHasFocus(); })) << "the dialog took the keyboard";
  // The lit row on the screen: the first whose middle shows the highlight; -1 for none.
  const Rect box = screenRect(*list);
  auto litRow = [&] {
    for (int i = 0; i < shownRows; ++i) {
      const TRect r = list->ItemRect(i);
      if (d.pixel(box.left + r.Left + 150, box.top + (r.Top + r.Bottom) / 2) == (ColorToArgb(clHighlight) & 0xFFFFFF)) return i;
    }
    return -1;
  };
  auto lit = [&](int row) { return d.waitUntil([&] { return litRow() == row && list->ItemIndex() == row; }); };
  d.key(XK_Down);
  EXPECT_TRUE(lit(0)) << "Down selects the first row when none is";
  d.key(XK_Down);
  d.key(XK_Down);
  d.key(XK_Up);
  EXPECT_TRUE(lit(1));
  d.key(XK_Next);
  EXPECT_TRUE(lit(4)) << "Page Down: the last row the box shows";
  d.key(XK_Home);
  EXPECT_TRUE(lit(0));
  d.key(XK_End);
  EXPECT_TRUE(d.waitUntil([&] { return list->ItemIndex() == 11 && litRow() == -1; })) << "End: the last row";
  d.key(XK_Prior);
  EXPECT_TRUE(d.waitUntil([&] { return list->ItemIndex() == 7; })) << "Page Up: the rows shown less one up";
  EXPECT_EQ(changes, 8);
  EXPECT_EQ(d.focusHolder().got(), "") << "no key went to the other program";
}

// A message box is used by keys alone: the default button has the focus and its mark as the box
// shows; Tab, Shift+Tab and the arrows move the focus (and the mark) between the buttons, round
// the row; Enter presses the focused button, Esc the cancel button.
TEST_F(X11Keyboard, AMessageBoxsButtonsAreReachedByTabAndTheArrowsAndShowTheMark) {
  struct Key {
    std::uint32_t keysym;
    bool shift = false;
  };
  struct Case {
    unsigned flags;
    std::size_t buttons;
    std::vector<Key> keys;     // pressed once the box shows, each followed by the mark's check
    std::vector<int> focused;  // the button (index in the row) marked as the box shows, then after each key
    Key answer;
    int result;
  };
  const Key tab{XK_Tab}, backTab{XK_Tab, true}, left{XK_Left}, right{XK_Right}, up{XK_Up}, down{XK_Down};
  const std::vector<Case> cases = {
      {MB_YESNOCANCEL | MB_ICONQUESTION, 3, {tab, right, right, left, down, up, backTab}, {0, 1, 2, 0, 2, 0, 2, 1},
       {XK_Escape}, IDCANCEL},
      {MB_YESNOCANCEL | MB_ICONQUESTION, 3, {right, tab}, {0, 1, 2}, {XK_Return}, IDCANCEL},
      {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, 3, {left, tab}, {1, 0, 1}, {XK_Return}, IDNO},
      {MB_YESNO | MB_DEFBUTTON2, 2, {backTab}, {1, 0}, {XK_space}, IDYES},
      {MB_OKCANCEL | MB_ICONINFORMATION, 2, {}, {0}, {XK_Return}, IDOK},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE("case " + std::to_string(n));
    Application().ModalDriver = [&](TCustomForm& box) {
      std::vector<TButton*> buttons;
      for (TControl* control : box.ControlList())
        if (auto* b = dynamic_cast<TButton*>(control)) buttons.push_back(b);
      ASSERT_EQ(buttons.size(), c.buttons);
      ASSERT_TRUE(d.waitUntil([&] { return !d.focusHolderHasFocus(); })) << "the box took the keyboard";
      auto marked = [&](std::size_t i) {
        return d.waitUntil([&] {
          for (std::size_t j = 0; j < buttons.size(); ++j)
            if (showsFocusMark(*buttons[j]) != (j == i)) return false;
          return true;
        });
      };
      EXPECT_TRUE(marked(static_cast<std::size_t>(c.focused[0]))) << "as the box shows";
      for (std::size_t k = 0; k < c.keys.size(); ++k) {
        d.key(c.keys[k].keysym, c.keys[k].shift);
        EXPECT_TRUE(marked(static_cast<std::size_t>(c.focused[k + 1]))) << "after key " << k;
      }
      d.key(c.answer.keysym, c.answer.shift);
      EXPECT_TRUE(d.waitUntil([&] { return box.ModalResult() != mrNone; })) << "the key answered";
    };
    struct Reset {
      ~Reset() { Application().ModalDriver = nullptr; }
    } reset;
    TMessageBoxRequest request;
    request.Text = "配置已修改，您要保存吗？";
    request.Caption = "确认";
    request.Flags = c.flags;
    EXPECT_EQ(DialogService().MessageBox(request), c.result);
  }
  EXPECT_EQ(d.focusHolder().got(), "") << "no key went to the other program";
}

// Alt and the key a caption marks ("&X", or "(X)" written as such) runs that control: a button
// clicks, a check box takes the focus and toggles, a radio button checks, a label focuses its
// edit, a page control turns to the tab; nothing is typed into the focused edit.
TEST_F(X11Keyboard, AltAndACaptionsMarkedLetterRunsThatControl) {
  f = std::make_unique<TForm>();
  f->SetBorderStyle(bsDialog);
  f->SetBounds(200, 150, 520, 300);
  auto* name = add<TLabel>(f.get(), 10, 12, 60, 17, "名称(&N):");
  auto* edit = add<TEdit>(f.get(), 80, 10, 150, 21, "");
  name->SetFocusControl(edit);
  check = add<TCheckBox>(f.get(), 10, 40, 200, 17, "快照时播放声音(&S)");
  auto* panel = add<TPanel>(f.get(), 10, 64, 220, 60, "");
  radios.push_back(add<TRadioButton>(panel, 10, 8, 180, 17, "水平显示(&H)"));
  radios.push_back(add<TRadioButton>(panel, 10, 34, 180, 17, "垂直显示(&V)"));
  radios[0]->SetChecked(true);
  auto* addButton = add<TButton>(f.get(), 250, 10, 90, 25, "新增(&I)");
  addButton->OnClick = [this](platform::TObject*) { clicks.push_back("add"); };
  auto* deleteButton = add<TButton>(f.get(), 250, 40, 90, 25, "删除(D)");
  deleteButton->OnClick = [this](platform::TObject*) { clicks.push_back("delete"); };
  auto* hidden = add<TButton>(f.get(), 250, 70, 90, 25, "隐藏(&X)");
  hidden->SetVisible(false);
  hidden->OnClick = [this](platform::TObject*) { clicks.push_back("hidden"); };
  auto* speed = add<TSpeedButton>(f.get(), 350, 10, 90, 25, "设置(&G)");
  speed->OnClick = [this](platform::TObject*) { clicks.push_back("speed"); };
  auto* bar = add<TRzToolbar>(f.get(), 350, 40, 150, 30, "");
  bar->SetShowButtonCaptions(true);
  for (const auto& [caption, shown] : {std::pair{"退出(&Q)", true}, std::pair{"隐藏(&W)", false}}) {
    auto* tool = new TRzToolButton(f.get());
    tool->SetParent(bar);
    tool->SetCaption(caption);
    tool->SetShowCaption(shown);
    tool->OnClick = [this, c = std::string(caption)](platform::TObject*) { clicks.push_back(c); };
  }
  bar->PositionControls();
  auto* pages = add<TPageControl>(f.get(), 10, 130, 300, 120, "");
  std::vector<TCheckBox*> onPage;
  for (const char* caption : {"第一页(&1)", "第二页(&2)"}) {
    auto* sheet = new TTabSheet(f.get());
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
    onPage.push_back(add<TCheckBox>(sheet, 10, 10, 150, 17, "Done(&E)"));
  }
  f->Show();
  win::SetForegroundWindow(f->Handle());
  edit->SetFocus();
  ASSERT_TRUE(d.waitForRegionToDiffer(screenRect(*addButton), Display::kDesktop)) << "the dialog shows";
  ASSERT_TRUE(d.waitUntil([&] { return !d.focusHolderHasFocus(); })) << "the dialog took the keyboard";

  d.key(XK_i, false, false, true);
  EXPECT_TRUE(d.waitUntil([&] { return clicks == std::vector<std::string>{"add"}; })) << "Alt+I";
  d.key(XK_d, false, false, true);
  EXPECT_TRUE(d.waitUntil([&] { return clicks == std::vector<std::string>{"add", "delete"}; })) << "Alt+D of \"(D)\"";
  d.key(XK_x, false, false, true);
  d.key(XK_s, false, false, true);
  EXPECT_TRUE(shown({{check, true}})) << "Alt+S toggles the check box";
  EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(*check); })) << "and gives it the focus";
  d.key(XK_v, false, false, true);
  EXPECT_TRUE(shown({{radios[0], false}, {radios[1], true}})) << "Alt+V checks its radio button";
  EXPECT_TRUE(d.waitUntil([&] { return showsFocusMark(*radios[1]); }));
  d.key(XK_2, false, false, true);
  EXPECT_TRUE(d.waitUntil([&] { return pages->ActivePageIndex() == 1; })) << "Alt+2 turns to its page";
  d.key(XK_e, false, false, true);
  EXPECT_TRUE(shown({{onPage[1], true}})) << "the shown page's check box, not the hidden one's";
  d.key(XK_n, false, false, true);
  d.type("ab");
  d.key(XK_i, false, false, true);
  EXPECT_TRUE(d.waitUntil([&] { return edit->Text() == "ab" && clicks.size() == 3; }))
      << "Alt+N focused the edit; Alt+I typed nothing into it: \"" << edit->Text() << "\"";
  EXPECT_EQ(clicks, (std::vector<std::string>{"add", "delete", "add"})) << "the hidden button never ran";
  // Buttons that take no focus: a speed button, and a tool button whose caption shows (not one
  // showing only its picture).
  d.key(XK_w, false, false, true);
  d.key(XK_g, false, false, true);
  d.key(XK_q, false, false, true);
  EXPECT_TRUE(d.waitUntil([&] { return clicks.size() == 5; }));
  EXPECT_EQ(clicks, (std::vector<std::string>{"add", "delete", "add", "speed", "退出(&Q)"}));
  EXPECT_FALSE(onPage[0]->Checked());
  EXPECT_EQ(d.focusHolder().got(), "") << "no key went to the other program";
}

// A popup menu opened over a window that does not take the keyboard (as the screen-marking
// overlay), while another program has it: the menu takes the keys. Up, Down, Home and End light
// the rows, Right opens a sub-menu at its first row, Left and Esc close one level, Enter chooses,
// a marked letter chooses its item; no key reaches the other program.
TEST_F(X11Keyboard, APopupMenuOverAWindowWithoutTheKeyboardTakesTheKeys) {
  f = std::make_unique<TForm>();
  f->SetBorderStyle(bsNone);
  f->SetFormStyle(fsStayOnTop);
  f->SetExStyle(f->ExStyle() | WS_EX_NOACTIVATE);
  f->SetBounds(100, 100, 500, 400);
  f->SetColor(clTeal);
  auto* menu = new TPopupMenu(f.get());
  auto item = [&](TMenuItem* parent, const std::string& caption) {
    auto* i = new TMenuItem(f.get());
    i->SetCaption(caption);
    i->OnClick = [this, caption](platform::TObject*) { clicks.push_back(caption); };
    parent->Add(i);
    return i;
  };
  item(menu->Items(), "退出(&X)");
  TMenuItem* colours = item(menu->Items(), "背景颜色(&C)");
  colours->OnClick = nullptr;
  for (const char* caption : {"黑色(&L)", "蓝色(&B)", "灰色(&G)"}) item(colours, caption);
  item(menu->Items(), "-");
  item(menu->Items(), "还原(&E)");
  item(menu->Items(), "选择矩形区域(&R)");
  f->SetPopupMenu(menu);
  f->Show();
  ASSERT_TRUE(d.waitForRegionToDiffer({300, 300, 310, 310}, Display::kDesktop)) << "the window shows";
  ASSERT_TRUE(d.focusHolderHasFocus()) << "the window took no keyboard";
  const Rect menuPart{205, 105, 215, 115}, subMenuPart{420, 130, 430, 140};
  const platform::x11::testing::Colour window = d.pixel(menuPart.left, menuPart.top);
  auto open = [&] {
    d.click(200, 100, 3);
    ASSERT_TRUE(d.waitForRegionToDiffer(menuPart, window)) << "the menu opened";
  };
  auto chosen = [&](const std::vector<std::string>& expected) {
    return d.waitUntil([&] { return clicks == expected && d.count(menuPart, window) == menuPart.width() * menuPart.height(); });
  };
  ASSERT_NO_FATAL_FAILURE(open());
  d.key(XK_End);
  d.key(XK_Down);  // round to the first
  d.key(XK_Return);
  EXPECT_TRUE(chosen({"退出(&X)"}));
  ASSERT_NO_FATAL_FAILURE(open());
  d.key(XK_Down);
  d.key(XK_Down);
  d.key(XK_Right);
  EXPECT_TRUE(d.waitForRegionToDiffer(subMenuPart, window)) << "Right opened the sub-menu";
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitForRegion(subMenuPart, window)) << "Esc closed the sub-menu";
  EXPECT_TRUE(d.regionDiffers(menuPart, window)) << "and left the menu";
  d.key(XK_Right);
  EXPECT_TRUE(d.waitForRegionToDiffer(subMenuPart, window));
  d.key(XK_Left);
  EXPECT_TRUE(d.waitForRegion(subMenuPart, window)) << "Left closed the sub-menu";
  d.key(XK_Right);
  d.key(XK_Down);
  d.key(XK_Return);
  EXPECT_TRUE(chosen({"退出(&X)", "蓝色(&B)"})) << "Down lit the second colour";
  ASSERT_NO_FATAL_FAILURE(open());
  d.key(XK_c);
  EXPECT_TRUE(d.waitForRegionToDiffer(subMenuPart, window)) << "C opened its sub-menu";
  d.key(XK_g);
  EXPECT_TRUE(chosen({"退出(&X)", "蓝色(&B)", "灰色(&G)"}));
  ASSERT_NO_FATAL_FAILURE(open());
  d.key(XK_Up);
  d.key(XK_Up);
  d.key(XK_Home);
  d.key(XK_Down);
  d.key(XK_Escape);
  EXPECT_TRUE(d.waitForRegion(menuPart, window)) << "Esc closed the menu";
  ASSERT_NO_FATAL_FAILURE(open());
  d.key(XK_r);
  EXPECT_TRUE(chosen({"退出(&X)", "蓝色(&B)", "灰色(&G)", "选择矩形区域(&R)"}));
  EXPECT_EQ(d.focusHolder().got(), "") << "no key went to the other program";
  // Closed, the menu gives the keys back: the other program has the keyboard again.
  EXPECT_TRUE(d.focusHolderHasFocus());
  d.key(XK_r);
  EXPECT_TRUE(d.waitUntil([&] { return d.focusHolder().keys() == 1; })) << "a key without the menu is the other program's";
}

}  // namespace
}  // namespace vcl
