#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/virtual_clock.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/img_list.h"
#include "platform/vcl/list_box.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/tool_bar.h"
#include "vcl_test_support.h"

namespace vcl {
namespace {

namespace gdip = platform::gdiplus;
using testing::Rgb;

class Controls : public platform::win::testing::FreshRuntime {};

TEST_F(Controls, ActionsRunThroughTheirListAndReachTheirClients) {
  TForm form;
  auto* list = new TActionList(&form);
  auto* pen = new TAction(&form);
  auto* eraser = new TAction(&form);
  for (TAction* a : {pen, eraser}) {
    a->SetActionList(list);
    a->SetGroupIndex(1);
    a->SetAutoCheck(true);
  }
  pen->SetCaption("Pen");
  std::vector<std::string> log;
  pen->OnExecute = [&](platform::TObject*) { log.push_back("pen"); };
  eraser->OnExecute = [&](platform::TObject*) { log.push_back("eraser"); };
  pen->OnUpdate = [&](platform::TObject*) { log.push_back("update"); };

  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetAction(pen);
  EXPECT_EQ(button->Caption(), "Pen");
  button->Click();
  EXPECT_TRUE(pen->Checked());
  eraser->Execute();
  EXPECT_TRUE(eraser->Checked());
  EXPECT_FALSE(pen->Checked());  // one checked action per group
  EXPECT_EQ(log, (std::vector<std::string>{"update", "pen", "eraser"}));

  // A disabled action does nothing and disables its clients; the list may take an action.
  log.clear();
  pen->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(pen->Execute());
  pen->SetEnabled(true);
  list->OnExecute = [&](TBasicAction* a, bool& handled) {
    log.push_back("list");
    handled = a == pen;
  };
  pen->Execute();
  eraser->Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"update", "update", "list", "list", "eraser"}));

  // A control's own OnClick wins over its action.
  log.clear();
  button->OnClick = [&](platform::TObject*) { log.push_back("own"); };
  button->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"own"}));
}

TEST_F(Controls, ToolButtonsFollowGroupsAndActions) {
  TForm form;
  auto* bar = new TRzToolbar(&form);
  bar->SetParent(&form);
  std::vector<TRzToolButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TRzToolButton(&form);
    b->SetParent(bar);
    b->SetGroupIndex(1);
    buttons.push_back(b);
  }
  EXPECT_EQ(buttons[1]->Left(), bar->Margin() + bar->ButtonWidth());
  bar->SetOrientation(orVertical);
  EXPECT_EQ(buttons[1]->Top(), bar->Margin() + bar->ButtonHeight());
  EXPECT_EQ(buttons[1]->Left(), bar->Margin());

  buttons[0]->Click();
  EXPECT_TRUE(buttons[0]->Down());
  buttons[0]->Click();  // AllowAllUp off: stays down
  EXPECT_TRUE(buttons[0]->Down());
  buttons[2]->Click();
  EXPECT_FALSE(buttons[0]->Down());
  EXPECT_TRUE(buttons[2]->Down());
  buttons[2]->SetAllowAllUp(true);
  buttons[2]->Click();
  EXPECT_FALSE(buttons[2]->Down());

  auto* action = new TAction(&form);
  action->SetCaption("Spotlight");
  buttons[1]->SetAction(action);
  action->SetChecked(true);
  EXPECT_TRUE(buttons[1]->Down());
  EXPECT_EQ(buttons[1]->Caption(), "Spotlight");
  action->SetChecked(false);
  EXPECT_FALSE(buttons[1]->Down());
}

TEST_F(Controls, TypingIntoAComboBox) {
  TForm form;
  auto* combo = new TComboBox(&form);
  combo->SetParent(&form);
  combo->Items()->SetCommaText("100,200");
  combo->SetItemIndex(0);
  std::vector<std::string> changes;
  combo->OnChange = [&](platform::TObject*) { changes.push_back(combo->Text()); };
  // The key handler sees each key first; a zeroed key goes no further.
  combo->OnKeyPress = [](platform::TObject*, char16_t& key) {
    if (key == u'x') key = 0;
  };
  for (char16_t key : {u'5', u'x', u'\b', u'\b', u'\b', u'\b', u'\b', u'7', u'\r'}) combo->KeyPress(key);
  EXPECT_EQ(changes, (std::vector<std::string>{"1005", "100", "10", "1", "", "7"}));
  EXPECT_EQ(combo->Text(), "7");
  // A drop-down list takes no typing.
  combo->SetStyle(csDropDownList);
  char16_t key = u'8';
  combo->KeyPress(key);
  EXPECT_EQ(combo->Text(), "7");
  EXPECT_EQ(key, u'8');
}

