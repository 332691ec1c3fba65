// Creating with the pointer (command type 3): one table of press-move-release scripts, each
// run as the mouse (pen 0), board pen 3 (multi-pen mode) and a touch contact, and what the
// page, the undo chain and the command type hold afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "boardctrl/foundation/multi_pen_list.h"
#include "create_test_support.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/text_metas.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/curve_metas.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/canvas/shape_recognition.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/graphics.h"
#include "platform/shared_library.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/windows.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;

struct CreateScript {
  const char* name;
  const TMetaClass& tool;
  bool keepCommand;
  std::vector<vcl::TPoint> points;  // press at the first, moves, release at the last
  std::function<void(CreateTest&)> before;
  std::function<void(CreateTest&, int chainBefore)> check;
};

int ChainCount(CreateTest& t) { return t.Document().ReUndoChain()->Count(); }

TEST_F(CreateTest, ScriptsByMouseBoardPenAndTouch) {
  RegisterPenMetas();
  RegisterEraserMetas();
  const CreateScript scripts[] = {
      {"a normal-pen tap makes one stroke", TNormalPenMeta::MetaClassInfo(), true, {{50, 60}}, nullptr,
       [](CreateTest& t, int chain) {
         ASSERT_EQ(t.Document().CurrentConts()->Count(), 1);
         EXPECT_TRUE(dynamic_cast<TNormalPenMeta*>(t.Document().CurrentConts()->GetCont(0)->Meta()));
         EXPECT_EQ(ChainCount(t), chain + 1);
         EXPECT_EQ(t.Canvas().CommandType(), cmd::Create);  // the tool stays
       }},
      {"an air-brush tap makes nothing", TAirBrushPenMeta::MetaClassInfo(), true, {{50, 60}}, nullptr,
       [](CreateTest& t, int chain) {
         EXPECT_EQ(t.Document().CurrentConts()->Count(), 0);
         EXPECT_EQ(ChainCount(t), chain);
       }},
      {"a laser stroke is on the page, not in the chain", TLaserPenMeta::MetaClassInfo(), true,
       {{20, 20}, {60, 40}, {120, 50}}, nullptr,
       [](CreateTest& t, int chain) {
         ASSERT_EQ(t.Document().CurrentConts()->Count(), 1);
         EXPECT_TRUE(dynamic_cast<TLaserPenMeta*>(t.Document().CurrentConts()->GetCont(0)->Meta()));
         EXPECT_EQ(ChainCount(t), chain);
         EXPECT_FALSE(t.Document().NoUndo);
       }},
      {"a flick of the gesture pen fires its direction and leaves nothing", TGesturePenMeta::MetaClassInfo(), true,
       {{40, 150}, {150, 152}, {260, 149}, {360, 150}}, nullptr,
       [](CreateTest& t, int chain) {
         EXPECT_EQ(t.Gestures, std::vector<TGestureTypeEnum>{gteLeftToRight});
         EXPECT_EQ(t.Document().CurrentConts()->Count(), 0);
         EXPECT_EQ(ChainCount(t), chain);
         EXPECT_EQ(t.Canvas().CommandType(), cmd::Create);
       }},
      {"an undecided gesture fires nothing and leaves nothing", TGesturePenMeta::MetaClassInfo(), true,
       {{40, 150}, {150, 40}, {260, 250}, {360, 150}}, nullptr,
       [](CreateTest& t, int) {
         EXPECT_TRUE(t.Gestures.empty());
         EXPECT_EQ(t.Document().CurrentConts()->Count(), 0);
       }},
      {"a rectangle drag makes one rectangle and one add record", TRectangleMeta::MetaClassInfo(), true,
       {{40, 40}, {90, 70}, {140, 100}}, nullptr,
       [](CreateTest& t, int chain) {
         ASSERT_EQ(t.Document().CurrentConts()->Count(), 1);
         EXPECT_TRUE(dynamic_cast<TRectangleMeta*>(t.Document().CurrentConts()->GetCont(0)->Meta()));
         EXPECT_EQ(ChainCount(t), chain + 1);
       }},
      {"a one-shot rectangle goes back to selecting", TRectangleMeta::MetaClassInfo(), false,
       {{40, 40}, {140, 100}}, nullptr,
       [](CreateTest& t, int) {
         EXPECT_EQ(t.Document().CurrentConts()->Count(), 1);
         const std::uint8_t type = t.Canvas().CommandType();
         EXPECT_TRUE(type == cmd::Select || type == cmd::Selected) << int(type);
       }},
      {"a table falls back to selecting though the tool is kept", TTableMeta::MetaClassInfo(), true,
       {{40, 40}, {200, 140}}, nullptr,
       [](CreateTest& t, int) {
         EXPECT_EQ(t.Document().CurrentConts()->Count(), 1);
         const std::uint8_t type = t.Canvas().CommandType();
         EXPECT_TRUE(type == cmd::Select || type == cmd::Selected) << int(type);
       }},
      {"a media frame falls back to selecting though the tool is kept", TGifMeta::MetaClassInfo(), true,
       {{40, 40}, {200, 140}}, nullptr,
       [](CreateTest& t, int) {
         const std::uint8_t type = t.Canvas().CommandType();
         EXPECT_TRUE(type == cmd::Select || type == cmd::Selected) << int(type);
       }},
      {"the object eraser takes what its segment crosses", TObjectEraserMeta::MetaClassInfo(), true,
       {{20, 100}, {200, 100}, {380, 100}},
       [](CreateTest& t) {
         t.AddCountingBox({150, 80, 40, 40});
         t.AddCountingBox({150, 200, 40, 40});
       },
       [](CreateTest& t, int chain) {
         ASSERT_EQ(t.Document().CurrentConts()->Count(), 1);  // the box off the segment stays
         EXPECT_GE(t.Document().CurrentConts()->GetCont(0)->BoundsQuad().GetBounds().GetRectF().Y, 199.0f);
         EXPECT_EQ(ChainCount(t), chain + 1);
         EXPECT_TRUE(t.Canvas().CurrentPen().mouse.Points()->Count() == 0);
       }},
      {"a pen eraser leaves an unselectable eraser over the stroke it cut", TLargePenEraserMeta::MetaClassInfo(),
       true, {{20, 150}, {200, 150}, {380, 150}},
       [](CreateTest& t) { t.AddStroke({{100, 100}, {100, 200}}); },
       [](CreateTest& t, int chain) {
         ASSERT_EQ(t.Document().CurrentConts()->Count(), 2);
         EXPECT_FALSE(t.Document().CurrentConts()->GetCont(1)->Prop()->CanSelect);
         EXPECT_EQ(t.Document().EraseTargets()->Count(), 1);
         EXPECT_FALSE(t.Canvas().EraserRingShown());
         EXPECT_EQ(ChainCount(t), chain + 1);
       }},
  };
  for (const CreateScript& script : scripts) {
    for (TInput input : {TInput::Mouse, TInput::BoardPen, TInput::Touch}) {
      SCOPED_TRACE(std::string(script.name) + " / " + InputName(input));
      StartOver();
      if (script.before) script.before(*this);
      UseTool(script.tool, script.keepCommand);
      const int chain = ChainCount(*this);
      Stroke(input, script.points);
      script.check(*this, chain);
    }
  }
}

