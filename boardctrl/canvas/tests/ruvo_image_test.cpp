// The board view with tools: the tool table, the tool kinds, the change events, zoom about the
// centre, the format properties, the rotate gesture, the swallowed characters, the sibling
// program's notices and what a double click on an object does.
#include "boardctrl/canvas/ruvo_image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "boardctrl/canvas/tool_tables.h"
#include "boardctrl/canvas/touch_utils.h"
#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/document/reundo_chain.h"
#include "boardctrl/metas/func_curve_meta.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/page_spotlight.h"
#include "boardctrl/model/board_texts.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/selection.h"
#include "boardctrl/model/selection_frame.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/text_metas.h"
#include "boardctrl/model/zoomer.h"
#include "boardctrl/testing/canvas_fixture.h"
#include "platform/launcher.h"
#include "platform/vcl/dialogs.h"
#include "platform/win/input.h"
#include "platform/win/windows.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
namespace win = platform::win;

class BoardView : public testing::CanvasTest {
 protected:
  BoardView() : CanvasTest([](vcl::TForm* form) { return new TRuvoImage(form); }) {}

  TRuvoImage& View() { return static_cast<TRuvoImage&>(Canvas()); }
  TRuvoDesignData& Design() { return Designs().GetItem(0); }
  TRuvoFormats& Formats() { return *Design().Formats(); }
  const TMetaClass* Creating() { return Design().InsertTemplate()->MetaClass; }
  std::string CreatingName() { return Creating() ? Creating()->ClassName() : "none"; }

  // An object of the class spanning the rectangle on the current page.
  TContainer& AddMeta(const TMetaClass& cls, gp::RectF box, bool selected = false) {
    TShapePointList& points = *Design().CreationPoints();
    points.Clear();
    points.AddPoint({box.X, box.Y});
    points.AddPoint({box.X + box.Width, box.Y + box.Height});
    auto container = std::make_unique<TContainer>();
    container->SetBoard(&View());
    container->SetMetaClass(cls);
    container->Meta()->AssignDesignData(Design());
    container->EnsureBounds();
    points.Clear();
    TContainer* added = container.get();
    Document().CurrentConts()->Add(std::move(container));
    if (selected) {
      Document().Selection().AddCont(added);
      Document().Selection().UpdateFrame(TFrameRotation::Reset);
    }
    return *added;
  }
};

// --- SetCommandType and GetToolKind

