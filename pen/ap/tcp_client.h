#pragma once
// One access-point connection: its socket and reader thread, the protocol that identifies the
// pen behind it (name, MAC address, information, model), request tracking with resends, the
// start and stop of pen data, and the pen data packages. All events of the connection are
// delivered on its reader thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <thread>

#include "pen_package.h"
#include "platform/clock.h"
#include "platform/net/tcp.h"
#include "receive_buffer.h"

namespace quillet::ap {

class PenLink;
class ClientRegistry;

// Kinds of tracked requests; a reply of the same kind answers a request.
enum RequestKind { rkPenName = 0, rkPenMac = 1, rkPenInfo = 2, rkPenModel = 3, rkStopData = 4 };

struct RequestRecord {
  int kind;
  platform::Millis timeMs;  // monotonic time it was queued
};

class TcpClient final : private PackageListener {
 public:
  static constexpr platform::Millis kResendAfterMs = 2000;
  static constexpr platform::Millis kBeginDataRetryMs = 1500;
  static constexpr platform::Millis kDuplicateWaitMs = 500;

  // Takes ownership of the connection `link`.
  TcpClient(platform::net::TcpConnection link, PenLink& owner, ClientRegistry& registry, int clientIndex);
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Starts the reader thread: the information sequence, then frames until the socket ends.
  void start();
  // True once the reader thread has done its last step (the object may then be deleted).
  bool finished() const { return finished_.load(); }

  // Protocol entry points. The reader thread calls onReceived; tests may call it directly.
  void GetPenInfo();
  void onReceived(std::span<const std::uint8_t> bytes);
  void StopData();
  void BeginData();
  void ClearMemory();
  void SetPenRtc(std::int64_t timeMs);
  void GetPenRtc();
  bool SendFrame(std::span<const std::uint8_t> frame);
  // Shuts the socket down; the reader thread then ends (the descriptor closes with the object).
  void closeSocket();
  bool socketOpen();

  // The end of the connection: stops its timers, delivers the disconnect event when the
  // connect was delivered, and leaves the registry. Runs on the reader thread after the socket
  // ended (or from the destructor when no reader thread ran).
  void finish();

  int clientIndex() const { return index_; }
  std::string penName() const;
  std::string penTypeText() const;
  int model() const { return model_.load(); }
  bool dataStopped() const { return dataStopped_.load(); }
  bool connectDelivered() const { return connectDelivered_.load(); }
  bool dataOn() const { return dataOn_.load(); }
  const PackageDecoder& packages() const { return decoder_; }

 private:
  void Run();
  void ReadLoop();
  void onFrame(const ApFrame& frame);
  // Tracked requests.
  void sendTracked(int kind);
  std::vector<std::uint8_t> requestFrame(int kind) const;  // empty: not sent for this model
  bool alreadyAnswered(int kind);
  void takeReply(int kind);
  void RequestTimerLoop();
  void startRequestTimer();
  void stopRequestTimer(bool forGood = false);
  void BeginDataRetryLoop();
  void stopBeginDataRetry();
  // Replies.
  void ParsePenName(std::span<const std::uint8_t> payload);
  void ParsePenMac(std::span<const std::uint8_t> payload);
  bool ParsePenInfoEvent(std::span<const std::uint8_t> payload);
  void ParsePenModelEvent(std::span<const std::uint8_t> payload);
  void onStopDataAnswer();
  void onBeginDataAnswer(std::span<const std::uint8_t> payload);
  void onPenClock(std::span<const std::uint8_t> payload);
  void SendResendPackages();
  void setDataStopped();
  // Package events.
  void onPenSample(const PenSample& sample) override;
  void onPackageGap(int index, int expected) override;
  void onPackageLost(int lostIndex) override;

  PenLink& owner_;
  ClientRegistry& registry_;
  const int index_;

  platform::net::TcpConnection link_;
  std::mutex sendMutex_;  // guards open_ and every send; one whole frame at a time
  bool open_ = true;

  ReceiveBuffer buffer_;  // reader thread only
  PackageDecoder decoder_{*this};

  mutable std::mutex identityMutex_;  // guards the texts below (read by other threads)
  std::string penName_;
  std::string penType_;
  std::string macText_;
  std::string softwareVersion_;
  std::string hardwareVersion_;
  int battery_ = 0;
  int memoryValue_ = 0;
  int memoryBytes_ = 0;

  std::atomic<int> model_{0};
  std::atomic<bool> connectDelivered_{false};
  std::atomic<bool> dataOn_{false};
  std::atomic<bool> dataStopped_{false};
  std::atomic<bool> dataBeforeConnect_{false};
  std::atomic<bool> sequenceRunning_{false};
  int refusals_ = 0;
  std::int64_t eventTime_ = 0;

  std::mutex queueMutex_;  // guards the two queues, answered_ and timerStop_
  std::deque<RequestRecord> requests_;
  std::deque<RequestRecord> replies_;
  std::set<int> answered_;  // AnsweredKinds
  bool timerStop_ = false;
  platform::ClockCondition timerWake_;
  std::mutex timerThreadMutex_;  // guards timerThread_ and timersClosed_ (used from two threads)
  std::thread timerThread_;
  bool timersClosed_ = false;  // the connection is ending: no timer starts again

  std::mutex retryMutex_;  // guards the retry thread and its flags
  platform::ClockCondition retryWake_;
  bool retryStop_ = false;
  bool retryRunning_ = false;
  std::thread retryThread_;

  std::thread thread_;
  std::atomic<bool> finished_{false};
  bool finishDone_ = false;
};

}  // namespace quillet::ap
