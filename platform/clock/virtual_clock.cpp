#include "platform/virtual_clock.h"

#include <poll.h>

#include <algorithm>
#include <map>

namespace platform {
namespace {

// Attachments of the calling thread, per clock (a thread may attach more than once).
thread_local std::map<const VirtualClock*, int> tlsAttached;

// Real time a blocked waiter sleeps between looks at its state; only bounds how soon an
// unannounced change (a notify on a plain condition, data on a socket) is seen.
constexpr auto kPollSlice = std::chrono::milliseconds(1);

}  // namespace

VirtualClock::VirtualClock(Millis startEpochMs) : epochAtZero_(startEpochMs) {}

Millis VirtualClock::monotonicMs() {
  std::lock_guard g(m_);
  return now_;
}

Millis VirtualClock::epochMs() {
  std::lock_guard g(m_);
  return epochAtZero_ + now_;
}

bool VirtualClock::attachedHere() {
  auto it = tlsAttached.find(this);
  return it != tlsAttached.end() && it->second > 0;
}

void VirtualClock::attachThread() {
  std::lock_guard g(m_);
  ++tlsAttached[this];
  ++participants_;
}

void VirtualClock::reserveThread() {
  std::lock_guard g(m_);
  ++participants_;
}

void VirtualClock::adoptReservedThread() {
  std::lock_guard g(m_);
  ++tlsAttached[this];
}

void VirtualClock::detachThread() {
  std::lock_guard g(m_);
  auto it = tlsAttached.find(this);
  if (it == tlsAttached.end() || it->second == 0) return;
  if (--it->second == 0) tlsAttached.erase(it);
  --participants_;
  maybeAdvanceLocked();
}

int VirtualClock::participants() {
  std::lock_guard g(m_);
  return participants_;
}

std::list<VirtualClock::Waiter>::iterator VirtualClock::block(Millis deadline, std::condition_variable_any* cv,
                                                             std::vector<pollfd> fds) {
  std::lock_guard g(m_);
  bool counted = !attachedHere();
  if (counted) ++participants_;
  ++blocked_;
  auto it = waiters_.insert(waiters_.end(), Waiter{deadline, cv, false, counted, std::move(fds)});
  if (deadline <= now_) {
    it->woken = true;
    --blocked_;
  }
  maybeAdvanceLocked();
  return it;
}

void VirtualClock::unblock(std::list<Waiter>::iterator w) {
  std::lock_guard g(m_);
  if (!w->woken) --blocked_;
  if (w->counted) --participants_;
  waiters_.erase(w);
  maybeAdvanceLocked();
}

bool VirtualClock::pollerReadyLocked() {
  for (auto& w : waiters_) {
    if (w.woken || w.fds.empty()) continue;
    for (auto& p : w.fds) p.revents = 0;
    if (::poll(w.fds.data(), w.fds.size(), 0) > 0) return true;
  }
  return false;
}

void VirtualClock::maybeAdvanceLocked() {
  if (blocked_ == 0 || blocked_ != participants_) return;
  // Data written to a descriptor (a post waking a main loop) makes its poller runnable even
  // though no clock call announced it: time waits until that thread has looked.
  if (pollerReadyLocked()) return;
  Millis earliest = kInfinite;
  for (const auto& w : waiters_)
    if (!w.woken) earliest = std::min(earliest, w.deadline);
  if (earliest == kInfinite) return;  // everyone waits for ever: nothing time can do
  advanceToLocked(std::max(earliest, now_));
}

void VirtualClock::advanceToLocked(Millis t) {
  now_ = std::max(now_, t);
  for (auto& w : waiters_) {
    if (!w.woken && w.deadline <= now_) {
      w.woken = true;
      --blocked_;
      if (w.cv) w.cv->notify_all();
    }
  }
  tick_.notify_all();
}

void VirtualClock::advance(Millis ms) {
  std::lock_guard g(m_);
  advanceToLocked(now_ + std::max<Millis>(ms, 0));
}

void VirtualClock::sleepMs(Millis ms) {
  if (ms <= 0) return;
  auto w = block(monotonicMs() + ms, nullptr);
  {
    std::unique_lock g(m_);
    tick_.wait(g, [&] { return w->woken; });
  }
  unblock(w);
}

bool VirtualClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                             Millis deadline, const std::function<bool()>& ready) {
  for (;;) {
    if (ready()) return true;
    if (monotonicMs() >= deadline) return false;
    auto w = block(deadline, &cv);
    for (;;) {
      {
        std::lock_guard g(m_);
        if (w->woken) break;
      }
      if (ready()) break;
      cv.wait_for(lock, kPollSlice);
    }
    unblock(w);
  }
}

void VirtualClock::notified(std::condition_variable_any& cv) {
  std::lock_guard g(m_);
  for (auto& w : waiters_) {
    if (!w.woken && w.cv == &cv) {
      w.woken = true;
      --blocked_;
    }
  }
}

int VirtualClock::poll(struct pollfd* fds, unsigned long count, Millis timeoutMs) {
  if (timeoutMs == 0) return ::poll(fds, count, 0);
  Millis deadline = timeoutMs < 0 ? kInfinite : monotonicMs() + timeoutMs;
  auto w = block(deadline, nullptr, std::vector<pollfd>(fds, fds + count));
  int r = 0;
  for (;;) {
    r = ::poll(fds, count, static_cast<int>(kPollSlice.count()));
    if (r != 0) break;
    std::lock_guard g(m_);
    if (w->woken) break;
  }
  unblock(w);
  return r;
}

}  // namespace platform
