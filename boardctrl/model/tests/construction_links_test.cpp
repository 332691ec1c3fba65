#include "boardctrl/model/construction_links.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>
#include <string>

#include "construction_test_fixture.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::ConstructionTest;

std::vector<struct LineRow> FigureLines(gp::PointF shift);

class ConstructionLinks : public ConstructionTest {
 protected:
  void ExpectFigureLines(gp::PointF shift);
};

struct LineRow {
  const char* guid;
  gp::PointF p0, p1;
};

// The straight constructions of figure.xml as computed by hand, with the triangle moved by
// `shift` (the other owners stay).
std::vector<LineRow> FigureLines(gp::PointF shift) {
  auto moved = [&](gp::PointF p) { return gp::PointF{p.X + shift.X, p.Y + shift.Y}; };
  return {
      {"{JOIN}", {60, 200}, {160, 200}},
      {"{RAY}", {60, 200}, {100, 260}},  // the free end stays
      {"{EXTENSION}", {300, 250}, {330, 250}},  // its own length 30 beyond the line's end
      {"{PERPENDICULAR}", {250, 200}, {250, 250}},
      {"{PARALLEL}", {250, 200}, {350, 200}},
      // acos(40 / 80) = 60 degrees either side of the centre-to-point direction.
      {"{TANGENT}", {300, 20}, {334.641f, 80}},
      // Outer tangent through the outer centre of similarity (540, 100): acos(1/6) at both.
      {"{COMMON-TANGENT}", {306.667f, 139.441f}, {365, 129.580f}},
      {"{RADIUS}", {300, 100}, {340, 100}},
      {"{DIAMETER}", {300, 60}, {300, 140}},
      {"{CHORD}", {340, 100}, {260, 100}},
      // Vertices (100, 100), (100, 140), (130, 140).
      {"{MEDIAN}", moved({100, 140}), moved({115, 120})},       // from vertex 1 to the middle of 2-0
      {"{BISECTOR}", moved({100, 100}), moved({113.333f, 140})},  // through the incentre (110, 130)
      {"{ALTITUDE}", moved({100, 140}), moved({119.2f, 125.6f})},
      {"{MIDSEGMENT}", moved({100, 120}), moved({115, 120})},
  };
}

void ConstructionLinks::ExpectFigureLines(gp::PointF shift) {
  for (const LineRow& row : FigureLines(shift)) {
    SCOPED_TRACE(row.guid);
    ExpectPoints(*Line(row.guid).PaintPoints(), {row.p0, row.p1}, 0.01f);
  }
}

TEST_F(ConstructionLinks, AFigureLoadsComputedAndFollowsItsTriangle) {
  LoadFixture("figure.xml");
  ExpectFigureLines({0, 0});
  // Incircle of the 30-40-50 triangle: radius 10; circumcircle: the hypotenuse's middle.
  ExpectCircle(Circle("{INCIRCLE}"), {110, 130}, 10);
  ExpectCircle(Circle("{CIRCUMCIRCLE}"), {115, 120}, 25);
  ExpectCircle(Circle("{TOUCHING}"), {350, 100}, 10);
  struct PointRow {
    const char* guid;
    gp::PointF at;
  } points[] = {
      {"{MIDPOINT}", {250, 250}},
      {"{DIVIDER-0}", {225, 250}},
      {"{DIVIDER-1}", {250, 250}},
      {"{DIVIDER-2}", {275, 250}},
      {"{ON-CIRCLE}", {260, 100}},
      // base (340, 100) turned about (300, 100) by acos(4300 / 4800).
      {"{CROSSING}", {335.833f, 117.776f}},
  };
  for (const PointRow& row : points) {
    SCOPED_TRACE(row.guid);
    EXPECT_TRUE(Point(row.guid).Valid);
    ExpectPoints(*Point(row.guid).PaintPoints(), {row.at}, 0.01f);
  }

  Selection().Select({&Cont("{TRIANGLE}")});
  Offset({&Cont("{TRIANGLE}")}, 20, 10, true);
  ExpectFigureLines({20, 10});
  ExpectCircle(Circle("{INCIRCLE}"), {130, 140}, 10);
  ExpectCircle(Circle("{CIRCUMCIRCLE}"), {135, 130}, 25);

  // A point owner dragged: its perpendicular and parallel follow.
  ASSERT_TRUE(DragAdjustPoint(Cont("{Q4}"), {250, 200}, {270, 180}));
  ExpectPoints(*Line("{PERPENDICULAR}").PaintPoints(), {{270, 180}, {270, 250}});
  ExpectPoints(*Line("{PARALLEL}").PaintPoints(), {{270, 180}, {370, 180}});
}

