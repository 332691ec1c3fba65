// Pen ids of the canvas's input: message scripts of mouse, board-pen, private pen and touch
// input, with the actions they reach and the pen ids they run as.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "boardctrl/canvas/touch_utils.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/page_spotlight.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/testing/canvas_fixture.h"
#include "boardctrl/ui/control_surface.h"
#include "platform/win/touch.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;
namespace win = platform::win;

class BoardCanvasInput : public CanvasTest {
 protected:
  BoardCanvasInput() { RecordActions(); }
  int CurrentPen() { return Canvas().CurrentPen().PenId(); }
};

// One step of a script: mouse input with an extra information, a private pen message, or a
// switch of multi-pen mode.
struct Step {
  enum Kind { Down, Move, Up, RightDown, RightUp, Pen, MultiPen } kind;
  win::LPARAM extraOrPen = 0;  // mouse: the extra information; Pen: the pen id; MultiPen: 1 on, 0 off
  win::UINT message = 0;
  int x = 10, y = 10;
};

struct Script {
  const char* name;
  bool multiPen;
  std::vector<Step> steps;
  std::vector<std::string> actions;
  int penAfter;
};

TEST_F(BoardCanvasInput, PenIdsOfMessageScripts) {
  constexpr win::LPARAM touch = win::kTouchMouseSignature;
  const Script scripts[] = {
      {"multi-pen off: pen 5 waits until pen 3 is up; both draw as pen 0",
       false,
       {{Step::Down, 3}, {Step::Down, 5, 0, 20, 20}, {Step::Move, 5, 0, 30, 30}, {Step::Move, 3, 0, 12, 12},
        {Step::Up, 3, 0, 12, 12}, {Step::Down, 5, 0, 40, 40}},
       {"press 0 pen 0 at 10,10", "move 0 pen 0 at 12,12", "release 0 pen 0 at 12,12", "press 0 pen 0 at 40,40"},
       0},
      {"multi-pen on: board pens keep their ids, pen 1 is pen 0",
       true,
       {{Step::Down, 3}, {Step::Down, 5, 0, 20, 20}, {Step::Up, 5, 0, 20, 20}, {Step::Down, 1, 0, 30, 30}},
       {"press 0 pen 3 at 10,10", "press 0 pen 5 at 20,20", "release 0 pen 5 at 20,20", "press 0 pen 0 at 30,30"},
       0},
      {"extra information 11 is plain mouse input",
       true,
       {{Step::Down, 11}, {Step::Up, 11}},
       {"press 0 pen 0 at 10,10", "release 0 pen 0 at 10,10"},
       0},
      {"a pen's right release in multi-pen mode switches it off; pen 0's changes nothing",
       true,
       {{Step::Pen, 0, WM_PEN_RBUTTONUP}, {Step::Pen, 3, WM_PEN_RBUTTONDOWN}, {Step::Pen, 3, WM_PEN_RBUTTONUP},
        {Step::Down, 4}},
       // Pen 3's right press and release (type 0's release is the recorder's); then pen 4
       // draws as pen 0: multi-pen mode is off.
       {"release 0 pen 3 at 10,10", "press 0 pen 0 at 10,10"},
       0},
      {"pen ids above 10 are ignored",
       true,
       {{Step::Pen, 2, WM_PEN_LBUTTONDOWN}, {Step::Pen, 11, WM_PEN_LBUTTONUP}, {Step::Pen, 65535, WM_PEN_MOUSEMOVE},
        {Step::Pen, 2, WM_PEN_LBUTTONUP}},
       {"press 0 pen 2 at 10,10", "release 0 pen 2 at 10,10"},
       2},
      {"mouse input marked as touch while a primary touch is pending goes nowhere",
       true,
       {{Step::Pen, 6, WM_PEN_MOUSEMOVE, 5, 5}, {Step::MultiPen, 1}, {Step::Down, touch}, {Step::Move, touch, 0, 15, 15},
        {Step::Up, touch}},
       // The last release brings the count to 0: pen 0 is current again.
       {"move 0 pen 6 at 5,5"},
       0},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    GetMultiPenList().SetEnabled(script.multiPen);
    ForgetPenInput();
    Canvas().TouchPrimaryPenDown = false;
    Canvas().TouchPrimaryPenDownCount = 0;
    Actions().clear();
    for (const Step& s : script.steps) {
      switch (s.kind) {
        case Step::Down: Press(s.x, s.y, s.extraOrPen); break;
        case Step::Move: Move(s.x, s.y, s.extraOrPen); break;
        case Step::Up: Release(s.x, s.y, s.extraOrPen); break;
        case Step::RightDown: Press(s.x, s.y, s.extraOrPen, vcl::mbRight); break;
        case Step::RightUp: Release(s.x, s.y, s.extraOrPen, vcl::mbRight); break;
        case Step::Pen: PostPen(s.message, int(s.extraOrPen), s.x, s.y); break;
        case Step::MultiPen:
          // A primary touch arrived as a pen message: its promoted mouse input must be dropped.
          Canvas().TouchPrimaryPenDown = true;
          Canvas().TouchPrimaryPenDownCount = 1;
          break;
      }
    }
    EXPECT_EQ(Actions(), script.actions) << ::testing::PrintToString(Actions());
    EXPECT_EQ(CurrentPen(), script.penAfter);
    // Leave no pen pressed for the next script.
    for (int pen = 0; pen <= 10; ++pen) Canvas().MouseDataList()->FindByPenId(pen)->Pressed = false;
    PenSlotDown().fill(false);
  }
}

