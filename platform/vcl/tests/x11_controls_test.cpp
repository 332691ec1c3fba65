// Controls used as a person uses them on an X desktop: input only through the server (XTest),
// the program's loop handling it, and the screen read back from the server as the oracle.

#include <X11/keysym.h>

#include <chrono>
#include <map>
#include <tuple>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/core_testing/test_folder.h"
#include "platform/vcl/img_list.h"
#include "platform/x11_testing/input_method_server.h"
#include "platform/vcl/track_bar.h"
#include "platform/virtual_clock.h"
#include "x11_fixture.h"

namespace vcl {
namespace {

using namespace x11_testing;

bool isEmpty(const win::Rect& r) { return r.width() <= 0 || r.height() <= 0; }

// The screen as another client sees it, and input as a person gives it.
class X11Controls : public X11 {
 protected:
  static constexpr int kScreenWidth = 1024, kScreenHeight = 768;

  // Runs the program until `done` holds (at most five seconds, for a loaded machine); false when
  // it never did.
  bool waitUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      settle();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > limit) return false;
    }
  }

  // The bounding box of the root's pixels of that colour within `area`; empty when none.
  win::Rect boxOf(TColor color, win::Rect area = {0, 0, kScreenWidth, kScreenHeight}) {
    const std::uint32_t rgb = ColorToArgb(color) & 0xFFFFFF;
    const std::vector<std::uint32_t> px = image(server.root(), kScreenWidth, kScreenHeight);
    win::Rect box{0, 0, 0, 0};
    bool any = false;
    for (int y = std::max(0, area.top); y < std::min(kScreenHeight, area.bottom); ++y)
      for (int x = std::max(0, area.left); x < std::min(kScreenWidth, area.right); ++x) {
        if ((px[static_cast<std::size_t>(y) * kScreenWidth + x] & 0xFFFFFF) != rgb) continue;
        if (!any) box = {x, y, x + 1, y + 1};
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        any = true;
      }
    return box;
  }
  // Where a control lies on the screen.
  static win::Rect screenRect(const TControl& control) {
    int x = 0, y = 0;
    control.ClientToScreen(x, y);
    return {x, y, x + control.Width(), y + control.Height()};
  }
  // Whether the screen's pixels in `area` show the colour `expected` answers for each (its
  // point within the area).
  bool shows(win::Rect area, const std::function<gdip::ARGB(TPoint)>& expected) {
    const std::vector<std::uint32_t> px = image(server.root(), kScreenWidth, kScreenHeight);
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const std::uint32_t shown = px[static_cast<std::size_t>(y) * kScreenWidth + x] & 0xFFFFFF;
        if (shown != (expected({x - area.left, y - area.top}) & 0xFFFFFF)) return false;
      }
    return true;
  }
  std::uint32_t pixel(int x, int y) {
    const std::vector<std::uint32_t> px = image(server.root(), kScreenWidth, kScreenHeight);
    return px[static_cast<std::size_t>(y) * kScreenWidth + x] & 0xFFFFFF;
  }

  void click(int x, int y) {
    server.click(1, x, y);
    settle();
  }
  void moveTo(int x, int y) {
    server.moveTo(x, y);
    settle();
  }
  // A key typed alone (its press and release), as typing a character.
  void typeKey(std::uint32_t keysym) {
    server.keyDown(keysym);
    server.keyUp(keysym);
    settle();
  }
  // A key, with modifiers held around it.
  void key(std::uint32_t keysym, std::initializer_list<std::uint32_t> held = {}) {
    for (std::uint32_t m : held) server.keyDown(m);
    server.keyDown(keysym);
    server.keyUp(keysym);
    for (auto it = std::rbegin(held); it != std::rend(held); ++it) server.keyUp(*it);
    settle();
  }

  // A borderless form taking the keyboard, as a dialog would.
  std::unique_ptr<TForm> shownForm(int x, int y, int w, int h) {
    auto f = form(bsNone, x, y, w, h, clBtnFace);
    f->Show();
    win::SetForegroundWindow(f->Handle());
    settle();
    return f;
  }
};

// --- Drop-down lists

class X11ComboBox : public X11Controls {
 protected:
  void SetUp() override {
    X11Controls::SetUp();
    f = shownForm(100, 100, 300, 200);
    combo = new TComboBox(f.get());
    combo->SetParent(f.get());
    combo->SetStyle(csDropDownList);
    combo->SetBounds(20, 20, 150, 21);
    // Twenty items, each starting with its own letter: "A item" .. "T item".
    for (char c = 'A'; c < 'A' + 20; ++c) combo->Items()->Add(std::string(1, c) + " item");
    combo->OnChange = [this](platform::TObject*) { changes.push_back(combo->ItemIndex()); };
    auto* ok = new TButton(f.get());
    ok->SetParent(f.get());
    ok->SetBounds(20, 150, 75, 25);
    ok->SetDefault(true);
    ok->OnClick = [this](platform::TObject*) { buttons.push_back("ok"); };
    auto* cancel = new TButton(f.get());
    cancel->SetParent(f.get());
    cancel->SetBounds(120, 150, 75, 25);
    cancel->SetCancel(true);
    cancel->OnClick = [this](platform::TObject*) { buttons.push_back("cancel"); };
    combo->SetFocus();
    settle();
  }

  win::Rect comboRect() { return screenRect(*combo); }
  // The lit row of a list shown below (or above) the combo box; empty when no list shows.
  win::Rect litRow() {
    const win::Rect c = comboRect();
    win::Rect below = boxOf(clHighlight, {c.left, c.bottom, c.right, kScreenHeight});
    if (!isEmpty(below)) return below;
    return boxOf(clHighlight, {c.left, 0, c.right, c.top});
  }

  std::unique_ptr<TForm> f;
  TComboBox* combo = nullptr;
  std::vector<int> changes;
  std::vector<std::string> buttons;
};

