// The screen cover and the spotlight as the person meets them: the menu as it opens (its
// submenus and items, in order), its shape items, the menu panel's buttons clicked on the
// screen, a hole dragged by the pointer, the dialogs shown with the window out of the top-most
// band, and the taskbar mark when the main form frees the window.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "annotation/common/app_messages.h"
#include "base/sys_fn.h"
#include "boardctrl/model/page_spotlight.h"
#include "covers_fixture.h"
#include "platform/vcl/tool_bar.h"
#include "platform/win/screen.h"

namespace annotation::testing {
namespace {

namespace win = platform::win;

using MenuTree = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Each top-level item with the captions of its sub-items.
MenuTree TreeOf(const vcl::TPopupMenu& menu) {
  MenuTree tree;
  const vcl::TMenuItem& items = *menu.Items();
  for (int i = 0; i < items.Count(); ++i) {
    const vcl::TMenuItem& item = *items.Items(i);
    std::vector<std::string> sub;
    for (int j = 0; j < item.Count(); ++j) sub.push_back(item.Items(j)->Caption());
    tree.emplace_back(item.Caption(), sub);
  }
  return tree;
}

const std::vector<std::string> kColors = {"黑色(&L)", "蓝色(&B)", "灰色(&G)", "自定义颜色(&C)..."};
const std::vector<std::string> kAlphas = {"不透明",   "10% 透明", "20% 透明", "30% 透明", "40% 透明",
                                          "50% 透明", "60% 透明", "70% 透明", "80% 透明"};
const std::vector<std::pair<std::string, std::string>> kShapes = {
    {"矩形", "TRectanglePViewRegion"},   {"正方形", "TSquarePViewRegion"},
    {"圆角矩形", "TRoundRectPViewRegion"}, {"圆角正方形", "TRoundSquareRectPViewRegion"},
    {"椭圆形", "TEllipsePViewRegion"},   {"圆形", "TCirclePViewRegion"},
    {"五角星", "TPentaclePViewRegion"},  {"三角形", "TTrianglePViewRegion"},
    {"五边形", "TPentagonPViewRegion"},  {"蝴蝶形", "TButterflyPViewRegion"}};

TEST_F(Covers, MenusListTheirItemsInOrder) {
  std::vector<std::string> shapes;
  for (const auto& [caption, cls] : kShapes) shapes.push_back(caption);
  const MenuTree reveal = {{"背景颜色(&C)", kColors},
                           {"背景图片(&P)", {"更改背景图片...", "清除背景图片"}},
                           {"背景图显示方式", {"填充", "适应", "拉伸", "平铺", "居中"}},
                           {"透明度(&T)", kAlphas},
                           {"选择矩形区域(&R)", {}},
                           {"还原(&E)", {}},
                           {"退出(&X)", {}}};
  const MenuTree spotlight = {{"背景颜色(&C)", kColors}, {"透明度(&T)", kAlphas}, {"形状(&S)", shapes},
                              {"选择矩形区域(&R)", {}},   {"还原(&E)", {}},        {"退出(&X)", {}}};
  TRevealForm* cover = Open<TRevealForm>();
  EXPECT_EQ(TreeOf(*cover->Menu.ppMenu), reveal);
  cover->Free();
  EXPECT_EQ(TreeOf(*Open<TSpotlightForm>()->Menu.ppMenu), spotlight);
}

// Each shape item clicked in the menu stores its own class and is the one checked next time.
TEST_F(Covers, ShapeItemsStoreTheirClasses) {
  TSpotlightForm* form = Open<TSpotlightForm>();
  vcl::TMenuItem* shapes = form->Menu.ppMenu->Items()->Find("形状(&S)");
  ASSERT_NE(shapes, nullptr);
  for (const auto& [caption, cls] : kShapes) {
    SCOPED_TRACE(caption);
    vcl::TMenuItem* item = shapes->Find(caption);
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_EQ(OnDisk()->SpotlightInfo()->GetShapeClassName(), cls);
    EXPECT_EQ(form->View().GetPViewRegionClassName(), cls);
    form->Menu.ppMenu->Popup(0, 0);
    for (int i = 0; i < shapes->Count(); ++i)
      EXPECT_EQ(shapes->Items(i)->Checked(), shapes->Items(i) == item) << shapes->Items(i)->Caption();
  }
}

// A dialog service that notes whether the cover window was top-most while a dialog was open.
class TopMostWatch : public vcl::TScriptedDialogService {
 public:
  win::HWND Window = 0;
  std::vector<bool> TopMostDuring;

