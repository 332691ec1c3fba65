#pragma once
// The record every export queues, and the queue the dispatcher thread drains in order.

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace keypad {

enum SdkCommandCode {
  kCmdConnect = 1, kCmdDisconnect = 2, kCmdWriteHDParam = 3, kCmdReadHDParam = 4, kCmdReadKeypadParam = 5,
  kCmdWriteKeypadParam = 6, kCmdVoteStart = 7, kCmdVoteStop = 8, kCmdVoteStopByMsg = 9, kCmdResultBySn = 10,
  kCmdMultiResult = 11, kCmdExitResult = 12, kCmdStaIp = 13, kCmdDemoMode = 14, kCmdLogOn = 15,
  kCmdExamMultiAnswer = 16, kCmdExamChoiceAnswer100 = 17, kCmdWriteHDParamBySn = 18, kCmdReadHDParamBySn = 19,
  kCmdKeypadFirmware = 20, kCmdDeviceFirmware = 21, kCmdShareholder = 22, kCmdShares = 23, kCmdDataTable = 24,
  kCmdTitleAndSns = 28, kCmdDisconnectBase = 29,
  // SetLogOn(100) and SetDemoMode(1001): the first base's debug command (`mode` is its value,
  // `text` the keypad SN), carried out by the dispatcher so the host's call returns at once.
  kCmdDebugCommand = 30,
};

struct SdkCommand {
  int code = 0;
  int baseId = 0;
  int mode = 0;
  int keyId = 0;
  int value = 0;
  int value2 = 0;
  std::string text{};
  std::string text2{};
  std::array<std::uint8_t, 64> raw{};
  std::string text3{};
  std::string text4{};
  std::string text5{};
};

// The process's command queue: any thread appends, the dispatcher takes from the front.
class CommandQueue {
 public:
  void pushCommand(const SdkCommand& command);
  // Waits at most `waitMs` (on the process clock) and takes the first record, if any.
  std::optional<SdkCommand> take(platform::Millis waitMs);
  std::size_t size();
  // Wakes a waiting take at once (used when the dispatcher stops).
  void wake();

 private:
  std::mutex commandLock_;
  platform::ClockCondition commandSignal_;
  std::deque<SdkCommand> commandDeque_;
  bool woken_ = false;
};

CommandQueue& commandQueue();
inline void pushCommand(const SdkCommand& command) { commandQueue().pushCommand(command); }

}  // namespace keypad