TEST_F(X11ComboBox, AClickDropsTheListDownAndAClickOnARowChoosesIt) {
  const win::Rect c = comboRect();
  EXPECT_TRUE(isEmpty(litRow()));
  click(c.left + 40, c.top + 10);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(litRow()); })) << "the list shows below the field";
  const win::Rect first = litRow();
  EXPECT_GE(first.top, c.bottom);
  const int rowHeight = first.height();
  ASSERT_GT(rowHeight, 10);
  // The pointer lights the row under it; a click there chooses it and closes the list.
  moveTo(c.left + 40, first.top + 4 * rowHeight + rowHeight / 2);
  ASSERT_TRUE(waitUntil([&] { return litRow().top == first.top + 4 * rowHeight; }));
  click(c.left + 40, first.top + 4 * rowHeight + rowHeight / 2);
  ASSERT_TRUE(waitUntil([&] { return isEmpty(litRow()); })) << "the list closed";
  EXPECT_EQ(changes, std::vector<int>{4});
  EXPECT_EQ(combo->Text(), "E item");

  // Opened again, a press elsewhere closes it without a change and goes no further.
  click(c.left + 40, c.top + 10);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(litRow()); }));
  EXPECT_EQ(litRow().top, first.top + 4 * rowHeight) << "the chosen item is lit";
  click(c.left + 165, c.top + 140);  // the form's Cancel button, beside the list
  ASSERT_TRUE(waitUntil([&] { return isEmpty(litRow()); }));
  EXPECT_EQ(changes, std::vector<int>{4});
  EXPECT_TRUE(buttons.empty()) << "the press that closed the list pressed nothing";
  click(c.left + 165, c.top + 140);
  EXPECT_EQ(buttons, std::vector<std::string>{"cancel"}) << "the next press does";
}

TEST_F(X11ComboBox, KeysOpenMoveChooseAndCancel) {
  const win::Rect c = comboRect();
  // Closed, the arrows and Home and End choose at once.
  key(XK_Down);
  key(XK_Down);
  EXPECT_EQ(changes, (std::vector<int>{0, 1}));
  key(XK_End);
  key(XK_Home);
  EXPECT_EQ(changes, (std::vector<int>{0, 1, 19, 0}));
  changes.clear();

  // Alt+Down opens; the arrows light rows without a change; Enter chooses and no button fires.
  key(XK_Down, {XK_Alt_L});
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(litRow()); }));
  const win::Rect first = litRow();
  const int rowHeight = first.height();
  key(XK_Down);
  key(XK_Down);
  ASSERT_TRUE(waitUntil([&] { return litRow().top == first.top + 2 * rowHeight; }));
  EXPECT_TRUE(changes.empty());
  key(XK_Return);
  ASSERT_TRUE(waitUntil([&] { return isEmpty(litRow()); }));
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_TRUE(buttons.empty()) << "Enter was the list's";

  // F4 opens; End scrolls the last item into the last row; Esc closes without a change.
  key(XK_F4);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(litRow()); }));
  key(XK_End);
  ASSERT_TRUE(waitUntil([&] { return litRow().top == first.top + 7 * rowHeight; })) << "eight rows, the last lit";
  key(XK_Page_Up);
  ASSERT_TRUE(waitUntil([&] { return litRow().top == first.top; })) << "a page up: seven rows";
  key(XK_Escape);
  ASSERT_TRUE(waitUntil([&] { return isEmpty(litRow()); }));
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_TRUE(buttons.empty()) << "Esc was the list's";

  // A typed letter chooses the item starting with it.
  key(XK_h);
  EXPECT_EQ(combo->ItemIndex(), 7);
  EXPECT_EQ(changes, (std::vector<int>{2, 7}));
  (void)c;
}

// Opened by F4, with the pointer never over it: a press outside closes the list without a
// change and goes no further.
TEST_F(X11ComboBox, AListOpenedByF4ClosesAtAPressOutside) {
  const win::Rect c = comboRect();
  key(XK_F4);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(litRow()); }));
  key(XK_Down);
  click(c.left + 165, c.top + 140);  // the form's Cancel button, beside the list
  ASSERT_TRUE(waitUntil([&] { return isEmpty(litRow()); })) << "the press closed the list";
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(buttons.empty()) << "the press that closed the list pressed nothing";
  key(XK_Down);
  EXPECT_EQ(changes, std::vector<int>{0}) << "the keys are the closed box's again";
}

TEST_F(X11ComboBox, TheListOpensAboveWhenTheMonitorHasNoRoomBelow) {
  f->SetBounds(100, kScreenHeight - 80, 300, 60);
  settle();
  const win::Rect c = comboRect();
  click(c.left + 40, c.top + 10);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(litRow()); }));
  EXPECT_LE(litRow().bottom, c.top) << "the list lies above the field";
  EXPECT_GE(litRow().top, 0);
}

// --- Popup menus with sub-menus and images

class X11Menu : public X11Controls {
 protected:
  static constexpr TColor kFirstImage = static_cast<TColor>(0xFF00FF), kSecondImage = static_cast<TColor>(0x00FFFF);

  void SetUp() override {
    X11Controls::SetUp();
    owner = shownForm(50, 50, 300, 200);
    owner->SetKeyPreview(true);
    owner->OnKeyDown = [this](platform::TObject*, std::uint16_t& key, TShiftState) { formKeys.push_back(key); };
    images.SetWidth(22);
    images.SetHeight(22);
    addImages();
    menu.SetImages(&images);
    auto add = [this](TMenuItem* parent, const std::string& caption, int image) {
      auto* item = new TMenuItem(&menu);
      item->SetCaption(caption);
      item->SetImageIndex(image);
      item->OnClick = [this, caption](platform::TObject*) { clicked.push_back(caption); };
      parent->Add(item);
      return item;
    };
    add(menu.Items(), "Cl&ose", 0);
    add(menu.Items(), "-", -1);
    TMenuItem* colour = add(menu.Items(), "Background &colour", -1);
    add(colour, "&Black", 1);
    add(colour, "B&lue", 1);
    add(menu.Items(), "&Exit", -1);
  }
  // Two images of the list's size: one of each colour.
  void addImages() {
    gdip::Bitmap strip(images.Width() * 2, images.Height());
    gdip::Graphics g(strip);
    g.fillRectangle(gdip::Brush::solid(0xFF000000u | (ColorToArgb(kFirstImage) & 0xFFFFFF)),
                    {0, 0, float(images.Width()), float(images.Height())});
    g.fillRectangle(gdip::Brush::solid(0xFF000000u | (ColorToArgb(kSecondImage) & 0xFFFFFF)),
                    {float(images.Width()), 0, float(images.Width()), float(images.Height())});
    images.Add(strip);
  }
  // The first level shows its image; the sub-menu shows its items' images.
  win::Rect firstLevel() { return boxOf(kFirstImage); }
  win::Rect subLevel() { return boxOf(kSecondImage); }

  std::unique_ptr<TForm> owner;
  TImageList images;
  TPopupMenu menu;
  std::vector<std::string> clicked;
  std::vector<std::uint16_t> formKeys;
};