TEST_F(Controls, ComboAndRadioGroupItemsIndexesAndEvents) {
  TForm form;
  auto* combo = new TComboBox(&form);
  combo->SetParent(&form);
  std::vector<std::string> log;
  combo->OnChange = [&](platform::TObject*) { log.push_back("change"); };
  combo->OnClick = [&](platform::TObject*) { log.push_back("click"); };
  combo->Items()->SetCommaText("Red,Green,Blue");
  combo->SetItemIndex(1);  // by code: no event
  EXPECT_EQ(combo->Text(), "Green");
  EXPECT_TRUE(log.empty());
  combo->SelectItem(2);  // by the user
  EXPECT_EQ(log, (std::vector<std::string>{"click", "change"}));
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->Items()->Delete(2);
  EXPECT_EQ(combo->ItemIndex(), -1);

  auto* group = new TRadioGroup(&form);
  group->SetParent(&form);
  int clicks = 0;
  group->OnClick = [&](platform::TObject*) { ++clicks; };
  group->Items()->SetCommaText("One,Two,Three");
  EXPECT_EQ(group->ButtonCount(), 3);
  EXPECT_EQ(group->Buttons(1)->Caption(), "Two");
  group->SetItemIndex(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(group->Buttons(1)->Checked());
  group->Buttons(2)->Click();  // the user picks the third
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_FALSE(group->Buttons(1)->Checked());
  EXPECT_EQ(clicks, 2);
  group->Items()->Delete(2);
  EXPECT_EQ(group->ButtonCount(), 2);
  EXPECT_EQ(group->ItemIndex(), -1);
  // The buttons are the group's and unnamed.
  EXPECT_EQ(group->Buttons(0)->Owner(), group);
  EXPECT_TRUE(group->Buttons(0)->Name().empty());
  // A disabled group's buttons are disabled too (drawn grey, taking no click), also those the
  // items make afterwards.
  group->SetEnabled(false);
  group->Items()->Add("Four");
  for (int i = 0; i < group->ButtonCount(); ++i) EXPECT_FALSE(group->Buttons(i)->Enabled()) << i;
  group->SetEnabled(true);
  for (int i = 0; i < group->ButtonCount(); ++i) EXPECT_TRUE(group->Buttons(i)->Enabled()) << i;

  auto* check = new TCheckBox(&form);
  check->SetParent(&form);
  int checkClicks = 0;
  check->OnClick = [&](platform::TObject*) { ++checkClicks; };
  check->Click();
  EXPECT_TRUE(check->Checked());
  check->SetChecked(false);  // by code: also fires OnClick, as the VCL does
  EXPECT_EQ(checkClicks, 2);
}

TEST_F(Controls, AlignedPanelsShareTheClientArea) {
  TForm form;
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 512, 382);
  auto* buttons = new TPanel(&form);
  buttons->SetParent(&form);
  buttons->SetHeight(44);
  buttons->SetAlign(alBottom);
  auto* client = new TPanel(&form);
  client->SetParent(&form);
  client->SetBorderWidth(8);
  client->SetAlign(alClient);
  EXPECT_EQ(buttons->BoundsRect(), (TRect{0, 338, 512, 382}));
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 0, 512, 338}));
  auto* inner = new TMemo(&form);
  inner->SetParent(client);
  inner->SetAlign(alClient);
  EXPECT_EQ(inner->BoundsRect(), (TRect{9, 9, 503, 329}));  // border width and bevel
  form.SetHeight(400);
  EXPECT_EQ(buttons->Top(), 356);
  // Fonts follow the parent until a control sets its own.
  form.Font()->SetSize(12);
  EXPECT_EQ(inner->Font()->GetSize(), 12);
  inner->Font()->SetName("DejaVu Sans");
  form.Font()->SetSize(9);
  EXPECT_EQ(inner->Font()->GetSize(), 12);
  EXPECT_FALSE(inner->ParentFont());
}

TEST_F(Controls, ListViewColumnsAndItems) {
  TForm form;
  form.SetBounds(0, 0, 300, 200);  // room for the list to be seen, and painted
  auto* list = new TListView(&form);
  list->SetParent(&form);
  list->SetViewStyle(vsReport);
  list->Columns().Add()->SetCaption("Name");
  list->Columns().Add()->SetCaption("Size");
  TListItem* item = list->Items().Add();
  item->SetCaption("a.png");
  item->SubItems()->Add("12 KB");
  EXPECT_EQ(list->Columns().Count(), 2);
  EXPECT_EQ(list->Columns().Items(1)->Caption(), "Size");
  EXPECT_EQ(list->Columns().Items(5), nullptr);
  EXPECT_EQ(list->Items().Item(0)->SubItems()->Strings(0), "12 KB");
  EXPECT_NE(list->Surface(), nullptr);
}

// Dark pixels (text) in a rectangle of the control's picture.
int inkIn(TControl& control, const TRect& r) {
  control.Repaint();
  int ink = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if ((testing::Rgb(*control.Surface(), x, y) & 0xFF) < 0x80) ++ink;
  return ink;
}

