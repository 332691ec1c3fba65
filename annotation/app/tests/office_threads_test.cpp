#include "annotation/app/office/office_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "office_fixture.h"
#include "platform/main_loop.h"
#include "platform/virtual_clock.h"

namespace annotation {
namespace {

namespace office = platform::office;

class RecordingHost : public TOfficeOverlayHost {
 public:
  void Invalidate() override { ++invalidated; }
  int invalidated = 0;  // main thread only
};

class OfficeThreads : public testing::OfficeFixture {
 protected:
  // Runs the loop's calls as virtual time passes until `done` (at most a virtual second).
  void PumpUntil(const std::function<bool()>& done) {
    const platform::Millis deadline = platform::nowMs() + 1000;
    while (!done() && platform::nowMs() < deadline) {
      loop_.processPending();
      platform::sleepMs(1);
    }
    loop_.processPending();
    ASSERT_TRUE(done());
  }
  static int Count(TLineList& lines) {
    std::lock_guard g(lines.Mutex());
    return lines.Count();
  }
  static int Waiting(TSnapViewThread& replay) {
    replay.Queue().Lock();
    const int count = replay.Queue().Count();
    replay.Queue().Unlock();
    return count;
  }
  static std::unique_ptr<TMouseActionData> Action(TMouseActionMode mode, int x, int y) {
    auto a = std::make_unique<TMouseActionData>();
    a->Button = vcl::mbRight;
    a->Mode = mode;
    a->X = x;
    a->Y = y;
    return a;
  }
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : model_.Calls())
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
  // The test thread holds virtual time while it runs, so the workers' polls never outrun it.
  platform::ClockThread holdTime_;
  platform::MainLoop loop_;
  RecordingHost host_;
  const std::string ppt_ = "/d/lesson.pptx", doc_ = "/d/notes.docx", book_ = "/d/marks.xlsx", vsd_ = "/d/plan.vsdx";
};

TEST_F(OfficeThreads, LinesAreDrawnInTheOrderFinishedAndFailedOnesAreDropped) {
  model_.OpenPresentation(ppt_);
  model_.OpenVisioDocument(vsd_);
  TOverlayOfficeWork work(host_, loop_);
  auto skipped = Stroke(model_.PaneOf(ppt_), wteUnknown, Steps(0, 0, 1, 1, 5));
  auto drawnBefore = Stroke(model_.PaneOf(ppt_), wtePowerPoint, Steps(0, 0, 1, 1, 5));
  drawnBefore->LineType = lteOffice;
  work.AddLine(std::move(skipped));
  work.AddLine(std::move(drawnBefore));
  work.AddLine(Stroke(model_.PaneOf(vsd_), wteVisio, Steps(100, 100, 10, 0, 2)));
  work.AddLine(Stroke(model_.PaneOf(ppt_), wtePowerPoint, Steps(100, 200, 10, 0, 0)));  // no point: dropped
  work.AddLine(Stroke(model_.PaneOf(ppt_), wtePowerPoint, Steps(100, 200, 10, 0, 4)));
  PumpUntil([&] { return Count(work.Lines()) == 2; });

  const auto shapes = model_.Shapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].application, "Visio");
  EXPECT_EQ(shapes[1].application, "PowerPoint");
  EXPECT_EQ(host_.invalidated, 2) << "after each shape, PowerPoint's too";
  std::lock_guard g(work.Lines().Mutex());
  EXPECT_EQ(work.Lines().GetItem(0)->WndType, wteUnknown) << "an unknown application is never tried";
  EXPECT_EQ(work.Lines().GetItem(1)->LineType, lteOffice) << "a drawn line is not drawn again";
}

TEST_F(OfficeThreads, ALineAddedWhileADrawWaitsForTheMainThreadIsDrawnNext) {
  model_.OpenPresentation(ppt_);
  TOverlayOfficeWork work(host_, loop_);
  work.AddLine(Stroke(model_.PaneOf(ppt_), wtePowerPoint, Steps(100, 200, 10, 0, 4)));
  // Virtual time passes only while the line thread waits: its draw waits for the main thread.
  platform::sleepMs(20);
  EXPECT_TRUE(model_.Shapes().empty());
  work.AddLine(Stroke(model_.PaneOf(ppt_), wtePowerPoint, Steps(100, 200, 10, 5, 5)));  // the lock is free
  EXPECT_EQ(Count(work.Lines()), 2);
  PumpUntil([&] { return Count(work.Lines()) == 0; });
  const auto shapes = model_.Shapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].nodes.size(), 5u);
  EXPECT_EQ(shapes[1].nodes.size(), 6u);
  EXPECT_EQ(host_.invalidated, 2);
}

