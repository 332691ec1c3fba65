#include "boardctrl/model/basic_metas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardctrl/model/curve_metas.h"
#include "boardctrl/model/horz_vert_line_meta.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;
using testing::TToolKind;

class BasicMetas : public BoardTest {
 protected:
  // One container of the class on the current page, made as its tool makes it.
  TContainer& Make(const std::string& className) {
    SetCommandType(className, TToolKind::Shape);
    Mouse().Button(mbLeft);
    if (className == "TBezierLineMeta") {
      Mouse().Press({20, 60});
      Mouse().Move({50, 40});
      Mouse().Release({50, 40});
      Mouse().Move({120, 70});
      Mouse().Click({120, 70});
      return *Mouse().Button(mbRight).Click({120, 70}).Container;
    }
    if (className == "TCurveLineMeta") {
      Mouse().Click({20, 60});
      Mouse().Move({70, 20});
      Mouse().Click({70, 20});
      Mouse().Move({120, 70});
      return *Mouse().Button(mbRight).Click({120, 70}).Container;
    }
    return *Mouse().Drag({20, 20}, {120, 80}).Container;
  }
};

const std::vector<std::string> kBasicClasses = {
    "TBeelineMeta",      "TParentLineMeta",  "THorzVertLineMeta",   "TBezierLineMeta",
    "TCurveLineMeta",    "TFreedomLineMeta", "TAngleLineMeta",      "TRectangleMeta",
    "TRoundRectangleMeta", "TParallelogramMeta", "TEllipseMeta",    "TPolygonMeta"};

TEST_F(BasicMetas, EveryClassIsRegisteredOnceInTheRegistrysOrder) {
  RegisterBasicMetas();  // a second registration adds nothing
  const TMetaClassList& list = GetMetaClassList();
  int previous = -1;
  for (const std::string& name : kBasicClasses) {
    SCOPED_TRACE(name);
    const TMetaClass* found = list.FindClass(name);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->CanCreate());
    int index = -1;
    for (int i = 0; i < list.Count(); ++i)
      if (&list.GetClass(i) == found) index = index < 0 ? i : -2;  // -2: registered twice
    EXPECT_GT(index, previous);
    previous = index;
  }
  EXPECT_EQ(list.FindClass("TBaseLineMeta"), nullptr);  // a base, never instantiated
}

TEST_F(BasicMetas, EveryClassSavesAndLoadsBackByteForByte) {
  for (std::size_t i = 0; i < kBasicClasses.size(); ++i) {
    const std::string& name = kBasicClasses[i];
    SCOPED_TRACE(name);
    Page().Clear();
    SecondPage().Clear();
    TContainer& made = Make(name);
    made.Meta()->SetShowScaleValue(true);
    EXPECT_EQ(made.Meta()->IsLineMeta(), i < 7);  // the lines come first
    const std::string saved = SavePageXml(Page());
    LoadPageXml(SecondPage(), saved);
    ASSERT_EQ(SecondPage().Count(), 1);
    const TBaseMeta& loaded = *SecondPage().GetCont(0)->Meta();
    EXPECT_EQ(loaded.MetaClass().ClassName(), name);
    EXPECT_EQ(loaded.PaintPoints()->GetPointArray(), made.Meta()->PaintPoints()->GetPointArray());
    EXPECT_EQ(SavePageXml(SecondPage()), saved);
    Render(SecondPage(), 160, 120);
  }
}

TEST_F(BasicMetas, LoadedLinesBreakingTheirPointCountLoadAndDraw) {
  struct Row {
    const char* className;
    int keep;          // paint points left in the saved document
    int loadedPoints;  // after loading
  } rows[] = {
      {"TBeelineMeta", 1, 1},      {"TFreedomLineMeta", 1, 1}, {"TAngleLineMeta", 2, 2},
      {"THorzVertLineMeta", 4, 5}, {"THorzVertLineMeta", 1, 1}, {"TBezierLineMeta", 3, 3},
      {"TCurveLineMeta", 1, 1},    {"TParentLineMeta", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.className) + " " + std::to_string(row.keep));
    Page().Clear();
    SecondPage().Clear();
    TContainer& made = Make(row.className);
    TShapePointList& points = *made.Meta()->PaintPoints();
    while (points.Count() > row.keep) points.Delete(points.Count() - 1);
    LoadPageXml(SecondPage(), SavePageXml(Page()));
    ASSERT_EQ(SecondPage().Count(), 1);
    TContainer& loaded = *SecondPage().GetCont(0);
    auto& line = static_cast<TBaseLineMeta&>(*loaded.Meta());
    EXPECT_EQ(line.PaintPoints()->Count(), row.loadedPoints);
    gp::Bitmap bitmap(160, 120);
    gp::Graphics graphics(bitmap);
    loaded.Draw(graphics, false, kPaintDraw);
    line.DrawLinePoints(graphics);
    line.HitAdjustPoint(20, 20);
    line.AdjustingMouseDown(mbLeft, 0, 20, 20);
    line.AdjustingMouseMove(0, 30, 30);
  }
}

TEST_F(BasicMetas, ALoadedConnectorOfAnotherCountIsRebuiltFromItsEnds) {
  TContainer& made = Make("THorzVertLineMeta");
  made.Meta()->PaintPoints()->Delete(2);  // four points: (20,20) (70,20) (120,50) (120,80)
  LoadPageXml(SecondPage(), SavePageXml(Page()));
  EXPECT_EQ(SecondPage().GetCont(0)->Meta()->PaintPoints()->GetPointArray(),
            (std::vector<gp::PointF>{{20, 20}, {70, 20}, {120, 20}, {120, 50}, {120, 80}}));
}

TEST_F(BasicMetas, ALoadedFiveOrTwoPointBezierChainIsDrawnThroughItsPoints) {
  for (int keep : {5, 2}) {
    SCOPED_TRACE(keep);
    Page().Clear();
    TContainer& container = Create("TFreedomLineMeta", {{0, 0}});
    container.SetMetaClass(TBezierLineMeta::MetaClassInfo());
    TShapePointList& points = *container.Meta()->PaintPoints();
    for (int i = 0; i < keep; ++i) points.AddXY(10.0f + 30.0f * static_cast<float>(i), i % 2 ? 60.0f : 20.0f);
    SecondPage().Clear();
    LoadPageXml(SecondPage(), SavePageXml(Page()));
    TContainer& loaded = *SecondPage().GetCont(0);
    EXPECT_EQ(loaded.Meta()->GetPath()->pointCount(), keep);
    EXPECT_TRUE(Ink(Render(loaded, 160, 100), 25, 40));
  }
}

TEST_F(BasicMetas, ALineNamingItselfAmongItsDependantsIsRecalculatedOnce) {
  TContainer& line = Create("TBeelineMeta", {{10, 10}, {90, 40}});
  auto owned = std::make_unique<TOwnedCont>();
  owned->GUID = line.Prop()->GUID;
  line.Meta()->OwnedConts()->Add(std::move(owned));
  line.Meta()->ShapeChanged();  // finds itself through the page, and stops there
  EXPECT_TRUE(line.ConstructionFlag);
}

}  // namespace
}  // namespace boardctrl
