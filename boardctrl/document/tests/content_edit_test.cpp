#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "boardctrl/model/frame_metas.h"
#include "boardctrl/ui/media_frames.h"
#include "document_fixture.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/region.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::DocumentTest;

class ContentEdit : public DocumentTest {
 protected:
  // The pen's design data as the canvas leaves it when a creation ends: the class chosen and
  // the creation points collected.
  TRuvoDesignData& Designed(std::string_view className, std::initializer_list<gp::PointF> points) {
    SetCommandType(className);
    TRuvoDesignData& data = DesignData();
    data.CreationPoints()->Clear();
    for (gp::PointF p : points) data.CreationPoints()->AddPoint(p);
    return data;
  }
  TReUndoChain& Chain() { return *Doc().ReUndoChain(); }
  // The record at Position takes its edit back; the one after it does it again.
  void UndoRedo(const Snapshot& before, const Snapshot& after) {
    TBaseReUndo* record = Chain().Current();
    ASSERT_NE(record, nullptr);
    Chain().Undo();
    EXPECT_EQ(Snap(), before);
    Chain().Redo();
    EXPECT_EQ(Chain().Current(), record);
    EXPECT_EQ(Snap(), after);
  }
};

TEST_F(ContentEdit, AddMetaPutsTheFinishedMetaOnThePageWithOneAddRecord) {
  TContainer& box = Box(10, 10);
  Select({&box});
  const Snapshot before = Snap();
  TContainer* added = Doc().AddMeta(Designed("TNormalPenMeta", {{10, 80}, {50, 90}, {90, 80}}));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Conts().Last(), added);
  EXPECT_EQ(added->Meta()->ClassName(), "TNormalPenMeta");
  EXPECT_TRUE(added->BoundsReady());
  EXPECT_TRUE(added->Prop()->CanSelect);
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfContent, -1}}));
  ASSERT_EQ(Chain().Count(), 1);
  auto* record = dynamic_cast<TContReUndoAdd*>(Chain().Current());
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->OwnsObjects());
  ASSERT_EQ(record->Conts()->Count(), 1);
  EXPECT_EQ(record->Conts()->GetCont(0), added);
  EXPECT_EQ(record->SelsBefore()->Count(), 1);
  EXPECT_EQ(record->SelsAfter()->Count(), 1);
  UndoRedo(before, Snap());
  EXPECT_EQ(Conts().Last(), added) << "redo puts back the same object";

  // A template that creates nothing adds nothing; NoUndo adds without a record.
  DesignData().InsertTemplate()->MetaClass = nullptr;
  EXPECT_EQ(Doc().AddMeta(DesignData()), nullptr);
  EXPECT_EQ(Conts().Count(), 2);
  Doc().NoUndo = true;
  TakeChanges();
  ASSERT_NE(Doc().AddMeta(Designed("TNormalPenMeta", {{10, 120}, {90, 120}})), nullptr);
  EXPECT_EQ(Conts().Count(), 3);
  EXPECT_EQ(Chain().Count(), 1);
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfContent, -1}}));
}

