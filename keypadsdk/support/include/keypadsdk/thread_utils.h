#pragma once
// Threads, time and the nesting base lock of the SDK. Every time and sleep goes through the
// clock seam, so tests run the SDK's waits on virtual time.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/clock.h"

namespace keypad {

// A thread with a virtual body. The destructor joins a thread that was started; a derived
// class must stop its loop (and so let run() return) before its own destructor ends.
class CThread {
 public:
  virtual ~CThread();
  // Launches run() on a new named thread unless one is already running.
  void start(const std::string& name = "CThread");
  bool started() const { return started_; }

 protected:
  // The thread body; the base version returns at once.
  virtual void run() {}
  // Joins the thread; derived destructors call it after telling run() to stop.
  void join();

 private:
  bool started_ = false;
  std::thread thread_;
};

// Starts `body` on a named thread of the clock seam that has its own crash-handler stack for
// its whole run (ThreadCrashStack). Every thread the SDK starts goes through one of these.
std::thread startSdkThread(std::string name, std::function<void()> body);
std::jthread startSdkJThread(std::string name, std::function<void(std::stop_token)> body);

// Names the calling thread for debuggers and prints "thread:<name>(id:<n>) set name ok".
void setThreadName(const std::string& name);

// Monotonic milliseconds of the process clock; callers that store times keep the low 32
// bits and compare them unsigned.
std::uint64_t getTickMs();
void sleepMs(std::int64_t ms);
std::string todayText();    // local date "%Y%m%d"
std::string nowTimeText();  // local time "%H%M%S"

// The recursive lock that the base list and each session's command exchange hold, with the
// nesting counter the release rule reads. Waiting for it counts as blocked on the clock, so
// virtual time goes on while one thread waits for another's exchange to end.
class BaseLock {
 public:
  void lock();
  bool tryLock();
  void unlock();
  // Nesting counter: raised by every ScopedBaseLock taken, lowered by its release.
  int counter = 0;

 private:
  std::mutex m_;
  platform::ClockCondition cv_;
  std::thread::id owner_;
  int depth_ = 0;
};

// Scope guard over a BaseLock: taking it waits without limit and raises the counter; releasing
// it (explicitly or at scope end, once) lowers the counter and gives back the level this guard
// took, in whatever order nested guards are released.
class ScopedBaseLock {
 public:
  explicit ScopedBaseLock(BaseLock& lock);
  ~ScopedBaseLock() { release(); }
  ScopedBaseLock(const ScopedBaseLock&) = delete;
  ScopedBaseLock& operator=(const ScopedBaseLock&) = delete;
  void release();

 private:
  BaseLock* lock_;
};

}  // namespace keypad