TEST_F(BoardView, EveryToolValueAndStyleChoosesItsClassAndKind) {
  struct Row {
    int tool;
    int style;              // pen style, line type, shape style, insert object or eraser type
    const char* creating;   // the insert template's class afterwards
    std::uint8_t command;   // the canvas's command type afterwards
    std::uint8_t kind;      // GetToolKind afterwards
  };
  const Row rows[] = {
      {tool::Pen, 0, "TNormalPenMeta", 3, 1},        {tool::Pen, 1, "THighlightPenMeta", 3, 1},
      {tool::Pen, 2, "TPaibiPenMeta", 3, 1},         {tool::Pen, 3, "TMaobiPenMeta", 3, 1},
      {tool::Pen, 4, "TSoftPenMeta", 3, 1},          {tool::Pen, 5, "TColorPenMeta", 3, 1},
      {tool::Pen, 6, "TPicIdentifyPenMeta", 3, 1},   {tool::Pen, 7, "TLaserPenMeta", 3, 1},
      {tool::Pen, 8, "TTexturePenMeta", 3, 1},       {tool::Pen, 9, "TGesturePenMeta", 3, 1},
      {tool::Pen, 10, "TAirBrushPenMeta", 3, 1},     {tool::Pen, 11, "TScreenMarkPenMeta", 3, 1},
      {tool::Line, 0, "TBeelineMeta", 3, 2},         {tool::Line, 1, "THorzVertLineMeta", 3, 2},
      {tool::Line, 2, "TCurveLineMeta", 3, 2},       {tool::Line, 3, "TBezierLineMeta", 3, 2},
      {tool::Line, 4, "TAngleLineMeta", 3, 2},       {tool::Line, 5, "TFreedomLineMeta", 3, 2},
      {tool::Line, 6, "TPointMeta", 3, 2},           {tool::Line, 7, "TArcMeta", 3, 2},
      {tool::Line, 8, "TParentLineMeta", 3, 2},      {tool::Shape, 0, "TRectangleMeta", 3, 3},
      {tool::Shape, 1, "TRoundRectangleMeta", 3, 3}, {tool::Shape, 2, "TParallelogramMeta", 3, 3},
      {tool::Shape, 3, "TEllipseMeta", 3, 3},        {tool::Shape, 4, "TCircleMeta", 3, 3},
      {tool::Shape, 5, "TPieMeta", 3, 3},            {tool::Shape, 6, "TTriangleMeta", 3, 3},
      {tool::Shape, 7, "TRightTriangleMeta", 3, 3},  {tool::Shape, 8, "TIsoscelesRightTriangleMeta", 3, 3},
      {tool::Shape, 9, "TPolygonMeta", 3, 3},        {tool::Shape, 10, "TTableMeta", 3, 3},
      {tool::Insert, 0, "TInsertNoneMeta", 3, 5},    {tool::Insert, 2, "TTextMeta", 3, 5},
      {tool::Insert, 3, "TSubjectSymbolMeta", 3, 0}, {tool::Insert, 4, "THandRecogShowMeta", 3, 0},
      {tool::Insert, 5, "TStrokeMeta", 3, 5},        {tool::Insert, 6, "TPinyinMeta", 3, 5},
      {tool::Insert, 7, "TEngPhoneticsMeta", 3, 0},  {tool::Insert, 8, "TRuvoFuncCurveMeta", 3, 5},
      {tool::Eraser, 0, "TSmallPenEraserMeta", 3, 6}, {tool::Eraser, 1, "TLargePenEraserMeta", 3, 6},
      {tool::Eraser, 2, "TObjectEraserMeta", 3, 6},   {tool::Eraser, 3, "TRectangleEraserMeta", 3, 6},
      {tool::Eraser, 4, "TPolygonEraserMeta", 3, 6},
      // Styles that choose no class: only the prelude runs.
      {tool::Pen, 12, "none", 0, 0},                 {tool::Insert, 1, "none", 0, 0},
      {tool::Insert, 9, "none", 0, 0},               {tool::Insert, 14, "none", 0, 0},
      // Tools without a class of their own.
      {tool::Fill, 0, "TNormalPenMeta", 9, 4},       {tool::Pan, 0, "none", 8, 7},
      {tool::Spotlight, 0, "none", 10, 8},           {tool::LinkPoints, 0, "none", 19, 0},
      // Selecting cancels creating first (4: an object is selected), then empties the selection.
      {tool::Select, 0, "none", 4, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "tool " << row.tool << " style " << row.style);
    // Each row starts selecting, with an object selected and nothing to create.
    View().SetCommandType(tool::Select);
    Design().KeepCommand = false;
    Design().CurrentPenData = Formats().PenData1();
    TContainer& box = AddMeta(TRectangleMeta::MetaClassInfo(), {10, 10, 50, 50}, true);
    int changes = 0;
    View().OnCommandTypeChange = [&](platform::TObject* sender) {
      EXPECT_EQ(sender, &View());
      ++changes;
    };
    switch (row.tool) {
      case tool::Pen: Formats().PenData1()->SetStyle(TBoardPenStyleEnum(row.style)); break;
      case tool::Line: Formats().LinkLineType = TLinkLineType(row.style); break;
      case tool::Shape: Formats().ShapeStyle = TShapeStyleEnum(row.style); break;
      case tool::Insert: Formats().InsertObject = TInsertObjectEnum(row.style); break;
      case tool::Eraser: Formats().SetEraserType(TEraserTypeEnum(row.style)); break;
      default: break;
    }

    View().SetCommandType(row.tool);

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(CreatingName(), row.creating);
    EXPECT_EQ(View().CommandType(), row.command);
    EXPECT_EQ(View().GetToolKind(), row.kind);
    const bool chose = Creating() != nullptr;
    // A chosen class empties the selection and keeps the tool across objects; a style without
    // one leaves the selection alone.
    const bool creatingTool = row.tool != tool::Select && row.tool != tool::Fill && row.tool < tool::Pan;
    const bool keepsSelection = (creatingTool && !chose) || row.tool == tool::LinkPoints;
    EXPECT_EQ(Document().Selection().Count(), keepsSelection ? 1 : 0);
    EXPECT_EQ(Design().KeepCommand, chose);
    if (chose) {
      EXPECT_EQ(Design().InsertTemplate()->DesignClass, Creating());
    }
    EXPECT_EQ(View().ShowLinkPoints, chose && Creating()->InheritsFrom(TBaseLineMeta::MetaClassInfo()));
    const bool shapePen = row.tool == tool::Line || row.tool == tool::Shape;
    EXPECT_EQ(Design().CurrentPenData, shapePen ? Formats().ShapePenData() : Formats().PenData1());
    View().OnCommandTypeChange = nullptr;
    View().SetCommandType(tool::Select);
    Document().CurrentConts()->Delete(Document().CurrentConts()->IndexOf(&box));
  }
}

TEST_F(BoardView, ThePenToolOfStyleTwelveChangesNothingButThePrelude) {
  View().SetCommandType(tool::Pen);  // the normal pen, creating
  ASSERT_EQ(View().CommandType(), cmd::Create);
  Formats().PenData1()->SetStyle(bpsHandRecogPen);
  View().SetCommandType(tool::Pen);
  EXPECT_EQ(View().CommandType(), cmd::Create);
  EXPECT_EQ(CreatingName(), "TNormalPenMeta");
}

TEST_F(BoardView, MediaInsertObjectsResetTheZoomAtOnceAndKeepTheCommandType) {
  for (int object : {10, 11, 12, 13}) {
    SCOPED_TRACE(object);
    View().SetCommandType(tool::Pan);
    View().SetZoomRate(250);
    Formats().InsertObject = TInsertObjectEnum(object);
    View().SetCommandType(tool::Insert);
    EXPECT_EQ(View().GetZoomRate(), 100);
    EXPECT_EQ(View().CommandType(), cmd::Pan);
    EXPECT_EQ(CreatingName(), "none");
  }
}

