// Keypad firmware on K7 bases (models 0xCA and 0xD1): a file carrying the K7 magic, the keypad
// list, a header, 32-byte packs acknowledged one by one in groups of eight (a page), the base
// made ready again after each group, the exit and the base's list of which keypads took the
// firmware. StopDownload has no effect on it; like every exchange it holds commandLock.
#include <algorithm>

#include "keypad_upgrade.h"
#include "keypadsdk/buff_pool.h"
#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {
namespace {
constexpr int kTries = 8, kWaitMs = 200;
constexpr platform::Millis kBaseWaitMs = 5000;
constexpr int kLastPageIndex = 0xFFFF;
}  // namespace

bool KeypadUpgrade::readKeypadFirmwareFile(std::vector<std::uint8_t>& image) {
  const int baseId = d_.baseId;
  FirmwareFile file = readFirmwareFile(in_.filePath, kMaxKeypadFirmwareBytes + kK7MagicLength);
  if (file.length < 0) {
    d_.printLog("base id=%d open file path=%s\n", baseId, in_.filePath.c_str());
    return false;
  }
  if (file.length <= static_cast<long long>(kK7MagicLength)) {
    d_.printLog("got keypad firm file len <= 16, file path=%s\n", in_.filePath.c_str());
    return false;
  }
  if (file.length > static_cast<long long>(kMaxKeypadFirmwareBytes + kK7MagicLength)) {
    d_.printLog("firmware file of %lld bytes refused: group numbers reach %zu bytes\n", file.length,
                kMaxKeypadFirmwareBytes);
    return false;
  }
  if (!file.read) {
    d_.printLog("base id=%d read upgrade data from file failed\n", baseId);
    return false;
  }
  if (checkK7FirmwareFile(file.bytes) != K7FileCheck::Ok) {
    d_.printLog("magic num compare failed, file path=%s\n", in_.filePath.c_str());
    return false;
  }
  image.assign(file.bytes.begin() + kK7MagicLength, file.bytes.end());
  return true;
}

bool KeypadUpgrade::sendUpgradeSnList(int keyMode, const std::vector<std::string>& keys) {
  bool anyTaken = false;
  BaseFrame answer;
  for (auto& frame : k7KeyListFrames(d_.baseId, keyMode, keys)) {
    d_.sendFrame(frame.data(), static_cast<int>(kK7ListFrameLength));
    for (int t = 0; t < kTries; ++t) {
      if (d_.getDataByCmdIdTypeSize(answer, kWaitMs, 0, kUpgradeKeyList, 0)) {
        anyTaken = true;
        break;
      }
    }
  }
  if (!anyTaken) d_.printLog("got base resp failed when send keypad list\n");
  return anyTaken;
}

bool KeypadUpgrade::sendUpgradeEnter(int keyMode, std::uint16_t crc, std::uint32_t paddedLength) {
  VoteFrame header(kVoteFrameSize, 0);
  buildUpgradeHeaderFrame(header.data(), header.size(), d_.baseId, keyMode, in_.hardware, in_.version, crc,
                          paddedLength);
  BaseFrame answer;
  for (int t = 0; t < kTries && d_.keypadUpgradeRunning; ++t) {
    d_.sendFrame(header.data(), static_cast<int>(kUpgradeHeaderFrameLen));
    if (!d_.getDataByCmdIdTypeSize(answer, kWaitMs, 0, kUpgradeControl, 0)) continue;
    if (answer.p(6) == 1) return true;
    d_.printLog("read BaseRespDownloadStatus, got base resp ok but not expect result, resp cmd=%d, cmdType=%d\n",
                answer.p(0), answer.p(2));
    return false;
  }
  return false;
}

bool KeypadUpgrade::waitBaseUpgradeReady() {
  const platform::Millis start = platform::nowMs();
  BaseFrame answer;
  while (platform::nowMs() - start < kBaseWaitMs && d_.keypadUpgradeRunning && !d_.bStopTask) {
    if (d_.getDataByCmdIdTypeSize(answer, kWaitMs, 0, kUpgradeStatus, 0) && answer.p(6) == 1) return true;
  }
  d_.printLog("wait base station resp timeout or interrupt\n");
  return false;
}

int KeypadUpgrade::waitUpgradeResultList() {
  const platform::Millis start = platform::nowMs();
  BaseFrame answer;
  while (platform::nowMs() - start < kBaseWaitMs && d_.keypadUpgradeRunning && !d_.bStopTask) {
    if (!d_.getDataByCmdIdTypeSize(answer, kWaitMs, 0, kUpgradeStatus, 0)) continue;
    const int count = k7ResultCount(answer);
    if (count == 0) return 0;
    const auto results = readK7ResultList(answer);
    if (results.size() < static_cast<std::size_t>(count))
      d_.printLog("result list announces %d keypads, the frame holds %d\n", count, static_cast<int>(results.size()));
    d_.printLog("base id=%d upgrade result list: all=%d\n", d_.baseId.load(), count);
    for (std::size_t i = 0; i < results.size(); ++i) {
      d_.printLog("\tindex=%02d, sn=%s, result=%d\n", static_cast<int>(i), results[i].sn.c_str(), results[i].result);
      if (results[i].result != 1) d_.fireKeypadParamEvent(d_.baseId, 0, results[i].sn, 56, "FAIL");
    }
    return 0;
  }
  d_.printLog("base id =%d wait base station resp timeout or interrupt\n", d_.baseId.load());
  return -1;
}

int KeypadUpgrade::k7Failure() {
  baseEvent(56, "FAIL");
  return 0;
}

