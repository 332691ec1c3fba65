#pragma once
// A clock for tests. Time only moves when told to (advance) or when every thread taking
// part in virtual time is blocked on the clock: then it jumps to the earliest deadline.
// A thread that is not attached takes part only while it is blocked, so a single-threaded
// test that sleeps simply moves time forward.

#include <poll.h>

#include <list>
#include <vector>

#include "platform/clock.h"

namespace platform {

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(Millis startEpochMs = 1'700'000'000'000);

  Millis monotonicMs() override;
  Millis epochMs() override;
  void sleepMs(Millis ms) override;
  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv, Millis deadline,
                 const std::function<bool()>& ready) override;
  void notified(std::condition_variable_any& cv) override;
  int poll(struct pollfd* fds, unsigned long count, Millis timeoutMs) override;
  void attachThread() override;
  void detachThread() override;
  void reserveThread() override;
  void adoptReservedThread() override;

  // Moves time forward by `ms`, waking every waiter whose deadline passed.
  void advance(Millis ms);
  // Number of attached threads plus unattached ones currently blocked.
  int participants();

 private:
  struct Waiter {
    Millis deadline;
    std::condition_variable_any* cv;  // nullptr for sleeps and polls
    bool woken = false;
    bool counted;  // counted into participants_ while blocked (unattached thread)
    std::vector<pollfd> fds;  // a poll's descriptors (a copy: looked at by other threads)
  };
  std::list<Waiter>::iterator block(Millis deadline, std::condition_variable_any* cv,
                                    std::vector<pollfd> fds = {});
  // True when a blocked poll has a ready descriptor: its thread is about to run.
  bool pollerReadyLocked();
  void unblock(std::list<Waiter>::iterator w);
  void maybeAdvanceLocked();
  void advanceToLocked(Millis t);
  bool attachedHere();

  std::mutex m_;
  std::condition_variable tick_;
  Millis now_ = 0;
  Millis epochAtZero_;
  int participants_ = 0;
  int blocked_ = 0;
  std::list<Waiter> waiters_;
};

}  // namespace platform
