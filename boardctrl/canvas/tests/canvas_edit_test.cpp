// Editing with the pointer: gesture scripts over a page of boxes and lines, checked by the
// command types they pass through, the geometry left on the page, the selection and the newest
// undo record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/link_points.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/zoomer.h"
#include "boardctrl/testing/canvas_fixture.h"
#include "platform/vcl/menus.h"
#include "platform/win/screen.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;
using vcl::TShiftState;

class BoardCanvasEdit : public CanvasTest {
 protected:
  TLinkPointHandler& Links() { return *Canvas().InputHandler<TLinkPointHandler>(); }
  // Mouse input at client points (page points at zoom 100 and no offset) with a shift state.
  void Down(gp::PointF at, TShiftState shift = {}, vcl::TMouseButton button = vcl::mbLeft) {
    vcl::SendMouseDown(button, ScreenX(int(at.X)), ScreenY(int(at.Y)), shift);
    types_.push_back(Canvas().CommandType());
  }
  void To(gp::PointF at, TShiftState shift = {}) {
    vcl::SendMouseMove(ScreenX(int(at.X)), ScreenY(int(at.Y)), shift);
    if (types_.empty() || types_.back() != Canvas().CommandType()) types_.push_back(Canvas().CommandType());
  }
  void Up(gp::PointF at, TShiftState shift = {}, vcl::TMouseButton button = vcl::mbLeft) {
    vcl::SendMouseUp(button, ScreenX(int(at.X)), ScreenY(int(at.Y)), shift);
    types_.push_back(Canvas().CommandType());
  }
  // A hover, a press, moves in steps and a release.
  void Drag(gp::PointF from, gp::PointF to, TShiftState shift = {}, int steps = 4) {
    To(from, shift);
    types_.clear();
    types_.push_back(Canvas().CommandType());
    Down(from, shift);
    for (int i = 1; i <= steps; ++i) {
      const float t = float(i) / float(steps);
      To({from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t}, shift);
    }
    Up(to, shift);
  }
  std::vector<int> Types() const { return {types_.begin(), types_.end()}; }

  TContainer& AddBox(gp::RectF box, bool selected = false) {
    TCountingMeta& meta = AddCountingBox(box, selected);
    return *meta.Owner();
  }
  TContainer& AddWith(const TMetaClass& cls, std::vector<gp::PointF> points) {
    auto container = std::make_unique<TContainer>();
    container->SetMetaClass(cls);
    for (gp::PointF p : points) container->Meta()->PaintPoints()->AddPoint(p);
    container->Meta()->ShapeChanged();
    container->EnsureBounds();
    TContainer* added = container.get();
    Document().CurrentConts()->Add(std::move(container));
    return *added;
  }
  void Select(std::initializer_list<TContainer*> containers) {
    TSelectContList& selection = Document().Selection();
    selection.Clear();
    for (TContainer* c : containers) selection.AddCont(c);
    selection.UpdateFrame(TFrameRotation::Reset);
    Canvas().CancelCreating();
    Paint();  // the frame's hit test reads the flags it was drawn with
  }
  // An object of the class over the points, added by the document as a pen adds it (one record).
  TContainer& AddRecorded(const TMetaClass& cls, std::initializer_list<gp::PointF> points) {
    TRuvoDesignData& design = Designs().GetItem(0);
    TRuvoMetaXmlData& insert = *design.InsertTemplate();
    const TMetaClass* saved = insert.MetaClass;
    insert.MetaClass = &cls;
    for (gp::PointF p : points) design.CreationPoints()->AddPoint(p);
    TContainer* added = Document().AddMeta(design);
    design.CreationPoints()->Clear();
    insert.MetaClass = saved;
    return *added;
  }
  gp::RectF Bounds(const TContainer& c) {
    return c.BoundsQuad().GetBounds().GetRectF();
  }
  std::vector<std::string> Selected() { return Document().Selection().GetGUIDs(); }
  std::string TopRecord() {
    const TBaseReUndo* record = Document().ReUndoChain()->Current();
    return record ? record->ClassName() : "none";
  }
  int Records() { return Document().ReUndoChain()->Position() + 1; }
  gp::PointF FramePoint(int index) {
    return Document().Selection().Frame()->PointsCanvas()->GetPointAt(index);
  }
  std::string PageXml() { return Document().CurrentConts()->SaveToString(zorv::TBaseFlavour::Annotation); }

  // The command types a script passed through.
  std::vector<int> types_;
};

void ExpectRect(gp::RectF r, float x, float y, float w, float h, float tolerance = 1.5f) {
  EXPECT_NEAR(r.X, x, tolerance);
  EXPECT_NEAR(r.Y, y, tolerance);
  EXPECT_NEAR(r.Width, w, tolerance);
  EXPECT_NEAR(r.Height, h, tolerance);
}

// --- Selecting and moving

TEST_F(BoardCanvasEdit, ClickAndDragOnAnObjectMovesItAsOneOffsetRecord) {
  TContainer& box = AddBox({50, 50, 60, 40});
  TContainer& other = AddBox({200, 150, 40, 40});
  Paint();
  Drag({70, 70}, {100, 90});
  EXPECT_EQ(Types(), (std::vector<int>{cmd::Select, cmd::SelectPressed, cmd::Move, cmd::Selected}));
  ExpectRect(Bounds(box), 80, 70, 60, 40);
  ExpectRect(Bounds(other), 200, 150, 40, 40);
  EXPECT_EQ(Selected(), std::vector<std::string>{box.Prop()->GUID});
  ASSERT_EQ(TopRecord(), "TContReUndoOffset");
  const auto& offset = static_cast<const TContReUndoOffset&>(*Document().ReUndoChain()->Current());
  EXPECT_EQ(offset.OffsetX, 30);
  EXPECT_EQ(offset.OffsetY, 20);
  Document().ReUndoChain()->Undo();
  ExpectRect(Bounds(box), 50, 50, 60, 40);
}

