#include "keypadsdk/vote_frame.h"

#include <gtest/gtest.h>

#include <map>

#include "keypadsdk/data_src.h"
#include "keypadsdk/exam_paper.h"

namespace keypad {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Runs of expected bytes: frame index -> the bytes from there on.
using Runs = std::map<int, Bytes>;

// A request frame to base 5 with the runs placed over zeros.
VoteFrame expected(BaseRequest request, const Runs& runs) {
  VoteFrame f = baseRequestFrame(5, request);
  for (const auto& [at, bytes] : runs)
    for (std::size_t i = 0; i < bytes.size(); ++i) f[at + i] = bytes[i];
  return f;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Names the first differing byte instead of printing 1024 of them.
void expectSameFrame(const VoteFrame& got, const VoteFrame& want) {
  ASSERT_EQ(got.size(), kVoteFrameSize);
  for (std::size_t i = 0; i < want.size(); ++i)
    if (got[i] != want[i]) {
      ADD_FAILURE() << "byte " << i << ": got 0x" << std::hex << int(got[i]) << ", want 0x" << int(want[i]);
      return;
    }
}

struct StartCase {
  const char* name;
  int mode;
  std::string text;
  int dataPos;
  Runs runs;  // from byte 7 (dataPos, mode, parameters)
};

TEST(VoteFrame, StartFrameOfEveryModeRule) {
  const StartCase cases[] = {
      {"dataPos 255 wraps to 1", 11, "1,2", 255, {{7, {1, 11, 1, 2}}}},
      {"mode 14 with first part 0 keeps dataPos", 14, "0,1,2", 9, {{7, {9, 14, 0, 1, 2}}}},
      {"mode 1", 1, "3", 1, {{7, {2, 1, 3}}}},
      {"mode 2 text of sub-type 3", 2, "3,1,1,1,HELLO", 1, {{7, {2, 2, 3, 1, 1, 1}}, {13, text("HELLO")}}},
      {"mode 4 sub-type 2 copies byte 12", 4, "2,0,0,9", 1, {{7, {2, 4, 2, 0, 0, 9, 0, 9}}}},
      {"mode 4 sub-type 3: 12.5", 4, "3,0,0,0,12.5", 1, {{7, {2, 4, 3, 0, 0, 0}}, {13, {0x12, 0xE5, 0xFF, 0xFF}}}},
      {"mode 4 sub-type 3, both texts", 4, "3,0,0,0,1,ab", 1,
       {{7, {2, 4, 3, 0, 0, 0}}, {13, {0x1F, 0xFF, 0xFF, 0xFF, 0xAB, 0xFF, 0xFF, 0xFF}}}},
      {"mode 4 sub-type 10 right-aligned", 4, "10,1,2,abc,123456789", 1,
       {{7, {2, 4, 10, 0x21, 0}},
        {12, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFA, 0xBC, 0xFF, 0xFF, 0xFF, 0xF1, 0x23, 0x45, 0x67, 0x89}}}},
      {"mode 9", 9, "7,1", 1, {{7, {2, 9, 7, 1}}}},
      {"mode 10 sub-type 3 splits number 4", 10, "3,1,1,1,300,0", 1, {{7, {2, 10, 3, 1, 1, 1, 44, 0, 1}}}},
      {"mode 12", 12, "1", 1, {{7, {2, 12, 1}}}},
      {"mode 13 six parts", 13, "1,2,3,4,5,6", 1, {{7, {2, 13, 1, 0x32, 0x84, 6, 0, 6}}}},
      {"mode 13 sub-type 7 with a title", 13, "7,1,2,3,4,5,TITLE", 1,
       {{7, {2, 13, 7, 0x21, 2, 3, 0, 5}}, {32, {0x31}}, {35, text("TITLE")}}},
      {"mode 13 sub-type 5 with a text", 13, "5,1,2,3,4,5,QUESTION", 1,
       {{7, {2, 13, 5, 0x21, 0x03, 5}}, {13, text("QUESTION")}}},
      {"mode 13 sub-type 0 sets bit 7 of byte 11", 13, "0,1", 1, {{7, {2, 13, 0, 1, 0x80}}}},
      {"mode 14 sub-type 2 label", 14, "2,1,1,ABCDEFGHIJ", 1, {{7, {2, 14, 2, 1, 1}}, {12, text("ABCDEFGH")}}},
      {"mode 14 sub-type 4 pairs", 14, "4,0,0,1:1,0:2,1:3", 1, {{7, {2, 14, 4, 0, 0, 0x21, 0x05}}}},
      {"mode 14 sub-type 5 answers", 14, "5,0,2,1:2,3:4", 1, {{7, {2, 14, 5, 0, 2, 0x21, 0x43}}}},
      {"mode 14 sub-type 12 packs 1 2 3 0 1", 14, "12,0,5,1,2,3,0,1", 1, {{7, {2, 14, 12, 0, 5, 0x39, 0x01}}}},
      {"mode 15 sub-type 2 label", 15, "2,LABEL", 1, {{7, {2, 15, 2}}, {10, text("LABEL")}}},
      {"mode 15 sub-type 5 triples", 15, "5,1.2.3,4.5.6", 1, {{7, {2, 15, 5, 0x12, 3, 0x45, 6}}}},
      {"mode 16", 16, "1,2,3", 1, {{7, {2, 16, 1, 2, 3}}}},
      {"mode 22", 22, "4", 1, {{7, {2, 22, 4}}}},
      {"mode 40 sub-type 1 digits", 40, "1,258,907", 1, {{7, {2, 40, 1, 0, 1, 2, 1, 9, 0, 7}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VoteStart v = buildVoteStart(VoteStartInput{.baseId = 5, .mode = c.mode, .text = c.text, .dataPos = c.dataPos});
    EXPECT_EQ(v.error, "");
    expectSameFrame(v.frame, expected(base_request::kVote, c.runs));
  }
}

TEST(VoteFrame, StartChangesTheSessionState) {
  auto start = [](int mode, const std::string& t) {
    return buildVoteStart(VoteStartInput{.baseId = 5, .mode = mode, .text = t, .dataPos = 1});
  };
  EXPECT_EQ(start(1, "3").mode1Param, 3);
  EXPECT_FALSE(start(1, "").mode1Param.has_value());
  EXPECT_EQ(start(9, "7,1").mode9Param, 7);
  EXPECT_EQ(start(22, "4").mode22Param, 4);
  EXPECT_TRUE(start(12, "1").clearMode12Answers);
  EXPECT_TRUE(start(13, "8").clearVoteStartParams);

  VoteStart key = start(14, "12,0,5,1,2,3,0,1");
  EXPECT_TRUE(key.answerKeyLoaded);
  EXPECT_TRUE(key.clearAnswerKeyLoaded);
  EXPECT_EQ(key.answerKey, (std::vector<int>{1, 2, 3, 0, 1}));
  EXPECT_EQ(start(14, "5,0,2,1:2,3:4").answerKey, (std::vector<int>{1, 3}));
  EXPECT_FALSE(start(14, "0,1").clearAnswerKeyLoaded);

  VoteStart params = start(16, "1,2,3,4,5,6,7");
  EXPECT_EQ(params.voteParams, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(params.startByte9, 1);
  EXPECT_EQ(params.startByte10, 2);
  EXPECT_EQ(params.startByte11, 3);
}

TEST(VoteFrame, TitleAndKeypadSnsOfAStart) {
  VoteStart v = buildVoteStart(VoteStartInput{
      .baseId = 5, .mode = 11, .text = "1", .dataPos = 1, .title = "Quiz", .keypadSns = {"1234567890", "42", "7"}});
  expectSameFrame(v.frame, expected(base_request::kVote, {{7, {2, 11, 1}},
                                               {32, {0x31, 0, 1}},
                                               {35, text("Quiz")},
                                               {51, {0x49, 0x96, 0x02, 0xD2, 0, 0, 0, 42}}}));
  VoteStart soft = buildVoteStart(
      VoteStartInput{.baseId = 5, .mode = 11, .text = "1", .dataPos = 1, .connectMode = kSoftBase, .title = "Quiz"});
  VoteFrame want = expected(base_request::kVote, {{7, {2, 11, 1}}, {32, {0x31}}, {35, text("Quiz")}});
  want[3] = 0x40;
  expectSameFrame(soft.frame, want);
}

TEST(VoteFrame, ExamStartBecomesMode14WithTheExamId) {
  VoteStart v = buildVoteStart(VoteStartInput{.baseId = 5, .mode = 200, .text = "7,2,0,1-1-0:1,1-2-0:2", .dataPos = 1});
  ASSERT_EQ(v.error, "");
  markExamStart(v.frame, 0x1234);
  expectSameFrame(v.frame, expected(base_request::kVote, {{7, {2, 0x0E, 0x14, 0x12, 0x34, 1}}, {27, {200}}}));
}

// Texts with as many numbers or parts as the frame can hold, and one more.
std::string repeated(const std::string& head, const std::string& item, int n) {
  std::string t = head;
  for (int i = 0; i < n; ++i) t += (t.empty() ? "" : ",") + item;
  return t;
}

TEST(VoteFrame, RefusedTextsSendNothing) {
  struct Case {
    const char* name;
    int mode;
    std::string text;
    int errorMode;
  };
  const Case cases[] = {
      {"sub-type 12 with more than 64 answers", 14, repeated("12,0,65", "1", 65), 14},
      {"sub-type 12 with fewer than four numbers", 14, "12,0,1:5,2", 14},
      {"sub-type 12 count and answers differ", 14, "12,0,5,1,2", 14},
      {"mode 15 part with two numbers", 15, "5,1.2.3,1.2", 5},
      {"number list past the frame", 11, repeated("", "1", 1016), 11},
      {"mode 14 answers past the frame", 14, repeated("5,0,0", "1:2", 1013), 14},
      {"mode 14 pairs past the frame", 14, repeated("4,0,0", "1:1", 2026), 14},
      {"mode 15 triples past the frame", 15, repeated("6", "1.2.3", 508), 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VoteStart v = buildVoteStart(VoteStartInput{.baseId = 5, .mode = c.mode, .text = c.text, .dataPos = 4});
    EXPECT_EQ(v.error, "PARAM FORMAT ERROR");
    EXPECT_EQ(v.errorMode, c.errorMode);
    EXPECT_TRUE(v.frame.empty());
    EXPECT_EQ(v.dataPos, 5);  // the start took its sequence number
  }
  // The largest texts that fit are taken.
  EXPECT_EQ(buildVoteStart(VoteStartInput{.mode = 11, .text = repeated("", "1", 1015)}).error, "");
  EXPECT_EQ(buildVoteStart(VoteStartInput{.mode = 14, .text = repeated("5,0,0", "1:2", 1012)}).error, "");
  EXPECT_EQ(buildVoteStart(VoteStartInput{.mode = 15, .text = repeated("6", "1.2.3", 507)}).error, "");
}

TEST(VoteFrame, StopFrames) {
  StopBeacon beacon{true, {1, 2, 3, 4, 5}};
  expectSameFrame(buildVoteStopFrame(5, 9, beacon),
                  expected(base_request::kVote, {{7, {9, 0}}, {13, {1, 2, 0x43, 5}}}));
  expectSameFrame(buildVoteStopFrame(5, 9, StopBeacon{}), expected(base_request::kVote, {{7, {9}}}));

  struct Case {
    const char* name;
    std::string text;
    StopByMsgInput in;
    Runs runs;
  };
  const Case cases[] = {
      {"5: keypad SNs", "5,1234567890", {}, {{9, {4, 0, 0, 0x49, 0x96, 0x02, 0xD2}}}},
      {"3: the last mode", "3", {.lastVoteMode = 10}, {{9, {3, 10}}}},
      {"3: no last mode takes start byte 10", "3", {.startByte9 = 3, .startByte10 = 7}, {{9, {3, 7}}}},
      {"4 on models 202 and 209", "4,HELLO", {.baseModel = 209}, {{32, {0x31}}, {35, text("HELLO")}}},
      {"4 on other models", "4,HELLO", {.startByte10 = 7, .baseModel = 100}, {{9, {4, 7}}, {11, text("HELLO")}}},
      {"200: the exam", "200", {}, {{8, {14, 0}}}},
      {"6 marks byte 32", "6,2", {}, {{9, {6, 2}}, {32, {0x32}}}},
      {"six parts", "6,2,3,TEXT,111,222", {},
       {{9, {6, 2, 3}}, {12, text("TEXT")}, {32, {0x31, 0, 1}}, {51, {0, 0, 0, 111, 0, 0, 0, 222}}}},
      {"empty text", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StopByMsgInput in = c.in;
    in.baseId = 5;
    in.dataPos = 3;
    Runs runs = c.runs;
    runs[7] = {3};
    expectSameFrame(buildStopByMsgFrame(in, c.text), expected(base_request::kVote, runs));
  }
}

TEST(VoteFrame, TitleAndSnAnnouncement) {
  expectSameFrame(buildAnnounceSnFrame(5, 8, "1234567890"),
                  expected(base_request::kTitleSn, {{7, {2, 3, 8, 0x49, 0x96, 0x02, 0xD2}}}));
  expectSameFrame(buildAnnounceTitleFrame(5, 8, "A title longer than twenty"),
                  expected(base_request::kTitleSn, {{7, {1, 3, 8}}, {10, text("A title longer than ")}}));
  EXPECT_EQ(nextDataPos(255), 1);
  EXPECT_EQ(nextDataPos(7), 8);
}

}  // namespace
}  // namespace keypad