TEST_F(Controls, OwnerDataListViewAsksForItsRowsAndSelectsByClicks) {
  TForm form;
  form.SetBounds(0, 0, 300, 200);
  auto* list = new TListView(&form);
  list->SetParent(&form);
  list->SetViewStyle(vsReport);
  list->SetOwnerData(true);
  list->SetGridLines(true);
  list->Columns().Add()->SetWidth(100);
  list->Columns().Add()->SetWidth(140);
  std::vector<int> asked;
  list->OnData = [&](platform::TObject*, TListItem* item) {
    asked.push_back(item->Index());
    item->SetCaption("WWW");
    item->SubItems()->Add(std::to_string(item->Index()));
  };
  // Odd rows grey, row 0 bold.
  list->OnCustomDrawItem = [](TListView* sender, TListItem* item, TCustomDrawState, bool&) {
    if (item->Index() % 2) sender->Canvas()->Brush.Color = 0xF3F3F3;
    sender->Canvas()->Font.SetStyle(item->Index() == 0 ? TFontStyles{fsBold} : TFontStyles{});
  };
  std::vector<int> changes;
  list->OnChange = [&](platform::TObject*) { changes.push_back(list->ItemIndex()); };
  list->SetItemCount(3);
  EXPECT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->Items().Count(), 0);
  list->Repaint();
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
  const TRect row0 = list->ItemRect(0), row1 = list->ItemRect(1);
  EXPECT_EQ(testing::Rgb(*list->Surface(), 200, row1.Top + 2), 0xF3F3F3u);
  EXPECT_EQ(testing::Rgb(*list->Surface(), 200, row0.Top + 2), ColorToArgb(clWindow) & 0xFFFFFFu);
  EXPECT_GT(inkIn(*list, {row0.Left, row0.Top, 100, row0.Bottom - 1}),
            inkIn(*list, {row1.Left, row1.Top, 100, row1.Bottom - 1}));
  // Grid lines under the rows.
  EXPECT_EQ(testing::Rgb(*list->Surface(), 200, row1.Top - 1), ColorToArgb(clBtnFace) & 0xFFFFFFu);
  struct Click {
    TMouseButton button;
    int row;  // -1: below the rows
    int selected;
  } clicks[] = {{mbLeft, 1, 1}, {mbLeft, 1, 1}, {mbRight, 2, 2}, {mbLeft, -1, -1}, {mbLeft, 0, 0}};
  for (const Click& c : clicks) {
    const int y = c.row < 0 ? list->ItemRect(3).Top + 2 : list->ItemRect(c.row).Top + 2;
    list->MouseDown(c.button, {}, 150, y);
    list->MouseUp(c.button, {}, 150, y);
    EXPECT_EQ(list->ItemIndex(), c.selected);
  }
  // A shorter list keeps a selection it still has and drops one it has not.
  list->SetItemCount(2);
  EXPECT_EQ(list->ItemIndex(), 0);
  list->SetItemIndex(1);
  list->SetItemCount(1);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(changes, (std::vector<int>{1, 2, -1, 0, 1, -1}));
  testing::SavePicture(*list->Surface(), "owner_data_list_view");
}

TEST_F(Controls, OwnerDrawnListBoxRowsOfTheirOwnHeights) {
  TForm form;
  form.SetBounds(0, 0, 300, 300);
  auto* box = new TListBox(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 100, 200);
  box->SetStyle(lbOwnerDrawVariable);
  box->SetItemHeight(20);
  box->OnMeasureItem = [](TWinControl*, int index, int& height) {
    if (index == 1) height = 50;
  };
  std::vector<std::string> drawn;
  box->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
    TCanvas& canvas = *static_cast<TListBox*>(control)->Canvas();
    drawn.push_back(std::to_string(index) + "@" + std::to_string(rect.Top) + "-" + std::to_string(rect.Bottom) +
                    (state.Contains(odSelected) ? " selected" : ""));
    canvas.FillRect(rect);
  };
  TComponent tag;
  box->Items()->AddObject("a", nullptr);
  box->Items()->AddObject("b", &tag);
  box->Items()->AddObject("c", nullptr);
  EXPECT_EQ(box->Items()->Objects(1), &tag);
  box->SetItemIndex(2);
  box->Repaint();
  EXPECT_EQ(drawn, (std::vector<std::string>{"0@0-20", "1@20-70", "2@70-90 selected"}));
  EXPECT_EQ(testing::Rgb(*box->Surface(), 50, 80), ColorToArgb(clHighlight) & 0xFFFFFFu);
  EXPECT_EQ(testing::Rgb(*box->Surface(), 50, 30), ColorToArgb(clWindow) & 0xFFFFFFu);
  struct At {
    int y;
    bool existing;
    int row;
  } points[] = {{0, true, 0}, {69, true, 1}, {70, true, 2}, {89, true, 2}, {90, true, -1}, {90, false, 3}};
  for (const At& p : points) EXPECT_EQ(box->ItemAtPos(Point(10, p.y), p.existing), p.row) << p.y;
  box->SetItemIndex(7);
  EXPECT_EQ(box->ItemIndex(), -1);
  box->Clear();
  EXPECT_EQ(box->ItemAtPos(Point(10, 0), true), -1);
}

