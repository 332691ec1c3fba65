#pragma once
// TSimpleTimer: a lightweight repeating timer on the main loop of the thread that starts it,
// for objects that need no component of their own (every laser stroke pulses on one). All
// timers share one handler, alive while any timer exists, which maps the loop's timer ids back
// to the timers; the ids come from a counter (never from an object's address, which does not
// fit 32 bits here), so a tick that arrives for a timer already gone finds nothing.
//
// Main thread only: a timer is started, changed, served and destroyed on the thread that runs
// platform::MainLoop::main(). Starting it on any other thread (or with no main loop) fails as
// a refused system timer does: Start returns false and the timer stays stopped.

#include <cstdint>
#include <functional>

#include "platform/persistent.h"

namespace platform {
class MainLoop;
}

namespace boardctrl {

class TSimpleTimer;
using TSimpleTimerEvent = std::function<void(TSimpleTimer* sender)>;

class TSimpleTimer : public platform::TObject {
 public:
  // Stopped, interval 1000 ms, no handler.
  explicit TSimpleTimer(std::uint32_t interval = 1000, TSimpleTimerEvent onTimer = nullptr);
  ~TSimpleTimer() override;
  TSimpleTimer(const TSimpleTimer&) = delete;
  TSimpleTimer& operator=(const TSimpleTimer&) = delete;

  std::uint32_t Id() const { return id_; }
  bool GetEnabled() const { return enabled_; }
  // true starts the timer, false stops it; returns whether the loop took the change.
  bool SetEnabled(bool value);
  std::uint32_t GetInterval() const { return interval_; }
  // A running timer restarts its period with a new non-zero interval; 0 stops the ticks but
  // leaves Enabled set, so a later non-zero interval starts it again.
  void SetInterval(std::uint32_t value);
  // Stop after the first tick.
  bool AutoDisable = false;
  const TSimpleTimerEvent& GetOnTimer() const { return onTimer_; }
  // An empty handler stops the ticks of a running timer but leaves Enabled set.
  void SetOnTimer(TSimpleTimerEvent value);

  // Arms the timer (re-arms a running one). False, and nothing done, with interval 0 or when
  // the calling thread runs no main loop.
  bool Start();
  // Disarms the timer, clearing Enabled when asked; false when it was not armed.
  bool Stop(bool clearEnabled);

 private:
  friend class TSimpleTimerHandler;
  void Tick();

  std::uint32_t id_;
  bool enabled_ = false;
  std::uint32_t interval_;
  TSimpleTimerEvent onTimer_;
  platform::MainLoop* armedOn_ = nullptr;  // the loop holding this timer's id, while armed
};

// The handler all timers share. Exists while at least one TSimpleTimer does.
class TSimpleTimerHandler {
 public:
  // The handler, or null when no timer exists.
  static TSimpleTimerHandler* Instance();
  int RefCount() const { return refCount_; }
  // Timers armed and not yet disarmed.
  int ActiveCount() const { return activeCount_; }

 private:
  friend class TSimpleTimer;
  static TSimpleTimerHandler& Acquire(TSimpleTimer& timer);
  static void Release(TSimpleTimer& timer);
  // A tick of the loop's timer `id`: the timer with that id, when it still exists.
  static void Dispatch(std::uint32_t id);
  int refCount_ = 0;
  int activeCount_ = 0;
};

}  // namespace boardctrl