TEST_F(OfficeThreads, ADragIsReplayedAsScrollingAndPanningInOrder) {
  model_.OpenWordDocument(doc_);
  model_.OpenVisioDocument(vsd_);
  TOverlayOfficeWork work(host_, loop_);
  TSnapViewThread& word = work.BeginReplay(wteWord);
  word.Push(Action(mamDown, 500, 500));
  word.Push(Action(mamMove, 500, 436));
  word.Push(Action(mamMove, 460, 436));
  word.Push(Action(mamUp, 460, 436));
  PumpUntil([&] { return CallsStartingWith("Word.SmallScroll").size() == 2 && Waiting(*work.Replay()) == 0; });
  EXPECT_EQ(CallsStartingWith("Word.SmallScroll"),
            (std::vector<std::string>{"Word.SmallScroll 2 0 0 0", "Word.SmallScroll 0 0 1 0"}));

  const auto start = model_.VisioViewRect(vsd_);
  TSnapViewThread& visio = work.BeginReplay(wteVisio);
  visio.Push(Action(mamDown, 500, 500));
  visio.Push(Action(mamMove, 452, 500));
  visio.Push(Action(mamMove, 452, 596));
  visio.Push(Action(mamUp, 452, 596));
  PumpUntil([&] { return CallsStartingWith("Visio.SetViewRect").size() == 2; });
  EXPECT_DOUBLE_EQ(model_.VisioViewRect(vsd_)[0], start[0] + 0.5);
  EXPECT_DOUBLE_EQ(model_.VisioViewRect(vsd_)[1], start[1] + 1);

  TSnapViewThread& nothing = work.BeginReplay(wtePowerPoint);  // PowerPoint is not replayed
  nothing.Push(Action(mamDown, 0, 0));
  nothing.Push(Action(mamMove, 0, 100));
  PumpUntil([&] { return Waiting(nothing) == 0; });
}

TEST_F(OfficeThreads, ANewDragEndsThePreviousReplayAndDiscardsItsActions) {
  model_.OpenWordDocument(doc_);
  model_.OpenWorkbook(book_);
  TOverlayOfficeWork work(host_, loop_);
  TSnapViewThread& first = work.BeginReplay(wteWord);
  first.Push(Action(mamDown, 500, 500));
  first.Push(Action(mamMove, 500, 400));
  first.Push(Action(mamUp, 500, 400));
  platform::sleepMs(20);  // the press waits for the main thread, the rest is queued
  TSnapViewThread& second = work.BeginReplay(wteExcel);
  second.Push(Action(mamDown, 500, 500));
  second.Push(Action(mamMove, 540, 500));
  PumpUntil([&] { return !CallsStartingWith("Excel.SmallScroll").empty(); });
  EXPECT_EQ(CallsStartingWith("Excel.SmallScroll"), (std::vector<std::string>{"Excel.SmallScroll 0 0 -1 0"}));
  EXPECT_TRUE(CallsStartingWith("Word.SmallScroll").empty());
}

TEST_F(OfficeThreads, AStrokeLeftWhenTheLoopHasEndedIsNotHandedOverAgainAndAgain) {
  model_.OpenPresentation(ppt_);
  loop_.quit(0);
  loop_.run();  // the program's loop has ended
  TLineList lines;
  TOfficeLineThread thread(lines, host_, loop_);
  lines.AddLine(Stroke(model_.PaneOf(ppt_), wtePowerPoint, Steps(100, 200, 10, 0, 4)));
  platform::sleepMs(100);  // a hundred chances to try every millisecond
  EXPECT_EQ(thread.Handovers(), 1);
  EXPECT_EQ(Count(lines), 1) << "the stroke stays";
  thread.Terminate();
}

TEST_F(OfficeThreads, EndingTheOverlayStopsBothThreadsWhileTheyWaitForTheMainThread) {
  model_.OpenPresentation(ppt_);
  model_.OpenWordDocument(doc_);
  {
    TOverlayOfficeWork work(host_, loop_);
    work.AddLine(Stroke(model_.PaneOf(ppt_), wtePowerPoint, Steps(100, 200, 10, 0, 4)));
    work.AddLine(Stroke(model_.PaneOf(ppt_), wtePowerPoint, Steps(100, 200, 10, 0, 4)));
    TSnapViewThread& replay = work.BeginReplay(wteWord);
    for (int y = 500; y > 300; y -= 40) replay.Push(Action(y == 500 ? mamDown : mamMove, 500, y));
    platform::sleepMs(20);  // both wait in their synchronized calls
  }
  // The withdrawn calls do nothing when the loop gets to them.
  loop_.processPending();
  EXPECT_TRUE(model_.Shapes().empty());
  EXPECT_TRUE(CallsStartingWith("Word.SmallScroll").empty());
  EXPECT_EQ(host_.invalidated, 0);
}

}  // namespace
}  // namespace annotation
