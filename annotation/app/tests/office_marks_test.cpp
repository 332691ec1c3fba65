#include <gtest/gtest.h>

#include <cmath>

#include "annotation/app/office/excel_mark.h"
#include "annotation/app/office/powerpoint_mark.h"
#include "annotation/app/office/visio_mark.h"
#include "annotation/app/office/word_mark.h"
#include "office_fixture.h"
#include "platform/locale.h"

namespace annotation {
namespace {

namespace office = platform::office;
namespace win = platform::win;
using Node = office::OfficeModel::ShapeRecord::Node;
using Shape = office::OfficeModel::ShapeRecord;
constexpr int C = office::msoSegmentCurve, L = office::msoSegmentLine;

// The model shows a document's point (0,0) at this screen pixel (its pane's corner plus the
// inset), whatever the zoom.
constexpr float kOriginX = 8 + office::OfficeModel::kDocumentInset, kOriginY = 120 + office::OfficeModel::kDocumentInset;

class OfficeMarks : public testing::OfficeFixture {
 protected:
  const std::string ppt_ = "/d/lesson.pptx", doc_ = "/d/notes.docx", book_ = "/d/marks.xlsx", vsd_ = "/d/plan.vsdx";
};

// Points i of a stroke with steps of (10, 20) pixels from the origin, in points at `factor`.
std::vector<Node> NodesAt(const std::vector<int>& indexes, double factor) {
  std::vector<Node> out;
  for (int i : indexes) out.push_back({10 * i * factor, 20 * i * factor});
  return out;
}

TEST_F(OfficeMarks, PowerPointFreeformsGoThroughEveryPointAtSlideCoordinates) {
  const struct {
    int points;
    std::vector<int> segments;
    std::vector<int> nodes;  // point indexes: the start node, then each segment's points
  } cases[] = {
      {4, {C, L}, {0, 0, 1, 2, 3}},
      {5, {C, L, L}, {0, 0, 1, 2, 3, 4}},
      {6, {C, C}, {0, 0, 1, 2, 3, 4, 5}},
      {7, {C, C, L}, {0, 0, 1, 2, 3, 4, 5, 6}},
  };
  model_.OpenPresentation(ppt_, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    const std::size_t before = Shapes().size();
    EXPECT_TRUE(TPowerPointMark::DrawLine(*Stroke(model_.PaneOf(ppt_), wtePowerPoint,
                                                   Steps(kOriginX, kOriginY, 10, 20, c.points))));
    ASSERT_EQ(Shapes().size(), before + 1);
    const Shape s = Shapes().back();
    EXPECT_EQ(s.application, "PowerPoint");
    EXPECT_EQ(s.slide, 1);
    EXPECT_EQ(s.segments, c.segments);
    EXPECT_EQ(s.nodes, NodesAt(c.nodes, 0.75));
  }
}

TEST_F(OfficeMarks, PowerPointFormatsTheLineAtTheZoomWithoutAlpha) {
  model_.OpenPresentation(ppt_);
  model_.SetZoom(ppt_, 50);
  ASSERT_TRUE(TPowerPointMark::DrawLine(
      *Stroke(model_.PaneOf(ppt_), wtePowerPoint, Steps(kOriginX, kOriginY, 10, 20, 4), 8, 0x80102030)));
  const Shape s = Shapes().at(0);
  EXPECT_EQ(s.nodes.at(2), (Node{15, 30})) << "a 10-pixel step is 15 points at 50 %";
  const std::map<std::string, double> expected = {
      {"Fill.Visible", 0},
      {"Line.Weight", 12},  // width 8 at 50 %: twice the 6 points at 100 %
      {"Line.DashStyle", 1},
      {"Line.Style", 1},
      {"Line.Transparency", 0},
      {"Line.ForeColor.RGB", 0x302010},  // red in the low byte, the half alpha gone
      {"Line.BeginArrowheadLength", 2},
      {"Line.BeginArrowheadWidth", 2},
      {"Line.BeginArrowheadStyle", 1},
      {"Line.EndArrowheadLength", 2},
      {"Line.EndArrowheadWidth", 2},
      {"Line.EndArrowheadStyle", 1},
      {"Line.Visible", -1},
  };
  EXPECT_EQ(s.properties, expected);
}

TEST_F(OfficeMarks, PowerPointAnswersFalseWithoutSomethingToDrawInto) {
  const auto stroke = [&](int points) {
    return Stroke(model_.PaneOf(ppt_), wtePowerPoint, Steps(kOriginX, kOriginY, 10, 20, points));
  };
  EXPECT_FALSE(TPowerPointMark::DrawLine(*stroke(4))) << "no PowerPoint runs";
  EXPECT_FALSE(Called("PowerPoint.Connect")) << "attaching never starts one";

  auto ppt = office::officeServer().CreatePowerPoint();
  ppt->Connect();
  ppt->Open("/d/hidden.pptx", false, false, false);
  EXPECT_FALSE(TPowerPointMark::DrawLine(*stroke(4))) << "no active window";

  model_.OpenPresentation(ppt_);
  EXPECT_FALSE(TPowerPointMark::DrawLine(*stroke(0))) << "no point";
  model_.SetFailingCall("Line.Weight");
  EXPECT_FALSE(TPowerPointMark::DrawLine(*stroke(4))) << "an error after the shape was made";
  ASSERT_EQ(Shapes().size(), 1u) << "the shape stays";
  EXPECT_EQ(Shapes()[0].properties.count("Fill.Visible"), 1u);
  EXPECT_EQ(Shapes()[0].properties.count("Line.Weight"), 0u);

  // Every stroke of two points or more is drawn whole, a short one in straight segments.
  model_.SetFailingCall("");
  const std::pair<int, std::size_t> strokes[] = {{2, 2}, {3, 4}};  // points, nodes (a curve has three)
  for (const auto& [points, nodes] : strokes) {
    ASSERT_TRUE(TPowerPointMark::DrawLine(*stroke(points))) << points << " points";
    EXPECT_EQ(Shapes().back().nodes.size(), nodes) << points << " points";
  }
}

TEST_F(OfficeMarks, WordDrawsRelativeToATemporaryLineAndNamesTheShapeItsOwn) {
  model_.OpenWordDocument(doc_);
  const win::HWND pane = model_.PaneOf(doc_);
  model_.SetZoom(doc_, 200);
  ASSERT_TRUE(TWordMark::DrawLine(*Stroke(pane, wteWord, Steps(kOriginX, kOriginY, 10, 20, 5), 8, 0x80FF0000)));
  ASSERT_EQ(Shapes().size(), 1u) << "the temporary line is gone";
  const Shape s = Shapes()[0];
  EXPECT_EQ(s.application, "Word");
  EXPECT_EQ(s.name.rfind("SelfDraw ", 0), 0u) << s.name;
  EXPECT_EQ(s.segments, (std::vector<int>{C, L, L}));
  EXPECT_EQ(s.nodes, NodesAt({0, 0, 1, 2, 3, 4}, 0.375));
  EXPECT_NEAR(s.properties.at("Line.Transparency"), 0.498, 0.0005) << "alpha 128";
  EXPECT_EQ(s.properties.at("Line.ForeColor.RGB"), 0x0000FF);
  EXPECT_EQ(s.properties.at("Line.Weight"), 3);  // 8 px × 0.75 at 200 %
  EXPECT_EQ(s.properties.at("Line.Style"), 1);

  const struct {
    std::string given, kept;
  } names[] = {{"VFREEFORM 4", "SelfDraw 4"}, {"vfreeform vFreeForm 5", "SelfDraw vFreeForm 5"}, {"Ink 6", "Ink 6"}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.given);
    model_.SetNextShapeName(n.given);
    ASSERT_TRUE(TWordMark::DrawLine(*Stroke(pane, wteWord, Steps(kOriginX, kOriginY, 10, 20, 4))));
    EXPECT_EQ(Shapes().back().name, n.kept);
  }
}

TEST_F(OfficeMarks, WordDeletesItsTemporaryLineAlsoWhenItsPositionFails) {
  model_.OpenWordDocument(doc_);
  model_.SetFailingCall("GetPoint");
  EXPECT_FALSE(TWordMark::DrawLine(*Stroke(model_.PaneOf(doc_), wteWord, Steps(kOriginX, kOriginY, 10, 20, 4))));
  EXPECT_TRUE(Shapes().empty());
  model_.SetFailingCall("");
  EXPECT_FALSE(TWordMark::DrawLine(*Stroke(model_.DocumentWindowOf(doc_), wteWord, Steps(0, 0, 1, 1, 4))))
      << "not Word's document pane";
  EXPECT_FALSE(TWordMark::DrawLine(*Stroke(model_.PaneOf(doc_), wteWord, Steps(0, 0, 1, 1, 0)))) << "no point";
  EXPECT_TRUE(TWordMark::DrawLine(*Stroke(model_.PaneOf(doc_), wteWord, Steps(0, 0, 1, 1, 3)))) << "three points: drawn";
}

// A tap leaves a dot on the overlay; each document gets it as one shape at the tap: a line
// from the point to itself, which Office draws with the line's round cap.
TEST_F(OfficeMarks, ATapOfOnePointBecomesOneShapeAtThatPointInEachApplication) {
  model_.OpenPresentation(ppt_);
  model_.OpenWordDocument(doc_);
  model_.OpenWorkbook(book_);
  model_.OpenVisioDocument(vsd_);
  const auto view = model_.VisioViewRect(vsd_);
  const zorv::PointF tap{kOriginX + 30, kOriginY + 60};
  const Node inPoints{22.5, 45};  // 30, 60 pixels at 100 %
  const struct {
    const char* application;
    std::string file;
    TWndTypeEnum kind;
    bool (*draw)(const TLine&);
    zorv::PointF tap;
    Node at;
  } cases[] = {
      {"PowerPoint", ppt_, wtePowerPoint, &TPowerPointMark::DrawLine, tap, inPoints},
      {"Word", doc_, wteWord, &TWordMark::DrawLine, tap, inPoints},
      {"Excel", book_, wteExcel, &TExcelMark::DrawLine, tap, inPoints},
      // Visio: 96 pixels per page unit from the pane's corner, page y growing upward.
      {"Visio", vsd_, wteVisio, &TVisioMark::DrawLine, {8 + 96, 120 + 192}, {1, view[1] - 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.application);
    const std::size_t before = Shapes().size();
    EXPECT_TRUE(c.draw(*Stroke(model_.PaneOf(c.file), c.kind, {c.tap})));
    ASSERT_EQ(Shapes().size(), before + 1);
    const Shape s = Shapes().back();
    EXPECT_EQ(s.application, c.application);
    EXPECT_EQ(s.segments, (std::vector<int>{L})) << "one straight segment";
    EXPECT_EQ(s.nodes, (std::vector<Node>{c.at, c.at})) << "from the tap to the tap";
  }
}

TEST_F(OfficeMarks, WordAndExcelScrollOneLineOrColumnPer32Pixels) {
  model_.OpenWordDocument(doc_);
  model_.OpenWorkbook(book_);
  const struct {
    const char* what;
    int toX, toY;
    std::vector<std::string> scrolls;
  } cases[] = {
      {"31 up", 500, 469, {}},
      {"64 up", 500, 436, {" 2 0 0 0"}},
      {"40 left", 460, 500, {" 0 0 1 0"}},
      {"33 down, 95 right", 595, 533, {" -1 0 -2 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string app : {"Word", "Excel"}) {
      SCOPED_TRACE(app);
      std::unique_ptr<TOfficeReplay> mark;
      if (app == "Word") mark = std::make_unique<TWordMark>();
      else mark = std::make_unique<TExcelMark>();
      model_.ClearCalls();
      mark->ReplayDown(500, 500);
      mark->ReplayMove(c.toX, c.toY);
      mark->ReplayUp();
      std::vector<std::string> scrolls;
      for (const auto& call : model_.Calls())
        if (call.rfind(app + ".SmallScroll", 0) == 0) scrolls.push_back(call.substr(app.size() + 12));
      EXPECT_EQ(scrolls, c.scrolls);
    }
  }
  // A step is counted from the last point that scrolled; a failing scroll keeps it.
  TWordMark word;
  model_.ClearCalls();
  word.ReplayDown(0, 100);
  model_.SetFailingCall("SmallScroll");
  word.ReplayMove(0, 60);
  model_.SetFailingCall("");
  word.ReplayMove(0, 60);
  word.ReplayMove(0, 40);
  EXPECT_TRUE(Called("Word.SmallScroll 1 0 0 0"));
  int count = 0;
  for (const auto& call : model_.Calls()) count += call.rfind("Word.SmallScroll", 0) == 0;
  EXPECT_EQ(count, 1) << "20 pixels after the scroll are no step";
}

TEST_F(OfficeMarks, ExcelDrawsOnTheActiveWorksheetAtItsZoom) {
  model_.OpenWorkbook(book_);
  const auto stroke = [&] { return Stroke(model_.PaneOf(book_), wteExcel, Steps(kOriginX, kOriginY, 10, 20, 6)); };
  ASSERT_TRUE(TExcelMark::DrawLine(*stroke()));
  model_.SetZoom(book_, 200);
  ASSERT_TRUE(TExcelMark::DrawLine(*stroke()));
  const auto shapes = Shapes();
  ASSERT_EQ(shapes.size(), 2u);
  for (std::size_t i = 0; i < shapes[0].nodes.size(); ++i) {
    EXPECT_EQ(shapes[1].nodes[i].x * 2, shapes[0].nodes[i].x);
    EXPECT_EQ(shapes[1].nodes[i].y * 2, shapes[0].nodes[i].y);
  }
  EXPECT_EQ(shapes[0].nodes.back(), (Node{37.5, 75})) << "the last point is drawn";
  EXPECT_EQ(shapes[1].properties.at("Line.Weight"), 3);
  EXPECT_EQ(shapes[1].properties.count("Fill.Visible"), 0u) << "Excel's fill is left alone";
  EXPECT_EQ(shapes[1].properties.size(), 12u);

  model_.SetChartSheetActive(book_, true);
  EXPECT_FALSE(TExcelMark::DrawLine(*stroke())) << "a chart sheet";
  EXPECT_EQ(Shapes().size(), 2u);
}

TEST_F(OfficeMarks, VisioDrawsAPolylineInPageUnitsWithItsFormulas) {
  model_.OpenVisioDocument(vsd_);
  const win::HWND pane = model_.PaneOf(vsd_);
  const auto view = model_.VisioViewRect(vsd_);
  ASSERT_TRUE(TVisioMark::DrawLine(*Stroke(pane, wteVisio, {{8 + 96, 120 + 192}, {8 + 144, 120 + 48}}, 4, 0x7F102030)));
  ASSERT_EQ(Shapes().size(), 1u);
  const Shape s = Shapes()[0];
  EXPECT_EQ(s.application, "Visio");
  EXPECT_EQ(s.segments, (std::vector<int>{L}));
  ASSERT_EQ(s.nodes.size(), 2u);
  EXPECT_DOUBLE_EQ(s.nodes[0].x, 1);
  EXPECT_DOUBLE_EQ(s.nodes[0].y, view[1] - 2) << "page y grows upward";
  EXPECT_DOUBLE_EQ(s.nodes[1].x, 1.5);
  EXPECT_DOUBLE_EQ(s.nodes[1].y, view[1] - 0.5);
  EXPECT_EQ(s.formulas.at("1,2,0"), "3.00 pt");
  EXPECT_EQ(s.formulas.at("1,2,1"), "RGB(16,32,48)");
  EXPECT_TRUE(Called("Visio.BeginUndoScope DrawPolyline"));
  EXPECT_TRUE(Called("Visio.EndUndoScope 1 commit"));
}

TEST_F(OfficeMarks, VisioWeightFormulaHasAPeriodUnderAnyNumberFormat) {
  platform::FormatSettings comma;
  comma.decimalSeparator = ',';
  comma.thousandSeparator = '.';
  const platform::FormatSettings saved = platform::formatSettings();
  platform::setFormatSettings(comma);
  const struct {
    double width;
    int ppi;
    double zoom;
    const char* formula;
  } cases[] = {{4, 96, 1, "3.00 pt"}, {4, 96, 0.5, "6.00 pt"}, {8, 120, 1, "4.80 pt"}, {1, 96, 3, "0.25 pt"}};
  for (const auto& c : cases) EXPECT_EQ(TVisioMark::WeightFormula(c.width, c.ppi, c.zoom), c.formula);
  platform::setFormatSettings(saved);
}

TEST_F(OfficeMarks, VisioClosesItsUndoScopeOnAnErrorAndRefusesADrawingAreaOfNoSize) {
  model_.OpenVisioDocument(vsd_);
  const win::HWND pane = model_.PaneOf(vsd_);
  model_.SetFailingCall("DrawPolyline");
  EXPECT_FALSE(TVisioMark::DrawLine(*Stroke(pane, wteVisio, Steps(100, 200, 5, 5, 3))));
  EXPECT_TRUE(Called("Visio.EndUndoScope 1 commit"));
  model_.SetFailingCall("");

  win::MoveWindow(pane, 8, 120, 0, 890);
  model_.ClearCalls();
  EXPECT_FALSE(TVisioMark::DrawLine(*Stroke(pane, wteVisio, Steps(100, 200, 5, 5, 3))));
  EXPECT_TRUE(Shapes().empty());
  EXPECT_TRUE(Called("Visio.EndUndoScope 2 commit"));

  model_.CloseVisioDocument(vsd_);
  EXPECT_FALSE(TVisioMark::DrawLine(*Stroke(pane, wteVisio, Steps(100, 200, 5, 5, 3)))) << "no Visio runs";
}

TEST_F(OfficeMarks, VisioPansByTheExactDistanceOnceBeyondSevenPixels) {
  model_.OpenVisioDocument(vsd_);
  const auto start = model_.VisioViewRect(vsd_);
  TVisioMark mark;
  mark.ReplayDown(500, 500);
  mark.ReplayMove(507, 493);
  EXPECT_EQ(model_.VisioViewRect(vsd_), start) << "7 pixels";
  mark.ReplayMove(452, 548);  // 48 left, 48 down of the press: half an inch at 96 pixels per inch
  const auto moved = model_.VisioViewRect(vsd_);
  EXPECT_DOUBLE_EQ(moved[0], start[0] + 0.5);
  EXPECT_DOUBLE_EQ(moved[1], start[1] + 0.5);
  EXPECT_EQ(moved[2], start[2]);
  EXPECT_EQ(moved[3], start[3]);
  mark.ReplayMove(452, 552);
  EXPECT_EQ(model_.VisioViewRect(vsd_), moved) << "counted from the last pan";
  mark.ReplayUp();
  mark.ReplayMove(300, 300);
  EXPECT_EQ(model_.VisioViewRect(vsd_), moved) << "released";
}

TEST_F(OfficeMarks, EachHolderKnowsItsWindowsByClassIgnoringCase) {
  model_.OpenPresentation(ppt_);
  model_.OpenWordDocument(doc_);
  model_.OpenWorkbook(book_);
  model_.OpenVisioDocument(vsd_);
  const auto proc = [](win::HWND, win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; };
  const win::HWND pptPane = model_.PaneOf(ppt_), wordPane = model_.PaneOf(doc_);
  const win::HWND upperF = win::CreateWindow("_WWF", "", proc);
  const win::HWND upperG = win::CreateWindow("_wwg", "", proc, win::CreateWindow("_WwB", "", proc, upperF));
  const win::HWND orphanG = win::CreateWindow("_WwG", "", proc, win::CreateWindow("_WwF", "", proc));
  const struct {
    const char* what;
    win::HWND window;
    bool powerPoint, word, excel, visio;
  } cases[] = {
      {"paneClassDC", pptPane, true, false, false, false},
      {"mdiClass", win::GetParent(pptPane), true, false, false, false},
      {"PANECLASSDC", win::CreateWindow("PANECLASSDC", "", proc), true, false, false, false},
      {"PPTFrameClass", model_.DocumentWindowOf(ppt_), false, false, false, false},
      {"_WwG under _WwB under _WwF", wordPane, false, true, false, false},
      {"_wwg under _WWF", upperG, false, true, false, false},
      {"_WwG right under _WwF", orphanG, false, false, false, false},
      {"_WwF", win::GetParent(win::GetParent(wordPane)), false, false, false, false},
      {"EXCEL7", model_.PaneOf(book_), false, false, true, false},
      {"excel7", win::CreateWindow("excel7", "", proc), false, false, true, false},
      {"XLMAIN", model_.DocumentWindowOf(book_), false, false, false, false},
      {"VISIOG", model_.PaneOf(vsd_), false, false, false, true},
      {"no window", 0, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TPowerPointMark::IsPowerPointWindow(c.window), c.powerPoint);
    EXPECT_EQ(TWordMark::IsWordWindow(c.window), c.word);
    EXPECT_EQ(TExcelMark::IsExcelWindow(c.window), c.excel);
    EXPECT_EQ(TVisioMark::IsVisioWindow(c.window), c.visio);
  }
}

}  // namespace
}  // namespace annotation
