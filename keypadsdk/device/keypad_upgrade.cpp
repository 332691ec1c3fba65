// The keypad firmware update through the base (0x61/0x16): keypad list, enter, the wait for
// the keypads, pages of packs each confirmed by a status report, exit and the final status.
// Every status report is echoed back to the base. The soft base sends its packs in long
// frames; the attempts of the repeated update run the same transfer (keypad_upgrade_repeat.cpp).
#include "keypad_upgrade.h"

#include <algorithm>

#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {
namespace {

constexpr int kListTries = 8, kListWaitMs = 200, kListGapMs = 100;
constexpr int kControlTries = 8, kControlWaitMs = 200;
constexpr int kStatusWaitMs = 200;
constexpr int kEnterSendFailureLimit = 10, kPageSendFailureLimit = 6, kFinalSendFailureLimit = 100;
constexpr int kPageFailureReportLimit = 10;
constexpr platform::Millis kFinalWaitMs = 30000;
constexpr int kK7ModelA = 0xCA, kK7ModelB = 0xD1;
constexpr int kRepeatedKeyMode = 100;

std::uint32_t tick() { return static_cast<std::uint32_t>(getTickMs()); }

}  // namespace

int Device::keypadFirmwareUpdate(const std::string& filePath, const std::string& version, int hardware, int keyMode,
                                 const std::string& keys) {
  return KeypadUpgrade(*this, KeypadUpgradeInput{filePath, version, hardware, keyMode, keys}).run();
}

int KeypadUpgrade::run() {
  if (d_.connectMode == kSoftBase) return keypadFirmwareUpdateSoftBase();
  const int model = d_.baseModel;
  if (model == kK7ModelA || model == kK7ModelB) {
    d_.printLog("base id=%d k7 keypad upgrade\n", d_.baseId.load());
    return keypadFirmwareUpdateK7();
  }
  if (in_.keyMode == kRepeatedKeyMode) return repeatedKeypadFirmwareUpdate();
  return singlePass(Way::Single);
}

void KeypadUpgrade::baseEvent(int mode, const std::string& text) { d_.fireHDParamEvent(d_.baseId, mode, text); }

int KeypadUpgrade::keypadFirmwareUpdateSoftBase() { return singlePass(Way::SoftBase); }

int KeypadUpgrade::singlePass(Way way) {
  std::set<std::string> failed;
  switch (transfer(way, upgradeKeyList(in_.keyMode, in_.keys), failed)) {
    case End::FileError:
    case End::KeyListUnanswered:
    case End::NoKeyEntered:
    case End::Disconnected:
      return 0;
    default:
      return 1;
  }
}

void KeypadUpgrade::abortDownload(bool raiseStop) {
  d_.printLog("exit download\n");
  d_.resetSendFailures();
  VoteFrame f = upgradeControlFrame(d_.baseId, addressing_, kUpgradeAbort, image_);
  BaseFrame answer;
  for (int attempt = 0; attempt < kControlTries; ++attempt) {
    d_.sendFrame(f.data(), static_cast<int>(f.size()));
    // A session being stopped no longer reads the link: the frame goes once, unanswered.
    if (d_.bStopTask) break;
    if (d_.getDataByCmdIdTypeSize(answer, kControlWaitMs, 0, kUpgradeControl, 0) && answer.p(6) == 0) break;
  }
  if (raiseStop) baseEvent(54, "STOP");
}

void KeypadUpgrade::disconnectEnding(const char* text) {
  d_.printLog("send error 10, disconnect\n");
  d_.printLog("DisconnectSelf");
  baseEvent(56, text);
  if (d_.host_) d_.host_->pushDisconnect(d_.baseId);
}