TEST_F(X11Menu, ASubMenuOpensBesideItsItemAndItsLeafRunsOnce) {
  menu.Popup(400, 300);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(firstLevel()); })) << "the menu shows its item's image";
  const win::Rect icon = firstLevel();
  EXPECT_EQ(icon.width(), 22);
  EXPECT_EQ(icon.height(), 22);
  EXPECT_TRUE(isEmpty(subLevel()));
  // The pointer rests on the sub-menu's item: the sub-menu opens to the right of the menu.
  const int rowHeight = 26;  // a 22-pixel image and its room
  const int colourRow = icon.top - 2 + rowHeight + 7 + rowHeight / 2;
  moveTo(icon.left + 40, colourRow);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(subLevel()); })) << "the sub-menu opened after the rest";
  const win::Rect sub = subLevel();
  EXPECT_GT(sub.left, icon.left + 100) << "beside the menu, to its right";
  EXPECT_EQ(sub.height(), 22 + rowHeight) << "two rows of images";
  // A click on its second leaf runs it once and closes every level.
  click(sub.left + 40, sub.top + rowHeight + 11);
  ASSERT_TRUE(waitUntil([&] { return isEmpty(firstLevel()) && isEmpty(subLevel()); }));
  EXPECT_EQ(clicked, std::vector<std::string>{"B&lue"});
}

TEST_F(X11Menu, KeysWalkTheLevelsAndEscClosesOneLevelBeforeTheForm) {
  menu.Popup(400, 300);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(firstLevel()); }));
  key(XK_Down);
  key(XK_Down);  // the line is skipped: the colour item is lit
  key(XK_Right);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(subLevel()); })) << "Right opens the sub-menu";
  key(XK_Left);
  ASSERT_TRUE(waitUntil([&] { return isEmpty(subLevel()); })) << "Left closes one level";
  EXPECT_FALSE(isEmpty(firstLevel()));
  key(XK_Right);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(subLevel()); }));
  key(XK_Escape);
  ASSERT_TRUE(waitUntil([&] { return isEmpty(subLevel()); })) << "Esc closes one level";
  EXPECT_FALSE(isEmpty(firstLevel()));
  key(XK_Escape);
  ASSERT_TRUE(waitUntil([&] { return isEmpty(firstLevel()); }));
  EXPECT_TRUE(formKeys.empty()) << "the open menu took the keys before the form";
  EXPECT_TRUE(clicked.empty());
  // Closed, the keys are the form's again; a letter of an open menu chooses its item.
  key(XK_Escape);
  EXPECT_EQ(formKeys, std::vector<std::uint16_t>{VK_ESCAPE});
  menu.Popup(400, 300);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(firstLevel()); }));
  key(XK_c);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(subLevel()); }));
  key(XK_l);
  ASSERT_TRUE(waitUntil([&] { return isEmpty(firstLevel()); }));
  EXPECT_EQ(clicked, std::vector<std::string>{"B&lue"});
}

TEST_F(X11Menu, ASubMenuStaysOnTheScreenAtTheRightAndBottomEdges) {
  menu.Popup(kScreenWidth - 10, kScreenHeight - 10);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(firstLevel()); }));
  const win::Rect icon = firstLevel();
  EXPECT_LT(icon.left, kScreenWidth - 100) << "the menu flipped to the left of its point";
  EXPECT_LE(icon.bottom, kScreenHeight - 10) << "and above it";
  key(XK_Down);
  key(XK_Down);
  key(XK_Right);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(subLevel()); }));
  const win::Rect sub = subLevel();
  EXPECT_LT(sub.left, icon.left) << "the sub-menu opens to the menu's left";
  EXPECT_LE(sub.bottom, kScreenHeight);
}

TEST_F(X11Menu, LargeImagesMakeTallerRows) {
  images.SetWidth(36);
  images.SetHeight(36);
  addImages();
  menu.Popup(400, 300);
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(firstLevel()); }));
  EXPECT_EQ(firstLevel().width(), 36);
  EXPECT_EQ(firstLevel().height(), 36);
}

// --- Text editing

class X11Edit : public X11Controls {
 protected:
  void SetUp() override {
    X11Controls::SetUp();
    f = shownForm(100, 100, 400, 120);
    edit = addEdit(20, 20, "名称https://example.org");
    other = addEdit(20, 60, "second");
    edit->SetFocus();
    settle();
  }
  TEdit* addEdit(int x, int y, const std::string& text) {
    auto* e = new TEdit(f.get());
    e->SetParent(f.get());
    e->SetBounds(x, y, 300, 24);
    e->SetText(text);
    return e;
  }
  win::Rect editRect(TEdit& e) { return screenRect(e); }
  win::Rect selectionBox(TEdit& e) { return boxOf(clHighlight, editRect(e)); }

  std::unique_ptr<TForm> f;
  TEdit* edit = nullptr;
  TEdit* other = nullptr;
};

TEST_F(X11Edit, SelectAllAndTypingReplacesTheWholeText) {
  // Focused by the program: the whole text is selected, and shows so.
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(selectionBox(*edit)); }));
  key(XK_a, {XK_Control_L});
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(selectionBox(*edit)); }));
  const win::Rect all = selectionBox(*edit);
  EXPECT_GT(all.width(), 100) << "the whole text is lit";
  server.keyDown(XK_x);  // typing replaces the selection
  server.keyUp(XK_x);
  settle();
  EXPECT_EQ(edit->Text(), "x");
  ASSERT_TRUE(waitUntil([&] { return isEmpty(selectionBox(*edit)); }));
}

TEST_F(X11Edit, TheCaretMovesByClickAndKeysAndShiftSelects) {
  edit->SetText("abcdef");
  const win::Rect r = editRect(*edit);
  // A click at the far right puts the caret after the text; Backspace removes the last letter.
  click(r.right - 10, r.top + 12);
  EXPECT_TRUE(waitUntil([&] { return isEmpty(selectionBox(*edit)); })) << "a click ends the selection";
  key(XK_BackSpace);
  EXPECT_EQ(edit->Text(), "abcde");
  // Home, then Shift+Right twice selects "ab"; Delete removes it.
  key(XK_Home);
  key(XK_Right, {XK_Shift_L});
  key(XK_Right, {XK_Shift_L});
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(selectionBox(*edit)); }));
  EXPECT_LT(selectionBox(*edit).width(), 40);
  key(XK_Delete);
  EXPECT_EQ(edit->Text(), "cde");
  // End, Left, then typing inserts before the last letter.
  key(XK_End);
  key(XK_Left);
  server.keyDown(XK_z);
  server.keyUp(XK_z);
  settle();
  EXPECT_EQ(edit->Text(), "cdze");
  // A drag from the left edge across the text selects it all.
  server.moveTo(r.left + 2, r.top + 12);
  server.press(1);
  server.moveTo(r.left + 100, r.top + 12);
  server.moveTo(r.right - 5, r.top + 12);
  server.release(1);
  settle();
  EXPECT_EQ(edit->SelText(), "cdze");
}

