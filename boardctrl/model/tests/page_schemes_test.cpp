#include "boardctrl/model/page_schemes.h"

#include <gtest/gtest.h>

#include <string>

#include "boardctrl/model/page_prop.h"
#include "page_test_support.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

// The five sports schemes read "<ClassName>.png" from the folder: pictures 11 to 15 pixels
// wide, so each scheme's own file shows.
class PageSchemes : public ::testing::Test {
 protected:
  PageSchemes() : folder_("page-schemes") {
    int width = 11;
    for (const char* name : {"TBaseballPageScheme", "TBasketballPageScheme", "TFootballPageScheme",
                             "THockeyPageScheme", "TSoccerPageScheme"}) {
      gp::Bitmap picture(width++, 7);
      picture.save(folder_ / (std::string(name) + ".png"), gp::ImageFormat::Png);
    }
  }
  std::string Folder() const { return folder_.path().string(); }

 private:
  platform::testing::TestFolder folder_;
};

TEST_F(PageSchemes, EveryRegisteredSchemeStylesAFreshPageAsItsRowSays) {
  struct Row {
    const char* name;
    TGridStyleEnum style;
    int gridWidth, gridHeight, lineWidth;
    gp::ARGB gridColor, pageColor, penColor;
    int pictureWidth;  // 0: no picture
  };
  // A fresh page has a 32 x 32 grid of width 1 in black, a white page and no picture.
  const Row rows[] = {
      {"TDefaultPageScheme", gseNone, 32, 32, 1, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0},
      {"TBlackBoardPageScheme", gseNone, 32, 32, 1, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0},
      {"TGridWhiteBoardPageScheme", gseLine, 36, 36, 2, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF000000, 0},
      {"TStandardYellowPageScheme", gseHorizontal, 36, 48, 2, 0xFF8A2BE2, 0xFFFFFF00, 0xFF000000, 0},
      {"TStandardWhitePageScheme", gseHorizontal, 36, 48, 2, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF000000, 0},
      {"TStandardGreenPageScheme", gseHorizontal, 36, 48, 2, 0xFFC0C0C0, 0xFF008000, 0xFFFFFF00, 0},
      {"TGridBlackBoardPageScheme", gseLine, 36, 36, 2, 0xFFC0C0C0, 0xFF000000, 0xFFFFFFFF, 0},
      {"TGreenBoardPageScheme", gseNone, 32, 32, 1, 0xFF000000, 0xFF015B3F, 0xFFFFFF00, 0},
      {"TGridGreenBoardPageScheme", gseLine, 36, 36, 2, 0xFFC0C0C0, 0xFF015B3F, 0xFFFFFF00, 0},
      {"TSmallGridWhiteBoardPageScheme", gseLine, 36, 36, 1, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF000000, 0},
      {"TMusicSheetPageScheme", gseMusicSheet, 36, 36, 2, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF000000, 0},
      {"TTianWordGridPageScheme", gseTianWordGrid, 36, 36, 2, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF000000, 0},
      {"TCursivePageScheme", gseCursive, 36, 36, 2, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF000000, 0},
      {"TBaseballPageScheme", gseNone, 32, 32, 1, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 11},
      {"TBasketballPageScheme", gseNone, 32, 32, 1, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 12},
      {"TFootballPageScheme", gseNone, 32, 32, 1, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 13},
      {"THockeyPageScheme", gseNone, 32, 32, 1, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 14},
      {"TSoccerPageScheme", gseNone, 32, 32, 1, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 15},
      {"TFourSheetPageScheme", gseFourSheet, 36, 36, 2, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF000000, 0},
      {"TCustomPageScheme", gseNone, 32, 32, 1, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0},
  };
  const TPageSchemeClassList& list = PageSchemeClassList();
  ASSERT_EQ(list.Count(), 20);
  for (int i = 0; i < list.Count(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    const TPageSchemeClass& scheme = *list.GetItems(i);
    EXPECT_EQ(scheme.ClassName(), row.name);  // the registration order
    TRuvoPageProp prop;
    prop.PicDrawStyle = pdsTile;
    scheme.ApplyTo(prop, Folder(), ".png");
    EXPECT_EQ(prop.GetPageSchemeName(), row.name);
    EXPECT_EQ(prop.GridStyle, row.style);
    EXPECT_EQ(prop.GridWidth, row.gridWidth);
    EXPECT_EQ(prop.GridHeight, row.gridHeight);
    EXPECT_EQ(prop.GetGridLineWidth(), row.lineWidth);
    EXPECT_EQ(prop.GetGridColor(), row.gridColor);
    EXPECT_EQ(prop.PageColor, row.pageColor);
    EXPECT_EQ(prop.Picture()->GetWidth(), row.pictureWidth);
    EXPECT_EQ(prop.PicDrawStyle, pdsCenter);
    EXPECT_EQ(scheme.DefaultPenColor(), row.penColor);
  }
}

TEST_F(PageSchemes, NamesAreFoundIgnoringCaseAndOnlyRegisteredOnes) {
  const TPageSchemeClassList& list = PageSchemeClassList();
  struct Row {
    const char* name;
    int index;
  } rows[] = {
      {"TSOCCERPAGESCHEME", 17},     {"tdefaultpagescheme", 0},   {"TCustomPageScheme", 19},
      {"TBasePicturePageScheme", -1}, {"TBaseStandardPageScheme", -1}, {"TPageScheme", -1},
      {"", -1},                       {"TSoccerPageScheme ", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(list.IndexOfName(row.name), row.index);
  }
  EXPECT_EQ(list.GetItems(-1), nullptr);
  EXPECT_EQ(list.GetItems(20), nullptr);
}

TEST_F(PageSchemes, RegisteringAClassTwiceKeepsOneEntry) {
  TPageSchemeClassList& list = PageSchemeClassList();
  list.Register(PageSchemeClassOf<TSoccerPageScheme>());
  RegisterPageSchemes();
  EXPECT_EQ(list.Count(), 20);
  EXPECT_EQ(list.IndexOfName("TSoccerPageScheme"), 17);
}

TEST_F(PageSchemes, AGridSchemeAfterAPictureSchemeRemovesThePicture) {
  TRuvoPageProp prop;
  PageSchemeClassOf<THockeyPageScheme>().ApplyTo(prop, Folder(), ".png");
  ASSERT_EQ(prop.Picture()->GetWidth(), 14);
  PageSchemeClassOf<TMusicSheetPageScheme>().ApplyTo(prop, Folder(), ".png");
  EXPECT_TRUE(prop.Picture()->IsEmpty());
  PageSchemeClassOf<TSoccerPageScheme>().ApplyTo(prop, Folder(), ".png");
  PageSchemeClassOf<TSmallGridWhiteBoardPageScheme>().ApplyTo(prop, Folder(), ".png");
  EXPECT_TRUE(prop.Picture()->IsEmpty());
  EXPECT_EQ(prop.GetPageSchemeName(), "TSmallGridWhiteBoardPageScheme");
}

TEST_F(PageSchemes, APictureSchemeWithoutItsFileLeavesNoPicture) {
  TRuvoPageProp prop;
  prop.SetPicture(testing::TwoColourPicture(8, 8).get());
  PageSchemeClassOf<TBaseballPageScheme>().ApplyTo(prop, Folder(), ".jpg");
  EXPECT_TRUE(prop.Picture()->IsEmpty());
  EXPECT_EQ(prop.GetPageSchemeName(), "TBaseballPageScheme");
}

TEST_F(PageSchemes, AStoredNameOfNoRegisteredSchemeLoadsAsTheDefault) {
  TRuvoPageProp prop;
  for (const char* name : {"TBasePicturePageScheme", "TPageScheme", "TNoSuchPageScheme", ""}) {
    SCOPED_TRACE(name);
    prop.SetPageSchemeName("TGreenBoardPageScheme");
    prop.SetPageSchemeName(name);
    EXPECT_EQ(prop.GetPageSchemeName(), "TDefaultPageScheme");
  }
  prop.SetPageSchemeName("tgreenboardpagescheme");
  EXPECT_EQ(prop.GetPageSchemeName(), "TGreenBoardPageScheme");
}

}  // namespace
}  // namespace boardctrl