TEST_F(Controls, ALongListBoxMeasuresTheRowsItShowsAndScrollsDownToItsLastRow) {
  TForm form;
  form.SetBounds(0, 0, 300, 300);
  auto* box = new TListBox(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 100, 100);
  box->SetStyle(lbOwnerDrawVariable);
  box->SetItemHeight(20);
  // Every third row is 50 high; the rows are measured at the width they are drawn.
  std::vector<int> measured, widths;
  box->OnMeasureItem = [&](TWinControl* control, int index, int& height) {
    measured.push_back(index);
    widths.push_back(static_cast<TListBox*>(control)->RowWidth());
    if (index % 3 == 1) height = 50;
  };
  std::vector<std::string> drawn;
  box->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState) {
    drawn.push_back(std::to_string(index) + "@" + std::to_string(rect.Top));
  };
  box->Items()->BeginUpdate();
  for (int i = 0; i < 1000; ++i) box->Items()->Add("row " + std::to_string(i));
  box->Items()->EndUpdate();
  box->Repaint();
  EXPECT_LT(measured.size(), 20u) << "only the rows that show (and enough to know the bar is needed)";
  EXPECT_EQ(box->RowWidth(), 100 - TListBox::kScrollBarWidth);
  EXPECT_EQ(widths.back(), box->RowWidth());
  EXPECT_EQ(drawn, (std::vector<std::string>{"0@0", "1@20", "2@70", "3@90"}));
  EXPECT_EQ(box->RowsHeight(150), 150);
  EXPECT_EQ(box->ItemAtPos(Point(10, 75), true), 2);
  EXPECT_EQ(box->ItemAtPos(Point(90, 75), true), -1) << "over the scroll bar";

  // Rows 993 (20), 994 (50), 995 (20), 996 (20), 997 (50), 998 (20), 999 (20): the last page
  // starts at 997 (90 pixels), 996 would need 110.
  struct Scroll {
    int to;
    int top;
  } scrolls[] = {{5, 5}, {-3, 0}, {5000, 997}, {996, 996}, {998, 997}};
  for (const Scroll& c : scrolls) {
    box->SetTopIndex(c.to);
    EXPECT_EQ(box->TopIndex(), c.top) << c.to;
  }
  measured.clear();
  drawn.clear();
  box->Repaint();
  EXPECT_EQ(drawn, (std::vector<std::string>{"997@0", "998@50", "999@70"}));
  EXPECT_EQ(box->ItemAtPos(Point(10, 85), true), 999);
  EXPECT_EQ(box->ItemAtPos(Point(10, 95), true), -1) << "below the last row";
  EXPECT_EQ(box->ItemRect(999).Top, 70);
  EXPECT_EQ(box->ItemRect(996).Top, -20);

  // The wheel scrolls three rows a notch; the bar puts the rows at the point pressed.
  box->MouseWheel({}, 120, 10, 10);
  EXPECT_EQ(box->TopIndex(), 994);
  box->MouseWheel({}, -240, 10, 10);
  EXPECT_EQ(box->TopIndex(), 997);
  box->MouseDown(mbLeft, {}, 95, 0);
  box->MouseUp(mbLeft, {}, 95, 0);
  EXPECT_EQ(box->TopIndex(), 0);
  box->MouseDown(mbLeft, {}, 95, 50);
  box->MouseMove({}, 95, 99);
  box->MouseUp(mbLeft, {}, 95, 99);
  EXPECT_EQ(box->TopIndex(), 990);

  // Few rows: no bar, nothing scrolls, the whole width.
  box->Items()->BeginUpdate();
  box->Clear();
  for (int i = 0; i < 3; ++i) box->Items()->Add("row");
  box->Items()->EndUpdate();
  EXPECT_EQ(box->TopIndex(), 0);
  EXPECT_EQ(box->RowWidth(), 100);
  EXPECT_EQ(box->RowsHeight(1000), 90);
  box->MouseWheel({}, -120, 10, 10);
  EXPECT_EQ(box->TopIndex(), 0);
}

TEST_F(Controls, TimersFireOnTheMainLoopInVirtualTime) {
  platform::VirtualClock clock;
  platform::ScopedClock use(clock);
  TComponent owner;
  auto* timer = new TTimer(&owner);
  int fired = 0;
  timer->OnTimer = [&](platform::TObject*) { ++fired; };
  timer->SetInterval(100);  // restarts the period from now
  clock.advance(99);
  Application().ProcessMessages();
  EXPECT_EQ(fired, 0);
  clock.advance(1);
  Application().ProcessMessages();
  clock.advance(100);
  Application().ProcessMessages();
  EXPECT_EQ(fired, 2);
  timer->SetEnabled(false);
  clock.advance(500);
  Application().ProcessMessages();
  EXPECT_EQ(fired, 2);
  delete timer;  // a freed timer is disarmed
  clock.advance(500);
  Application().ProcessMessages();
  EXPECT_EQ(fired, 2);
}

TEST_F(Controls, ImageListsCutStripsAndDrawByIndex) {
  TImageList images;
  gdip::Bitmap strip(32, 16);
  {
    gdip::Graphics g(strip);
    g.fillRectangle(gdip::Brush::solid(0xFFFF0000), gdip::RectF{0, 0, 16, 16});
    g.fillRectangle(gdip::Brush::solid(0xFF0000FF), gdip::RectF{16, 0, 16, 16});
  }
  EXPECT_EQ(images.Add(strip), 0);
  EXPECT_EQ(images.Count(), 2);
  gdip::Bitmap target(40, 20);
  {
    gdip::Graphics g(target);
    images.Draw(g, 0, 0, 1);
    images.Draw(g, 20, 0, 0, false);
    images.Draw(g, 0, 0, 7);  // outside the list: nothing
  }
  EXPECT_EQ(Rgb(target, 8, 8), 0x0000FFu);
  const std::uint32_t grey = target.pixel(28, 8);
  EXPECT_EQ((grey >> 16) & 0xFF, grey & 0xFF);  // greyed when disabled
  EXPECT_EQ(images.AddFile("/nonexistent.png"), -1);
  images.SetWidth(24);
  EXPECT_EQ(images.Count(), 0);
}