// A text scrolled sideways scrolls back as it shrinks: no room is left empty at the right while
// its start is hidden, so a short text typed over a long one shows from the field's start.
TEST_F(X11Edit, AShorterTextScrollsBackIntoTheField) {
  const win::Rect r = editRect(*edit);
  // The columns inside the field's frame that show ink (the text's, the caret's).
  auto inkColumns = [&] {
    const std::vector<std::uint32_t> px = image(server.root(), kScreenWidth, kScreenHeight);
    int columns = 0;
    for (int x = r.left + 3; x < r.right - 3; ++x)
      for (int y = r.top + 3; y < r.bottom - 3; ++y)
        if ((px[static_cast<std::size_t>(y) * kScreenWidth + x] & 0xFF) < 0x80) {
          ++columns;
          break;
        }
    return columns;
  };
  edit->SetText(std::string(100, 'w'));  // far wider than the field: its end is shown
  settle();
  key(XK_a, {XK_Control_L});
  typeKey(XK_m);
  EXPECT_EQ(edit->Text(), "m");
  EXPECT_TRUE(waitUntil([&] { return inkColumns() > 3; })) << "the letter shows beside the caret: " << inkColumns()
                                                           << " columns of ink";
  // Backspace at the end of a long text brings back what was scrolled out at its left.
  edit->SetText(std::string(100, 'w'));
  settle();
  for (int i = 0; i < 90; ++i) key(XK_BackSpace);
  EXPECT_EQ(edit->Text(), std::string(10, 'w'));
  EXPECT_TRUE(waitUntil([&] { return inkColumns() > 20; })) << "ten letters show: " << inkColumns() << " columns of ink";
}

TEST_F(X11Edit, CutAndPasteGoThroughTheDesktopClipboard) {
  edit->SetText("hello world");
  edit->SelectAll();
  key(XK_c, {XK_Control_L});
  // The other edit takes the focus by Tab, its text selected, and the paste replaces it.
  key(XK_Tab);
  EXPECT_TRUE(other->Focused());
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(selectionBox(*other)); })) << "Tab selects the whole text";
  key(XK_v, {XK_Control_L});
  EXPECT_EQ(other->Text(), "hello world");
  // Shift+Tab goes back; Ctrl+X empties the edit and the text is still there to paste.
  key(XK_Tab, {XK_Shift_L});
  EXPECT_TRUE(edit->Focused());
  key(XK_x, {XK_Control_L});
  EXPECT_EQ(edit->Text(), "");
  key(XK_v, {XK_Control_L});
  key(XK_v, {XK_Control_L});
  EXPECT_EQ(edit->Text(), "hello worldhello world");
}

// The clipboard between programs: text another program copied is pasted into an edit, and
// what an edit copied is pasted by another program (xclip).
TEST_F(X11Edit, TextTravelsThroughTheClipboardToAndFromAnotherProgram) {
  xclip({"-i", "-t", "UTF8_STRING"}, "网址 from notes");
  key(XK_a, {XK_Control_L});
  key(XK_v, {XK_Control_L});
  EXPECT_EQ(edit->Text(), "网址 from notes");
  key(XK_Home);
  key(XK_Right, {XK_Shift_L});
  key(XK_Right, {XK_Shift_L});
  key(XK_c, {XK_Control_L});
  EXPECT_EQ(xclip({"-o", "-t", "UTF8_STRING"}), "网址");
}

// A character outside the BMP (an emoji, CJK Ext-B) and a letter with a combining mark are
// one character to the caret: Backspace, Delete and the arrows never split them.
TEST_F(X11Edit, BackspaceDeleteAndArrowsTakeWholeCharacters) {
  const std::string emoji = "\xF0\x9F\x98\x80", extB = "\xF0\xA0\x80\x8B", accented = "e\xCC\x81";
  edit->SetText("a" + emoji + "b" + extB + accented);
  click(editRect(*edit).right - 10, editRect(*edit).top + 12);  // the caret after the text
  key(XK_BackSpace);
  EXPECT_EQ(edit->Text(), "a" + emoji + "b" + extB) << "the accented letter went whole";
  key(XK_BackSpace);
  EXPECT_EQ(edit->Text(), "a" + emoji + "b");
  key(XK_Left);
  key(XK_BackSpace);
  EXPECT_EQ(edit->Text(), "ab");
  edit->SetText("a" + emoji + "b");
  key(XK_Home);
  key(XK_Right);
  key(XK_Delete);
  EXPECT_EQ(edit->Text(), "ab");
  edit->SetText("a" + emoji + "b");
  key(XK_Home);
  key(XK_Right, {XK_Shift_L});
  key(XK_Right, {XK_Shift_L});
  EXPECT_EQ(edit->SelText(), "a" + emoji);
  EXPECT_EQ(edit->SelLength(), 3) << "in UTF-16 units, as the VCL counts";
}

// The edit part of an editable combo box edits as an edit does; the arrow still drops the
// list down.
class X11EditableComboBox : public X11Controls {
 protected:
  void SetUp() override {
    X11Controls::SetUp();
    f = shownForm(100, 100, 300, 200);
    combo = new TComboBox(f.get());
    combo->SetParent(f.get());
    combo->SetStyle(csDropDown);
    combo->SetBounds(20, 20, 150, 24);
    for (const char* item : {"100", "200", "300"}) combo->Items()->Add(item);
    combo->SetText("300");
    combo->OnChange = [this](platform::TObject*) { changes.push_back(combo->Text()); };
    combo->SetFocus();
    settle();
  }
  win::Rect comboRect() { return screenRect(*combo); }
  // The selection shown in the edit part (left of the arrow).
  win::Rect selectionBox() {
    const win::Rect r = comboRect();
    return boxOf(clHighlight, {r.left, r.top, r.right - 20, r.bottom});
  }
  std::unique_ptr<TForm> f;
  TComboBox* combo = nullptr;
  std::vector<std::string> changes;
};

