#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "annotation/app/settings/settings_picture.h"
#include "annotation/common/app_messages.h"
#include "base/sys_fn.h"
#include "boardctrl/model/page_reveal.h"
#include "boardctrl/model/page_spotlight.h"
#include "covers_fixture.h"
#include "platform/gdiplus/graphics.h"
#include "platform/win/screen.h"

namespace annotation::testing {
namespace {

namespace win = platform::win;

constexpr gp::ARGB kPictureColor = 0xFF20C040, kOtherPictureColor = 0xFFC02080;

// A small PNG of one colour.
void MakePicture(const fs::path& file, gp::ARGB color) {
  fs::create_directories(file.parent_path());
  gp::Bitmap picture(64, 48);
  {
    gp::Graphics g(picture);
    g.clear(color);
  }
  picture.save(file, gp::ImageFormat::Png);
}

// The cover window's look for each stored alpha and colour, on both windows.
TEST_F(Covers, SettingsGiveBlendingAndKey) {
  struct Case {
    std::uint8_t alpha;
    std::int32_t backColor;
    bool blend;
    std::uint8_t value;
    vcl::TColor key;
  } cases[] = {
      {255, 0x000000, false, 255, kCoverKey},
      {128, 0xFF0000, true, 128, kCoverKey},
      {0, 0x808080, true, 1, kCoverKey},
      {255, 0xFF00FF, false, 255, kCoverKeyOfFuchsia},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.alpha) << " " << std::hex << c.backColor);
    auto stored = OnDisk();
    stored->RevealInfo()->Alpha = stored->SpotlightInfo()->Alpha = c.alpha;
    stored->RevealInfo()->BackColor = stored->SpotlightInfo()->BackColor = c.backColor;
    ASSERT_TRUE(stored->Save());
    for (vcl::TCustomForm* form : std::vector<vcl::TCustomForm*>{Open<TRevealForm>(), Open<TSpotlightForm>()}) {
      EXPECT_EQ(form->AlphaBlend(), c.blend);
      EXPECT_EQ(form->AlphaBlendValue(), c.value);
      EXPECT_TRUE(form->TransparentColor());
      EXPECT_EQ(form->TransparentColorValue(), c.key);
      dynamic_cast<TCoverWindow*>(form)->Free();
    }
  }
}

TEST_F(Covers, FuchsiaSheetStaysVisibleAndKeyShowsTheDesktop) {
  auto stored = OnDisk();
  stored->RevealInfo()->BackColor = 0xFF00FF;
  ASSERT_TRUE(stored->Save());
  TRevealForm* form = Open<TRevealForm>();
  form->Sheet().RevealL = 500;  // the left 500 pixels uncovered
  form->Repaint();
  EXPECT_EQ(Pixel(800, 300), 0xFFFF00FFu);
  EXPECT_EQ(Pixel(200, 300), Labelled(200, 300));
  // Uncovered pixels take no clicks: the desktop has them.
  EXPECT_NE(vcl::WindowFromScreenPoint(200, 300), form->Handle());
  EXPECT_EQ(vcl::WindowFromScreenPoint(800, 300), form->Handle());
}

TEST_F(Covers, ConfigChangedReappliesWhatAnotherProgramWrote) {
  TRevealForm* reveal = Open<TRevealForm>();
  TSpotlightForm* spotlight = Open<TSpotlightForm>();
  auto stored = OnDisk();
  stored->RevealInfo()->Alpha = 100;
  stored->RevealInfo()->BackColor = 0x00FF00;
  stored->SpotlightInfo()->Alpha = 50;
  stored->SpotlightInfo()->SetShapeClassName("TPentaclePViewRegion");
  ASSERT_TRUE(stored->Save());
  win::SendMessage(reveal->Handle(), WM_CONFIG_CHANGED, 0, 0);
  win::SendMessage(spotlight->Handle(), WM_CONFIG_CHANGED, 0, 0);
  EXPECT_EQ(reveal->AlphaBlendValue(), 100);
  EXPECT_EQ(reveal->Sheet().GetRevealColor(), 0x00FF00u);
  EXPECT_EQ(spotlight->AlphaBlendValue(), 50);
  EXPECT_EQ(spotlight->View().GetPViewRegionClassName(), "TPentaclePViewRegion");
}

