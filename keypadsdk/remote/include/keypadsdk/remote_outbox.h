#pragma once
// The remote service's outgoing queue, its packet identifiers, and the step that sends,
// resends and supervises the client (remoteHeartbeat). No sockets here: the step is given the
// time and a send function, so it runs the same under tests and the service's thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>

#include "keypadsdk/buff_pool.h"

namespace keypad {

// One queued outgoing message.
struct PendingFrame {
  enum Kind { kEvent, kVoice, kReply };
  Kind kind = kEvent;
  int retriesLeft = 0;
  std::int64_t lastSentMs = 0;
  bool sent = false;  // sent at least once (lastSentMs is meaningful)
  std::int64_t packetId = 0;
  SharedBuffPtr frame;
  std::uint64_t serial = 0;  // tells entries apart while the queue is unlocked for a send
  bool isReply() const { return kind == kReply; }
};

class RemoteOutbox {
 public:
  using Sender = std::function<bool(std::span<const std::uint8_t> frame)>;

  static constexpr int kEventTries = 3;
  static constexpr std::int64_t kResendMs = 1000;
  static constexpr std::int64_t kHeartbeatMs = 1000;
  static constexpr std::int64_t kSilenceMs = 3000;
  // While no client reads them, events would pile up for ever: past this many entries the
  // oldest voice block goes first, then the oldest other message.
  static constexpr std::size_t kDefaultLimit = 4096;

  explicit RemoteOutbox(std::size_t limit = kDefaultLimit) : limit_(limit) {}

  // The next event identifier: 2 first, rising by 1, after 2^63 - 1 back to 1; never 0 (the
  // heartbeat's).
  std::int64_t nextPacketId();
  // Appends an event (3 tries) or a reply (1 try, never removed by a client acknowledgement).
  void queueEvent(std::int64_t packetId, SharedBuffPtr frame, PendingFrame::Kind kind = PendingFrame::kEvent);
  void queueReply(std::int64_t packetId, SharedBuffPtr frame);
  // A client acknowledgement: removes the first event (not a reply) with this identifier;
  // 0 or an unknown identifier changes nothing.
  void acknowledgeEvent(std::int64_t packetId);
  // The client was heard from.
  void heard(std::int64_t nowMs) {
    lastRxMs_ = nowMs;
    rxArmed_ = true;
  }
  // A new client: the old queue goes.
  void clear();
  // The client was dropped: nothing sent since, silence timer not armed.
  void resetTimes();

  enum StepResult : int {
    kDrop = -1,    // the client must be dropped: a failed send or 3000 ms of silence
    kIdle = 0,     // nothing to do
    kBusy = 1,     // something was sent or removed: step again at once
    kWaiting = 2,  // the oldest frame waits for its resend time
  };
  // One sending and supervision step at `nowMs` (a StepResult). Only
  // the oldest entry is sent; the heartbeat and the silence test run only while the queue is
  // empty, and only when `heartbeatEnabled`. Sends run without the queue's lock, so SDK threads
  // queueing events never wait for a slow client. `clientFd` only names the client in the
  // silence line.
  int step(std::int64_t nowMs, bool heartbeatEnabled, const Sender& send, int clientFd = -1);

  std::size_t size();
  std::uint64_t dropped() const { return dropped_; }

 private:
  void appendLocked(PendingFrame f);

  std::mutex m_;  // the queue, its serials and the packet identifier counter
  std::deque<PendingFrame> queue_;
  std::uint64_t nextSerial_ = 1;
  std::int64_t packetCounter_ = 1;
  std::size_t limit_;
  std::atomic<std::uint64_t> dropped_{0};
  // Written by the heartbeat thread and the receive thread (heard), read by both.
  std::atomic<bool> txValid_{false};
  std::atomic<std::int64_t> lastTxMs_{0};
  std::atomic<bool> rxArmed_{false};
  std::atomic<std::int64_t> lastRxMs_{0};
};

class CallBackData;

// An event message and a voice block as the event hooks queue them: with the next packet
// identifier and 3 tries. The voice block's bytes travel as Base64.
void queueEventMessage(RemoteOutbox& outbox, CallBackData message);
void queueVoiceBlock(RemoteOutbox& outbox, int keyId, const char* keySn, int sampleRate, int bits, int channels,
                     const unsigned char* data, int len, int endFlag);

}  // namespace keypad
