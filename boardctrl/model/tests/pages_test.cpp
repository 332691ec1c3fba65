#include "boardctrl/model/pages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "boardctrl/model/board_host.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/testing/test_metas.h"
#include "page_test_support.h"
#include "pens_fixture.h"
#include "platform/core_testing/test_folder.h"

namespace boardctrl {

// A box whose drawing fails (a meta broken in a way GDI+ does not report).
class TBrokenTestMeta : public testing::TTestPathMeta {
  BOARD_META(TBrokenTestMeta, testing::TTestPathMeta)
 public:
  explicit TBrokenTestMeta(TContainer* owner) : TTestPathMeta(owner) {}
  void Draw(platform::gdiplus::Graphics&, std::uint32_t) override { throw std::runtime_error("broken meta"); }
};
ZORV_PUBLISHED(TBrokenTestMeta)
BOARD_META_CLASS(TBrokenTestMeta, testing::TTestPathMetaClass)

namespace {

namespace gp = platform::gdiplus;

class Pages : public testing::PensTest {
 protected:
  Pages() {
    testing::RegisterTestMetas();
    GetMetaClassList().Register(TBrokenTestMeta::MetaClassInfo());
  }
  // A box of the class on the harness's page, taken over by the page.
  TContainer& AddBox(TRuvoPage& page, const char* className, gp::RectF box) {
    TContainer& made = Create(className, {{box.X, box.Y}, {box.X + box.Width, box.Y + box.Height}});
    page.Conts()->AddList(Page());
    return made;
  }
  TContainer& AddLaser(TRuvoPage& page) {
    SetCommandClass(TLaserPenMeta::MetaClassInfo());
    TContainer* made = Mouse().Drag({5, 5}, {25, 25}).Container;
    page.Conts()->AddList(Page());
    return *made;
  }
  static std::vector<std::string> GUIDs(const TRuvoPage& page) {
    std::vector<std::string> guids;
    for (int i = 0; i < page.Conts()->Count(); ++i) guids.push_back(page.Conts()->GetCont(i)->Prop()->GUID);
    return guids;
  }
  static bool InkIn(const gp::Bitmap& bitmap, gp::RectF box) {
    for (int x = static_cast<int>(box.X); x <= static_cast<int>(box.X + box.Width); ++x)
      for (int y = static_cast<int>(box.Y); y <= static_cast<int>(box.Y + box.Height); ++y)
        if (Ink(bitmap, x, y)) return true;
    return false;
  }
};

TEST_F(Pages, ANewPageIsAnEmptyWhitePageWithItsOwnGUIDAndAPlainView) {
  TRuvoPageList list;
  TRuvoPage& page = *list.AddPage();
  TRuvoPage& other = *list.AddPage();
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(page.GUID.size(), 38u);
  EXPECT_NE(page.GUID, other.GUID);
  EXPECT_EQ(page.Conts()->Count(), 0);
  EXPECT_EQ(page.TextData, "");
  EXPECT_EQ(page.Zoomer().ZoomRate(), 100);
  EXPECT_EQ(page.ViewOffsetX, 0);
  EXPECT_EQ(page.ViewOffsetY, 0);
  const TRuvoPageProp& prop = *page.Prop();
  EXPECT_EQ(prop.PageColor, 0xFFFFFFFFu);
  EXPECT_EQ(prop.GridStyle, gseNone);
  EXPECT_EQ(prop.GridWidth, 32);
  EXPECT_EQ(prop.GridHeight, 32);
  EXPECT_EQ(prop.GetGridLineWidth(), 1);
  EXPECT_EQ(prop.GetGridColor(), 0xFF000000u);
  EXPECT_EQ(prop.PicDrawStyle, pdsLeftTop);
  EXPECT_EQ(prop.GetPageSchemeName(), "TDefaultPageScheme");
  EXPECT_TRUE(prop.Picture()->IsEmpty());
  EXPECT_EQ(prop.PageExtend, peeNone);
  EXPECT_FALSE(prop.Reveal()->GetRevealOn());
  EXPECT_EQ(prop.PView()->GetPViewRegionClassName(), "TEllipsePViewRegion");
  const gp::RectF empty = page.GetContentBounds();
  EXPECT_EQ(empty.X, 0);
  EXPECT_EQ(empty.Width, 0);
  EXPECT_EQ(empty.Height, 0);
  EXPECT_THROW(list.GetPage(2), platform::AssertionFailed);
}

TEST_F(Pages, AStoredSchemeNameChoosesTheSchemeAndLeavesTheStoredColours) {
  struct Row {
    const char* stored;
    const char* scheme;
  } rows[] = {
      {"tblackboardpagescheme", "TBlackBoardPageScheme"},
      {"TGRIDGREENBOARDPAGESCHEME", "TGridGreenBoardPageScheme"},
      {"TNoSuchScheme", "TDefaultPageScheme"},
      {"TBasePicturePageScheme", "TDefaultPageScheme"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    TRuvoPageProp prop;
    prop.LoadFromString(std::string("<TRuvoPageProp PageColor=\"-65536\" GridColor=\"-16711936\" GridStyle=\"gseDot\" "
                                    "PageSchemeName=\"") +
                        row.stored + "\"/>");
    EXPECT_EQ(prop.GetPageSchemeName(), row.scheme);
    EXPECT_EQ(prop.PageColor, 0xFFFF0000u);
    EXPECT_EQ(prop.GetGridColor(), 0xFF00FF00u);
    EXPECT_EQ(prop.GridStyle, gseDot);
  }
}

TEST_F(Pages, APageListRoundTripsByteForByte) {
  const std::string stored = platform::testing::ReadFileBytes(CT_PAGE_FIXTURES "/page_list.xml");
  ASSERT_FALSE(stored.empty());
  TRuvoPageList list;
  list.LoadFromString(stored);
  ASSERT_EQ(list.Count(), 2);
  const TRuvoPage& first = *list.GetPage(0);
  EXPECT_EQ(first.GUID, "{8C1D3A52-7E44-4B0B-9F1E-2A6C5D7E8F90}");
  EXPECT_EQ(first.TextData, "first page");
  EXPECT_EQ(first.Conts()->Count(), 2);
  const TRuvoPageProp& prop = *first.Prop();
  EXPECT_EQ(prop.GetPageSchemeName(), "TGridWhiteBoardPageScheme");
  EXPECT_EQ(prop.GridStyle, gseLine);
  EXPECT_EQ(prop.PicDrawStyle, pdsTile);
  EXPECT_EQ(prop.Picture()->GetWidth(), 6);
  EXPECT_EQ(prop.PageExtend, peeSpotlight);
  EXPECT_EQ(prop.PView()->GetPViewRegionClassName(), "TCirclePViewRegion");
  EXPECT_EQ(prop.PView()->PViewRectFWidth, 240);
  EXPECT_TRUE(prop.PView()->ShowHandle);
  const TRuvoPageProp& second = *list.GetPage(1)->Prop();
  EXPECT_EQ(second.PageExtend, peeReveal);
  EXPECT_TRUE(second.Reveal()->GetRevealOn());
  EXPECT_EQ(second.Reveal()->RevealL, 120);
  EXPECT_EQ(second.Reveal()->BkGraphicPos, bgpStretch);
  EXPECT_EQ(second.Reveal()->GetRevealAlpha(), 200);
  EXPECT_EQ(second.Reveal()->BkGraphic()->GetWidth(), 4);
  EXPECT_EQ(list.SaveToString(zorv::TBaseFlavour::Annotation), stored);
  // A copy of the properties (the document's undo) has them all, pictures with new GUIDs.
  TRuvoPagePropList props;
  props.Add(second.Clone());
  props.Add(prop.Clone());
  auto copies = props.CloneList();
  const TRuvoPageProp& copy = *dynamic_cast<TRuvoPagePropList&>(*copies).GetItem(1);
  EXPECT_EQ(copy.GetPageSchemeName(), "TGridWhiteBoardPageScheme");
  EXPECT_EQ(copy.PicDrawStyle, pdsTile);
  EXPECT_EQ(copy.Picture()->GetBytes(), prop.Picture()->GetBytes());
  EXPECT_NE(copy.Picture()->GetGUID(), prop.Picture()->GetGUID());
  EXPECT_EQ(copy.PView()->GetPViewRegionClassName(), "TCirclePViewRegion");
  EXPECT_EQ(copy.PView()->PViewRectFY, 120);
  const TPicBkReveal& cover = *dynamic_cast<TRuvoPagePropList&>(*copies).GetItem(0)->Reveal();
  EXPECT_EQ(cover.RevealB, 50);
  EXPECT_EQ(cover.GetRevealColor(), 0x336699u);
  EXPECT_EQ(cover.BkGraphic()->GetWidth(), 4);
}

TEST_F(Pages, LaserStrokesAreRemovedFromEveryPageAndTheRestKeepItsOrder) {
  TRuvoPageList list;
  TRuvoPage& one = *list.AddPage();
  TRuvoPage& two = *list.AddPage();
  TRuvoPage& three = *list.AddPage();
  AddBox(one, "TTestPathMeta", {10, 10, 20, 20});
  AddBox(one, "TTestPathMeta", {40, 10, 20, 20});
  AddBox(two, "TTestPathMeta", {10, 10, 20, 20});
  AddBox(three, "TTestPathMeta", {10, 10, 20, 20});
  AddLaser(three);
  AddBox(three, "TTestPathMeta", {40, 10, 20, 20});
  AddLaser(three);
  AddBox(three, "TTestPathMeta", {70, 10, 20, 20});
  const std::vector<std::string> before[] = {GUIDs(one), GUIDs(two), GUIDs(three)};
  EXPECT_TRUE(list.HasLaserStrokes());
  list.RemoveLaserStrokes();
  EXPECT_FALSE(list.HasLaserStrokes());
  EXPECT_EQ(GUIDs(one), before[0]);
  EXPECT_EQ(GUIDs(two), before[1]);
  EXPECT_EQ(GUIDs(three), (std::vector<std::string>{before[2][0], before[2][2], before[2][4]}));
  list.RemoveLaserStrokes();
  EXPECT_EQ(three.Conts()->Count(), 3);
}

TEST_F(Pages, DrawChoosesTheContainersByTheFirstLayerFlagAndSkipsBrokenOnesOnlyWhenDrawingAll) {
  TRuvoPage page;
  const gp::RectF plainBox{10, 10, 20, 20}, selectedBox{40, 10, 20, 20}, seeThroughBox{70, 10, 20, 20};
  AddBox(page, "TTestPathMeta", plainBox);
  AddBox(page, "TTestPathMeta", selectedBox).Selected = true;
  AddBox(page, "TTestPathMeta", seeThroughBox).Prop()->Perspective = true;
  struct Row {
    std::uint32_t flags;
    bool plain, selected, seeThrough;
  } rows[] = {
      {kPaintDraw, true, true, true},
      {kPaintDraw | kPageDrawUnselected, true, false, true},
      {kPaintDraw | kPageDrawSelected, false, true, false},
      {kPageDrawPerspective, false, false, true},  // drawn with the flags 1
      {kPaintDraw | kPageDrawUnselected | kPageDrawSelected, true, false, true},
      {kPaintDraw | kPageDrawSelected | kPageDrawPerspective, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    const gp::Bitmap drawn = testing::RenderPage(page, 100, 40, row.flags);
    EXPECT_EQ(InkIn(drawn, plainBox), row.plain);
    EXPECT_EQ(InkIn(drawn, selectedBox), row.selected);
    EXPECT_EQ(InkIn(drawn, seeThroughBox), row.seeThrough);
  }
  // A broken container between the others: drawing them all skips it, the layers do not.
  TContainer& broken = AddBox(page, "TBrokenTestMeta", {100, 10, 20, 20});
  page.Conts()->Move(page.Conts()->IndexOf(&broken), 1);
  const gp::Bitmap all = testing::RenderPage(page, 100, 40, kPaintDraw);
  EXPECT_TRUE(InkIn(all, plainBox));
  EXPECT_TRUE(InkIn(all, seeThroughBox));
  gp::Bitmap bitmap(100, 40);
  gp::Graphics graphics(bitmap);
  EXPECT_THROW(page.Draw(graphics, kPaintDraw | kPageDrawUnselected, 0), std::runtime_error);
  broken.Selected = true;
  EXPECT_THROW(page.Draw(graphics, kPaintDraw | kPageDrawSelected, 0), std::runtime_error);
  broken.Prop()->Perspective = true;
  EXPECT_THROW(page.Draw(graphics, kPageDrawPerspective, 0), std::runtime_error);
  EXPECT_NO_THROW(page.Draw(graphics, kPaintDraw, 0));
}

TEST_F(Pages, ContentBoundsUniteTheContainers) {
  TRuvoPage page;
  AddBox(page, "TTestPathMeta", {10, 20, 20, 20});
  AddBox(page, "TTestPathMeta", {60, 5, 10, 10});
  const gp::RectF bounds = page.GetContentBounds();
  EXPECT_NEAR(bounds.X, 10, 1.5);
  EXPECT_NEAR(bounds.Y, 5, 1.5);
  EXPECT_NEAR(bounds.X + bounds.Width, 70, 1.5);
  EXPECT_NEAR(bounds.Y + bounds.Height, 40, 1.5);
  EXPECT_EQ(page.GetContentSize().Width, bounds.Width);
}


// A board showing a page list: its own pens, and the repaints it was asked for.
class TRecordingHost : public TBoardHost {
 public:
  TPenStates& Pens() override { return pens; }
  void RepaintPageRect(const std::optional<gp::RectF>& rect) override { repaints.push_back(rect); }
  TPenStates pens;
  std::vector<std::optional<gp::RectF>> repaints;
};

// Content finds the board of its page list through the page, a group and its container; off
// a board's page it keeps the board it was made for, and content made for none has none.
TEST_F(Pages, ContentOnAPageReachesTheBoardOfItsPageList) {
  TRecordingHost host;
  TRuvoPageList list;
  list.Host = &host;
  TRuvoPage& page = *list.AddPage();
  TContainer& box = AddBox(page, "TTestPathMeta", {10, 10, 20, 20});
  EXPECT_EQ(page.Host(), &host);
  EXPECT_EQ(box.Host(), &host);
  EXPECT_EQ(box.Meta()->Host(), &host);
  EXPECT_EQ(box.Meta()->BoardPens(), &host.pens);
  EXPECT_EQ(box.Meta()->BoardDesignData(), &host.pens.Designs().Current());

  // A group's child reaches it through the group.
  const TBoardHost* madeFor = this;  // the harness made the box for its own board
  auto group = std::make_unique<TContainer>();
  TContainer& child = *group->ChildConts()->GetCont(group->ChildConts()->Add(page.Conts()->Extract(&box)));
  EXPECT_EQ(child.Host(), madeFor) << "the group is on no page yet";
  page.Conts()->Add(std::move(group));
  EXPECT_EQ(child.Meta()->Host(), &host);

  // Off the page, and with the page off the list: the board it was made for.
  std::unique_ptr<TRuvoPage> taken(static_cast<TRuvoPage*>(list.Extract(&page)));
  EXPECT_EQ(child.Host(), madeFor);
  EXPECT_EQ(child.Meta()->BoardPens(), &PenStates());
  list.Add(taken.release());
  EXPECT_EQ(child.Host(), &host);
  list.Host = nullptr;
  EXPECT_EQ(child.Host(), madeFor);

  // Made for no board, on no board's page: no pens at all.
  TContainer loose;
  loose.SetMetaClass(testing::TTestPathMeta::MetaClassInfo());
  EXPECT_EQ(loose.Host(), nullptr);
  EXPECT_EQ(loose.Meta()->BoardPens(), nullptr);
  EXPECT_EQ(loose.Meta()->BoardDesignData(), nullptr);
}

// A laser stroke's pulse repaints the board it lies on, where the stroke is drawn.
TEST_F(Pages, ALaserPulseRepaintsItsOwnBoard) {
  TRecordingHost host;
  TRuvoPageList list;
  list.Host = &host;
  TRuvoPage& page = *list.AddPage();
  auto& laser = static_cast<TLaserPenMeta&>(*AddLaser(page).Meta());
  laser.LaserTick();
  ASSERT_EQ(host.repaints.size(), 1u);
  ASSERT_TRUE(host.repaints[0].has_value());
  const gp::RectF drawn = *host.repaints[0];
  EXPECT_LE(drawn.X, 5);
  EXPECT_LE(drawn.Y, 5);
  EXPECT_GE(drawn.X + drawn.Width, 25);
  EXPECT_GE(drawn.Y + drawn.Height, 25);
  EXPECT_LT(drawn.Width, 60);
  // Off a board it repaints nothing.
  std::unique_ptr<TRuvoPage> taken(static_cast<TRuvoPage*>(list.Extract(&page)));
  laser.LaserTick();
  EXPECT_EQ(host.repaints.size(), 1u);
}

}  // namespace
}  // namespace boardctrl
