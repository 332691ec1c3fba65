#include "keypadsdk/exam_paper.h"

#include <gtest/gtest.h>

#include "keypadsdk/exam_cache.h"
#include "keypadsdk/exam_structure.h"

namespace keypad {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ExamPaper, Validation) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: accepted
  };
  std::string twoHundredOne = "9,201,0";
  for (int i = 1; i <= 201; ++i) twoHundredOne += "," + std::to_string(i) + ":1";
  const Case cases[] = {
      {"two items", "7,2,0,1-1-0:1,1-2-0:2", ""},
      {"short forms, a mark and header options", "7,3,10,$2,1:1#10,1-2:3,$1,2-1-1:4", ""},
      {"too few parts", "7,0,0", kParamFormatError},
      {"exam id above 65535", "65536,1,0,1:1", kParamFormatError},
      {"item count above 200", twoHundredOne, kParamFormatError},
      {"header value above 10", "7,1,11,1:1", kParamFormatError},
      {"header option above 3", "7,1,0,$4,1:1", kParamFormatError},
      {"mark above 10", "7,1,0,1:1#11", kParamFormatError},
      {"no item form", "7,1,0,abc", kParamFormatError},
      {"father above 255", "7,1,0,256:1", kParamFormatError},
      {"negative son", "7,1,0,1--1:1", kParamFormatError},
      {"same key 1#1", "7,2,0,1-1-0:1,1-1:3", kQuestionRepeat},
      {"count 3 with two items", "7,3,0,1-1-0:1,1-2-0:2", kParamFormatError},
      {"count counts no $ parts", "7,3,0,1:1,$1,2:1", kParamFormatError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExamCheck check = parseExamText(c.text);
    EXPECT_EQ(check.error, c.error);
    EXPECT_EQ(check.paper.has_value(), c.error.empty());
  }
  ExamPaper p = *parseExamText("7,3,10,$2,1:1#10,1-2:3,$1,2-1-1:4").paper;
  EXPECT_EQ(p.headerOption, 1);  // the last "$" counts
  ASSERT_EQ(p.items.size(), 3u);
  EXPECT_EQ(p.items[0].mark, 10);
  EXPECT_EQ(p.items[2].blank, 1);
  EXPECT_EQ(examQuestionKey(3, 2, 0), "3#2");
}

TEST(ExamPaper, ExamIdDrawnWhenBelowTwo) {
  EXPECT_EQ(chooseExamId(7, false, 0, 0, 1), 7);
  EXPECT_EQ(chooseExamId(0, true, 42, 42, 1), 42);  // a continued exam keeps its id
  for (std::uint64_t seed : {1u, 2u, 12345u, 99999u}) {
    SCOPED_TRACE(seed);
    int drawn = chooseExamId(1, false, 0, 0, seed);
    EXPECT_GE(drawn, 2);
    EXPECT_LE(drawn, 65531);
    // The same draw with that id as the previous exam's gives another id.
    EXPECT_NE(chooseExamId(0, false, 0, drawn, seed), drawn);
  }
}

TEST(ExamPaper, StructurePackets) {
  ExamPaper p = *parseExamText("7,2,0,1-1-0:1,1-2-0:2").paper;
  auto packets = buildExamPackets(5, p, 7);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(Bytes(packets[0].begin(), packets[0].begin() + 19),
            (Bytes{0xF5, 0xAA, 0xAA, 0x1F, 0x60, 5, 0x0C, 0, 2, 0, 0x01, 0x03, 0x10, 0x00, 0x07, 0x00, 0x02, 0x00, 0x00}));
  EXPECT_EQ(Bytes(packets[1].begin() + 8, packets[1].begin() + 19),
            (Bytes{2, 1, 0x01, 0x01, 0x00, 0x01, 0x01, 0x02, 0x00, 0x02, 0}));
  // Five items take two item packets; "$" parts take no slot; marks go to the high nibble.
  ExamPaper q = *parseExamText("300,5,4,1:1,$3,2:2#3,3:3,4:4,5:5").paper;
  packets = buildExamPackets(5, q, 300);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(Bytes(packets[0].begin() + 10, packets[0].begin() + 19), (Bytes{1, 3, 0x10, 1, 44, 0, 5, 4, 3}));
  EXPECT_EQ(packets[1][17], 0x32);
  EXPECT_EQ(Bytes(packets[2].begin() + 9, packets[2].begin() + 18), (Bytes{2, 5, 0, 0, 5, 0, 0, 0, 0}));
}

// A base's structure copy: header, then rows of father, son, blank, type.
Bytes header(int examId, int count) {
  return {1, 3, 0x10, static_cast<std::uint8_t>(examId >> 8), static_cast<std::uint8_t>(examId),
          static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count), 0, 0,
          0, 0, 0, 0, 0, 0, 0};
}

