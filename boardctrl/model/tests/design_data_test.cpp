#include "boardctrl/model/design_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "boardctrl/model/base_meta.h"
#include "boardctrl/testing/board_harness.h"
#include "boardctrl/testing/test_metas.h"
#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/vcl/forms.h"

namespace boardctrl {
namespace {

using testing::BoardTest;

class DesignDataTest : public BoardTest {};

TEST_F(DesignDataTest, FreshFormatsHaveTheirDefaults) {
  TRuvoFormats f;
  EXPECT_EQ(f.EraserPen()->GetWidth(), 100);
  EXPECT_EQ(f.EraserPen()->Brush()->GetSolidColor(), 0xFFFFFFFFu);
  EXPECT_EQ(f.EraserPen()->GetStartCap(), 2);
  EXPECT_EQ(f.GetEraserType(), eteBigEraser);
  EXPECT_EQ(f.FontEx()->GetSize(), 18);
  EXPECT_EQ(f.EngFontEx()->GetSize(), 36);
  EXPECT_EQ(f.PinyinFontEx()->GetFontName(), "Tahoma");
  EXPECT_EQ(f.PenData1()->GetStyle(), bpsNormalPen);
  EXPECT_EQ(f.PenData2()->GetStyle(), bpsHighlightPen);
  EXPECT_EQ(f.PenData2()->GetPen()->Brush()->GetSolidColor(), 0x80FFFF00u);
  for (TRuvoPenData* data : {f.PenData1(), f.PenData2(), f.ShapePenData()}) {
    EXPECT_EQ(data->NormalPenEx()->Brush()->GetSolidColor(), 0xFF000000u);
    EXPECT_EQ(data->HandRecogPenEx()->Brush()->GetSolidColor(), 0xFF000000u);
  }
  EXPECT_EQ(f.StrokeChar, u'\u6C38');
  EXPECT_EQ(f.PolygonSides, 5);
  EXPECT_EQ(f.TableRows, 4);
  EXPECT_EQ(f.TableColumns, 5);
  f.UseSmallEraser();
  EXPECT_EQ(f.EraserPen()->GetWidth(), 50);
  f.UseBigEraser();
  EXPECT_EQ(f.EraserPen()->GetWidth(), 100);
  // Every property survives a save and load.
  f.PressShift = true;
  f.ShapeStyle = sseEllipse;
  f.SetEraserType(etePolygonEraser);
  const std::string xml = f.SaveToString(zorv::TBaseFlavour::Annotation);
  TRuvoFormats g;
  g.LoadFromString(xml);
  EXPECT_TRUE(g.PressShift);
  EXPECT_EQ(g.ShapeStyle, sseEllipse);
  EXPECT_EQ(g.GetEraserType(), etePolygonEraser);
  EXPECT_EQ(g.SaveToString(zorv::TBaseFlavour::Annotation), xml);
}

TEST_F(DesignDataTest, PenSlotFollowsTheCurrentPenSet) {
  TRuvoDesignData& data = DesignData();
  EXPECT_EQ(data.GetPenSlot(), 1);
  data.CurrentPenData = data.Formats()->PenData2();
  EXPECT_EQ(data.GetPenSlot(), 2);
  SetCommandType("TTestPathMeta", testing::TToolKind::Shape);
  EXPECT_EQ(data.GetPenSlot(), 3);
  TRuvoPenData elsewhere;
  data.CurrentPenData = &elsewhere;
  EXPECT_EQ(data.GetPenSlot(), 0);
}

TEST_F(DesignDataTest, InsertTemplateReadsBothClassNamesOrAsserts) {
  platform::XmlDocument doc;
  doc.LoadFromString("<T MetaClassName=\"ttestpathmeta\" DesignClassName=\"TNoSuch\"/>");
  TRuvoMetaXmlData insert;
  insert.ReadClassNames(doc.Root());
  EXPECT_EQ(insert.MetaClass, &testing::TTestPathMeta::MetaClassInfo());
  EXPECT_EQ(insert.DesignClass, nullptr);
  EXPECT_TRUE(insert.XmlNode == doc.Root());
  EXPECT_TRUE(insert.CreatesMeta());
  for (const char* text : {"<T DesignClassName=\"TTestPathMeta\"/>", "<T MetaClassName=\"TTestPathMeta\"/>"}) {
    SCOPED_TRACE(text);
    platform::XmlDocument bad;
    bad.LoadFromString(text);
    EXPECT_THROW(insert.ReadClassNames(bad.Root()), platform::AssertionFailed);
  }
  insert.ReadClassNames(platform::XmlNode());
  EXPECT_FALSE(insert.XmlNode);
  insert.MetaClass = &TInsertNoneMeta::MetaClassInfo();
  EXPECT_FALSE(insert.CreatesMeta());
}

TEST_F(DesignDataTest, EventsAnswerNoneUntilTheCanvasSetsThem) {
  TContainer& box = Create("TTestPathMeta", {{0, 0}, {5, 5}});
  TRuvoDesignDataList& list = Designs();
  list.OnFindCont = nullptr;
  list.OnFindLinkPoint = nullptr;
  list.OnGetCanvas = nullptr;
  TRuvoDesignData& data = DesignData(3);
  EXPECT_EQ(data.FindContByGUID(box.Prop()->GUID), nullptr);
  EXPECT_EQ(data.FindLinkPointByGUID("{x}"), nullptr);
  EXPECT_EQ(data.GetCanvas(), nullptr);
  list.OnFindCont = [&](platform::TObject* sender, const std::string& guid) -> TContainer* {
    EXPECT_EQ(sender, &data);
    return Page().FindByGUID(guid);
  };
  EXPECT_EQ(data.FindContByGUID(box.Prop()->GUID), &box) << "set later, still reached";
}

TEST_F(DesignDataTest, CanvasEventGivesTheHarnessForm) {
  platform::testing::TestFolder folder{"canvas"};
  platform::testing::ScopedEnv env;
  env.set("XDG_RUNTIME_DIR", folder.path().string());
  EXPECT_EQ(DesignData().GetCanvas(), &Canvas());
}

TEST_F(DesignDataTest, PenSevenHasDesignDataFromTheStartAndBecomesCurrent) {
  TRuvoDesignDataList& list = Designs();
  ASSERT_GE(list.Count(), TRuvoDesignDataList::kFirstPens);
  TRuvoDesignData* seven = list.FindByPenId(7);
  ASSERT_NE(seven, nullptr);
  const int before = list.Count();
  list.SetCurrent(7);
  EXPECT_EQ(list.CurrentPenId(), 7);
  EXPECT_EQ(&list.Current(), seven);
  EXPECT_EQ(&Designs().Current(), seven);
  EXPECT_EQ(list.Count(), before) << "found, not added";
  list.SetCurrent(15);
  EXPECT_EQ(list.CurrentPenId(), 15);
  ASSERT_NE(list.FindByPenId(15), nullptr);
  EXPECT_EQ(list.Count(), before + 1);
  list.SetCurrent(0);
  EXPECT_EQ(list.CurrentPenId(), 0);
}

TEST_F(DesignDataTest, EachPenCreatesWithItsOwnPoints) {
  SetCommandType("TTestPathMeta", testing::TToolKind::Shape, 0);
  SetCommandType("TTestPathMeta", testing::TToolKind::Shape, 4);
  DesignData(4).Formats()->ShapePenData()->NormalPenEx()->SetWidth(9);
  Mouse().Pen(0).Press({10, 10});
  Mouse().Pen(4).Press({100, 100});
  Mouse().Pen(0).Move({20, 30});
  Mouse().Pen(4).Move({150, 120});
  TContainer* four = Mouse().Pen(4).Release({150, 120}).Container;
  TContainer* zero = Mouse().Pen(0).Release({20, 30}).Container;
  ASSERT_NE(four, nullptr);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(four->GetLeft(), 100);
  EXPECT_EQ(four->GetWidth(), 50);
  EXPECT_EQ(four->Meta()->GetPenEx()->GetWidth(), 9);
  EXPECT_EQ(zero->GetWidth(), 10);
  EXPECT_EQ(zero->Meta()->GetPenEx()->GetStartCap(), 2) << "round caps for shapes";
  EXPECT_EQ(DesignData(4).CreationPoints()->Count(), 0);
}

// The trace is on only when the program folder holds "ODS", looked at once per process:
// ctest runs each case in a process of its own, so the trace is made here, after the marker.
TEST(RestoreDefTrace, FormatsRestoreInsideOneTraceSection) {
  platform::testing::TestFolder folder{"ods"};
  platform::testing::ScopedEnv env;
  env.set("CT_EXE_DIR", folder.path().string());
  std::ofstream(folder.path() / "ODS") << "";
  std::vector<std::string> lines;
  platform::setDebugOutputSink([&](std::string_view line) { lines.emplace_back(line); });
  { TRuvoFormats formats; }
  platform::setDebugOutputSink(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("┌ODS_Start TRuvoFormats.RestoreDef"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("└ODS_Stop  TRuvoFormats.RestoreDef"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace boardctrl