  bool ChooseColor(vcl::TColorRequest& request) override {
    TopMostDuring.push_back(win::IsTopMost(Window));
    return vcl::TScriptedDialogService::ChooseColor(request);
  }
  std::optional<std::string> OpenFile(const vcl::TOpenFileRequest& request) override {
    TopMostDuring.push_back(win::IsTopMost(Window));
    return vcl::TScriptedDialogService::OpenFile(request);
  }
};

TEST_F(Covers, DialogsOpenWithTheWindowOutOfTheTopMostBand) {
  struct Case {
    const char* name;
    bool spotlight;
    const char* caption;
    bool answered;
  } cases[] = {
      {"cover colour chosen", false, "自定义颜色(&C)...", true},
      {"cover colour cancelled", false, "自定义颜色(&C)...", false},
      {"cover picture cancelled", false, "更改背景图片...", false},
      {"spotlight colour chosen", true, "自定义颜色(&C)...", true},
      {"spotlight colour cancelled", true, "自定义颜色(&C)...", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TopMostWatch watch;
    vcl::TScopedDialogService useWatch(watch);
    auto [form, menu, panel] = OpenCover(c.spotlight);
    watch.Window = form->Handle();
    zorv::TZorvSysfn::SetTopMost(form->Handle(), true);
    watch.ColorAnswers = {c.answered ? std::optional<vcl::TColor>(0x102030) : std::nullopt};
    watch.OpenFileAnswers = {std::nullopt};
    ActionOf(*menu, c.caption)->Execute();
    EXPECT_EQ(watch.TopMostDuring, std::vector<bool>{false});
    EXPECT_TRUE(win::IsTopMost(form->Handle())) << "top-most again after";
    dynamic_cast<TCoverWindow*>(form)->Free();
  }
}

// The menu panel's two buttons, clicked where they show on the screen.
TEST_F(Covers, MenuPanelButtonsOnTheScreen) {
  std::vector<win::UINT> received;
  const win::HWND sibling = ExitRecorder(received);
  for (bool spotlight : {false, true}) {
    SCOPED_TRACE(spotlight);
    received.clear();
    auto [form, menu, panel] = OpenCover(spotlight);
    form->Repaint();
    auto* bar = dynamic_cast<vcl::TRzToolbar*>(panel->Controls(0));
    ASSERT_NE(bar, nullptr);
    vcl::TControl* menuButton = bar->Controls(0);
    vcl::TControl* exitButton = bar->Controls(1);
    ASSERT_EQ(menuButton->Caption(), "菜单");
    int left = 0, bottom = menuButton->Height();
    menuButton->ClientToScreen(left, bottom);
    int x = menuButton->Width() / 2, y = menuButton->Height() / 2;
    menuButton->ClientToScreen(x, y);
    vcl::SendMouseClick(vcl::mbLeft, x, y);
    EXPECT_EQ(menu->ppMenu->PopupCount(), 1);
    EXPECT_EQ(std::pair(menu->ppMenu->PopupX(), menu->ppMenu->PopupY()), std::pair(left, bottom));
    x = exitButton->Width() / 2, y = exitButton->Height() / 2;
    exitButton->ClientToScreen(x, y);
    vcl::SendMouseClick(vcl::mbLeft, x, y);
    vcl::Application().ProcessMessages();
    win::PumpMessages();
    EXPECT_FALSE(Alive(form));
    EXPECT_EQ(received.size(), 1u);
  }
  win::DestroyWindow(sibling);
}

// The hole dragged by the pointer (a press outside it moves it); the menu stays where it is
// and opens only on a click without a move.
TEST_F(Covers, HoleDraggedByThePointer) {
  auto stored = OnDisk();
  stored->SpotlightInfo()->Alpha = 255;
  stored->SpotlightInfo()->SetShapeClassName("TRectanglePViewRegion");
  ASSERT_TRUE(stored->Save());
  TSpotlightForm* form = Open<TSpotlightForm>();
  form->View().SetPViewRect({400, 300, 200, 200});
  form->Repaint();
  const int panelLeft = form->pnlMenu->Left(), panelTop = form->pnlMenu->Top();
  EXPECT_EQ(Pixel(500, 400), Labelled(500, 400));
  EXPECT_EQ(Pixel(1000, 600), 0xFF000000u);
  vcl::SendMouseDrag(vcl::mbLeft, {{1000, 100}, {1200, 300}, {1400, 400}});
  form->Repaint();
  const gp::RectF hole = form->View().PViewRect();
  EXPECT_EQ(std::vector<float>({hole.X, hole.Y, hole.Width, hole.Height}), std::vector<float>({800, 600, 200, 200}));
  EXPECT_EQ(Pixel(500, 400), 0xFF000000u) << "the old place is dimmed again";
  EXPECT_EQ(Pixel(900, 700), Labelled(900, 700)) << "the new place shows the desktop";
  EXPECT_EQ(form->Menu.ppMenu->PopupCount(), 0);
  EXPECT_EQ(std::pair(form->pnlMenu->Left(), form->pnlMenu->Top()), std::pair(panelLeft, panelTop));
  vcl::SendMouseClick(vcl::mbLeft, 1500, 200);
  EXPECT_EQ(form->Menu.ppMenu->PopupCount(), 1);
  EXPECT_TRUE(Alive(form));
  // Menu choices leave the hole where the person put it.
  ActionOf(form->Menu, "蓝色(&B)")->Execute();
  ActionOf(form->Menu, "50% 透明")->Execute();
  EXPECT_EQ(form->View().PViewRect().X, 800);
  EXPECT_EQ(form->View().PViewRect().Y, 600);
}

// Stored fully transparent, both windows still take the person's clicks (blending value 1).
TEST_F(Covers, FullyTransparentWindowsStillTakeClicks) {
  auto stored = OnDisk();
  stored->RevealInfo()->Alpha = stored->SpotlightInfo()->Alpha = 0;
  ASSERT_TRUE(stored->Save());
  for (bool spotlight : {false, true}) {
    SCOPED_TRACE(spotlight);
    auto [form, menu, panel] = OpenCover(spotlight);
    if (spotlight) dynamic_cast<TSpotlightForm*>(form)->View().SetPViewRect({400, 300, 200, 200});
    form->Repaint();
    EXPECT_EQ(vcl::WindowFromScreenPoint(1500, 200), form->Handle());
    vcl::SendMouseClick(vcl::mbLeft, 1500, 200);
    EXPECT_EQ(menu->ppMenu->PopupCount(), 1);
    dynamic_cast<TCoverWindow*>(form)->Free();
  }
}

// The main form frees a cover window without asking it to close (another cover opens, or the
// program ends): a recorded taskbar mark is set again all the same, and the main form, which
// let go of the window, hears nothing.
TEST_F(Covers, FreedWindowSetsTheTaskbarMarkAgain) {
  for (bool spotlight : {false, true}) {
    SCOPED_TRACE(spotlight);
    destroyed_ = 0;
    win::SetAppBarState(win::ABS_ALWAYSONTOP);
    TCoverWindow* cover = spotlight ? static_cast<TCoverWindow*>(Open<TSpotlightForm>())
                                    : static_cast<TCoverWindow*>(Open<TRevealForm>());
    clock_.advance(TCoverTaskbarMark::kRecordMs);
    vcl::Application().ProcessMessages();
    win::SetAppBarState(0);
    cover->Free();
    EXPECT_EQ(win::GetAppBarState(), win::ABS_ALWAYSONTOP);
    EXPECT_EQ(destroyed_, 0);
  }
}

}  // namespace
}  // namespace annotation::testing

namespace annotation::testing {
namespace {

// The main form makes a cover window top-most; hiding it for a rectangle selection and showing
// it again keeps it there (and a cancelled selection too).
TEST_F(Covers, StaysTopMostAfterARectangleSelection) {
  for (bool spotlight : {false, true}) {
    for (bool chosen : {true, false}) {
      SCOPED_TRACE(::testing::Message() << spotlight << chosen);
      auto [form, menu, panel] = OpenCover(spotlight);
      zorv::TZorvSysfn::SetTopMost(form->Handle(), true);
      if (chosen)
        Drive([] { vcl::SendMouseDrag(vcl::mbLeft, {{100, 100}, {500, 400}}); });
      else
        Drive([] { vcl::SendKey(vcl::VK_ESCAPE, {}, 27); });
      menu->acSelectRect->Execute();
      EXPECT_TRUE(form->Visible());
      EXPECT_TRUE(win::IsTopMost(form->Handle()));
      dynamic_cast<TCoverWindow*>(form)->Free();
    }
  }
}

}  // namespace
}  // namespace annotation::testing
