#pragma once
// Long keypad results fetched through the base (command 0x20): the queue record, the request
// frames, the buffer the 16-byte packets fill, and the decoders that turn a filled buffer into
// result texts. Everything in the buffer came over the radio from a keypad, so every header
// count and length is checked against the buffer before it is followed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "keypadsdk/base_commands.h"
#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/vote_frame.h"

namespace keypad {

// Key id of a query whose keypad is named by its SN field.
constexpr std::uint16_t kResultBySn = 0xFFFF;

struct ResultQuery {
  std::uint16_t keyId = 0;
  std::uint8_t type = 0;
  std::uint8_t id = 0;
  float time = 0;   // seconds; 0 from the host
  SnField sn{};     // used only with kResultBySn
};

// The keypad's answers come back under 0xA0 with the request's step (its sub-type) in payload
// byte 3: the ask's answer gives packH and packL in bytes 6-7, a packet its segment and index in
// 6-7 and its 16 bytes in 8-23.
constexpr std::uint8_t kResultAnswer = keypad_request::kResultAsk.answerCommand();
constexpr std::size_t kResultPacketPayload = 24;
// The answered type of a result that is plain text rather than a table.
constexpr std::uint8_t kResultPlainText = 4;
constexpr std::size_t kResultPacketBytes = 16;
constexpr int kResultSegmentPackets = 16;

// The 30-byte request of a step (F5 AA AA 1A 20 ...): `keyField` in bytes 5-6 (high byte
// first), the step, type and id in 7-9, the segment in 10, the wanted packets' mask in 11-12
// (low byte first) and, when given, the SN field in 13-18.
VoteFrame resultRequestFrame(KeypadRequest step, std::uint16_t keyField, std::uint8_t type, std::uint8_t id,
                             std::uint8_t segment = 0, std::uint16_t mask = 0, const SnField* sn = nullptr);

// The SN text a result fetched by SN is reported with: the decimal form for FF FF fields, the
// twelve hexadecimal digits otherwise.
std::string resultKeySn(const SnField& sn);

// The fetch buffer of one result: packH full segments of 16 packets, then a last segment of
// packL + 1 packets, with 17 spare zero packets after them so the decoders always find a
// table header and a terminating zero.
class ResultBuffer {
 public:
  ResultBuffer(int packH, int packL);
  int fullSegments() const { return packH_; }
  // The packets a segment holds as a mask: all 16 for a full segment, 0..packL for the last.
  std::uint16_t wanted(int segment) const;
  // Stores packet `index` of `segment` (16 bytes). A packet that does not belong to the result
  // (a segment past the last, an index past 15, or past packL in the last segment) is not
  // stored: false.
  bool store(int segment, int index, const std::uint8_t* data16);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  int packH_, packL_;
  std::vector<std::uint8_t> bytes_;
};

// A decoder's log lines and hex dumps (either may be empty).
struct ResultLog {
  std::function<void(const std::string& line)> line;
  std::function<void(const std::string& label, const std::uint8_t* bytes, std::size_t n)> hex;
};

// One key event (mode 1) a decoded result raises; `error` marks the "GET RESULT ERROR" event.
struct ResultEvent {
  std::string keySn;
  float time = 0;
  std::string text;
  bool error = false;
};

// The text of a homework table (kinds 0xF4 and 0xF5): "d2,d3,d4:" then the letter items from
// byte 8. Empty when the table's 16-byte header lies outside `size`.
std::optional<std::string> decodeHomeworkTable(const std::uint8_t* table, std::size_t size, const ResultLog& log);

// The events a fetched buffer gives, by its first byte: string table (0xF2), digit table
// (0xF1), simple table (0xF0, empty text), one homework table (0xF4), nine homework tables
// (0xF5), plain text (answered type 4), else the error event alone. `sn` names a keypad
// fetched by SN (its keySn), nullptr one fetched by key id.
std::vector<ResultEvent> decodeResultTable(const SnField* sn, const std::vector<std::uint8_t>& data, int answeredType,
                                           int resultId, float time, const ResultLog& log);

// The key ids of a result request's keypad list ("3,5-7": 3, 5, 6, 7), by the id list grammar
// of the exports; ids that are no key id (above 0xFFFE) are left out.
std::vector<std::uint16_t> resultKeyIds(const std::string& text);

}  // namespace keypad
