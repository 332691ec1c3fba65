// Writes of data to keypads: the shareholder name (a one-page download of its own), the shares
// with their mode, and the data table read from a host's file.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "keypadsdk/data_table.h"
#include "keypadsdk/device.h"
#include "keypadsdk/keypad_download.h"
#include "keypadsdk/keypad_param_frame.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {
namespace {

using namespace keypad_request;

constexpr std::uint8_t kShareholderType = 0x0C;
constexpr std::uint8_t kDataTableType = 4, kDataTableId = 1;
constexpr int kAnswerWaitMs = 60;
constexpr int kTries = 8;
constexpr int kShareholderQueryLimit = 30;

// The start (byte 10 = 1) and end (0) frames of the shareholder name. By SN they carry the
// session's current download serial, which this write does not advance.
VoteFrame shareholderStartFrame(int keyId, const std::string& keySn, std::uint8_t serial, bool start) {
  VoteFrame f = keypadRequestFrame(kDownloadStart, keyId, kRequestLength);
  f[8] = kShareholderType;
  f[10] = start ? 1 : 0;
  if (keyId == kKeyBySn) {
    f[6] = serial;
    SnField sn = downloadSnField(keySn);
    putFrameBytes(f, 11, sn.data(), sn.size());
  }
  return f;
}

VoteFrame shareholderPackFrame(int keyId, std::uint8_t encode, int packs, int pack, const std::uint8_t* name64) {
  VoteFrame f = keypadRequestFrame(kDownloadPack, keyId);
  f[8] = kShareholderType;
  f[9] = encode;
  f[10] = static_cast<std::uint8_t>(packs - 1);
  f[11] = static_cast<std::uint8_t>(pack);
  putFrameBytes(f, 12, name64 + pack * kDownloadPackSize, kDownloadPackSize);
  return f;
}

}  // namespace

int Device::writeKeypadShareholder(int keyId, const std::string& keySn, int encode,
                                   const std::array<std::uint8_t, 64>& name, int nameLength) {
  auto send = [this](VoteFrame& f) { sendFrame(f.data(), static_cast<int>(f.size())); };
  auto exchange = [&](VoteFrame& f, std::uint8_t command, std::uint8_t step) {
    BaseFrame answer;
    for (int attempt = 0; attempt < kTries && !bStopTask; ++attempt) {
      send(f);
      if (getDataByCmdIdMode(answer, kAnswerWaitMs, command, step)) return true;
    }
    return false;
  };
  // The exchanges share the response queue with the session's other commands.
  testVoteStop = true;
  ScopedBaseLock lock(commandLock);
  const std::uint8_t serial = downloadSerial.load();
  VoteFrame start = shareholderStartFrame(keyId, keySn, serial, true);
  if (!exchange(start, kDownloadStart.answerCommand(), kDownloadStart.subType)) {
    fireKeypadParamEvent(baseId, keyId, keySn, 57, "FAIL");
    return 1;
  }
  const int length = std::clamp(nameLength, 0, static_cast<int>(name.size()));
  const int packs = (length + static_cast<int>(kDownloadPackSize) - 1) / static_cast<int>(kDownloadPackSize);
  const auto code = static_cast<std::uint8_t>(encode);
  for (int pack = 0; pack < packs; ++pack) {
    VoteFrame f = shareholderPackFrame(keyId, code, packs, pack, name.data());
    // An unacknowledged pack is no failure: the query finds it missing.
    exchange(f, kKeypadAck, kDownloadStart.subType);
  }
  // The keypad reports the packs that do not exist as missing: complete is every other bit.
  const unsigned expected = ~((1u << packs) - 1) & 0xFFFF;
  printLog("init okBits:%4x\n", expected);
  VoteFrame query = keypadRequestFrame(kDownloadQuery, keyId);
  query[8] = kShareholderType;
  query[9] = code;
  int queries = 1;
  send(query);
  printLog("query packH:%d ,queryTimes:%d \n", 0, queries);
  lastActivityMs = static_cast<std::uint32_t>(getTickMs());
  unsigned okBits = 0xFFFF;
  bool complete = false;
  for (;;) {
    BaseFrame answer;
    if (getDataByCmdIdMode(answer, kAnswerWaitMs, kDownloadQuery.answerCommand(), kDownloadQuery.subType)) {
      okBits = static_cast<unsigned>(answer.p(7) | answer.p(8) << 8);  // low byte first
      printLog("okBits:%4x\n", okBits);
      for (int pack = 0; okBits != 0 && pack < packs; ++pack) {
        if (!(okBits >> pack & 1)) continue;
        printLog("resend:%d package\n", pack);
        VoteFrame f = shareholderPackFrame(keyId, code, packs, pack, name.data());
        send(f);
      }
    }
    if (okBits == expected) {
      printLog("query ok!!!\n");
      complete = true;
      break;
    }
    platform::sleepMs(10);
    send(query);
    ++queries;
    printLog("query packH:%d ,queryTimes:%d \n", 0, queries);
    lastActivityMs = static_cast<std::uint32_t>(getTickMs());
    if (queries >= kShareholderQueryLimit || bStopTask) {
      printLog("query 30 times  ,break \n");
      break;
    }
  }
  VoteFrame end = shareholderStartFrame(keyId, keySn, serial, false);
  const bool ended = exchange(end, kDownloadStart.answerCommand(), kDownloadStart.subType);
  const std::string text(reinterpret_cast<const char*>(name.data()), strnlen(reinterpret_cast<const char*>(name.data()), name.size()));
  fireKeypadParamEvent(baseId, keyId, keySn, 57, complete && ended ? text : "FAIL");
  return 1;
}