TEST_F(BoardView, TheSpotlightOpensCentredAndTheHandWritingPenIsCancelled) {
  // Centred exactly, halves included.
  for (const auto& [width, height, x, y] : {std::tuple{701, 501, 200.5f, 100.5f}, std::tuple{700, 500, 200.0f, 100.0f}}) {
    SCOPED_TRACE(width);
    View().ChangeCommandType(cmd::Select);
    Canvas().SetBounds(0, 0, width, height);
    View().SetCommandType(tool::Spotlight);
    EXPECT_EQ(View().CommandType(), cmd::Spotlight);
    const gp::RectF rect = View().SpotlightView()->PViewRect();
    EXPECT_EQ(rect.X, x);
    EXPECT_EQ(rect.Y, y);
    EXPECT_EQ(rect.Width, 300);
    EXPECT_EQ(rect.Height, 300);
  }

  View().ChangeCommandType(cmd::HandWriting);
  View().SetCommandType(tool::LinkPoints);
  EXPECT_EQ(View().CommandType(), cmd::LinkPoints);
}

// The host chooses another tool while a pen still draws: the stroke is cut short, so neither
// it nor the release that follows makes anything, and the new tool's next drag is its own.
TEST_F(BoardView, ChoosingAToolMidStrokeCutsTheStrokeShort) {
  View().SetCommandType(tool::Pen);
  Press(40, 40);
  Move(80, 70);
  Move(120, 90);
  View().SetCommandType(tool::Shape);
  EXPECT_EQ(Document().CurrentConts()->Count(), 0);
  EXPECT_FALSE(Canvas().CurrentPen().mouse.Pressed);
  EXPECT_EQ(Canvas().CurrentPen().mouse.Points()->Count(), 0);
  Move(150, 100);
  Release(150, 100);
  EXPECT_EQ(Document().CurrentConts()->Count(), 0);
  EXPECT_EQ(Document().ReUndoChain()->Count(), 0);
  Press(200, 150);
  Move(260, 200);
  Release(260, 200);
  ASSERT_EQ(Document().CurrentConts()->Count(), 1);
  EXPECT_EQ(Document().CurrentConts()->GetCont(0)->Meta()->ClassName(), Creating()->ClassName());
}

TEST_F(BoardView, ToolKindsFollowTheCommandTypeAndTheClassInTableOrder) {
  struct Row {
    std::uint8_t command;
    const TMetaClass* creating;
    std::uint8_t kind;
  };
  const Row rows[] = {
      {cmd::Create, &TTextMeta::MetaClassInfo(), 5},
      {cmd::Create, &TRuvoFuncCurveMeta::MetaClassInfo(), 5},
      {cmd::Create, &TGifMeta::MetaClassInfo(), 5},
      {cmd::Create, &TSmallPenEraserMeta::MetaClassInfo(), 6},
      {cmd::Create, &TRectangleEraserMeta::MetaClassInfo(), 6},
      {cmd::Create, &THighlightPenMeta::MetaClassInfo(), 1},
      {cmd::Create, &TBeelineMeta::MetaClassInfo(), 2},
      {cmd::Create, &TArcMeta::MetaClassInfo(), 2},
      {cmd::Create, &TTableMeta::MetaClassInfo(), 3},
      {cmd::Create, &TImageMeta::MetaClassInfo(), 0},
      {cmd::Create, nullptr, 0},
      {cmd::Pan, &TTextMeta::MetaClassInfo(), 7},
      {cmd::Fill, &TNormalPenMeta::MetaClassInfo(), 4},
      {cmd::Spotlight, nullptr, 8},
      {cmd::HandWriting, nullptr, 1},
      {cmd::Select, &TTextMeta::MetaClassInfo(), 0},
      {cmd::Move, nullptr, 0},
      {cmd::LinkPoints, nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << int(row.command) << " " << (row.creating ? row.creating->ClassName() : "none"));
    EXPECT_EQ(ToolKindOf(row.command, row.creating), row.kind);
  }
}

TEST_F(BoardView, ReadOnlyRunsTheSelectToolWhoseCommandChangeIsRefused) {
  View().SetCommandType(tool::Shape);
  View().SetPropReadOnly(true);
  EXPECT_TRUE(View().GetPropReadOnly());
  EXPECT_EQ(CreatingName(), "none");
  EXPECT_EQ(View().CommandType(), cmd::Create);  // refused while read-only
}

TEST_F(BoardView, ACreatedPictureOrTextGoesBackToSelecting) {
  View().SetCommandType(tool::Pen);
  TContainer& text = AddMeta(TTextMeta::MetaClassInfo(), {10, 10, 80, 30});
  View().MetaAction(&View(), text.Meta(), kMetaCreated);
  EXPECT_EQ(View().CommandType(), cmd::Select);
  EXPECT_EQ(CreatingName(), "none");
}

