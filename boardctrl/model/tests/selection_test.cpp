#include "boardctrl/model/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "boardctrl/testing/board_harness.h"
#include "boardctrl/testing/test_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/screen_object.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

class SelectContList : public BoardTest {
 protected:
  TContainer& Box(gp::PointF from, gp::PointF to, std::string_view className = "TTestPathMeta") {
    return Create(className, {from, to});
  }

  // A group of the page's containers (they leave the page).
  TContainer& Group() {
    auto group = std::make_unique<TContainer>();
    group->ChildConts()->AddList(Page());
    group->EnsureBounds();
    TContainer& result = *group;
    Page().Add(std::move(group));
    return result;
  }

  TSelectContList& Sel() { return Selections().Current(); }

  static void ExpectCorners(const TStretchRotatePoints& frame, std::initializer_list<gp::PointF> corners) {
    int index = 0;
    for (gp::PointF expected : corners) {
      const gp::PointF shown = frame.ShownPoints()->GetPointAt(index);
      EXPECT_NEAR(shown.X, expected.X, 1e-3) << "corner at point " << index;
      EXPECT_NEAR(shown.Y, expected.Y, 1e-3) << "corner at point " << index;
      index += 2;
    }
  }
};

TEST_F(SelectContList, GroupingFollowsLocksTablesAndTheGroupIcon) {
  struct Row {
    const char* name;
    std::function<void()> select;
    bool groupIcon;
    int groupable;
    int groupState;
  };
  const Row rows[] = {
      {"a table and an unlocked rectangle",
       [&] {
         Sel().AddCont(&Box({0, 0}, {40, 40}, "TTestTableMeta"));
         Sel().AddCont(&Box({50, 0}, {90, 40}));
       },
       true, 1, 0},
      {"two unlocked rectangles",
       [&] {
         Sel().AddCont(&Box({0, 0}, {40, 40}));
         Sel().AddCont(&Box({50, 0}, {90, 40}));
       },
       true, 2, 2},
      {"two rectangles, the group button off",
       [&] {
         Sel().AddCont(&Box({0, 0}, {40, 40}));
         Sel().AddCont(&Box({50, 0}, {90, 40}));
       },
       false, 2, 0},
      {"a rectangle and a locked one",
       [&] {
         Sel().AddCont(&Box({0, 0}, {40, 40}));
         TContainer& locked = Box({50, 0}, {90, 40});
         locked.Prop()->Locked = true;
         Sel().AddCont(&locked);
       },
       true, 1, 0},
      {"a single group",
       [&] {
         Box({0, 0}, {40, 40});
         Box({50, 0}, {90, 40});
         Sel().AddCont(&Group());
       },
       true, 1, 1},
      {"a single group, the group button off",
       [&] {
         Box({0, 0}, {40, 40});
         Sel().AddCont(&Group());
       },
       false, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sel().Clear();
    Page().Clear();
    Designs().Current().Formats()->GroupIconEnabled = row.groupIcon;
    row.select();
    EXPECT_EQ(Sel().GroupableCount(), row.groupable);
    EXPECT_EQ(Sel().CanGroup(), row.groupable > 1);
    EXPECT_EQ(Sel().GroupState(), row.groupState);
  }
}

TEST_F(SelectContList, EntriesAreNamedNotOwned) {
  TContainer& a = Box({0, 0}, {40, 40});
  TContainer& b = Box({50, 0}, {90, 40});
  TContainer& c = Box({100, 0}, {140, 40});
  EXPECT_EQ(Sel().AddCont(&a), 0);
  EXPECT_EQ(Sel().AddCont(&b), 1);
  EXPECT_EQ(Sel().AddCont(&c), 2);
  EXPECT_TRUE(a.Selected && b.Selected && c.Selected);
  Sel().InsertCont(2);
  EXPECT_EQ(Sel().GetGUIDs(), (std::vector<std::string>{c.Prop()->GUID, a.Prop()->GUID, b.Prop()->GUID}));
  Sel().InsertCont(2);
  EXPECT_EQ(Sel().GetGUIDs(), (std::vector<std::string>{b.Prop()->GUID, c.Prop()->GUID, a.Prop()->GUID}));
  Sel().InsertCont(0);
  EXPECT_EQ(Sel().GetGUIDs(), (std::vector<std::string>{b.Prop()->GUID, c.Prop()->GUID, a.Prop()->GUID}));
  EXPECT_THROW(Sel().InsertCont(3), platform::AssertionFailed);
  EXPECT_THROW(Sel().InsertCont(-1), platform::AssertionFailed);
  EXPECT_TRUE(a.Selected && b.Selected && c.Selected) << "moving keeps the marks";
  Sel().InsertCont(2);  // back to c, a, b for what follows
  Sel().InsertCont(2);

  Sel().DeleteCont(1);
  EXPECT_FALSE(a.Selected);
  EXPECT_EQ(Page().IndexOf(&a), 0) << "still on its page, alive";
  Sel().RemoveCont(&b);
  Sel().RemoveCont(nullptr);
  EXPECT_FALSE(b.Selected);
  EXPECT_EQ(Sel().GetGUIDs(), std::vector<std::string>{c.Prop()->GUID});

  Sel().UpdateFrame(TFrameRotation::Reset);
  EXPECT_NE(Sel().FrameFlags, 0);
  Sel().Clear();
  EXPECT_EQ(Sel().Count(), 0);
  EXPECT_EQ(Sel().FrameFlags, 0);
  EXPECT_FALSE(c.Selected);
  EXPECT_EQ(Page().Count(), 3);

  // A selection dropped before its containers leaves no hook behind in them.
  {
    TSelectContList passing;
    passing.AddCont(&a);
    passing.RemoveCont(&a);
    passing.AddCont(&a);
  }
  a.Changed();
  b.Changed();
}

TEST_F(SelectContList, HasUrlReadsTheLinkOfItsKind) {
  struct Row {
    TContainerUrlType type;
    const char* website;
    const char* fileName;
    const char* page;
    bool hasUrl;
  };
  const Row rows[] = {
      {cutNone, "https://example.org/", "/tmp/a.txt", "{p}", false},
      {cutWebsite, "https://example.org/", "", "", true},
      {cutFileName, "https://example.org/", "", "", false},
      {cutFileName, "", "/tmp/a.txt", "", true},
      {cutGotoPage, "https://example.org/", "/tmp/a.txt", "", false},
      {cutGotoPage, "", "", "{p}", true},
  };
  TContainer& box = Box({0, 0}, {40, 40});
  Sel().AddCont(&box);
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    TContainerProp& prop = *box.Prop();
    prop.UrlType = row.type;
    prop.UrlValueWebsite = row.website;
    prop.UrlValueFileName = row.fileName;
    prop.UrlValueGotoPageGUID = row.page;
    EXPECT_EQ(Sel().HasUrl(), row.hasUrl);
  }
  // Only a selection of exactly one has a link to follow.
  Sel().AddCont(&Box({50, 0}, {90, 40}));
  EXPECT_FALSE(Sel().HasUrl());
}