TEST_F(BoardCanvasInput, ABoardPensRightPressMarksItsSlotWhileMultiPenModeIsOff) {
  Press(10, 10, 4, vcl::mbRight);
  EXPECT_TRUE(PenSlotDown()[4]);
  Release(10, 10, 4, vcl::mbRight);
  EXPECT_FALSE(PenSlotDown()[4]);
}

TEST_F(BoardCanvasInput, ThePenThatLiftedLastIsMadeCurrentAtTheNextPaint) {
  GetMultiPenList().SetEnabled(true);
  Press(10, 10, 4);
  Release(10, 10, 4);
  EXPECT_EQ(Canvas().PendingPenId(), 4);
  PostPen(WM_PEN_MOUSEMOVE, 7, 20, 20);
  EXPECT_EQ(CurrentPen(), 7);
  Paint();
  EXPECT_EQ(CurrentPen(), 4);
  EXPECT_EQ(Canvas().PendingPenId(), -1);
}

// A pen on a canvas is one session naming that pen's own pointer state, design data and
// selection: no two pens, and no two canvases, share one of them; the pen taking input is the
// current one on the canvas and on its document's and pen states' lists alike.
TEST_F(BoardCanvasInput, EachPenIsOneSessionOfItsOwnRecords) {
  vcl::TForm form;
  TRuvoCustomImage& other = *new TRuvoCustomImage(&form);
  std::vector<const void*> seen;
  for (TRuvoCustomImage* canvas : {&Canvas(), &other})
    for (int pen : {0, 1, 4, 10}) {
      SCOPED_TRACE(pen);
      TPenSession& session = canvas->PenSession(pen);
      EXPECT_EQ(&session, &canvas->PenSession(pen)) << "made once";
      EXPECT_EQ(session.PenId(), pen);
      EXPECT_EQ(&session.mouse, canvas->MouseDataList()->FindByPenId(pen));
      EXPECT_EQ(&session.design, canvas->PenStates().Designs().FindByPenId(pen));
      EXPECT_EQ(&session.selection, canvas->Graphic()->Selections()->FindByPenId(pen));
      EXPECT_EQ(session.design.PenId(), pen);
      EXPECT_EQ(session.selection.PenId(), pen);
      for (const void* record : {static_cast<const void*>(&session.mouse), static_cast<const void*>(&session.design),
                                 static_cast<const void*>(&session.selection)}) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), record), 0) << "a record shared";
        seen.push_back(record);
      }
    }
  GetMultiPenList().SetEnabled(true);
  PostPen(WM_PEN_MOUSEMOVE, 7, 20, 20);
  EXPECT_EQ(&Canvas().CurrentPen(), &Canvas().PenSession(7));
  EXPECT_EQ(&Canvas().CurrentDesignData(), &Canvas().PenSession(7).design);
  EXPECT_EQ(&Document().Selection(), &Canvas().PenSession(7).selection);
  EXPECT_EQ(Designs().CurrentPenId(), 7);
  EXPECT_EQ(&other.CurrentPen(), &other.PenSession(0)) << "the other canvas's pen stays";
}