KeypadUpgrade::End KeypadUpgrade::transfer(Way way, const std::vector<std::string>& keys,
                                           std::set<std::string>& failed) {
  const bool soft = way == Way::SoftBase, attempt = way == Way::Attempt;
  const int keyMode = attempt ? kDecimalKeyMode : in_.keyMode;
  const std::uint8_t addressing = upgradeAddressing(keyMode);
  addressing_ = addressing;
  const int statusWaitMs = attempt ? sdkConfig().keypadFirmUpgradeWaitTime : kStatusWaitMs;
  const platform::Millis silenceLimitMs = sdkConfig().keypadUpgradeStatusTimeout;
  const std::size_t pageSize = soft ? kSoftBasePageSize : kUpgradePageSize;
  const std::size_t packSize = soft ? kSoftBasePackSize : kUpgradePackSize;

  // Step 1: flags and the session's lock, both given back at every ending.
  if (soft) {
    d_.printLog("START download\n\n\n");
  } else {
    d_.keypadUpgradeRunning = true;
    d_.resetSendFailures();
  }
  struct Running {
    Device& d;
    ~Running() { d.keypadUpgradeRunning = false; }
  } running{d_};
  d_.lastDownloadPercent = -1;
  d_.testVoteStop = true;
  d_.needStopDownload = false;
  ScopedBaseLock lock(d_.commandLock);
  const std::uint8_t serial = d_.downloadSerial.load();
  d_.downloadSerial = serial >= 254 ? 1 : serial + 1;

  // Steps 2 and 3: the image.
  FirmwareFile file = readFirmwareFile(in_.filePath, kMaxKeypadFirmwareBytes);
  d_.printLog("\nfile:%s, filelen:%lld hex:%llx\n", in_.filePath.c_str(), file.length,
              static_cast<unsigned long long>(file.length));
  if (file.length > static_cast<long long>(kMaxKeypadFirmwareBytes))
    d_.printLog("firmware file of %lld bytes refused: page numbers reach %zu bytes\n", file.length,
                kMaxKeypadFirmwareBytes);
  if (!file.read || (soft && file.length <= 0)) {
    d_.fireHDParamEvent(0, 56, "FILE ERROR");
    return End::FileError;
  }
  bytes_ = std::move(file.bytes);
  image_.hardware = static_cast<std::uint8_t>(in_.hardware);
  image_.version = firmwareVersionBytes(in_.version);
  image_.crc = crc16Xmodem(bytes_.data(), static_cast<int>(bytes_.size()));
  image_.length = static_cast<std::uint32_t>(bytes_.size());
  d_.printLog("\nbin crc:%d hex:%x\n", image_.crc, image_.crc);
  std::set<std::string> listed;
  for (const auto& key : keys) listed.insert(upgradeKeyIdentity(keyMode, key));

  auto send = [this](VoteFrame& f, std::size_t n = kVoteFrameSize) { return d_.sendFrame(f.data(), static_cast<int>(n)); };
  auto waitFor = [this](BaseFrame& answer, int timeoutMs, KeypadUpgradeOp op) {
    return d_.getDataByCmdIdTypeSize(answer, timeoutMs, 0, op, 0);
  };
  auto echo = [&](const BaseFrame& report) {
    VoteFrame f = upgradeStatusEcho(report);
    send(f);
  };
  auto abortWith = [&](bool raiseStop) {
    abortDownload(raiseStop);
    return End::Aborted;
  };
  // The session is being stopped (a disconnect, the library's shutdown): its receive thread no
  // longer reads the link, so no status can come. The transfer ends at once as a stop.
  auto stopping = [&] { return d_.bStopTask.load(); };
  auto sessionStopEnding = [&] {
    d_.printLog("session stopping, the update ends\n");
    if (!attempt) baseEvent(54, "STOPED");
    return abortWith(!attempt);
  };
  // A silent base ends the wait for status reports: the keypads are given up. Inside a
  // repeated update the caller reports the end (no "STOP": nobody stopped it).
  auto silenceEnding = [&](const char* text) {
    d_.printLog("no status report for %lld ms, the update ends\n", static_cast<long long>(silenceLimitMs));
    baseEvent(56, text);
    abortDownload(!attempt);
    return End::TimedOut;
  };

  // Step 4: the keypad list.
  auto listFrames = upgradeKeyListFrames(d_.baseId, keyMode, keys);
  d_.printLog("\nsend keyid/sn, packcnt=%d......\n", static_cast<int>(listFrames.size()));
  bool anyTaken = false;
  BaseFrame answer;
  for (std::size_t i = 0; i < listFrames.size(); ++i) {
    for (int t = 0; t < kListTries && !stopping(); ++t) {
      d_.printLog("send key Pack %d time:%d\n", static_cast<int>(i), t);
      send(listFrames[i]);
      if (waitFor(answer, kListWaitMs, kUpgradeKeyList)) {
        anyTaken = true;
        break;
      }
      platform::sleepMs(kListGapMs);
    }
    platform::sleepMs(kListGapMs);
  }
  platform::sleepMs(kListGapMs);
  if (stopping()) return sessionStopEnding();
  if (!anyTaken) {
    if (!attempt) d_.fireHDParamEvent(0, 56, "ERROR,SEND KEY NO ANSWER");
    return End::KeyListUnanswered;
  }

  // Step 5: enter.
  d_.printLog("ENTER download...\n");
  VoteFrame enter = upgradeControlFrame(d_.baseId, addressing, kUpgradeEnter, image_);
  bool entered = false;
  for (int t = 0; t < kControlTries && !stopping(); ++t) {
    d_.printLog("ENTER download:%d\n", t);
    send(enter);
    if (waitFor(answer, kControlWaitMs, kUpgradeControl)) {
      entered = answer.p(6) == 1;
      break;
    }
  }
  if (stopping()) return sessionStopEnding();
  if (!entered) {
    baseEvent(56, "ERROR,START NO RESPONSE");
    return abortWith(!attempt);
  }

  // Step 6: the keypads enter the download.
  d_.printLog("enter download ok\n\n\n");
  d_.printLog("wait base response! \n\n\n");
  std::size_t enterFailures = 0;
  platform::Millis lastReport = platform::nowMs();
  for (;;) {
    d_.lastActivityMs = tick();
    if (waitFor(answer, kStatusWaitMs, kUpgradeStatus)) {
      platform::sleepMs(50);
      echo(answer);
      lastReport = platform::nowMs();
      auto status = readUpgradeStatus(answer, keyMode);
      if (status && status->status == 1) {
        d_.printLog("errcnt:%d, keycnt:%d\n", static_cast<int>(enterFailures), static_cast<int>(keys.size()));
        d_.printLog("keypad enter download mode ok,next step...\n");
        d_.printLog("START download\n\n\n");
        break;
      }
      if (status && status->status == 2 && status->keyId) {
        if (attempt) {
          failed.insert(status->sn);
          d_.printLog("keypad id=%d, sn=%s enter upgrade failed\n", *status->keyId, status->sn.c_str());
        } else {
          d_.fireKeypadParamEvent(d_.baseId, *status->keyId, status->sn, 56, "FAIL");
        }
        if (++enterFailures == keys.size()) {
          if (attempt) {
            failed.insert(keys.begin(), keys.end());
            d_.printLog("keypda upgrade recv keypads failed, try again..., times=%d, keyAry size=%d, aryFail size=%d\n", attemptsLeft_,
                        static_cast<int>(keys.size()), static_cast<int>(failed.size()));
          } else {
            d_.printLog("all key error,return\n");
            baseEvent(56, "ERROR,NO KEY ENTER DOWNLOAD");
          }
          return End::NoKeyEntered;
        }
      }
    }
    if (stopping()) return sessionStopEnding();
    if (d_.needStopDownload) {
      if (!attempt) baseEvent(54, "STOPED");
      return abortWith(!attempt);
    }
    if (d_.sendFailureCount() > kEnterSendFailureLimit) {
      disconnectEnding("ERROR,,ENTER DOWNLOAD NO KEY RESPONSE");
      return End::Disconnected;
    }
    if (platform::nowMs() - lastReport >= silenceLimitMs) return silenceEnding("ERROR,,ENTER DOWNLOAD NO KEY RESPONSE");
    platform::sleepMs(50);
  }

  // Step 7: the pages.
  std::set<std::string> failedInPages;
  const std::size_t length = bytes_.size();
  for (std::size_t pageIndex = 0;; ++pageIndex) {
    const std::size_t offset = pageIndex * pageSize;
    const std::size_t pageLength = offset < length ? std::min(pageSize, length - offset) : 0;
    if (pageLength == 0) break;
    d_.printLog("send packH :%d \n", static_cast<int>(pageIndex));
    const int packs = static_cast<int>((pageLength + packSize - 1) / packSize);
    // The last pack of a page is padded with zeros.
    std::vector<std::uint8_t> pack(packSize, 0);
    VoteFrame last;
    for (int k = 0; k < packs; ++k) {
      std::fill(pack.begin(), pack.end(), 0);
      const std::size_t from = offset + static_cast<std::size_t>(k) * packSize;
      std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(from), std::min(packSize, length - from), pack.begin());
      if (soft) {
        VoteFrame f = softBaseDataFrame(d_.baseId, static_cast<int>(pageIndex), k, pack.data());
        send(f, kSoftBaseFrameLength);
      } else {
        last = upgradeDataFrame(d_.baseId, kUpgradeData, static_cast<int>(pageIndex), k, pack.data());
        send(last);
      }
    }
    d_.printLog("tell send packH %d over \n", static_cast<int>(pageIndex));
    VoteFrame pageEnd =
        soft ? softBasePageEndFrame(d_.baseId) : upgradeDataFrame(d_.baseId, kUpgradePageEnd, static_cast<int>(pageIndex),
                                                                  packs - 1, last.data() + 12);
    send(pageEnd);
    d_.printLog("wait status \n\n\n");
    int failureReports = 0;
    lastReport = platform::nowMs();
    for (;;) {
      d_.lastActivityMs = tick();
      if (stopping()) return sessionStopEnding();
      if (d_.needStopDownload) {
        if (!attempt) baseEvent(54, "STOPED");
        return abortWith(!attempt);
      }
      bool accepted = false;
      if (waitFor(answer, statusWaitMs, kUpgradeStatus)) {
        d_.printLog("get base response\n");
        platform::sleepMs(1);
        echo(answer);
        lastReport = platform::nowMs();
        auto status = readUpgradeStatus(answer, keyMode);
        if (status && status->status == 1) {
          accepted = true;
        } else if (status && status->status == 2 && status->keyId) {
          ++failureReports;
          if (attempt) {
            failed.insert(status->sn);
            d_.printLog("keypad id=%d, sn=%s upgrade download failed\n", *status->keyId, status->sn.c_str());
          } else if (soft) {
            d_.fireKeypadParamEvent(d_.baseId, *status->keyId, status->sn, 56, "KEY ERROR");
            if (static_cast<std::size_t>(failureReports) >= keys.size()) {
              d_.fireKeypadParamEvent(d_.baseId, *status->keyId, status->sn, 56, "All KEY ERROR");
              return abortWith(true);
            }
          } else {
            d_.keyEvent(*status->keyId, status->sn, 400, 0.0f, "ERROR,TIME OUT");
            failedInPages.insert(status->identity);
          }
        }
      }
      if (accepted) break;
      if (d_.sendFailureCount() > kPageSendFailureLimit) {
        disconnectEnding("ERROR,DOWNLOAD TIME OUT");
        return End::Disconnected;
      }
      const auto& failedSet = attempt ? failed : failedInPages;
      const bool allFailed = !soft && !listed.empty() &&
                             std::all_of(listed.begin(), listed.end(), [&](const std::string& k) {
                               return failedSet.count(k) != 0;
                             });
      if (allFailed) {
        if (attempt) {
          d_.printLog("all keypad upgrade download failed\n");
          return End::AllKeysFailed;
        }
        d_.printLog("ALL KEYPAD WRITE ERROR,EXIT!\n");
        return abortWith(true);
      }
      if (failureReports >= kPageFailureReportLimit) return abortWith(!attempt);
      if (platform::nowMs() - lastReport >= silenceLimitMs) return silenceEnding("ERROR,DOWNLOAD TIME OUT");
      platform::sleepMs(10);
    }
    const int percent = static_cast<int>(static_cast<double>(offset) * 100.0 / static_cast<double>(length));
    d_.printLog("readPos =:%d\n", static_cast<int>(offset + pageLength));
    d_.printLog("download percent:%d%%\n", percent);
    if (percent != d_.lastDownloadPercent) {
      d_.lastDownloadPercent = percent;
      if (!attempt) d_.fireHDParamEvent(0, 55, std::to_string(percent));
    }
    platform::sleepMs(10);
    if (stopping()) return sessionStopEnding();
    if (d_.needStopDownload) {
      baseEvent(54, "STOPED");
      return abortWith(!attempt);
    }
  }

  // Step 8: exit and the final status.
  d_.printLog("readLen is 0, finish\n");
  if (!attempt) d_.fireHDParamEvent(0, 55, "100");
  d_.printLog("exit download\n");
  d_.resetSendFailures();
  VoteFrame exitFrame = upgradeControlFrame(d_.baseId, addressing, kUpgradeExit, image_);
  for (int t = 0; t < kControlTries && !stopping(); ++t) {
    send(exitFrame);
    if (waitFor(answer, kControlWaitMs, kUpgradeControl) && answer.p(6) == 0) {
      d_.printLog("exit download ok\n");
      break;
    }
  }
  const platform::Millis exitAt = platform::nowMs();
  while (platform::nowMs() - exitAt < kFinalWaitMs) {
    if (d_.needStopDownload || stopping()) {
      if (!attempt) baseEvent(54, "STOP");
      return End::FinalWaitOver;
    }
    d_.lastActivityMs = tick();
    if (waitFor(answer, kStatusWaitMs, kUpgradeStatus)) {
      echo(answer);
      auto status = readUpgradeStatus(answer, keyMode);
      if (status && status->status == 1) {
        if (!attempt) baseEvent(54, "OK");
        return End::Finished;
      }
    }
    if (d_.sendFailureCount() > kFinalSendFailureLimit) {
      disconnectEnding("TIME OUT");
      return End::Disconnected;
    }
    platform::sleepMs(50);
  }
  // The host heard "100": it learns that the keypads never confirmed the end.
  d_.printLog("no final status within %lld ms\n", static_cast<long long>(kFinalWaitMs));
  if (!attempt) baseEvent(54, "TIME OUT");
  return End::FinalWaitOver;
}

}  // namespace keypad