// The insert tool that makes nothing: its click creates nothing, so no other object is told it
// was just made (a text would be selected and edited, the tool would go).
TEST_F(BoardView, AClickOfTheInsertToolThatMakesNothingLeavesTheOtherObjectsAlone) {
  TContainer& text = AddMeta(TTextMeta::MetaClassInfo(), {200, 150, 120, 40});
  platform::TObject* edited = nullptr;
  View().OnTextEditor = [&](platform::TObject* sender) { edited = sender; };
  Formats().InsertObject = TInsertObjectEnum(0);
  View().SetCommandType(tool::Insert);
  ASSERT_EQ(CreatingName(), "TInsertNoneMeta");
  const int objects = Document().CurrentConts()->Count();
  Press(40, 40);
  Release(40, 40);
  EXPECT_EQ(Document().CurrentConts()->Count(), objects);
  EXPECT_EQ(Document().CurrentConts()->Last(), &text);
  EXPECT_EQ(edited, nullptr) << "no text editor opens";
  EXPECT_EQ(Document().Selection().Count(), 0);
  EXPECT_EQ(View().CommandType(), cmd::Create) << "the tool stays";
}

// A laser stroke fades at the next tool change or press. Selected with everything else and
// moved by a key first, it leaves the selection and the move's undo step with the page.
TEST_F(BoardView, FadingLaserStrokesLeaveTheSelectionAndTheUndoSteps) {
  constexpr win::UINT kSelectAll = 0x00B1;  // EM_SETSEL
  const std::function<void()> changes[] = {[&] {
                                             View().SetCommandType(tool::LinkPoints);
                                             EXPECT_EQ(Document().Selection().Count(), 1);
                                           },
                                           [&] {
                                             Press(350, 250);
                                             Release(350, 250);
                                           }};
  for (const auto& fade : changes) {
    View().SetCommandType(tool::Select);
    View().DeleteAll();
    TContainer& box = AddMeta(TRectangleMeta::MetaClassInfo(), {20, 20, 40, 40});
    Design().CurrentPenData = Formats().PenData1();
    Formats().PenData1()->SetStyle(bpsLaserPen);
    View().SetCommandType(tool::Pen);
    Press(100, 100);
    Move(150, 120);
    Move(200, 160);
    Release(200, 160);
    ASSERT_EQ(Document().CurrentConts()->Count(), 2);
    View().Perform(kSelectAll, 0, 2147483647);
    ASSERT_EQ(Document().Selection().Count(), 2);
    vcl::SendKey(vcl::VK_RIGHT);
    const float left = box.GetLeft();

    fade();
    EXPECT_EQ(Document().CurrentConts()->Count(), 1);
    // The press on empty space also lets go of the box.
    const TSelectContList& selection = Document().Selection();
    for (int i = 0; i < selection.Count(); ++i) EXPECT_EQ(selection.GetCont(i), &box);
    Paint();
    View().Undo();
    EXPECT_FLOAT_EQ(box.GetLeft(), left - 1);
  }
}

// --- Change events

