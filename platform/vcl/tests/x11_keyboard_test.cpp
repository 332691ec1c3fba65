// Dialogs used with the keyboard alone, as a person without a mouse uses them: keys only through
// XTest, on a desktop with a window manager (openbox) and another program that held the
// keyboard before the dialog came, the screen read back as the oracle.

#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/display.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/page_control.h"
#include "platform/vcl/std_ctrls.h"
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
    const auto picture = d.grab({ox + m.Left, oy + m.Top, ox + m.Right, oy + m.Bottom});
    auto dark = [&](int x, int y) { return (x + y) % 2 != 0 || (picture.at(ox + x, oy + y) & 0xFFFFFF) <= 0x303030; };
    for (int x = m.Left; x < m.Right; ++x)
      if (!dark(x, m.Top) || !dark(x, m.Bottom - 1)) return false;
    for (int y = m.Top; y < m.Bottom; ++y)
      if (!dark(m.Left, y) || !dark(m.Right - 1, y)) return false;
    return true;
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

}  // namespace
}  // namespace vcl