TEST_F(BoardCanvasEdit, RubberBandSelectsWhatItMeetsAndAFiveUnitBandNothing) {
  TContainer& a = AddBox({50, 50, 30, 30});
  TContainer& b = AddBox({120, 60, 30, 30});
  AddBox({300, 200, 30, 30});
  Paint();
  Drag({20, 20}, {160, 100});
  EXPECT_EQ(Types(), (std::vector<int>{cmd::Select, cmd::SelectPressed, cmd::RubberBand, cmd::Selected}));
  EXPECT_EQ(Selected(), (std::vector<std::string>{a.Prop()->GUID, b.Prop()->GUID}));
  EXPECT_EQ(Records(), 0) << "selecting records nothing";

  Document().ClearSelection();
  Canvas().CancelCreating();
  Drag({40, 40}, {45, 45});  // 5 x 5 reaches box a, yet is too small
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Canvas().CommandType(), cmd::Select);
}

TEST_F(BoardCanvasEdit, CtrlClickOnASelectedObjectTakesItOut) {
  TContainer& a = AddBox({50, 50, 30, 30});
  TContainer& b = AddBox({120, 60, 30, 30});
  Select({&a, &b});
  To({60, 60});
  Down({60, 60}, {vcl::ssCtrl});
  Up({60, 60}, {vcl::ssCtrl});
  EXPECT_EQ(Selected(), std::vector<std::string>{b.Prop()->GUID});
  EXPECT_EQ(Canvas().CommandType(), cmd::Selected);
  // A plain click on empty page clears the selection.
  To({300, 250});
  Down({300, 250});
  Up({300, 250});
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Canvas().CommandType(), cmd::Select);
}

TEST_F(BoardCanvasEdit, AMoveVetoedAfterwardsIsTakenBack) {
  TContainer& box = AddBox({50, 50, 60, 40});
  Paint();
  int asked = 0;
  Canvas().OnAfterSelsOffset = [&](platform::TObject*, bool& needUndo) {
    ++asked;
    needUndo = true;
  };
  Drag({70, 70}, {120, 70});
  EXPECT_EQ(asked, 1);
  ExpectRect(Bounds(box), 50, 50, 60, 40);
  EXPECT_EQ(Records(), 0) << "the move's record was undone";

  // Without undo records the selection is put back all the same.
  Document().NoUndo = true;
  Drag({70, 70}, {120, 70});
  ExpectRect(Bounds(box), 50, 50, 60, 40);
}

TEST_F(BoardCanvasEdit, ALineMovedOntoLinkPointsIsBoundAndOneUndoTakesItBack) {
  TContainer& box = AddBox({100, 100, 100, 60});
  box.LinkPoints()->AddPoint({110, 110});
  box.LinkPoints()->AddPoint({150, 130});
  TContainer& line = AddWith(TBeelineMeta::MetaClassInfo(), {{20, 20}, {60, 40}});
  Select({&line});
  const std::string before = PageXml();
  // The body of the line is dragged so that both of its ends land on the box's link points.
  Drag({40, 30}, {130, 120});
  auto& beeline = static_cast<TBaseLineMeta&>(*line.Meta());
  EXPECT_EQ(beeline.StartLinkPtGUID, box.LinkPoints()->GetPoint(0)->GUID);
  EXPECT_EQ(beeline.EndLinkPtGUID, box.LinkPoints()->GetPoint(1)->GUID);
  EXPECT_EQ(Records(), 1);
  const std::string after = PageXml();
  // A bound end follows its link point, so the undo must unbind before the line goes back.
  Document().ReUndoChain()->Undo();
  EXPECT_EQ(beeline.PaintPoints()->FirstPoint().X, 20);
  EXPECT_EQ(beeline.PaintPoints()->LastPoint().Y, 40);
  EXPECT_EQ(PageXml(), before);
  Document().ReUndoChain()->GetRecord(0)->Redo();
  EXPECT_EQ(PageXml(), after);
}

// --- Frame buttons