TEST_F(ConstructionLinks, ConstructionsMoveWithASelectionOnlyWhenAlone) {
  LoadFixture("figure.xml");
  // Moved along with its owner, the perpendicular is put back by its rule.
  Offset({&Cont("{LINE}"), &Cont("{PERPENDICULAR}"), &Cont("{Q4}")}, 0, 10, true);
  ExpectPoints(*Line("{PERPENDICULAR}").PaintPoints(), {{250, 210}, {250, 260}});
  // Alone it moves, and the next recalculation puts it back on its owners.
  Offset({&Cont("{PERPENDICULAR}")}, 30, 0, true);
  ExpectPoints(*Line("{PERPENDICULAR}").PaintPoints(), {{250, 210}, {250, 260}});
}

TEST_F(ConstructionLinks, DeletingAnOwnerHidesItsDependantsAndUndoShowsThem) {
  LoadFixture("figure.xml");
  TContainer& line = Cont("{LINE}");
  Delete(line);
  for (const char* guid : {"{PERPENDICULAR}", "{MIDPOINT}", "{EXTENSION}"}) {
    SCOPED_TRACE(guid);
    EXPECT_TRUE(Cont(guid).Prop()->NeedHide);
    EXPECT_FALSE(Cont(guid).Prop()->CanSelect);
  }
  // The perpendicular keeps its geometry; a point whose owner is gone becomes invalid at its
  // next recalculation, drawn nowhere and with empty bounds.
  Offset({&Cont("{Q4}")}, 10, 0);
  ExpectPoints(*Line("{PERPENDICULAR}").PaintPoints(), {{250, 200}, {250, 250}});
  Cont("{MIDPOINT}").UpdateBounds();
  EXPECT_FALSE(Point("{MIDPOINT}").Valid);
  EXPECT_EQ(Cont("{MIDPOINT}").BoundsQuad().GetBounds().GetRectF().Width, 0);

  UndoDelete();
  EXPECT_FALSE(Cont("{PERPENDICULAR}").Prop()->NeedHide);
  EXPECT_TRUE(Cont("{PERPENDICULAR}").Prop()->CanSelect);
  // Recomputed when the line next changes.
  Offset({&Cont("{LINE}")}, 0, 10);
  ExpectPoints(*Line("{PERPENDICULAR}").PaintPoints(), {{260, 200}, {260, 260}});
  EXPECT_TRUE(Point("{MIDPOINT}").Valid);
  ExpectPoints(*Point("{MIDPOINT}").PaintPoints(), {{250, 260}});
}

TEST_F(ConstructionLinks, AnOwnerOnAnotherPageIsNotFound) {
  // Lookups answer from the current page only: a page loaded while another is current keeps
  // the stored points of its constructions.
  LoadFixture("figure.xml", &SecondPage());
  TBeelineMeta& join = dynamic_cast<TBeelineMeta&>(*SecondPage().FindByGUID("{JOIN}")->Meta());
  ExpectPoints(*join.PaintPoints(), {{0, 0}, {1, 1}});
  SetCurrentPage(1);
  UpdateLinkedLines();
  ExpectPoints(*join.PaintPoints(), {{60, 200}, {160, 200}});
}