TEST_F(Controls, AddImagesCopiesAnotherListAtThisListsSize) {
  TImageList small, large;
  large.SetWidth(36);
  large.SetHeight(36);
  for (std::uint32_t color : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
    gdip::Bitmap picture(36, 36);
    gdip::Graphics(picture).clear(color);
    large.Add(picture);
  }
  small.SetWidth(22);
  small.SetHeight(22);
  int changes = 0;
  small.OnChange = [&](platform::TObject*) { ++changes; };
  EXPECT_EQ(small.AddImages(large), 0);
  EXPECT_EQ(changes, 1) << "told once for the whole copy";
  ASSERT_EQ(small.Count(), 3) << "each picture one image, never cut into strips";
  EXPECT_EQ(small.Image(2)->width(), 22);
  EXPECT_EQ(Rgb(*small.Image(2), 11, 11), 0x0000FFu);
  EXPECT_EQ(small.AddImages(small), 3) << "a list may copy itself";
  EXPECT_EQ(small.Count(), 6);
  EXPECT_EQ(Rgb(*small.Image(4), 11, 11), 0x00FF00u);
  EXPECT_EQ(small.AddImages(TImageList()), -1);
  EXPECT_EQ(small.Count(), 6);
}

TEST_F(Controls, ToolBarButtonsFollowTheSizeOfTheirImageList) {
  TForm form;
  TImageList images;
  images.SetWidth(22);
  images.SetHeight(22);
  auto* bar = new TRzToolbar(&form);
  bar->SetParent(&form);
  bar->SetButtonWidth(30);
  bar->SetButtonHeight(28);
  bar->SetImages(&images);
  auto* first = new TRzToolButton(&form);
  first->SetParent(bar);
  auto* second = new TRzToolButton(&form);
  second->SetParent(bar);
  // The list grows to 36 x 36: the buttons keep their margin around the picture.
  images.SetWidth(36);
  images.SetHeight(36);
  EXPECT_EQ(bar->ButtonWidth(), 44);
  EXPECT_EQ(bar->ButtonHeight(), 42);
  EXPECT_EQ(second->Left(), bar->Margin() + 44);
  EXPECT_EQ(second->Height(), 42);
  images.SetWidth(22);
  images.SetHeight(22);
  EXPECT_EQ(bar->ButtonWidth(), 30);
  EXPECT_EQ(bar->ButtonHeight(), 28);
  // Unbound, the list's changes no longer reach the bar; a freed bar leaves the list alone.
  bar->SetImages(nullptr);
  images.SetWidth(36);
  EXPECT_EQ(bar->ButtonWidth(), 30);
  bar->SetImages(&images);
  delete bar;
  images.SetWidth(16);
  EXPECT_EQ(images.Width(), 16);
}

TEST_F(Controls, ScreenCursorTableInstallsReplacesAndRemovesCursors) {
  TScreen screen;
  auto arrow = std::make_shared<TCursorImage>(TCursorImage{gdip::Bitmap(32, 32), 1, 2});
  std::weak_ptr<const TCursorImage> watch = arrow;
  screen.InstallCursor(300, arrow);
  arrow.reset();
  ASSERT_NE(screen.FindCursor(300), nullptr);
  EXPECT_EQ(screen.FindCursor(300)->HotY, 2);
  EXPECT_EQ(screen.FindCursor(301), nullptr);
  // A new cursor under the same id releases the old one.
  screen.InstallCursor(300, std::make_shared<TCursorImage>(TCursorImage{gdip::Bitmap(16, 16), 8, 8}));
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(screen.FindCursor(300)->Picture.width(), 16);
  screen.InstallCursor(300, nullptr);
  EXPECT_EQ(screen.FindCursor(300), nullptr);
  screen.InstallCursor(10000, std::make_shared<TCursorImage>(TCursorImage{gdip::Bitmap(4, 4), 0, 0}));
  screen.RemoveCursor(10000);
  screen.RemoveCursor(12345);
  EXPECT_EQ(screen.FindCursor(10000), nullptr);

  TForm form;
  EXPECT_EQ(form.Cursor(), crDefault);
  form.SetCursor(302);
  EXPECT_EQ(form.Cursor(), 302);
}

// A control that fills what it paints with the next colour of a list, and notes each paint's
// rectangle.
class TCountingControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<TRect> Painted;
  static constexpr gdip::ARGB kColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};

 protected:
  void Paint(gdip::Graphics& g) override {
    g.fillRectangle(gdip::Brush::solid(kColours[Painted.size() % 5]), gdip::RectF{0, 0, float(Width()), float(Height())});
    Painted.push_back(PaintRect());
  }
};