TEST(ExamStructure, ReadBackFromTheBaseRows) {
  ExamStructure exam;
  exam.beginReadBack();
  std::vector<int> logged;
  auto log = [&](int row, const std::uint8_t*) { logged.push_back(row); };
  EXPECT_EQ(exam.takePacket(3, 0, header(0x0102, 5).data(), 16, log), 1);
  Bytes rows = {1, 0, 0, 0x21, 2, 0, 0, 0x02, 3, 0, 0, 0x03, 4, 0, 0, 0x04};
  EXPECT_EQ(exam.takePacket(3, 1, rows.data(), 16, log), 2);
  Bytes last = {5, 0, 0, 0x09, 6, 0, 0, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(exam.takePacket(3, 2, last.data(), 16, log), std::nullopt);
  EXPECT_EQ(exam.readBackExamId(), 0x0102);
  EXPECT_EQ(exam.itemCount(), 5);
  EXPECT_EQ(exam.typeOf(1), 1);  // the low nibble
  EXPECT_EQ(exam.typeOf(5), 9);
  EXPECT_EQ(exam.typeOf(6), 0);  // a row past the count is not taken
  EXPECT_EQ(logged, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ExamStructure, CountsAndItemNumbersFromOutsideAreBounded) {
  ExamStructure exam;
  exam.beginReadBack();
  exam.takePacket(255, 0, header(9, 0xFFFF).data(), 16, nullptr);
  EXPECT_EQ(exam.itemCount(), 200);
  Bytes rows(16, 0x01);
  for (int index = 1; index <= 254; ++index) exam.takePacket(255, index, rows.data(), 16, nullptr);
  EXPECT_EQ(exam.typeOf(200), 1);
  EXPECT_EQ(exam.typeOf(201), 0);
  EXPECT_EQ(exam.takePacket(255, 0, rows.data(), 4, nullptr), std::nullopt);  // a short header is dropped
  EXPECT_EQ(exam.itemCount(), 200);

  for (int item : {-1, 0, 201, 255, 100000}) exam.markAnswered("0000000001", item);
  exam.markAnswered("0000000001", 200);
  auto answered = exam.answered();
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(countUnanswered(answered["0000000001"], 200), 199);
  EXPECT_EQ(answered["0000000001"][0], 0);
}

TEST(ExamStructure, LostAnswersAreAskedAgainBelowATenth) {
  ExamStructure exam;
  std::string text = "7,20,0";
  for (int i = 1; i <= 20; ++i) text += "," + std::to_string(i) + ":1";
  exam.load(*parseExamText(text).paper);
  for (int i = 1; i <= 20; ++i) {
    exam.markAnswered("0000000001", i);                // answered all
    if (i != 7) exam.markAnswered("0000000002", i);    // lost 1 of 20
    if (i != 7 && i != 9) exam.markAnswered("0000000003", i);  // lost 2 of 20
  }
  exam.markAnswered("", 1);  // a row without SN is never asked
  auto lost = exam.lostAnswers();
  ASSERT_EQ(lost.size(), 3u);
  EXPECT_EQ(lost[0].items, std::vector<int>{});
  EXPECT_DOUBLE_EQ(lost[1].rate, 0.05);
  EXPECT_EQ(lost[1].items, std::vector<int>{7});
  EXPECT_DOUBLE_EQ(lost[2].rate, 0.1);
  EXPECT_EQ(lost[2].items, std::vector<int>{});

  ExamStructure empty;  // an exam of no items has no rate: nothing is asked
  empty.load(*parseExamText("7,0,0,$1").paper);
  empty.markAnswered("0000000001", 1);
  EXPECT_TRUE(empty.lostAnswers().empty());
}

TEST(ExamStructure, TypesStayWithTheirItemsAcrossHeaderOptions) {
  ExamStructure exam;
  exam.load(*parseExamText("7,3,0,$1,1:2,$2,2:3,3:4").paper);
  EXPECT_EQ(exam.typeOf(1), 2);
  EXPECT_EQ(exam.typeOf(2), 3);
  EXPECT_EQ(exam.typeOf(3), 4);
}

TEST(ExamStructure, KeypadAnswerDecodedWithTheItemType) {
  ExamStructure exam;
  exam.load(*parseExamText("7,2,0,1:3,2:1").paper);
  BaseFrame f;
  const Bytes bytes = {0xF5, 0xAA, 0xAA, 0x1F, 0xB0, 0x00, 0x2A, 0x12, 0x49, 0x96, 0x02, 0xD2, 1, 0,
                       0x1E, 0x5F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x0F, 9};
  std::copy(bytes.begin(), bytes.end(), f.data.begin());
  f.length = 35;
  auto a = decodeKeypadAnswer(f, exam);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->keyId, 42);
  EXPECT_EQ(a->sn, "1234567890");
  EXPECT_EQ(a->info, "1:1.5,9");
  EXPECT_FLOAT_EQ(a->time, 1.5f);
  f.data[12] = 2;  // item 2 has type 1: letters
  f.data[14] = 0x12;
  f.data[15] = 0x3A;
  EXPECT_EQ(decodeKeypadAnswer(f, exam)->info, "2:ABC,9");
  f.data[12] = 0;  // item 0: the time counts in 0.02 s
  EXPECT_FLOAT_EQ(decodeKeypadAnswer(f, exam)->time, 0.3f);
  f.data[12] = 201;  // no such item
  EXPECT_FALSE(decodeKeypadAnswer(f, exam));
}

TEST(ExamCache, PutFindAndErase) {
  ExamCache::erase(0);
  ExamCache::put(3, "7,1,0,1:1", 7);
  ExamCache::put(4, "8,1,0,1:1", 8);
  ASSERT_TRUE(ExamCache::find(3));
  EXPECT_EQ(ExamCache::find(3)->examId, 7);
  ExamCache::erase(4);
  EXPECT_FALSE(ExamCache::find(4));
  EXPECT_TRUE(ExamCache::find(3));
  ExamCache::erase(0);
  EXPECT_FALSE(ExamCache::find(3));
}

}  // namespace
}  // namespace keypad