TEST_F(ContentEdit, AddMetaWithAPenEraserErasesTheStrokesUnderItsWidenedBounds) {
  TRuvoDesignData& data = DesignData();
  data.Formats()->EraserPen()->SetWidth(20);
  // The eraser runs down x = 50 from y = 5 to 55; its pen widens that by 10 each way.
  TContainer& crossed = Add("TNormalPenMeta", {{10, 30}, {50, 30}, {90, 30}});
  TContainer& belowPoints = Add("TNormalPenMeta", {{10, 62}, {90, 62}});
  TContainer& far = Add("TNormalPenMeta", {{10, 200}, {90, 200}});
  TContainer& locked = Add("TNormalPenMeta", {{10, 40}, {90, 40}});
  locked.Prop()->Locked = true;
  TContainer& shape = Box(40, 20);
  const Snapshot before = Snap();

  TContainer* eraser = Doc().AddMeta(Designed("TSmallPenEraserMeta", {{50, 5}, {50, 30}, {50, 55}}));
  ASSERT_NE(eraser, nullptr);
  EXPECT_EQ(Conts().Last(), eraser);
  EXPECT_FALSE(eraser->Prop()->CanSelect);
  std::vector<TContainer*> targets;
  for (int i = 0; i < Doc().EraseTargets()->Count(); ++i) targets.push_back(Doc().EraseTargets()->GetCont(i));
  EXPECT_EQ(targets, (std::vector<TContainer*>{&crossed, &belowPoints}));
  EXPECT_EQ(crossed.Meta()->ExcludePoints()->Count(), 1);
  EXPECT_EQ(belowPoints.Meta()->ExcludePoints()->Count(), 1);
  for (TContainer* untouched : {&far, &locked, &shape}) EXPECT_EQ(untouched->Meta()->ExcludePoints()->Count(), 0);
  ASSERT_EQ(Chain().Count(), 1);
  EXPECT_NE(dynamic_cast<TContReUndoAdd*>(Chain().Current()), nullptr);
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfContent, -1}}));

  // Undo takes the erase stroke back off what it touched, and the eraser off the page.
  UndoRedo(before, Snap());
  EXPECT_EQ(crossed.Meta()->ExcludePoints()->Count(), 1);
}

// A long stroke of the pen eraser that crosses itself erases what the region of its widened
// path meets, as when that region was built whole to find its bounds (minutes for such a
// stroke): the strokes whose boxes meet those bounds take its points, the others nothing, and
// the page shows the same pixels.
TEST_F(ContentEdit, AStrokeEraserCrossingItselfErasesWhatItsWidenedRegionMeets) {
  DesignData().Formats()->EraserPen()->SetWidth(20);
  // Back and forth six times across x 100 to 300, then a figure eight.
  std::vector<gp::PointF> path;
  for (int i = 0; i < 480; ++i) {
    const float along = static_cast<float>(i % 160 < 80 ? i % 80 : 79 - i % 80);
    path.push_back({100 + along * 2.5f, 100 + static_cast<float>(i) * 0.05f + 3 * std::sin(static_cast<float>(i) * 0.4f)});
  }
  for (gp::PointF p : {gp::PointF{300, 130}, {340, 170}, {340, 130}, {300, 170}, {300, 130}}) path.push_back(p);
  // Strokes across it, beside it and a little off its ends, edges and corners.
  std::vector<TContainer*> strokes;
  for (int k = 0; k < 14; ++k) {
    const float x = 70 + static_cast<float>(k) * 22.5f, y = 70 + static_cast<float>(k) * 9.f;
    strokes.push_back(&Add("TNormalPenMeta", {{x, y}, {x + 6, y + 4}, {x + 12, y}}));
  }
  for (gp::PointF at : {gp::PointF{78, 100}, {100, 78}, {362, 150}, {320, 192}, {200, 126}})
    strokes.push_back(&Add("TNormalPenMeta", {at, {at.X + 1, at.Y + 1}}));
  const gp::Bitmap unerased = Render(Conts(), 400, 220);

  TRuvoDesignData& data = DesignData();
  SetCommandType("TSmallPenEraserMeta");
  data.CreationPoints()->Clear();
  for (gp::PointF p : path) data.CreationPoints()->AddPoint(p);
  TContainer* eraser = Doc().AddMeta(data);
  ASSERT_NE(eraser, nullptr);
  auto& meta = dynamic_cast<TBasePenEraserMeta&>(*eraser->Meta());
  gp::Path widened;
  widened.addLines(meta.PaintPoints()->GetPointArray());
  widened.widen(meta.PenEx()->GetGPPen(), nullptr, 0.25f);
  gp::RectF region = gp::Region(widened).bounds();
  std::vector<TContainer*> expected, targets;
  for (TContainer* stroke : strokes)
    if (stroke->IsPenStroke(&region)) expected.push_back(stroke);
  for (int i = 0; i < Doc().EraseTargets()->Count(); ++i) targets.push_back(Doc().EraseTargets()->GetCont(i));
  EXPECT_EQ(targets, expected);
  EXPECT_GT(expected.size(), 3u);
  EXPECT_LT(expected.size(), strokes.size());
  for (TContainer* stroke : strokes)
    EXPECT_EQ(stroke->Meta()->ExcludePoints()->Count(),
              std::find(expected.begin(), expected.end(), stroke) != expected.end() ? 1 : 0);
  const gp::Bitmap erased = Render(Conts(), 400, 220);

  // The same erase from the whole region's bounds: the same pixels (the undone eraser is kept
  // by its record).
  Chain().Undo();
  for (TContainer* stroke : strokes) {
    ASSERT_EQ(stroke->Meta()->ExcludePoints()->Count(), 0);
    if (stroke->IsPenStroke(&region)) stroke->Meta()->AddEraseStroke(*meta.PaintPoints(), emPen, meta.PenEx()->GetWidth());
  }
  const gp::Bitmap reference = Render(Conts(), 400, 220);
  int differ = 0, erasedPixels = 0;
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 400; ++x) {
      differ += erased.pixel(x, y) != reference.pixel(x, y);
      erasedPixels += erased.pixel(x, y) != unerased.pixel(x, y);
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(erasedPixels, 0);
}