TEST_F(ConstructionLinks, OlderAttributeNamesLoadAndNewNamesAreSaved) {
  LoadFixture("older_names.xml");
  EXPECT_EQ(Line("{JOIN}").JoinPointStartContGUID, "{P}");
  // The older name wins over the new one on the same element.
  EXPECT_EQ(Line("{JOIN}").JoinPointEndContGUID, "{R}");
  ExpectPoints(*Line("{JOIN}").PaintPoints(), {{10, 10}, {90, 10}});
  EXPECT_EQ(Point("{ON-CIRCLE}").CirclePointContGUID, "{C}");
  EXPECT_EQ(Circle("{TOUCHING}").TangentOwnerContGUID, "{C}");

  const std::string saved = SavePageXml(Page());
  for (const char* older : {"JoinPointStartCont=", "JoinPointEndCont=", "CirclePointCont=", "TangentOwnerCont="}) {
    SCOPED_TRACE(older);
    EXPECT_EQ(saved.find(std::string(" ") + older), std::string::npos);
  }
  EXPECT_NE(saved.find("JoinPointEndContGUID=\"{R}\""), std::string::npos);
}

TEST_F(ConstructionLinks, ACycleOfLinksLoadsAndMovesAndEnds) {
  LoadFixture("cycle.xml");
  TBeelineMeta& first = Line("{FIRST}");
  TBeelineMeta& second = Line("{SECOND}");
  ASSERT_EQ(first.PaintPoints()->Count(), 2);
  ASSERT_EQ(second.PaintPoints()->Count(), 2);
  // A change of the first recalculates the second, then the first once more, and stops.
  Offset({&Cont("{FIRST}")}, 0, 5);
  Offset({&Cont("{SECOND}")}, -5, 0);
  UpdateLinkedLines();
  Render(Page(), 64, 64);
  EXPECT_TRUE(std::isfinite(first.PaintPoints()->FirstPoint().X));
}

// A chain of diamonds: each level's point owns two rays that both list the next level's
// point, the midpoint of the first. Walked path by path, one change would recalculate 2^levels containers.
std::string DiamondChain(int levels) {
  auto guid = [](const char* kind, int level) { return "{" + std::string(kind) + std::to_string(level) + "}"; };
  std::string xml = "<TContainerList><Items>";
  for (int level = 0; level <= levels; ++level) {
    const bool first = level == 0;
    xml += "<TContainer><Prop GUID=\"" + guid("P", level) + "\" MetaClassName=\"TPointMeta\"/><Meta";
    if (!first)
      xml += " PointType=\"pteLineMidPoint\" LineMidContGUID=\"" + guid("A", level - 1) + "\"";
    xml += "><OwnedConts><Items>";
    if (level < levels)
      xml += "<TOwnedCont GUID=\"" + guid("A", level) + "\" Mode=\"omePointJoinLine\"/><TOwnedCont GUID=\"" +
             guid("B", level) + "\" Mode=\"omePointRayLine\"/>";
    xml += "</Items></OwnedConts><PaintPoints>AAAAAAAAAAAAAAAA</PaintPoints></Meta></TContainer>";
    if (level == levels) break;
    for (const char* kind : {"A", "B"}) {
      xml += "<TContainer><Prop GUID=\"" + guid(kind, level) + "\" MetaClassName=\"TBeelineMeta\"/><Meta";
      xml += " BeelineType=\"btePointRayLine\" RayLinePointContGUID=\"" + guid("P", level) + "\"";
      xml += "><OwnedConts><Items><TOwnedCont GUID=\"" + guid("P", level + 1) +
             "\" Mode=\"omeLineMidPoint\"/></Items></OwnedConts>"
             "<PaintPoints>AAAAAAAAAAAAAAAAAADIQgAAAAAAAAAA</PaintPoints></Meta></TContainer>";
    }
  }
  return xml + "</Items></TContainerList>";
}

TEST_F(ConstructionLinks, FanOutThatMeetsAgainRecalculatesEachDependantOnce) {
  // 300 levels: walked path by path this would never end.
  constexpr int kLevels = 300;
  LoadPageXml(Page(), DiamondChain(kLevels));
  Offset({&Cont("{P0}")}, 0, 8);
  // Every ray starts at its level's point, every midpoint follows its join line's middle.
  const std::string last = "{P" + std::to_string(kLevels) + "}";
  EXPECT_TRUE(Point(last).Valid);
  EXPECT_NEAR(Point("{P1}").Position().Y, Point("{P0}").Position().Y / 2, 0.01f);
  EXPECT_EQ(Line("{B7}").PaintPoints()->FirstPoint().Y, Point("{P7}").Position().Y);
}