// Each menu choice, what the file holds after it, and the menu's checks as it opens again.
TEST_F(Covers, RevealMenuActionsSaveAtOnce) {
  struct Case {
    const char* caption;
    std::function<void(const TRevealInfo&)> stored;
  } cases[] = {
      {"蓝色(&B)", [](const TRevealInfo& i) { EXPECT_EQ(i.BackColor, 0xFF0000); }},
      {"灰色(&G)", [](const TRevealInfo& i) { EXPECT_EQ(i.BackColor, 0x808080); }},
      {"黑色(&L)", [](const TRevealInfo& i) { EXPECT_EQ(i.BackColor, 0x000000); }},
      {"不透明", [](const TRevealInfo& i) { EXPECT_EQ(i.Alpha, 255); }},
      {"10% 透明", [](const TRevealInfo& i) { EXPECT_EQ(i.Alpha, 229); }},
      {"30% 透明", [](const TRevealInfo& i) { EXPECT_EQ(i.Alpha, 178); }},
      {"50% 透明", [](const TRevealInfo& i) { EXPECT_EQ(i.Alpha, 127); }},
      {"80% 透明", [](const TRevealInfo& i) { EXPECT_EQ(i.Alpha, 51); }},
      {"90% 透明", [](const TRevealInfo& i) { EXPECT_EQ(i.Alpha, 25); }},
      {"全透明", [](const TRevealInfo& i) { EXPECT_EQ(i.Alpha, 0); }},
      {"适应", [](const TRevealInfo& i) { EXPECT_EQ(i.BkGraphicPos, boardctrl::bgpFit); }},
      {"拉伸", [](const TRevealInfo& i) { EXPECT_EQ(i.BkGraphicPos, boardctrl::bgpStretch); }},
      {"平铺", [](const TRevealInfo& i) { EXPECT_EQ(i.BkGraphicPos, boardctrl::bgpTile); }},
      {"居中", [](const TRevealInfo& i) { EXPECT_EQ(i.BkGraphicPos, boardctrl::bgpCenter); }},
      {"填充", [](const TRevealInfo& i) { EXPECT_EQ(i.BkGraphicPos, boardctrl::bgpFill); }},
      {"清除背景图片", [](const TRevealInfo& i) { EXPECT_EQ(i.BkGraphicFileName, ""); }},
  };
  auto stored = OnDisk();
  stored->RevealInfo()->BkGraphicFileName = "sheet.png";
  ASSERT_TRUE(stored->Save());
  TRevealForm* form = Open<TRevealForm>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Another program writes meanwhile: its value stays.
    auto other = OnDisk();
    other->SnapshotInfo()->PlaySound = !other->SnapshotInfo()->PlaySound;
    const bool sound = other->SnapshotInfo()->PlaySound;
    ASSERT_TRUE(other->Save());
    vcl::TAction* action = ActionOf(form->Menu, c.caption);
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->Enabled());
    action->Execute();
    auto after = OnDisk();
    c.stored(*after->RevealInfo());
    EXPECT_EQ(after->SnapshotInfo()->PlaySound, sound);
    form->Menu.ppMenu->Popup(0, 0);
    if (std::string(c.caption) != "清除背景图片") {
      EXPECT_TRUE(action->Checked());
    }
  }
  // Without a picture its layout and clearing are off.
  EXPECT_FALSE(form->acClearBkGraphic->Enabled());
  EXPECT_FALSE(form->miBkGraphicPos->Enabled());
  EXPECT_TRUE(ActionOf(form->Menu, "黑色(&L)")->Checked());
  EXPECT_FALSE(ActionOf(form->Menu, "蓝色(&B)")->Checked());
}

