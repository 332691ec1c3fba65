#include "keypadsdk/keypad_codecs.h"

#include <gtest/gtest.h>

namespace keypad {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(KeypadCodecs, SnFieldForms) {
  struct Case {
    Bytes field;
    const char* text;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x00, 0x30, 0x39}, "0000012345"},
      {{0xFF, 0xFF, 0x00, 0x00, 0x30, 0x39}, "0000012345"},
      {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, "123456789ABC"},
      {{0xFF, 0x00, 0x00, 0x00, 0x30, 0x39}, "FF0000003039"},
      {{0x00, 0xFF, 0x00, 0x00, 0x30, 0x39}, "00FF00003039"},
  };
  for (const auto& c : cases) EXPECT_EQ(snFieldToText(c.field.data()), c.text);

  EXPECT_EQ(snValueFromText("4294967296"), 0u);
  EXPECT_EQ(snValueFromText(" +0000012345x"), 12345u);
  EXPECT_EQ(textToSnField("0000012345", SnTest::TenDigit), (SnField{0xFF, 0xFF, 0x00, 0x00, 0x30, 0x39}));
  EXPECT_EQ(textToSnField("123456789ABC", SnTest::TenDigit), (SnField{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}));
  EXPECT_EQ(textToSnField("123456789ABC", SnTest::TwelveDigit), (SnField{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}));
  EXPECT_EQ(textToSnField("12345", SnTest::TwelveDigit), (SnField{0xFF, 0xFF, 0x00, 0x00, 0x30, 0x39}));
  EXPECT_EQ(textToSnField("12345", SnTest::TenDigit), (SnField{0x12, 0x34, 0x5F, 0x00, 0x00, 0x00}));
}

TEST(KeypadCodecs, RecordReaders) {
  Bytes r(32, 0);
  r = {0x00, 0x00, 0x30, 0x39, 0x01, 0x02, 0x00, 0x32, 3, 1, 7, 0x80 | 100, 0, 0, 0, 0, 0, 0, 75};
  r.resize(32, 0);
  EXPECT_EQ(recordSnText(r.data()), "0000012345");
  EXPECT_EQ(recordKeyId(r.data()), 0x0102);
  EXPECT_FLOAT_EQ(recordTime(r.data()), 1.0f);
  EXPECT_EQ(recordVersionText(r.data()), "V3.1.7");
  EXPECT_EQ(recordCharging(r.data()), 1);
  EXPECT_FLOAT_EQ(recordVoltage(r.data()), 4.0f);
  EXPECT_FLOAT_EQ(recordVoltageAt18(r.data()), 3.0f);
  EXPECT_EQ(reportSnText(r.data()), "0003160321");  // bytes 1-4: 00 30 39 01
  EXPECT_EQ(payloadKeyId(r.data()), 0x0030);
  EXPECT_EQ(payloadWord(r.data()), 0x3901);

  Bytes nfc(16, 0);
  nfc[5] = 0; nfc[6] = 0; nfc[7] = 0x30; nfc[8] = 0x39;
  nfc[9] = 0x00; nfc[10] = 0x01;
  EXPECT_EQ(nfcSnText(nfc.data(), 202), "0000012345");
  EXPECT_EQ(nfcSnText(nfc.data(), 209), "0000012345");
  EXPECT_EQ(nfcSnText(nfc.data(), 100), "0809041921");  // bytes 7-10: 30 39 00 01
  Bytes text = {0, 0, 0, 0, 'N', 'a', 'm', 'e', 0, 'x'};
  text.resize(32, 'z');
  EXPECT_EQ(fixedText16(text.data(), 4), "Name");
  EXPECT_EQ(fixedText16(text.data() + 10, 0), std::string(16, 'z'));  // no zero: 16 at most
}