TEST_F(X11EditableComboBox, TypingReplacesTheSelectionAndTheCaretMoves) {
  // Focused by the program: the whole text is selected and shows so; typing replaces it.
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(selectionBox()); })) << "the whole text is lit";
  typeKey(XK_2);
  typeKey(XK_5);
  EXPECT_EQ(combo->Text(), "25");
  EXPECT_EQ(changes, (std::vector<std::string>{"2", "25"}));
  // Home, a digit before the text; Right, Backspace removes the character left of the caret.
  key(XK_Home);
  typeKey(XK_1);
  EXPECT_EQ(combo->Text(), "125");
  key(XK_Right);
  key(XK_BackSpace);
  EXPECT_EQ(combo->Text(), "15");
  // Shift+End selects the rest; Ctrl+X cuts it and Ctrl+V puts it back at the start.
  key(XK_Home);
  key(XK_End, {XK_Shift_L});
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(selectionBox()); }));
  key(XK_x, {XK_Control_L});
  EXPECT_EQ(combo->Text(), "");
  key(XK_v, {XK_Control_L});
  key(XK_v, {XK_Control_L});
  EXPECT_EQ(combo->Text(), "1515");
  // A click in the edit part places the caret without dropping the list down.
  const win::Rect r = comboRect();
  click(r.left + 4, r.top + 12);
  EXPECT_FALSE(combo->DroppedDown());
  typeKey(XK_9);
  EXPECT_EQ(combo->Text(), "91515");
  // A drag across the edit part selects the text.
  server.moveTo(r.left + 3, r.top + 12);
  server.press(1);
  server.moveTo(r.left + 60, r.top + 12);
  server.moveTo(r.right - 25, r.top + 12);
  server.release(1);
  settle();
  EXPECT_EQ(combo->SelText(), "91515");
  // The arrow drops the list down; a row chosen replaces the text.
  click(r.right - 8, r.top + 12);
  ASSERT_TRUE(waitUntil([&] { return combo->DroppedDown(); }));
  key(XK_End);
  key(XK_Return);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "300");
}

// Typed into the edit part while the list is down, the text stays: Enter closes the list without
// putting a row's text over it.
TEST_F(X11EditableComboBox, TextTypedWhileTheListIsDownStaysAtEnter) {
  combo->SetText("250");
  key(XK_F4);
  ASSERT_TRUE(waitUntil([&] { return combo->DroppedDown(); }));
  key(XK_a, {XK_Control_L});
  typeKey(XK_4);
  typeKey(XK_5);
  key(XK_Return);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "45");
  // Typing "200", the row of that text, then Enter: the same text, the row chosen.
  key(XK_F4);
  key(XK_a, {XK_Control_L});
  for (std::uint32_t k : {XK_2, XK_0, XK_0}) typeKey(k);
  key(XK_Return);
  EXPECT_EQ(combo->Text(), "200");
  EXPECT_EQ(combo->ItemIndex(), 1);
}

// A memo edits over its lines: the caret goes where clicked, Up and Down move between lines,
// Enter breaks a line, a selection may cross lines.
class X11Memo : public X11Controls {
 protected:
  void SetUp() override {
    X11Controls::SetUp();
    f = shownForm(100, 100, 400, 200);
    memo = new TMemo(f.get());
    memo->SetParent(f.get());
    memo->SetBounds(20, 20, 300, 120);
    memo->Lines()->Add("first");
    memo->Lines()->Add("second");
    memo->SetFocus();
    settle();
  }
  win::Rect memoRect() { return screenRect(*memo); }
  std::unique_ptr<TForm> f;
  TMemo* memo = nullptr;
};

TEST_F(X11Memo, TheCaretWalksTheLinesAndEditsWhereItStands) {
  const win::Rect r = memoRect();
  const int lineHeight = std::abs(memo->Font()->GetHeight()) + 3;
  // A click at the right of the first line puts the caret at its end.
  click(r.right - 20, r.top + 2 + lineHeight / 2);
  typeKey(XK_x);
  EXPECT_EQ(memo->Text(), "firstx\r\nsecond");
  // Down goes to the second line; Home to its start; typing goes there.
  key(XK_Down);
  key(XK_Home);
  typeKey(XK_y);
  EXPECT_EQ(memo->Text(), "firstx\r\nysecond");
  // Left walks back over the line break in one step; Enter breaks the line before the "x".
  key(XK_Left);
  key(XK_Left);
  key(XK_Left);
  key(XK_Return);
  EXPECT_EQ(memo->Text(), "first\r\nx\r\nysecond");
  EXPECT_EQ(memo->Lines()->Count(), 3);
  // Backspace joins the lines again; Ctrl+Home, Shift+Down selects the first line and its break.
  key(XK_BackSpace);
  EXPECT_EQ(memo->Text(), "firstx\r\nysecond");
  key(XK_Home, {XK_Control_L});
  key(XK_Down, {XK_Shift_L});
  EXPECT_EQ(memo->SelText(), "firstx\r\n");
  ASSERT_TRUE(waitUntil([&] { return !isEmpty(boxOf(clHighlight, r)); })) << "the selection shows";
  key(XK_Delete);
  EXPECT_EQ(memo->Text(), "ysecond");
  EXPECT_EQ(memo->Lines()->Count(), 1);
}

// --- Keyboard focus and track bars

TEST_F(X11Controls, AFormActivatedBeforeItIsMappedTakesTheKeysOnceShown) {
  auto f = form(bsNone, 100, 100, 200, 100, clBtnFace);
  f->SetFormStyle(fsStayOnTop);
  f->SetKeyPreview(true);
  std::vector<std::uint16_t> keys;
  f->OnKeyDown = [&](platform::TObject*, std::uint16_t& key, TShiftState) { keys.push_back(key); };
  win::SetForegroundWindow(f->Handle());  // before it shows, as a tool window made and activated at once
  f->Show();
  settle();
  key(XK_Escape);
  EXPECT_EQ(keys, std::vector<std::uint16_t>{VK_ESCAPE});
}

TEST_F(X11Controls, TrackBarsTakeArrowsPageKeysHomeAndEnd) {
  auto f = shownForm(100, 100, 300, 100);
  auto* bar = new TTrackBar(f.get());
  bar->SetParent(f.get());
  bar->SetBounds(10, 10, 200, 45);
  bar->SetRange(1, 50);
  bar->SetPosition(10);
  bar->SetFocus();
  settle();
  struct Step {
    std::uint32_t keysym;
    int position;
  };
  for (const Step& step : {Step{XK_Right, 11}, Step{XK_Left, 10}, Step{XK_Down, 11}, Step{XK_Up, 10},
                           Step{XK_Page_Down, 12}, Step{XK_Page_Up, 10}, Step{XK_End, 50}, Step{XK_Home, 1}}) {
    key(step.keysym);
    EXPECT_EQ(bar->Position(), step.position) << "after keysym " << std::hex << step.keysym;
  }
}

// --- Invalidated parts

