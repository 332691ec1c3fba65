// Keypad parameter commands of a session against the simulated base and its scripted
// keypads, on the virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>

#include "device_test_support.h"
#include "keypadsdk/keypad_param_frame.h"
#include "keypadsdk/sdk_config.h"

namespace keypad {
namespace {

using sim::keypadAck;

const std::string kSn = "0012345678";
const Bytes kSnField = {0xFF, 0xFF, 0x00, 0xBC, 0x61, 0x4E};
const Bytes kZeros6(6, 0);

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// The ack's bytes from p4 on for the by-SN requests: p4, the value or text from p5 (padded to
// 13 bytes, up to p17), the SN field in p18-p23.
Bytes bySn(std::uint8_t p4, const Bytes& fromP5, const Bytes& snField = kSnField) {
  Bytes out = {p4};
  out.insert(out.end(), fromP5.begin(), fromP5.end());
  out.resize(14, 0);
  out.insert(out.end(), snField.begin(), snField.end());
  return out;
}
std::vector<std::vector<Bytes>> times(int n, const Bytes& ack) { return std::vector<std::vector<Bytes>>(n, {ack}); }

struct Case {
  const char* name;
  int mode;
  int keyId;
  std::string sn, info;
  bool read;
  bool keypadEvent;
  std::uint8_t sub;                      // the request sub-type the keypad answers
  std::vector<std::vector<Bytes>> acks;  // per request
  std::vector<std::pair<std::size_t, Bytes>> bytes;  // of the first request, at frame offsets
  std::size_t sends;
  std::vector<std::string> events;
  platform::Millis atLeastMs = 0;
  std::string logged{};
  platform::Millis atMostMs = 0;  // 0: no bound
};

class KeypadParamTest : public ConnectedSessionTest {
 protected:
  KeypadParamTest() : ConnectedSessionTest("keypad-params") {}

