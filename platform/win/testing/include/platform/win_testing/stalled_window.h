#pragma once
// Another program's window that stops answering: made on a thread of its own before the
// constructor returns, it runs nothing sent to it until Answer() (or a virtual minute at most,
// so a wait without a time-out ends too), then answers until the object ends, which destroys
// it. The answering thread waits 10 ms at a time: a test thread holding a ClockThread lets time
// move again before the object ends.

#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/clock.h"
#include "platform/thread.h"
#include "platform/win/windows.h"

namespace platform::win::testing {

class StalledWindow {
 public:
  static constexpr Millis kStallLimitMs = 60'000;

  StalledWindow(const std::string& className, WindowProc proc) {
    thread_ = platform::startThread("stalled window", [this, className, proc = std::move(proc)] {
      const HWND w = CreateWindow(className, "", proc);
      std::unique_lock lock(m_);
      handle_ = w;
      changed_.notifyAll();
      changed_.waitFor(lock, kStallLimitMs, [this] { return answering_; });
      while (!done_) {
        lock.unlock();
        SleepRunningSent(10);
        lock.lock();
      }
      DestroyWindow(w);
    });
    std::unique_lock lock(m_);
    changed_.wait(lock, [this] { return handle_ != 0; });
  }
  ~StalledWindow() { End(); }
  StalledWindow(const StalledWindow&) = delete;
  StalledWindow& operator=(const StalledWindow&) = delete;

  HWND handle() const { return handle_; }
  // From now on what is sent to it runs.
  void Answer() {
    std::lock_guard lock(m_);
    answering_ = true;
    changed_.notifyAll();
  }
  // Destroys the window and ends its thread.
  void End() {
    {
      std::lock_guard lock(m_);
      answering_ = done_ = true;
      changed_.notifyAll();
    }
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex m_;
  ClockCondition changed_;
  HWND handle_ = 0;
  bool answering_ = false, done_ = false;
  std::thread thread_;
};

}  // namespace platform::win::testing