// A control that fills what it paints with its colour of the moment and notes the part each
// paint covers; a press invalidates the rectangles it is given, then runs what it is given.
class TPartsControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  gdip::ARGB Colour = 0;
  std::vector<TRect> ToInvalidate;
  std::function<void()> AtPress;
  std::vector<TRect> Painted;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TCustomControl::MouseDown(button, shift, x, y);
    for (const TRect& r : ToInvalidate) Invalidate(r);
    if (AtPress) AtPress();
  }

 protected:
  void Paint(gdip::Graphics& g) override {
    g.fillRectangle(gdip::Brush::solid(Colour), gdip::RectF{0, 0, float(Width()), float(Height())});
    Painted.push_back(PaintRect());
  }
};

// Whether the point lies in one of the parts.
bool inAny(const std::vector<TRect>& parts, TPoint point) {
  return std::any_of(parts.begin(), parts.end(), [&](const TRect& r) { return r.Contains(point); });
}

// Paint parts in order, to compare those noted with those expected.
std::vector<TRect> byPlace(std::vector<TRect> parts) {
  std::sort(parts.begin(), parts.end(), [](const TRect& a, const TRect& b) {
    return std::tie(a.Left, a.Top, a.Right, a.Bottom) < std::tie(b.Left, b.Top, b.Right, b.Bottom);
  });
  return parts;
}

// Rectangles invalidated before a paint are painted one by one, each alone; those that overlap
// join, and past a few the two whose box covers the least more join. The screen shows the new
// colour in each painted part and the old one everywhere else, between them too (the new colour
// is the probe: any paint of more would show it there).
TEST_F(X11Controls, InvalidatedPartsPaintApartAndNothingBetweenThemChanges) {
  constexpr int kLeft = 100, kTop = 100, kWidth = 400, kHeight = 300;
  auto f = shownForm(kLeft, kTop, kWidth, kHeight);
  auto* control = new TPartsControl(f.get());
  control->SetParent(f.get());
  control->SetBounds(0, 0, kWidth, kHeight);
  constexpr gdip::ARGB kOld = 0xFF3050A0, kNew = 0xFFE08020;
  // Whether the control's pixels on the screen are kNew exactly in `parts`, kOld elsewhere.
  const auto showsNewIn = [&](const std::vector<TRect>& parts) {
    return shows({kLeft, kTop, kLeft + kWidth, kTop + kHeight},
                 [&](TPoint at) { return inAny(parts, at) ? kNew : kOld; });
  };
  struct Case {
    const char* name;
    std::vector<TRect> invalidated;
    std::vector<TRect> painted;
  };
  const Case cases[] = {
      {"two far corners", {{10, 10, 40, 40}, {350, 250, 390, 290}}, {{10, 10, 40, 40}, {350, 250, 390, 290}}},
      {"two overlapping join", {{10, 10, 60, 60}, {40, 40, 100, 90}}, {{10, 10, 100, 90}}},
      {"past the cap the nearest two join",
       {{10, 10, 40, 40}, {50, 10, 80, 40}, {350, 10, 390, 40}, {10, 250, 40, 290}, {350, 250, 390, 290}},
       {{10, 10, 80, 40}, {10, 250, 40, 290}, {350, 10, 390, 40}, {350, 250, 390, 290}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->Colour = kOld;
    control->Invalidate();
    ASSERT_TRUE(waitUntil([&] { return showsNewIn({}); }));
    control->Painted.clear();
    control->Colour = kNew;
    control->ToInvalidate = c.invalidated;
    server.click(1, kLeft + kWidth / 2, kTop + kHeight / 2);
    EXPECT_TRUE(waitUntil([&] { return showsNewIn(c.painted); }));
    EXPECT_EQ(byPlace(control->Painted), c.painted);
  }
}

// A child moved, resized, hidden, shown, invalidated or drawn on outside a paint has its parent
// paint again only where the child was and is, as a window system exposes them. The parent's
// colour changes behind its back: any paint of more would show the new colour there. A part the
// press invalidates besides shows that the paint reached the screen.
TEST_F(X11Controls, AChildsChangeRepaintsItsParentOnlyWhereTheChildWasAndIs) {
  constexpr int kLeft = 100, kTop = 100, kWidth = 400, kHeight = 300;
  auto f = shownForm(kLeft, kTop, kWidth, kHeight);
  auto* parent = new TPartsControl(f.get());
  parent->SetParent(f.get());
  parent->SetBounds(0, 0, kWidth, kHeight);
  auto* child = new TPartsControl(f.get());
  child->SetParent(parent);
  constexpr gdip::ARGB kOld = 0xFF3050A0, kNew = 0xFFE08020, kChild = 0xFF20A040;
  child->Colour = kChild;
  const TRect home{20, 20, 80, 60}, probe{370, 270, 400, 300};
  parent->ToInvalidate = {probe};
  // Whether the parent's pixels on the screen show the child in `childAt`, else kNew in
  // `parts`, else kOld.
  const auto showsChildOver = [&](const TRect& childAt, const std::vector<TRect>& parts) {
    return shows({kLeft, kTop, kLeft + kWidth, kTop + kHeight},
                 [&](TPoint at) { return childAt.Contains(at) ? kChild : inAny(parts, at) ? kNew : kOld; });
  };
  struct Case {
    const char* name;
    bool shownBefore;
    std::function<void()> change;
    TRect childAfter;           // where the child shows after the change (empty: hidden)
    std::vector<TRect> parent;  // what the parent paints again, the probe aside
  };
  const Case cases[] = {
      {"moved far", true, [&] { child->SetBounds(200, 150, 60, 40); }, {200, 150, 260, 190},
       {home, {200, 150, 260, 190}}},
      {"moved a little", true, [&] { child->SetBounds(40, 30, 60, 40); }, {40, 30, 100, 70}, {{20, 20, 100, 70}}},
      {"shrunk", true, [&] { child->SetBounds(20, 20, 30, 20); }, {20, 20, 50, 40}, {home}},
      {"hidden", true, [&] { child->SetVisible(false); }, {}, {home}},
      {"shown", false, [&] { child->SetVisible(true); }, home, {home}},
      {"invalidated", true, [&] { child->Invalidate(); }, home, {home}},
      {"drawn on outside a paint", true,
       [&] {
         gdip::Graphics g(*child->SurfaceBitmap());
         g.fillRectangle(gdip::Brush::solid(kChild), gdip::RectF{0, 0, float(home.Width()), float(home.Height())});
       },
       home,
       {home}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parent->AtPress = nullptr;
    child->SetBounds(home.Left, home.Top, home.Width(), home.Height());
    child->SetVisible(c.shownBefore);
    parent->Colour = kOld;
    parent->Invalidate();
    ASSERT_TRUE(waitUntil([&] { return showsChildOver(c.shownBefore ? home : TRect{}, {}); }));
    parent->Painted.clear();
    parent->Colour = kNew;
    parent->AtPress = c.change;
    server.click(1, kLeft + probe.Left + 10, kTop + probe.Top + 10);
    std::vector<TRect> expected = c.parent;
    expected.push_back(probe);
    EXPECT_TRUE(waitUntil([&] { return showsChildOver(c.childAfter, expected); }));
    EXPECT_EQ(byPlace(parent->Painted), byPlace(expected));
  }
}

// --- Bold Chinese

// WenQuanYi has no bold face: a bold Chinese caption is emboldened, so it shows more ink.
TEST_F(X11Controls, ABoldChineseCaptionShowsBolderThanARegularOne) {
  auto f = shownForm(100, 100, 300, 100);
  f->SetColor(clWhite);
  auto label = [&](int top, bool bold) {
    auto* l = new TLabel(f.get());
    l->SetParent(f.get());
    l->SetBounds(10, top, 200, 30);
    l->Font()->SetHeight(-20);
    if (bold) l->Font()->SetStyle(TFontStyles{fsBold});
    l->SetCaption("网址名称");
  };
  label(10, false);
  label(50, true);
  settle();
  auto ink = [&](int top) {
    const std::vector<std::uint32_t> px = image(server.root(), kScreenWidth, kScreenHeight);
    int dark = 0;
    for (int y = 100 + top; y < 100 + top + 30; ++y)
      for (int x = 110; x < 310; ++x)
        if ((px[static_cast<std::size_t>(y) * kScreenWidth + x] & 0xFF) < 0x80) ++dark;
    return dark;
  };
  const int regular = ink(10), bold = ink(50);
  EXPECT_GT(regular, 50) << "the caption shows";
  EXPECT_GT(bold, regular * 6 / 5) << "regular " << regular << ", bold " << bold;
}

// --- Message boxes

// A question in the program's language: its buttons read as the program set them, it shows the
// question icon, and it asks the window manager for no minimize or maximize.
TEST_F(X11Controls, AQuestionBoxSpeaksTheProgramsLanguage) {
  TDialogButtonCaptions& captions = DialogButtonCaptions();
  const TDialogButtonCaptions before = captions;
  captions.Yes = "是";
  captions.No = "否";
  captions.Cancel = "取消";
  struct Restore {
    TDialogButtonCaptions& captions;
    TDialogButtonCaptions before;
    ~Restore() {
      captions = before;
      Application().ModalDriver = nullptr;
    }
  } restore{captions, before};
  std::vector<std::string> shown;
  win::Rect icon;
  std::vector<std::uint32_t> motif;
  Application().ModalDriver = [&](TCustomForm& box) {
    // A failed assertion below returns early: the box is then cancelled, so ShowModal returns
    // and the case ends failed instead of waiting for ctest's limit.
    struct CancelUnanswered {
      TCustomForm& box;
      bool answered = false;
      ~CancelUnanswered() {
        if (!answered) box.SetModalResult(mrCancel);
      }
    } cancel{box};
    TButton* no = nullptr;
    for (TControl* c : box.ControlList())
      if (auto* b = dynamic_cast<TButton*>(c)) {
        shown.push_back(b->Caption());
        if (b->Caption() == "否") no = b;
      }
    ASSERT_NE(no, nullptr);
    ASSERT_TRUE(waitUntil([&] { return viewable(xwindow(box)); }));
    const win::Rect r = geometry(xwindow(box));
    icon = boxOf(static_cast<TColor>(0xC06020), r);  // the question icon's blue (BGR)
    Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xwindow(box), atom("_MOTIF_WM_HINTS"), XCB_GET_PROPERTY_TYPE_ANY, 0, 5), nullptr));
    if (p) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(p.get()));
      motif.assign(v, v + xcb_get_property_value_length(p.get()) / 4);
    }
    int x = no->Width() / 2, y = no->Height() / 2;
    no->ClientToScreen(x, y);
    server.click(1, x, y);
    cancel.answered = true;
  };
  TMessageBoxRequest request;
  request.Text = "配置已修改，您要保存吗？";
  request.Caption = "确认";
  request.Flags = MB_YESNOCANCEL | MB_ICONQUESTION;
  EXPECT_EQ(DialogService().MessageBox(request), IDNO);
  EXPECT_EQ(shown, (std::vector<std::string>{"是", "否", "取消"}));
  EXPECT_GE(icon.width(), 24) << "the question icon shows";
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_EQ(motif[0] & 1, 1u) << "the functions are given";
  EXPECT_EQ(motif[1] & (8 | 16), 0u) << "neither minimize nor maximize";
}

