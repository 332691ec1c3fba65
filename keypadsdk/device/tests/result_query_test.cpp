// Long results fetched from the simulated base's keypads by the session's receive thread (the
// multi-part texts by its command thread), on the virtual clock: lost packets asked again,
// stops, id lists and multi-part texts.
#include <gtest/gtest.h>

#include "device_test_support.h"
#include "keypadsdk/testing/keypad_reports.h"
#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

class ResultQueryTest : public ConnectedSessionTest {
 protected:
  ResultQueryTest() : ConnectedSessionTest("keypad-results") {}

  void serve(const std::string& text, std::set<int> lost = {}) {
    base->serveResult({.data = Bytes(text.begin(), text.end()), .lost = std::move(lost)});
  }
  // Lets virtual time run until `n` key events arrived (at most 1000 s).
  std::vector<std::string> keyEvents(std::size_t n) {
    for (int i = 0; i < 100000 && host.events("key:").size() < n; ++i) platform::sleepMs(10);
    return host.events("key:");
  }
  // The result requests of one step the base received.
  std::vector<Bytes> requests(std::uint8_t step) {
    std::vector<Bytes> out;
    for (const auto& s : base->sent())
      if (s.bytes.size() > 18 && s.bytes[4] == 0x20 && s.bytes[7] == step) out.push_back(s.bytes);
    return out;
  }
  // "segment:mask" of each packet query.
  std::vector<std::string> packetQueries() {
    std::vector<std::string> out;
    for (const auto& f : requests(2)) out.push_back(formatString("%d:%04X", f[10], f[11] | f[12] << 8));
    return out;
  }
  // The fetch's stop flag is set by the receive thread itself when it logs `line`.
  void stopWhenLogged(const std::string& line) {
    host.setLogHook([this, line](const std::string& text) {
      if (text.find(line) != std::string::npos) device.resultStopRequested = true;
    });
  }
};