TEST_F(CreateTest, TwoPensInMultiPenModeKeepTheirOwnPointsAndPreviews) {
  RegisterPenMetas();
  UseTool(TNormalPenMeta::MetaClassInfo(), true);
  GetMultiPenList().SetEnabled(true);
  Press(40, 40, 3);
  Press(40, 200, 5);
  Move(80, 50, 3);
  Move(80, 210, 5);
  Move(120, 60, 3);
  TMouseData& pen3 = *Canvas().MouseDataList()->FindByPenId(3);
  TMouseData& pen5 = *Canvas().MouseDataList()->FindByPenId(5);
  EXPECT_EQ(pen3.Points()->LastPoint().Y, 60);
  EXPECT_EQ(pen5.Points()->LastPoint().Y, 210);
  for (const TShapePointList* points : {pen3.Points(), pen5.Points()})
    for (int i = 0; i < points->Count(); ++i)
      EXPECT_TRUE(points == pen3.Points() ? points->GetPointAt(i).Y < 100 : points->GetPointAt(i).Y > 100);
  // A paint shows both strokes in progress.
  const gp::Bitmap shot = Paint();
  EXPECT_TRUE(Ink(shot, 100, 55));
  EXPECT_TRUE(Ink(shot, 60, 205));
  Release(120, 60, 3);
  ASSERT_EQ(Document().CurrentConts()->Count(), 1);
  EXPECT_GT(pen5.Points()->Count(), 0);  // pen 5 still draws
  Release(80, 210, 5);
  ASSERT_EQ(Document().CurrentConts()->Count(), 2);
  EXPECT_LT(Document().CurrentConts()->GetCont(0)->BoundsQuad().GetBounds().GetRectF().Y, 100.0f);
  EXPECT_GT(Document().CurrentConts()->GetCont(1)->BoundsQuad().GetBounds().GetRectF().Y, 100.0f);
}

