#include "platform/clock.h"

#include <poll.h>

#include <atomic>
#include <ctime>
#include <new>
#include <thread>

namespace platform {
namespace {

class RealClock final : public Clock {
 public:
  Millis monotonicMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  Millis epochMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  void sleepMs(Millis ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv, Millis deadline,
                 const std::function<bool()>& ready) override {
    if (deadline == kInfinite) {
      cv.wait(lock, ready);
      return true;
    }
    auto until = std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadline));
    return cv.wait_until(lock, until, ready);
  }
  int poll(struct pollfd* fds, unsigned long count, Millis timeoutMs) override {
    int t = timeoutMs < 0 || timeoutMs > INT32_MAX ? -1 : static_cast<int>(timeoutMs);
    return ::poll(fds, count, t);
  }
};

RealClock& theRealClock() {
  // Never destroyed: threads and unload hooks of libraries may still read the time while
  // the process exits. It lives in static storage rather than on the heap, so a library that
  // holds it and is unloaded leaves nothing behind.
  alignas(RealClock) static unsigned char storage[sizeof(RealClock)];
  static RealClock& c = *new (storage) RealClock;
  return c;
}

std::atomic<Clock*> current{nullptr};

// The deadline `ms` from now; a negative or huge wait is for ever.
Millis deadlineAfter(Millis ms) { return ms < 0 || ms >= kInfinite / 2 ? kInfinite : nowMs() + ms; }

}  // namespace

Clock& realClock() { return theRealClock(); }

Clock& clock() {
  Clock* c = current.load(std::memory_order_acquire);
  return c ? *c : theRealClock();
}

void setClock(Clock* c) { current.store(c, std::memory_order_release); }

LocalTime toLocalTime(Millis epochMs) {
  std::time_t secs = static_cast<std::time_t>(epochMs / 1000);
  int ms = static_cast<int>(epochMs % 1000);
  if (ms < 0) {
    ms += 1000;
    --secs;
  }
  std::tm tm{};
  localtime_r(&secs, &tm);
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.millisecond = ms;
  t.dayOfWeek = tm.tm_wday;
  return t;
}

LocalTime localNow() { return toLocalTime(clock().epochMs()); }

bool sleepMs(Millis ms, std::stop_token stop) {
  std::mutex m;
  ClockCondition never;
  std::unique_lock l(m);
  never.waitUntil(l, deadlineAfter(ms), stop, [] { return false; });
  return !stop.stop_requested();
}

void ClockCondition::notifyAll() {
  clock().notified(cv_);
  cv_.notify_all();
}

bool ClockCondition::waitUntil(std::unique_lock<std::mutex>& lock, Millis deadline,
                               const std::function<bool()>& ready) {
  return clock().waitUntil(lock, cv_, deadline, ready);
}

bool ClockCondition::waitUntil(std::unique_lock<std::mutex>& lock, Millis deadline, std::stop_token stop,
                               const std::function<bool()>& ready) {
  const auto settled = [&] { return stop.stop_requested() || ready(); };
  std::mutex& m = *lock.mutex();
  while (!settled() && nowMs() < deadline) {
    // The stop wakes the wait under the same mutex, so it cannot slip in between the wait's
    // look at stop_requested() and its sleep. The callback is registered and removed with the
    // mutex free: a stop requested already runs it at once on this thread, and removing it
    // waits for a run on the stopping thread, which may be waiting for the mutex.
    lock.unlock();
    {
      std::stop_callback onStop(stop, [&] {
        { std::lock_guard g(m); }
        notifyAll();
      });
      lock.lock();
      waitUntil(lock, deadline, settled);
      lock.unlock();
    }
    lock.lock();
  }
  return !stop.stop_requested() && ready();
}

bool ClockCondition::waitFor(std::unique_lock<std::mutex>& lock, Millis timeoutMs,
                             const std::function<bool()>& ready) {
  return waitUntil(lock, deadlineAfter(timeoutMs), ready);
}

}  // namespace platform
