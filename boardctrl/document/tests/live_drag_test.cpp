// Turns and stretches that run live while a pen drags: what a drag starts from, when a drag
// never ended, when pens drag at once, and the undo of each.

#include <gtest/gtest.h>

#include <functional>

#include "base/line_f.h"
#include "document_fixture.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::DocumentTest;

class LiveDrags : public DocumentTest {
 public:
  LiveDrags() {
    top_.SetPointsF({0, 0}, {400, 0});
    left_.SetPointsF({0, 0}, {0, 400});
  }
  TContainer& Stroke(float x, float y) { return Add("TNormalPenMeta", {{x, y}, {x + 27.3f, y + 11.9f}, {x + 80.7f, y + 3.1f}}); }
  void Pen(int penId) { Doc().Selections()->SetCurrent(penId); }
  void StretchStep(float rate) { Doc().ZoomSelection(&top_, &left_, rate, rate, true); }
  void StretchEnd(float rate) { Doc().ZoomSelection(&top_, &left_, rate, rate, false); }
  void TurnStep(float angle) { Doc().RotateSelection(kCentre, true, angle); }
  void TurnEnd(float angle) { Doc().RotateSelection(kCentre, false, angle); }
  void Move(float dx) {
    Doc().OffsetSelection(true, dx, 0);
    Doc().OffsetSelection(false, dx, 0);
  }

  static constexpr gp::PointF kCentre{61.3f, 47.9f};

 private:
  zorv::TZorvLineF top_, left_;
};

// A stretch by 1.5 from the page's left edge of the first object, from where it is.
void stretchFromWhereItIs(LiveDrags& t) {
  const float left = t.Conts().GetCont(0)->GetLeft();
  t.StretchStep(1.5f);
  t.StretchEnd(1.5f);
  EXPECT_FLOAT_EQ(t.Conts().GetCont(0)->GetLeft(), left * 1.5f) << "an earlier move is kept";
}

// Each row leaves the page in a state (a drag that never ended may be part of it), then runs
// the drags it checks, which make `records` records. Undoing those gives that state back
// exactly, redoing them the state the drags left, again and again.
TEST_F(LiveDrags, UndoingADragGivesBackWhatItStartedFrom) {
  struct Row {
    const char* name;
    std::function<void(LiveDrags&)> before;
    std::function<void(LiveDrags&)> drags;
    int records;
  } rows[] = {
      {"a stretch that never ended, then a move",
       [](LiveDrags& t) {
         t.Select({&t.Box(10, 10)});
         t.StretchStep(2);  // never ended
         t.Move(30);
       },
       stretchFromWhereItIs,
       1},
      {"a stretch that never ended, then moves that bring it back to where the stretch left it",
       [](LiveDrags& t) {
         t.Select({&t.Box(10, 10)});
         t.StretchStep(2);  // never ended
         t.Move(30);
         t.Move(-30);
       },
       stretchFromWhereItIs,
       1},
      {"a stretch that never ended, a stretch of another object, then a move",
       [](LiveDrags& t) {
         TContainer& a = t.Box(10, 10);
         TContainer& b = t.Box(200, 10);
         t.Select({&a});
         t.StretchStep(2);  // never ended
         t.Select({&b});
         t.StretchStep(1.2f);
         t.StretchEnd(1.2f);
         t.Select({&a});
         t.Move(30);
       },
       stretchFromWhereItIs,
       1},
      {"a turn that never ended, then a move",
       [](LiveDrags& t) {
         t.Select({&t.Stroke(10, 30), &t.Box(120, 40, 33)});
         t.TurnStep(0.2f);  // never ended
         t.Move(30);
       },
       [](LiveDrags& t) {
         for (const float step : {0.137f, 0.291f, -0.05f}) t.TurnStep(step);
         t.TurnEnd(0.378f);
       },
       1},
      {"two pens turn at once",
       [](LiveDrags& t) {
         t.Select({&t.Stroke(10, 30)});
         t.Pen(1);
         t.Select({&t.Stroke(20, 130)});
       },
       [](LiveDrags& t) {
         for (const float step : {0.137f, 0.291f, -0.05f}) {
           t.Pen(0);
           t.TurnStep(step);
           t.Pen(1);
           t.TurnStep(-step);
         }
         t.Pen(0);
         t.TurnEnd(0.378f);
         t.Pen(1);
         t.TurnEnd(-0.378f);
       },
       2},
      {"two pens stretch at once",
       [](LiveDrags& t) {
         t.Select({&t.Stroke(10, 30)});
         t.Pen(1);
         t.Select({&t.Stroke(20, 130)});
       },
       [](LiveDrags& t) {
         for (const float rate : {1.3f, 1.7f}) {
           t.Pen(0);
           t.StretchStep(rate);
           t.Pen(1);
           t.StretchStep(1 / rate);
         }
         t.Pen(0);
         t.StretchEnd(1.7f);
         t.Pen(1);
         t.StretchEnd(1 / 1.7f);
       },
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Pen(0);
    Doc().Clear();
    row.before(*this);
    const std::string before = Snap().pages;
    row.drags(*this);
    const std::string after = Snap().pages;
    [&] {
      for (int cycle = 0; cycle < 3; ++cycle) {
        for (int i = 0; i < row.records; ++i) Chain().Undo();
        ASSERT_EQ(Snap().pages, before) << "cycle " << cycle;
        for (int i = 0; i < row.records; ++i) Chain().Redo();
        ASSERT_EQ(Snap().pages, after) << "cycle " << cycle;
      }
    }();
  }
}

}  // namespace
}  // namespace boardctrl
