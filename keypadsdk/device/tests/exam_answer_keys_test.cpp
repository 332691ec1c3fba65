// Exam answer keys: their encodings and frames, and a session sending them to the simulated
// base's keypads on the virtual clock.
#include <gtest/gtest.h>

#include "device_test_support.h"
#include "keypadsdk/exam_answer_keys.h"

namespace keypad {
namespace {

Bytes slice(const Bytes& f, std::size_t from, std::size_t n) {
  return Bytes(f.begin() + static_cast<long>(from), f.begin() + static_cast<long>(from + n));
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(ExamAnswerKeys, MultiAnswerSlots) {
  const std::vector<int> questionTypes = {1, 3};
  struct Case {
    std::string items;
    Bytes slot;  // of the last item
  } cases[] = {
      {"1:ABC", {0x12, 0x3F, 0xFF, 0xFF}}, {"1:AB", {0x12, 0xFF, 0xFF, 0xFF}}, {"1:JJ", {0x00, 0xFF, 0xFF, 0xFF}},
      {"0:ABCDEFGHI", {0x12, 0x34, 0x56, 0x78}},  // at most 8 characters
      {"3:7", {0x7F, 0xFF, 0xFF, 0xFF}},           {"3:20", {0x4F, 0xFF, 0xFF, 0xFF}},
      {"2:1A", {0x1A, 0xFF, 0xFF, 0xFF}},          {"2:1A2B3C4D5E", {0x1A, 0x2B, 0x3C, 0x4D}},
      // A character that is no hex digit ends the answer: the slot stays FF from its pair on.
      {"2:1AG2", {0x1A, 0xFF, 0xFF, 0xFF}},        {"2:X1", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"2:123", {0x12, 0x3F, 0xFF, 0xFF}},
      {"5:ABC", {0xFF, 0xFF, 0xFF, 0xFF}},         {"1:A:B", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"AB,7", {0x7F, 0xFF, 0xFF, 0xFF}},  // bare items take the question's type
      {"A,B,C", {0xFF, 0xFF, 0xFF, 0xFF}},  // beyond the type list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    auto items = answerItems(c.items);
    std::vector<std::string> logged;
    VoteFrame f = multiAnswerFrame(items, 0, questionTypes,
                                   [&](int t, const std::string& a) { logged.push_back(std::to_string(t) + "/" + a); });
    EXPECT_EQ(slice(f, 16 + 4 * (items.size() - 1), 4), c.slot);
    EXPECT_EQ(logged.size(), items.size());
  }
}

TEST(ExamAnswerKeys, KeypadEntriesAndChoiceBytes) {
  auto typeOf = [](int q) { return q == 3 ? 3 : q == 4 ? 1 : q == 9 ? 9 : 0; };
  struct Case {
    std::string item;
    Bytes entry;
  } cases[] = {
      {"3:12.5", {3, 0x12, 0xE5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"4:AB", {4, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"9:-x1", {9, 0xCF, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"7", {7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"4: AB more", {4, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // the answer ends at a blank
      {"4:", {4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"x:AB", {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      // Question numbers outside 0..200 have no type; only the low byte is sent.
      {"259:AB", {3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"3:" + std::string(100, '1'), {3, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    VoteFrame f = keypadAnswerFrame("0000012345", {c.item}, 1, 0, typeOf, {});
    EXPECT_EQ(slice(f, 0, 12), (Bytes{0xF5, 0xAA, 0xAA, 0x1C, 0x30, 0xFF, 0xFF, 0x11, 0x00, 0x00, 0x30, 0x39}));
    EXPECT_EQ(slice(f, 12, 9), c.entry);
    EXPECT_EQ(slice(f, 21, 9), Bytes(9, 0));  // one item: no second entry
  }
  for (const auto& [answer, byte] : std::vector<std::pair<std::string, int>>{
           {"AC", 0x05}, {"abh", 0x83}, {"", 0xFF}, {"XYZ", 0xFF}, {"IIIIIIIIH", 0xFF}, {"HGFEDCB", 0xFE}}) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(choiceAnswerByte(answer), byte);
  }
}

class ExamAnswerSendTest : public ConnectedSessionTest {
 protected:
  ExamAnswerSendTest() : ConnectedSessionTest("keypad-answer-keys") {}
  void sendKey(const std::string& answers) {
    run(device, DeviceTask{.code = kTaskKeyCmd, .baseId = 5, .mode = 230, .keyId = 0xFFFF, .text1 = answers,
                           .text2 = "0000012345"});
  }
  // The distinct keypad key packets the base received, in order (resends dropped).
  std::vector<Bytes> keyPackets() {
    std::vector<Bytes> out;
    for (auto& f : sentFrames(0x30, 0xFF))
      if (f[7] == 0x11 && (out.empty() || out.back() != f)) out.push_back(f);
    return out;
  }
};

TEST_F(ExamAnswerSendTest, BroadcastPacketsCountAndNumberTheirItems) {
  run(device, DeviceTask{.code = kTaskExamMultiAnswer, .text1 = "1:A,1:B,1:C,1:D,3:7"});
  auto multi = sentFrames(0x41, 0x00);
  ASSERT_EQ(multi.size(), 16u);  // each packet 8 times
  EXPECT_EQ(slice(multi[0], 11, 5), (Bytes{1, 0, 0, 2, 1}));
  EXPECT_EQ(slice(multi[0], 16, 16), (Bytes{0x1F, 0xFF, 0xFF, 0xFF, 0x2F, 0xFF, 0xFF, 0xFF, 0x3F, 0xFF, 0xFF, 0xFF, 0x4F, 0xFF,
                                            0xFF, 0xFF}));
  EXPECT_EQ(slice(multi[8], 14, 2), (Bytes{2, 2}));
  EXPECT_EQ(slice(multi[8], 16, 16), (Bytes{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF}));

  std::string seventeen = "A";
  for (int i = 1; i < 17; ++i) seventeen += i == 16 ? ",BD" : ",C";
  run(device, DeviceTask{.code = kTaskExamChoiceAnswer100, .text1 = seventeen});
  auto choice = sentFrames(0x40, 0x00);
  ASSERT_EQ(choice.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(slice(choice[i], 4, 8), (Bytes{0x40, 0, 0, 0x02, 0x15, static_cast<std::uint8_t>(i), 2,
                                             static_cast<std::uint8_t>(i)}));
  }
  EXPECT_EQ(slice(choice[0], 12, 3), (Bytes{0x01, 0x04, 0x04}));
  EXPECT_EQ(slice(choice[1], 12, 2), (Bytes{0x0A, 0xFF}));
  EXPECT_TRUE(host.events("key:").empty());
}

TEST_F(ExamAnswerSendTest, KeypadKeysAreCutToTheExamAndAcknowledged) {
  // Without an exam every item goes: 2 + 1 entries.
  sendKey("3:12.5,4:AB,7");
  ASSERT_EQ(keyPackets().size(), 2u);
  EXPECT_EQ(slice(keyPackets()[1], 12, 18), (cat({{7}, Bytes(8, 0xFF), Bytes(9, 0)})));
  EXPECT_EQ(host.events("key:"), std::vector<std::string>{"5/65535/0000012345/200/0.0/1"});

  // With an exam the items take its types, and an exam of two questions takes two items.
  start(200, "7,4,0,1:1,2:1,3:3,4:1");
  ASSERT_EQ(device.exam().typeOf(3), 3);
  host.clear();
  const auto before = keyPackets().size();
  sendKey("3:12.5,4:AB");
  auto packets = keyPackets();
  ASSERT_EQ(packets.size(), before + 1);
  EXPECT_EQ(slice(packets.back(), 12, 18), (Bytes{3, 0x12, 0xE5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                                  4, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  start(200, "8,2,0,1:1,2:1");
  host.clear();
  sendKey("1:A,2:B,3:C");
  EXPECT_EQ(keyPackets().size(), before + 2);
  EXPECT_EQ(slice(keyPackets().back(), 12, 18), (Bytes{1, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                                       2, 0x2F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(host.events("key:"), std::vector<std::string>{"5/65535/0000012345/200/0.0/1"});

  host.clear();
  sendKey("");
  EXPECT_EQ(keyPackets().size(), before + 2);
  EXPECT_EQ(host.events("key:"), std::vector<std::string>{"5/65535/0000012345/200/0.0/1"});
}

TEST_F(ExamAnswerSendTest, AMissingAcknowledgementOrAStopGivesZero) {
  base->onKeypad(0x11, [](const BaseFrame&) { return std::vector<Bytes>{}; });
  sendKey("1:A,2:B,3:C");
  // Both packets are tried 40 times, 100 ms each.
  EXPECT_EQ(sentFrames(0x30, 0xFF).size(), 80u);
  EXPECT_EQ(host.events("key:"), std::vector<std::string>{"5/65535/0000012345/200/0.0/0"});

  // A StopDownload while the first packet is out: the second is never sent.
  host.clear();
  base->onKeypad(0x11, [this](const BaseFrame& r) {
    device.needStopDownload = true;
    return std::vector<Bytes>{sim::keypadAck(r.p(1) << 8 | r.p(2), 0x11)};
  });
  device.needStopDownload = true;  // left from an earlier download: cleared as the key starts
  const auto before = sentFrames(0x30, 0xFF).size();
  sendKey("1:A,2:B,3:C");
  EXPECT_EQ(sentFrames(0x30, 0xFF).size(), before + 1);
  EXPECT_EQ(host.events("key:"), std::vector<std::string>{"5/65535/0000012345/200/0.0/0"});
}

}  // namespace
}  // namespace keypad
