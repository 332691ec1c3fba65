#include "keypadsdk/result_table.h"

#include <algorithm>

#include "keypadsdk/keypad_param_frame.h"
#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

constexpr int kHomeworkTables = 9;
constexpr std::size_t kHomeworkLogBytes = 300;

void logLine(const ResultLog& log, const std::string& line) {
  if (log.line) log.line(line);
}

// A text of at most `maxBytes` bytes that ends at the first zero (or 0xFF, when it counts
// as zero) byte.
std::string boundedText(const std::uint8_t* p, std::size_t maxBytes, bool ffEnds) {
  std::string out;
  for (std::size_t i = 0; i < maxBytes && p[i] != 0 && !(ffEnds && p[i] == 0xFF); ++i)
    out += static_cast<char>(p[i]);
  return out;
}

// String (0xF2) and digit (0xF1) tables: the name from byte 8, then entry i in packet i. The
// count is the keypad's, so only the entries inside the buffer are listed, and the header
// gives how many that is.
std::string decodeEntryTable(const std::vector<std::uint8_t>& data, bool digits) {
  const std::size_t stated = data[1];
  const std::size_t fit = data.size() / kResultPacketBytes - 1;
  const std::size_t n = std::min(stated, fit);
  std::string text = formatString("%s:%d,", boundedText(data.data() + 8, 8, false).c_str(), static_cast<int>(n));
  for (std::size_t i = 1; i <= n; ++i) {
    const std::uint8_t* entry = data.data() + kResultPacketBytes * i;
    text += formatString("%d:", static_cast<int>(i));
    text += digits ? digitsToLetters(bcdToText(entry, 4)) : boundedText(entry, kResultPacketBytes, true);
    if (i < n) text += ",";
  }
  return text;
}

}  // namespace

std::string resultKeySn(const SnField& sn) {
  if (sn[0] == 0xFF && sn[1] == 0xFF)
    return snValueToText(static_cast<std::uint32_t>(sn[2]) << 24 | sn[3] << 16 | sn[4] << 8 | sn[5]);
  return macToHex(sn.data());
}

VoteFrame resultRequestFrame(KeypadRequest step, std::uint16_t keyField, std::uint8_t type, std::uint8_t id,
                             std::uint8_t segment, std::uint16_t mask, const SnField* sn) {
  VoteFrame f = keypadRequestFrame(step, keyField);
  f[8] = type;
  f[9] = id;
  f[10] = segment;
  f[11] = static_cast<std::uint8_t>(mask);
  f[12] = static_cast<std::uint8_t>(mask >> 8);
  if (sn) std::copy(sn->begin(), sn->end(), f.begin() + 13);
  return f;
}

ResultBuffer::ResultBuffer(int packH, int packL)
    : packH_(std::clamp(packH, 0, 255)),
      packL_(std::clamp(packL, 0, 255)),
      bytes_(static_cast<std::size_t>(kResultSegmentPackets * packH_ + packL_ + 18) * kResultPacketBytes, 0) {}

std::uint16_t ResultBuffer::wanted(int segment) const {
  if (segment < packH_) return 0xFFFF;
  if (segment > packH_) return 0;
  // The keypad names the last packet; a segment never holds more than 16.
  return packL_ >= kResultSegmentPackets - 1 ? 0xFFFF : static_cast<std::uint16_t>((1u << (packL_ + 1)) - 1);
}

bool ResultBuffer::store(int segment, int index, const std::uint8_t* data16) {
  if (segment < 0 || index < 0 || (wanted(segment) >> std::min(index, 16) & 1) == 0) return false;
  std::copy_n(data16, kResultPacketBytes,
              bytes_.begin() + static_cast<std::ptrdiff_t>((kResultSegmentPackets * segment + index) * kResultPacketBytes));
  return true;
}

std::optional<std::string> decodeHomeworkTable(const std::uint8_t* d, std::size_t size, const ResultLog& log) {
  if (size < kResultPacketBytes) {
    logLine(log, "home work table outside the result\n");
    return std::nullopt;
  }
  // The length counts the table's bytes from its header; a negative one ends the table at once.
  const int len = (static_cast<std::int8_t>(d[1]) + 1) * 16;
  logLine(log, formatString("F4 table len:%d byte\n", len));
  if (log.hex) log.hex("HOME WORK", d, std::min({static_cast<std::size_t>(std::max(len, 0)), kHomeworkLogBytes, size}));
  std::string text = formatString("%d,%d,%d:", d[2], d[3], d[4]);
  const std::size_t end = std::min(size, 8 + static_cast<std::size_t>(std::max(len, 0)));
  auto byteAt = [&](std::size_t at) -> std::uint8_t { return at < end ? d[at] : 0; };
  std::size_t at = 8;
  while (byteAt(at) != 0) {
    const std::uint8_t b = d[at];
    if (b < 0xF0) {
      text += static_cast<char>(b + 0x40);
      at += 1;
    } else {
      // 0xF0 is an empty item; 0xF1-0xFF carry that many letters, cut at the table's end.
      const std::size_t n = b & 0x0F;
      for (std::size_t k = 1; k <= n && at + k < end; ++k) text += static_cast<char>(d[at + k] + 0x40);
      at += n + 1;
    }
    if (byteAt(at) != 0) text += ",";
  }
  return text;
}

std::vector<ResultEvent> decodeResultTable(const SnField* sn, const std::vector<std::uint8_t>& data, int answeredType,
                                           int resultId, float time, const ResultLog& log) {
  const std::string keySn = sn ? resultKeySn(*sn) : std::string();
  const ResultEvent error{keySn, 0, formatString("GET RESULT ERROR:%d,%d", answeredType, resultId), true};
  if (data.size() < 2 * kResultPacketBytes) return {error};
  std::vector<ResultEvent> events;
  switch (data[0]) {
    case 0xF2:
      logLine(log, "string talbe\n");
      return {ResultEvent{keySn, time, decodeEntryTable(data, false)}};
    case 0xF1:
      logLine(log, "bcd talbe\n");
      return {ResultEvent{keySn, time, decodeEntryTable(data, true)}};
    case 0xF0:
      logLine(log, "simple table!\n");
      return {ResultEvent{keySn, time, ""}};
    case 0xF4:
      // Homework tables are reported without the keypad's SN.
      if (auto text = decodeHomeworkTable(data.data(), data.size(), log)) events.push_back({"", time, *text});
      return events;
    case 0xF5: {
      std::size_t start = kResultPacketBytes;
      for (int j = 0; j < kHomeworkTables; ++j) {
        const int length = static_cast<std::int8_t>(data[3 + j]);
        logLine(log, formatString("table %d len:%d", j, length));
        const std::size_t at = std::min(start, data.size());
        if (auto text = decodeHomeworkTable(data.data() + at, data.size() - at, log))
          events.push_back({"", time, *text});
        // A negative length takes no room: the next table starts where this one did.
        start += static_cast<std::size_t>(std::max(length + 1, 0)) * kResultPacketBytes;
      }
      return events;
    }
    default:
      if (answeredType == kResultPlainText) return {ResultEvent{keySn, time, boundedText(data.data(), data.size(), false)}};
      logLine(log, "errot table!\n");
      // The error is the result's one event: no empty result follows it.
      return {error};
  }
}

std::vector<std::uint16_t> resultKeyIds(const std::string& text) {
  std::vector<std::uint16_t> ids;
  for (int id : parseIdRanges(text))
    if (id >= 0 && id < kResultBySn) ids.push_back(static_cast<std::uint16_t>(id));
  return ids;
}

}  // namespace keypad