// --- Chinese through the desktop's input method

// An input method of the test's own (XIM, libxcb-imdkit's server side) turns "z" into "中文".
class X11InputMethod : public X11Controls {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.name().empty());
    method = std::make_unique<platform::x11::testing::InputMethodServer>(
        server.name(), "classroomtest", std::map<std::uint32_t, std::string>{{XK_z, "中文"}});
    ASSERT_TRUE(method->running());
    env.set("XMODIFIERS", "@im=classroomtest");  // as a desktop with an input method sets it
    X11Controls::SetUp();
  }
  void TearDown() override {
    second.reset();
    shown.reset();
    X11Controls::TearDown();
    method.reset();
  }
  // An edit of 20-pixel text on the form, made white.
  static TEdit* editOn(TForm& form) {
    form.SetColor(clWhite);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 200, 30);
    edit->Font()->SetHeight(-20);
    return edit;
  }
  // An edit on a white form, focused, once the method takes its keys.
  TEdit* focusedEdit() {
    shown = shownForm(100, 100, 300, 60);
    TEdit* edit = editOn(*shown);
    edit->SetFocus();
    settle();
    EXPECT_TRUE(methodTakesTheKeys([&] { return edit->Text(); }))
        << "the input method gets the keys, and those it leaves go on: " << edit->Text();
    return edit;
  }
  // An edit on a new form below the first, focused, once the form has the keyboard.
  TEdit* editOnANewForm() {
    second = shownForm(100, 200, 300, 60);
    TEdit* edit = editOn(*second);
    edit->SetFocus();
    EXPECT_TRUE(waitUntil([&] {
      Reply<xcb_get_input_focus_reply_t> f(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
      return f && f->focus == xwindow(*second);
    })) << "the new window has the keyboard";
    return edit;
  }
  // Until the method has the window's context, keys go on as they are: types "a" until it has one,
  // then waits for the last ones back from it, until `text` shows every "a" typed.
  bool methodTakesTheKeys(const std::function<std::string()>& text) {
    int typed = 0;
    return waitUntil([&] {
      key(XK_a);
      ++typed;
      return method->keysSeen() > 0;
    }) && waitUntil([&] { return text() == std::string(static_cast<std::size_t>(typed), 'a'); });
  }
  // Dark pixels of the screen within `area` (text in black on a light field).
  int darkPixels(const win::Rect& area) {
    int dark = 0;
    const std::vector<std::uint32_t> px = image(server.root(), kScreenWidth, kScreenHeight);
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if ((px[static_cast<std::size_t>(y) * kScreenWidth + x] & 0xFF) < 0x80) ++dark;
    return dark;
  }
  platform::testing::ScopedEnv env;
  std::unique_ptr<platform::x11::testing::InputMethodServer> method;
  std::unique_ptr<TForm> shown, second;
};