TEST_F(BoardCanvasEdit, FrameButtonsGroupLockOpenTheMenuAndTheLink) {
  TContainer& a = AddBox({50, 50, 30, 30});
  TContainer& b = AddBox({120, 60, 30, 30});
  Select({&a, &b});
  TStretchRotatePoints& frame = *Document().Selection().Frame();
  const auto at = [](gp::PointF topLeft) { return gp::PointF{topLeft.X + 4, topLeft.Y + 4}; };

  // Group (14): two objects become one group; on one group it ungroups again.
  Down(at(frame.GroupButtonPos));
  Up(at(frame.GroupButtonPos));
  ASSERT_EQ(Document().CurrentConts()->Count(), 1);
  EXPECT_EQ(TopRecord(), "TContReUndoGroup");
  Paint();
  Down(at(frame.GroupButtonPos));
  Up(at(frame.GroupButtonPos));
  EXPECT_EQ(Document().CurrentConts()->Count(), 2);
  EXPECT_EQ(TopRecord(), "TContReUndoUngroup");

  // Lock (15) and unlock.
  Select({&a, &b});
  Down(at(frame.LockButtonPos));
  Up(at(frame.LockButtonPos));
  EXPECT_TRUE(a.Prop()->Locked && b.Prop()->Locked);
  Paint();
  Down(at(frame.LockButtonPos));
  Up(at(frame.LockButtonPos));
  EXPECT_FALSE(a.Prop()->Locked || b.Prop()->Locked);
  EXPECT_EQ(TopRecord(), "TContReUndoUnlock");

  // Menu (12): at the cursor, lowered by the height of picture 148.
  vcl::TPopupMenu menu;
  Canvas().SetPopupMenu(&menu);
  Paint();
  const gp::PointF menuAt = at(frame.MenuButtonPos);
  Down(menuAt);
  Up(menuAt);
  ASSERT_EQ(menu.PopupCount(), 1);
  EXPECT_EQ(menu.PopupX(), ScreenX(int(menuAt.X)));
  EXPECT_EQ(menu.PopupY(), ScreenY(int(menuAt.Y)) + GetControlPointImage().GetImage(148).height());
  Canvas().SetPopupMenu(nullptr);
  EXPECT_EQ(Canvas().CommandType(), cmd::Selected);

  // Link (16): one object with a link value.
  a.Prop()->UrlType = cutWebsite;
  a.Prop()->UrlValueWebsite = "https://example.org/";
  Select({&a});
  int clicked = 0;
  Canvas().OnUrlButtonClick = [&](platform::TObject* sender) { clicked += sender == &Canvas(); };
  Down(at(frame.LinkButtonPos));
  Up(at(frame.LinkButtonPos));
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(TopRecord(), "TContReUndoUnlock") << "buttons other than group and lock record nothing";
}

// --- Stretching

struct StretchCase {
  const char* name;
  gp::PointF to;  // where the handle is dragged (the frame spans 100,100 .. 200,160)
  bool pressShift;
  std::vector<float> bounds;  // expected x, y, w, h after the release
  int records;
};

TEST_F(BoardCanvasEdit, StretchesRecordWhatTheLastMoveShowed) {
  const StretchCase cases[] = {
      {"to twice the size", {300, 220}, false, {100, 100, 200, 120}, 1},
      {"mirrored left of the left edge", {40, 160}, false, {40, 100, 60, 60}, 1},
      // The pointer is turned onto the diagonal at its own distance from the top-left corner.
      {"PressShift keeps the aspect", {300, 160}, true, {100, 100, 179.05f, 107.43f}, 1},
  };
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Document().Selection().Clear();
    Document().CurrentConts()->Clear();
    Document().ReUndoChain()->Clear();
    Designs().Current().Formats()->PressShift = c.pressShift;
    TContainer& box = AddBox({100, 100, 100, 60});
    Select({&box});
    const std::string before = PageXml();
    Drag(FramePoint(TStretchRotatePoints::kStretchHandle), c.to);
    EXPECT_EQ(Types(), (std::vector<int>{cmd::Selected, cmd::Stretch, cmd::Selected}));
    ExpectRect(Bounds(box), c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]);
    EXPECT_EQ(Records(), c.records);
    EXPECT_EQ(TopRecord(), "TContReUndoAll");
    const std::string after = PageXml();
    Document().ReUndoChain()->Undo();
    EXPECT_EQ(PageXml(), before);
    Document().ReUndoChain()->GetRecord(0)->Redo();
    EXPECT_EQ(PageXml(), after);
  }
  Designs().Current().Formats()->PressShift = false;
}

TEST_F(BoardCanvasEdit, AStretchBackToThePressPointIsOneUndoStepOfWhatWasShown) {
  TContainer& box = AddBox({100, 100, 100, 60});
  Select({&box});
  const gp::PointF handle = FramePoint(TStretchRotatePoints::kStretchHandle);
  To(handle);
  Down(handle);
  To({300, 220});
  EXPECT_EQ(Canvas().CommandType(), cmd::Stretch);
  ExpectRect(Bounds(box), 100, 100, 200, 120);
  // The last move lands on the press point, where no step can be computed: the release keeps
  // what the move before showed, and records it.
  To(handle);
  Up(handle);
  ExpectRect(Bounds(box), 100, 100, 200, 120);
  EXPECT_EQ(Records(), 1);
  EXPECT_EQ(Document().ZoomSnapshot(), nullptr) << "nothing stays behind for the next stretch";
  Document().ReUndoChain()->Undo();
  ExpectRect(Bounds(box), 100, 100, 100, 60);

  // A press and release on the handle without a move records nothing.
  Select({&box});
  Down(FramePoint(TStretchRotatePoints::kStretchHandle));
  Up(FramePoint(TStretchRotatePoints::kStretchHandle));
  EXPECT_EQ(Records(), 0);
  // The next stretch starts from the box as it is.
  Drag(FramePoint(TStretchRotatePoints::kStretchHandle), {250, 190});
  ExpectRect(Bounds(box), 100, 100, 150, 90);
}

TEST_F(BoardCanvasEdit, ATableAloneNeverShrinksBelowSixtyFourUnits) {
  TContainer& table = AddWith(TTestTableMeta::MetaClassInfo(), {{100, 100}, {300, 100}, {300, 200}, {100, 200}});
  Select({&table});
  Drag(FramePoint(TStretchRotatePoints::kStretchHandle), {150, 150});
  // Every move below 164 was ignored: the last accepted one was the 64-unit limit or above.
  EXPECT_GE(Bounds(table).Width, 64);
  EXPECT_GE(Bounds(table).Height, 64);
  Select({&table});
  Drag(FramePoint(TStretchRotatePoints::kStretchHandle), {180, 180}, {}, 1);
  ExpectRect(Bounds(table), 100, 100, 80, 80);
}

// --- Rotating