TEST_F(SelectContList, CompassesAreFoundInsideGroups) {
  Box({0, 0}, {40, 40}, "TTestCompassesMeta");
  Box({50, 0}, {90, 40});
  TContainer& group = Group();
  TContainer& plain = Box({100, 0}, {140, 40});
  Sel().AddCont(&plain);
  EXPECT_FALSE(Sel().HasCompasses());
  Sel().AddCont(&group);
  EXPECT_TRUE(Sel().HasCompasses());
}

TEST_F(SelectContList, PenSevenGetsASelectionOfItsOwnAndTheDesignDataItHad) {
  for (int id = 0; id < TSelectContListList::kFirstPens; ++id) EXPECT_NE(Selections().FindByPenId(id), nullptr);
  EXPECT_EQ(Selections().FindByPenId(7), nullptr);
  TRuvoDesignData* seven = Designs().FindByPenId(7);
  ASSERT_NE(seven, nullptr);
  TContainer& box = Box({0, 0}, {40, 40});
  Sel().AddCont(&box);

  // Pen 7 current, as the canvas makes it on its lists.
  Selections().SetCurrent(7);
  Designs().SetCurrent(7);
  EXPECT_EQ(Selections().CurrentPenId(), 7);
  ASSERT_NE(Selections().FindByPenId(7), nullptr);
  EXPECT_EQ(&Selections().Current(), Selections().FindByPenId(7));
  EXPECT_EQ(Sel().PenId(), 7);
  EXPECT_EQ(Sel().Count(), 0) << "each pen picks on its own";
  EXPECT_EQ(&Designs().Current(), seven);

  Selections().SetCurrent(0);
  Designs().SetCurrent(0);
  EXPECT_EQ(Sel().Count(), 1);
  // A page switch clears every pen's selection.
  SetCurrentPage(1);
  EXPECT_EQ(Sel().Count(), 0);
  EXPECT_FALSE(box.Selected);
}