int KeypadUpgrade::keypadFirmwareUpdateK7() {
  const int baseId = d_.baseId;
  d_.testVoteStop = true;
  ScopedBaseLock lock(d_.commandLock);
  std::vector<std::uint8_t> image;
  if (!readKeypadFirmwareFile(image)) {
    d_.fireHDParamEvent(0, 56, "FILE ERROR");
    return -1;
  }
  // The padded image lives in a block of the shared pool, 0xFF behind the image.
  const std::size_t padded = k7PaddedLength(image.size());
  SharedBuffPtr block = BuffPool::blockPool().acquire(image.size() + 256);
  std::fill_n(block->data(), block->capacity(), 0xFF);
  std::copy(image.begin(), image.end(), block->data());
  block->used = padded;
  if (image.size() % 256 != 0)
    d_.printLog("src file len=%d, after adpater len=%d\n", static_cast<int>(image.size()), static_cast<int>(padded));
  const std::uint16_t crc = crc16Xmodem(block->data(), static_cast<int>(padded));
  d_.printLog("file crc=%d, hex=%x\n", crc, crc);

  d_.keypadUpgradeRunning = true;
  struct Running {
    Device& d;
    ~Running() { d.keypadUpgradeRunning = false; }
  } running{d_};

  const std::vector<std::string> keys = splitComma(in_.keys);
  const int keyMode = keys.empty() ? 0 : in_.keyMode;
  if (!keys.empty()) {
    // Keypads 9 and 10 of every ten fit in no list frame whole (6-byte entries): the base
    // cannot update them, and the host hears so before the transfer.
    for (std::size_t i : k7KeysLeftOut(keyMode, keys.size())) {
      const std::uint32_t value = snValueFromText(keys[i]);
      d_.printLog("keypad %s cannot be listed whole, left out\n", keys[i].c_str());
      if (keyMode == 1) d_.fireKeypadParamEvent(baseId, static_cast<int>(value & 0xFFFF), "", 56, "FAIL");
      else d_.fireKeypadParamEvent(baseId, 0, snValueToText(value), 56, "FAIL");
    }
    if (!sendUpgradeSnList(keyMode, keys)) {
      d_.printLog("send keypads list to upgrade failed\n");
      d_.fireHDParamEvent(0, 56, "SEND SN LIST FAILED");
      return -2;
    }
    d_.printLog("send sn list ok, sn count=%d\n", static_cast<int>(keys.size()));
  }
  if (!sendUpgradeEnter(keyMode, crc, static_cast<std::uint32_t>(padded))) {
    d_.printLog("base id=%d notify base station enter download failed\n", baseId);
    return k7Failure();
  }
  if (!waitBaseUpgradeReady()) {
    d_.printLog("base id=%d wait for base station enter download done failed\n", baseId);
    return k7Failure();
  }

  d_.printLog("start to download...\n");
  std::size_t acknowledged = 0;
  bool failed = false;
  BaseFrame answer;
  for (int pageIndex = 0; d_.keypadUpgradeRunning && !d_.bStopTask && acknowledged < padded;) {
    const std::size_t groupStart = static_cast<std::size_t>(pageIndex) * kK7GroupSize;
    if (groupStart >= padded) break;
    for (std::size_t pack = 0; pack < kK7PacksPerGroup && !failed; ++pack) {
      VoteFrame f = k7DataFrame(baseId, pageIndex, static_cast<int>(pack),
                                block->data() + groupStart + pack * kK7PackSize);
      // A network base frames the byte stream by the length byte: there it must count the 42
      // bytes that follow, not the 0xFF a USB base takes in its fixed-size reports.
      if (d_.transportKind() == kTcp) f[3] = static_cast<std::uint8_t>(kK7DataFrameLength - 4);
      bool taken = false;
      for (int t = 0; t < kTries && !taken; ++t) {
        d_.sendFrame(f.data(), static_cast<int>(kK7DataFrameLength));
        taken = d_.getDataByCmdIdTypeSize(answer, kWaitMs, 0, kUpgradeData, 0);
      }
      if (!taken) {
        d_.printLog("recv download packet ack timeout\n");
        d_.printLog("base id=%d send download packet failed\n", baseId);
        failed = true;
      } else {
        acknowledged += kK7PackSize;
      }
    }
    if (failed) break;
    if (pageIndex == kLastPageIndex) {
      d_.printLog("base id=%d downId=255, something was wrong!\n", baseId);
      break;
    }
    ++pageIndex;
    if (!waitBaseUpgradeReady()) {
      d_.printLog("base id=%d wait for base station process download packet done failed\n", baseId);
      return k7Failure();
    }
    baseEvent(55, std::to_string(static_cast<int>(static_cast<float>(acknowledged) * 100.0f / static_cast<float>(padded))));
  }
  if (failed) return k7Failure();

  VoteFrame exitFrame = k7ExitFrame(baseId, keyMode);
  bool exited = false;
  for (int t = 0; t < kTries && !exited; ++t) {
    d_.sendFrame(exitFrame.data(), static_cast<int>(kK7ExitFrameLength));
    exited = d_.getDataByCmdIdTypeSize(answer, kWaitMs, 0, kUpgradeControl, 0);
  }
  if (!exited) {
    d_.printLog("base id=%d notify base station to exit download failed\n", baseId);
    return k7Failure();
  }
  if (waitUpgradeResultList() < 0) {
    d_.printLog("base id=%d wait for base station report download status failed\n", baseId);
    return k7Failure();
  }
  baseEvent(54, "OK");
  return 0;
}

}  // namespace keypad