TEST_F(Covers, SpotlightMenuActionsSaveAtOnce) {
  TSpotlightForm* form = Open<TSpotlightForm>();
  const char* shapes[] = {"矩形", "正方形", "圆角矩形", "圆角正方形", "椭圆形",
                          "圆形", "五角星", "三角形",   "五边形",     "蝴蝶形"};
  const boardctrl::TPViewRegionClassList& classes = boardctrl::PViewRegionClassList();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(shapes[i]);
    ActionOf(form->Menu, shapes[i])->Execute();
    EXPECT_EQ(OnDisk()->SpotlightInfo()->ShapeClass, classes.GetItems(i));
    EXPECT_EQ(form->View().PViewRegion()->ClassName(), classes.GetItems(i)->ClassName());
    form->Menu.ppMenu->Popup(0, 0);
    for (int j = 0; j < 10; ++j) EXPECT_EQ(form->acShapes[j]->Checked(), i == j);
  }
  for (int percent = 0; percent <= 100; percent += 10) {
    form->Menu.acAlpha[percent / 10]->Execute();
    EXPECT_EQ(OnDisk()->SpotlightInfo()->Alpha, (100 - percent) * 255 / 100);
    form->Menu.ppMenu->Popup(0, 0);
    EXPECT_TRUE(form->Menu.acAlpha[percent / 10]->Checked()) << percent;
  }
  ActionOf(form->Menu, "蓝色(&B)")->Execute();
  EXPECT_EQ(OnDisk()->SpotlightInfo()->BackColor, 0xFF0000);
  EXPECT_EQ(form->View().GetPViewColor(), 0xFF0000FFu);
}

TEST_F(Covers, CustomColourIsChosenWithTheWindowNotTopMost) {
  TRevealForm* reveal = Open<TRevealForm>();
  TSpotlightForm* spotlight = Open<TSpotlightForm>();
  zorv::TZorvSysfn::SetTopMost(reveal->Handle(), true);
  zorv::TZorvSysfn::SetTopMost(spotlight->Handle(), true);
  dialogs_.ColorAnswers = {0x123456, std::nullopt, 0x654321};
  ActionOf(reveal->Menu, "自定义颜色(&C)...")->Execute();
  EXPECT_EQ(OnDisk()->RevealInfo()->BackColor, 0x123456);
  ActionOf(reveal->Menu, "自定义颜色(&C)...")->Execute();  // cancelled
  EXPECT_EQ(OnDisk()->RevealInfo()->BackColor, 0x123456);
  ActionOf(spotlight->Menu, "自定义颜色(&C)...")->Execute();
  EXPECT_EQ(OnDisk()->SpotlightInfo()->BackColor, 0x654321);
  ASSERT_EQ(dialogs_.ColorDialogs.size(), 3u);
  EXPECT_EQ(dialogs_.ColorDialogs[1].Color, 0x123456u);
  EXPECT_TRUE(win::IsTopMost(reveal->Handle()));
  EXPECT_TRUE(win::IsTopMost(spotlight->Handle()));
}

class CoverPictures : public Covers {
 protected:
  fs::path settingsFolder() const { return configFile().parent_path(); }
  // Chooses the file in the open-picture dialog.
  void Choose(TRevealForm* form, const fs::path& file) {
    dialogs_.OpenFileAnswers = {file.string()};
    form->acAddBkGraphic->Execute();
  }
  TRevealForm* OpenStretched() {
    auto stored = OnDisk();
    stored->RevealInfo()->BkGraphicPos = boardctrl::bgpStretch;
    EXPECT_TRUE(stored->Save());
    return Open<TRevealForm>();
  }
};

TEST_F(CoverPictures, PictureFromElsewhereIsCopiedAndShown) {
  const fs::path chosen = root_ / "pictures/sky.png";
  MakePicture(chosen, kPictureColor);
  TRevealForm* form = OpenStretched();
  Choose(form, chosen);
  EXPECT_TRUE(fs::exists(settingsFolder() / "sky.png"));
  EXPECT_EQ(OnDisk()->RevealInfo()->BkGraphicFileName, "sky.png");
  form->Repaint();
  EXPECT_EQ(Pixel(600, 400), kPictureColor);
  SavePicture(vcl::CaptureScreen(), "cover_picture.png");
}