  void keyCmd(int keyId, const std::string& sn, int mode, const std::string& info, bool read, bool keypadEvent = true) {
    run(device, DeviceTask{.code = kTaskKeyCmd, .baseId = 5, .mode = mode, .keyId = keyId, .isRead = read,
                           .extra = static_cast<std::uint8_t>(keypadEvent ? 1 : 0), .text1 = info, .text2 = sn});
  }
  // Keypad requests of sub-type `sub` are answered with acks[i] for the i-th, nothing after.
  void script(std::uint8_t sub, std::vector<std::vector<Bytes>> acks) {
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    base->onKeypad(sub, [acks = std::move(acks), next](const BaseFrame&) {
      std::size_t i = (*next)++;
      return i < acks.size() ? acks[i] : std::vector<Bytes>{};
    });
  }
  std::vector<Bytes> keypadFrames() {
    std::vector<Bytes> out;
    for (const auto& s : base->sent())
      if (s.bytes.size() > 8 && s.bytes[4] == 0x30) out.push_back(s.bytes);
    return out;
  }
  std::vector<Bytes> keypadFrames(std::uint8_t sub) {
    std::vector<Bytes> out;
    for (auto& f : keypadFrames())
      if (f[7] == sub) out.push_back(f);
    return out;
  }
  // Lets virtual time run until a log line holding `part` arrived (at most 1000 s).
  bool waitLogged(const std::string& part) {
    for (int i = 0; i < 100000 && !host.has(part); ++i) platform::sleepMs(10);
    return host.has(part);
  }
  // Runs one row: the requests sent, the first one's bytes, the events, the time taken and
  // the lock (every mode but 240 takes it).
  void runCase(const Case& c) {
    SCOPED_TRACE(c.name);
    script(c.sub, c.acks);
    host.clear();
    std::size_t before = keypadFrames().size();
    platform::Millis t0 = platform::nowMs();
    keyCmd(c.keyId, c.sn, c.mode, c.info, c.read, c.keypadEvent);
    platform::Millis took = platform::nowMs() - t0;
    auto frames = keypadFrames();
    ASSERT_EQ(frames.size() - before, c.sends);
    for (const auto& [at, expected] : c.bytes) {
      SCOPED_TRACE(at);
      ASSERT_GE(frames[before].size(), at + expected.size());
      EXPECT_EQ(Bytes(frames[before].begin() + at, frames[before].begin() + at + expected.size()), expected);
    }
    EXPECT_EQ(host.paramEvents(), c.events);
    EXPECT_GE(took, c.atLeastMs);
    if (c.atMostMs > 0) {
      EXPECT_LE(took, c.atMostMs);
    }
    if (!c.logged.empty()) {
      EXPECT_TRUE(host.has(c.logged)) << c.logged;
    }
    EXPECT_EQ(host.has("keyCmd locked\n"), c.mode != 240);
  }
  std::size_t lineIndex(const std::string& part) {
    std::lock_guard g(host.m);
    for (std::size_t i = 0; i < host.lines.size(); ++i)
      if (host.lines[i].find(part) != std::string::npos) return i;
    return SIZE_MAX;
  }
};

TEST_F(KeypadParamTest, EveryModeAgainstScriptedKeypads) {
  const Bytes hello = {1, 'H', 'e', 'l', 'l', 'o'};
  const Bytes info22 = cat({{0x11, 7, 4}, {0, 0, 0, 0xBC, 0x61, 0x4E}});
  const Bytes entry84 = cat({{2, 3}, text("Alice"), Bytes(7, 0), kSnField});
  const Bytes raw12 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Bytes hexSn = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
  const Case cases[] = {
      // Mode 21: the 16-character text.
      {"21 read, a stray ack first", 21, 7, kSn, "", true, true, 0x0B,
       {{keypadAck(7, 0x03, {0}), keypadAck(7, 0x0B, hello)}},
       {{3, {0x1A, 0x30, 0, 7, 0x0B, 0x01}}}, 1, {"kp:5/7/0012345678/21/Hello"}, 0, "get datas ERR4 0xB0 0x3 need 0xB0 0xB"},
      {"21 read, text bytes all 0xFF", 21, 7, kSn, "", true, true, 0x0B, {{keypadAck(7, 0x0B, cat({{1}, Bytes(16, 0xFF)}))}},
       {}, 1, {"kp:5/7/0012345678/21/"}},
      {"21 read unanswered", 21, 7, kSn, "", true, true, 0x0B, {}, {}, 8, {"kp:5/7/0012345678/21/FAIL"}, 8 * 60 + 10},
      {"21 read by SN: key id 255, base event with the answering key id", 21, 255, kSn, "", true, false, 0x0B,
       {{keypadAck(9, 0x0B, hello)}}, {{5, {0, 0xFF}}}, 1, {"hd:9/21/Hello"}},
      {"21 write, wrong p4 then right", 21, 7, kSn, "Hi there", false, true, 0x0B,
       {{keypadAck(7, 0x0B, {3, 'x'})}, {keypadAck(7, 0x0B, {2, 'H', 'i'})}},
       {{7, cat({{0x0B, 0x02}, text("Hi there"), {0}})}}, 2, {"kp:5/7/0012345678/21/Hi"}, 0,
       "got base resp , but mode error, expect=2, got mode=3\n"},
      {"21 write cut at 16 bytes, unanswered", 21, 7, kSn, "ABCDEFGHIJKLMNOPQR", false, true, 0x0B, {},
       {{9, cat({text("ABCDEFGHIJKLMNOP"), {0}})}}, 8, {"kp:5/7/0012345678/21/FAIL"}},
      // Mode 35 by key id: the name.
      {"35 read by key id", 35, 7, kSn, "", true, true, 0x0B, {{keypadAck(7, 0x0B, {3, 'A', 'n', 'n'})}},
       {{7, {0x0B, 0x03}}}, 1, {"kp:5/7/0012345678/35/Ann"}},
      {"35 write by key id takes any p4", 35, 7, kSn, "ABCDEFGHIJKL", false, true, 0x0B,
       {{keypadAck(7, 0x0B, {9, 'o', 'k'})}}, {{7, cat({{0x0B, 0x04}, text("ABCDEFGHIJ"), {0}})}}, 1,
       {"kp:5/7/0012345678/35/ok"}},
      {"35 write by key id unanswered", 35, 7, kSn, "Tom", false, true, 0x0B, {}, {}, 15,
       {"kp:5/7/0012345678/35/FAIL"}, 15 * 100},
      // Modes 22, 23, 34: keypad information.
      {"22 SN", 22, 7, "", "", true, true, 0x03, {{keypadAck(7, 0x03, info22)}}, {{7, {0x03, 0}}}, 1,
       {"kp:5/7/0012345678/22/0012345678"}},
      {"23 three-number version", 23, 7, "", "", true, true, 0x03,
       {{keypadAck(7, 0x03, cat({info22, {0xA0, 1, 2, 3}}))}}, {}, 1, {"kp:5/7/0012345678/23/7,V1.2.3"}},
      {"23 one-byte version", 23, 7, "", "", true, true, 0x03, {{keypadAck(7, 0x03, cat({info22, {0}}))}}, {}, 1,
       {"kp:5/7/0012345678/23/7,4"}},
      {"34 status byte, base event", 34, 7, "", "", true, false, 0x03, {{keypadAck(7, 0x03, info22)}}, {}, 1,
       {"hd:7/34/17"}},
      {"23 unanswered", 23, 7, "", "", true, true, 0x03, {}, {}, 8, {"kp:5/7//23/FAIL"}, 8 * 60 + 20},
      {"22 as a write does nothing", 22, 7, "", "", false, true, 0x03, {}, {}, 0, {}},
      // Mode 47: the 10-byte code.
      {"47 read", 47, 7, kSn, "", true, true, 0x0D, {{keypadAck(7, 0x0D, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}},
       {{7, {0x0D, 0x01}}}, 1, {"kp:5/7//47/0102030405060708090A"}},
      {"47 write, answered under 0x0D", 47, 7, kSn, "a1b2c3d4e5f60718293a", false, false, 0x0E,
       {{keypadAck(7, 0x0D, {1, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18, 0x29, 0x3A})}},
       {{7, {0x0E, 0x01, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18, 0x29, 0x3A, 0}}}, 1,
       {"hd:7/47/A1B2C3D4E5F60718293A"}},
      {"47 read unanswered", 47, 7, kSn, "", true, true, 0x0D, {}, {}, 8, {"kp:5/7//47/FAIL"}, 8 * 60 + 20},
      // Modes 84 and 85: indexed entries by SN, always keypad events.
      {"84 write", 84, 7, kSn, "3,Alice", false, false, 0x0E, {{keypadAck(7, 0x0D, entry84)}},
       {{7, cat({{0x0E, 0x02, 3}, text("Alice"), {0}})}, {22, kSnField}}, 1, {"kp:5/7/0012345678/84/3,Alice"}},
      {"84 read with an empty SN, unanswered", 84, 7, "", "4", true, true, 0x0D, {},
       {{7, {0x0D, 0x02, 4}}, {22, kZeros6}}, 8, {"kp:5/7//84/FAIL"}, 8 * 60 + 20},
      {"84 write to an 11-character SN", 84, 7, "00123456789", "1,x", false, true, 0x0E, {}, {{22, kZeros6}}, 8,
       {"kp:5/7//84/FAIL"}},
      {"85 write of a hexadecimal entry", 85, 7, "A1B2C3D4E5F6", "2,0102030405060708090A0B0C", false, true, 0x0E,
       {{keypadAck(7, 0x0D, cat({{3, 2}, raw12, hexSn}))}}, {{7, cat({{0x0E, 0x03, 2}, raw12, hexSn})}}, 1,
       {"kp:5/7/A1B2C3D4E5F6/85/0102030405060708090A0B0C"}},
      {"85 read unanswered keeps the SN", 85, 7, kSn, "1", true, true, 0x0D, {}, {{7, {0x0D, 0x03, 1}}, {22, kSnField}},
       8, {"kp:5/7/0012345678/85/FAIL"}},
      // Mode 88: a one-byte setting by SN.
      {"88 answered", 88, 5, kSn, "3", true, false, 0x1F, {{keypadAck(5, 0x1F, cat({kSnField, {3}}))}},
       {{7, cat({{0x1F}, kSnField, {3}})}}, 1, {"kp:5/5/0012345678/88/3"}},
      {"88 empty info sends 2, unanswered", 88, 5, kSn, "", true, true, 0x1F, {}, {{14, {2}}}, 8, {"kp:5/5//88/FAIL"},
       8 * 60 + 10},
      {"88 to key id 0: ten blind sends", 88, 0, kSn, "1", false, true, 0x1F, {{keypadAck(0, 0x1F, {})}}, {}, 10, {},
       10 * 200},
      // Modes 81 and 82: commands without data and without events.
      {"81 answered", 81, 7, "", "", false, true, 0x0A, {{keypadAck(7, 0x0A, {1})}}, {{7, {0x0A, 0x01}}}, 1, {}},
      {"82 unanswered", 82, 7, "", "", false, true, 0x0A, {}, {{7, {0x0A, 0x02}}}, 8, {}},
      {"99 is no keypad parameter", 99, 7, kSn, "1", false, true, 0x0B, {}, {}, 0, {}},
      // Mode 20: the configuration value.
      {"20 read", 20, 7, "", "", true, true, 0x01, {{keypadAck(7, 0x01, {0x01, 0x2C})}}, {{5, {0, 7, 0x01, 0, 0, 0, 0}}},
       1, {"kp:5/7//20/300"}},
      {"20 write 300 goes to every keypad", 20, 7, "", "300", false, true, 0x02, {{keypadAck(7, 0x01, {0x01, 0x2C})}},
       {{5, {0, 0, 0x02, 0x01, 0x2C, 0x0A, 0x01}}}, 1, {"kp:5/7//20/300"}},
      {"20 read unanswered, base event", 20, 7, "", "", true, false, 0x01, {}, {}, 8, {"hd:7/20/FAIL"}, 8 * 60 + 20},
      // Mode 222: the shutdown broadcast.
      {"222 by a 10-digit SN", 222, 0xFFFF, kSn, "", false, true, 0x05, {}, {{5, {0xFF, 0xFF, 0x05, 0}}, {22, kSnField}},
       20, {}, 20 * 60},
      {"222 takes the SN from info for a base event", 222, 0xFFFF, "", "A1B2C3D4E5F6", false, false, 0x05, {},
       {{22, hexSn}}, 20, {}},
      {"222 with an 11-character SN", 222, 0xFFFF, "00123456789", "", false, true, 0x05, {}, {{22, kZeros6}}, 20, {}},
      // Modes 35 by SN, 80 and 501: name, gold and score.
      {"35 read by SN", 35, 0xFFFF, kSn, "", true, false, 0x0B, {{keypadAck(7, 0x0B, bySn(3, text("Tom")))}},
       {{3, {0x1A, 0x30, 0xFF, 0xFF, 0x0B, 0x03}}, {22, kSnField}}, 1, {"kp:5/7/0012345678/35/Tom"}},
      {"35 write Tom by SN", 35, 0xFFFF, kSn, "Tom", false, true, 0x0B, {{keypadAck(7, 0x0B, bySn(4, {}))}},
       {{3, {0x1F}}, {7, cat({{0x0B, 0x04}, text("Tom"), Bytes(7, 0)})}}, 1, {"kp:5/7/0012345678/35/Tom"}},
      // A name longer than 10 bytes: the 10 sent are reported, not the whole text.
      {"35 write of a long name by SN", 35, 0xFFFF, kSn, "ABCDEFGHIJKL", false, true, 0x0B,
       {{keypadAck(7, 0x0B, bySn(4, {}))}}, {{7, cat({{0x0B, 0x04}, text("ABCDEFGHIJ")})}}, 1,
       {"kp:5/7/0012345678/35/ABCDEFGHIJ"}},
      // Hex SNs in lower case name the same keypad as the upper-case one read back.
      {"35 read by a lower-case hex SN", 35, 0xFFFF, "a1b2c3d4e5f6", "", true, true, 0x0B,
       {{keypadAck(7, 0x0B, bySn(3, text("Tom"), hexSn))}}, {{22, hexSn}}, 1, {"kp:5/7/A1B2C3D4E5F6/35/Tom"}},
      {"35 read by SN, a foreign SN first", 35, 0xFFFF, kSn, "", true, true, 0x0B,
       {{keypadAck(8, 0x0B, bySn(3, text("Eve"), {0xFF, 0xFF, 0x00, 0xBC, 0x61, 0x4F}))},
        {keypadAck(7, 0x0B, bySn(3, text("Tom")))}},
       {}, 2, {"kp:5/7/0012345678/35/Tom"}, 0,
       "recv base resp but sn error, read name expect sn=0012345678, but got sn=0012345679\n"},
      {"80 read", 80, 0xFFFF, kSn, "", true, true, 0x0B, {{keypadAck(7, 0x0B, bySn(5, {0x3B, 0x9A, 0xC9, 0xFF}))}},
       {{7, {0x0B, 0x05}}}, 1, {"kp:5/7/0012345678/80/999999999"}, 0, "keyCmd Keypad_Gold isRead=1, setting=\n"},
      {"80 write 999999999", 80, 0xFFFF, kSn, "999999999", false, true, 0x0B,
       {{keypadAck(7, 0x0B, bySn(6, {0x3B, 0x9A, 0xC9, 0xFF}))}}, {{3, {0x1F}}, {7, {0x0B, 0x06, 0x3B, 0x9A, 0xC9, 0xFF}}},
       1, {"kp:5/7/0012345678/80/999999999"}},
      {"80 write 1000000000 is refused", 80, 0xFFFF, kSn, "1000000000", false, true, 0x0B, {}, {}, 0,
       {"kp:5/0/0012345678/80/gold out of range 0-999999999"}},
      {"80 write -1 is refused", 80, 0xFFFF, kSn, "-1", false, true, 0x0B, {}, {}, 0,
       {"kp:5/0/0012345678/80/gold out of range 0-999999999"}},
      {"80 write of an empty list", 80, 0xFFFF, kSn, "", false, true, 0x0B, {}, {}, 0, {}},
      {"80 write of a text that is no number is refused, not written as 0", 80, 0xFFFF, kSn, "abc", false, true,
       0x0B, {}, {}, 0, {"kp:5/0/0012345678/80/gold out of range 0-999999999"}},
      {"80 write with blanks before the number", 80, 0xFFFF, kSn, " 7,3", false, true, 0x0B,
       {{keypadAck(7, 0x0B, bySn(6, {0, 0, 0, 7}))}}, {{7, {0x0B, 0x06, 0, 0, 0, 7}}}, 1,
       {"kp:5/7/0012345678/80/7"}},
      {"80 read answered with the write's p4", 80, 0xFFFF, kSn, "", true, true, 0x0B,
       times(8, keypadAck(7, 0x0B, bySn(6, {0, 0, 0, 1}))), {}, 8, {"kp:5/0/0012345678/80/FAIL"}, 0,
       "recv base resp but mode error, read gold expect=5, but got mode=6\n"},
      {"80 write unanswered", 80, 0xFFFF, kSn, "5", false, true, 0x0B, {}, {}, 8, {"kp:5/0/0012345678/80/FAIL"},
       8 * 200 + 10},
      {"501 write 999999", 501, 0xFFFF, kSn, "999999", false, true, 0x0B,
       {{keypadAck(7, 0x0B, bySn(12, {0, 0x0F, 0x42, 0x3F}))}}, {{7, {0x0B, 0x0C, 0, 0x0F, 0x42, 0x3F}}}, 1,
       {"kp:5/7/0012345678/501/999999"}, 0, "keyCmd Keypad_SingleScore isRead=0, setting=999999\n"},
      {"501 write 1000000 is refused", 501, 0xFFFF, kSn, "1000000", false, true, 0x0B, {}, {}, 0,
       {"kp:5/0/0012345678/501/score out of range 0-999999"}},
      {"501 write of an empty first item is refused", 501, 0xFFFF, kSn, ",5", false, true, 0x0B, {}, {}, 0,
       {"kp:5/0/0012345678/501/score out of range 0-999999"}},
      {"501 read is not supported", 501, 0xFFFF, kSn, "", true, true, 0x0B, {}, {}, 0,
       {"kp:5/0/0012345678/501/NOT SUPPORT"}},
  };
  for (const auto& c : cases) runCase(c);
}

// The user information's acknowledgement: p4 = 8, the keypad's SN value in p20-p23.
Bytes userInfoAck(std::uint32_t sn) {
  Bytes fromP4(16, 0);  // p4-p19
  fromP4[0] = 8;
  for (int k = 0; k < 4; ++k) fromP4.push_back(static_cast<std::uint8_t>(sn >> (24 - 8 * k)));
  return fromP4;
}

TEST_F(KeypadParamTest, MessagesCommandsClearingAndUserInformation) {
  const Bytes snValue = {0x00, 0xBC, 0x61, 0x4E};
  const Bytes hexSn = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
  const Bytes messageAck = cat({snValue, {1}});  // p4-p7 the SN value, p8 = 1
  const std::string sn7 = "0000000007";
  const Case cases[] = {
      // Mode 87: confirmation.
      {"87 to every keypad: all 24 sends, '1' without an answer", 87, 0, "", "", false, true, 0x0B, {},
       {{3, {0x1A, 0x30, 0, 0, 0x0B, 0x07}}}, 24, {"kp:5/0//87/1"}, 24 * 60},
      {"87 to key 7 answered unconfirmed ends at once", 87, 7, "", "", false, true, 0x0B,
       {{keypadAck(7, 0x0B, {3})}}, {}, 1, {"kp:5/7//87/FAIL"}},
      {"87 by SN confirmed, keypad event whatever the flag", 87, 0xFFFF, kSn, "", false, false, 0x0B,
       {{keypadAck(7, 0x0B, {7})}}, {{5, {0xFF, 0xFF, 0x0B, 0x07}}, {22, kSnField}}, 1,
       {"kp:5/65535/0012345678/87/1"}},
      // Mode 103: a message matched by the keypad's SN.
      {"103 by SN accepted", 103, 0xFFFF, kSn, "Hello", false, false, 0x11, {{keypadAck(7, 0x11, messageAck)}},
       {{7, cat({{0x11}, snValue, {0, 0}, text("Hello"), {0}})}}, 1, {"kp:5/65535/0012345678/103/1"}},
      {"103 to every keypad: 17 bytes of odd length end in a zero", 103, 0, "", "ABCDEFGHIJKLMNOPQ", false, true,
       0x11, {}, {{8, Bytes(6, 0)}, {14, cat({text("ABCDEFGHIJKLMNO"), {0}})}}, 8, {"kp:5/0//103/1"}, 8 * 200},
      {"103 with 18 bytes keeps the 16th", 103, 0xFFFF, kSn, "ABCDEFGHIJKLMNOPQR", false, true, 0x11,
       {{keypadAck(7, 0x11, messageAck)}}, {{14, text("ABCDEFGHIJKLMNOP")}}, 1, {"kp:5/65535/0012345678/103/1"}},
      {"103 to key 12 without an SN is never accepted", 103, 12, "", "x", false, true, 0x11,
       {{keypadAck(12, 0x11, {0, 0, 0, 0, 1})}}, {{8, Bytes(4, 0)}}, 24, {"kp:5/12//103/FAIL"}, 23 * 60},
      {"103 by an 11-character SN sends no SN", 103, 0xFFFF, "00123456789", "", false, true, 0x11, {},
       {{8, Bytes(4, 0)}}, 24, {"kp:5/65535/00123456789/103/FAIL"}},
      // Modes 243 and 502: messages, written only.
      {"243 to every keypad: 8 sends without waits", 243, 0, "", "Hi", false, true, 0x11, {},
       {{7, {0x11, 0}}, {14, cat({text("Hi"), {0}})}}, 8, {"kp:5/0//243/1"}, 0, "", 8 * 20},
      {"243 by SN accepted", 243, 0xFFFF, kSn, "Hi", false, false, 0x11, {{keypadAck(7, 0x11, messageAck)}},
       {{8, snValue}}, 1, {"kp:5/65535/0012345678/243/1"}},
      {"243 by a short SN: its value is sent, never matched", 243, 0xFFFF, "12345", "Hi", false, true, 0x11,
       times(8, keypadAck(7, 0x11, {0, 0, 0x30, 0x39, 1})), {{8, {0, 0, 0x30, 0x39}}}, 8,
       {"kp:5/65535/12345/243/FAIL"}},
      {"502 to key 7, another keypad's answer first", 502, 7, "", "Yo", false, true, 0x13,
       {{keypadAck(8, 0x13, {0, 0, 0, 0, 1})}, {keypadAck(7, 0x13, {0, 0, 0, 0, 1})}}, {{7, {0x13}}}, 2,
       {"kp:5/7//502/1"}},
      {"502 read does nothing", 502, 7, "", "Yo", true, true, 0x13, {}, {}, 0, {}},
      // Modes 113 and 555: one-byte commands without events.
      {"113 by SN with a value: 24 sends", 113, 0xFFFF, kSn, "300", false, true, 0x05, {{keypadAck(7, 0x05, {})}},
       {{3, {0x1F, 0x30, 0xFF, 0xFF, 0x05, 0x2C}}, {22, kSnField}}, 24, {}, 24 * 30},
      {"555 with an empty info sends 1, the first answer ends it", 555, 7, "", "", false, true, 0x1B,
       {{keypadAck(7, 0x1B, {})}}, {{3, {0x1A, 0x30, 0, 7, 0x1B, 1}}}, 1, {}},
      {"555 unanswered: 20 sends", 555, 7, "", "4,5", false, true, 0x1B, {}, {{8, {4}}}, 20, {}, 20 * 50},
      // Mode 301: the gold clear, a base event with the base id.
      {"301 by a decimal SN", 301, 0xFFFF, kSn, "", false, true, 0x0B, {{keypadAck(7, 0x0B, bySn(9, {}))}},
       {{3, {0x1F, 0x30, 0xFF, 0xFF, 0x0B, 0x09}}, {28, snValue}}, 1, {"hd:5/301/1"}, 0, "Keypad_Gold clear"},
      {"301 answered with the hexadecimal SN is never accepted", 301, 0xFFFF, "A1B2C3D4E5F6", "", false, true, 0x0B,
       times(24, keypadAck(7, 0x0B, bySn(9, {}, hexSn))), {{28, Bytes(4, 0)}}, 24, {"hd:5/301/FAIL"}},
      {"301 to key 7, wrong sub-mode first", 301, 7, "", "", false, true, 0x0B,
       {{keypadAck(7, 0x0B, {5})}, {keypadAck(7, 0x0B, {9})}}, {}, 2, {"hd:5/301/1"}},
      {"301 to every keypad: all 8 sends", 301, 0, "", "", false, true, 0x0B, {}, {}, 8, {"hd:5/301/1"}, 8 * 200},
      // Mode 302: the 10-character text, a base event with the base id.
      {"302 read from every keypad", 302, 0, "", "", true, true, 0x0B,
       {{keypadAck(3, 0x0B, cat({{0x0A}, text("Class"), {0}}))}}, {{3, {0x1F, 0x30, 0, 0, 0x0B, 0x0A}}}, 1,
       {"hd:5/302/Class"}},
      {"302 write by SN, wrong sub-mode first", 302, 0xFFFF, kSn, "ABCDEFGHIJKL", false, true, 0x0B,
       {{keypadAck(7, 0x0B, cat({{0x0B}, Bytes(17, 0), snValue}))}, {keypadAck(7, 0x0B, cat({{0x0A}, Bytes(17, 0), snValue}))}},
       {{7, cat({{0x0B, 0x0B}, text("ABCDEFGHIJ"), {0}})}, {26, snValue}}, 2, {"hd:5/302/1"}},
      {"302 read unanswered", 302, 7, "", "", true, false, 0x0B, {}, {}, 8, {"hd:5/302/FAIL"}, 8 * 200},
      // Mode 240: the user information, without the lock, through the user-information queue.
      {"240 with two parts fails, nothing sent", 240, 7, sn7, "a,b", false, true, 0x0B, {}, {}, 0,
       {"kp:5/7/0000000007/240/FAIL"}},
      {"240 Tom,Class1,42", 240, 7, sn7, "Tom,Class1,42", false, false, 0x0B, {{keypadAck(7, 0x0B, userInfoAck(7))}},
       {{3, {0x2A, 0x30, 0, 7, 0x0B, 0x08}}, {9, cat({text("Class1"), Bytes(7, 0)})}, {22, {0xFF, 0xFF, 0, 0, 0, 7}},
        {28, cat({text("Tom"), Bytes(10, 0)})}, {41, {0, 0, 0, 0x2A, 0}}},
       1, {"kp:5/7/0000000007/240/Tom,Class1,42"}},
      {"240 number beyond 32 bits, another SN's answer, then silence", 240, 7, sn7, "Ann,C,4294967338", false, true,
       0x0B, {{keypadAck(8, 0x0B, userInfoAck(8))}}, {{41, {0, 0, 0, 0x2A}}}, 8, {"kp:5/7/0000000007/240/FAIL"},
       7 * 220, "send userInfo drop sn=0000000008, want sn=0000000007"},
  };
  for (const auto& c : cases) runCase(c);
}

TEST_F(KeypadParamTest, UnknownModeTakesAndReleasesTheLock) {
  keyCmd(7, kSn, 99, "", true);
  EXPECT_TRUE(host.has("keyCmd start lock\n"));
  EXPECT_TRUE(host.has("keyCmd locked\n"));
  ASSERT_TRUE(device.commandLock.tryLock());
  device.commandLock.unlock();
  EXPECT_TRUE(keypadFrames().empty());
}

TEST_F(KeypadParamTest, SoftBaseWaitsLongerForMode88) {
  Device soft{&host};
  ASSERT_TRUE(connect(soft, kSoftBase, 0));
  script(0x1F, {});
  run(soft, DeviceTask{.code = kTaskKeyCmd, .baseId = 5, .mode = 88, .keyId = 5, .extra = 1, .text2 = kSn});
  std::vector<std::int64_t> sends;
  for (const auto& f : base->sent())
    if (f.bytes[4] == 0x30 && f.bytes[7] == 0x1F) sends.push_back(f.atMs);
  ASSERT_EQ(sends.size(), 8u);
  for (std::size_t i = 1; i < sends.size(); ++i) EXPECT_GE(sends[i] - sends[i - 1], 200);
  EXPECT_TRUE(host.has("kp:5/5//88/FAIL"));
  soft.mDisconnect();
}

// A running vote is stopped before the configuration value and before the test vote; the
// test vote goes on after its own stop.
TEST_F(KeypadParamTest, ConfigurationAndTestVoteStopARunningVoteFirst) {
  script(0x01, times(8, keypadAck(7, 0x01, {0, 1})));
  script(0x07, {});
  struct StopCase {
    const char* name;
    int mode;
    std::string info;
    std::uint8_t sub;
  };
  const StopCase cases[] = {{"configuration read", 20, "", 0x01}, {"test vote", 223, "1", 0x07}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(11, "1");
    ASSERT_EQ(device.currmode, 11);
    std::size_t votes = sentFrames(0x60, 0x04).size();
    keyCmd(7, "", c.mode, c.info, true);
    if (c.mode == 223) {
      ASSERT_TRUE(waitLogged("--now vote times:1"));
    }
    EXPECT_EQ(device.currmode, 0);
    auto stops = sentFrames(0x60, 0x04);
    ASSERT_GT(stops.size(), votes);
    EXPECT_EQ(stops[votes][8], 0);  // the stop's mode byte
    EXPECT_FALSE(keypadFrames(c.sub).empty());
  }
  EXPECT_FALSE(host.has("stop vote100"));
  keyCmd(7, "", 223, "0", false);
  EXPECT_TRUE(waitLogged("stop vote100"));
}

TEST_F(KeypadParamTest, TestVoteCountsEachAnsweredRepetition) {
  base->onKeypad(0x07, [](const BaseFrame&) { return std::vector<Bytes>{keypadAck(7, 0x07, {0, 0, 0x21, 0x22})}; });
  keyCmd(7, "", 223, "1", false);
  ASSERT_TRUE(waitLogged("------vote100 ok 101 times! "));
  std::vector<std::string> expected;
  for (int k = 1; k <= 100; ++k) expected.push_back("5/7//1/0.0/" + std::to_string(k) + "," + std::to_string(k) + ",33,34");
  EXPECT_EQ(host.events("key:"), expected);
  auto frames = keypadFrames(0x07);
  ASSERT_EQ(frames.size(), 100u);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Bytes(frames[k].begin() + 3, frames[k].begin() + 10), (Bytes{0x1A, 0x30, 0, 7, 0x07, static_cast<std::uint8_t>(k + 1), static_cast<std::uint8_t>(k + 1)}));
    EXPECT_EQ(Bytes(frames[k].begin() + 28, frames[k].begin() + 30), (Bytes{0x9F, 0x9F}));
  }
  // Answers come at once: the repetitions are paced by the interval (a send may wait for the
  // link's frame spacing after the repetition started).
  std::vector<std::int64_t> at;
  for (const auto& s : base->sent())
    if (s.bytes[4] == 0x30 && s.bytes[7] == 0x07) at.push_back(s.atMs);
  for (std::size_t k = 1; k < at.size(); ++k) EXPECT_GE(at[k] - at[k - 1], device.testVoteInterval - device.sendSpacing);
  EXPECT_FALSE(host.has("stop vote100"));
}

TEST_F(KeypadParamTest, UnansweredTestVoteRepeatsOneUntilStopped) {
  script(0x07, {});
  keyCmd(7, "", 223, "1", false);
  platform::sleepMs(5000);
  auto frames = keypadFrames(0x07);
  ASSERT_GE(frames.size(), 4u);
  for (const auto& f : frames) EXPECT_EQ(Bytes(f.begin() + 8, f.begin() + 10), (Bytes{1, 1}));
  EXPECT_TRUE(host.events("key:").empty());
  platform::Millis t0 = platform::nowMs();
  keyCmd(7, "", 223, "0", false);
  ASSERT_TRUE(waitLogged("stop vote100"));
  EXPECT_LE(platform::nowMs() - t0, 1100);  // within one repetition
  EXPECT_TRUE(host.has("------vote100 ok 1 times! "));
}

TEST_F(KeypadParamTest, ALongTestVotePauseEndsAtTheStop) {
  script(0x07, {});
  device.testVoteInterval = 60000;
  keyCmd(7, "", 223, "1", false);
  ASSERT_TRUE(waitLogged("--now vote times:1"));
  platform::sleepMs(2000);  // inside the pause after the first repetition
  const platform::Millis t0 = platform::nowMs();
  keyCmd(7, "", 223, "0", false);
  ASSERT_TRUE(waitLogged("stop vote100"));
  EXPECT_LE(platform::nowMs() - t0, 1100);
}

TEST_F(KeypadParamTest, KeypadCommandWaitingForTheLockEndsTheTestVote) {
  script(0x07, {});
  keyCmd(7, "", 223, "1", false);
  ASSERT_TRUE(waitLogged("--now vote times:1"));
  script(0x0B, {{keypadAck(7, 0x0B, {1, 'H', 'i'})}});
  keyCmd(7, kSn, 21, "", true);
  EXPECT_TRUE(host.has("kp:5/7/0012345678/21/Hi"));
  EXPECT_LT(lineIndex("stop vote100"), lineIndex("keyCmd locked"));
}

TEST_F(KeypadParamTest, TestVoteRestartsItsCounters) {
  base->onKeypad(0x07, [](const BaseFrame&) { return std::vector<Bytes>{keypadAck(7, 0x07, {0, 0, 1, 2})}; });
  keyCmd(7, "", 223, "1", false);
  for (int i = 0; i < 10000 && host.events("key:").size() < 5; ++i) platform::sleepMs(10);
  keyCmd(7, "", 223, "1", false);
  ASSERT_TRUE(waitLogged("restart vote100"));
  platform::sleepMs(500);
  keyCmd(7, "", 223, "0", false);
  ASSERT_TRUE(waitLogged("stop vote100"));
  auto keys = host.events("key:");
  std::size_t restarts = 0;
  for (std::size_t k = 1; k < keys.size(); ++k) {
    if (keys[k] != "5/7//1/0.0/1,1,1,2") continue;
    ++restarts;
  }
  EXPECT_EQ(restarts, 1u);
  // A test vote that ended can be started again.
  host.clear();
  keyCmd(7, "", 223, "1", false);
  ASSERT_TRUE(waitLogged("--now vote times:2"));
  keyCmd(7, "", 223, "0", false);
  EXPECT_TRUE(waitLogged("stop vote100"));
}

}  // namespace
}  // namespace keypad