TEST_F(BoardView, ChangeFlagsFireTheirEventsInOrder) {
  std::vector<std::string> events;
  View().OnAllPageChange = [&](platform::TObject*) { events.push_back("all"); };
  View().OnGraphicChange = [&](platform::TObject*) { events.push_back("graphic"); };
  View().OnDeletePage = [&](platform::TObject*, int page) { events.push_back("delete " + std::to_string(page)); };
  View().OnAddPage = [&](platform::TObject*) { events.push_back("add"); };
  View().OnAfterSwitchPage = [&](platform::TObject*) { events.push_back("switched"); };
  struct Row {
    std::uint16_t flags;
    std::vector<std::string> events;
    bool modified;
    int deletedPageIndex;
  };
  const Row rows[] = {
      {0xFF | 1024, {"all", "graphic", "delete 5", "add", "graphic", "switched"}, true, 4},
      {32, {"all"}, false, -1},
      {gcfPages | gcfPageSwitched, {"all", "switched"}, false, -1},
      {gcfPageRemoved, {"delete 5"}, false, 4},
      {gcfViewOffset, {"graphic"}, false, -1},
      {gcfSelection | 1024, {}, false, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    events.clear();
    View().Modified = false;
    View().DeletedPageIndex = 7;
    View().DispatchChange(&Document(), row.flags, 5);
    EXPECT_EQ(events, row.events);
    EXPECT_EQ(View().Modified, row.modified);
    EXPECT_EQ(View().DeletedPageIndex, row.deletedPageIndex);
  }
  // The document's own changes come the same way: a new page is switched to, then added.
  events.clear();
  Document().AddPage();
  EXPECT_EQ(events, (std::vector<std::string>{"graphic", "switched", "add", "graphic"}));
}

TEST_F(BoardView, ThePageSwitchQuestionIsForwarded) {
  Document().AddPage();
  bool asked = false;
  View().OnBeforeSwitchPage = [&](platform::TObject*, int oldPage, int newPage, bool& canSwitch) {
    asked = true;
    EXPECT_EQ(oldPage, 1);
    EXPECT_EQ(newPage, 0);
    canSwitch = false;
  };
  Document().SetPageIndex(0);
  EXPECT_TRUE(asked);
  EXPECT_EQ(Document().GetPageIndex(), 1);
}

// --- Zoom

TEST_F(BoardView, UndoBackToTheSavedStateClearsModified) {
  View().Modified = false;
  Document().AddPage();
  EXPECT_TRUE(View().Modified);
  constexpr win::UINT kUndo = 0x0304;  // WM_UNDO
  win::SendMessage(Canvas().Handle(), kUndo, 0, 0);
  EXPECT_FALSE(View().Modified) << "the document is as it was made";
  // An object put on the page without a record: undoing a later page leaves it there.
  AddMeta(TRectangleMeta::MetaClassInfo(), {20, 20, 60, 40});
  Document().DoChange(gcfContent);
  Document().AddPage();
  win::SendMessage(Canvas().Handle(), kUndo, 0, 0);
  EXPECT_TRUE(View().Modified);
}

TEST_F(BoardView, AFailedSaveLeavesTheBoardModified) {
  // A folder where the file should be: the document is serialised, its write fails.
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "board_view_failed_save";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  AddMeta(TRectangleMeta::MetaClassInfo(), {20, 20, 60, 40});
  Document().DoChange(gcfContent);
  EXPECT_TRUE(View().Modified);
  EXPECT_ANY_THROW(Document().SaveToFile(folder.string()));
  Document().AddPage();
  constexpr win::UINT kUndo = 0x0304;  // WM_UNDO
  win::SendMessage(Canvas().Handle(), kUndo, 0, 0);
  EXPECT_TRUE(View().Modified) << "nothing was saved";
  std::filesystem::remove_all(folder);
}

TEST_F(BoardView, PanningAndZoomingAboutTheCentreRaiseOneViewChangeEach) {
  int changes = 0;
  View().OnGraphicChange = [&](platform::TObject*) { ++changes; };
  View().SetCommandType(tool::Pan);
  Press(200, 150);
  Move(230, 170);  // both offsets change
  EXPECT_EQ(changes, 1);
  Move(260, 170);  // only x changes
  EXPECT_EQ(changes, 2);
  Release(260, 170);
  EXPECT_FLOAT_EQ(View().GetOffsetX(), 60);
  EXPECT_FLOAT_EQ(View().GetOffsetY(), 20);
  changes = 0;
  View().SetZoomCentered(200);
  EXPECT_EQ(changes, 1);
}

TEST_F(BoardView, ZoomingAboutTheCentreKeepsThePagePointUnderIt) {
  Canvas().SetBounds(0, 0, 800, 600);
  View().SetOffsetX(100);
  View().SetOffsetY(50);
  const gp::PointF centre = View().GetViewCenter();
  View().SetZoomCentered(200);
  EXPECT_EQ(View().GetZoomRate(), 200);
  EXPECT_FLOAT_EQ(View().GetOffsetX(), -200);
  EXPECT_FLOAT_EQ(View().GetOffsetY(), -200);
  EXPECT_EQ(View().GetViewCenter().X, centre.X);
  EXPECT_EQ(View().GetViewCenter().Y, centre.Y);

  // Writing the rate keeps the offset; scrolling moves it without a change event.
  int changes = 0;
  View().OnGraphicChange = [&](platform::TObject*) { ++changes; };
  View().SetZoomRate(5000);
  EXPECT_EQ(View().GetZoomRate(), 3000);
  EXPECT_FLOAT_EQ(View().GetOffsetX(), -200);
  View().ScrollBy(30, -20);
  EXPECT_FLOAT_EQ(View().GetOffsetX(), -170);
  EXPECT_FLOAT_EQ(View().GetOffsetY(), -220);
  EXPECT_EQ(changes, 0);
}

TEST_F(BoardView, AnimatedResetStepsByAnEighthThenLandsOnAHundred) {
  struct Row {
    int from;
    std::vector<int> rates;
  };
  const Row rows[] = {
      {20, {30, 40, 50, 60, 70, 80, 90, 100}},
      {250, {232, 214, 196, 178, 160, 142, 124, 106, 100}},
      {103, {100}},  // a step of 0: eight frames at 103, then 100
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.from);
    View().SetZoomRate(row.from);
    std::vector<int> rates;
    View().GetZoomer().OnChange = [&](platform::TObject*) { rates.push_back(View().GetZoomRate()); };
    const platform::Millis start = Clock().monotonicMs();
    View().ResetZoom(true);
    View().GetZoomer().OnChange = nullptr;
    EXPECT_EQ(rates, row.rates);
    EXPECT_EQ(View().GetZoomRate(), 100);
    EXPECT_EQ(Clock().monotonicMs() - start, 8 * kResetZoomFrameMs);
  }
}