int Device::writeKeypadShares(int keyId, const std::string& keySn, int shares, int bolMode) {
  printLog("do writeKeypadShares \n");
  if (!connected || !transportOpen()) return 0;
  VoteFrame f = keypadRequestFrame(kShares, keyId);
  const auto digits = encodeNumberText(std::to_string(shares));
  putFrameBytes(f, 9, digits.data(), 7);
  if (keyId == kKeyBySn) {
    SnField sn = snFieldByLength(keySn);
    putFrameBytes(f, 16, sn.data(), sn.size());
  }
  f[22] = static_cast<std::uint8_t>(bolMode);
  BaseFrame ack;
  bool answered = false;
  {
    testVoteStop = true;
    ScopedBaseLock lock(commandLock);
    answered = keypadExchange(f, kShares.subType, ack, kTries, kAnswerWaitMs);
  }
  if (!answered) {
    fireKeypadParamEvent(baseId, keyId, keySn, 58, "FAIL");
    return 0;
  }
  fireKeypadParamEvent(baseId, keyId, keySn, 58, ack.p(4) != 0 ? formatString("%d,%d", shares, bolMode) : "0");
  return 1;
}

bool Device::writeKeypadDataTable(int keyId, const std::string& keySn, int downType, int downId,
                                  const std::string& filePath) {
  // A folder or a device opens for reading here, but holds no table (or never ends): only a
  // regular file counts as opened.
  std::error_code error;
  std::ifstream file;
  if (std::filesystem::is_regular_file(filePath, error)) file.open(filePath, std::ios::binary | std::ios::ate);
  const std::streamoff fileLength = file.is_open() && file ? static_cast<std::streamoff>(file.tellg()) : -1;
  printLog("\nwriteKeypadDataTable (keyid:%d,keysn:%s,downType:%d,downId:%d,file:%s)\n", keyId, keySn.c_str(), downType,
           downId, filePath.c_str());
  printLog("\nfile:%s, filelen:%lld hex:%llx\n", filePath.c_str(), static_cast<long long>(fileLength),
           static_cast<unsigned long long>(fileLength));
  if (fileLength < 0) {
    fireHDParamEvent(0, 60, "FILE ERROR");
    return false;
  }
  if (downType != kDataTableType || downId != kDataTableId) return true;
  DataTableFile table = readDataTableFile(file);
  printLog("ItemNum:%lld\n", table.itemNum);
  if (!table.countValid) {
    // The count sizes the table: a negative one means nothing, and more items than one
    // download holds could never reach the keypad.
    printLog("ItemNum %lld outside 0..%zu\n", table.itemNum, kMaxDataTableItems);
    fireHDParamEvent(0, 60, "FILE ERROR");
    return false;
  }
  for (const auto& text : table.texts) printLog("Text:%s\n", text.c_str());
  downloadToKeypad(keyId, keySn, kDataTableType, kDataTableId, buildDataTable(table.texts));
  return true;
}

}  // namespace keypad