TEST(KeypadCodecs, AnswerDecoderTable) {
  struct Case {
    const char* what;
    int fn;  // 0 answerToText (bytes at 10), 1 decodeRecordAnswer (at 8), 2 decodeShortAnswer (at 9)
    int type;
    Bytes answer;
    const char* text;
  } cases[] = {
      {"letters stop at 10", 0, 1, {0x12, 0x3A}, "ABC"},
      {"letters type 2", 0, 2, {0x90, 0xFF}, "IJ"},
      {"numeric", 0, 3, {0x1E, 0x5F}, "1.5"},
      {"numeric type 9 minus", 0, 9, {0xC1, 0xDF}, "-1-"},
      {"hex", 0, 4, {0x1E, 0x5F}, "1E5"},
      {"hex type 8", 0, 8, {0xAB, 0xF0}, "AB"},
      {"type 6 empty", 0, 6, {0x12, 0x34}, ""},
      {"type 0 empty", 0, 0, {0x12, 0x34}, ""},
      {"record numeric point", 1, 4, {0xE5, 0xFF}, "0.5"},
      {"record numeric minus point", 1, 4, {0xCE, 0x5F}, "-0.5"},
      {"record letters with blank", 1, 10, {0x1C, 0x2A}, "A B"},
      {"record hex", 1, 2, {0xAB, 0xCF}, "ABC"},
      {"short letters", 2, 1, {0x12, 0x3F}, "ABC"},
      {"short letters F0 ends", 2, 1, {0x12, 0xF3}, "AB"},
      {"short numeric", 2, 8, {0x1E, 0x5F}, "1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes record(40, 0xFF);
    std::size_t at = c.fn == 0 ? 10 : c.fn == 1 ? 8 : 9;
    std::copy(c.answer.begin(), c.answer.end(), record.begin() + at);
    std::string got = c.fn == 0   ? answerToText(record.data(), c.type)
                      : c.fn == 1 ? decodeRecordAnswer(record.data(), c.type)
                                  : decodeShortAnswer(record.data(), c.type);
    EXPECT_EQ(got, c.text);
  }
  // Never more than the stated byte counts, even without an end nibble.
  Bytes ones(40, 0x11);
  EXPECT_EQ(answerToText(ones.data(), 4).size(), 16u);
  EXPECT_EQ(decodeRecordAnswer(ones.data(), 4).size(), 14u);
  EXPECT_EQ(decodeRecordAnswer(ones.data(), 10).size(), 32u);
  EXPECT_EQ(decodeShortAnswer(ones.data(), 8).size(), 14u);
  EXPECT_EQ(decodeShortAnswer(ones.data(), 1).size(), 16u);
}

TEST(KeypadCodecs, RepeatFilter) {
  RepeatFilter f;
  EXPECT_FALSE(f.rememberAnswerById(5, 100, "A"));
  EXPECT_TRUE(f.rememberAnswerById(5, 100, "A"));
  EXPECT_FALSE(f.rememberAnswerById(5, 101, "A"));
  EXPECT_FALSE(f.rememberAnswerById(5, 101, "B"));
  EXPECT_FALSE(f.rememberAnswerBySn("0000012345", 1, "A"));
  EXPECT_TRUE(f.rememberAnswerBySn("0000012345", 1, "A"));
  f.clear();
  EXPECT_FALSE(f.rememberAnswerBySn("0000012345", 1, "A"));
  EXPECT_FALSE(f.rememberAnswerBySn("0000099999", 0, "")) << "a keypad's first answer is never a repeat";
}

// Every keypad of a large vote keeps its last answer (a repeat past 1,100 keypads is still one);
// a flood of SNs past the table's bound forgets the one heard longest ago, and the rest still
// filter.
TEST(KeypadCodecs, RepeatFilterBySnKeepsEveryKeypadOfAVoteAndIsBounded) {
  RepeatFilter f;
  auto sn = [](std::size_t i) { return std::to_string(1000000000 + i); };
  for (std::size_t i = 0; i < 1100; ++i) EXPECT_FALSE(f.rememberAnswerBySn(sn(i), 7, "B"));
  for (std::size_t i = 0; i < 1100; ++i) EXPECT_TRUE(f.rememberAnswerBySn(sn(i), 7, "B")) << i;
  for (std::size_t i = 1100; i <= RepeatFilter::kMaxSnTableSize; ++i) f.rememberAnswerBySn(sn(i), 7, "B");
  EXPECT_FALSE(f.rememberAnswerBySn(sn(0), 7, "B")) << "the oldest was forgotten";
  EXPECT_TRUE(f.rememberAnswerBySn(sn(RepeatFilter::kMaxSnTableSize), 7, "B"));
}

TEST(KeypadCodecs, UpgradeLists) {
  KeypadUpgradeLists lists;
  lists.setPending({"a", "b", "c"});
  lists.markUpgradeConfirmed("b", 2, 9, 1, 2, 3);
  EXPECT_EQ(lists.finishedUpgradeCount(), 0u);
  lists.markUpgradeConfirmed("b", 1, 9, 1, 2, 3);
  EXPECT_EQ(lists.finishedUpgradeCount(), 1u);
  EXPECT_EQ(lists.pendingUpgradeSns(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(lists.finishedUpgradeSns(), (std::vector<std::string>{"b"}));
  auto rec = lists.finishedRecords().at(0);
  EXPECT_EQ(rec.finished, 1);
  EXPECT_EQ(rec.result, 9);
  EXPECT_EQ(rec.version[2], 3);
  lists.markUpgradeConfirmed("zz", 1, 0, 0, 0, 0);
  EXPECT_EQ(lists.finishedUpgradeCount(), 1u);
}

TEST(KeypadCodecs, KeypadRecordFrameByteExact) {
  std::uint8_t f[48];
  ASSERT_EQ(buildKeypadRecordFrame(f, sizeof f, 3, "Alice", "", 0x01020304), 48u);
  Bytes want(48, 0);
  Bytes head = {0xF5, 0xAA, 0xAA, 0x2C, 0x61, 0x03, 0x0B, 0x13, 0x01, 'A', 'l', 'i', 'c', 'e'};
  std::copy(head.begin(), head.end(), want.begin());
  want[25] = want[26] = 0xFF;
  want[41] = 1; want[42] = 2; want[43] = 3; want[44] = 4;
  EXPECT_EQ(Bytes(f, f + 48), want);

  ASSERT_EQ(buildKeypadRecordFrame(f, sizeof f, 1, "", std::string(20, 'x'), 0), 48u);
  EXPECT_EQ(f[9], 0xFF);
  EXPECT_EQ(f[10], 0xFF);
  EXPECT_EQ(f[34], 'x');
  EXPECT_EQ(f[35], 0);
  EXPECT_EQ(buildKeypadRecordFrame(f, 47, 1, "", "", 0), 0u);
}

TEST(KeypadCodecs, UpgradeHeaderFrameByteExact) {
  Bytes buf(2048, 0xEE);
  ASSERT_EQ(buildUpgradeHeaderFrame(buf.data(), buf.size(), 2, 0x105, 7, "K7P-extra", 0xABCD, 0x11223344), 60u);
  Bytes want = {0xF5, 0xAA, 0xAA, 0x38, 0x61, 0x02, 0x16, 0x01, 0x05, 0x00, 0x01, 0x07, 'K', '7', 'P',
                0xAB, 0xCD, 0x11, 0x22, 0x33, 0x44};
  want.resize(60, 0);
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 60), want);
  EXPECT_EQ(buf[2047], 0);  // the whole buffer behind the head is cleared
}

}  // namespace
}  // namespace keypad