TEST_F(BoardCanvasEdit, ShiftRotatesInFortyFiveDegreeStepsAndRecordsTheTotal) {
  TContainer& box = AddBox({100, 100, 100, 60});
  Select({&box});
  const gp::PointF centre = Document().Selection().Frame()->GetRotatePoint();
  EXPECT_EQ(centre.X, 150);
  EXPECT_EQ(centre.Y, 130);
  const gp::PointF handle = FramePoint(TStretchRotatePoints::kRotateHandle);
  // Somewhat past a quarter turn clockwise, Shift held: the turn snaps to 90 degrees.
  Drag(handle, {centre.X + 80, centre.Y + 12}, {vcl::ssShift});
  EXPECT_EQ(Types(), (std::vector<int>{cmd::Selected, cmd::Rotate, cmd::Selected}));
  ASSERT_EQ(TopRecord(), "TContReUndoRotate");
  const auto& rotate = static_cast<const TContReUndoRotate&>(*Document().ReUndoChain()->Current());
  EXPECT_NEAR(rotate.DiffRadian, std::numbers::pi / 2, 1e-4);
  EXPECT_NEAR(rotate.RotateCenter.X, 150, 1e-4);
  EXPECT_NEAR(box.Prop()->Degree()->GetDegree(), 90, 1e-3);
  ExpectRect(Bounds(box), 120, 80, 60, 100);
  EXPECT_EQ(Records(), 1);
  Document().ReUndoChain()->Undo();
  ExpectRect(Bounds(box), 100, 100, 100, 60);
}

