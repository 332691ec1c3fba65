#pragma once
// The overlay's two worker threads over Office windows. TOfficeLineThread takes the finished
// strokes of the overlay's line list one at a time and has the main thread draw each into the
// Office application under it; TSnapViewThread (one per right-button drag) has the main
// thread replay its queued mouse actions as scrolling or panning. Both wait on their list
// until it has work (on the real clock an idle overlay wakes neither), pause 1 ms on the clock
// after each item and wait for the main thread in a synchronized call; a stop ends the wait
// and withdraws the call, so the main thread stops and joins either at once. The main thread
// stops them holding neither list's lock: the stop wakes their waits through it.
//
// Both are made, stopped and destroyed on the main thread (the loop's thread), where all
// Office automation and every call of the overlay run.

#include <atomic>
#include <memory>
#include <stop_token>
#include <thread>

#include "annotation/app/logic/office_line.h"
#include "annotation/app/office/mouse_action.h"
#include "annotation/app/office/office_mark.h"

namespace platform {
class MainLoop;
}

namespace annotation {

// What the threads need of the overlay.
class TOfficeOverlayHost {
 public:
  virtual ~TOfficeOverlayHost() = default;
  // A stroke became an Office shape: the overlay repaints without it.
  virtual void Invalidate() = 0;
};

class TOfficeLineThread {
 public:
  // Starts at once; the list and the overlay must outlive the thread.
  TOfficeLineThread(TLineList& lines, TOfficeOverlayHost& overlay, platform::MainLoop& loop);
  // Terminates.
  ~TOfficeLineThread();
  TOfficeLineThread(const TOfficeLineThread&) = delete;
  TOfficeLineThread& operator=(const TOfficeLineThread&) = delete;

  // Stops the thread (a draw still waiting for the main thread is withdrawn) and joins it.
  void Terminate();
  // How often a stroke was handed to the main thread so far (a loop that has ended takes none,
  // and then the thread waits for its stop instead of handing it again).
  int Handovers() const { return handovers_; }

 private:
  void Execute(std::stop_token stop);
  // The first waiting stroke over a known application: drawn on the main thread, then taken
  // off the list whether or not it could be drawn.
  void TakeAndDrawLine(std::stop_token stop);
  void DrawCurrentLine();

  TLineList& lines_;
  TOfficeOverlayHost& overlay_;
  platform::MainLoop& loop_;
  TLine* currentLine_ = nullptr;  // an item of lines_, which only this thread removes
  std::atomic<int> handovers_{0};
  std::jthread thread_;           // last: starts once everything above is set
};

class TSnapViewThread {
 public:
  // Replays into Word, Excel or Visio; other kinds replay nothing. Starts at once.
  TSnapViewThread(TWndTypeEnum officeKind, platform::MainLoop& loop);
  // Terminates, then frees the queue with the actions left and the marking object.
  ~TSnapViewThread();
  TSnapViewThread(const TSnapViewThread&) = delete;
  TSnapViewThread& operator=(const TSnapViewThread&) = delete;

  void Push(std::unique_ptr<TMouseActionData> action) { queue_.Push(std::move(action)); }
  TMouseActionDataList& Queue() { return queue_; }
  void Terminate();

 private:
  void Execute(std::stop_token stop);
  void ReplayAction();

  TWndTypeEnum officeKind_;
  platform::MainLoop& loop_;
  TMouseActionDataList queue_;
  TMouseActionData currentAction_;        // written by the thread, read in its synchronized call
  std::unique_ptr<TOfficeReplay> mark_;   // main thread only
  std::jthread thread_;                   // last: starts once everything above is set
};

// The overlay's Office work: its waiting strokes, the line thread over them and the replay
// thread of the latest right-button drag. Ending it stops and joins both threads before the
// list goes. Main thread only.
class TOverlayOfficeWork {
 public:
  TOverlayOfficeWork(TOfficeOverlayHost& overlay, platform::MainLoop& loop);
  ~TOverlayOfficeWork();
  TOverlayOfficeWork(const TOverlayOfficeWork&) = delete;
  TOverlayOfficeWork& operator=(const TOverlayOfficeWork&) = delete;

  TLineList& Lines() { return lines_; }
  // A finished stroke over an Office window, for the line thread.
  void AddLine(std::unique_ptr<TLine> line) { lines_.AddLine(std::move(line)); }
  // A right-button press over an Office window: the previous drag's thread is ended (its
  // queued actions discarded) and a new one replays into `officeKind`.
  TSnapViewThread& BeginReplay(TWndTypeEnum officeKind);
  // The current drag's thread; null before the first drag.
  TSnapViewThread* Replay() { return snapView_.get(); }

 private:
  platform::MainLoop& loop_;
  TLineList lines_;
  std::unique_ptr<TOfficeLineThread> lineThread_;
  std::unique_ptr<TSnapViewThread> snapView_;
};

}  // namespace annotation
