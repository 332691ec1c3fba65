#include "keypadsdk/thread_ending.h"

#include <atomic>
#include <map>
#include <mutex>

#include "keypadsdk/library_lifetime.h"
#include "platform/clock.h"

namespace keypad {
namespace {

struct ThreadMarks {
  bool sdkThread = false;
  bool bodyEnded = false;
  int hostCalls = 0;
};

// The marks of the SDK's threads and of host threads inside a host call, one lock for all.
struct Threads {
  std::mutex m;
  platform::ClockCondition changed;
  std::map<std::thread::id, ThreadMarks> marks;
  bool hostCallsEnded = false;
  bool processExit = false;
  bool mayNeverReturn = false;
  // At the exit of a host whose calls may never return, the latest time threads are waited
  // for: a thread held in the host may hold a lock another one waits for.
  platform::Millis exitDeadline = platform::kInfinite;
};

// How long the exit of such a host waits for the SDK's threads in all.
constexpr platform::Millis kExitWaitMs = 500;

Threads& threads() {
  // Never destroyed: threads left at process exit still leave their host calls.
  static auto* t = keptForTheLibrary(new Threads);
  return *t;
}

template <typename Thread>
bool finish(Thread& t) {
  if (!t.joinable()) return true;
  Threads& r = threads();
  const std::thread::id id = t.get_id();
  std::unique_lock g(r.m);
  const bool exit = r.processExit;
  bool ended = true;
  if (id == std::this_thread::get_id()) {
    ended = false;  // the thread ending the library runs on it
  } else {
    auto mark = [&]() -> ThreadMarks* {
      auto it = r.marks.find(id);
      return it == r.marks.end() ? nullptr : &it->second;
    };
    auto stuck = [&] {
      ThreadMarks* m = mark();
      return exit && r.mayNeverReturn && m && m->hostCalls > 0 && !m->bodyEnded;
    };
    r.changed.waitUntil(g, exit ? r.exitDeadline : platform::kInfinite, [&] {
      ThreadMarks* m = mark();
      return !m || !m->sdkThread || m->bodyEnded || stuck();
    });
    ThreadMarks* m = mark();
    ended = !m || !m->sdkThread || m->bodyEnded;
  }
  r.marks.erase(id);
  g.unlock();
  if (ended && !exit) t.join();
  else t.detach();
  return ended;
}

}  // namespace

HostCallScope::HostCallScope() {
  Threads& r = threads();
  {
    std::lock_guard g(r.m);
    entered_ = !r.hostCallsEnded;
    if (entered_) ++r.marks[std::this_thread::get_id()].hostCalls;
  }
  if (entered_) r.changed.notifyAll();
}

HostCallScope::~HostCallScope() {
  if (!entered_) return;
  Threads& r = threads();
  {
    std::lock_guard g(r.m);
    auto it = r.marks.find(std::this_thread::get_id());
    if (it != r.marks.end() && --it->second.hostCalls <= 0 && !it->second.sdkThread) r.marks.erase(it);
  }
  r.changed.notifyAll();
}

void setHostCallsMayNeverReturn() {
  Threads& r = threads();
  std::lock_guard g(r.m);
  r.mayNeverReturn = true;
}

void endHostCalls(bool processExit) {
  Threads& r = threads();
  {
    std::lock_guard g(r.m);
    r.hostCallsEnded = true;
    r.processExit = r.processExit || processExit;
    if (processExit && r.mayNeverReturn) r.exitDeadline = platform::nowMs() + kExitWaitMs;
  }
  r.changed.notifyAll();
}

void sdkThreadStarted(std::thread::id id) {
  Threads& r = threads();
  std::lock_guard g(r.m);
  r.marks[id].sdkThread = true;
}

void sdkThreadBodyEnded() {
  Threads& r = threads();
  {
    std::lock_guard g(r.m);
    ThreadMarks& m = r.marks[std::this_thread::get_id()];
    m.sdkThread = true;
    m.bodyEnded = true;
  }
  r.changed.notifyAll();
}

bool finishThread(std::thread& t) { return finish(t); }
bool finishThread(std::jthread& t) { return finish(t); }

}  // namespace keypad
