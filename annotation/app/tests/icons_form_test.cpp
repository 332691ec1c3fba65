// The icon holder: its lists, the two index maps, and the working list switched between the
// small and the large set by WM_POPUP_ICONSIZE, with a bound tool bar and menu following.

#include "annotation/app/icons_form.h"

#include <filesystem>

#include "annotation/common/app_messages.h"
#include "main_form_fixture.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/tool_bar.h"

namespace annotation::testing {
namespace {

namespace gdip = platform::gdiplus;

bool SamePixels(const gdip::Bitmap& a, const gdip::Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

TEST(IconsForm, PenStylesAndEraserTypesMapToTheirIcons) {
  const std::pair<int, int> pens[] = {
      {boardctrl::bpsNormalPen, 0},
      {boardctrl::bpsHighlightPen, 1},
      {boardctrl::bpsPaibiPen, 2},
      {boardctrl::bpsMaobiPen, 3},
      {boardctrl::bpsSoftPen, 0},
      {boardctrl::bpsColorPen, 4},
      {boardctrl::bpsPicIdentifyPen, 5},
      {boardctrl::bpsLaserPen, 6},
      {boardctrl::bpsTexturePen, 7},
      {boardctrl::bpsGesturePen, 8},
      {boardctrl::bpsAirBrushPen, 9},
      {boardctrl::bpsScreenMarkPen, 0},
      {boardctrl::bpsHandRecogPen, 6},  // hand recognition shows the laser's icon
      {13, 0},
      {-1, 0},
      {1000, 0},
  };
  for (const auto& [style, index] : pens) EXPECT_EQ(PenStyleImageIndex(style), index) << "style " << style;
  const std::pair<int, int> erasers[] = {
      {boardctrl::eteSmallEraser, 22},
      {boardctrl::eteBigEraser, 23},
      {boardctrl::eteObjectEraser, 24},
      {boardctrl::eteRectangleEraser, 25},
      {boardctrl::etePolygonEraser, 26},
      {5, 22},
      {255, 22},
      {-1, 22},
  };
  for (const auto& [type, index] : erasers) EXPECT_EQ(EraserTypeImageIndex(type), index) << "type " << type;
}

TEST(IconsForm, ThreeListsOf31DistinctPicturesAndTheSheetAsPng) {
  EXPECT_EQ(IconsForm(), nullptr);
  {
    TIconsForm icons;
    EXPECT_EQ(IconsForm(), &icons);
    const std::pair<const vcl::TImageList*, int> lists[] = {
        {icons.PngImageList22, 22}, {icons.PngImageList23, 22}, {icons.PngImageList24, 36}};
    for (const auto& [list, size] : lists) {
      EXPECT_EQ(list->Count(), TIconsForm::kImageCount);
      EXPECT_EQ(list->Width(), size);
      EXPECT_EQ(list->Height(), size);
    }
    // Every motif is a picture of its own, and the working list starts as the small set.
    for (int i = 0; i < TIconsForm::kImageCount; ++i) {
      EXPECT_TRUE(SamePixels(*icons.PngImageList22->Image(i), *icons.PngImageList23->Image(i))) << i;
      for (int j = 0; j < i; ++j)
        EXPECT_FALSE(SamePixels(*icons.PngImageList24->Image(i), *icons.PngImageList24->Image(j))) << i << " " << j;
    }
    const std::filesystem::path dir = CT_PICTURES_DIR;
    std::filesystem::create_directories(dir);
    DrawIconSheet(icons).save(dir / "icon_sheet.png", gdip::ImageFormat::Png);
    EXPECT_GT(std::filesystem::file_size(dir / "icon_sheet.png"), 0u);
  }
  EXPECT_EQ(IconsForm(), nullptr);
}

class IconSize : public MainFormUser {};

TEST_F(IconSize, PopupIconSizeSwitchesTheWorkingListAndItsBoundControls) {
  TIconsForm icons;
  Start();
  vcl::TForm popupForm;
  auto* bar = new vcl::TRzToolbar(&popupForm);
  bar->SetParent(&popupForm);
  bar->SetButtonWidth(26);
  bar->SetButtonHeight(26);
  bar->SetImages(icons.PngImageList22);
  auto* button = new vcl::TRzToolButton(&popupForm);
  button->SetParent(bar);
  button->SetImageIndex(PenStyleImageIndex(boardctrl::bpsLaserPen));
  vcl::TPopupMenu menu(&popupForm);
  menu.SetImages(icons.PngImageList22);

  const struct {
    win::LPARAM lParam;
    int size, button;
    const vcl::TImageList* source;
  } rows[] = {{1, 36, 40, icons.PngImageList24},
              {0, 22, 26, icons.PngImageList23},
              {7, 36, 40, icons.PngImageList24},
              {7, 36, 40, icons.PngImageList24},
              {0, 22, 26, icons.PngImageList23}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.lParam);
    win::SendMessage(self_, WM_POPUP_ICONSIZE, 0, row.lParam);
    EXPECT_EQ(Form().LargePopupIcons(), row.lParam != 0);
    const vcl::TImageList& working = *icons.PngImageList22;
    EXPECT_EQ(working.Width(), row.size);
    EXPECT_EQ(working.Height(), row.size);
    ASSERT_EQ(working.Count(), TIconsForm::kImageCount);
    for (int i = 0; i < TIconsForm::kImageCount; ++i)
      EXPECT_TRUE(SamePixels(*working.Image(i), *row.source->Image(i))) << i;
    EXPECT_EQ(bar->ButtonWidth(), row.button);
    EXPECT_EQ(button->Width(), row.button);
    EXPECT_EQ(button->Height(), row.button);
    EXPECT_EQ(menu.Images()->Width(), row.size);
  }
}

}  // namespace
}  // namespace annotation::testing