TEST_F(Controls, AnInvalidatedRectangleIsAllThatPaintsAndComposesAgain) {
  TForm form;
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 200, 150);
  auto* control = new TCountingControl(&form);
  control->SetParent(&form);
  control->SetBounds(20, 10, 100, 80);
  form.Show();
  form.Surface();
  ASSERT_EQ(control->Painted.size(), 1u);
  EXPECT_EQ(control->Painted[0], (TRect{0, 0, 100, 80}));
  EXPECT_TRUE(form.InvalidRect().IsEmpty());

  struct Case {
    const char* name;
    std::vector<TRect> invalidated;  // the control's coordinates; {} for Invalidate()
    std::vector<TRect> painted;      // the control's paints, in turn
    TRect composed;                  // the box of what the form composes again
  };
  const Case cases[] = {
      {"one rectangle", {{5, 6, 15, 20}}, {{5, 6, 15, 20}}, {25, 16, 35, 30}},
      {"two apart paint apart", {{5, 6, 15, 20}, {40, 30, 50, 35}}, {{5, 6, 15, 20}, {40, 30, 50, 35}}, {25, 16, 70, 45}},
      {"two overlapping join", {{5, 6, 15, 20}, {10, 15, 50, 35}}, {{5, 6, 50, 35}}, {25, 16, 70, 45}},
      {"two sharing an edge join", {{5, 6, 15, 20}, {15, 6, 30, 20}}, {{5, 6, 30, 20}}, {25, 16, 50, 30}},
      {"cut at the edges", {{-10, 70, 30, 200}}, {{0, 70, 30, 80}}, {20, 80, 50, 90}},
      {"a rectangle outside paints nothing", {{100, 0, 120, 10}}, {}, {}},
      {"whole, then a part: whole", {{}, {5, 6, 15, 20}}, {{0, 0, 100, 80}}, {20, 10, 120, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gdip::Bitmap before = *form.Surface();
    const std::size_t paints = control->Painted.size();
    TRect box;
    for (const TRect& r : c.painted) box = UnionRect(box, r);
    for (const TRect& r : c.invalidated) r.IsEmpty() ? control->Invalidate() : control->Invalidate(r);
    EXPECT_EQ(control->InvalidRect(), box);
    EXPECT_EQ(control->InvalidRects(), c.painted);
    // The form composes the same parts, in its own coordinates.
    EXPECT_EQ(form.InvalidRect(), c.composed);
    const gdip::Bitmap after = *form.Surface();
    ASSERT_EQ(control->Painted.size(), paints + c.painted.size());
    for (std::size_t i = 0; i < c.painted.size(); ++i) EXPECT_EQ(control->Painted[paints + i], c.painted[i]);
    if (c.painted.empty()) continue;
    // Each paint fills the whole control, clipped to its part: the last paint's colour there.
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) {
        std::optional<gdip::ARGB> colour;
        for (std::size_t i = 0; i < c.painted.size(); ++i)
          if (OffsetRect(c.painted[i], 20, 10).Contains({x, y})) colour = TCountingControl::kColours[(paints + i) % 5];
        ASSERT_EQ(after.pixel(x, y), colour.value_or(before.pixel(x, y))) << x << "," << y;
      }
  }
}

// Four quadrants of their own colour, painted in the control's coordinates.
constexpr gdip::ARGB kQuadrants[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

TRect QuadrantRect(int q, int width, int height) {
  const int hw = width / 2, hh = height / 2;
  return {q % 2 ? hw : 0, q / 2 ? hh : 0, q % 2 ? width : hw, q / 2 ? height : hh};
}

class TQuadrantControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void Paint(gdip::Graphics& g) override {
    for (int q = 0; q < 4; ++q) {
      const TRect r = QuadrantRect(q, Width(), Height());
      g.fillRectangle(gdip::Brush::solid(kQuadrants[q]),
                      gdip::RectF{float(r.Left), float(r.Top), float(r.Width()), float(r.Height())});
    }
  }
};

// A control partly outside its parent has a surface of the part that can be seen, shows its
// pixels where they were, and paints the rest once moved into view: painted with graphics
// straight on the form, and through the canvas of a paint box inside a panel moved with it.
TEST_F(Controls, ASurfaceCoversTheVisiblePartAndFollowsItIntoView) {
  struct Case {
    const char* name;
    TPoint at;       // where the 100 x 80 control lies on the 200 x 150 form
    TRect visible;   // its part that can be seen
  };
  const Case cases[] = {
      {"inside", {50, 40}, {0, 0, 100, 80}},
      {"half out left and top", {-50, -40}, {50, 40, 100, 80}},
      {"half out right and bottom", {150, 110}, {0, 0, 50, 40}},
      {"wholly out", {300, 200}, {}},
  };
  for (const bool nested : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (nested ? ", paint box in a panel" : ", control on the form"));
      TForm form;
      form.SetBorderStyle(bsNone);
      form.SetBounds(0, 0, 200, 150);
      form.SetColor(clWhite);
      TControl* painted = nullptr;  // the control whose pixels are looked at
      TControl* moved = nullptr;    // the one placed
      if (nested) {
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(c.at.X, c.at.Y, 100, 80);
        auto* box = new TPaintBox(&form);
        box->SetParent(panel);
        box->SetBounds(0, 0, 100, 80);
        box->OnPaint = [box](platform::TObject*) {
          for (int q = 0; q < 4; ++q) {
            box->Canvas()->Brush.Color = static_cast<TColor>(RGB((kQuadrants[q] >> 16) & 0xFF,
                                                                 (kQuadrants[q] >> 8) & 0xFF, kQuadrants[q] & 0xFF));
            box->Canvas()->FillRect(QuadrantRect(q, 100, 80));
          }
        };
        painted = box;
        moved = panel;
      } else {
        auto* control = new TQuadrantControl(&form);
        control->SetParent(&form);
        control->SetBounds(c.at.X, c.at.Y, 100, 80);
        painted = moved = control;
      }
      form.Show();
      const gdip::Bitmap* shown = form.Surface();
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(painted->VisibleRect(), c.visible);
      const gdip::Bitmap* own = painted->Surface();
      if (c.visible.IsEmpty()) {
        EXPECT_EQ(own, nullptr);
      } else {
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->width(), c.visible.Width());
        EXPECT_EQ(own->height(), c.visible.Height());
        EXPECT_EQ(painted->SurfaceOrigin(), (TPoint{c.visible.Left, c.visible.Top}));
      }
      // The middle of each quadrant's visible part shows its colour on the form.
      const auto probe = [&](TPoint at, TRect visible) {
        for (int q = 0; q < 4; ++q) {
          const TRect part = IntersectRect(QuadrantRect(q, 100, 80), visible);
          if (part.IsEmpty()) continue;
          const int x = at.X + (part.Left + part.Right) / 2, y = at.Y + (part.Top + part.Bottom) / 2;
          EXPECT_EQ(form.Surface()->pixel(x, y), kQuadrants[q]) << "quadrant " << q << " at " << x << "," << y;
          EXPECT_EQ(form.ShownPixel(x, y), kQuadrants[q]) << "quadrant " << q << " at " << x << "," << y;
        }
      };
      probe(c.at, c.visible);

      // Moved wholly into view: the newly visible part is painted.
      moved->SetBounds(50, 40, 100, 80);
      probe({50, 40}, {0, 0, 100, 80});
      ASSERT_NE(painted->Surface(), nullptr);
      EXPECT_EQ(painted->Surface()->width(), 100);
      EXPECT_EQ(painted->Surface()->height(), 80);
      EXPECT_EQ(form.Surface()->pixel(10, 10), 0xFFFFFFFFu);  // and where it was, the form again
    }
  }
}