TEST_F(BoardCanvasInput, ABoardPensMoveMakesItTheNextPaintsPenOnlyWhileARubberBandIsDrawn) {
  GetMultiPenList().SetEnabled(true);
  const struct {
    const char* what;
    std::uint8_t type;
    int pending;
  } rows[] = {{"a rubber band", cmd::RubberBand, 6}, {"selecting", cmd::Select, -1}, {"creating", cmd::Create, -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Canvas().ChangeCommandType(row.type);
    Move(20, 20, 6);
    EXPECT_EQ(Canvas().PendingPenId(), row.pending);
    Paint();  // takes the pending pen
  }
}

TEST_F(BoardCanvasInput, ABoardPensRightReleaseWhileCreatingGoesNoFurtherWhenThePenHasNothingToCreate) {
  GetMultiPenList().SetEnabled(true);
  TRuvoDesignDataList& designs = Canvas().PenStates().Designs();
  ASSERT_NE(designs.FindByPenId(3), nullptr);
  ASSERT_NE(designs.FindByPenId(4), nullptr);
  designs.FindByPenId(3)->InsertTemplate()->MetaClass = &TNormalPenMeta::MetaClassInfo();
  designs.FindByPenId(4)->InsertTemplate()->MetaClass = nullptr;
  Canvas().ChangeCommandType(cmd::Create);
  for (const int pen : {3, 4}) {
    Press(10, 10, pen, vcl::mbRight);
    Release(10, 10, pen, vcl::mbRight);
  }
  EXPECT_EQ(Actions(), std::vector<std::string>{"release 3 pen 3 at 10,10"}) << ::testing::PrintToString(Actions());
}

TEST_F(BoardCanvasInput, ADoubleClickPressesOnlyWhileCreating) {
  vcl::SendMouseDoubleClick(ScreenX(10), ScreenY(10));
  EXPECT_EQ(std::count(Actions().begin(), Actions().end(), "press 0 pen 0 at 10,10"), 1);
  Actions().clear();
  Canvas().ChangeCommandType(cmd::Create);
  vcl::SendMouseDoubleClick(ScreenX(10), ScreenY(10));
  // The first release ends the first press; the double click presses again.
  EXPECT_EQ(std::count(Actions().begin(), Actions().end(), "press 3 pen 0 at 10,10"), 2);
}

TEST_F(BoardCanvasInput, PressesOnTheSpotlightNeverReachTheCommandType) {
  TRuvoPageProp& prop = *Document().CurrentPage()->Prop();
  prop.PageExtend = peeSpotlight;
  TControlSurface surface(Canvas());
  prop.PView()->SetSurface(&surface);
  prop.PView()->SetPViewRect({50, 50, 200, 100});
  // The dimmed surroundings and the ring belong to the spotlight (it moves and sizes there).
  Press(5, 5);
  Release(5, 5);
  EXPECT_TRUE(Actions().empty()) << ::testing::PrintToString(Actions());
  // Its hole shows the page, which takes the press.
  Press(150, 100);
  EXPECT_EQ(Actions(), std::vector<std::string>{"press 0 pen 0 at 150,100"});
}

TEST_F(BoardCanvasInput, PressesAndReleasesInPageCoordinatesAndTheSetUpOfTheTypeAPressChose) {
  Canvas().SetOffsetX(10);
  Document().CurrentPage()->Zoomer().SetZoomRate(200);
  ScriptType(cmd::Select).OnPress = [](TRuvoCustomImage& canvas, TMouseData&) { canvas.ChangeCommandType(cmd::Move); };
  Press(50, 40);
  Move(70, 40);
  Release(70, 40);
  EXPECT_EQ(Actions(), (std::vector<std::string>{"setup 5 pen 0 at 20,20", "move 5 pen 0 at 30,20",
                                                 "release 5 pen 0 at 30,20"}));
}

// --- Touch

class BoardCanvasTouch : public BoardCanvasInput {
 protected:
  BoardCanvasTouch() { GetMultiPenList().SetEnabled(true); }
  // Every pen draws straight lines, and the pens listed have a line in progress ending there
  // (pen 1 runs as pen 0, so its lines are pen 0's).
  void LineTools(const std::vector<std::pair<int, gp::PointF>>& ends) {
    for (int pen = 0; pen <= 10; ++pen)
      Designs().FindByPenId(pen)->InsertTemplate()->MetaClass = &TBeelineMeta::MetaClassInfo();
    for (const auto& [pen, end] : ends) {
      TShapePointList& points = *Canvas().MouseDataList()->FindByPenId(pen)->Points();
      points.AddPoint({end.X - 30, end.Y});
      points.AddPoint(end);
    }
  }
  static vcl::TouchContact down(std::uint32_t id, int x, int y, bool primary = false) {
    return {id, x, y, win::TOUCHEVENTF_DOWN | (primary ? win::TOUCHEVENTF_PRIMARY : 0u)};
  }
  static vcl::TouchContact move(std::uint32_t id, int x, int y) { return {id, x, y, win::TOUCHEVENTF_MOVE}; }
  static vcl::TouchContact up(std::uint32_t id, int x, int y) { return {id, x, y, win::TOUCHEVENTF_UP}; }
};

TEST_F(BoardCanvasTouch, ContactsTakeSlotsAndPens) {
  struct Case {
    const char* name;
    bool lineTools;
    std::vector<std::pair<int, gp::PointF>> lines;
    std::vector<vcl::TouchContact> frame;
    std::vector<std::string> actions;
  };
  std::vector<std::pair<int, gp::PointF>> allBusy;
  for (int pen = 0; pen <= 10; ++pen)
    if (pen != 1) allBusy.push_back({pen, {300, 250}});
  std::vector<vcl::TouchContact> eleven;
  std::vector<std::string> tenPresses;
  for (std::uint32_t id = 1; id <= 11; ++id) eleven.push_back(down(100 + id, int(10 * id), 5));
  for (int slot = 1; slot <= 10; ++slot)
    tenPresses.push_back("press 0 pen " + std::to_string(slot == 1 ? 0 : slot) + " at " + std::to_string(10 * slot) + ",5");
  const Case cases[] = {
      {"without lines each contact is the pen of its slot (slot 1 as pen 0)",
       false,
       {},
       {down(7, 20, 20), down(9, 40, 40)},
       {"press 0 pen 0 at 20,20", "press 0 pen 2 at 40,40"}},
      {"40 px from pen 2's line continues pen 2", true, {{0, {300, 250}}, {2, {100, 100}}}, {down(7, 140, 100)},
       {"press 0 pen 2 at 140,100"}},
      {"60 px from it takes the first pen without points (pen 1 is pen 0, which has a line)",
       true,
       {{0, {300, 250}}, {2, {100, 100}}},
       {down(7, 160, 100)},
       {"press 0 pen 3 at 160,100"}},
      {"two contacts going down in one frame take two free pens", true, {}, {down(7, 50, 50), down(9, 300, 200)},
       {"press 0 pen 0 at 50,50", "press 0 pen 2 at 300,200"}},
      {"two contacts by pen 2's line in one frame: the second takes a free pen",
       true,
       {{2, {100, 100}}},
       {down(7, 130, 100), down(9, 120, 100)},
       {"press 0 pen 2 at 130,100", "press 0 pen 0 at 120,100"}},
      {"all pens busy: nothing", true, allBusy, {down(7, 20, 20)}, {}},
      {"an eleventh contact has no slot", false, {}, eleven, tenPresses},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int pen = 0; pen <= 10; ++pen) {
      TMouseData& mouse = *Canvas().MouseDataList()->FindByPenId(pen);
      mouse.Points()->Clear();
      mouse.Pressed = false;
      Designs().FindByPenId(pen)->InsertTemplate()->MetaClass = nullptr;
    }
    Canvas().ForgetTouches();
    if (c.lineTools) LineTools(c.lines);
    Actions().clear();
    Touch(c.frame);
    EXPECT_EQ(Actions(), c.actions) << ::testing::PrintToString(Actions());
    EXPECT_EQ(win::OpenTouchHandleCount(), 0);
  }
}

