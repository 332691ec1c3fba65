// The report reader's decoding: report frames of every kind, under the vote states that
// change them, against the key events and log lines they give. The session is not connected;
// frames are handed to parseReport as the receive thread would.
#include <gtest/gtest.h>

#include "device_test_support.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/testing/keypad_reports.h"
#include "keypadsdk/text_chunk_table.h"
#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

using sim::answerRecord;
using sim::Bytes;
using sim::join;
using sim::keyIdRecord;
using sim::keypadReport;
using sim::sized;
using sim::sn10Record;
using sim::sn12Record;
using sim::snBytes;
using sim::tenAnswerRecord;
using sim::tenAnswerReport;
using sim::textPartReport;
using sim::word;

BaseFrame frameOf(const Bytes& bytes) {
  BaseFrame f;
  std::copy_n(bytes.begin(), std::min(bytes.size(), f.data.size()), f.data.begin());
  f.length = static_cast<std::int32_t>(std::min(bytes.size(), f.data.size()));
  return f;
}

Bytes report(std::uint8_t kind, const Bytes& data, std::uint8_t seq = 1) {
  return keypadReport(0, seq, kind, data, static_cast<std::uint8_t>(std::max<std::size_t>(0x1F, data.size() + 5)));
}

// Records the voice and picture records handed over and knows one voice keypad.
class FakeVoiceKeypads : public VoiceKeypads {
 public:
  void takeKeypadRecord(std::uint8_t kind, const std::uint8_t* record) override {
    taken.push_back(formatString("%02X:%s", kind, snValueToText(record[2] << 24 | record[3] << 16 | record[4] << 8 | record[5]).c_str()));
  }
  bool countMessage(const std::string& sn) override {
    if (sn != "0000000001") return false;
    ++messages;
    return true;
  }
  std::vector<std::string> taken;
  int messages = 0;
};

class ReportParserTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    device.logMode = 1;
    device.workFolder = folder.path().string();  // the vote-again file of a vote start goes here
    device.setVoiceKeypads(&voice);
    TextChunkTable::instance().clear();
  }
  // Parses each frame in turn and returns the key events.
  std::vector<std::string> parse(const std::vector<Bytes>& frames, const ReportVoteState& vote = {}) {
    for (const auto& f : frames) device.parseReport(frameOf(f), vote);
    return host.events("key:");
  }
  platform::testing::TestFolder folder{"report-parser"};
  FakeVoiceKeypads voice;
  Device device{&host};
};