TEST_F(SelectContList, FrameShowsTheRotateHandleUnlessTheMetaForbidsIt) {
  struct Row {
    const char* name;
    std::function<void()> select;
    std::uint16_t flags;
  };
  const Row rows[] = {
      {"one rectangle", [&] { Sel().AddCont(&Box({0, 0}, {40, 40})); }, 0x00F8},
      {"one media frame", [&] { Sel().AddCont(&Box({0, 0}, {40, 40}, "TTestFrameMeta")); }, 0x00E8},
      {"two rectangles",
       [&] {
         Sel().AddCont(&Box({0, 0}, {40, 40}));
         Sel().AddCont(&Box({50, 0}, {90, 40}, "TTestFrameMeta"));
       },
       0x00D8},
      {"one group",
       [&] {
         Box({0, 0}, {40, 40}, "TTestFrameMeta");
         Sel().AddCont(&Group());
       },
       0x00D8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sel().Clear();
    Page().Clear();
    row.select();
    Sel().UpdateFrame(TFrameRotation::Reset);
    EXPECT_EQ(Sel().FrameFlags, row.flags);
  }
  // An empty selection leaves its frame as it was.
  Sel().Clear();
  Sel().UpdateFrame(TFrameRotation::Reset);
  EXPECT_EQ(Sel().FrameFlags, 0);
}

TEST_F(SelectContList, FrameFitsTurnedContainersAndGroups) {
  // Boxes 40 x 20 turned a quarter about their centres stand 20 wide and 40 high.
  auto twoTurnedBoxes = [&] {
    TContainer& a = Box({0, 0}, {40, 20});
    TContainer& b = Box({100, 0}, {140, 20});
    a.Rotate({20, 10}, kQuarterTurn);
    b.Rotate({120, 10}, kQuarterTurn);
    Sel().AddCont(&a);
    Sel().AddCont(&b);
  };
  struct Row {
    const char* name;
    std::function<void()> select;
    float frameAngle;  // left by an interactive rotation
    TFrameRotation rotation;
    float angle;
    std::vector<gp::PointF> corners;
  };
  const Row rows[] = {
      // Turned back a quarter, the boxes are 40 x 20 again, one above the other: a frame 40
      // wide and 120 high, turned into place.
      {"two turned boxes, keeping the turn", twoTurnedBoxes, kQuarterTurn, TFrameRotation::Keep, kQuarterTurn,
       {{130, -10}, {130, 30}, {10, 30}, {10, -10}}},
      {"two turned boxes, a new pick", twoTurnedBoxes, kQuarterTurn, TFrameRotation::Reset, 0,
       {{10, -10}, {130, -10}, {130, 30}, {10, 30}}},
      {"two boxes, keeping no turn", [&] {
         Sel().AddCont(&Box({0, 0}, {40, 20}));
         Sel().AddCont(&Box({100, 0}, {140, 20}));
       }, 0, TFrameRotation::Keep, 0, {{0, 0}, {140, 0}, {140, 20}, {0, 20}}},
      // A group of boxes 40 x 20 side by side, turned a quarter about its centre (50, 10).
      {"a turned group",
       [&] {
         Box({0, 0}, {40, 20});
         Box({60, 0}, {100, 20});
         TContainer& group = Group();
         group.Rotate({50, 10}, kQuarterTurn);
         Sel().AddCont(&group);
       },
       0, TFrameRotation::Reset, kQuarterTurn, {{60, -40}, {60, 60}, {40, 60}, {40, -40}}},
      {"one turned box takes its own corners",
       [&] {
         TContainer& a = Box({0, 0}, {40, 20});
         a.Rotate({20, 10}, kQuarterTurn);
         Sel().AddCont(&a);
       },
       0, TFrameRotation::Reset, kQuarterTurn, {{30, -10}, {30, 30}, {10, 30}, {10, -10}}},
      {"an invalid point is left out",
       [&] {
         Sel().AddCont(&Box({0, 0}, {40, 20}));
         TContainer& point = Create("TTestPointMeta", {{500, 500}});
         static_cast<testing::TTestPointMeta*>(point.Meta())->Valid = false;
         Sel().AddCont(&point);
       },
       0, TFrameRotation::Reset, 0, {{0, 0}, {40, 0}, {40, 20}, {0, 20}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sel().Clear();
    Page().Clear();
    row.select();
    Sel().Frame()->RotationAngle = row.frameAngle;
    Sel().UpdateFrame(row.rotation);
    EXPECT_NEAR(Sel().Frame()->RotationAngle, row.angle, 1e-6);
    const std::vector<gp::PointF>& c = row.corners;
    ExpectCorners(*Sel().Frame(), {c[0], c[1], c[2], c[3]});
  }
}

TEST_F(SelectContList, RotateCentreStaysShownOnlyWhenTheTurnIsKept) {
  Sel().AddCont(&Box({0, 0}, {40, 40}));
  Sel().AddCont(&Box({50, 0}, {90, 40}));
  Sel().UpdateFrame(TFrameRotation::Reset);
  Sel().Frame()->SetShowRotateCenter(true);
  Sel().UpdateFrame(TFrameRotation::Keep);
  EXPECT_TRUE(Sel().Frame()->ShowRotateCenter());
  Sel().UpdateFrame(TFrameRotation::Reset);
  EXPECT_FALSE(Sel().Frame()->ShowRotateCenter());
}

TEST_F(SelectContList, CursorAtTellsWhatADragWouldMove) {
  struct Row {
    const char* name;
    std::function<TContainer&()> make;
    gp::PointF at;
    int cursor;
  };
  // A table 60 x 60 of 3 rows and 2 columns at (100, 100).
  auto table = [&]() -> TContainer& { return Box({100, 100}, {160, 160}, "TTestTableMeta"); };
  const Row rows[] = {
      {"a locked entry", [&]() -> TContainer& {
         TContainer& box = Box({100, 100}, {160, 160});
         box.Prop()->Locked = true;
         return box;
       }, {100, 100}, vcl::crDefault},
      {"a point of the meta", [&]() -> TContainer& { return Box({100, 100}, {160, 160}); }, {161, 99}, 314},
      {"a point of a turned meta, turned back into its frame", [&]() -> TContainer& {
         TContainer& box = Box({100, 100}, {160, 140});
         box.Rotate({130, 120}, kQuarterTurn);  // now spanning (110, 90) to (150, 150)
         return box;
       }, {150, 90}, 314},
      {"a table cell's text", table, {115, 110}, vcl::crIBeam},
      {"a table row line", table, {130, 120}, vcl::crVSplit},
      {"a table column line", table, {130, 110}, vcl::crHSplit},
      {"a table's move handle", table, {101, 101}, vcl::crHandPoint},
      {"a freehand line, even at the frame's handle", [&]() -> TContainer& {
         return Create("TTestLineMeta", {{100, 100}, {130, 150}, {160, 160}});
       }, {160, 160}, vcl::crDefault},
      {"a straight line at the frame's resize handle", [&]() -> TContainer& {
         return Create("TTestBeelineMeta", {{100, 100}, {160, 160}});
       }, {160, 160}, 302},
      {"a straight line's frame, drawn without its rotate handle", [&]() -> TContainer& {
         return Create("TTestBeelineMeta", {{100, 100}, {160, 160}});
       }, {130, 100 - 28}, vcl::crDefault},
      {"an inner-operation handle", [&]() -> TContainer& {
         TContainer& box = Box({100, 100}, {160, 160});
         box.InnerOp()->CanOffsetX = true;
         box.InnerOp()->CanOffsetY = true;
         return box;
       }, {130, 130}, vcl::crSizeAll},
      {"the frame's rotate handle", [&]() -> TContainer& { return Box({100, 100}, {160, 160}); },
       {130, 100 - 28}, 312},
      {"the frame's menu button", [&]() -> TContainer& { return Box({100, 100}, {160, 160}); },
       {160 + 16 + 4, 104}, vcl::crHandPoint},
      {"nothing", [&]() -> TContainer& { return Box({100, 100}, {160, 160}); }, {300, 300}, vcl::crDefault},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Selection().Clear();
    Page().Clear();
    Selection().Select({&row.make()});
    EXPECT_EQ(Selection().Hover(row.at), row.cursor);
  }
  // Several entries: the frame alone answers.
  Selection().Clear();
  Page().Clear();
  TContainer& a = Box({100, 100}, {160, 160});
  TContainer& b = Box({200, 100}, {260, 160});
  Selection().Select({&a, &b});
  EXPECT_EQ(Selection().Hover({160, 160}), vcl::crDefault) << "a meta's own point is not asked";
  EXPECT_EQ(Selection().Hover({260, 160}), 302);
  EXPECT_EQ(Sel().GetHitOperation(), kOpStretch);
  EXPECT_EQ(Selection().Hover({300, 300}), vcl::crDefault);
  EXPECT_EQ(Sel().GetHitOperation(), kOpNone) << "no hit, no operation";
}

TEST_F(SelectContList, OperationIsForgottenWhenTheEntryAnswersItself) {
  TContainer& box = Box({100, 100}, {160, 160});
  Selection().Select({&box});
  EXPECT_EQ(Selection().Hover({130, 72}), 312);
  EXPECT_EQ(Sel().GetHitOperation(), kOpRotate);
  EXPECT_EQ(Selection().Hover({100, 100}), 314);
  EXPECT_EQ(Sel().GetHitOperation(), kOpNone);
}

TEST_F(SelectContList, DrawToImageCropsToTheInkOnTransparency) {
  TRuvoFormats& formats = *DesignData().Formats();
  formats.BrushEx()->SetSolidColor(0xFFD04020);
  DesignData().CurrentPenData->GetPen()->SetWidth(2);
  TContainer& a = Box({10, 20}, {50, 60});
  TContainer& b = Box({70, 40}, {90, 100});
  Box({200, 200}, {220, 220});  // on the page, not selected
  Sel().AddCont(&a);
  Sel().AddCont(&b);
  gp::Bitmap picture(1, 1);
  ASSERT_TRUE(Sel().DrawToImage(picture));
  // The hit regions reach a pen's half width beyond the boxes: (9, 19) to (91, 101).
  EXPECT_EQ(picture.width(), 83);
  EXPECT_EQ(picture.height(), 83);
  EXPECT_EQ(picture.pixel(30 - 9, 40 - 19), 0xFFD04020u) << "inside the first box";
  EXPECT_EQ(picture.pixel(80 - 9, 70 - 19), 0xFFD04020u) << "inside the second box";
  EXPECT_EQ(picture.pixel(60 - 9, 30 - 19) >> 24, 0u) << "between them: transparent";
  SavePicture(picture, "selection_draw_to_image");

  Sel().Clear();
  gp::Bitmap untouched(3, 3);
  EXPECT_FALSE(Sel().DrawToImage(untouched));
  EXPECT_EQ(untouched.width(), 3);
}

TEST_F(SelectContList, DrawToImageRefusesAHugeSelection) {
  TContainer& wide = Box({0, 0}, {1e6f, 10});
  Sel().AddCont(&wide);
  gp::Bitmap picture(2, 2);
  EXPECT_FALSE(Sel().DrawToImage(picture));
  EXPECT_EQ(picture.width(), 2);
}

}  // namespace
}  // namespace boardctrl