TEST_F(BoardCanvasTouch, TheReachOfAPenIsMeasuredOnTheScreenAtAnyZoomAndPan) {
  struct Case {
    const char* name;
    int zoom;
    gp::PointF offset;
    bool compasses;
    gp::PointF penAt;  // pen 2's line end, or its compasses' position (page)
    int x, y;          // the contact (client)
    int pen;           // the pen that takes it
  };
  const Case cases[] = {
      {"50 %: 40 px from the line's end on the screen", 50, {0, 0}, false, {200, 200}, 140, 100, 2},
      {"50 %: on the page point's number but 86 px away", 50, {0, 0}, false, {140, 100}, 140, 100, 3},
      {"panned: 40 px from the line's end on the screen", 100, {100, 50}, false, {100, 100}, 240, 150, 2},
      {"panned: on the page point's number but 111 px away", 100, {100, 50}, false, {140, 100}, 140, 100, 3},
      {"50 % and panned: compasses 30 px away", 50, {-40, 20}, true, {300, 100}, 140, 70, 2},
      {"50 % and panned: compasses 60 px away", 50, {-40, 20}, true, {300, 100}, 170, 70, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document().CurrentPage()->Zoomer().SetZoomRate(c.zoom);
    Canvas().SetOffset(c.offset.X, c.offset.Y);
    for (int pen = 0; pen <= 10; ++pen) {
      TMouseData& mouse = *Canvas().MouseDataList()->FindByPenId(pen);
      mouse.Points()->Clear();
      mouse.Pressed = false;
    }
    Canvas().ForgetTouches();
    LineTools({{0, {1000, 900}}, {2, c.penAt}});  // pen 0's line far away at every view
    if (c.compasses) {
      Designs().FindByPenId(2)->InsertTemplate()->MetaClass = &TCompassesMeta::MetaClassInfo();
      TMouseData& mouse = *Canvas().MouseDataList()->FindByPenId(2);
      mouse.X = int(c.penAt.X);
      mouse.Y = int(c.penAt.Y);
      mouse.ClientX = int(c.offset.X + c.penAt.X * c.zoom / 100);
      mouse.ClientY = int(c.offset.Y + c.penAt.Y * c.zoom / 100);
    }
    Actions().clear();
    Touch({down(7, c.x, c.y)});
    ASSERT_EQ(Actions().size(), 1u);
    EXPECT_EQ(Actions()[0].rfind("press 0 pen " + std::to_string(c.pen) + " at ", 0), 0u) << Actions()[0];
    Touch({up(7, c.x, c.y)});
  }
}

TEST_F(BoardCanvasTouch, AContactWithoutAFreePenDropsOnlyItsOwnInput) {
  // A pen state above pen 10 (one a test made current) is no free pen.
  MakePenCurrent(12);
  MakePenCurrent(0);
  std::vector<std::pair<int, gp::PointF>> lines{{2, {100, 100}}};
  for (int pen = 0; pen <= 10; ++pen)
    if (pen != 2) lines.push_back({pen, {300, 250}});
  LineTools(lines);
  Touch({down(9, 130, 100)});
  Touch({move(9, 135, 100)});
  // A frame lists every contact on the board (contact 9 stays where it was).
  Touch({move(9, 135, 100), down(10, 20, 20)});  // 10: far from every line, and every pen has one: no pen
  EXPECT_TRUE(Canvas().AllPensBusy());
  Touch({move(9, 140, 100), move(10, 25, 20)});
  Touch({up(9, 140, 100), up(10, 25, 20)});
  EXPECT_EQ(Actions(), (std::vector<std::string>{"press 0 pen 2 at 130,100", "move 0 pen 2 at 135,100", "move 0 pen 2 at 135,100",
                                                 "move 0 pen 2 at 140,100", "release 0 pen 2 at 140,100"}))
      << ::testing::PrintToString(Actions());
  EXPECT_FALSE(Canvas().MouseDataList()->FindByPenId(2)->Pressed);
  // Pen 2 was let go, so the next contact by its line presses it again.
  Actions().clear();
  Touch({down(11, 120, 100)});
  EXPECT_EQ(Actions(), std::vector<std::string>{"press 0 pen 2 at 120,100"});
}

TEST_F(BoardCanvasTouch, AContactFarBeyondTheScreenComesAtTheLargestClientPoint) {
  win::TOUCHINPUT record;
  record.dwID = 3;
  record.dwFlags = win::TOUCHEVENTF_DOWN;
  record.x = 7000000;  // 70000 px: beyond what a pen message carries
  record.y = -50000;
  ASSERT_TRUE(win::PostTouchInput(Canvas().Handle(), {record}));
  Pump();
  EXPECT_EQ(Actions(), std::vector<std::string>{"press 0 pen 0 at 65535,0"});
}

TEST_F(BoardCanvasTouch, AContactLiftedFreesItsSlotAndThePrimaryContactsMouseInputIsDropped) {
  Touch({down(7, 20, 20, true)});
  EXPECT_EQ(Canvas().TouchPrimaryPenDownCount, 1);
  Touch({{7, 25, 20, win::TOUCHEVENTF_MOVE | win::TOUCHEVENTF_PRIMARY}});
  Touch({{7, 25, 20, win::TOUCHEVENTF_UP | win::TOUCHEVENTF_PRIMARY}});
  // One press, move and release, by the pen messages only.
  EXPECT_EQ(Actions(), (std::vector<std::string>{"press 0 pen 0 at 20,20", "move 0 pen 0 at 25,20",
                                                 "release 0 pen 0 at 25,20"}))
      << ::testing::PrintToString(Actions());
  EXPECT_EQ(Canvas().TouchSlots().Get(1), -1);
  EXPECT_EQ(Canvas().TouchPrimaryPenDownCount, 0);
}

TEST_F(BoardCanvasTouch, SlotsOfContactsThatAreGoneAreFreeAgain) {
  struct Case {
    const char* name;
    std::function<void()> before;  // leaves the slots as it left them
  };
  const Case cases[] = {
      {"ten contacts whose ups were lost (the next frame lists none of them)",
       [this] {
         std::vector<vcl::TouchContact> ten;
         for (std::uint32_t id = 1; id <= 10; ++id) ten.push_back(down(100 + id, int(10 * id), 5));
         Touch(ten);
       }},
      {"ten contacts lifted while multi-pen mode was off",
       [this] {
         std::vector<vcl::TouchContact> ten, lifted;
         for (std::uint32_t id = 1; id <= 10; ++id) {
           ten.push_back(down(100 + id, int(10 * id), 5));
           lifted.push_back(up(100 + id, int(10 * id), 5));
         }
         Touch(ten);
         GetMultiPenList().SetEnabled(false);
         Touch(lifted);
         GetMultiPenList().SetEnabled(true);
       }},
      {"moves and ups of contacts never seen down",
       [this] {
         for (std::uint32_t id = 1; id <= 10; ++id) Touch({move(200 + id, 30, 30)});
         for (std::uint32_t id = 11; id <= 20; ++id) Touch({up(200 + id, 30, 30)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas().ForgetTouches();
    for (int pen = 0; pen <= 10; ++pen) Canvas().MouseDataList()->FindByPenId(pen)->Pressed = false;
    c.before();
    Actions().clear();
    Touch({down(7, 50, 60)});
    // (Pens of contacts that went without an up are released first.)
    ASSERT_FALSE(Actions().empty());
    EXPECT_EQ(Actions().back(), "press 0 pen 0 at 50,60") << ::testing::PrintToString(Actions());
    EXPECT_EQ(Canvas().TouchSlots().Get(1), 7);
    for (int pen = 0; pen <= 10; ++pen)
      EXPECT_EQ(Canvas().MouseDataList()->FindByPenId(pen)->Pressed, pen == 0) << pen;
    Touch({up(7, 50, 60)});
  }
}

TEST_F(BoardCanvasTouch, PointsOfProgramsUnawareOfDpi) {
  // The raw record: (1500, 900) physical pixels.
  const struct {
    const char* name;
    std::optional<int> logPixels;
    int x, y;  // the screen point the canvas takes it for
  } cases[] = {{"LogPixels 144", 144, 1000, 600}, {"LogPixels 120", 120, 1500, 900}, {"no LogPixels", std::nullopt, 1500, 900}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLogPixels(c.logPixels);
    Canvas().ForgetTouches();
    Actions().clear();
    win::TOUCHINPUT record;
    record.dwID = 3;
    record.dwFlags = win::TOUCHEVENTF_DOWN;
    record.x = 150000;
    record.y = 90000;
    ASSERT_TRUE(win::PostTouchInput(Canvas().Handle(), {record}));
    Pump();
    // Client points beyond the canvas still come as they are; the page is not clipped here.
    EXPECT_EQ(Actions(), std::vector<std::string>{"press 0 pen 0 at " + std::to_string(c.x - kLeft) + "," +
                                                  std::to_string(c.y - kTop)});
    Canvas().CurrentPen().mouse.Pressed = false;
    // Through the virtual screen the scale goes both ways: the contact lands where it touched.
    Actions().clear();
    Canvas().ForgetTouches();
    Touch({down(4, 30, 40)});
    EXPECT_EQ(Actions(), std::vector<std::string>{"press 0 pen 0 at 30,40"});
    Canvas().CurrentPen().mouse.Pressed = false;
  }
}

TEST_F(BoardCanvasTouch, WithoutTouchFunctionsTheCanvasIsMouseOnly) {
  ScopedTouchFunctions none({});
  Touch({down(7, 20, 20, true)});
  EXPECT_EQ(Actions(), std::vector<std::string>{"press 0 pen 0 at 20,20"});  // the promoted mouse input
  EXPECT_EQ(win::OpenTouchHandleCount(), 0);
  EXPECT_EQ(TouchUtils::GetGestureInfo(1, nullptr), 0);
  EXPECT_EQ(TouchUtils::SetGestureConfig(Canvas().Handle(), 0, 0, nullptr, 0), 0);
}

TEST_F(BoardCanvasTouch, OutsideMultiPenModeTouchIsMouseInput) {
  GetMultiPenList().SetEnabled(false);
  Touch({down(7, 20, 20, true)});
  Touch({up(7, 20, 20)});
  EXPECT_EQ(Actions(), std::vector<std::string>{"press 0 pen 0 at 20,20"});
  EXPECT_EQ(win::OpenTouchHandleCount(), 0);
}

}  // namespace
}  // namespace boardctrl::testing