const Bytes kAbc8 = {0x12, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // digits 1 2 3, then the end

TEST_F(ReportParserTest, ReportsByKeyIdGiveTheirEvents) {
  struct Case {
    const char* name;
    ReportVoteState vote;
    std::vector<Bytes> frames;
    std::vector<std::string> events;
    const char* log = nullptr;
  } cases[] = {
      {"kind 1: single values up to a key id of FFFF", {},
       {report(1, {0, 7, 3, 0, 8, 1, 0xFF, 0xFF, 9, 0, 9, 9})}, {"0/7//1/0.0/3", "0/8//1/0.0/1"}, "danzhi------"},
      {"kind 2: choice bits low byte first", {}, {report(2, {0, 7, 0x05, 0x00, 0, 50})}, {"0/7//1/1.0/AC"}},
      {"kind 2: the same answer again is a repeat, a new time is not", {},
       {report(2, {0, 7, 0x05, 0x00, 0, 50}), report(2, {0, 7, 0x05, 0x00, 0, 50}), report(2, {0, 7, 0x05, 0x00, 0, 60})},
       {"0/7//1/1.0/AC", "0/7//1/1.2/AC"}, "keypad1 id=7 repeat time=50, result=AC"},
      {"kind 3: digits, as letters in vote mode 10", {.voteMode = 10},
       {report(3, join({{0, 7}, kAbc8, {0, 100}}))}, {"0/7//1/2.0/ABC"}},
      {"kind 3: digits in other modes", {}, {report(3, join({{0, 7}, kAbc8, {0, 100}}))}, {"0/7//1/2.0/123"}},
      {"kind 4 sub-type 15: no items gives the item number alone", {},
       {report(4, {0, 7, 0x15, 9, 0xFF, 0xFF, 0})}, {"0/7//1/0.0/9,"}},
      {"kind 4 sub-type 15: items up to FFFF", {},
       {report(4, {0, 7, 0x15, 9, 0, 1, 5, 0, 2, 6, 0xFF, 0xFF, 0, 3, 7})}, {"0/7//1/0.0/9,1:5", "0/7//1/0.0/9,2:6"}},
      {"kind 4 sub-type 17: two 9-byte records in vote mode 22", {.voteMode = 22},
       {report(4, {0, 7, 0x17, 9, 0, 1, 0x12, 0x34, 0x56, 0x78, 0x9F, 0xFF, 0xFF, 0, 2, 0x11, 0xFF, 0xFF, 0xFF, 0xFF,
                   0xFF, 0xFF})},
       {"0/7//1/0.0/9,1:123456789", "0/7//1/0.0/9,2:11"}},
      {"kind 4 sub-type 17: three 6-byte records otherwise", {},
       {report(4, {0, 7, 0x17, 9, 0, 1, 0x12, 0x3F, 0xFF, 0xFF, 0, 2, 0x45, 0xFF, 0xFF, 0xFF, 0, 3, 0x6F, 0, 0, 0})},
       {"0/7//1/0.0/9,1:123", "0/7//1/0.0/9,2:45", "0/7//1/0.0/9,3:6"}},
      {"kind 5: letter answers", {}, {report(5, {0, 7, 0x12, 0x3F, 0xFF, 0xFF, 0xFF, 0, 50})}, {"0/7//1/1.0/ABC"}},
      {"kind 6: exam text in vote mode 14", {.voteMode = 14},
       {report(6, join({{0, 7, 0, 50, 3}, sized({'h', 'i'}, 16)}))}, {"0/7//1/1.0/3:hi"}},
      {"kind 6: FF FF gives the count as mode 13", {}, {report(6, join({{0, 7, 0xFF, 0xFF, 4}, sized({}, 16)}))},
       {"0/7//13/0.0/4"}},
      {"kind 6: FF and a value", {}, {report(6, join({{0, 7, 0xFF, 2, 3}, sized({'a', 'b'}, 16)}))},
       {"0/7//1/0.0/2,3,ab"}},
      {"kind 6: a text of one part", {}, {report(6, join({{0, 7, 0, 50, 1}, sized({'y', 'e', 's'}, 16)}))},
       {"0/7//1/1.0/yes"}},
      {"kind 6: vote mode 1 option 4", {.voteMode = 1, .mode1Option = 4},
       {report(6, join({{0, 7}, kAbc8, {0, 100, 100, 7, 1, 2, 3, 4, 5, 6}}))}, {"0/7//1/2.0/123,4.00,7,010203040506"}},
      {"kind 6: a frame too short for its fields", {}, {keypadReport(0, 1, 6, {0, 7, 0, 50, 1, 'a'}, 11)}, {},
       "short keypad report kind 6, 11 bytes"},
      {"kind 7: values with time", {}, {report(7, {0, 7, 42, 0, 0, 50})}, {"0/7//1/1.0/42"}},
      {"kind 10: status with the charging flag", {}, {report(10, {0, 7, 3, 0x80 | 25, 9, 0})}, {"0/7//2/0.0/3,1,1.00,9"}},
      {"kind 11 sub-type 1: identity with a version", {},
       {report(11, {0, 7, 1, 0, 0, 1, 2, 3, 0xAB, 0xCD, 0xEF, 1, 2, 3, 0xA0, 1, 2, 3})},
       {"0/7/ABCDEF010203/5/0.0/1,2,v1.2.3"}},
      {"kind 11 sub-type 4: a text", {}, {report(11, {0, 7, 4, 'h', 'e', 'y', 0})}, {"0/7//3/0.0/hey"}},
      {"kind 12 type 2: one event per sequence byte", {},
       {report(12, {0, 7, 2, 0, 5, 9}), report(12, {0, 7, 2, 0, 6, 9}), report(12, {0, 7, 2, 0, 8, 10})},
       {"0/7//7/0.0/5", "0/7//7/0.0/8"}},
      {"kind 12 type 3: function keys", {}, {report(12, {0, 7, 3, 1, 8, 0, 0, 7, 3, 4, 9, 3})},
       {"0/7//4/0.0/8", "0/7//4/0.0/R52:9"}},
      {"kind 13: extended status", {}, {report(13, {1, 0, 7, 1, 0x80 | 50, 2, 3, 4, 5, 1, 0, 0, 0xFF, 0xFF})},
       {"0/7//2/0.0/1,1,2.00,2,3,4,5,256"}},
      {"kind 13 without its flag", {}, {report(13, {0, 0, 7, 1, 50, 2, 3, 4, 5, 1, 0, 0})}, {}},
      {"an unknown kind is logged", {}, {report(9, {0, 7, 1})}, {}, "unknow type:9"},
      {"a report without content", {}, {report(1, {0, 7, 3}, 0xFF)}, {}},
      {"0xB0 1B: a key value by key id", {}, {sim::answerFrame(0xB0, 0, 7, {0x1B, 5})}, {"0/7//4/0.0/5"}},
      {"0xB0 1B: a key value by SN", {},
       {sim::answerFrame(0xB0, 0xFF, 0xFF, {0x1B, 5, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12})},
       {"0/65535/123456789012/4/0.0/5"}},
      {"0xD9 8: a key value", {}, {sim::answerFrame(0xD9, 8, 3, {1, 2})}, {"0/0//4/0.0/3,258"}},
      {"a frame without a header", {}, {{0xF5, 0xAA, 0x00, 0x1F, 0xE0, 0, 5, 1, 1}}, {}, "!!!got a nullptr KeyEventRep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    device.repeatFilter.clear();
    EXPECT_EQ(parse(c.frames, c.vote), c.events);
    if (c.log) {
      EXPECT_TRUE(host.has(c.log)) << c.log;
    }
  }
}

TEST_F(ReportParserTest, ReportsBySnGiveTheirEvents) {
  const Bytes sn6 = {1, 2, 3, 4, 5, 6};
  const ReportVoteState exam{.voteMode = 14, .questionTypesActive = true, .questionTypes = {1, 3}};
  struct Case {
    const char* name;
    ReportVoteState vote;
    std::vector<Bytes> frames;
    std::vector<std::string> events;
    const char* log = nullptr;
  } cases[] = {
      {"kind 20 type 0: power on", {}, {report(20, sn12Record(0, sn6, 50, {0x63}))},
       {"0/65535/010203040506/2/1.0/poweron"}},
      {"kind 20 type 0: status", {}, {report(20, sn12Record(0, sn6, 50, {1, 0x80 | 25, 3, 4, 5}))},
       {"0/65535/010203040506/2/1.0/1,1,1.00,3,4,5"}},
      {"kind 20 type 1: letters in vote mode 10", {.voteMode = 10}, {report(20, sn12Record(1, sn6, 50, kAbc8))},
       {"0/65535/010203040506/1/1.0/ABC"}},
      {"kind 20 type 2: exam answers by question type", exam,
       {report(20, join({sn12Record(2, sn6, 50, {0, 2, 0x12, 0x5F}), sn12Record(2, sn6, 50, {0, 1, 0x12, 0x3F})})),
        report(20, sn12Record(2, sn6, 50, {0, 3, 0x12, 0x3F}))},
       {"0/65535/010203040506/1/1.0/2:125", "0/65535/010203040506/1/1.0/1:ABC", "0/65535/010203040506/1/1.0/3:"}},
      {"kind 20 type 2: vote mode 22 skips question FFFF", {.voteMode = 22},
       {report(20, join({sn12Record(2, sn6, 50, {0xFF, 0xFF, 0x12, 0x3F}), sn12Record(2, sn6, 50, {0x00, 0x80, 0x45, 0xFF})}))},
       {"0/65535/010203040506/1/1.0/128:45"}},
      {"kind 20 type 3: a question and its answer", {}, {report(20, sn12Record(3, sn6, 50, {0, 5, 0x12, 0x3F}))},
       {"0/65535/010203040506/1/1.0/5:123"}},
      {"kind 20 type 4: letters", {}, {report(20, sn12Record(4, sn6, 50, {0x12, 0x3F}))},
       {"0/65535/010203040506/1/1.0/ABC"}},
      {"kind 20 type 0B: identity in vote mode 40 with its own key id", {.voteMode = 40},
       {report(20, sn12Record(0x0B, sn6, 50, {1, 2, 3, 4, 0, 9}))}, {"0/9/010203040506/5/1.0/2,3,4"}},
      {"kind 20 type 0B: a text otherwise", {}, {report(20, sn12Record(0x0B, sn6, 50, {0, 0x12, 0x3F}))},
       {"0/65535/010203040506/3/1.0/123"}},
      {"kind 20 type 0C: numbered keys", {},
       {report(20, join({sn12Record(0x0C, sn6, 0, {2, 5, 9}), sn12Record(0x0C, sn6, 0, {2, 6, 9})}))},
       {"0/65535/010203040506/7/0.0/5"}},
      {"kind 21 type 0 F0: a text with the voltage", {}, {report(21, sn10Record(0, 1234, {0, 0, 0xF0, 25, 'h', 'i'}))},
       {"0/65535/0000001234/2/0.0/hi,1.00"}},
      {"kind 21 type 0: versions", {}, {report(21, sn10Record(0, 1234, {0, 0, 7, 8, 1, 2, 3, 0x80 | 25, 4, 5}))},
       {"0/65535/0000001234/2/0.0/7,8,V1.2.3,1,1.00,4,5"}},
      {"kind 21 type 6: item time x100 in vote mode 14", {.voteMode = 14},
       {report(21, sn10Record(6, 1234, {0, 2, 3, 0, 1, 4, 0x12, 0x3F, 0xFF, 0xFF, 0xFF}))},
       {"0/65535/0000001234/1/100.0/4,3:123"}},
      {"kind 21 type 6: item time x20 otherwise", {},
       {report(21, sn10Record(6, 1234, {0, 2, 3, 0, 1, 4, 0x12, 0x3F, 0xFF, 0xFF, 0xFF}))},
       {"0/65535/0000001234/1/20.0/4,3:123"}},
      {"kind 21 type 1: the answer with a whole-byte voltage in vote mode 1", {.voteMode = 1},
       {report(21, sn10Record(1, 1234, {0, 0, 0, 50, 0x12, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 100}))},
       {"0/65535/0000001234/1/1.0/123,4.00"}},
      {"kind 21 type 1: phone keys in vote mode 4", {.voteMode = 4}, {report(21, sn10Record(1, 1234, {0, 0, 0, 50, 0xAB, 0x1F}))},
       {"0/65535/0000001234/1/1.0/*#1"}},
      {"kind 21 type 0B: versions in vote mode 40", {.voteMode = 40},
       {report(21, sn10Record(0x0B, 1234, {0, 0, 1, 0, 3, 4, 5, 6}))}, {"0/65535/0000001234/5/5.1/0,3,4.5.6"}},
      {"kind 21 types 0C and 0E: a key and a clock", {},
       {report(21, join({sn10Record(0x0C, 1234, {0, 0, 0, 7}), sn10Record(0x0E, 1234, {0, 0, 0, 1, 2, 0, 3, 4, 5, 6})}))},
       {"0/65535/0000001234/4/0.0/7", "0/65535/0000001234/6/0.0/1,2,3:4:5:6"}},
      {"kind 21 type 63: a firmware confirmation, no event", {}, {report(21, sn10Record(0x63, 1234, {0, 0, 1, 0, 2, 3, 4}))},
       {}, "get keypad upgrade ack, sn=0000001234, status=1, 2.3.4"},
      {"kind 22: a text of one part in vote mode 12", {.voteMode = 12},
       {textPartReport(0, 1, 22, 1234, 0, 50, 1, 0, "hello")}, {"0/65535/0000001234/1/1.0/hello"}},
      {"kind 22: a part with its index in vote mode 14", {.voteMode = 14},
       {textPartReport(0, 1, 22, 1234, 0, 50, 3, 2, "hello")}, {"0/65535/0000001234/1/1.0/2:hello"}},
      {"kind 22: parts 0, 2, 1 of three join in index order, a repeated part counts once", {.voteMode = 12},
       {textPartReport(0, 1, 22, 1234, 0, 50, 3, 0, "aaaaaaaaaaaaaaaa"), textPartReport(0, 2, 22, 1234, 0, 50, 3, 2, "cc"),
        textPartReport(0, 3, 22, 1234, 0, 50, 3, 2, "cc"), textPartReport(0, 4, 22, 1234, 0, 50, 3, 1, "bbbbbbbbbbbbbbbb")},
       {"0/65535/0000001234/1/1.0/aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbcc"}},
      {"kind 22 in other vote modes: the part text", {}, {textPartReport(0, 1, 22, 1234, 0, 50, 3, 1, "hello")},
       {"0/65535/0000001234/1/1.0/hello"}},
      {"kind 26: a single text filtered by SN in vote mode 12, nothing in other modes", {.voteMode = 12},
       {textPartReport(0, 1, 26, 1, 7, 50, 1, 0, "xy"), textPartReport(0, 2, 26, 1, 7, 50, 1, 0, "xy")},
       {"0/7/0000000001/1/1.0/xy"}, "keypad111 sn=0000000001, time=50, answer=xy repeat"},
      {"kind 26 outside vote modes 12 and 14", {}, {textPartReport(0, 1, 26, 1, 7, 50, 1, 0, "xy")}, {}},
      {"kind 23: clocks while they fit", {}, {keypadReport(0, 1, 23, join({{3}, snBytes(1), {1, 2, 3, 4}, snBytes(2), {5, 6, 7, 8}}), 22)},
       {"0/65535/0000000001/6/0.0/1,2:3:4", "0/65535/0000000002/6/0.0/5,6:7:8"}},
      {"kind 24: batteries with an unscaled time", {}, {report(24, join({{1}, snBytes(1), {9, 0x80 | 25, 0, 30}}))},
       {"0/65535/0000000001/6/30.0/9,1.00"}},
      {"kind 25 14: a slot text", {}, {report(25, join({{0x14}, snBytes(1), word(7), {'a', 'b', 'c', 0, 2}}))},
       {"0/7/0000000001/8/0.0/abc"}},
      {"kind 25 type 0: versions", {}, {report(25, keyIdRecord(0, 1, 7, 0x0304, {1, 2, 3, 0x80 | 25, 6}))},
       {"0/7/0000000001/2/0.0/3,4,V1,2,3,1,1.00,6"}},
      {"kind 25 type 0 F0: a text from byte 9", {}, {report(25, keyIdRecord(0, 1, 7, 0xF019, {'o', 'k'}))},
       {"0/7/0000000001/1/1229.3/ok,1.00"}},
      {"kind 25 type 1: letters in vote mode 13 with info 3 and 2", {.voteMode = 13, .info1 = 3, .info3 = 2},
       {report(25, keyIdRecord(1, 1, 7, 50, {0x12, 0x3F}))}, {"0/7/0000000001/1/1.0/ABC"}},
      {"kind 25 type 0C: a key with an unscaled time", {}, {report(25, keyIdRecord(0x0C, 1, 7, 30, {1, 4}))},
       {"0/7/0000000001/4/30.0/4"}},
      {"kind 25 type 2: a numbered answer as letters", {}, {report(25, keyIdRecord(2, 1, 7, 50, {4, 0x12, 0x3F}))},
       {"0/7/0000000001/1/1.0/4:ABC"}},
      {"kind 25 type 0B with type byte 2: the digits of bytes 13-14", {},
       {report(25, keyIdRecord(0x0B, 1, 7, 0x0200, {0, 0, 0, 0, 0x12, 0x3F}))}, {"0/7/0000000001/3/0.0/123"},
       "ANSTYPE:11,type:2"},
      {"kind 26: a repeated exam part raises once", {.voteMode = 14},
       {textPartReport(0, 1, 26, 1, 7, 50, 2, 1, "xy"), textPartReport(0, 2, 26, 1, 7, 50, 2, 1, "xy")},
       {"0/7/0000000001/1/1.0/1:xy"}, "keypad110 sn=0000000001, time=50, answer=1:xy repeat"},
      {"kind 27: exam question in tenths", {.voteMode = 14}, {report(27, answerRecord(7, 1, 7, 50, 5, kAbc8, 100))},
       {"0/7/0000000001/1/5.0/5:ABC,4.00"}},
      {"kind 27: question 0 in steps of 20 ms", {.voteMode = 14}, {report(27, answerRecord(7, 1, 7, 50, 0, kAbc8, 100))},
       {"0/7/0000000001/1/1.0/0:ABC,4.00"}},
      {"kind 27 in vote mode 13: letters with the voltage, filtered by SN", {.voteMode = 13, .info1 = 3},
       {report(27, answerRecord(7, 1, 7, 50, 0, kAbc8, 100)), report(27, answerRecord(7, 1, 7, 50, 0, kAbc8, 100))},
       {"0/7/0000000001/1/1.0/ABC,4.00"}, "keypad9 sn=0000000001, time=50, answer=ABC repeat"},
      {"kind 27 in vote mode 13 with 7: a typed chunk", {.voteMode = 13, .info1 = 7},
       {report(27, answerRecord(7, 1, 7, 50, 0, {0x12, 0x34, 0xFF}, 100))}, {"0/7/0000000001/1/0.0/BCD,4.00"},
       "SN:0000000001  original data:ABCD"},
      {"kind 27 type 8: digits", {}, {report(27, answerRecord(8, 1, 7, 50, 5, kAbc8, 100))}, {"0/7/0000000001/1/5.0/123,4.00"}},
      {"kind 27: a type of 0 ends the list", {},
       {report(27, join({answerRecord(0, 1, 7, 50, 5, kAbc8, 100), answerRecord(8, 1, 7, 50, 5, kAbc8, 100)}))}, {}},
      {"kind 28: a text with a time byte", {.voteMode = 14},
       {report(28, sized(join({{9}, snBytes(1), word(7), {30, 2, 100}, {'h', 'e', 'l', 'l', 'o'}}), 26))},
       {"0/7/0000000001/1/30.0/2:hello,4.00"}},
      {"kind 30: short answers by key id", {},
       {tenAnswerReport(0, 1, {tenAnswerRecord(0x94, 7, 1, 0x0080, 50, {3, 0x12, 0x3F})})}, {"0/128/0000000001/1/1.0/3:ABC"}},
      {"kind 30: quiz right", {.keypadVoteMode = 13, .info1 = 8},
       {tenAnswerReport(0, 1, {tenAnswerRecord(0x94, 0, 2, 7, 0, {1, 2, 3, 0x80 | 25, 9}),
                               tenAnswerRecord(0x94, 1, 1, 7, 50, {0x1F})})},
       {"0/7/0000000002/2/0.0/0,0,V1.2.3,1,1.00,9", "0/0/0000000001/16/1.0/1"}},
      {"kind 30: a red packet counts on the voice keypad", {.keypadVoteMode = 13, .info1 = 7},
       {tenAnswerReport(0, 1, {tenAnswerRecord(0x94, 1, 1, 7, 50, {0x1F}), tenAnswerRecord(0x94, 1, 2, 7, 50, {0x1F}),
                               tenAnswerRecord(0x94, 1, 1, 7, 50, {0x2F})})},
       {"0/0/0000000001/15/1.0/1"}, "red packet but got an not 1 keytype, value=2"},
      {"kind 30 answer type 1 outside red packets and quizzes", {.keypadVoteMode = 13, .info1 = 3},
       {tenAnswerReport(0, 1, {tenAnswerRecord(0x94, 1, 1, 7, 50, {0x1F})})}, {"0/0/0000000001/1/1.0/1"}},
      {"kind 30: an unknown answer type", {}, {tenAnswerReport(0, 1, {tenAnswerRecord(0x94, 3, 1, 7, 50, {})})}, {},
       "got 0x94 unkown ansType=3"},
      {"kind 30: an unknown record kind", {}, {tenAnswerReport(0, 1, {tenAnswerRecord(0x99, 0, 1, 7, 0, {})})}, {},
       "got an unkown k7 ten answer ansType=153"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    device.repeatFilter.clear();
    EXPECT_EQ(parse(c.frames, c.vote), c.events);
    if (c.log) {
      EXPECT_TRUE(host.has(c.log)) << c.log;
    }
  }
  EXPECT_EQ(voice.messages, 1);
}

TEST_F(ReportParserTest, VoiceAndPictureRecordsAreHandedOver) {
  parse({tenAnswerReport(0, 1, {tenAnswerRecord(0x95, 0, 1, 7, 0, {}), tenAnswerRecord(0x9C, 0, 2, 7, 0, {})})});
  EXPECT_EQ(voice.taken, (std::vector<std::string>{"95:0000000001", "9C:0000000002"}));
}

// A base that missed our acknowledgement sends its report again: the voice pieces in it are
// taken once. Stop signals (heartbeats) always pass, and a segment number coming round again
// after the wrap is new speech.
TEST_F(ReportParserTest, VoiceRecordsSentAgainAreTakenOnce) {
  auto voiceRecord = [](std::uint8_t kind, std::uint32_t sn, std::uint8_t a, std::uint8_t b) {
    Bytes r(60, 0);
    r[0] = kind;
    r[1] = static_cast<std::uint8_t>(sn >> 24);
    r[2] = static_cast<std::uint8_t>(sn >> 16);
    r[3] = static_cast<std::uint8_t>(sn >> 8);
    r[4] = static_cast<std::uint8_t>(sn);
    if (kind == 0x95) r[7] = a, r[9] = b;
    if (kind == 0x97) r[5] = a, r[7] = b;
    if (kind == 0x98) r[8] = a, r[9] = b;
    return r;
  };
  struct Case {
    const char* name;
    std::vector<std::vector<Bytes>> reports;  // each a kind-30 report's records
    std::size_t taken;
  } cases[] = {
      {"a report sent twice", {{voiceRecord(0x95, 9, 4, 0x21), voiceRecord(0x95, 9, 4, 0x22)},
                               {voiceRecord(0x95, 9, 4, 0x21), voiceRecord(0x95, 9, 4, 0x22)}}, 2},
      {"the same piece from two keypads", {{voiceRecord(0x97, 9, 4, 0x21)}, {voiceRecord(0x97, 8, 4, 0x21)}}, 2},
      {"numbered packets", {{voiceRecord(0x98, 9, 0x80, 5)}, {voiceRecord(0x98, 9, 0x80, 5)}, {voiceRecord(0x98, 9, 0x80, 6)}}, 2},
      {"stop signals", {{voiceRecord(0x95, 9, 0, 0)}, {voiceRecord(0x95, 9, 0, 0)}}, 2},
      {"a new stream after a stop starts at segment 1 again",
       {{voiceRecord(0x97, 9, 1, 0x21)}, {voiceRecord(0x97, 9, 0, 0)}, {voiceRecord(0x97, 9, 1, 0x21)}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Device fresh{&host};
    FakeVoiceKeypads keypads;
    fresh.setVoiceKeypads(&keypads);
    for (const auto& records : c.reports) fresh.parseReport(frameOf(tenAnswerReport(0, 1, records)), {});
    EXPECT_EQ(keypads.taken.size(), c.taken);
    fresh.mDisconnect();
  }
  // Every segment number in turn, then the first again after the wrap.
  for (int round = 0; round < 256; ++round)
    parse({tenAnswerReport(0, 1, {voiceRecord(0x95, 9, static_cast<std::uint8_t>(round % 255 + 1), 0x11)})});
  EXPECT_EQ(voice.taken.size(), 256u);
}

// A keypad that went out of reach in the middle of a stream (its stop signal never heard) goes
// offline after its silence, which ends the stream; when it comes back, its next stream numbers
// its segments from 1 again. That is new speech, whereas a base's resend follows at once.
TEST_F(ReportParserTest, AStreamAfterTheKeypadWentSilentIsNotTakenForAResend) {
  auto stream = [](std::uint32_t sn) {
    std::vector<Bytes> records;
    for (int segment = 1; segment <= 2; ++segment)
      for (int piece = 1; piece <= 8; ++piece) {
        Bytes r(60, 0);
        r[0] = 0x95;
        r[1] = static_cast<std::uint8_t>(sn >> 24);
        r[2] = static_cast<std::uint8_t>(sn >> 16);
        r[3] = static_cast<std::uint8_t>(sn >> 8);
        r[4] = static_cast<std::uint8_t>(sn);
        r[7] = static_cast<std::uint8_t>(segment);
        r[8] = 48;
        r[9] = static_cast<std::uint8_t>(8 << 4 | piece);
        records.push_back(r);
      }
    return records;
  };
  const int offlineMs = sdkConfig().keypadOfflineTimeoutMs;
  struct Case {
    const char* name;
    platform::Millis pause;  // between the first stream and the same pieces again
    std::size_t taken;
  } cases[] = {
      {"sent again at once: a resend", 0, 16},
      {"sent again within the keypad's offline time: a resend", offlineMs - 1000, 16},
      {"after the keypad went offline: a new stream", offlineMs, 32},
  };
  std::uint32_t sn = 70;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    voice.taken.clear();
    ++sn;
    for (const auto& r : stream(sn)) parse({tenAnswerReport(0, 1, {r})});
    platform::sleepMs(c.pause);
    for (const auto& r : stream(sn)) parse({tenAnswerReport(0, 1, {r})});
    EXPECT_EQ(voice.taken.size(), c.taken);
  }
}

TEST_F(ReportParserTest, AnNfcReportCarriesTheLastNfcTextOnce) {
  device.setNfcText("card");
  const Bytes nfc = sim::answerFrame(0xE1, 0, 0x0B, {0x14, 0x02, 0, 0, 0, 0, 0, 0, 0x00, 0x07});
  EXPECT_EQ(parse({nfc, nfc}), (std::vector<std::string>{"0/7/0000000000/12/0.0/card", "0/7/0000000000/12/0.0/"}));
}

TEST_F(ReportParserTest, RecordsAreReadOnlyInsideTheFrame) {
  // Two kind-20 records announced, the frame cut four bytes into the second.
  Bytes cut = report(20, join({sn12Record(1, {1}, 50, {0x1F}), sn12Record(1, {2}, 50, {0x2F})}));
  cut[3] = 5 + 16 + 4;
  cut.resize(4 + cut[3]);
  // Kind 30 counting 17 records where the frame holds two, and a long frame whose 17th record
  // would end past it.
  std::vector<Bytes> two = {tenAnswerRecord(0x94, 1, 1, 7, 50, {0x1F}), tenAnswerRecord(0x94, 1, 2, 7, 50, {0x1F})};
  Bytes overCount = tenAnswerReport(0, 1, two);
  overCount[9] = 17;
  std::vector<Bytes> many(16, tenAnswerRecord(0x94, 1, 3, 7, 50, {0x1F}));
  many.push_back(sized(tenAnswerRecord(0x94, 1, 4, 7, 50, {0x1F}), 60));
  Bytes longFrame = tenAnswerReport(0, 1, many);
  longFrame.resize(kFrameSlotSize);  // the 17th record runs past the slot
  longFrame[3] = static_cast<std::uint8_t>((kFrameSlotSize - 5) >> 8);
  longFrame[4] = static_cast<std::uint8_t>(kFrameSlotSize - 5);

  auto events = parse({cut, overCount});
  EXPECT_EQ(events, (std::vector<std::string>{"0/65535/010000000000/1/1.0/1", "0/0/0000000001/1/1.0/1",
                                              "0/0/0000000002/1/1.0/1"}));
  host.clear();
  events = parse({longFrame});
  EXPECT_EQ(events.size(), 16u);
  EXPECT_FALSE(host.has("0000000004"));
}

TEST_F(ReportParserTest, PartsOfDifferentKeypadsMakeDifferentTexts) {
  const ReportVoteState mode12{.voteMode = 12};
  auto events = parse({textPartReport(0, 1, 22, 1, 0, 50, 2, 0, "one-one-one-one-"),
                       textPartReport(0, 2, 22, 2, 0, 50, 2, 1, "two"),
                       textPartReport(0, 3, 22, 2, 0, 50, 2, 0, "two-two-two-two-"),
                       textPartReport(0, 4, 22, 1, 0, 50, 2, 1, "one")},
                      mode12);
  EXPECT_EQ(events, (std::vector<std::string>{"0/65535/0000000002/1/1.0/two-two-two-two-two",
                                              "0/65535/0000000001/1/1.0/one-one-one-one-one"}));
}

TEST_F(ReportParserTest, SixteenFullPartsGiveTheWholeTextAndNoMore) {
  std::vector<Bytes> frames;
  std::string expected;
  for (int i = 0; i < 16; ++i) {
    std::string part(16, static_cast<char>('a' + i));
    expected += part;
    frames.push_back(textPartReport(0, static_cast<std::uint8_t>(i + 1), 22, 5, 0, 50, 16, i, part));
  }
  EXPECT_EQ(parse(frames, {.voteMode = 12}), std::vector<std::string>{"0/65535/0000000005/1/1.0/" + expected});
}

TEST_F(ReportParserTest, TimeAndAVoteStartForgetWhatEarlierReportsLeft) {
  const ReportVoteState mode12{.voteMode = 12};
  // An unfinished text is dropped once its keypad sent no part for a while.
  parse({textPartReport(0, 1, 22, 1, 0, 50, 2, 0, "old")}, mode12);
  platform::sleepMs(PartTexts::kStaleMs);
  EXPECT_TRUE(parse({textPartReport(0, 2, 22, 1, 0, 50, 2, 1, "new")}, mode12).empty());
  EXPECT_EQ(parse({textPartReport(0, 3, 22, 1, 0, 50, 2, 0, "NEW")}, mode12),
            std::vector<std::string>{"0/65535/0000000001/1/1.0/NEW"});
  // A vote start drops unfinished texts and the last answers of the repeat filter.
  host.clear();
  const Bytes choice = report(2, {0, 7, 0x05, 0x00, 0, 50});
  parse({textPartReport(0, 4, 22, 1, 0, 50, 2, 0, "old"), choice}, mode12);
  device.voteStart(0, 12, "1");
  EXPECT_EQ(parse({textPartReport(0, 5, 22, 1, 0, 50, 2, 1, "new"), choice}, mode12),
            (std::vector<std::string>{"0/7//1/1.0/AC", "0/7//1/1.0/AC"}));
}

}  // namespace
}  // namespace keypad