// A chain of extensions: line k + 1 extends line k beyond its end by its own length (100).
std::string ExtensionChain(int lines) {
  auto guid = [](int k) { return "{L" + std::to_string(k) + "}"; };
  std::string xml = "<TContainerList><Items>";
  for (int k = 0; k < lines; ++k) {
    xml += "<TContainer><Prop GUID=\"" + guid(k) + "\" MetaClassName=\"TBeelineMeta\"/><Meta";
    if (k > 0) xml += " BeelineType=\"bteLineExtLine\" ExtLineOwnerContGUID=\"" + guid(k - 1) + "\"";
    xml += "><OwnedConts><Items>";
    if (k + 1 < lines) xml += "<TOwnedCont GUID=\"" + guid(k + 1) + "\" Mode=\"omeLineExtLineEnd\"/>";
    xml += "</Items></OwnedConts><PaintPoints>AAAAAAAAAAAAAAAAAADIQgAAAAAAAAAA</PaintPoints></Meta></TContainer>";
  }
  return xml + "</Items></TContainerList>";
}

TEST_F(ConstructionLinks, RebindingTheLinesRecalculatesAChainOnceNotOncePerLine) {
  constexpr int kLines = 100;
  LoadPageXml(Page(), ExtensionChain(kLines));
  Line("{L0}").PaintPoints()->SetLastPoint({0, 100});
  TRuvoDesignDataList& designData = Designs();
  const auto find = designData.OnFindCont;
  int lookups = 0;
  designData.OnFindCont = [&](platform::TObject* sender, const std::string& guid) {
    ++lookups;
    return find(sender, guid);
  };
  UpdateLinkedLines();
  designData.OnFindCont = find;
  // Each line looks up its owner and its dependant a few times; recalculating the rest of
  // the chain for every line would take some kLines * kLines / 2.
  EXPECT_LE(lookups, 8 * kLines);
  for (int k = 1; k < kLines; ++k) {
    SCOPED_TRACE(k);
    const std::string line = "{L" + std::to_string(k) + "}";
    ExpectPoints(*Line(line).PaintPoints(), {{0, 100.0f * k}, {0, 100.0f * (k + 1)}}, 0.05f * k);
  }
}

TEST_F(ConstructionLinks, BrokenLinksLeaveConstructionsUnchanged) {
  struct Row {
    const char* name;
    const char* attributes;  // of a join line stored at (5, 6) - (7, 8)
  } rows[] = {
      {"empty links", "JoinPointStartContGUID=\"\" JoinPointEndContGUID=\"\""},
      {"no such container", "JoinPointStartContGUID=\"{P}\" JoinPointEndContGUID=\"{NOBODY}\""},
      {"an owner of another class", "JoinPointStartContGUID=\"{P}\" JoinPointEndContGUID=\"{BOX}\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LoadPageXml(Page(),
                std::string("<TContainerList><Items>"
                            "<TContainer><Prop GUID=\"{P}\" MetaClassName=\"TPointMeta\"/><Meta><OwnedConts><Items>"
                            "<TOwnedCont GUID=\"{JOIN}\" Mode=\"omePointJoinLine\"/></Items></OwnedConts>"
                            "<PaintPoints>AAAgQQAAIEEAAAAA</PaintPoints></Meta></TContainer>"
                            "<TContainer><Prop GUID=\"{BOX}\" MetaClassName=\"TRectangleMeta\"/><Meta>"
                            "<PaintPoints>AAAgQQAAIEEAAAAAAADIQgAAyEIAAAAA</PaintPoints></Meta></TContainer>"
                            "<TContainer><Prop GUID=\"{JOIN}\" MetaClassName=\"TBeelineMeta\"/><Meta "
                            "BeelineType=\"btePointJoinLine\" ") +
                    row.attributes +
                    "><PaintPoints>AACgQAAAwEAAAAAAAADgQAAAAEEAAAAA</PaintPoints></Meta></TContainer>"
                    "</Items></TContainerList>");
    ExpectPoints(*Line("{JOIN}").PaintPoints(), {{5, 6}, {7, 8}});
    Offset({&Cont("{P}")}, 3, 0);
    ExpectPoints(*Line("{JOIN}").PaintPoints(), {{5, 6}, {7, 8}});
  }
}

}  // namespace
}  // namespace boardctrl
