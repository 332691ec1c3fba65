#include "annotation/app/office/office_threads.h"

#include <exception>

#include "annotation/app/office/excel_mark.h"
#include "annotation/app/office/powerpoint_mark.h"
#include "annotation/app/office/visio_mark.h"
#include "annotation/app/office/word_mark.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/main_loop.h"
#include "platform/thread.h"

namespace annotation {

namespace {

// Nothing may escape a thread's pass; the loop goes on with the next item.
template <class Body>
void guarded(const char* what, Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    platform::debugOutput(std::string(what) + ": " + e.what());
  } catch (...) {
    platform::debugOutput(std::string(what) + ": unknown error");
  }
}

}  // namespace

TOfficeLineThread::TOfficeLineThread(TLineList& lines, TOfficeOverlayHost& overlay, platform::MainLoop& loop)
    : lines_(lines), overlay_(overlay), loop_(loop) {
  thread_ = platform::startJThread("TOfficeLineThread", [this](std::stop_token stop) { Execute(stop); });
}

TOfficeLineThread::~TOfficeLineThread() { Terminate(); }

void TOfficeLineThread::Terminate() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void TOfficeLineThread::Execute(std::stop_token stop) {
  while (!stop.stop_requested()) {
    guarded("TOfficeLineThread", [&] { TakeAndDrawLine(stop); });
    platform::sleepMs(1, stop);
  }
}

void TOfficeLineThread::TakeAndDrawLine(std::stop_token stop) {
  TLine* line = nullptr;
  {
    std::unique_lock l(lines_.Mutex());
    const bool found = lines_.LineAdded().wait(l, stop, [&] {
      line = nullptr;
      for (int i = 0; i < lines_.Count() && !line; ++i)
        if (TLine* item = lines_.GetItem(i); item->LineType == lteScreen && item->WndType != wteUnknown) line = item;
      return line != nullptr;
    });
    if (!found) return;  // stopped
  }
  currentLine_ = line;
  // The list's lock is free meanwhile: the overlay appends while a line is drawn.
  bool ran = false;
  ++handovers_;
  try {
    ran = loop_.runOnMainAndWait([this] { DrawCurrentLine(); }, stop);
  } catch (...) {
    ran = true;  // the draw failed: the line is dropped below all the same
  }
  currentLine_ = nullptr;
  if (!ran) {
    // Stopped, or the loop has ended: the line stays, and nothing can draw it any more, so
    // the thread waits for its stop instead of handing it over again every millisecond.
    std::unique_lock l(lines_.Mutex());
    lines_.LineAdded().wait(l, stop, [] { return false; });
    return;
  }
  std::lock_guard g(lines_.Mutex());
  if (const int index = lines_.IndexOf(line); index >= 0) lines_.Delete(index);
}

void TOfficeLineThread::DrawCurrentLine() {
  TLine& line = *currentLine_;
  bool drawn = false;
  switch (line.WndType) {
    case wteWord: drawn = TWordMark::DrawLine(line); break;
    case wteExcel: drawn = TExcelMark::DrawLine(line); break;
    case wteVisio: drawn = TVisioMark::DrawLine(line); break;
    case wtePowerPoint: drawn = TPowerPointMark::DrawLine(line); break;
    case wteUnknown: break;
  }
  if (!drawn) return;
  {
    std::lock_guard g(lines_.Mutex());
    line.LineType = lteOffice;
  }
  overlay_.Invalidate();
}

TSnapViewThread::TSnapViewThread(TWndTypeEnum officeKind, platform::MainLoop& loop)
    : officeKind_(officeKind), loop_(loop) {
  thread_ = platform::startJThread("TSnapViewThread", [this](std::stop_token stop) { Execute(stop); });
}

TSnapViewThread::~TSnapViewThread() { Terminate(); }

void TSnapViewThread::Terminate() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void TSnapViewThread::Execute(std::stop_token stop) {
  while (!stop.stop_requested()) {
    guarded("TSnapViewThread", [&] {
      if (auto action = queue_.Pop(stop)) {
        currentAction_.Assign(action.get());
        action.reset();
        loop_.runOnMainAndWait([this] { ReplayAction(); }, stop);
      }
    });
    platform::sleepMs(1, stop);
  }
}

void TSnapViewThread::ReplayAction() {
  switch (currentAction_.Mode) {
    case mamDown:
      if (!mark_) {
        switch (officeKind_) {
          case wteWord: mark_ = std::make_unique<TWordMark>(); break;
          case wteExcel: mark_ = std::make_unique<TExcelMark>(); break;
          case wteVisio: mark_ = std::make_unique<TVisioMark>(); break;
          default: return;
        }
      }
      mark_->ReplayDown(currentAction_.X, currentAction_.Y);
      break;
    case mamMove:
      if (mark_) mark_->ReplayMove(currentAction_.X, currentAction_.Y);
      break;
    case mamUp:
      if (mark_) {
        mark_->ReplayUp();
        mark_.reset();
      }
      break;
  }
}

TOverlayOfficeWork::TOverlayOfficeWork(TOfficeOverlayHost& overlay, platform::MainLoop& loop)
    : loop_(loop), lineThread_(std::make_unique<TOfficeLineThread>(lines_, overlay, loop)) {}

TOverlayOfficeWork::~TOverlayOfficeWork() {
  // The threads end before the list they read goes.
  snapView_.reset();
  lineThread_.reset();
}

TSnapViewThread& TOverlayOfficeWork::BeginReplay(TWndTypeEnum officeKind) {
  snapView_.reset();  // joined at once: a waiting replay is withdrawn
  snapView_ = std::make_unique<TSnapViewThread>(officeKind, loop_);
  return *snapView_;
}

}  // namespace annotation
