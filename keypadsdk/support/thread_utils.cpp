#include "keypadsdk/thread_utils.h"

#include <cstdio>

#include "keypadsdk/sdk_logger.h"
#include "keypadsdk/thread_ending.h"
#include "platform/c_boundary.h"
#include "platform/crash_report.h"
#include "platform/system_info.h"
#include "platform/thread.h"

namespace keypad {

CThread::~CThread() { join(); }

void CThread::start(const std::string& name) {
  if (started_) return;
  started_ = true;
  thread_ = startSdkThread(name, [this, name] { platform::guardedCall(name.c_str(), LogBoundaryError, [this] { run(); }); });
}

namespace {
// Marks the end of the thread's body however it ends, for finishThread.
struct BodyEndMark {
  ~BodyEndMark() { sdkThreadBodyEnded(); }
};
}  // namespace

std::thread startSdkThread(std::string name, std::function<void()> body) {
  std::thread t = platform::startThread(std::move(name), [body = std::move(body)] {
    platform::ThreadCrashStack crashStack;
    BodyEndMark mark;
    body();
  });
  sdkThreadStarted(t.get_id());
  return t;
}

std::jthread startSdkJThread(std::string name, std::function<void(std::stop_token)> body) {
  std::jthread t = platform::startJThread(std::move(name), [body = std::move(body)](std::stop_token stop) {
    platform::ThreadCrashStack crashStack;
    BodyEndMark mark;
    body(std::move(stop));
  });
  sdkThreadStarted(t.get_id());
  return t;
}

void CThread::join() {
  if (!started_) return;
  finishThread(thread_);
  started_ = false;
}

void setThreadName(const std::string& name) {
  platform::setCurrentThreadName(name);
  std::printf("thread:%s(id:%lu) set name ok\n", name.c_str(), static_cast<unsigned long>(platform::currentThreadId()));
}

std::uint64_t getTickMs() { return static_cast<std::uint64_t>(platform::nowMs()); }

void sleepMs(std::int64_t ms) { platform::sleepMs(ms); }

std::string todayText() {
  auto t = platform::localNow();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day);
  return buf;
}

std::string nowTimeText() {
  auto t = platform::localNow();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", t.hour, t.minute, t.second);
  return buf;
}

void BaseLock::lock() {
  std::unique_lock g(m_);
  auto self = std::this_thread::get_id();
  if (depth_ > 0 && owner_ == self) {
    ++depth_;
    return;
  }
  cv_.wait(g, [&] { return depth_ == 0; });
  owner_ = self;
  depth_ = 1;
}

bool BaseLock::tryLock() {
  std::lock_guard g(m_);
  auto self = std::this_thread::get_id();
  if (depth_ > 0 && owner_ != self) return false;
  owner_ = self;
  ++depth_;
  return true;
}

void BaseLock::unlock() {
  std::lock_guard g(m_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
  if (--depth_ == 0) {
    owner_ = {};
    cv_.notifyAll();
  }
}

ScopedBaseLock::ScopedBaseLock(BaseLock& lock) : lock_(&lock) {
  lock.lock();
  ++lock.counter;
}

void ScopedBaseLock::release() {
  if (!lock_) return;
  // Each guard gives back the level it took, whatever the order of the releases: a guard
  // released before an inner one would otherwise leave its level held for good.
  --lock_->counter;
  lock_->unlock();
  lock_ = nullptr;
}

}  // namespace keypad