TEST_F(CoverPictures, PictureReplacedUnderItsNameIsShownAnew) {
  const fs::path first = root_ / "a/sky.png", second = root_ / "b/sky.png";
  MakePicture(first, kPictureColor);
  MakePicture(second, kOtherPictureColor);
  TRevealForm* form = OpenStretched();
  Choose(form, first);
  form->Repaint();
  EXPECT_EQ(Pixel(600, 400), kPictureColor);
  Choose(form, second);
  form->Repaint();
  EXPECT_EQ(Pixel(600, 400), kOtherPictureColor);
}

// Closed while its own picture dialog is open (the program closes both covers), the cover
// leaves the screen and tells the program at once, so the next cover command makes a new one;
// it is freed once the dialog has returned to its handler.
TEST_F(CoverPictures, ClosedWhileItsPictureDialogIsOpenItIsHiddenAndForgottenAtOnce) {
  TRevealForm* reveal = Open<TRevealForm>();
  bool hidden = false, told = false, kept = false, shownAgain = true;
  dialogs_.OpenFileAnswers = {std::nullopt};
  dialogs_.OnOpenFile = [&](const vcl::TOpenFileRequest&) {
    vcl::Application().ModalStarted();  // the dialog, as the display's helper runs it
    reveal->Close();
    vcl::Application().ProcessMessages();
    hidden = !reveal->Visible();
    told = destroyed_ == 1;
    kept = Alive(reveal);
    reveal->Show();
    shownAgain = reveal->Visible();
    vcl::Application().ModalFinished();
  };
  {
    const vcl::TFormHandlerScope handling(reveal);  // as a click on its menu runs the action
    reveal->acAddBkGraphic->Execute();
  }
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(told) << "the program forgets it as it closes";
  EXPECT_TRUE(kept) << "not freed under its handler";
  EXPECT_FALSE(shownAgain);
  vcl::Application().ProcessMessages();
  vcl::Application().ProcessMessages();
  EXPECT_FALSE(Alive(reveal));
  EXPECT_EQ(destroyed_, 1);
}

TEST_F(CoverPictures, PictureAlreadyThereIsNotCopied) {
  const fs::path inside = settingsFolder() / "here.png";
  MakePicture(inside, kPictureColor);
  const auto written = fs::last_write_time(inside);
  TRevealForm* form = OpenStretched();
  // Reached by another spelling of its path.
  Choose(form, settingsFolder() / "." / "here.png");
  EXPECT_EQ(fs::last_write_time(inside), written);
  EXPECT_EQ(OnDisk()->RevealInfo()->BkGraphicFileName, "here.png");
  form->Repaint();
  EXPECT_EQ(Pixel(600, 400), kPictureColor);
}

TEST_F(CoverPictures, RefusedOrFailedCopyKeepsThePicture) {
  const fs::path good = root_ / "pictures/sky.png";
  MakePicture(good, kPictureColor);
  TRevealForm* form = OpenStretched();
  Choose(form, good);
  {
    SCOPED_TRACE("a text file named like the settings");
    const fs::path text = root_ / "elsewhere/Config.ini";
    write(text, "not settings");
    const std::string before = ConfigBytes();
    Choose(form, text);
    EXPECT_EQ(ConfigBytes(), before);  // not overwritten, nothing stored
    EXPECT_TRUE(logged("not a picture file"));
  }
  {
    SCOPED_TRACE("the copy fails");
    const fs::path other = root_ / "pictures/grass.png";
    MakePicture(other, kOtherPictureColor);
    // A folder where the copy would go.
    fs::create_directories(settingsFolder() / "grass.png");
    Choose(form, other);
    EXPECT_TRUE(logged("cannot copy the picture"));
  }
  EXPECT_EQ(OnDisk()->RevealInfo()->BkGraphicFileName, "sky.png");
  form->Repaint();
  EXPECT_EQ(Pixel(600, 400), kPictureColor);
}