TEST_F(ContentEdit, RectangleAndPolygonErasersAreUnselectableAndErase) {
  TContainer& stroke = Add("TNormalPenMeta", {{10, 30}, {90, 30}});
  // The rectangle eraser is dragged from corner to corner, the polygon eraser drawn round.
  const TContainer* erasers[] = {Doc().AddMeta(Designed("TRectangleEraserMeta", {{40, 10}, {60, 50}})),
                                 Doc().AddMeta(Designed("TPolygonEraserMeta", {{40, 10}, {60, 10}, {60, 50}, {40, 50}}))};
  for (const TContainer* eraser : erasers) {
    ASSERT_NE(eraser, nullptr);
    EXPECT_FALSE(eraser->Prop()->CanSelect);
  }
  ASSERT_EQ(Doc().EraseTargets()->Count(), 1);
  EXPECT_EQ(Doc().EraseTargets()->GetCont(0), &stroke);
  EXPECT_EQ(stroke.Meta()->ExcludePoints()->Count(), 2);
}

TEST_F(ContentEdit, ALineDrawnBetweenLinkPointsIsBoundAtBothEnds) {
  TContainer& from = Box(20, 20);
  TContainer& to = Box(120, 20);
  from.LinkPoints()->AddPoint({40, 40});
  to.LinkPoints()->AddPoint({140, 40});
  TRuvoLinkPoint& start = *from.LinkPoints()->GetPoint(0);
  TRuvoLinkPoint& end = *to.LinkPoints()->GetPoint(0);

  TContainer* line = Doc().AddMeta(Designed("TFreedomLineMeta", {{41, 39}, {90, 60}, {139, 41}}));
  ASSERT_NE(line, nullptr);
  auto& meta = dynamic_cast<TBaseLineMeta&>(*line->Meta());
  EXPECT_EQ(meta.StartLinkPtGUID, start.GUID);
  EXPECT_EQ(meta.EndLinkPtGUID, end.GUID);
  ExpectPoints(*meta.PaintPoints(), {{40, 40}, {90, 60}, {140, 40}});
  EXPECT_GE(start.LineContGUIDs()->IndexOfGUID(line->Prop()->GUID), 0);
  EXPECT_GE(end.LineContGUIDs()->IndexOfGUID(line->Prop()->GUID), 0);
  EXPECT_EQ(meta.DragMode, 3);
  EXPECT_EQ(meta.DragIndex, 2) << "the last end bound is the marked one";
  EXPECT_EQ(Chain().Count(), 1);

  // The bound ends follow their link points.
  from.Offset(10, 0);
  Doc().RebindLines(false);
  EXPECT_EQ(meta.PaintPoints()->FirstPoint().X, 50);

  // A line with free ends stays unbound.
  TContainer* free = Doc().AddMeta(Designed("TFreedomLineMeta", {{0, 200}, {80, 220}}));
  auto& freeMeta = dynamic_cast<TBaseLineMeta&>(*free->Meta());
  EXPECT_TRUE(freeMeta.StartLinkPtGUID.empty());
  EXPECT_TRUE(freeMeta.EndLinkPtGUID.empty());
  EXPECT_EQ(freeMeta.DragMode, 0);
}

