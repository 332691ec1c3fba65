// Base parameters of a session against the simulated base, on the virtual clock.
#include <gtest/gtest.h>

#include <functional>

#include "device_test_support.h"
#include "keypadsdk/sdk_config.h"

namespace keypad {
namespace {

using Raw = std::array<std::uint8_t, 64>;

class BaseParamTest : public ConnectedSessionTest {
 protected:
  BaseParamTest() : ConnectedSessionTest("keypad-base-params") {}
  void param(int mode, const std::string& text, bool isRead, const Raw& raw = {}) {
    run(device, DeviceTask{.code = kTaskBaseCmd, .baseId = 5, .mode = mode, .isRead = isRead, .text1 = text, .raw = raw});
  }
  void read(int mode, const std::string& text = "") { param(mode, text, true); }
  void write(int mode, const std::string& text) { param(mode, text, false); }
  // Payload bytes from 3 on of the last request with this command and sub-type; empty when none.
  Bytes lastData(std::uint8_t cmd, std::uint8_t sub) {
    auto frames = sentFrames(cmd, sub);
    return frames.empty() ? Bytes{} : Bytes(frames.back().begin() + 7, frames.back().end());
  }
  static Bytes prefix(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); }
  std::vector<std::string> hd() { return host.events("hd:"); }
};

// Every mode's reading and writing against the simulated base: the events (base id / mode /
// text) and, where it matters, the data bytes of the request that went out.
TEST_F(BaseParamTest, ModesReadAndWriteTheBase) {
  struct Case {
    const char* name;
    std::function<void(sim::BaseStationSim&)> setup;
    int mode;
    std::string text;
    bool isRead;
    std::vector<std::string> events;
    std::uint8_t cmd = 0, sub = 0;  // the request to look at (0: none)
    Bytes data{};                   // its payload bytes from 3 on (a prefix)
  };
  auto none = [](sim::BaseStationSim&) {};
  auto identity = [](sim::BaseStationSim& b) {
    b.setRecord(0x61, 0x03, 0, {209, 2, 3, 0x12, 0x34, 0x56, 0x78, 0x9A, 0, 0, 1, 2, 3});
  };
  auto item = [](std::uint8_t sub, std::uint8_t at, Bytes data) {
    return [=](sim::BaseStationSim& b) { b.setRecord(0x61, sub, at, data); };
  };
  Bytes name13 = {4, 'B', 'a', 's', 'e'};
  const std::string rawText = "0123456789abcdef";
  const Case cases[] = {
      {"setup p9", item(0x01, 0, {5, 1, 2, 3, 4, 5, 9}), 1, "", true, {"5/1/9"}},
      {"setup p9 write", none, 1, "7", false, {"5/1/7"}, 0x61, 0x02, {5, 1, 2, 3, 4, 5, 7}},
      {"setup p4", none, 2, "", true, {"5/2/1"}},
      {"setup p4 write", none, 2, "300", false, {"5/2/44"}, 0x61, 0x02, {5, 44, 2, 3, 4, 5, 7}},
      {"serial number", identity, 10, "", true, {"5/10/123456789A"}},
      {"serial number write", identity, 10, "0A1B2C3D4E", false, {"5/10/0A1B2C3D4E"}, 0x61, 0x04,
       {209, 2, 3, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0, 0, 1, 2, 3}},
      {"versions", identity, 11, "", true, {"5/11/2,3"}},
      {"versions write two", identity, 11, "1,2", false, {"5/11/1,2"}, 0x61, 0x04, {209, 1, 2}},
      {"versions write one", identity, 11, "1", false, {"5/11/2,3"}, 0x61, 0x04, {209, 2, 3, 0x12}},
      {"new versions", item(0x03, 0, {209, 2, 3, 0, 0, 0, 0, 0, 0, 0xA0, 1, 2, 3}), 11, "", true, {"5/11/2,V1.2.3"}},
      {"model", none, 33, "", true, {"5/33/209"}},
      {"base information", identity, 89, "", true,
       {"5/89/model:209,hver:2,sver:3,sn:123456789A,newver:1.2.3,ssid:Pol123456789A,password:mirtalc5037"}},
      {"code", item(0x05, 0, {0xDE, 0xAD, 0xBE, 0xEF}), 12, "", true, {"5/12/DEADBEEF"}},
      {"code write", none, 12, "01020304", false, {"5/12/01020304"}, 0x61, 0x06, {1, 2, 3, 4}},
      {"text item", item(0x08, 1, {3, 'a', 'b'}), 25, "", true, {"5/25/3,ab"}},
      {"text item write", none, 25, "4,hello", false, {"5/25/4,hello"}, 0x61, 0x08, {2, 4, 'h', 'e', 'l'}},
      {"text item one field", none, 25, "5", false, {"5/25/param error!", "5/25/FAIL"}},
      {"name text", item(0x08, 3, {4, 5, 'x', 'y'}), 27, "", true, {"5/27/xy"}},
      {"name text write", none, 27, "name", false, {"5/27/name"}, 0x61, 0x08, {4, 4, 5, 'n', 'a'}},
      {"six numbers", item(0x0B, 3, {0x80, 2, 3, 4, 5, 6}), 3, "", true, {"5/3/1,2,3,4,5,6"}},
      {"six numbers write", item(0x0B, 3, {0xC1, 2, 3, 4, 5, 6}), 3, "0,31,1,1,1,1", false, {"5/3/0,15,1,1,1,1"},
       0x61, 0x0B, {4, 0x41, 15, 1, 1, 1, 1}},
      {"six numbers three fields", item(0x0B, 3, {0x80, 2, 3, 4, 5, 6}), 3, "1,2,3", false,
       {"5/3/param error!", "5/3/1,2,3,4,5,6"}},
      {"name", item(0x0B, 1, name13), 8, "", true, {"5/8/Base"}},
      {"name write", item(0x0B, 1, name13), 8, "Room", false, {"5/8/Room"}, 0x61, 0x0B, {2, 4, 'R', 'o', 'o', 'm', 0}},
      {"name too long", item(0x0B, 1, name13), 8, "ThirteenChars", false, {"5/8/FAIL,More than 12 characters"},
       0x61, 0x0B, {1}},
      {"number", item(0x0B, 1, name13), 18, "", true, {"5/18/4"}},
      {"number write", item(0x0B, 1, name13), 18, "2", false, {"5/18/2"}, 0x61, 0x0B, {2, 2, 'B', 'a', 's', 'e'}},
      {"flag down", item(0x0B, 1, {5}), 19, "0", false, {"5/19/0"}, 0x61, 0x0B, {2, 2}},
      {"flag up", item(0x0B, 1, {2}), 19, "1", false, {"5/19/1"}, 0x61, 0x0B, {2, 5}},
      {"short name", item(0x0B, 1, name13), 40, "", true, {"5/40/Base"}},
      {"short name too short", item(0x0B, 1, name13), 40, "ab", false, {"5/40/FAIL"}},
      {"short name write", item(0x0B, 1, name13), 40, "XYZW", false, {"5/40/XYZ"}, 0x61, 0x0B, {2, 4, 'X', 'Y', 'Z', 0}},
      {"time", item(0x0B, 5, {10, 20, 30}), 41, "", true, {"5/41/10:20:30"}},
      {"time write", none, 41, "1:2:3", false, {"5/41/1:2:3"}, 0x61, 0x0B, {6, 1, 2, 3}},
      {"time two values", none, 41, "1:2", false, {"5/41/FAIL"}},
      {"pair write", none, 42, "3,4", false, {"5/42/3,4"}, 0x61, 0x0B, {0x0E, 3, 4}},
      {"triple write", none, 63, "1,2,3", false, {"5/63/1,2,3"}, 0x61, 0x0B, {0x0C, 1, 2, 3}},
      {"single number", none, 86, "9", false, {"5/86/9"}, 0x61, 0x0B, {0x10, 9}},
      {"list empty", none, 112, "", true, {"5/112/"}},
      {"list write", none, 112, "1,2,300", false, {"5/112/1,2,44"}, 0x61, 0x0B, {0x16, 1, 3, 0, 0, 1, 2, 44}},
      {"list past the frame", none, 112, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24", false,
       {"5/112/param error!", "5/112/FAIL"}},
      {"confirmed text", none, 114, "hello", false, {"5/114/SUCCESS"}, 0x61, 0x0B, {0x13, 2, 'h', 'e'}},
      {"confirmed short text", none, 115, "", true, {"5/115/SUCCESS"}, 0x61, 0x0B, {0x14, 3}},
      {"address", item(0x0C, 1, {192, 168, 1, 2}), 4, "", true, {"5/4/192.168.1.2"}},
      {"address write", none, 7, "10.0.0.9", false, {"5/7/10.0.0.9"}, 0x61, 0x0C, {8, 10, 0, 0, 9}},
      {"address three fields", none, 6, "1.2.3", false, {"5/6/param error!", "5/6/FAIL"}},
      {"mac write", none, 5, "a0:b1:c2:d3:e4:f5", false, {"5/5/A0:B1:C2:D3:E4:F5"}, 0x61, 0x0C,
       {4, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}},
      {"mac not hex", none, 5, "g0:b1:c2:d3:e4:f5", false, {"5/5/param error!", "5/5/FAIL"}},
      {"mac short field", none, 5, "a:b1:c2:d3:e4:f5", false, {"5/5/param error!", "5/5/FAIL"}},
      {"text check", none, 13, "abc", false, {"5/13/1"}, 0x61, 0x09, {1, 0, 'a', 'b', 'c'}},
      {"eight characters", item(0x09, 4, {'t', 'x'}), 14, "", true, {"5/14/tx"}},
      {"eight characters blank", item(0x09, 4, Bytes(8, 0xFF)), 14, "", true, {"5/14/FAIL"}},
      {"identifier", item(0x09, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFF}), 45, "", true,
       {"5/45/0102030405060708090A0BFF"}},
      {"identifier write", none, 45, "1", false, {}},
      {"device identifier write", none, 46, "0A1B2C3D4E5F60718293", false, {"5/46/0A1B2C3D4E5F60718293"}, 0x61, 0x10,
       {1, 0x0A, 0x1B, 0x2C}},
      {"device identifier", none, 46, "", true, {"5/46/0A1B2C3D4E5F60718293"}},
      {"number pair", none, 111, "1,2", false, {"5/111/1,2"}, 0x61, 0x18, {1, 2}},
      {"number pair three values", none, 111, "1,2,3", false, {"5/111/PARAM_ERR"}},
      {"configuration", none, 17, "1,2,1,0,3,1,5", false, {"5/17/1,2,1,0,3,1,5"}, 0x60, 0x02,
       {0, 0, 0, 0x51, 2, 0x1B}},
      {"configuration fields masked", none, 17, "7,2,1,0,7,3,31", false, {"5/17/3,2,1,0,3,1,15"}},
      {"configuration six fields", none, 17, "1,2,3", false, {"5/17/param error!", "5/17/3,2,1,0,3,1,15"}},
      {"configuration bit 5", none, 59, "1", false, {"5/59/1"}},
      {"configuration bit 6", none, 62, "", true, {"5/62/0"}},
      {"option bit 1", [](sim::BaseStationSim& b) { b.setRecord(0x60, 0x07, 0, {0x04, 0x01}); }, 36, "1", false,
       {"5/36/1"}, 0x60, 0x08, {0x06, 0x01}},
      {"option value kept to its bit", [](sim::BaseStationSim& b) { b.setRecord(0x60, 0x07, 0, {0x00}); }, 36, "2",
       false, {"5/36/0"}, 0x60, 0x08, {0x00}},
      {"option bits 3-4", [](sim::BaseStationSim& b) { b.setRecord(0x60, 0x07, 0, {0x04}); }, 102, "2", false,
       {"5/102/2"}, 0x60, 0x08, {0x14}},
      {"option empty text", none, 37, "", false, {"5/37/param error", "5/37/1"}},
      {"option empty text!", none, 38, "", false, {"5/38/param error!", "5/38/0"}},
      {"option field", [](sim::BaseStationSim& b) { b.setRecord(0x60, 0x07, 0, {0, 0xF0}); }, 38, "7", false,
       {"5/38/3"}, 0x60, 0x08, {0, 0xF3}},
      {"option high field", none, 39, "2", false, {"5/39/2"}, 0x60, 0x08, {0, 0x23}},
      {"option bit 7", none, 303, "1,0", false, {"5/303/1"}, 0x60, 0x08, {0x80}},
      {"switch bank", none, 90, "1,0,0,0,0,0,0,1", false, {"5/90/1,0,0,0,0,0,0,1"}, 0x62, 0x31, {2, 0x81}},
      {"switch bank read", none, 90, "", true, {"5/90/1,0,0,0,0,0,0,1"}, 0x62, 0x31, {1}},
      {"switch bank two values", none, 90, "1,0", false, {"5/90/PARAM_ERR"}, 0x62, 0x31, {1}},
      {"single switch", none, 91, "3", false, {"5/91/1"}, 0x62, 0x32, {2, 3}},
      {"group list",
       item(0x0E, 3, {0, 0, 0, 0x7B, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 0x01, 0xC8, 0, 0, 0, 0, 0, 0, 0, 9}), 48, "3", true,
       {"5/48/3:0000000123,0000000456"}, 0x61, 0x0E, {1, 3}},
      {"group list without group", none, 48, "3", false, {"5/48/param error!", "5/48/FAIL"}},
      {"group list write", none, 48, "2:0000000001,4294967297", false, {"5/48/2:0000000001,0000000001"}, 0x61, 0x0E,
       {2, 2, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"group list of 14", none, 48, "2:1,2,3,4,5,6,7,8,9,10,11,12,13,14", false, {"5/48/param error!", "5/48/FAIL"}},
      {"empty group", none, 48, "7", true, {"5/48/"}},
      {"list operation", none, 65, "1,0,3", false, {"5/65/1,0,1"}, 0x61, 0x0E, {5, 0, 0, 0, 0, 1}},
      {"list operation of 14", none, 64, "1,2,3,4,5,6,7,8,9,10,11,12,13,14", false, {"5/64/param error!", "5/64/FAIL"}},
      {"keypad text write", none, 109, "Hello", false, {"5/109/Hello"}, 0x60, 0x0F, {1, 1, 2, 'H', 'e'}},
      {"keypad text", none, 109, "", true, {"5/109/Hello"}},
      {"short keypad text", none, 500, "abc", false, {"5/500/abc"}, 0x60, 0x0F, {3, 'a', 'b', 'c'}},
      {"target keypad", none, 232, "0000000123", false, {"5/232/1"}, 0x60, 0x0F, {2, 2, 2, 0, 0, 0, 0x7B}},
      {"two target keypads", none, 232, "1,2", false, {"5/232/ONLY SUPPORT ONE SN"}},
      {"nfc data", none, 241, "12345,Name", false, {"5/241/OK"}},
      {"nfc gold out of range", none, 241, "12345,Name,1000000000", false, {"5/241/gold out of range 0-999999999"}},
      {"stop settings write", none, 83, "1,2,3,4,5", false, {"5/83/1,2,3,4,5"}},
      {"stop settings", none, 83, "", true, {"5/83/1,2,3,4,5"}},
      {"stop settings two values", none, 83, "1,2", false, {"5/83/param error!"}},
      {"keep-alive", none, 105, "1", false, {}},
      {"boot loader", none, 201, "", false, {"5/201/ok"}},
      {"no such mode", none, 999, "1", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup(*base);
    host.clear();
    std::size_t before = c.cmd ? sentFrames(c.cmd, c.sub).size() : 0;
    param(c.mode, c.text, c.isRead);
    EXPECT_EQ(hd(), c.events);
    if (!c.cmd) continue;
    Bytes data = lastData(c.cmd, c.sub);
    EXPECT_EQ(prefix(data, c.data.size()), c.data);
    if (c.cmd == 0x61 && c.sub == 0x0B && c.data == Bytes{1}) {
      EXPECT_EQ(sentFrames(0x61, 0x0B).size(), before + 1);  // the read only
    }
  }
  EXPECT_TRUE(device.periodicQuery);
}

TEST_F(BaseParamTest, AnswerlessReadReportsFailAfterEightSends) {
  base->silence(0x61, 0x01);
  platform::Millis t0 = platform::nowMs();
  read(2);
  auto times = sendTimes(0x61, 0x01);
  ASSERT_EQ(times.size(), 8u);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 200);
  EXPECT_GE(platform::nowMs() - t0, 8 * 200);
  EXPECT_EQ(hd(), std::vector<std::string>{"5/2/FAIL"});
}

// A write that copies the rest of a record from its read sends nothing when the read got no
// answer (the base's other settings would be overwritten with zeros); the code and text writes
// copy nothing and still go out.
TEST_F(BaseParamTest, WriteWithoutItsReadSendsNothing) {
  struct Case {
    int mode;
    std::string text;
    std::uint8_t cmd, readSub, writeSub, writeItem;  // writeItem 0: any request of writeSub
  };
  const Case cases[] = {
      {1, "7", 0x61, 0x01, 0x02, 0}, {10, "0A1B2C3D4E", 0x61, 0x03, 0x04, 0}, {3, "1,2,3,4,5,6", 0x61, 0x0B, 0x0B, 4},
      {8, "Room", 0x61, 0x0B, 0x0B, 2}, {19, "1", 0x61, 0x0B, 0x0B, 2},       {17, "1,2,1,0,3,1,5", 0x60, 0x01, 0x02, 0},
      {28, "0", 0x60, 0x01, 0x02, 0},   {36, "1", 0x60, 0x07, 0x08, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    host.clear();
    base->silence(c.cmd, c.readSub);
    auto writes = [&] {
      int n = 0;
      for (const auto& f : sentFrames(c.cmd, c.writeSub)) n += c.writeItem == 0 || f[7] == c.writeItem;
      return n;
    };
    int before = writes();
    write(c.mode, c.text);
    base->unsilence(c.cmd, c.readSub);
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(hd(), std::vector<std::string>{"5/" + std::to_string(c.mode) + "/FAIL"});
  }
  base->silence(0x61, 0x05);
  write(12, "01020304");
  EXPECT_EQ(lastData(0x61, 0x06).at(0), 1);
}

// Writes of the setup record and the items that carry the base id replace the session's.
TEST_F(BaseParamTest, AnswersReplaceTheSessionsBaseId) {
  write(9, "7");
  EXPECT_EQ(hd(), std::vector<std::string>{"7/9/7"});
  EXPECT_EQ(device.baseId, 7);
  EXPECT_EQ(base->baseId, 7);
  read(2);
  EXPECT_EQ(sentFrames(0x61, 0x01).back()[5], 7);  // later requests carry the new id

  struct Case {
    int mode;
    std::string text;
  };
  int id = 8;
  for (const Case& c : {Case{1, "9"}, Case{2, "3"}, Case{8, "Room"}, Case{40, "XYZ"}, Case{41, "1:2:3"}, Case{42, "1,2"}}) {
    SCOPED_TRACE(c.mode);
    host.clear();
    base->baseId = id;  // the base answers with another id than the session knows
    write(c.mode, c.text);
    EXPECT_EQ(device.baseId, id);
    ++id;
  }
  // The base id write that got no answer names the session, not base 0.
  host.clear();
  base->silence(0x61, 0x02);
  write(9, "3");
  EXPECT_EQ(hd(), std::vector<std::string>{std::to_string(device.baseId.load()) + "/9/FAIL"});
}

TEST_F(BaseParamTest, SingleSettingIsSentEightTimesAndSingleQueryReportsOnce) {
  write(231, "7");
  EXPECT_EQ(sentFrames(0x61, 0x1A).size(), 8u);
  EXPECT_EQ(hd(), std::vector<std::string>{"5/231/7"});
  host.clear();
  base->singleQuery = 3;
  read(32);
  EXPECT_EQ(sentFrames(0x61, 0x0A).size(), 1u);
  EXPECT_EQ(hd(), std::vector<std::string>{"5/32/3"});
}

TEST_F(BaseParamTest, TargetKeypadGoesOutEightTimes) {
  write(232, "0000000123");
  auto sends = sentFrames(0x60, 0x0F);
  ASSERT_EQ(sends.size(), 8u);
  EXPECT_EQ(device.preDataPos, sends[0][9]);
}

// An answer of the confirmed texts' sub-type counts only with its confirmation bytes.
TEST_F(BaseParamTest, ConfirmedTextNeedsItsConfirmation) {
  base->on(0x61, 0x0B, [](const BaseFrame&) { return std::vector<Bytes>{sim::answerFrame(0xE1, 5, 0x0B, {0x13, 0x02})}; });
  write(115, "abc");
  EXPECT_EQ(sentFrames(0x61, 0x0B).size(), 8u);
  EXPECT_EQ(hd(), std::vector<std::string>{"5/115/FAIL"});
}

// A refused target keypad leaves the running vote alone; an accepted one stops it first.
TEST_F(BaseParamTest, RefusedTargetKeypadKeepsTheVote) {
  start(10, "3");
  ASSERT_EQ(device.currmode, 10);
  std::size_t votes = sentFrames(0x60, 0x04).size();
  write(232, "1,2");
  EXPECT_EQ(sentFrames(0x60, 0x04).size(), votes);
  EXPECT_EQ(device.currmode, 10);
  write(232, "0000000123");
  EXPECT_EQ(sentFrames(0x60, 0x04).size(), votes + 1);
  EXPECT_EQ(device.currmode, 0);
}

TEST_F(BaseParamTest, LongConfirmedTextGoesInALongerFrame) {
  struct Case {
    int crc;
    std::size_t n;
    std::uint8_t length;
  };
  for (const Case& c : {Case{0, 26, 0x1F}, Case{0, 27, 32}, Case{1, 24, 0x1F}, Case{1, 25, 32}, Case{1, 60, 59}}) {
    SCOPED_TRACE(c.n);
    device.crcSupported = c.crc;
    base->setCrc(c.crc != 0);
    write(114, std::string(c.n, 'x'));
    auto f = sentFrames(0x61, 0x0B).back();
    EXPECT_EQ(f[3], c.length);
    std::size_t sent = std::min<std::size_t>(c.n, 52);
    EXPECT_EQ(std::string(f.begin() + 9, f.begin() + 9 + sent), std::string(sent, 'x'));
  }
  device.crcSupported = 0;
  base->setCrc(false);
}

TEST_F(BaseParamTest, AuthorizationCodesAndKeypads) {
  base->setRecord(0x60, 0x01, 0, {0x01, 0x2C, 2});
  read(28);
  base->setRecord(0x60, 0x01, 0, {});
  read(28);
  EXPECT_EQ(hd(), (std::vector<std::string>{"5/28/1,2", "5/28/0"}));

  // Two enabling writes send consecutive codes; a value of 2 does not stop the vote first.
  const int start = device.authorCode;
  host.clear();
  write(28, "1");
  EXPECT_EQ(host.events("vote:"), std::vector<std::string>{"5/0/1"});
  Bytes first = lastData(0x60, 0x02);
  write(28, "2");
  Bytes second = lastData(0x60, 0x02);
  EXPECT_EQ(host.events("vote:").size(), 1u);
  EXPECT_EQ(first[0] << 8 | first[1], start + 1);
  EXPECT_EQ(second[0] << 8 | second[1], start + 2);
  EXPECT_EQ(second[2], 2);
  EXPECT_EQ(hd(), (std::vector<std::string>{"5/28/1,2", "5/28/1,2"}));

  base->addKeypad({.keyId = 3, .sn = "0000000123"});
  host.clear();
  write(29, "3,1");
  write(30, "0000000123,1");
  write(29, "3");
  write(29, "4,1");  // no such keypad: no acknowledgement
  EXPECT_EQ(hd(), (std::vector<std::string>{"5/29/3,1", "5/30/0000000123,1", "5/29/param error!", "5/29/FAIL"}));
  auto keypadFrames = [&] {
    std::vector<Bytes> out;
    for (const auto& s : base->sent())
      if (s.bytes[4] == 0x30 && s.bytes[7] == 0x14) out.push_back(s.bytes);
    return out;
  };
  auto frames = keypadFrames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(Bytes(frames[0].begin() + 3, frames[0].begin() + 11), (Bytes{0x1A, 0x30, 0, 3, 0x14, 1, 0, second[1]}));
  EXPECT_EQ(Bytes(frames[1].begin() + 11, frames[1].begin() + 19), (Bytes{0, 0, 0xFF, 0xFF, 0, 0, 0, 0x7B}));

  // No configuration answer: "FAIL" and no keypad request.
  host.clear();
  base->silence(0x60, 0x01);
  std::size_t before = keypadFrames().size();
  write(29, "3,1");
  EXPECT_EQ(hd(), std::vector<std::string>{"5/29/FAIL"});
  EXPECT_EQ(keypadFrames().size(), before);
}

TEST_F(BaseParamTest, StopSettingsGoIntoTheStopFrame) {
  write(83, "1,2,3,4,5");
  Bytes stop = lastVote();
  ASSERT_FALSE(stop.empty());
  EXPECT_EQ(Bytes(stop.begin() + 13, stop.begin() + 17), (Bytes{1, 2, 0x43, 5}));
}

TEST_F(BaseParamTest, NfcDataFrame) {
  write(241, "12345");
  auto frame = sentFrames(0x61, 0x0B).back();
  EXPECT_EQ(Bytes(frame.begin() + 9, frame.begin() + 11), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(std::string(frame.begin() + 25, frame.begin() + 30), "12345");
  EXPECT_EQ(Bytes(frame.begin() + 41, frame.begin() + 45), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(device.nfcText(), "12345");
  base->silence(0x61, 0x0B);
  write(241, "12345,Name,5");
  EXPECT_EQ(device.nfcText(), "");
  EXPECT_EQ(hd().back(), "5/241/FAIL");
}

TEST_F(BaseParamTest, KeepAliveIsSilentAndDisconnectedSessionsDoNothing) {
  device.periodicQuery = true;
  write(105, "0");
  EXPECT_FALSE(device.periodicQuery);
  EXPECT_TRUE(hd().empty());
  device.connected = false;
  std::size_t sent = base->sent().size();
  EXPECT_EQ(device.baseCmd(2, "", true), 0);
  EXPECT_EQ(base->sent().size(), sent);
  EXPECT_TRUE(hd().empty());
  device.connected = true;
}

TEST_F(BaseParamTest, RawSlotsKeepEveryByte) {
  Raw raw{};
  const Bytes value = {'a', 0, 0xFF, 'b', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::copy(value.begin(), value.end(), raw.begin());
  param(43, "", false, raw);
  EXPECT_EQ(prefix(lastData(0x61, 0x09), 18), (Bytes{3, 3, 'a', 0, 0xFF, 'b', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(hd(), std::vector<std::string>{"5/43/a"});
  const std::string text = "0123456789abcdef";
  std::copy(text.begin(), text.end(), raw.begin());
  param(15, "", false, raw);
  host.clear();
  read(15);
  EXPECT_EQ(hd(), std::vector<std::string>{"5/15/0123456789abcdef"});
}

TEST_F(BaseParamTest, WifiPasswordIsASetting) {
  const std::string saved = sdkConfig().baseWifiPassword;
  sdkConfig().baseWifiPassword = "other";
  read(89);
  sdkConfig().baseWifiPassword = saved;
  ASSERT_EQ(hd().size(), 1u);
  EXPECT_NE(hd()[0].find(",password:other"), std::string::npos);
}

}  // namespace
}  // namespace keypad