// A control two panels deep follows what can be seen of it as its parents move, the form
// grows, it is resized or zoomed far past the form, and parts of it are invalidated: its
// surface never exceeds its visible part, and the form shows each quadrant where it lies.
TEST_F(Controls, ASurfaceFollowsItsVisiblePartThroughMovesResizesAndRepaints) {
  class TTurningQuadrants : public TCustomControl {
   public:
    using TCustomControl::TCustomControl;
    int Turn = 0;  // each quadrant takes the colour of the one `Turn` after it
    void Paint(gdip::Graphics& g) override {
      for (int q = 0; q < 4; ++q) {
        const TRect r = QuadrantRect(q, Width(), Height());
        g.fillRectangle(gdip::Brush::solid(kQuadrants[(q + Turn) % 4]),
                        gdip::RectF{float(r.Left), float(r.Top), float(r.Width()), float(r.Height())});
      }
    }
  };
  struct Parts {
    TForm& form;
    TPanel& outer;
    TPanel& inner;
    TTurningQuadrants& control;
  };
  struct Case {
    const char* name;
    std::function<void(Parts&)> act;
  };
  const Case cases[] = {
      {"outer panel moved partly out left and top", [](Parts& p) { p.outer.SetBounds(-120, -90, 300, 250); }},
      {"outer panel moved partly out right and bottom", [](Parts& p) { p.outer.SetBounds(130, 100, 300, 250); }},
      {"inner panel scrolled back and forth",
       [](Parts& p) {
         p.inner.SetBounds(-70, -50, 280, 230);
         p.form.Surface();
         p.inner.SetBounds(20, 10, 280, 230);
       }},
      {"form grown over a control cut at its right",
       [](Parts& p) {
         p.control.SetBounds(150, 110, 100, 80);
         p.form.Surface();
         p.form.SetBounds(0, 0, 290, 260);
       }},
      {"resized while partly out", [](Parts& p) { p.control.SetBounds(-30, -20, 160, 120); }},
      {"zoomed to 20,000 pixels, its middle in view", [](Parts& p) { p.control.SetBounds(-9950, -9950, 20000, 20000); }},
      {"zoomed in, then out again",
       [](Parts& p) {
         p.control.SetBounds(-9950, -9950, 20000, 20000);
         p.form.Surface();
         p.control.SetBounds(40, 30, 60, 50);
       }},
      {"a part invalidated after the colours turned, partly out",
       [](Parts& p) {
         p.control.SetBounds(-40, -30, 100, 80);
         p.form.Surface();
         p.control.Turn = 1;
         p.control.Invalidate(TRect{0, 0, 100, 80});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form;
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 150);
    form.SetColor(clWhite);
    auto* outer = new TPanel(&form);
    outer->SetParent(&form);
    outer->SetBevelOuter(bvNone);
    outer->SetBounds(0, 0, 300, 250);
    auto* inner = new TPanel(&form);
    inner->SetParent(outer);
    inner->SetBevelOuter(bvNone);
    inner->SetBounds(0, 0, 280, 230);
    auto* control = new TTurningQuadrants(&form);
    control->SetParent(inner);
    control->SetBounds(50, 40, 100, 80);
    form.Show();
    ASSERT_NE(form.Surface(), nullptr);
    Parts parts{form, *outer, *inner, *control};
    c.act(parts);
    const gdip::Bitmap* shown = form.Surface();
    ASSERT_NE(shown, nullptr);

    // Where the control lies on the form, and what of it the panels and the form let be seen.
    const TPoint at{outer->Left() + inner->Left() + control->Left(), outer->Top() + inner->Top() + control->Top()};
    TRect seen = IntersectRect({at.X, at.Y, at.X + control->Width(), at.Y + control->Height()},
                               {0, 0, form.ClientWidth(), form.ClientHeight()});
    seen = IntersectRect(seen, {outer->Left(), outer->Top(), outer->Left() + outer->Width(), outer->Top() + outer->Height()});
    seen = IntersectRect(seen, {outer->Left() + inner->Left(), outer->Top() + inner->Top(),
                                outer->Left() + inner->Left() + inner->Width(), outer->Top() + inner->Top() + inner->Height()});
    const TRect visible = OffsetRect(seen, -at.X, -at.Y);
    ASSERT_FALSE(visible.IsEmpty());
    EXPECT_EQ(control->VisibleRect(), visible);
    const gdip::Bitmap* own = control->Surface();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->width(), visible.Width());
    EXPECT_EQ(own->height(), visible.Height());
    for (int q = 0; q < 4; ++q) {
      const TRect part = IntersectRect(QuadrantRect(q, control->Width(), control->Height()), visible);
      if (part.IsEmpty()) continue;
      const gdip::ARGB colour = kQuadrants[(q + control->Turn) % 4];
      for (const TPoint p : {TPoint{part.Left, part.Top}, TPoint{part.Right - 1, part.Bottom - 1},
                             TPoint{(part.Left + part.Right) / 2, (part.Top + part.Bottom) / 2}}) {
        const int x = at.X + p.X, y = at.Y + p.Y;
        EXPECT_EQ(shown->pixel(x, y), colour) << "quadrant " << q << " at " << x << "," << y;
        EXPECT_EQ(form.ShownPixel(x, y), colour) << "quadrant " << q << " at " << x << "," << y;
      }
    }
    // Outside the control, the panels' colour or the form's, never a quadrant's.
    for (const TPoint p : {TPoint{0, 0}, TPoint{199, 149}, TPoint{0, 149}, TPoint{199, 0}}) {
      if (seen.Contains(p)) continue;
      for (const gdip::ARGB q : kQuadrants) EXPECT_NE(shown->pixel(p.X, p.Y), q) << p.X << "," << p.Y;
    }
  }
}