// Two pens drawing with a tool used once (no KeepCommand) when the pointer is taken away: both
// strokes are cut short, the second too although cutting the first ended the tool.
TEST_F(CreateTest, CuttingTwoPensShortLeavesNeitherPensPoints) {
  RegisterPenMetas();
  UseTool(TNormalPenMeta::MetaClassInfo(), false);
  GetMultiPenList().SetEnabled(true);
  Press(40, 40, 3);
  Press(40, 200, 5);
  Move(80, 50, 3);
  Move(80, 210, 5);
  constexpr platform::win::UINT kWmCancelMode = 0x001F;
  platform::win::SendMessage(Canvas().Handle(), kWmCancelMode, 0, 0);
  for (const int pen : {3, 5}) {
    SCOPED_TRACE(pen);
    const TMouseData& mouse = *Canvas().MouseDataList()->FindByPenId(pen);
    EXPECT_FALSE(mouse.Pressed);
    EXPECT_EQ(mouse.Points()->Count(), 0);
  }
  EXPECT_EQ(Canvas().CommandType(), cmd::Select);
  Release(80, 50, 3);
  Release(80, 210, 5);
  EXPECT_EQ(Document().CurrentConts()->Count(), 0);
}

// Multi-pen mode going off in the middle of strokes: each pen's stroke becomes its object, the
// pens are let go, and the next stroke starts anew.
TEST_F(CreateTest, StrokesInProgressAreKeptWhenMultiPenModeGoesOff) {
  RegisterPenMetas();
  struct Case {
    const char* name;
    std::function<void()> switchOff;
  };
  const Case cases[] = {
      {"the host switches it off", [] { GetMultiPenList().SetEnabled(false); }},
      {"board pen 4 right-clicks",
       [this] {
         PostPen(WM_PEN_RBUTTONDOWN, 4, 300, 150);
         PostPen(WM_PEN_RBUTTONUP, 4, 300, 150);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    UseTool(TNormalPenMeta::MetaClassInfo(), true);
    GetMultiPenList().SetEnabled(true);
    Press(40, 40, 3);
    Press(40, 200, 5);
    Move(80, 50, 3);
    Move(80, 210, 5);
    Move(120, 60, 3);
    c.switchOff();
    EXPECT_FALSE(GetMultiPenList().Enabled());
    ASSERT_EQ(Document().CurrentConts()->Count(), 2) << "both strokes are objects";
    for (int pen : {3, 5}) {
      const TMouseData& mouse = *Canvas().MouseDataList()->FindByPenId(pen);
      EXPECT_FALSE(mouse.Pressed) << pen;
      EXPECT_EQ(mouse.Points()->Count(), 0) << pen;
    }
    // The next stroke (pen 3, now as pen 0) is one of its own, not joined to an old one (the
    // right click left the tool: it is chosen again).
    UseTool(TNormalPenMeta::MetaClassInfo(), true);
    Press(200, 100, 3);
    Move(240, 120, 3);
    Release(240, 120, 3);
    ASSERT_EQ(Document().CurrentConts()->Count(), 3);
    const gp::RectF last = Document().CurrentConts()->GetCont(2)->BoundsQuad().GetBounds().GetRectF();
    EXPECT_GE(last.X, 190.0f);
    EXPECT_LE(last.Y + last.Height, 130.0f);
  }
}

TEST_F(CreateTest, WithMultiPenModeOffTheReleaseOfADroppedPenLeavesTheDrawingPensStroke) {
  RegisterPenMetas();
  UseTool(TNormalPenMeta::MetaClassInfo(), true);
  Press(40, 40, 3);
  Move(80, 50, 3);
  Press(200, 200, 5);  // dropped: pen 3 draws
  Release(200, 200, 5);
  EXPECT_TRUE(Canvas().MouseDataList()->FindByPenId(0)->Pressed) << "pen 3 still draws (as pen 0)";
  EXPECT_EQ(Document().CurrentConts()->Count(), 0);
  Move(120, 60, 3);
  Release(120, 60, 3);
  ASSERT_EQ(Document().CurrentConts()->Count(), 1);
  const gp::RectF stroke = Document().CurrentConts()->GetCont(0)->BoundsQuad().GetBounds().GetRectF();
  EXPECT_GE(stroke.X + stroke.Width, 115.0f) << "the whole stroke";
  EXPECT_FALSE(PenSlotDown()[3]);
}

// The host switching multi-pen mode off while a board pen is current: every per-pen list goes
// back to pen 0, so the mouse draws again.
TEST_F(CreateTest, TheMouseDrawsAfterTheHostSwitchedMultiPenModeOffOnAnotherPen) {
  RegisterPenMetas();
  UseTool(TNormalPenMeta::MetaClassInfo(), true);
  GetMultiPenList().SetEnabled(true);
  Press(40, 40, 3);
  Release(80, 50, 3);
  ASSERT_EQ(Document().CurrentConts()->Count(), 1);
  ASSERT_EQ(Designs().CurrentPenId(), 3);
  GetMultiPenList().SetEnabled(false);
  EXPECT_EQ(Designs().CurrentPenId(), 0);
  EXPECT_EQ(Document().Selections()->CurrentPenId(), 0);
  EXPECT_EQ(Canvas().CurrentPen().PenId(), 0);
  Stroke(TInput::Mouse, {{100, 100}, {150, 120}, {200, 100}});
  EXPECT_EQ(Document().CurrentConts()->Count(), 2);
}

// An object the host adds to a board's document, outside any message, is made with that
// board's formats, also while another board was made after it.
TEST_F(CreateTest, AnObjectAHostAddsTakesItsOwnBoardsFormats) {
  RegisterBasicMetas();
  vcl::TForm form;
  TRuvoCustomImage& other = *new TRuvoCustomImage(&form);
  TRuvoFormats& others = *other.PenStates().Designs().Current().Formats();
  others.TableRows = 6;
  others.TableColumns = 7;
  TRuvoDesignData& design = Designs().Current();
  design.Formats()->TableRows = 2;
  design.Formats()->TableColumns = 3;
  design.InsertTemplate()->MetaClass = &TTableMeta::MetaClassInfo();
  design.CreationPoints()->Clear();
  design.CreationPoints()->AddPoint({20, 20});
  design.CreationPoints()->AddPoint({200, 120});
  TContainer* added = Document().AddMeta(design);
  ASSERT_NE(added, nullptr);
  const auto& table = dynamic_cast<const TTableMeta&>(*added->Meta());
  EXPECT_EQ(table.Rows, 2);
  EXPECT_EQ(table.Columns, 3);
  EXPECT_EQ(table.LatticeRows(), 2);
  EXPECT_EQ(table.LatticeColumns(), 3);
}

// Every canvas keeps its own points: a second board in the process neither cuts the first
// one's stroke short nor inherits the ink of one closed in the middle of a stroke.
TEST_F(CreateTest, EachCanvasKeepsItsOwnPoints) {
  RegisterPenMetas();
  UseTool(TNormalPenMeta::MetaClassInfo(), true);
  const auto otherBoard = [](vcl::TForm& form) {
    form.SetBorderStyle(vcl::bsNone);
    form.SetBounds(kLeft + kWidth + 50, kTop, 200, 200);
    auto* board = new TRuvoCustomImage(&form);
    board->SetBounds(0, 0, 200, 200);
    UseTool(*board, TNormalPenMeta::MetaClassInfo(), true);
    form.Show();
    return board;
  };
  Press(40, 40);
  Move(80, 50);
  Move(120, 60);
  {
    vcl::TForm form;
    TRuvoCustomImage& other = *otherBoard(form);
    // Straight to its window: the mouse is held by the first board.
    namespace win = platform::win;
    win::PostMessage(other.Handle(), WM_PEN_LBUTTONDOWN, win::MakeWParam(0, 0), win::MakeLParam(100, 100));
    win::PostMessage(other.Handle(), WM_PEN_LBUTTONUP, win::MakeWParam(0, 0), win::MakeLParam(100, 100));
    Pump();
    EXPECT_EQ(other.Graphic()->CurrentConts()->Count(), 1) << "the click made its own dot";
  }
  Move(160, 70);
  Release(160, 70);
  ASSERT_EQ(Document().CurrentConts()->Count(), 1);
  const gp::RectF stroke = Document().CurrentConts()->GetCont(0)->BoundsQuad().GetBounds().GetRectF();
  EXPECT_LE(stroke.X, 41) << "the whole stroke";
  EXPECT_GE(stroke.X + stroke.Width, 159);

  // A board closed in the middle of a stroke: the next one starts without its points.
  Press(40, 60);
  Move(150, 80);
  Move(190, 100);
  const gp::Bitmap drawing = Paint();
  EXPECT_TRUE(Ink(drawing, 150, 80));
  {
    vcl::TForm form;
    TRuvoCustomImage& next = *otherBoard(form);
    EXPECT_EQ(next.CurrentPen().mouse.Points()->Count(), 0);
    next.Repaint();
    const gp::Bitmap& shot = *next.SurfaceBitmap();
    for (int y = 40; y < 120; ++y) EXPECT_EQ(shot.pixel(100, y), shot.pixel(199, 2)) << "no ink at 100," << y;
  }
  Release(190, 100);
}

TEST_F(CreateTest, ALineEndOverALinkPointMakesItHot) {
  TCountingMeta& box = AddCountingBox({200, 100, 60, 60});
  box.Owner()->LinkPoints()->AddPoint({200, 130});
  UseTool(TBeelineMeta::MetaClassInfo(), true);
  Press(40, 40);
  Move(120, 90);
  EXPECT_EQ(Canvas().HotLinkPoint(), nullptr);
  Move(200, 130);
  ASSERT_NE(Canvas().HotLinkPoint(), nullptr);
  EXPECT_EQ(Canvas().HotLinkPoint(), box.Owner()->LinkPoints()->GetPoint(0));
  Release(200, 130);
  ASSERT_EQ(Document().CurrentConts()->Count(), 2);
  // The document bound the new line's end to that link point.
  EXPECT_EQ(box.Owner()->LinkPoints()->GetPoint(0)->LineContGUIDs()->Count(), 1);
}

TEST_F(CreateTest, ARightReleaseCancelsAndAClassThatCancelsLeavesNoStep) {
  UseTool(TRectangleMeta::MetaClassInfo(), true);
  const int chain = Document().ReUndoChain()->Count();
  Press(40, 40);
  Move(100, 100);
  Release(100, 100, 0, vcl::mbRight);
  Press(40, 40, 0, vcl::mbRight);
  Release(40, 40, 0, vcl::mbRight);
  EXPECT_EQ(Document().CurrentConts()->Count(), 0);
  EXPECT_EQ(Document().ReUndoChain()->Count(), chain);
}

// A creation cut short (the system took the pointer away, or Esc) makes nothing and leaves
// neither its points nor its ink behind; the tool stays, the moves and the release that still
// come make nothing, and the next stroke is its own.
TEST_F(CreateTest, ACreationCutShortMakesNothingAndTheToolStays) {
  const TMetaClass* tools[] = {&TNormalPenMeta::MetaClassInfo(), &THighlightPenMeta::MetaClassInfo(),
                               &TMaobiPenMeta::MetaClassInfo(), &TRectangleMeta::MetaClassInfo(),
                               &TFreedomLineMeta::MetaClassInfo()};
  constexpr platform::win::UINT kWmCancelMode = 0x001F;
  for (const TMetaClass* tool : tools)
    for (const bool escape : {false, true}) {
      SCOPED_TRACE(tool->ClassName() + (escape ? ", Esc" : ", the pointer taken away"));
      StartOver();
      UseTool(*tool, true);
      const gp::Bitmap before = Paint();
      const int chain = ChainCount(*this);
      Press(40, 40);
      Move(80, 70);
      Move(120, 90);
      if (escape)
        vcl::SendKey(vcl::VK_ESCAPE);
      else
        platform::win::SendMessage(Canvas().Handle(), kWmCancelMode, 0, 0);
      EXPECT_EQ(Document().CurrentConts()->Count(), 0);
      EXPECT_EQ(ChainCount(*this), chain);
      EXPECT_EQ(Canvas().CommandType(), cmd::Create);
      EXPECT_FALSE(Canvas().CurrentPen().mouse.Pressed);
      EXPECT_EQ(Canvas().CurrentPen().mouse.Points()->Count(), 0);
      EXPECT_EQ(Canvas().HotLinkPoint(), nullptr);
      const gp::Bitmap after = Paint();
      int inked = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) inked += after.pixel(x, y) != before.pixel(x, y);
      EXPECT_EQ(inked, 0) << "no ink or preview is left on the view";
      Move(150, 100);
      Release(150, 100);
      EXPECT_EQ(Document().CurrentConts()->Count(), 0);
      Press(200, 150);
      Move(240, 180);
      Move(260, 200);
      Release(260, 200);
      ASSERT_EQ(Document().CurrentConts()->Count(), 1);
      EXPECT_GT(Document().CurrentConts()->GetCont(0)->BoundsQuad().GetBounds().GetRectF().X, 150)
          << "nothing of the cut stroke is in the next one";
    }
}

// The fake recognition library's answer, set through the file the loader takes (held open, so
// what is set stays).
void FakeAnswer(platform::SharedLibrary& fake, std::vector<std::int32_t> cells) {
  ASSERT_TRUE(fake.loaded()) << fake.error();
  auto set = fake.function<void (*)(int, bool, const std::int32_t*, int)>("FakeRecogniserSet");
  ASSERT_NE(set, nullptr);
  set(0, true, cells.data(), static_cast<int>(cells.size()));
}

TEST_F(CreateTest, ThePictureIdentifyPenStoresTheRecognisedShapeOnceTheLibraryIsThere) {
  platform::testing::TestFolder exeDir{"recognition-canvas"};
  platform::testing::ScopedEnv env;
  env.set("CT_EXE_DIR", exeDir.path().string());
  struct FreeRecogniser {
    ~FreeRecogniser() { TRecongenitio::FreeInstance(); }
  } freeRecogniser;
  UseTool(TPicIdentifyPenMeta::MetaClassInfo(), true);
  const std::vector<vcl::TPoint> wobbly{{50, 50}, {120, 58}, {160, 110}, {110, 150}, {55, 120}, {52, 60}};
  // No library: the stroke as drawn.
  Stroke(TInput::Mouse, wobbly);
  ASSERT_EQ(Document().CurrentConts()->Count(), 1);
  EXPECT_EQ(Document().CurrentConts()->GetCont(0)->Meta()->PaintPoints()->Count(), 7);  // with the press's double
  // The library copied in: the next stroke is the shape it answers.
  const std::filesystem::path library = exeDir.path() / TRecongenitio::kLibraryName;
  std::filesystem::copy_file(CT_FAKE_RECOGNISER, library);
  platform::SharedLibrary fake = platform::SharedLibrary::load(library.string());
  FakeAnswer(fake, {50, 50, 150, 50, 150, 150, 50, 150, 50, 50, -1});
  Stroke(TInput::Mouse, wobbly);
  ASSERT_EQ(Document().CurrentConts()->Count(), 2);
  EXPECT_EQ(Document().CurrentConts()->GetCont(1)->Meta()->PaintPoints()->GetPointArray(),
            (std::vector<gp::PointF>{{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}}));
  // A shape without points keeps the stroke.
  FakeAnswer(fake, {-1});
  Stroke(TInput::Mouse, wobbly);
  ASSERT_EQ(Document().CurrentConts()->Count(), 3);
  EXPECT_EQ(Document().CurrentConts()->GetCont(2)->Meta()->PaintPoints()->Count(), 7);
}

TEST_F(CreateTest, TheHandWritingPenCollectsStrokesForTheServiceAndTheRightButtonCancels) {
  TRuvoDesignData& design = Designs().GetItem(0);
  design.CurrentPenData->GetPen()->Brush()->SetSolidColor(0x40FF0000);  // drawn opaque all the same
  Canvas().ChangeCommandType(cmd::HandWriting);
  Paint();
  {
    gp::Graphics g(*Canvas().SurfaceBitmap());
    g.clear(0xFFFFFFFF);
  }
  Press(40, 40);
  Move(80, 40);
  Move(120, 80);
  EXPECT_EQ(Canvas().SurfaceBitmap()->pixel(100, 60) >> 16, 0xFFFFu);  // opaque red, no transform
  Release(120, 80);
  THandRecogSvr& service = THandRecogSvr::Instance();
  ASSERT_EQ(service.Strokes().size(), 1u);
  EXPECT_EQ(service.Strokes()[0], (THandLine{{80, 40}, {120, 80}}));
  EXPECT_TRUE(service.Waiting());
  EXPECT_EQ(Document().CurrentConts()->Count(), 0);
  Press(60, 60, 0, vcl::mbRight);
  Release(60, 60, 0, vcl::mbRight);
  EXPECT_EQ(Canvas().CommandType(), cmd::Select);
}

TEST_F(CreateTest, NoTemplateClassDoesNothing) {
  Canvas().ChangeCommandType(cmd::Create);
  Press(40, 40);
  Move(100, 100);
  Release(100, 100);
  EXPECT_EQ(Document().CurrentConts()->Count(), 0);
}

// The canvas's choices while creating (the paint's and its preview, the cursor, whether choosing
// the tool starts creating, the link points of lines, what a finished creation becomes, how ink
// in progress is drawn, where a touch finds a creation's pen) are the class descriptors'
// answers: for every class a tool can create, those of the class families the creation
// protocol names.
TEST_F(CreateTest, EachClassAnswersTheChoicesOfItsFamilies) {
  const auto inheritsAny = [](const TMetaClass& cls, std::initializer_list<const TMetaClass*> families) {
    for (const TMetaClass* family : families)
      if (cls.InheritsFrom(*family)) return true;
    return false;
  };
  // The answer of the last family the class belongs to, else `otherwise`.
  const auto answerOfFamily = []<class T>(const TMetaClass& cls, T otherwise,
                                          std::initializer_list<std::pair<const TMetaClass*, T>> families) {
    for (const auto& [family, answer] : families)
      if (cls.InheritsFrom(*family)) otherwise = answer;
    return otherwise;
  };
  const TMetaClassList& classes = GetMetaClassList();
  ASSERT_GT(classes.Count(), 40);
  for (int i = 0; i < classes.Count(); ++i) {
    const TMetaClass& cls = classes.GetClass(i);
    if (!cls.CanCreate()) continue;
    SCOPED_TRACE(cls.ClassName());
    EXPECT_EQ(cls.PreviewRendersPage(),
              inheritsAny(cls, {&TPieMeta::MetaClassInfo(), &TArcMeta::MetaClassInfo(), &TBezierLineMeta::MetaClassInfo(),
                                &TCurveLineMeta::MetaClassInfo(), &TBasePenEraserMeta::MetaClassInfo(),
                                &TNormalPenMeta::MetaClassInfo(), &TBaseArtPenMeta::MetaClassInfo()}));
    EXPECT_EQ(cls.CreatesWithPenCursor(), inheritsAny(cls, {&TBasePenPathMeta::MetaClassInfo(), &TBaseArtPenMeta::MetaClassInfo(),
                                                            &TSubjectSymbolMeta::MetaClassInfo()}));
    EXPECT_EQ(cls.IsLineClass(), cls.InheritsFrom(TBaseLineMeta::MetaClassInfo()));
    EXPECT_EQ(cls.CreationEnd(), answerOfFamily(cls, TCreationEnd::AddObject,
                                                 {{&TAirBrushPenMeta::MetaClassInfo(), TCreationEnd::AddUnlessTap},
                                                  {&TLaserPenMeta::MetaClassInfo(), TCreationEnd::AddWithoutUndo},
                                                  {&TPicIdentifyPenMeta::MetaClassInfo(), TCreationEnd::RecogniseShape},
                                                  {&TGesturePenMeta::MetaClassInfo(), TCreationEnd::Gesture},
                                                  {&TObjectEraserMeta::MetaClassInfo(), TCreationEnd::EraseAlongSegment}}));
    EXPECT_EQ(cls.CreationPreview(), answerOfFamily(cls, TCreationPreview::Drawn,
                                                    {{&TRuvoFillMeta::MetaClassInfo(), TCreationPreview::None},
                                                     {&TBasePenEraserMeta::MetaClassInfo(), TCreationPreview::None},
                                                     {&TBaseArtPenMeta::MetaClassInfo(), TCreationPreview::ArtPenSegment},
                                                     {&TAirBrushPenMeta::MetaClassInfo(), TCreationPreview::SprayedDots},
                                                     {&TArcMeta::MetaClassInfo(), TCreationPreview::CompassesArc},
                                                     {&TPieMeta::MetaClassInfo(), TCreationPreview::CompassesSector},
                                                     {&TPolygonEraserMeta::MetaClassInfo(), TCreationPreview::ClassDrawn}}));
    EXPECT_EQ(cls.SpraysInk(), cls.InheritsFrom(TAirBrushPenMeta::MetaClassInfo()));
    EXPECT_EQ(cls.StartsCreationWhenChosen(), !cls.InheritsFrom(TBaseFrameMeta::MetaClassInfo()));
    EXPECT_EQ(cls.SmoothsInk(), !inheritsAny(cls, {&TScreenMarkPenMeta::MetaClassInfo(), &TGesturePenMeta::MetaClassInfo()}));
    EXPECT_EQ(cls.ReleasesFromOrigin(), cls.InheritsFrom(THandRecogShowMeta::MetaClassInfo()));
    const TCreationAnchor anchor = cls.InheritsFrom(TCompassesMeta::MetaClassInfo())   ? TCreationAnchor::Pointer
                                   : cls.InheritsFrom(TBaseLineMeta::MetaClassInfo()) ? TCreationAnchor::LastPoint
                                                                                       : TCreationAnchor::None;
    EXPECT_EQ(cls.CreationAnchor(), anchor);
  }
}

}  // namespace
}  // namespace boardctrl::testing