TEST_F(BoardView, AMediaFrameOnThePageKeepsTheZoomOutsidePlayMode) {
  EXPECT_FALSE(View().CanResetZoom()) << "at 100";
  View().SetZoomRate(150);
  EXPECT_TRUE(View().CanResetZoom());
  AddMeta(TGifMeta::MetaClassInfo(), {20, 20, 100, 80});
  EXPECT_FALSE(View().CanResetZoom());
  View().ResetZoom(false);
  EXPECT_EQ(View().GetZoomRate(), 150);
  Document().FileMode = fmePlayMode;
  EXPECT_TRUE(View().CanResetZoom());
  View().ResetZoom(false);
  EXPECT_EQ(View().GetZoomRate(), 100);
}

// --- Format properties

TEST_F(BoardView, AlphaPercentIsKeptWithinAByte) {
  EXPECT_EQ(View().GetFormatAlphaByte(), 255) << "nothing selected";
  TContainer& locked = AddMeta(TRectangleMeta::MetaClassInfo(), {10, 10, 40, 40}, true);
  AddMeta(TRectangleMeta::MetaClassInfo(), {60, 10, 40, 40}, true);
  locked.Prop()->Locked = true;
  struct Row {
    double percent;
    int alpha;
  };
  for (const Row& row : {Row{150, 0}, Row{-10, 255}, Row{0, 255}, Row{100, 0}, Row{50, 128}, Row{20, 204}}) {
    SCOPED_TRACE(row.percent);
    View().SetFormatAlphaPercent(row.percent);
    // Read from the first unlocked selected object.
    EXPECT_EQ(View().GetFormatAlphaByte(), row.alpha);
    EXPECT_NEAR(View().GetFormatAlphaPercent(), (255 - row.alpha) / 2.55, 1e-9);
  }
}

TEST_F(BoardView, ColourGoesToPenZerosPenOrFillBrushTheHighlighterHalfTransparent) {
  View().SetFormatColor(0x0000FF);  // red as a COLORREF
  EXPECT_EQ(Formats().PenData1()->GetPen()->Brush()->GetSolidColor(), 0xFFFF0000u);
  EXPECT_EQ(View().GetFormatColor(), 0x0000FFu);

  Formats().PenData1()->SetStyle(bpsHighlightPen);
  View().SetFormatColor(0x00FF00);
  const auto& brush = *Formats().PenData1()->GetPen()->Brush();
  EXPECT_EQ(brush.GetSolidColor(), 0x8000FF00u);
  EXPECT_EQ(brush.GetHatchFgColor(), 0x8000FF00u);

  View().SetCommandType(tool::Fill);
  View().SetFormatColor(0xFF0000);  // blue
  EXPECT_EQ(Formats().BrushEx()->GetSolidColor(), 0xFF0000FFu);
  EXPECT_EQ(View().GetFormatColor(), 0xFF0000u);
  EXPECT_EQ(brush.GetSolidColor(), 0x8000FF00u) << "the pen keeps its colour";
}

TEST_F(BoardView, HidingHandWritingDeselectsItAndTellsOfEveryPage) {
  int allChanges = 0;
  View().OnAllPageChange = [&](platform::TObject*) { ++allChanges; };
  EXPECT_TRUE(View().GetPropShowHandWriting());
  View().SetPropShowHandWriting(false);
  EXPECT_TRUE(Design().HideHandWriting);
  EXPECT_FALSE(View().GetPropShowHandWriting());
  EXPECT_EQ(allChanges, 1);
  View().SetPropShiftKeyOn(true);
  EXPECT_TRUE(Formats().PressShift);
  View().SetPropShowRuler(true);
  EXPECT_TRUE(View().GetPropShowRuler());
}

// --- Rotate gesture

class BoardViewGesture : public BoardView {
 protected:
  void Gesture(std::uint32_t id, std::uint64_t argument) {
    win::GESTUREINFO info;
    info.dwID = id;
    info.hwndTarget = View().Handle();
    info.ullArguments = argument;
    ASSERT_TRUE(win::PostGesture(View().Handle(), info));
    Pump();
  }
  int Records() { return Document().ReUndoChain()->Count(); }
};

TEST_F(BoardViewGesture, TwoRotateMessagesTurnTheSingleObjectOnce) {
  AddMeta(TRectangleMeta::MetaClassInfo(), {100, 100, 80, 60}, true);
  Gesture(win::GID_ROTATE, 0);
  EXPECT_EQ(Records(), 0) << "the first message only stores its argument";
  EXPECT_EQ(View().LastGestureId, 5);
  Gesture(win::GID_ROTATE, 16384);
  ASSERT_EQ(Records(), 1);
  const auto* record = dynamic_cast<const TContReUndoRotate*>(Document().ReUndoChain()->Current());
  ASSERT_NE(record, nullptr);
  const double pi = std::numbers::pi;
  EXPECT_NEAR(record->DiffRadian, 2 * pi - 16384 * 4 * pi / 65535, 1e-5);
  EXPECT_NEAR(record->RotateCenter.X, 140, 1e-3);
  EXPECT_NEAR(record->RotateCenter.Y, 130, 1e-3);
  EXPECT_EQ(View().LastGestureArgument, 16384);
  EXPECT_EQ(win::OpenTouchHandleCount(), 0);

  // A tap in between starts the pairing again.
  Gesture(win::GID_TWOFINGERTAP, 0);
  Gesture(win::GID_ROTATE, 100);
  EXPECT_EQ(Records(), 1);
}

