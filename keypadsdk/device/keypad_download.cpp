// Paged downloads to keypads: a start frame, pages of 16 packs of 16 bytes each followed by
// queries for the packs the keypad still misses, and an exit frame carrying the keypad's verdict.
#include <algorithm>
#include <array>
#include <string>

#include "keypadsdk/device.h"
#include "keypadsdk/keypad_download.h"
#include "keypadsdk/keypad_param_frame.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {
namespace {

using namespace keypad_request;

constexpr int kAnswerWaitMs = 60;
constexpr int kStartTries = 8, kExitTries = 8;
constexpr int kQueryLimit = 50;
constexpr int kPackGapMs = 10, kQueryGapMs = 10;

void putDownloadSn(VoteFrame& f, const std::string& keySn) {
  SnField sn = downloadSnField(keySn);
  putFrameBytes(f, 11, sn.data(), sn.size());
}

}  // namespace

SnField downloadSnField(const std::string& keySn) { return textToSnField(keySn, SnTest::TwelveDigit); }

VoteFrame downloadStartFrame(int keyId, const std::string& keySn, std::uint8_t serial, std::uint8_t type,
                             std::uint8_t id, bool start) {
  VoteFrame f = keypadRequestFrame(kDownloadStart, keyId, kRequestLength);
  f[8] = type;
  f[9] = id;
  f[10] = start ? 1 : 0;
  if (keyId == kKeyBySn) {
    f[6] = serial;
    putDownloadSn(f, keySn);
  }
  return f;
}

VoteFrame downloadPackFrame(int keyId, std::uint8_t type, std::uint8_t id, std::uint8_t pageIndex,
                            std::uint8_t packIndex, const std::uint8_t* pack16) {
  VoteFrame f = keypadRequestFrame(kDownloadPack, keyId);
  f[8] = type;
  f[9] = id;
  f[10] = pageIndex;
  f[11] = packIndex;
  putFrameBytes(f, 12, pack16, kDownloadPackSize);
  return f;
}

VoteFrame downloadQueryFrame(int keyId, const std::string& keySn, std::uint8_t serial, std::uint8_t pageIndex) {
  VoteFrame f = keypadRequestFrame(kDownloadQuery, keyId);
  f[10] = pageIndex;
  if (!keySn.empty()) {
    f[5] = 0xFF;
    f[6] = serial;
    putDownloadSn(f, keySn);
  }
  return f;
}

