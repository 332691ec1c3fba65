// The base station's own firmware: enter (and a second enter step some bases ask for), erase,
// 32-byte packets each acknowledged by number, file done, the base's progress while it
// updates itself, and exit. The boot-loader sequence of the facade restarts the base into
// its boot loader (enterBootLoader) and runs this on the reopened session.
#include <algorithm>
#include <array>

#include "keypadsdk/device.h"
#include "keypadsdk/firmware_frames.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {
namespace {

constexpr int kHandshakeTries = 8, kHandshakeWaitMs = 60, kEnterMissSleepMs = 30, kEraseMissSleepMs = 200;
constexpr int kWriteTries = 20, kExitMissSleepMs = 50;
constexpr int kUpdateSpacingMs = 15, kNormalSpacingMs = 5;
constexpr platform::Millis kProgressLimitMs = 600000;
constexpr int kProgressSleepMs = 300, kProgressSendFailureLimit = 10;
constexpr int kBootLoaderSends = 8, kBootLoaderGapMs = 80;
constexpr int kK7ModelA = 0xCA, kK7ModelB = 0xD1;

}  // namespace

void Device::enterBootLoader() {
  printLog("try enterBootLoader...\n");
  bootLoaderMode = true;
  for (int i = 0; i < kBootLoaderSends; ++i) {
    VoteFrame f = enterBootLoaderFrame(baseId);
    sendFrame(f.data(), static_cast<int>(f.size()));
    platform::sleepMs(kBootLoaderGapMs);
  }
}

