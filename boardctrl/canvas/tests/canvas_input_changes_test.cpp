// Board pens, touch contacts and the multi-pen mode changing under strokes and drags, driven
// through the virtual screen as the pen and touch drivers and a person would: the objects on
// the page, what a saved board holds when read back, the undo records, and whether the next
// stroke of any pen, of touch and of the mouse still draws on its own.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/document/reundo_chain.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/pen_metas.h"
#include "create_test_support.h"
#include "platform/win/touch.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;
namespace win = platform::win;

// The row board pen `pen` writes on (client y; the page at zoom 100 without offset).
int rowOf(int pen) { return 20 * pen + 20; }

class InputChanges : public CreateTest {
 protected:
  InputChanges() {
    RegisterPenMetas();
    StartOver();
    UseTool(TNormalPenMeta::MetaClassInfo(), true);
  }

  static vcl::TouchContact TouchDown(std::uint32_t id, int x, int y) { return {id, x, y, win::TOUCHEVENTF_DOWN}; }
  static vcl::TouchContact TouchMove(std::uint32_t id, int x, int y) { return {id, x, y, win::TOUCHEVENTF_MOVE}; }
  static vcl::TouchContact TouchUp(std::uint32_t id, int x, int y) { return {id, x, y, win::TOUCHEVENTF_UP}; }

  // The boxes of the strokes a saved board holds on its current page, read back from the file.
  std::vector<gp::RectF> SavedStrokes() {
    std::stringstream file;
    Document().SaveToStream(file);
    TRuvoGraphic back;
    back.LoadFromStream(file);
    std::vector<gp::RectF> boxes;
    const TContainerList& page = *back.CurrentConts();
    for (int i = 0; i < page.Count(); ++i) boxes.push_back(page.GetCont(i)->BoundsQuad().GetBounds().GetRectF());
    return boxes;
  }

  // No pen holds a press or points, and no board pen's slot is taken.
  void ExpectNothingHeld() {
    for (int pen = 0; pen <= kMaxPenId; ++pen) {
      const TMouseData* mouse = Canvas().MouseDataList()->FindByPenId(pen);
      ASSERT_NE(mouse, nullptr);
      EXPECT_FALSE(mouse->Pressed) << "pen " << pen;
      EXPECT_EQ(mouse->Points()->Count(), 0) << "pen " << pen;
      EXPECT_FALSE(PenSlotDown()[static_cast<std::size_t>(pen)]) << "slot " << pen;
    }
  }
};

// A box lies on the client row y, between x0 and x1 (a pen 2 wide, a pixel either way).
void ExpectOnRow(const gp::RectF& box, float x0, float x1, float y) {
  EXPECT_NEAR(box.X, x0, 3) << "left";
  EXPECT_NEAR(box.X + box.Width, x1, 3) << "right";
  EXPECT_NEAR(box.Y + box.Height / 2, y, 3) << "row";
  EXPECT_LE(box.Height, 6) << "one row: not joined to another stroke";
}

