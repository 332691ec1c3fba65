#pragma once
// The Office documents Hubdeck watches, with their slide-show windows, and the close threads
// that take a closed document off the list and report it on the main thread.

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/win/windows.h"

namespace platform {
class MainLoop;
}

namespace hubdeck {

struct TOfficeFileInfo {
  int Id = 0;                          // the document's viewFileId; 0 when not given
  std::string FileName;                // full path
  platform::win::HWND ShowWindow = 0;  // its slide-show window; 0 when none
};

// Every access to a TOfficeFileList takes OfficeListLock (process-wide, re-entrant as a
// critical section is). Never taken together with FileInfoLock.
using TOfficeFileList = std::vector<TOfficeFileInfo>;
std::recursive_mutex& OfficeListLock();

// Index of the first entry whose file name equals `fileName` ignoring case; -1 when none.
// Takes OfficeListLock.
int IndexOfOfficeFile(const TOfficeFileList& list, const std::string& fileName);

// The close threads of closed documents (TDeleteOfficeFileListWork). Each waits its delay on
// the clock, removes the last entry of the list named like its file (ignoring case) and runs
// its on-done call on the main loop, waiting for it (without a loop, on its own thread).
// Stop() ends them all: waiting delays are cut short and an on-done call still waiting for the
// loop is withdrawn, so the loop thread joins them at once. The destructor stops.
class TDeleteOfficeFileListWorks {
 public:
  using OnDone = std::function<void(const std::string& fileName)>;
  TDeleteOfficeFileListWorks(TOfficeFileList& list, platform::MainLoop* loop) : list_(list), loop_(loop) {}
  ~TDeleteOfficeFileListWorks();
  TDeleteOfficeFileListWorks(const TDeleteOfficeFileListWorks&) = delete;
  TDeleteOfficeFileListWorks& operator=(const TDeleteOfficeFileListWorks&) = delete;

  void Start(std::string fileName, platform::Millis delayMs, OnDone onDone);
  void Stop();
  // True while a close thread has not finished.
  bool Busy();

 private:
  struct Work {
    std::thread thread;
    bool finished = false;
  };
  void Run(Work& work, const std::string& fileName, platform::Millis delayMs, const OnDone& onDone);
  void JoinFinished();

  TOfficeFileList& list_;
  platform::MainLoop* loop_;
  std::mutex m_;  // guards works_' flags and stopping_
  platform::ClockCondition changed_;
  bool stopping_ = false;
  std::stop_source stopSource_;  // withdraws the on-done calls waiting for the loop
  std::list<Work> works_;
};

}  // namespace hubdeck