// An undo in the middle of a drag of the selection ends the drag with its record first; the
// undo takes back what the drag showed (no step stays unrecorded).
TEST_F(BoardCanvasEdit, AnUndoDuringADragEndsItWithItsRecordAndTakesItBack) {
  constexpr platform::win::UINT kWmUndo = 0x0304;
  struct Case {
    const char* name;
    int type;
    std::function<gp::PointF()> from;
  };
  const Case cases[] = {
      {"move", cmd::Move, [] { return gp::PointF{130, 120}; }},
      {"stretch", cmd::Stretch, [this] { return FramePoint(TStretchRotatePoints::kStretchHandle); }},
      {"rotate", cmd::Rotate, [this] { return FramePoint(TStretchRotatePoints::kRotateHandle); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document().Selection().Clear();
    Document().CurrentConts()->Clear();
    Document().ReUndoChain()->Clear();
    TContainer& box = AddBox({100, 100, 100, 60});
    Select({&box});
    const std::string before = PageXml();
    const gp::PointF from = c.from();
    To(from);
    Down(from);
    To({from.X + 20, from.Y + 30});
    To({from.X + 40, from.Y + 50});
    ASSERT_EQ(Canvas().CommandType(), c.type);
    ASSERT_NE(PageXml(), before) << "the drag shows live";
    Canvas().Perform(kWmUndo, 0, 0);
    EXPECT_EQ(PageXml(), before);
    EXPECT_FALSE(Canvas().CurrentPen().mouse.Pressed);
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(Document().ReUndoChain()->Count(), 1) << "the drag's record, undone";
    Up({from.X + 40, from.Y + 50});  // the release that follows changes nothing more
    EXPECT_EQ(PageXml(), before);
  }
}

// --- Panning

TEST_F(BoardCanvasEdit, PanningKeepsThePagePictureOverTheView) {
  TRuvoPageProp& prop = *Document().CurrentPage()->Prop();
  prop.Picture()->Resize(600, 500, false, false, 0xFFFFFFFF);
  Canvas().OffsetLimited = true;
  Canvas().ChangeCommandType(cmd::Pan);
  Drag({200, 150}, {260, 200});
  EXPECT_EQ(Canvas().GetOffsetX(), 0) << "the picture's top-left never comes into the view";
  EXPECT_EQ(Canvas().GetOffsetY(), 0);
  Drag({300, 250}, {0, 0});
  EXPECT_EQ(Canvas().GetOffsetX(), -200) << "600 wide over 400: its right edge stays at the view's";
  EXPECT_EQ(Canvas().GetOffsetY(), -200);
  Canvas().GetZoomer().SetZoomRate(200);
  Drag({300, 250}, {0, 0});
  EXPECT_EQ(Canvas().GetOffsetX(), -500);
  EXPECT_EQ(Canvas().GetOffsetY(), -450);
  // Without the limit the page goes where it is dragged.
  Canvas().OffsetLimited = false;
  Drag({0, 0}, {390, 290});
  EXPECT_EQ(Canvas().GetOffsetX(), -110);
  EXPECT_EQ(Canvas().GetOffsetY(), -160);
  EXPECT_EQ(Canvas().CommandType(), cmd::Pan);
}

// --- Link points

TEST_F(BoardCanvasEdit, LinkPointsAreAddedDraggedAndDeleted) {
  TContainer& box = AddBox({100, 100, 100, 60});
  TContainer& line = AddWith(TBeelineMeta::MetaClassInfo(), {{20, 20}, {60, 40}});
  Select({&box});
  Canvas().ChangeCommandType(cmd::LinkPoints);
  Down({150, 130});
  Up({150, 130});
  ASSERT_EQ(box.LinkPoints()->Count(), 1);
  TRuvoLinkPoint& point = *box.LinkPoints()->GetPoint(0);
  EXPECT_EQ(point.GetX(), 150);

  // A line attached to it follows it.
  auto& beeline = static_cast<TBaseLineMeta&>(*line.Meta());
  beeline.EndLinkPtGUID = point.GUID;
  auto guid = std::make_unique<TGUIDObj>();
  guid->GUID = line.Prop()->GUID;
  point.LineContGUIDs()->Add(std::move(guid));
  Down({151, 131});
  To({170, 140});
  Up({170, 140});
  EXPECT_EQ(point.GetX(), 170);
  EXPECT_EQ(point.GetY(), 140);
  EXPECT_EQ(beeline.PaintPoints()->LastPoint().X, 170);
  EXPECT_EQ(Links().DraggedLinkPoint(), nullptr);

  // A right press on it deletes it; elsewhere it marks the release to cancel the tool.
  Down({170, 140}, {}, vcl::mbRight);
  Up({170, 140}, {}, vcl::mbRight);
  EXPECT_EQ(box.LinkPoints()->Count(), 0);
  EXPECT_FALSE(Links().DiscardRightClick());
  Down({20, 250}, {}, vcl::mbRight);
  EXPECT_TRUE(Links().DiscardRightClick());
  EXPECT_EQ(Records(), 0);
}

// --- Adjust points and inner operations

// The hot link point is drawn by the paint: only one on the current page can be it.
TEST_F(BoardCanvasEdit, OnlyALinkPointOnThePageCanBeHot) {
  TContainer& onPage = AddBox({100, 100, 100, 60});
  onPage.LinkPoints()->AddPoint({150, 130});
  TContainer elsewhere;
  elsewhere.LinkPoints()->AddPoint({150, 130});
  Canvas().SetHotLinkPoint(onPage.LinkPoints()->GetPoint(0));
  EXPECT_EQ(Canvas().HotLinkPoint(), onPage.LinkPoints()->GetPoint(0));
  Canvas().SetHotLinkPoint(elsewhere.LinkPoints()->GetPoint(0));
  EXPECT_EQ(Canvas().HotLinkPoint(), nullptr) << "an object on no page";
  Canvas().SetHotLinkPoint(onPage.LinkPoints()->GetPoint(0));
  Canvas().SetHotLinkPoint(nullptr);
  EXPECT_EQ(Canvas().HotLinkPoint(), nullptr);
}

TEST_F(BoardCanvasEdit, ALineEndDraggedOntoALinkPointIsAttachedInOneAllRecord) {
  TContainer& box = AddBox({100, 100, 100, 60});
  box.LinkPoints()->AddPoint({150, 130});
  TContainer& line = AddWith(TBeelineMeta::MetaClassInfo(), {{20, 20}, {60, 40}});
  Select({&line});
  Drag({60, 40}, {148, 133});
  EXPECT_EQ(Types(), (std::vector<int>{cmd::Selected, cmd::AdjustPoint, cmd::Selected}));
  auto& beeline = static_cast<TBaseLineMeta&>(*line.Meta());
  EXPECT_EQ(beeline.PaintPoints()->LastPoint().X, 150) << "snapped onto the link point";
  EXPECT_EQ(beeline.PaintPoints()->LastPoint().Y, 130);
  EXPECT_EQ(beeline.EndLinkPtGUID, box.LinkPoints()->GetPoint(0)->GUID);
  EXPECT_FALSE(Canvas().ShowLinkPoints);
  EXPECT_EQ(Records(), 1);
  ASSERT_EQ(TopRecord(), "TContReUndoAll");
  const auto& all = static_cast<const TContReUndoAll&>(*Document().ReUndoChain()->Current());
  EXPECT_EQ(all.OldContList()->Count(), 1);
  EXPECT_EQ(all.NewContList()->Count(), 1);
  Document().ReUndoChain()->Undo();
  EXPECT_EQ(static_cast<TBaseLineMeta&>(*line.Meta()).PaintPoints()->LastPoint().X, 60);
}

TEST_F(BoardCanvasEdit, ALinesPointOnItsFramesCornerIsDraggedNotStretched) {
  // A line shows its points and no frame: its last point, on the corner where the frame keeps
  // its stretch handle, drags that point alone.
  TContainer& line = AddWith(TFreedomLineMeta::MetaClassInfo(), {{40, 40}, {120, 60}, {200, 150}});
  Select({&line});
  Drag({200, 150}, {230, 170});
  EXPECT_EQ(Types(), (std::vector<int>{cmd::Selected, cmd::AdjustPoint, cmd::Selected}));
  const TShapePointList& points = *line.Meta()->PaintPoints();
  EXPECT_EQ(points.GetPointAt(0).X, 40);
  EXPECT_EQ(points.GetPointAt(1).X, 120);
  EXPECT_EQ(points.GetPointAt(1).Y, 60);
  EXPECT_EQ(points.GetPointAt(2).X, 230);
  EXPECT_EQ(points.GetPointAt(2).Y, 170);
  EXPECT_EQ(TopRecord(), "TContReUndoAll");
}

// Handles are drawn where they answer a press, and answer only there: probed by the pixels a
// paint changes and by the command type a press starts, for turned objects and at several zooms.
class BoardCanvasHandles : public BoardCanvasEdit {
 protected:
  // Pixels within 2 of the client point that differ between two paints.
  static int Changed(const gp::Bitmap& a, const gp::Bitmap& b, gp::PointF at) {
    int n = 0;
    for (int y = int(std::lround(at.Y)) - 2; y <= int(std::lround(at.Y)) + 2; ++y)
      for (int x = int(std::lround(at.X)) - 2; x <= int(std::lround(at.X)) + 2; ++x)
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
  // The command type a press at the client point starts (released again, the selection kept).
  std::uint8_t PressAt(gp::PointF at, TContainer& selected) {
    Select({&selected});
    To(at);
    Down(at);
    const std::uint8_t type = Canvas().CommandType();
    PressedOperation = Document().Selection().GetHitOperation();
    Up(at);
    Select({&selected});
    return type;
  }
  int PressedOperation = kOpNone;  // what the frame took the last press for
  static gp::PointF Mid(gp::PointF a, gp::PointF b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }
};

TEST_F(BoardCanvasHandles, InnerOperationAndRotateHandlesOfTurnedObjectsAtEveryZoom) {
  for (float degrees : {0.0f, 30.0f}) {
    for (int zoom : {40, 100, 200}) {
      SCOPED_TRACE(std::to_string(int(degrees)) + " degrees at " + std::to_string(zoom) + " %");
      Document().Clear();
      Document().CurrentPage()->Zoomer().SetZoomRate(zoom);
      const float factor = float(zoom) / 100;
      TContainer& box = AddBox({150, 100, 100, 60});
      box.Rotate(box.BoundsQuad().GetBounds().GetCenter(), degrees * std::numbers::pi_v<float> / 180);
      // The object in the middle of the canvas.
      const gp::PointF middle = box.BoundsQuad().GetBounds().GetCenter();
      Canvas().SetOffset(kWidth / 2.0f - middle.X * factor, kHeight / 2.0f - middle.Y * factor);
      const auto client = [&](gp::PointF page) {
        return gp::PointF{page.X * factor + Canvas().GetOffsetX(), page.Y * factor + Canvas().GetOffsetY()};
      };
      const auto corners = box.BoundsQuad().GetPoints();  // the turned object's corners

      // Inner-operation corners: drawn (what the paint adds with them) at the object's corners.
      Select({&box});
      const gp::Bitmap without = Paint();
      box.InnerOp()->CanZoom = true;
      const gp::Bitmap with = Paint();
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("corner " + std::to_string(i));
        const gp::PointF at = client(corners[i]);
        EXPECT_GT(Changed(without, with, at), 0);
        EXPECT_EQ(PressAt(at, box), cmd::InnerOp);
      }
      box.InnerOp()->CanZoom = false;

      // The rotate handle: at least its distance beyond the top edge, where the press turns,
      // and the top edge itself is no rotate handle.
      const gp::PointF centre = client(middle), top = client(Mid(corners[0], corners[1]));
      const float out = std::hypot(top.X - centre.X, top.Y - centre.Y);
      const float distance = std::max(28.0f, 28.0f * factor);
      const gp::PointF handle{top.X + (top.X - centre.X) / out * distance, top.Y + (top.Y - centre.Y) / out * distance};
      Document().Selection().Clear();
      const gp::Bitmap unselected = Paint();
      Select({&box});
      EXPECT_GT(Changed(unselected, Paint(), handle), 0);
      EXPECT_EQ(PressAt(handle, box), cmd::Rotate);
      EXPECT_NE(PressAt(top, box), cmd::Rotate);
    }
  }
}

TEST_F(BoardCanvasHandles, AFreehandLineOffersNoFrameButtonsOrStretchCorner) {
  for (int zoom : {40, 100, 200}) {
    SCOPED_TRACE(std::to_string(zoom) + " %");
    Document().Clear();
    Document().CurrentPage()->Zoomer().SetZoomRate(zoom);
    const float factor = float(zoom) / 100;
    // Its points halfway along the sides of its bounds, none at the corners the frame would use.
    TContainer& line = AddWith(TFreedomLineMeta::MetaClassInfo(), {{40, 70}, {90, 40}, {140, 70}, {90, 100}});
    Document().Selection().Clear();
    const gp::Bitmap unselected = Paint();
    Select({&line});
    const gp::Bitmap selected = Paint();
    TStretchRotatePoints& frame = *Document().Selection().Frame();
    const gp::PointF stretch = frame.ShownPoints()->GetPointAt(TStretchRotatePoints::kStretchHandle);
    frame.MouseDown(Document().Selection().FrameState(), stretch.X / factor, stretch.Y / factor);  // places the buttons
    const gp::PointF menu{frame.MenuButtonPos.X + 4, frame.MenuButtonPos.Y + 4};
    const gp::PointF lock{frame.LockButtonPos.X + 4, frame.LockButtonPos.Y + 4};
    for (const auto& [name, at] : {std::pair{"stretch corner", stretch}, std::pair{"menu button", menu},
                                   std::pair{"lock button", lock}}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Changed(unselected, selected, at), 0);
      EXPECT_NE(PressAt(at, line), cmd::Stretch);
      EXPECT_EQ(PressedOperation, kOpNone);
      EXPECT_FALSE(line.Prop()->Locked);
    }
  }
}

TEST_F(BoardCanvasEdit, AnInnerOperationMovesTheContentInOneAllRecord) {
  TContainer& box = AddBox({100, 100, 100, 60});
  box.InnerOp()->CanOffsetX = true;
  box.InnerOp()->CanOffsetY = true;
  Select({&box});
  Drag({150, 130}, {180, 150});
  EXPECT_EQ(Types(), (std::vector<int>{cmd::Selected, cmd::InnerOp, cmd::Selected}));
  ExpectRect(Bounds(box), 130, 120, 100, 60);
  EXPECT_EQ(Records(), 1);
  EXPECT_EQ(TopRecord(), "TContReUndoAll");
  EXPECT_EQ(Canvas().InputHandler<TInnerOpHandler>()->InnerOpContainer(), nullptr);
  Document().ReUndoChain()->Undo();
  ExpectRect(Bounds(box), 100, 100, 100, 60);
}

// A gesture's object deleted while the pointer is still down (as the annotation overlay
// deletes, without undo): the gesture ends and the next moves touch nothing that was freed.
TEST_F(BoardCanvasEdit, DeletingTheDraggedObjectEndsTheGesture) {
  enum Kind { kAdjust, kInnerOp, kLinkPoint };
  struct Row {
    const char* name;
    Kind kind;
    platform::win::UINT message;
    bool undo;
  };
  const Row rows[] = {
      {"a line's end dragged, Delete without undo", kAdjust, 0x0303, false},
      {"a line's end dragged, Delete with undo", kAdjust, 0x0303, true},
      {"a line's end dragged, Cut without undo", kAdjust, 0x0300, false},
      {"the content moved by its inner operation, Delete without undo", kInnerOp, 0x0303, false},
      {"the content moved by its inner operation, Cut without undo", kInnerOp, 0x0300, false},
      {"a link point dragged, Delete without undo", kLinkPoint, 0x0303, false},
      {"a link point dragged, Cut without undo", kLinkPoint, 0x0300, false},
      {"a link point dragged, the adding of its object undone", kLinkPoint, 0x0304, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Document().Clear();
    Canvas().ChangeCommandType(cmd::Select);
    gp::PointF from{60, 40};
    if (row.kind == kAdjust) {
      Select({&AddWith(TBeelineMeta::MetaClassInfo(), {{20, 20}, {60, 40}})});
    } else {
      // An undo takes away an object whose adding is the newest record.
      TContainer& box = row.message == 0x0304 ? AddRecorded(TRectangleMeta::MetaClassInfo(), {{100, 100}, {200, 160}})
                                              : AddBox({100, 100, 100, 60});
      box.InnerOp()->CanOffsetX = row.kind == kInnerOp;
      box.InnerOp()->CanOffsetY = row.kind == kInnerOp;
      Select({&box});
      from = {150, 130};
      if (row.kind == kLinkPoint) {
        box.LinkPoints()->AddPoint(from);
        Canvas().ChangeCommandType(cmd::LinkPoints);
      }
    }
    const std::uint8_t dragging =
        row.kind == kAdjust ? cmd::AdjustPoint : row.kind == kInnerOp ? cmd::InnerOp : cmd::LinkPoints;
    TNoUndoScope noUndo(Document());
    Document().NoUndo = !row.undo;
    Down(from);
    To({from.X + 10, from.Y + 5});
    EXPECT_EQ(Canvas().CommandType(), dragging);
    platform::win::SendMessage(Canvas().Handle(), row.message, 0, 0);
    EXPECT_EQ(Document().CurrentConts()->Count(), 0);
    To({from.X + 20, from.Y + 10});
    To({from.X + 30, from.Y + 15});
    Up({from.X + 30, from.Y + 15});
    Paint();
    EXPECT_EQ(Canvas().InputHandler<TInnerOpHandler>()->InnerOpContainer(), nullptr);
    EXPECT_EQ(Links().DraggedLinkPoint(), nullptr);
    EXPECT_EQ(Canvas().HotLinkPoint(), nullptr);
    EXPECT_EQ(Canvas().CommandType(), row.kind == kLinkPoint ? cmd::LinkPoints : cmd::Select);
    EXPECT_EQ(Document().CurrentConts()->Count(), 0);
  }
}

// Two pens, each with its own line selected (multi-pen mode): while the first drags its line's
// end, the second's press on its own line's end starts no drag (one command type holds one
// handle drag); deleting the second pen's line leaves the first's drag going, deleting the
// first's ends it, and no later move of either pen touches what was freed.
TEST_F(BoardCanvasEdit, DeletingAnotherPensLineLeavesAHandleDragGoing) {
  TMultiPenList& pens = GetMultiPenList();
  pens.SetEnabled(true);
  TContainer& first = AddWith(TBeelineMeta::MetaClassInfo(), {{20, 20}, {60, 40}});
  TContainer& second = AddWith(TBeelineMeta::MetaClassInfo(), {{200, 120}, {260, 160}});
  for (const auto& [pen, line] : {std::pair{2, &first}, std::pair{3, &second}}) {
    MakePenCurrent(pen);
    Select({line});
  }
  TNoUndoScope noUndo(Document());
  Document().NoUndo = true;
  constexpr int kLeftHeld = 1;  // MK_LBUTTON
  constexpr platform::win::UINT kWmClear = 0x0303;
  PostPen(WM_PEN_LBUTTONDOWN, 2, 60, 40);
  PostPen(WM_PEN_MOUSEMOVE, 2, 70, 45, kLeftHeld);
  ASSERT_EQ(Canvas().CommandType(), cmd::AdjustPoint);
  PostPen(WM_PEN_LBUTTONDOWN, 3, 260, 160);
  PostPen(WM_PEN_MOUSEMOVE, 3, 270, 170, kLeftHeld);
  {
    SCOPED_TRACE("the second pen drags nothing");
    ExpectRect(Bounds(second), 200, 120, 60, 40, 4);
  }
  // The second pen, current since its move, deletes its own selection.
  platform::win::SendMessage(Canvas().Handle(), kWmClear, 0, 0);
  EXPECT_EQ(Document().CurrentConts()->Count(), 1);
  EXPECT_EQ(Canvas().CommandType(), cmd::AdjustPoint);
  PostPen(WM_PEN_MOUSEMOVE, 2, 90, 50, kLeftHeld);
  EXPECT_NEAR(Bounds(first).X + Bounds(first).Width, 90, 4) << "the first pen's drag goes on";
  PostPen(WM_PEN_MOUSEMOVE, 3, 280, 175, kLeftHeld);
  // Now the first pen deletes its line under its own drag.
  PostPen(WM_PEN_MOUSEMOVE, 2, 95, 52, kLeftHeld);
  platform::win::SendMessage(Canvas().Handle(), kWmClear, 0, 0);
  EXPECT_EQ(Document().CurrentConts()->Count(), 0);
  EXPECT_EQ(Canvas().CommandType(), cmd::Select);
  PostPen(WM_PEN_MOUSEMOVE, 2, 100, 60, kLeftHeld);
  PostPen(WM_PEN_MOUSEMOVE, 3, 290, 180, kLeftHeld);
  PostPen(WM_PEN_LBUTTONUP, 2, 100, 60);
  PostPen(WM_PEN_LBUTTONUP, 3, 290, 180);
  Paint();
  EXPECT_EQ(Canvas().CommandType(), cmd::Select);
  EXPECT_EQ(Canvas().HotLinkPoint(), nullptr);
}

// A gesture cut short (the system took the pointer away, or Esc) ends at once as the command
// type's cancel says; the moves and the release that still come change nothing, and nothing of
// the gesture stays behind in the canvas or its handlers.
TEST_F(BoardCanvasEdit, AGestureCutShortLeavesNothingBehind) {
  enum Kind { kAdjust, kInnerOp, kLinkPoint, kLinkPointRightPress, kBand, kMove };
  struct Row {
    const char* name;
    Kind kind;
    std::uint8_t during;  // the command type while the pointer is down
    std::uint8_t after;   // and once the gesture is cut short
    int records;          // the undo records it leaves (a live change is kept as one step)
  };
  const Row rows[] = {
      {"a line's end dragged", kAdjust, cmd::AdjustPoint, cmd::Selected, 1},
      {"the content moved by its inner operation", kInnerOp, cmd::InnerOp, cmd::Selected, 1},
      {"a link point dragged", kLinkPoint, cmd::LinkPoints, cmd::LinkPoints, 0},
      {"a right press beside the link points", kLinkPointRightPress, cmd::LinkPoints, cmd::LinkPoints, 0},
      {"a rubber band", kBand, cmd::RubberBand, cmd::Select, 0},
      {"the selection moved", kMove, cmd::Move, cmd::Selected, 1},
  };
  constexpr platform::win::UINT kWmCancelMode = 0x001F;
  for (const Row& row : rows)
    for (const bool escape : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (escape ? ", Esc" : ", the pointer taken away"));
      Document().Clear();
      Canvas().ChangeCommandType(cmd::Select);
      TContainer* object = nullptr;
      gp::PointF from{150, 130};
      vcl::TMouseButton button = vcl::mbLeft;
      if (row.kind == kAdjust) {
        object = &AddWith(TBeelineMeta::MetaClassInfo(), {{20, 20}, {60, 40}});
        from = {60, 40};
      } else if (row.kind != kBand) {
        object = &AddBox({100, 100, 100, 60});
        object->InnerOp()->CanOffsetX = row.kind == kInnerOp;
        object->InnerOp()->CanOffsetY = row.kind == kInnerOp;
      }
      if (object) Select({object});
      if (row.kind == kLinkPoint || row.kind == kLinkPointRightPress) {
        object->LinkPoints()->AddPoint(from);
        Canvas().ChangeCommandType(cmd::LinkPoints);
      }
      if (row.kind == kLinkPointRightPress) {
        from = {120, 110};
        button = vcl::mbRight;
      }
      if (row.kind == kBand) from = {20, 20};
      Down(from, {}, button);
      To({from.X + 10, from.Y + 5});
      To({from.X + 20, from.Y + 10});
      ASSERT_EQ(Canvas().CommandType(), row.during);
      if (escape)
        vcl::SendKey(vcl::VK_ESCAPE);
      else
        platform::win::SendMessage(Canvas().Handle(), kWmCancelMode, 0, 0);
      const std::string shown = PageXml();
      EXPECT_EQ(Canvas().CommandType(), row.after);
      EXPECT_EQ(Records(), row.records);
      if (const auto* all = dynamic_cast<const TContReUndoAll*>(Document().ReUndoChain()->Current())) {
        EXPECT_EQ(all->NewContList()->Count(), 1) << "the record holds what the drag showed";
      }
      EXPECT_FALSE(Canvas().CurrentPen().mouse.Pressed);
      EXPECT_EQ(Canvas().CurrentPen().mouse.Points()->Count(), 0);
      EXPECT_EQ(Canvas().InputHandler<TInnerOpHandler>()->InnerOpContainer(), nullptr);
      EXPECT_EQ(Links().DraggedLinkPoint(), nullptr);
      EXPECT_FALSE(Links().DiscardRightClick());
      EXPECT_EQ(Canvas().HotLinkPoint(), nullptr);
      EXPECT_FALSE(Canvas().ShowLinkPoints);
      // The pointer is still down: what it does until it lifts is a hover.
      To({from.X + 40, from.Y + 20});
      Up({from.X + 40, from.Y + 20}, {}, button);
      EXPECT_EQ(PageXml(), shown);
      EXPECT_EQ(Canvas().CommandType(), row.after);
      EXPECT_EQ(Records(), row.records);
      if (row.kind == kBand) {
        EXPECT_EQ(Document().Selection().Count(), 0);
      }
    }
}

// --- Spotlight

TEST_F(BoardCanvasEdit, ARightClickLeavesTheSpotlight) {
  Canvas().ChangeCommandType(cmd::Spotlight);
  Down({20, 20}, {}, vcl::mbRight);
  Up({20, 20}, {}, vcl::mbRight);
  EXPECT_EQ(Canvas().CommandType(), cmd::Select);
}

}  // namespace
}  // namespace boardctrl::testing