TEST_F(ResultQueryTest, LostPacketsAreAskedAgainAndTheResultComesOnce) {
  struct Case {
    const char* name;
    DeviceTask task;
    std::size_t bytes;
    std::set<int> lost;
    std::vector<std::string> queries;
    std::string event;  // without the text
  } cases[] = {
      {"by key id, one short segment",
       {.code = kTaskMultiResult, .mode = 4, .valueA = 9, .text1 = "7"}, 40, {1},
       {"0:0007", "0:0002"}, "5/7//1/0.0/"},
      {"by key id, packet 4 of segment 1 lost",
       {.code = kTaskMultiResult, .mode = 4, .valueA = 9, .text1 = "7"}, 16 * 34, {20},
       {"0:FFFF", "1:FFFF", "1:0010", "2:0003"}, "5/7//1/0.0/"},
      {"by SN, packets 0 and 2 lost",
       {.code = kTaskResultBySn, .mode = 4, .valueA = 9, .text1 = "0000012345"}, 40, {0, 2},
       {"0:0007", "0:0005"}, "5/65535/0000012345/1/0.0/"},
      {"by a twelve-digit SN", {.code = kTaskResultBySn, .mode = 4, .valueA = 9, .text1 = "A1B2C3D4E5F6"}, 16, {},
       {"0:0001"}, "5/65535/A1B2C3D4E5F6/1/0.0/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    const auto before = base->sent().size();
    const std::string text = letters(c.bytes);
    serve(text, c.lost);
    run(device, c.task);
    EXPECT_EQ(keyEvents(1), std::vector<std::string>{c.event + text});
    auto queries = packetQueries();
    EXPECT_EQ(std::vector<std::string>(queries.end() - static_cast<long>(c.queries.size()), queries.end()), c.queries);
    auto confirms = requests(3);
    ASSERT_FALSE(confirms.empty());
    if (c.task.code == kTaskResultBySn) {
      // The ask and confirm name the keypad FF FF; packets FF and the batch ordinal; all carry the SN.
      const Bytes snField = c.task.text1.size() == 10 ? Bytes{0xFF, 0xFF, 0x00, 0x00, 0x30, 0x39}
                                                      : Bytes{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
      for (const auto& f : {requests(1).back(), requests(2).back(), confirms.back()})
        EXPECT_EQ(Bytes(f.begin() + 13, f.begin() + 19), snField);
      EXPECT_EQ(requests(1).back()[6], 0xFF);
      EXPECT_EQ(requests(2).back()[6], 0x01);
    }
    platform::sleepMs(100);
    EXPECT_EQ(host.events("key:").size(), 1u);
    EXPECT_GT(base->sent().size(), before);
  }
}

TEST_F(ResultQueryTest, AStopEndsTheFetchAndTheBatch) {
  struct Case {
    const char* name;
    std::string stopAt;  // the log line at which the stop arrives
    std::string text;
  } cases[] = {
      {"inside a segment", "query segment:0,", "GET RESULT STOPED"},
      {"between segments", "packH:0  packL:15 recvBits:ffff", "GET RESULT ERROR:4,9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    serve(letters(16 * 20));
    stopWhenLogged(c.stopAt);
    run(device, DeviceTask{.code = kTaskMultiResult, .mode = 4, .valueA = 9, .text1 = "7,8"});
    EXPECT_EQ(keyEvents(1), std::vector<std::string>{"5/7//1/0.0/" + c.text});
    for (int i = 0; i < 100 && !host.has("stoped\n"); ++i) platform::sleepMs(10);
    EXPECT_TRUE(host.has("stoped\n"));
    // Keypad 8 is never asked.
    for (const auto& ask : requests(1)) EXPECT_EQ(ask[6], 7);
    host.setLogHook({});
  }
  EXPECT_FALSE(device.exitResult);
  run(device, DeviceTask{.code = kTaskExitResult, .baseId = 5});
  EXPECT_TRUE(device.resultStopRequested);
  EXPECT_TRUE(device.exitResult);
  EXPECT_GT(device.lastExitGetResultMs, 0u);
}

TEST_F(ResultQueryTest, IdListsQueueEachKeyInOrder) {
  serve("r");
  EXPECT_EQ(device.getMultiResultByID("", 4, 1), 0);
  EXPECT_EQ(device.getMultiResultByID("3,5-7,9-8", 4, 1), 1);
  EXPECT_EQ(keyEvents(4), (std::vector<std::string>{"5/3//1/0.0/r", "5/5//1/0.0/r", "5/6//1/0.0/r", "5/7//1/0.0/r"}));
  std::vector<int> asked;
  for (const auto& f : requests(1)) asked.push_back(f[5] << 8 | f[6]);
  EXPECT_EQ(asked, (std::vector<int>{3, 5, 6, 7}));
}

TEST_F(ResultQueryTest, AKeypadThatNeverAnswersGivesTheError) {
  base->onKeypad(1, [](const BaseFrame&) { return std::vector<Bytes>{}; }, 0x20);
  device.addResultQuery({.keyId = 9, .type = 2, .id = 3});
  device.addResultQuery({.keyId = kResultBySn, .type = 2, .id = 3, .time = 1.5f, .sn = {1, 2, 3, 4, 5, 6}});
  EXPECT_EQ(keyEvents(2), (std::vector<std::string>{"5/9//1/0.0/GET RESULT ERROR:2,3",
                                                     "5/65535/010203040506/1/0.0/GET RESULT ERROR:2,3"}));
  EXPECT_EQ(requests(1).size(), 80u + 24u);
}

TEST_F(ResultQueryTest, AnAnswerFromAnotherKeypadIsNoAnswer) {
  base->serveResult({.keyId = 99, .data = Bytes(20, 'x')});
  run(device, DeviceTask{.code = kTaskMultiResult, .mode = 4, .valueA = 9, .text1 = "7"});
  EXPECT_EQ(keyEvents(1), std::vector<std::string>{"5/7//1/0.0/GET RESULT ERROR:4,9"});
  EXPECT_TRUE(host.has("error keyid:99 \n"));
  EXPECT_TRUE(requests(2).empty());
}

TEST_F(ResultQueryTest, MultiPartTextsAskOnePacketAtATime) {
  const std::string text = letters(16 * 18);
  serve(text);
  device.getMutablePackage(7, 18, 100);
  std::vector<std::string> want;
  for (int i = 0; i < 16; ++i) want.push_back(formatString("0:%04X", 1 << i));
  want.push_back("1:0001");
  want.push_back("1:0002");
  EXPECT_EQ(packetQueries(), want);
  EXPECT_EQ(requests(2).front()[8], 4);
  EXPECT_EQ(host.events("key:"), std::vector<std::string>{"5/7//1/2.0/" + text});
  EXPECT_EQ(requests(3).size(), 1u);

  host.clear();
  device.getMutablePackage(7, 1, 50);
  EXPECT_EQ(host.events("key:"), std::vector<std::string>{"5/7//1/1.0/"});
  EXPECT_EQ(requests(2).size(), 18u);
}

TEST_F(ResultQueryTest, AMultiPartTextIsFetchedBesideTheIntakeAndEndsOnExitGetResult) {
  // Keypad 7 announces a text of 200 parts that never comes (a minute and more of asking);
  // keypad 9 answers meanwhile.
  Bytes announce = {0, 7, 0, 100, 200};
  announce.resize(5 + 16, 'x');
  base->queueReport(sim::keypadReport(5, 1, 6, announce));
  for (int i = 0; i < 300 && requests(2).empty(); ++i) platform::sleepMs(10);
  ASSERT_FALSE(requests(2).empty()) << "no part asked for";
  base->queueReport(sim::keypadReport(5, 2, 1, {0, 9, 3}));
  const platform::Millis t0 = platform::nowMs();
  for (int i = 0; i < 300 && !host.has("key:5/9//1/"); ++i) platform::sleepMs(10);
  EXPECT_TRUE(host.has("key:5/9//1/0.0/3")) << "the other keypad's answer waited for the fetch";
  EXPECT_LT(platform::nowMs() - t0, 1000);

  const platform::Millis t1 = platform::nowMs();
  device.mExitGetResult();
  for (int i = 0; i < 300 && !host.has("getMutablePackage stoped"); ++i) platform::sleepMs(10);
  EXPECT_TRUE(host.has("getMutablePackage stoped"));
  EXPECT_LT(platform::nowMs() - t1, 1000);
  const std::size_t asked = requests(2).size();
  platform::sleepMs(2000);
  EXPECT_EQ(requests(2).size(), asked);
  EXPECT_TRUE(host.events("key:5/7/").empty());
}

}  // namespace
}  // namespace keypad