void Device::downloadToKeypad(int keyId, const std::string& keySn, std::uint8_t type, std::uint8_t id,
                              const std::vector<std::uint8_t>& data) {
  if (data.size() > kMaxDownloadLength) {
    // Page indexes are one byte: a page beyond 256 would overwrite the keypad's first pages.
    printLog("download of %zu bytes refused, at most %zu\n", data.size(), kMaxDownloadLength);
    fireKeypadParamEvent(baseId, keyId, keySn, 60, "FAIL");
    return;
  }
  testVoteStop = true;
  needStopDownload = false;
  ScopedBaseLock lock(commandLock);
  std::uint8_t serial = downloadSerial.load();
  serial = serial >= 254 ? 1 : serial + 1;  // 255 is never used
  downloadSerial = serial;

  auto send = [this](VoteFrame& f) { sendFrame(f.data(), static_cast<int>(f.size())); };
  auto exchange = [&](VoteFrame& f, int tries, std::uint8_t step, BaseFrame& answer, const char* logLine) {
    for (int attempt = 0; attempt < tries; ++attempt) {
      if (logLine) printLog("%s", logLine);
      send(f);
      if (getDataByCmdIdMode(answer, kAnswerWaitMs, kDownloadStart.answerCommand(), step)) return true;
    }
    return false;
  };

  VoteFrame start = downloadStartFrame(keyId, keySn, serial, type, id, true);
  BaseFrame answer;
  if (!exchange(start, kStartTries, kDownloadStart.subType, answer, nullptr)) {
    lastActivityMs = static_cast<std::uint32_t>(getTickMs());
    fireHDParamEvent(baseId, 60, "FAIL");
    return;
  }
  printLog("start download \n");
  lastDownloadPercent = -1;
  const std::size_t length = data.size();
  std::size_t offset = 0;
  for (;;) {
    const std::size_t pageLength = std::min(kDownloadPageSize, length - offset);
    if (pageLength == 0) {
      printLog("readLen is 0, finish\n");
      break;
    }
    std::array<std::uint8_t, kDownloadPageSize> page{};
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), pageLength, page.begin());
    const auto pageIndex = static_cast<std::uint8_t>(offset / kDownloadPageSize);
    auto packFrame = [&](int pack) {
      return downloadPackFrame(keyId, type, id, pageIndex, static_cast<std::uint8_t>(pack),
                               page.data() + pack * kDownloadPackSize);
    };
    // A short last page still goes out as all 16 packs, padded with zeros.
    for (int pack = 0; pack < kDownloadPacksPerPage; ++pack) {
      printLog("send packH:%d,packL:%d\n", pageIndex, pack);
      VoteFrame f = packFrame(pack);
      send(f);
      platform::sleepMs(kPackGapMs);
    }
    VoteFrame query = downloadQueryFrame(keyId, keySn, serial, pageIndex);
    unsigned okBits = 0xFFFF;
    bool pageFailed = false;
    for (int queries = 0; okBits != 0;) {
      send(query);
      ++queries;
      printLog("query packH:%d ,queryTimes:%d \n", pageIndex, queries);
      lastActivityMs = static_cast<std::uint32_t>(getTickMs());
      // A stopping session answers nothing more: the page fails at once instead of after 50 queries.
      if (queries >= kQueryLimit || bStopTask) {
        printLog("query 50 times ,break \n");
        fireKeypadParamEvent(baseId, keyId, keySn, 60, "FAIL");
        pageFailed = true;
        break;
      }
      if (getDataByCmdIdMode(answer, kAnswerWaitMs, kDownloadQuery.answerCommand(), kDownloadQuery.subType)) {
        okBits = static_cast<unsigned>(answer.p(7) | answer.p(8) << 8);  // low byte first
        printLog("okBits:%4x\n", okBits);
        for (int pack = 0; pack < kDownloadPacksPerPage; ++pack) {
          if (!(okBits >> pack & 1)) continue;
          printLog("resend:%d package\n", pack);
          VoteFrame f = packFrame(pack);
          send(f);
        }
      }
      platform::sleepMs(kQueryGapMs);
    }
    if (pageFailed) break;
    printLog("query is ok packH:%d\n", pageIndex);
    offset += pageLength;
    printLog("readPos =:%d\n", static_cast<int>(offset));
    const int percent = static_cast<int>(static_cast<double>(offset) * 100.0 / static_cast<double>(length));
    printLog("download percent:%d%%\n", percent);
    if (percent != lastDownloadPercent) {
      lastDownloadPercent = percent;
      fireKeypadParamEvent(baseId, keyId, keySn, 61, std::to_string(percent));
    }
    if (needStopDownload) {
      // The keypad is left without an exit frame, as a stop always did.
      fireHDParamEvent(baseId, 60, "STOPED");
      return;
    }
  }
  printLog("exit download \n");
  VoteFrame exitFrame = downloadStartFrame(keyId, keySn, serial, type, id, false);
  if (exchange(exitFrame, kExitTries, kDownloadStart.subType, answer, "send exit download\n")) {
    printLog("send exit download KeypadDownloadStatusRep\n");
    fireKeypadParamEvent(baseId, keyId, keySn, 60, std::to_string(answer.p(6)));
  } else {
    fireKeypadParamEvent(baseId, keyId, keySn, 60, "FAIL");
  }
}

}  // namespace keypad