int Device::deviceFirmwareUpdate(const std::string& filePath, int deviceType, const std::string& groups) {
  printLog("deviceFirmwareUpdate %d, %s ,%d", baseId.load(), filePath.c_str(), deviceType);
  needStopDownload = false;
  printLog("\ndeviceFirmwareUpdate(%d,%s,%d)\n", baseId.load(), filePath.c_str(), deviceType);
  FirmwareFile file = readFirmwareFile(filePath, kMaxBaseFirmwareBytes);
  printLog("bin filelen(long):%lld\n", file.length);
  if (file.length > static_cast<long long>(kMaxBaseFirmwareBytes))
    printLog("firmware file of %lld bytes refused: packet numbers reach %zu bytes\n", file.length,
             kMaxBaseFirmwareBytes);
  if (file.length <= 0 || !file.read) {
    fireHDParamEvent(0, 52, "FILE ERROE");
    return 0;
  }
  const std::vector<std::uint8_t>& image = file.bytes;
  const std::uint16_t crc = crc16Xmodem(image.data(), static_cast<int>(image.size()));
  const std::vector<int> groupNumbers = deviceType == 1 ? parseIntList(groups) : std::vector<int>{};
  const std::uint8_t command = baseFirmwareCommand(deviceType);
  const int answerCommand = command | 0x80;
  auto send = [this](VoteFrame& f) { return sendFrame(f.data(), static_cast<int>(f.size())); };
  // Sends up to `tries` times, waiting for the answer with this operation (0: any). A session
  // being stopped no longer reads the link: no answer can come, so it does not wait.
  auto handshake = [&](VoteFrame& f, int op, int missSleepMs, BaseFrame& answer) {
    for (int attempt = 0; attempt < kHandshakeTries && !bStopTask; ++attempt) {
      send(f);
      if (getDataByCmdOptMode(answer, kHandshakeWaitMs, answerCommand, op)) return true;
      platform::sleepMs(missSleepMs);
    }
    return false;
  };
  // Every ending puts the sender's spacing and the report intake back.
  struct Restore {
    Device& d;
    ~Restore() {
      d.sendSpacing = kNormalSpacingMs;
      d.deviceUpgradeRunning = false;
    }
  } restore{*this};

  BaseFrame answer;
  {
    ScopedBaseLock lock(commandLock);
    sendSpacing = kUpdateSpacingMs;
    VoteFrame enter = baseFirmwareEnterFrame(command, kBaseFirmwareEnter, crc, image.size(), groupNumbers);
    if (!handshake(enter, 0, kEnterMissSleepMs, answer)) {
      lock.release();
      fireHDParamEvent(baseId, bStopTask ? 54 : 52, bStopTask ? "STOPED" : "ENTER FAIL");
      return 0;
    }
    const int model = baseModel;
    if (answer.p(1) == kBaseFirmwareEnter2 && model != kK7ModelA && model != kK7ModelB) {
      VoteFrame second = baseFirmwareEnterFrame(command, kBaseFirmwareEnter2, crc, image.size(), groupNumbers);
      BaseFrame secondAnswer;
      handshake(second, kBaseFirmwareErase, 0, secondAnswer);
    }
  }
  fireHDParamEvent(baseId, 50, "1");

  const std::size_t packets = (image.size() + kBaseFirmwarePacketSize - 1) / kBaseFirmwarePacketSize;
  if (deviceType == 1) {
    ScopedBaseLock lock(commandLock);
    VoteFrame erase = baseFirmwareEraseFrame(command, image.size());
    if (!handshake(erase, kBaseFirmwareErase, kEraseMissSleepMs, answer)) {
      lock.release();
      fireHDParamEvent(baseId, bStopTask ? 54 : 52, bStopTask ? "STOPED" : "ERASE FAIL");
      return 0;
    }
    fireHDParamEvent(baseId, 50, "2");
  }

  deviceUpgradeRunning = true;
  lastDownloadPercent = -1;
  // A short last packet is padded as the base's boot loader expects on its link.
  const std::uint8_t padding = inputReportLength() == HidDataSrc::kReportLength ? 0x00 : 0xFF;
  // A stop asked for by the host, or the session being stopped (a disconnect, the library's
  // shutdown), ends the transfer as a stop.
  auto stopped = [this] {
    if (!needStopDownload && !bStopTask) return false;
    fireHDParamEvent(baseId, 54, "STOPED");
    return true;
  };
  bool allWritten = true;
  for (std::size_t n = 0; n < packets; ++n) {
    ScopedBaseLock lock(commandLock);
    std::array<std::uint8_t, kBaseFirmwarePacketSize> bytes;
    bytes.fill(padding);
    const std::size_t from = n * kBaseFirmwarePacketSize;
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(from),
                std::min(kBaseFirmwarePacketSize, image.size() - from), bytes.begin());
    VoteFrame write = baseFirmwareWriteFrame(command, static_cast<int>(n), bytes.data());
    bool acknowledged = false;
    for (int attempt = 0; attempt < kWriteTries && !acknowledged; ++attempt) {
      send(write);
      if (getDataByCmdOptMode(answer, sdkConfig().upgradeInterval, answerCommand, kBaseFirmwareWrite) &&
          static_cast<std::size_t>(answer.p(2) << 8 | answer.p(3)) == (n & 0xFFFF) && answer.p(4) == 1) {
        acknowledged = true;
        break;
      }
      if (stopped()) return 0;
      platform::sleepMs(1);
    }
    if (!acknowledged) {
      printLog("send data timeout, H=%d, L=%d\n", static_cast<int>(n >> 8 & 0xFF), static_cast<int>(n & 0xFF));
      fireHDParamEvent(baseId, 52, "WRITE FAIL");
      allWritten = false;
      break;
    }
    const int percent = static_cast<int>(static_cast<double>(n + 1) * 100.0 / static_cast<double>(packets));
    if (percent != lastDownloadPercent) {
      lastDownloadPercent = percent;
      fireHDParamEvent(0, 51, std::to_string(percent));
    }
    if (stopped()) return 0;
    lock.release();
    platform::sleepMs(5);
  }

  ScopedBaseLock lock(commandLock);
  bool received = false;
  VoteFrame done = baseFirmwareFlagFrame(command, kBaseFirmwareFileDone, allWritten);
  for (int attempt = 0; attempt < kHandshakeTries && !bStopTask; ++attempt) {
    send(done);
    if (getDataByCmdOptMode(answer, kHandshakeWaitMs, answerCommand, kBaseFirmwareFileDone)) {
      received = answer.p(2) == 1;
      printLog(received ? "device recv file ok!\n" : "device recv file error!\n");
      break;
    }
  }

  if (deviceType == 1 && received) {
    const platform::Millis start = platform::nowMs();
    int lastPercent = -1;
    for (;;) {
      lastActivityMs = static_cast<std::uint32_t>(getTickMs());
      printLog("wait UpdateProgress %d ,lastGetDataTime=%ld\n", lastPercent, static_cast<long>(lastActivityMs.load()));
      if (getDataByCmdOptMode(answer, kHandshakeWaitMs, answerCommand, kBaseFirmwareProgress) &&
          answer.p(2) != lastPercent) {
        lastPercent = answer.p(2);
        fireHDParamEvent(baseId, 53, formatString("%d,%d,%d", answer.p(3), answer.p(4) << 8 | answer.p(5), lastPercent));
      }
      platform::sleepMs(kProgressSleepMs);
      if (needStopDownload || bStopTask) {
        fireHDParamEvent(baseId, 52, "STOPED");
        return 0;
      }
      if (sendFailureCount() > kProgressSendFailureLimit) {
        printLog("send error 10, disconnect\n");
        fireHDParamEvent(baseId, 52, "TIME OUT");
        if (host_) host_->pushDisconnect(baseId);
        return 0;
      }
      if (platform::nowMs() - start >= kProgressLimitMs) {
        printLog("time out for 600 sec\n");
        fireHDParamEvent(baseId, 52, "TIME OUT");
        break;
      }
      if (lastPercent == 100) break;
    }
  }

  if (bStopTask) {
    fireHDParamEvent(baseId, 54, "STOPED");
    return 0;
  }
  platform::sleepMs(1000);
  VoteFrame exitFrame = baseFirmwareFlagFrame(command, kBaseFirmwareExit, allWritten);
  if (handshake(exitFrame, kBaseFirmwareExit, kExitMissSleepMs, answer)) fireHDParamEvent(baseId, 50, "3");
  else fireHDParamEvent(baseId, 52, "EXIT FAIL");
  return 1;
}

}  // namespace keypad