TEST_F(CoverPictures, VanishedPictureDrawsNone) {
  MakePicture(settingsFolder() / "gone.png", kPictureColor);
  auto stored = OnDisk();
  stored->RevealInfo()->BkGraphicFileName = "gone.png";
  stored->RevealInfo()->BackColor = 0x808080;
  ASSERT_TRUE(stored->Save());
  fs::remove(settingsFolder() / "gone.png");
  TRevealForm* form = Open<TRevealForm>();
  form->Repaint();
  EXPECT_EQ(Pixel(600, 400), 0xFF808080u);
  EXPECT_EQ(OnDisk()->RevealInfo()->BkGraphicFileName, "gone.png");
}

// The rectangle selection, answered by a drag (screen pixels) or cancelled.
TEST_F(Covers, SelectedRectangleBecomesTheSheetAndTheHole) {
  TRevealForm* reveal = Open<TRevealForm>();
  ASSERT_EQ(reveal->ClientWidth(), 1920);
  ASSERT_EQ(reveal->ClientHeight(), 1030);
  Drive([] { vcl::SendMouseDrag(vcl::mbLeft, {{100, 100}, {300, 250}, {500, 400}}); });
  reveal->Menu.acSelectRect->Execute();
  const boardctrl::TFileBkReveal& sheet = reveal->Sheet();
  EXPECT_EQ(std::vector<int>({sheet.RevealL, sheet.RevealT, sheet.RevealR, sheet.RevealB}),
            std::vector<int>({100, 100, 1420, 630}));
  EXPECT_TRUE(reveal->Visible());
  // The menu inside the sheet, at its bottom right corner.
  EXPECT_EQ(reveal->pnlMenu->Left() + reveal->pnlMenu->Width(), 500 - 70);
  EXPECT_EQ(reveal->pnlMenu->Top() + reveal->pnlMenu->Height(), 400);

  Drive([] { vcl::SendKey(vcl::VK_ESCAPE, {}, 27); });
  reveal->Menu.acSelectRect->Execute();
  EXPECT_EQ(sheet.RevealR, 1420);
  reveal->Menu.acReset->Execute();
  EXPECT_EQ(std::vector<int>({sheet.RevealL, sheet.RevealT, sheet.RevealR, sheet.RevealB}),
            std::vector<int>({0, 0, 0, 0}));
  reveal->Free();

  auto stored = OnDisk();
  stored->SpotlightInfo()->SetShapeClassName("TCirclePViewRegion");
  ASSERT_TRUE(stored->Save());
  TSpotlightForm* spotlight = Open<TSpotlightForm>();
  Drive([] { vcl::SendMouseDrag(vcl::mbLeft, {{100, 100}, {500, 400}}); });
  spotlight->Menu.acSelectRect->Execute();
  EXPECT_EQ(OnDisk()->SpotlightInfo()->GetShapeClassName(), "TRectanglePViewRegion");
  const gp::RectF hole = spotlight->View().PViewRect();
  EXPECT_EQ(std::vector<float>({hole.X, hole.Y, hole.Width, hole.Height}), std::vector<float>({100, 100, 400, 300}));
  Drive([] { vcl::SendMouseClick(vcl::mbRight, 10, 10); });
  spotlight->Menu.acSelectRect->Execute();
  EXPECT_EQ(spotlight->View().PViewRect().Width, 400);
  spotlight->Menu.acReset->Execute();
  const gp::RectF reset = spotlight->View().PViewRect();
  EXPECT_EQ(std::vector<float>({reset.X, reset.Y, reset.Width, reset.Height}),
            std::vector<float>({760, 340, 400, 400}));
  EXPECT_EQ(OnDisk()->SpotlightInfo()->GetShapeClassName(), "TRectanglePViewRegion");
}