TEST_F(ContentEdit, TheObjectEraserRecordsNothingWhenItErasesNothing) {
  Box(10, 10);
  const Snapshot before = Snap();
  struct Row {
    const char* name;
    gp::PointF p1, p2;
  } rows[] = {
      {"a point on a box", {20, 20}, {20, 20}},
      {"a stroke beside the boxes", {100, 0}, {100, 100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().EraseAlongSegment(row.p1, row.p2);
    EXPECT_EQ(Snap(), before);
    EXPECT_EQ(Chain().Count(), 0);
    EXPECT_TRUE(TakeChanges().empty());
  }
}

TEST_F(ContentEdit, TheObjectEraserTakesEverythingItCrossesInOneRecord) {
  // Five boxes in a row; the stroke along y = 20 crosses those at 0, 40 and 80, an
  // unselectable one and the locked one at 120; the one at 160 lies beyond its end.
  std::vector<TContainer*> boxes;
  for (int i = 0; i < 5; ++i) boxes.push_back(&Box(40.0f * i, 10));
  boxes[3]->Prop()->Locked = true;
  TContainer& hidden = Box(100, 15, 10);
  hidden.Prop()->CanSelect = false;
  Select({boxes[1], boxes[4]});
  Doc().HotIndex = 2;
  const Snapshot before = Snap();

  Doc().EraseAlongSegment({5, 20}, {150, 20});
  EXPECT_EQ(Conts().Count(), 3);
  EXPECT_EQ(Conts().IndexOf(boxes[3]), 0);
  EXPECT_EQ(Conts().IndexOf(boxes[4]), 1);
  EXPECT_EQ(Conts().IndexOf(&hidden), 2);
  EXPECT_EQ(Doc().Selection().GetGUIDs(), (std::vector<std::string>{boxes[4]->Prop()->GUID}));
  EXPECT_EQ(Doc().HotIndex, -2);
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfContent | gcfSelection, -1}}));
  ASSERT_EQ(Chain().Count(), 1);
  auto* record = dynamic_cast<TContReUndoDelete*>(Chain().Current());
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->OwnsObjects());
  ASSERT_EQ(record->Conts()->Count(), 3);
  std::vector<int> indexes;
  for (int i = 0; i < record->Indexes()->Count(); ++i) indexes.push_back(record->Indexes()->GetItems(i)->IntValue());
  EXPECT_EQ(indexes, (std::vector<int>{0, 0, 0})) << "each taken at the index it had then";
  EXPECT_EQ(record->SelsBefore()->Count(), 2);
  EXPECT_EQ(record->SelsAfter()->Count(), 1);

  // Undo puts all three back where they were, in order.
  UndoRedo(before, Snap());
}

TEST_F(ContentEdit, WithoutRecordingTheObjectEraserFreesWhatItTakes) {
  TContainer& a = Box(0, 10);
  Box(100, 10);
  Select({&a});
  Doc().NoUndo = true;
  Doc().EraseAlongSegment({5, 20}, {30, 20});
  EXPECT_EQ(Conts().Count(), 1);
  EXPECT_EQ(Doc().Selection().Count(), 0);
  EXPECT_EQ(Chain().Count(), 0);
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfContent | gcfSelection, -1}}));
}

// An erased media object takes its frame off the canvas, as a deleted one does.
TEST_F(ContentEdit, TheObjectEraserClosesTheMediaFrameOfWhatItTakes) {
  RegisterFrameMetas();
  TContainer& gif = Add("TGifMeta", {{10, 100}, {60, 150}});
  auto* frame = static_cast<TBaseMetaFrame*>(dynamic_cast<TBaseFrameMeta&>(*gif.Meta()).Frame());
  ASSERT_NE(frame, nullptr);
  frame->Show();
  Doc().EraseAlongSegment({0, 125}, {80, 125});
  EXPECT_EQ(Conts().Count(), 0);
  EXPECT_FALSE(frame->Visible());
}

}  // namespace
}  // namespace boardctrl
