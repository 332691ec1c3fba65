#pragma once
// A base session's audio packet queue and its worker thread "packProc", which hands each
// queued 60-byte voice or picture record to its keypad. Keypads are called outside the
// queue's mutex and outside the keypad list's; one keypad's records keep their order.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "keypadsdk/buff_pool.h"
#include "keypadsdk/thread_utils.h"
#include "platform/clock.h"

namespace keypad {

class KeypadList;

class AudioPacketQueue {
 public:
  // Generous: several seconds of records of every keypad a base serves.
  static constexpr std::size_t kDefaultLimit = 20000;

  explicit AudioPacketQueue(std::size_t limit = kDefaultLimit) : limit_(limit) {}
  // Appends and wakes the worker; false (and counted as dropped) when the queue is full.
  bool push(SharedBuffPtr record);
  // Waits up to waitMs (on the process clock) for a record; `remaining` is the number left
  // after the one taken (0 when none was taken).
  SharedBuffPtr pop(platform::Millis waitMs, int& remaining);
  std::size_t size();
  std::uint64_t dropped() const { return dropped_; }
  // Ends the wait of pop now and every later one at once (its worker is stopping): a joining
  // thread waits for no clock.
  void stopWaits();

 private:
  std::mutex m_;
  platform::ClockCondition signal_;
  std::deque<SharedBuffPtr> records_;
  const std::size_t limit_;
  std::atomic<std::uint64_t> dropped_{0};
  bool stopped_ = false;
};

class CAudioPacketProcessWorker : public CThread {
 public:
  using LogLine = std::function<void(const std::string& text)>;

  CAudioPacketProcessWorker(KeypadList& keypads, AudioPacketQueue& queue, LogLine log);
  // Stops the loop and joins the thread.
  ~CAudioPacketProcessWorker() override;
  void start() { CThread::start("packProc"); }

  // Set by SetLogOn(100): the next pass logs the queue's backlog, and its end once empty.
  std::atomic<bool> showQueueSize{false};
  // Records taken from the queue so far (handed to a keypad or dropped).
  std::uint64_t handled() const { return handled_; }

 protected:
  void run() override;

 private:
  void handle(const SharedBuff& record);

  KeypadList& keypads_;
  AudioPacketQueue& queue_;
  LogLine log_;
  std::atomic<bool> running_{true};
  std::atomic<std::uint64_t> handled_{0};
};

}  // namespace keypad
