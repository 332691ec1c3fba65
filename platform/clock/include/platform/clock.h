#pragma once
// The clock seam: every wait, sleep, time stamp and poll time-out of the system goes through
// platform::clock(), so tests can swap in a VirtualClock and run a 600 s protocol wait at once.
// No window code here: the libraries link this target alone.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>

struct pollfd;

namespace platform {

using Millis = std::int64_t;
constexpr Millis kInfinite = INT64_MAX;

// Broken-down local time, as the original's TDateTime decoding gives it.
struct LocalTime {
  int year = 1970, month = 1, day = 1;  // month 1..12
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  int dayOfWeek = 4;                    // 0 = Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds of a monotonic clock (never goes back; arbitrary origin).
  virtual Millis monotonicMs() = 0;
  // Milliseconds since the Unix epoch (UTC).
  virtual Millis epochMs() = 0;
  virtual void sleepMs(Millis ms) = 0;
  // Blocks on `cv` with `lock` held until `ready()` is true or the monotonic time reaches
  // `deadline` (kInfinite: no deadline). Returns ready().
  virtual bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                         Millis deadline, const std::function<bool()>& ready) = 0;
  // Tells the clock that waiters of `cv` may be runnable (called by ClockCondition::notify).
  virtual void notified(std::condition_variable_any& cv) {}
  // poll(2) with its time-out measured on this clock.
  virtual int poll(struct pollfd* fds, unsigned long count, Millis timeoutMs) = 0;
  // Registration of threads that take part in virtual time (no-ops on the real clock).
  virtual void attachThread() {}
  virtual void detachThread() {}
  // A thread being started takes part from the moment its creator decides to start it:
  // the creator reserves a place, the new thread adopts it (no gap in which time could jump).
  virtual void reserveThread() {}
  virtual void adoptReservedThread() {}
};

// The clock in use by the whole process: the real clock unless a test installed another.
Clock& clock();
Clock& realClock();
// Installs `c` (nullptr restores the real clock). Tests use ScopedClock.
void setClock(Clock* c);

class ScopedClock {
 public:
  explicit ScopedClock(Clock& c) { setClock(&c); }
  ~ScopedClock() { setClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

// Shorthands over clock().
inline Millis nowMs() { return clock().monotonicMs(); }
inline void sleepMs(Millis ms) { clock().sleepMs(ms); }
// Sleeps on the clock until the time passed or a stop is requested, whichever comes first; false
// when stopped. A worker's poll that its owner can end at once.
bool sleepMs(Millis ms, std::stop_token stop);
LocalTime localNow();
LocalTime toLocalTime(Millis epochMs);

// A condition variable whose timed waits run on the process clock. Use it wherever a
// thread waits with a time-out, so virtual time can move while it waits.
class ClockCondition {
 public:
  void notifyOne() { notifyAll(); }
  void notifyAll();
  // Waits until ready() or the deadline (monotonic ms); returns ready().
  bool waitUntil(std::unique_lock<std::mutex>& lock, Millis deadline, const std::function<bool()>& ready);
  bool waitFor(std::unique_lock<std::mutex>& lock, Millis timeoutMs, const std::function<bool()>& ready);
  void wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready) {
    waitUntil(lock, kInfinite, ready);
  }
  // Waits until ready(), the deadline or a stop of `stop`; returns ready() as it stands under
  // the lock at the return, false once stopped. `lock` holds the mutex that guards what
  // ready() reads; like any wait, it gives it up meanwhile. The stop wakes the wait through
  // that mutex, so whoever requests the stop must not hold it.
  bool waitUntil(std::unique_lock<std::mutex>& lock, Millis deadline, std::stop_token stop,
                 const std::function<bool()>& ready);
  bool wait(std::unique_lock<std::mutex>& lock, std::stop_token stop, const std::function<bool()>& ready) {
    return waitUntil(lock, kInfinite, stop, ready);
  }

 private:
  std::condition_variable_any cv_;
};

// Takes part in virtual time for the life of the object (a thread body's first line).
class ClockThread {
 public:
  ClockThread() : clock_(clock()) { clock_.attachThread(); }
  ~ClockThread() { clock_.detachThread(); }
  ClockThread(const ClockThread&) = delete;
  ClockThread& operator=(const ClockThread&) = delete;

 private:
  Clock& clock_;
};

}  // namespace platform