TEST_F(BoardViewGesture, TablesSeveralObjectsAndMissingGestureFunctionsTurnNothing) {
  TContainer& table = AddMeta(TTableMeta::MetaClassInfo(), {100, 100, 200, 100}, true);
  Gesture(win::GID_ROTATE, 0);
  Gesture(win::GID_ROTATE, 8000);
  EXPECT_EQ(Records(), 0) << "a table";

  Document().Selection().RemoveCont(&table);
  AddMeta(TRectangleMeta::MetaClassInfo(), {10, 10, 40, 40}, true);
  AddMeta(TRectangleMeta::MetaClassInfo(), {60, 10, 40, 40}, true);
  Gesture(win::GID_ROTATE, 9000);
  EXPECT_EQ(Records(), 0) << "two objects";

  Document().Selection().Clear();
  AddMeta(TRectangleMeta::MetaClassInfo(), {200, 10, 40, 40}, true);
  ASSERT_EQ(Document().Selection().Count(), 1);
  ScopedTouchFunctions none{{}};
  Gesture(win::GID_ROTATE, 12000);
  EXPECT_EQ(Records(), 0) << "no gesture functions";
  EXPECT_EQ(win::OpenTouchHandleCount(), 0);
}

TEST_F(BoardViewGesture, TheViewAsksForRotationOnly) {
  win::SendMessage(View().Handle(), win::WM_GESTURENOTIFY, 0, 0);
  EXPECT_EQ(win::GestureConfigOf(View().Handle()),
            (std::vector<win::GESTURECONFIG>{{win::GID_ROTATE, 1, 0}}));
}

// --- Characters

TEST_F(BoardView, CharactersNeverReachOnKeyPress) {
  std::vector<char16_t> pressed;
  std::vector<std::uint16_t> downs;
  View().OnKeyPress = [&](platform::TObject*, char16_t& key) { pressed.push_back(key); };
  View().OnKeyDown = [&](platform::TObject*, std::uint16_t& key, vcl::TShiftState) { downs.push_back(key); };
  View().SetFocus();
  vcl::SendKey('A', {}, u'a');
  vcl::SendText("中.");
  win::SendMessage(View().Handle(), win::WM_IME_CHAR, u'中', 0);
  EXPECT_TRUE(pressed.empty());
  EXPECT_FALSE(downs.empty()) << "the keys themselves still arrive";
}

TEST_F(BoardView, CharactersStillReachTheEditedTableCell) {
  TContainer& container = AddMeta(TTableMeta::MetaClassInfo(), {20, 20, 300, 100}, true);
  auto& table = static_cast<TTableMeta&>(*container.Meta());
  table.EditingCellIndex = 0;
  table.CellEditing = true;
  bool pressed = false;
  View().OnKeyPress = [&](platform::TObject*, char16_t&) { pressed = true; };
  View().SetFocus();
  vcl::SendText("中.");
  EXPECT_EQ(table.EditingCell()->Text, "\xD6\xD0.");
  EXPECT_FALSE(pressed);
}

// --- The sibling mouse-tool program

class BoardViewSibling : public BoardView {
 protected:
  BoardViewSibling() {
    sibling_ = win::CreateWindow(kMouseProgramClass, "Mouse tools",
                                 [this](win::HWND, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) -> win::LRESULT {
                                   if (msg == WM_MOUSE_CANVASNOTIFY) notices_.push_back({wParam, lParam});
                                   return 0;
                                 });
  }
  ~BoardViewSibling() override { win::DestroyWindow(sibling_); }
  win::HWND sibling_ = 0;
  std::vector<std::pair<win::WPARAM, win::LPARAM>> notices_;
};

TEST_F(BoardViewSibling, GetsOneNoticePerLeftPressAndPerToolChange) {
  ASSERT_NE(sibling_, 0u);
  const std::pair<win::WPARAM, win::LPARAM> notice{0, win::LPARAM(View().Handle())};
  Press(50, 50);
  Release(50, 50);
  EXPECT_EQ(notices_, (std::vector{notice}));
  Press(60, 60, 0, vcl::mbRight);
  Release(60, 60, 0, vcl::mbRight);
  Move(70, 70);
  EXPECT_EQ(notices_.size(), 1u) << "only left presses";
  View().SetCommandType(tool::Pan);
  View().SetCommandType(tool::Select);
  EXPECT_EQ(notices_, (std::vector{notice, notice, notice}));
}

TEST_F(BoardView, AHungSiblingHoldsAPressOnlyForTheShortTimeOut) {
  // The sibling's window belongs to a thread that never runs its messages.
  std::atomic<win::HWND> hung{0};
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    hung = win::CreateWindow(kMouseProgramClass, "", [](win::HWND, win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT {
      return 0;
    });
    while (!stop) std::this_thread::yield();
  });
  while (!hung) std::this_thread::yield();
  int downs = 0;
  View().OnMouseDown = [&](platform::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++downs; };
  const platform::Millis start = Clock().monotonicMs();
  Press(50, 50);
  EXPECT_EQ(Clock().monotonicMs() - start, kMouseProgramTimeoutMs);
  EXPECT_EQ(downs, 1) << "the press goes on to the canvas";
  Release(50, 50);
  stop = true;
  owner.join();
}