// Ten board pens write on their rows; in the middle of their strokes multi-pen mode goes off.
// Each stroke is an object up to where it was when the mode went off, the rest of the pens'
// strokes (now all pen 0, one at a time) neither draws nor ends anything, and afterwards every
// pen, the mouse and touch each draw a stroke of their own.
TEST_F(InputChanges, TenBoardPensKeepTheirStrokesWhenMultiPenModeGoesOff) {
  struct Case {
    const char* name;
    std::function<void()> switchOff;
  };
  const Case cases[] = {
      {"the host switches it off", [] { GetMultiPenList().SetEnabled(false); }},
      {"a pen's private right click", [this] {
         PostPen(WM_PEN_RBUTTONDOWN, 4, 380, 290);
         PostPen(WM_PEN_RBUTTONUP, 4, 380, 290);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    UseTool(TNormalPenMeta::MetaClassInfo(), true);
    GetMultiPenList().SetEnabled(true);
    for (int pen = 1; pen <= kMaxPenId; ++pen) Press(20, rowOf(pen), pen);
    for (int pen = 1; pen <= kMaxPenId; ++pen) Move(60, rowOf(pen), pen);
    c.switchOff();
    ASSERT_FALSE(GetMultiPenList().Enabled());
    for (int pen = 1; pen <= kMaxPenId; ++pen) Move(100, rowOf(pen), pen);
    for (int pen = kMaxPenId; pen >= 1; --pen) Release(100, rowOf(pen), pen);
    ExpectNothingHeld();
    const std::vector<gp::RectF> saved = SavedStrokes();
    ASSERT_EQ(saved.size(), 10u);
    for (std::size_t i = 0; i < saved.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(saved[i].X, 20, 3);
      EXPECT_NEAR(saved[i].X + saved[i].Width, 60, 3);
      EXPECT_LE(saved[i].Height, 6);
    }
    // Then one stroke each: a board pen, the mouse (its press is not taken for a held one).
    UseTool(TNormalPenMeta::MetaClassInfo(), true);
    Press(150, 250, 7);
    Move(200, 250, 7);
    Release(200, 250, 7);
    ForgetPenInput();
    Stroke(TInput::Mouse, {{250, 270}, {300, 270}});
    ExpectNothingHeld();
    ASSERT_EQ(Document().CurrentConts()->Count(), 12);
    ExpectOnRow(Document().CurrentConts()->GetCont(10)->BoundsQuad().GetBounds().GetRectF(), 150, 200, 250);
    ExpectOnRow(Document().CurrentConts()->GetCont(11)->BoundsQuad().GetBounds().GetRectF(), 250, 300, 270);
  }
}

// With multi-pen mode off one board pen draws at a time, as pen 0. Whatever the other pens do
// meanwhile, that pen's stroke is one object from its press to its release; when the mode goes
// on under it, its stroke ends where it was as its release would (the pen goes on as itself).
// Afterwards another pen draws, and so does the mouse.
TEST_F(InputChanges, OnePenAtATimeKeepsItsWholeStroke) {
  struct Case {
    const char* name;
    std::function<void()> meanwhile;  // while pen 3 is halfway along its row
    bool modeOnAfter;
    float strokeEnd;  // where pen 3's stroke ends
  };
  const Case cases[] = {
      {"pen 5 presses, moves and lifts", [this] {
         Press(200, rowOf(5), 5);
         Move(240, rowOf(5), 5);
         Release(240, rowOf(5), 5);
       }, false, 100},
      {"pen 5 and pen 8 press, pen 5 lifts, pen 8 moves and lifts", [this] {
         Press(200, rowOf(5), 5);
         Press(200, rowOf(8), 8);
         Release(210, rowOf(5), 5);
         Move(240, rowOf(8), 8);
         Release(240, rowOf(8), 8);
       }, false, 100},
      {"the host switches multi-pen mode on", [] { GetMultiPenList().SetEnabled(true); }, true, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    UseTool(TNormalPenMeta::MetaClassInfo(), true);
    Press(20, rowOf(3), 3);
    Move(60, rowOf(3), 3);
    c.meanwhile();
    Move(100, rowOf(3), 3);
    Release(100, rowOf(3), 3);
    ExpectNothingHeld();
    ASSERT_EQ(Document().CurrentConts()->Count(), 1) << "only pen 3 drew";
    ExpectOnRow(Document().CurrentConts()->GetCont(0)->BoundsQuad().GetBounds().GetRectF(), 20, c.strokeEnd, rowOf(3));
    // Another pen draws next, and so does the mouse.
    GetMultiPenList().SetEnabled(c.modeOnAfter);
    Press(150, rowOf(6), 6);
    Move(200, rowOf(6), 6);
    Release(200, rowOf(6), 6);
    ForgetPenInput();
    Stroke(TInput::Mouse, {{250, 270}, {300, 270}});
    ExpectNothingHeld();
    ASSERT_EQ(Document().CurrentConts()->Count(), 3);
    ExpectOnRow(Document().CurrentConts()->GetCont(1)->BoundsQuad().GetBounds().GetRectF(), 150, 200, rowOf(6));
    EXPECT_EQ(SavedStrokes().size(), 3u);
  }
}

// Ten fingers write; their ups never come (lost, or multi-pen mode went off under them). Each
// finger's stroke is kept, and a finger that touches next draws.
TEST_F(InputChanges, TenFingersWhoseUpsAreLostKeepTheirStrokesAndTouchGoesOn) {
  struct Case {
    const char* name;
    std::function<void()> fingersGone;
  };
  const Case cases[] = {
      {"the next frame lists none of them", [] {}},
      {"multi-pen mode goes off and on under them", [] {
         GetMultiPenList().SetEnabled(false);
         GetMultiPenList().SetEnabled(true);
       }},
      {"they lift while multi-pen mode is off", [this] {
         GetMultiPenList().SetEnabled(false);
         std::vector<vcl::TouchContact> ups;
         for (std::uint32_t id = 1; id <= 10; ++id) ups.push_back(TouchUp(40 + id, 60, rowOf(int(id))));
         Touch(ups);
         GetMultiPenList().SetEnabled(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    UseTool(TNormalPenMeta::MetaClassInfo(), true);
    GetMultiPenList().SetEnabled(true);
    std::vector<vcl::TouchContact> downs, moves;
    for (std::uint32_t id = 1; id <= 10; ++id) {
      downs.push_back(TouchDown(40 + id, 20, rowOf(int(id))));
      moves.push_back(TouchMove(40 + id, 60, rowOf(int(id))));
    }
    Touch(downs);
    Touch(moves);
    c.fingersGone();
    Touch({TouchDown(90, 150, 250)});
    Touch({TouchMove(90, 200, 250)});
    Touch({TouchUp(90, 200, 250)});
    ExpectNothingHeld();
    const std::vector<gp::RectF> saved = SavedStrokes();
    ASSERT_EQ(saved.size(), 11u);
    for (std::size_t i = 0; i < 10; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(saved[i].X + saved[i].Width, 60, 3);
      EXPECT_LE(saved[i].Height, 6);
    }
    ExpectOnRow(saved[10], 150, 200, 250);
  }
}

// A finger's up is lost and the driver gives the next finger the same contact id: the new
// down starts a stroke of its own; the old one is kept as it was.
TEST_F(InputChanges, AContactIdComingDownAgainStartsAStrokeOfItsOwn) {
  GetMultiPenList().SetEnabled(true);
  for (const bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "alone in its frames" : "beside a finger that stays down");
    StartOver();
    UseTool(TNormalPenMeta::MetaClassInfo(), true);
    GetMultiPenList().SetEnabled(true);
    std::vector<vcl::TouchContact> other;
    if (!alone) other.push_back(TouchMove(8, 300, 100));
    auto frame = [&](vcl::TouchContact contact) {
      std::vector<vcl::TouchContact> contacts = other;
      contacts.push_back(contact);
      Touch(contacts);
    };
    if (!alone) Touch({TouchDown(8, 300, 100)});
    frame(TouchDown(5, 20, 40));
    frame(TouchMove(5, 60, 40));
    frame(TouchDown(5, 150, 250));  // its up was lost
    frame(TouchMove(5, 200, 250));
    frame(TouchUp(5, 200, 250));
    if (!alone) Touch({TouchUp(8, 300, 100)});
    const std::vector<gp::RectF> saved = SavedStrokes();
    ASSERT_EQ(saved.size(), alone ? 2u : 3u);
    ExpectOnRow(saved[0], 20, 60, 40);
    ExpectOnRow(saved[1], 150, 200, 250);
    ExpectNothingHeld();
  }
}

// Touch frames can queue up before the pen messages of the earlier ones ran: a finger whose
// up was lost, gone in the next frame already queued, is let go all the same, and the finger
// after it draws a stroke of its own.
TEST_F(InputChanges, AFingerGoneInAFrameQueuedBehindItsDownIsLetGo) {
  GetMultiPenList().SetEnabled(true);
  const auto send = [this](std::vector<vcl::TouchContact> contacts) {
    for (vcl::TouchContact& c : contacts) {
      c.x = ScreenX(c.x);
      c.y = ScreenY(c.y);
    }
    vcl::SendTouch(contacts);
  };
  send({TouchDown(5, 20, 40)});
  send({TouchMove(5, 60, 40)});
  send({TouchDown(6, 150, 250)});  // 5's up was lost
  Pump();
  Touch({TouchMove(6, 200, 250)});
  Touch({TouchUp(6, 200, 250)});
  ExpectNothingHeld();
  const std::vector<gp::RectF> saved = SavedStrokes();
  ASSERT_EQ(saved.size(), 2u);
  ExpectOnRow(saved[0], 20, 60, 40);
  ExpectOnRow(saved[1], 150, 200, 250);
}

// An undo in the middle of a drag that changes objects live: what the page shows afterwards is
// what the records in effect say. After the undo (and the rest of the drag, which changes
// nothing more) the page is as before the drag; redoing the drag's record shows what the drag
// showed when the undo came; undoing that again is the page before.
TEST_F(InputChanges, AnUndoInTheMiddleOfADragLeavesNothingUnrecorded) {
  struct Case {
    const char* name;
    std::uint8_t dragging;
    bool line;  // a line's end dragged, else a box's content or the box
    vcl::TPoint from;
  };
  const Case cases[] = {
      {"a line's end", cmd::AdjustPoint, true, {60, 40}},
      {"a box's content by its inner operation", cmd::InnerOp, false, {150, 130}},
      {"the box moved", cmd::Move, false, {120, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Document().ReUndoChain()->Clear();
    TContainer* object = nullptr;
    if (c.line) {
      auto line = std::make_unique<TContainer>();
      line->SetMetaClass(TBeelineMeta::MetaClassInfo());
      line->Meta()->PaintPoints()->AddPoint({20, 20});
      line->Meta()->PaintPoints()->AddPoint({60, 40});
      line->Meta()->ShapeChanged();
      line->EnsureBounds();
      object = line.get();
      Document().CurrentConts()->Add(std::move(line));
    } else {
      object = AddCountingBox({100, 100, 100, 60}).Owner();
      object->InnerOp()->CanOffsetX = c.dragging == cmd::InnerOp;
      object->InnerOp()->CanOffsetY = c.dragging == cmd::InnerOp;
    }
    Document().Selection().AddCont(object);
    Document().Selection().UpdateFrame(TFrameRotation::Reset);
    Canvas().CancelCreating();
    Paint();
    const std::string before = Document().CurrentConts()->SaveToString(zorv::TBaseFlavour::Annotation);
    ForgetPenInput();
    Move(c.from.X, c.from.Y);
    Press(c.from.X, c.from.Y);
    Move(c.from.X + 10, c.from.Y + 5);
    Move(c.from.X + 20, c.from.Y + 10);
    ASSERT_EQ(Canvas().CommandType(), c.dragging);
    const std::string shown = Document().CurrentConts()->SaveToString(zorv::TBaseFlavour::Annotation);
    ASSERT_NE(shown, before) << "the drag shows live";
    platform::win::SendMessage(Canvas().Handle(), 0x0304 /* WM_UNDO */, 0, 0);
    Move(c.from.X + 30, c.from.Y + 15);
    Release(c.from.X + 30, c.from.Y + 15);
    TReUndoChain& chain = *Document().ReUndoChain();
    EXPECT_EQ(Document().CurrentConts()->SaveToString(zorv::TBaseFlavour::Annotation), before);
    EXPECT_EQ(chain.Position(), -1) << "the drag's record is undone";
    ASSERT_EQ(chain.Count(), 1);
    chain.Redo();
    ASSERT_EQ(chain.Position(), 0);
    EXPECT_EQ(Document().CurrentConts()->SaveToString(zorv::TBaseFlavour::Annotation), shown);
    chain.Undo();
    EXPECT_EQ(Document().CurrentConts()->SaveToString(zorv::TBaseFlavour::Annotation), before);
  }
}

}  // namespace
}  // namespace boardctrl::testing