TEST_F(Controls, AChildTooLargeForASurfaceShowsNothingAndTheRestPaints) {
  struct Case {
    const char* name;
    int width, height;
    bool painted;
  };
  const Case cases[] = {
      {"wide", 40000, 50, false},
      {"tall", 50, 40000, false},
      {"one more than can be composed", gdip::kMaxBitmapSide, 20, false},
      {"as wide as can be composed", gdip::kMaxDrawnBitmapSide, 20, true},
      {"as tall as can be composed", 20, gdip::kMaxDrawnBitmapSide, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form;
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 150);
    auto* huge = new TCountingControl(&form);
    huge->SetParent(&form);
    huge->SetBounds(-10, -10, c.width, c.height);
    auto* beside = new TCountingControl(&form);
    beside->SetParent(&form);
    beside->SetBounds(150, 100, 40, 40);
    form.Show();
    const gdip::Bitmap* surface = form.Surface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(huge->Painted.size(), c.painted ? 1u : 0u);
    EXPECT_EQ(surface->pixel(5, 5) == TCountingControl::kColours[0], c.painted);
    ASSERT_EQ(beside->Painted.size(), 1u);
    EXPECT_EQ(surface->pixel(160, 110), TCountingControl::kColours[0]);
  }
}

// Tab follows each parent's Tab order: the order the controls were put there unless SetTabOrder
// moved one (a panel's controls go before the buttons put on the form before it).
TEST_F(Controls, TabFollowsTheTabOrder) {
  TForm form;
  auto* cancel = new TButton(&form);
  cancel->SetParent(&form);
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  auto* first = new TCheckBox(&form);
  first->SetParent(panel);
  auto* second = new TCheckBox(&form);
  second->SetParent(panel);
  EXPECT_EQ(panel->TabOrder(), 2);
  ok->SetTabOrder(0);
  panel->SetTabOrder(0);
  second->SetTabOrder(-5);  // clamped: the first
  EXPECT_EQ(first->TabOrder(), 1);
  std::vector<TWinControl*> visited;
  TWinControl* at = nullptr;
  for (int i = 0; i < 5; ++i) {
    form.SelectNext(at, true);
    visited.push_back(at = form.ActiveControl());
  }
  EXPECT_EQ(visited, (std::vector<TWinControl*>{second, first, ok, cancel, second}));
  form.SelectNext(second, false);
  EXPECT_EQ(form.ActiveControl(), cancel) << "Shift+Tab goes back round";
  delete panel;
  EXPECT_EQ(form.TabList(), (std::vector<TWinControl*>{ok, cancel})) << "a control gone leaves the list";
}

TEST_F(Controls, ACaptionsAcceleratorIsTheLetterAfterItsAmpersandOrInAClosingParenthesis) {
  const std::vector<std::pair<std::string, char16_t>> cases = {
      {"退出(&X)", u'X'}, {"新增(&i)", u'I'}, {"&File", u'F'}, {"Save && &quit", u'Q'}, {"A && B", 0},
      {"新增(I)", u'I'},  {"透明度(&T)", u'T'}, {"背景图显示方式", 0},  {"(3)", u'3'},  {"菜单(中)", 0},
      {"&", 0},           {"", 0},
  };
  for (const auto& [caption, key] : cases) EXPECT_EQ(CaptionAccelerator(caption), key) << caption;
  EXPECT_EQ(CaptionShown("Save && &quit"), "Save & quit");
  EXPECT_EQ(CaptionShown("退出(&X)"), "退出(X)");
}

}  // namespace
}  // namespace vcl