TEST_F(BoardView, WithoutTheSiblingNothingIsSent) {
  Press(50, 50);
  Release(50, 50);
  View().SetCommandType(tool::Pan);
  EXPECT_EQ(View().CommandType(), cmd::Pan);
}

// --- Double clicks on pictures, symbols and texts

class BoardViewDoubleClick : public BoardView {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = folder_.path() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  platform::testing::TestFolder folder_{"board-view-links"};
  platform::RecordingLauncher launcher_;
  platform::ScopedLauncher installed_{launcher_};
  vcl::TScriptedDialogService dialogs_;
  vcl::TScopedDialogService dialogsInstalled_{dialogs_};
};

TEST_F(BoardViewDoubleClick, ALinkedScriptStartsNothingAndADocumentOpensAsOne) {
  int dblClicks = 0;
  View().OnContDblClick = [&](platform::TObject* sender) {
    EXPECT_EQ(sender, &View());
    ++dblClicks;
  };
  auto& picture = static_cast<TImageMeta&>(*AddMeta(TImageMeta::MetaClassInfo(), {10, 10, 60, 60}).Meta());

  picture.FileName = Write("run.sh", "#!/bin/sh\ntouch pwned\n");
  View().MetaAction(&View(), &picture, kMetaDoubleClicked);
  EXPECT_TRUE(launcher_.requests().empty());
  ASSERT_EQ(dialogs_.MessageBoxes.size(), 1u) << "the refusal is shown";
  EXPECT_EQ(dialogs_.MessageBoxes[0].Request.Text, TRuvoStrs().CannotFindApplication);
  EXPECT_EQ(dblClicks, 0);

  picture.FileName = Write("notes.pdf", "%PDF");
  View().MetaAction(&View(), &picture, kMetaDoubleClicked);
  ASSERT_EQ(launcher_.requests().size(), 1u);
  EXPECT_EQ(launcher_.requests()[0].kind, platform::RecordingLauncher::Request::Open);
  EXPECT_EQ(dblClicks, 0);
  EXPECT_EQ(dialogs_.MessageBoxes.size(), 1u) << "an opened document is no refusal";

  // A linked picture, a missing file or no link at all: the host hears of the double click.
  for (const std::string& name : {Write("photo.png", "\x89PNG"), (folder_.path() / "gone.pdf").string(), std::string()}) {
    picture.FileName = name;
    View().MetaAction(&View(), &picture, kMetaDoubleClicked);
  }
  EXPECT_EQ(dblClicks, 3);
  EXPECT_EQ(launcher_.requests().size(), 1u);

  // A name the system cannot even look up (too long for it) cannot exist: the host hears of it.
  picture.FileName = std::string(5000, 'a') + ".pdf";
  EXPECT_NO_THROW(View().MetaAction(&View(), &picture, kMetaDoubleClicked));
  EXPECT_EQ(dblClicks, 4);
  EXPECT_EQ(launcher_.requests().size(), 1u);

  TContainer& symbol = AddMeta(TSubjectSymbolMeta::MetaClassInfo(), {100, 10, 60, 60});
  View().MetaAction(&View(), symbol.Meta(), kMetaDoubleClicked);
  EXPECT_EQ(dblClicks, 5);
}

TEST_F(BoardViewDoubleClick, ATextIsSelectedAloneAndEdited) {
  AddMeta(TRectangleMeta::MetaClassInfo(), {10, 10, 40, 40}, true);
  TContainer& text = AddMeta(TTextMeta::MetaClassInfo(), {100, 100, 120, 40});
  platform::TObject* edited = nullptr;
  View().OnTextEditor = [&](platform::TObject* sender) { edited = sender; };
  View().MetaAction(&View(), text.Meta(), kMetaDoubleClicked);
  EXPECT_EQ(edited, text.Meta());
  ASSERT_EQ(Document().Selection().Count(), 1);
  EXPECT_EQ(Document().Selection().GetCont(0), &text);
}

// Not a fixture: nothing but the canvas registers classes in this process.
TEST(BoardCanvasClasses, EveryClassAToolCreatesIsRegisteredByTheCanvas) {
  vcl::TForm form;
  auto* canvas = new TRuvoImage(&form);
  ASSERT_NE(canvas, nullptr);
  for (int tool : {tool::Pen, tool::Line, tool::Shape, tool::Insert, tool::Eraser})
    for (int style = 0; style < 32; ++style) {
      const TMetaClass* cls = ToolMetaClass(tool, style);
      // The laser's strokes fade away and the empty insertion creates nothing: neither is stored.
      if (!cls || cls == &TLaserPenMeta::MetaClassInfo() || cls == &TInsertNoneMeta::MetaClassInfo()) continue;
      EXPECT_EQ(GetMetaClassList().FindClass(cls->ClassName()), cls) << cls->ClassName();
    }
}

}  // namespace
}  // namespace boardctrl