// With the taskbar at the top the window starts 32 pixels down: the sheet's and the hole's
// edges still fall on the chosen screen rectangle.
TEST_F(Covers, SelectionFallsOnTheScreenRectangleBelowATopTaskbar) {
  auto stored = OnDisk();
  stored->SpotlightInfo()->Alpha = 255;
  ASSERT_TRUE(stored->Save());
  TRevealForm* reveal = Open<TRevealForm>();
  reveal->SetBounds(0, 32, 1920, 1030);
  Drive([] { vcl::SendMouseDrag(vcl::mbLeft, {{100, 100}, {500, 400}}); });
  reveal->Menu.acSelectRect->Execute();
  reveal->SetBounds(0, 32, 1920, 1030);
  reveal->Repaint();
  // Near the corners, away from the edges' handles.
  for (auto [x, y, covered] : {std::tuple{99, 110, false}, {101, 110, true}, {110, 98, false}, {110, 101, true},
                               {498, 390, true}, {502, 390, false}, {490, 398, true}, {490, 402, false}}) {
    SCOPED_TRACE(::testing::Message() << x << ", " << y);
    EXPECT_EQ(Pixel(x, y), covered ? 0xFF000000u : Labelled(x, y));
  }
  SavePicture(vcl::CaptureScreen(), "cover_selected.png");
  reveal->Free();

  TSpotlightForm* spotlight = Open<TSpotlightForm>();
  spotlight->SetBounds(0, 32, 1920, 1030);
  Drive([] { vcl::SendMouseDrag(vcl::mbLeft, {{100, 100}, {500, 400}}); });
  spotlight->Menu.acSelectRect->Execute();
  spotlight->SetBounds(0, 32, 1920, 1030);
  spotlight->Repaint();
  EXPECT_EQ(Pixel(300, 250), Labelled(300, 250));  // inside the hole
  EXPECT_EQ(Pixel(300, 90), 0xFF000000u);          // above it
  EXPECT_EQ(Pixel(300, 410), 0xFF000000u);         // below it
}

TEST_F(Covers, UnknownShapeNameShowsTheEllipse) {
  writeConfig(R"(<?xml version="1.0" encoding="UTF-8"?>
<TConfigInfo><SpotlightInfo ShapeClassName="TNoSuchPViewRegion"/></TConfigInfo>)");
  TSpotlightForm* form = Open<TSpotlightForm>();
  EXPECT_EQ(form->View().GetPViewRegionClassName(), "TEllipsePViewRegion");
}

// Mouse and keys on the sheet, the hole and the desktop part.
TEST_F(Covers, MouseOnTheSheet) {
  TRevealForm* form = Open<TRevealForm>();
  form->Sheet().RevealL = 500;
  form->Repaint();
  {
    SCOPED_TRACE("a click on the sheet opens the menu where it was");
    vcl::SendMouseClick(vcl::mbLeft, 800, 300);
    EXPECT_EQ(form->Menu.ppMenu->PopupCount(), 1);
    EXPECT_EQ(form->Menu.ppMenu->PopupX(), 800);
    EXPECT_EQ(form->Menu.ppMenu->PopupY(), 300);
  }
  {
    SCOPED_TRACE("an edge drag moves the margin and the menu, opening nothing");
    const int menuLeft = form->pnlMenu->Left();
    vcl::SendMouseDrag(vcl::mbLeft, {{1919, 300}, {1800, 300}, {1700, 300}});
    EXPECT_EQ(form->Sheet().RevealR, 219);
    EXPECT_EQ(form->pnlMenu->Left(), menuLeft - 219);
    EXPECT_EQ(form->Menu.ppMenu->PopupCount(), 1);
  }
  {
    SCOPED_TRACE("clicks on the desktop part do nothing");
    vcl::SendMouseClick(vcl::mbRight, 200, 300);
    vcl::SendMouseClick(vcl::mbLeft, 200, 300);
    vcl::Application().ProcessMessages();
    EXPECT_TRUE(Alive(form));
    EXPECT_EQ(form->Menu.ppMenu->PopupCount(), 1);
  }
  {
    SCOPED_TRACE("a right click on the sheet closes");
    vcl::SendMouseClick(vcl::mbRight, 800, 300);
    vcl::Application().ProcessMessages();
    EXPECT_FALSE(Alive(form));
    EXPECT_EQ(destroyed_, 1);
  }
}