TEST_F(X11InputMethod, ChineseTypedThroughTheInputMethodGoesIntoTheEdit) {
  TEdit* edit = focusedEdit();
  ASSERT_FALSE(HasFailure());
  edit->SelectAll();
  key(XK_z);
  EXPECT_TRUE(waitUntil([&] { return edit->Text() == "中文"; })) << edit->Text();
  key(XK_b);
  EXPECT_TRUE(waitUntil([&] { return edit->Text() == "中文b"; })) << "a key the method leaves is typed as it is: "
                                                                   << edit->Text();
  // The committed text shows in the field.
  EXPECT_GT(darkPixels({113, 115, 160, 135}), 40);
}

// A key typed while the method has yet to answer the program (here about the caret's new place)
// goes to the method once it answers, not only with the next key.
TEST_F(X11InputMethod, AKeyTypedWhileTheMethodIsBusyGoesInOnceItAnswers) {
  TEdit* edit = focusedEdit();
  ASSERT_FALSE(HasFailure());
  edit->SelectAll();
  key(XK_z);
  ASSERT_TRUE(waitUntil([&] { return edit->Text() == "中文"; })) << edit->Text();
  ASSERT_TRUE(method->pause());
  edit->SetSelStart(0);  // the caret moves: the method is told of its place and has to answer
  settle();
  key(XK_b);
  method->resume();
  EXPECT_TRUE(waitUntil([&] { return edit->Text() == "b中文"; })) << edit->Text();
  const int textAndCaret = darkPixels({113, 115, 160, 135});
  EXPECT_GT(textAndCaret, 40) << "the text shows";
}

// A key typed into a new window at once, while the method is still making the window's context
// (here it is slow to answer), goes through the method once the context is made.
TEST_F(X11InputMethod, AKeyTypedWhileTheNewWindowsContextIsMadeGoesThroughTheMethod) {
  focusedEdit();
  ASSERT_FALSE(HasFailure());
  const int contexts = method->contextsMade();
  ASSERT_TRUE(method->pause());
  TEdit* edit = editOnANewForm();
  ASSERT_FALSE(HasFailure());
  key(XK_z);
  method->resume();
  EXPECT_TRUE(waitUntil([&] { return edit->Text() == "中文"; })) << edit->Text();
  EXPECT_EQ(method->contextsMade(), contexts + 1);
  EXPECT_TRUE(method->focused()) << "the new context took the focus before the key";
  EXPECT_TRUE(waitUntil([&] { return darkPixels({113, 215, 160, 235}) > 40; })) << "the text shows";
}

// A method that stops answering while it makes a new window's context keeps no key: those typed
// meanwhile go in as they are once it is overdue, in order, and so do the keys after them; once
// it answers at last, it takes the keys again.
TEST_F(X11InputMethod, KeysTypedWhileAFrozenMethodMakesTheContextGoInAsTheyAre) {
  // Every request to the method is timed on the test's clock, which moves only when told.
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  focusedEdit();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(method->pause());
  TEdit* edit = editOnANewForm();
  ASSERT_FALSE(HasFailure());
  key(XK_b);
  key(XK_z);
  EXPECT_EQ(edit->Text(), "") << "the keys wait for the method a while";
  clock.advance(platform::x11::XDisplay::kInputMethodPatienceMs);
  EXPECT_TRUE(waitUntil([&] { return edit->Text() == "bz"; })) << "as they are, in order: " << edit->Text();
  key(XK_c);
  EXPECT_EQ(edit->Text(), "bzc") << "a key after them goes in at once";
  EXPECT_TRUE(waitUntil([&] { return darkPixels({113, 215, 160, 235}) > 40; })) << "the text shows";

  const int seen = method->keysSeen();
  method->resume();
  int typed = 0;
  EXPECT_TRUE(waitUntil([&] {
    key(XK_a);
    ++typed;
    return method->keysSeen() > seen;
  })) << "the method takes the keys again once it answers";
  EXPECT_TRUE(waitUntil([&] { return edit->Text() == "bzc" + std::string(static_cast<std::size_t>(typed), 'a'); }))
      << edit->Text();
  edit->SelectAll();
  key(XK_z);
  EXPECT_TRUE(waitUntil([&] { return edit->Text() == "中文"; })) << edit->Text();
}

// What the method composes goes into the edit part of an editable combo box, over its selection.
TEST_F(X11InputMethod, ChineseTypedThroughTheInputMethodGoesIntoAComboBoxsEdit) {
  auto f = shownForm(100, 100, 300, 60);
  auto* combo = new TComboBox(f.get());
  combo->SetParent(f.get());
  combo->SetStyle(csDropDown);
  combo->SetBounds(10, 10, 200, 24);
  combo->Font()->SetHeight(-16);
  combo->SetText("old");
  std::vector<std::string> changes;
  combo->OnChange = [&](platform::TObject*) { changes.push_back(combo->Text()); };
  combo->SetFocus();
  settle();
  ASSERT_TRUE(methodTakesTheKeys([&] { return combo->Text(); })) << "the input method gets the keys: " << combo->Text();
  combo->SelectAll();
  changes.clear();
  key(XK_z);
  EXPECT_TRUE(waitUntil([&] { return combo->Text() == "中文"; })) << combo->Text();
  key(XK_b);
  EXPECT_TRUE(waitUntil([&] { return combo->Text() == "中文b"; })) << combo->Text();
  EXPECT_EQ(changes.back(), "中文b");
  EXPECT_GT(darkPixels({113, 113, 160, 131}), 40) << "the text shows in the field";
}

}  // namespace
}  // namespace vcl