TEST_F(Covers, SpotlightClosesOnARightClickInOrOutOfTheHole) {
  // The hole's pixels are the key colour, which lets the pointer through to the desktop; where
  // the window takes them anyway (an input-only window on a display without a compositing
  // manager) they are handed to it here.
  for (auto [x, y] : {std::pair{960, 540}, std::pair{100, 100}}) {
    SCOPED_TRACE(x);
    TSpotlightForm* form = Open<TSpotlightForm>();
    form->View().SetPViewRect({860, 440, 200, 200});
    const win::HWND window = form->Handle();
    auto click = [&](vcl::TMouseButton button) {
      vcl::DeliverMouseDown(window, button, x, y, {});
      vcl::DeliverMouseUp(window, button, x, y, {});
    };
    click(vcl::mbLeft);
    EXPECT_EQ(form->Menu.ppMenu->PopupCount(), 1);
    EXPECT_EQ(form->Menu.ppMenu->PopupX(), x);
    click(vcl::mbRight);
    vcl::Application().ProcessMessages();
    EXPECT_FALSE(Alive(form));
  }
  EXPECT_EQ(destroyed_, 2);
}

TEST_F(Covers, ExitsTellTheSiblingOnceEscapeDoesNot) {
  std::vector<win::UINT> received;
  const win::HWND sibling = ExitRecorder(received);
  struct Case {
    const char* name;
    bool spotlight;
    std::function<void(TCoverMenu&)> leave;
    std::size_t posts;
  } cases[] = {
      {"Esc", false, [](TCoverMenu&) { vcl::SendKey(vcl::VK_ESCAPE, {}, 27); }, 0},
      {"Alt+F4", false, [](TCoverMenu&) { vcl::SendKey(vcl::VK_F4, vcl::TShiftState{vcl::ssAlt}); }, 1},
      {"exit item", false, [](TCoverMenu& m) { ActionOf(m, "退出(&X)")->Execute(); }, 1},
      {"spotlight Esc", true, [](TCoverMenu&) { vcl::SendKey(vcl::VK_ESCAPE, {}, 27); }, 0},
      {"spotlight Alt+F4", true, [](TCoverMenu&) { vcl::SendKey(vcl::VK_F4, vcl::TShiftState{vcl::ssAlt}); }, 1},
      {"spotlight exit item", true, [](TCoverMenu& m) { ActionOf(m, "退出(&X)")->Execute(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    received.clear();
    destroyed_ = 0;
    auto [form, menu, panel] = OpenCover(c.spotlight);
    form->SetFocus();
    c.leave(*menu);
    vcl::Application().ProcessMessages();
    win::PumpMessages();
    EXPECT_FALSE(Alive(form));
    EXPECT_EQ(destroyed_, 1);
    EXPECT_EQ(received.size(), c.posts);
  }
  win::DestroyWindow(sibling);
}

TEST_F(Covers, TaskbarMarkIsReadAfter300MsAndSetAgainOnClose) {
  for (bool spotlight : {false, true}) {
    SCOPED_TRACE(spotlight);
    win::SetAppBarState(win::ABS_ALWAYSONTOP);
    vcl::TCustomForm* form = spotlight ? static_cast<vcl::TCustomForm*>(Open<TSpotlightForm>())
                                       : static_cast<vcl::TCustomForm*>(Open<TRevealForm>());
    // Changed before the mark is read: nothing to restore.
    clock_.advance(299);
    vcl::Application().ProcessMessages();
    win::SetAppBarState(0);
    clock_.advance(1);
    vcl::Application().ProcessMessages();
    form->Close();
    vcl::Application().ProcessMessages();
    EXPECT_EQ(win::GetAppBarState(), 0u);

    win::SetAppBarState(win::ABS_ALWAYSONTOP);
    form = spotlight ? static_cast<vcl::TCustomForm*>(Open<TSpotlightForm>())
                     : static_cast<vcl::TCustomForm*>(Open<TRevealForm>());
    clock_.advance(300);
    vcl::Application().ProcessMessages();
    win::SetAppBarState(0);
    form->Close();
    vcl::Application().ProcessMessages();
    EXPECT_EQ(win::GetAppBarState(), win::ABS_ALWAYSONTOP);
  }
}

}  // namespace
}  // namespace annotation::testing
