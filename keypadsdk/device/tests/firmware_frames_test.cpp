// The firmware frames without a link: keypad lists of every keyMode, control and data frames,
// the base's status reports and K7 result lists read within their frame, the K7 file check,
// and the boot loader's frames.
#include "keypadsdk/firmware_frames.h"

#include <gtest/gtest.h>

#include "keypadsdk/testing/base_station_sim.h"

namespace keypad {
namespace {

using sim::Bytes;

Bytes slice(const VoteFrame& f, std::size_t from, std::size_t n) {
  return Bytes(f.begin() + static_cast<std::ptrdiff_t>(from), f.begin() + static_cast<std::ptrdiff_t>(from + n));
}

BaseFrame frameOf(const Bytes& bytes) {
  BaseFrame f;
  std::copy(bytes.begin(), bytes.end(), f.data.begin());
  f.length = static_cast<std::int32_t>(bytes.size());
  return f;
}

constexpr std::uint8_t FF = 0xFF;

TEST(FirmwareFrames, KeypadListEntriesByKeyMode) {
  struct Case {
    const char* name;
    int keyMode;
    const char* keys;
    std::size_t frames;
    Bytes head;     // bytes 3-9 of the first frame
    Bytes entries;  // bytes 10-57 of the last frame
    std::uint8_t addressing;
  } cases[] = {
      {"key id ranges", 1, "1,3,5-8", 1, {0x38, 0x61, 5, 0x16, 2, 6, 0},
       {0, 1, FF, FF, FF, FF, 0, 3, FF, FF, FF, FF, 0, 5, FF, FF, FF, FF, 0, 6, FF, FF, FF, FF,
        0, 7, FF, FF, FF, FF, 0, 8, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF},
       1},
      {"a 12-digit SN packed as hexadecimal", 2, "0A1B2C3D4E5F", 1, {0x38, 0x61, 5, 0x16, 2, 1, 0},
       Bytes{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}, 3},
      {"decimal SNs", 3, "0000001234,7", 1, {0x38, 0x61, 5, 0x16, 2, 2, 0},
       Bytes{FF, FF, 0, 0, 0x04, 0xD2, FF, FF, 0, 0, 0, 7}, 2},
      {"nine keypads: two frames, the second with one entry", 3, "1,2,3,4,5,6,7,8,9", 2,
       {0x38, 0x61, 5, 0x16, 2, 9, 0},
       {FF, FF, 0, 0, 0, 9, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF,
        FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF, FF},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto frames = upgradeKeyListFrames(5, c.keyMode, upgradeKeyList(c.keyMode, c.keys));
    ASSERT_EQ(frames.size(), c.frames);
    EXPECT_EQ(slice(frames[0], 3, 7), c.head);
    EXPECT_EQ(frames.back()[9], c.frames - 1);
    EXPECT_EQ(frames.back()[8], frames[0][8]);
    EXPECT_EQ(slice(frames.back(), 10, c.entries.size()), c.entries);
    EXPECT_EQ(upgradeAddressing(c.keyMode), c.addressing);
  }
  EXPECT_EQ(upgradeAddressing(7), 7);
}

TEST(FirmwareFrames, ControlAndDataFrames) {
  UpgradeImageInfo image{.hardware = 9, .version = firmwareVersionBytes("1.2.3"), .crc = 0xABCD, .length = 300};
  auto enter = upgradeControlFrame(5, 2, kUpgradeEnter, image);
  EXPECT_EQ(slice(enter, 0, 21),
            (Bytes{0xF5, 0xAA, 0xAA, 0x1F, 0x61, 5, 0x16, 1, 2, 0, 1, 9, 1, 2, 3, 0xAB, 0xCD, 0, 0, 0x01, 0x2C}));
  EXPECT_EQ(firmwareVersionBytes("4"), (std::array<std::uint8_t, 3>{4, 0, 0}));

  Bytes pack(16);
  for (int k = 0; k < 16; ++k) pack[k] = static_cast<std::uint8_t>(k + 1);
  auto data = upgradeDataFrame(5, kUpgradeData, 0x0102, 15, pack.data());
  EXPECT_EQ(slice(data, 3, 9), (Bytes{0x1A, 0x61, 5, 0x16, 4, 0x1E, 1, 2, 15}));
  EXPECT_EQ(slice(data, 12, 16), pack);

  Bytes big(256, 0x55);
  auto soft = softBaseDataFrame(5, 1, 3, big.data());
  EXPECT_EQ(slice(soft, 0, 13), (Bytes{0xF5, 0xAA, 0xAB, 0x01, 0x0C, 0x61, 5, 0x16, 4, 0x1E, 0, 1, 3}));
  EXPECT_EQ(slice(soft, 13, 256), big);
  auto end = softBasePageEndFrame(5);
  EXPECT_EQ(slice(end, 3, 9), (Bytes{0x1A, 0x61, 5, 0x16, 5, 0x1E, 0, 0, 0}));
}

TEST(FirmwareFrames, StatusReportsAreReadWithinTheirFrame) {
  const Bytes failedSn = {0xFF, 0xFF, 0, 0, 0x04, 0xD2};
  struct Case {
    const char* name;
    Bytes frame;
    int keyMode;
    std::optional<int> status;
    std::optional<int> keyId;
    std::string sn;
  } cases[] = {
      {"all ready", sim::answerFrame(0xE1, 5, 0x16, {6, 0, 0, 1}), 3, 1, std::nullopt, ""},
      {"a failed key id", sim::answerFrame(0xE1, 5, 0x16, {6, 0, 0, 2, 0, 7}), 1, 2, 7, ""},
      {"a failed decimal SN", sim::answerFrame(0xE1, 5, 0x16, Bytes{6, 0, 0, 2, 0xFF, 0xFF, 0, 0, 0x04, 0xD2}), 3, 2,
       255, "0000001234"},
      {"a failed hexadecimal SN", sim::answerFrame(0xE1, 5, 0x16, Bytes{6, 0, 0, 2, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}),
       2, 2, 255, "0A1B2C3D4E5F"},
      {"status 2 too short to name a keypad", {0xF5, 0xAA, 0xAA, 0x08, 0xE1, 5, 0x16, 6, 0, 0, 2, 0}, 3, 2,
       std::nullopt, ""},
      {"too short to carry a status", {0xF5, 0xAA, 0xAA, 0x05, 0xE1, 5, 0x16, 6, 0}, 3, std::nullopt, std::nullopt, ""},
      {"another operation", sim::answerFrame(0xE1, 5, 0x16, {1, 0, 0, 1}), 3, std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = readUpgradeStatus(frameOf(c.frame), c.keyMode);
    ASSERT_EQ(s.has_value(), c.status.has_value());
    if (!s) continue;
    EXPECT_EQ(s->status, *c.status);
    EXPECT_EQ(s->keyId, c.keyId);
    EXPECT_EQ(s->sn, c.sn);
  }
  // The echo is the report with command 0x61.
  Bytes report = sim::answerFrame(0xE1, 5, 0x16, {6, 0, 0, 1});
  auto echo = upgradeStatusEcho(frameOf(report));
  report[4] = 0x61;
  EXPECT_EQ(slice(echo, 0, report.size()), report);
}

TEST(FirmwareFrames, KeyIdentitiesMatchTheirReports) {
  EXPECT_EQ(upgradeKeyIdentity(1, "7"), "7");
  EXPECT_EQ(upgradeKeyIdentity(2, "0a1b2c3d4e5f"), "0A1B2C3D4E5F");
  EXPECT_EQ(upgradeKeyIdentity(3, "1234"), "0000001234");
  EXPECT_EQ(upgradeKeyList(1, "1,3,5-6"), (std::vector<std::string>{"1", "3", "5", "6"}));
  EXPECT_EQ(upgradeKeyList(3, "a,,b"), (std::vector<std::string>{"a", "b"}));
}

TEST(FirmwareFrames, K7FileCheck) {
  Bytes good(kK7Magic, kK7Magic + kK7MagicLength);
  good.push_back(0x42);
  Bytes onlyMagic(kK7Magic, kK7Magic + kK7MagicLength);
  Bytes wrong = good;
  wrong[3] = 'X';
  EXPECT_EQ(checkK7FirmwareFile(good), K7FileCheck::Ok);
  EXPECT_EQ(checkK7FirmwareFile(onlyMagic), K7FileCheck::TooShort);
  EXPECT_EQ(checkK7FirmwareFile({}), K7FileCheck::TooShort);
  EXPECT_EQ(checkK7FirmwareFile(wrong), K7FileCheck::BadMagic);
  EXPECT_EQ(k7PaddedLength(1000), 1024u);
  EXPECT_EQ(k7PaddedLength(1024), 1024u);
}

TEST(FirmwareFrames, K7KeypadListsStandForTenKeypadsEach) {
  std::vector<std::string> twelve;
  for (int k = 1; k <= 12; ++k) twelve.push_back(std::to_string(k));
  auto frames = k7KeyListFrames(5, 2, twelve);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(slice(frames[0], 3, 7), (Bytes{0x38, 0x61, 5, 0x16, 2, 12, 0}));
  EXPECT_EQ(slice(frames[0], 10, 8), (Bytes{0, 0, 0, 1, 0, 0, 0, 2}));
  EXPECT_EQ(slice(frames[0], 54, 4), (Bytes{0, 0, 0, 12}));
  EXPECT_EQ(slice(frames[1], 8, 10), (Bytes{2, 1, 0, 0, 0, 11, 0, 0, 0, 12}));
  EXPECT_EQ(frames[1][18], 0);
  EXPECT_TRUE(k7KeysLeftOut(2, 12).empty());

  // Six-byte entries: eight whole and two bytes of the ninth; keypads 9 and 10 of every ten
  // are in no frame whole.
  auto six = k7KeyListFrames(5, 3, twelve);
  EXPECT_EQ(slice(six[0], 10, 6), (Bytes{FF, FF, 0, 0, 0, 1}));
  EXPECT_EQ(slice(six[0], 52, 8), (Bytes{FF, FF, 0, 0, 0, 8, FF, FF}));
  auto ids = k7KeyListFrames(5, 1, {"258"});
  EXPECT_EQ(slice(ids[0], 10, 6), (Bytes{1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(k7KeysLeftOut(3, 12), (std::vector<std::size_t>{8, 9}));
  EXPECT_EQ(k7KeysLeftOut(1, 9), (std::vector<std::size_t>{8}));
  EXPECT_EQ(slice(k7KeyListFrames(5, 0, {"1"})[0], 8, 8), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FirmwareFrames, K7DataExitAndResultList) {
  Bytes pack(32);
  for (int k = 0; k < 32; ++k) pack[k] = static_cast<std::uint8_t>(k);
  auto data = k7DataFrame(5, 0x0102, 7, pack.data());
  EXPECT_EQ(slice(data, 0, 12), (Bytes{0xF5, 0xAA, 0xAA, 0xFF, 0x61, 5, 0x16, 4, 0x1F, 1, 2, 7}));
  EXPECT_EQ(slice(data, 12, 32), pack);
  const std::uint16_t crc = crc16Xmodem(pack.data(), 32);
  EXPECT_EQ(slice(data, 44, 2), (Bytes{static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8)}));
  EXPECT_EQ(slice(k7ExitFrame(5, 2), 3, 9), (Bytes{0x1F, 0x61, 5, 0x16, 1, 2, 0, 0, 0}));

  struct Case {
    const char* name;
    Bytes frame;
    std::vector<std::pair<std::string, int>> results;
  } cases[] = {
      {"two entries", sim::answerFrame(0xE1, 5, 0x16, {6, 0, 0, 2, 0, 0, 0, 1, 1, 0, 0, 0, 2, 3}),
       {{"0000000001", 1}, {"0000000002", 3}}},
      {"a count beyond the frame reads what it holds",
       {0xF5, 0xAA, 0xAA, 0x0C, 0xE1, 5, 0x16, 6, 0, 0, 200, 0, 0, 0, 9, 1, 0, 0}, {{"0000000009", 1}}},
      {"no count at all", {0xF5, 0xAA, 0xAA, 0x04, 0xE1, 5, 0x16, 6}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& r : readK7ResultList(frameOf(c.frame))) got.emplace_back(r.sn, r.result);
    EXPECT_EQ(got, c.results);
  }
}

TEST(FirmwareFrames, BootLoaderFrames) {
  auto enter = baseFirmwareEnterFrame(0x79, kBaseFirmwareEnter, 0x1234, 70000, {3, 258});
  EXPECT_EQ(slice(enter, 0, 14), (Bytes{0xF5, 0xAA, 0xAA, 0x1F, 0x79, 1, 0x12, 0x34, 0x11, 0x70, 0, 3, 1, 2}));
  // Groups stop before the CRC bytes.
  auto many = baseFirmwareEnterFrame(0x79, kBaseFirmwareEnter, 0, 100, std::vector<int>(20, 0x0101));
  EXPECT_EQ(slice(many, 30, 5), (Bytes{1, 1, 0, 0, 0}));
  EXPECT_EQ(slice(baseFirmwareEraseFrame(0x79, 3000), 4, 4), (Bytes{0x79, 3, 0, 3}));
  Bytes packet(32, 0xAB);
  auto write = baseFirmwareWriteFrame(0x78, 0x0203, packet.data());
  EXPECT_EQ(slice(write, 3, 5), (Bytes{0x26, 0x78, 4, 2, 3}));
  EXPECT_EQ(slice(write, 8, 32), packet);
  EXPECT_EQ(slice(baseFirmwareFlagFrame(0x78, kBaseFirmwareExit, true), 4, 3), (Bytes{0x78, 5, 1}));
  EXPECT_EQ(slice(enterBootLoaderFrame(5), 0, 8), (Bytes{0xF5, 0xAA, 0xAA, 0x1F, 0x61, 5, 0x07, 0}));
  EXPECT_EQ(baseFirmwareCommand(2), 0x78);
  EXPECT_EQ(baseFirmwareCommand(1), 0x79);
  EXPECT_EQ(baseFirmwareCommand(5), 0x79);
}

}  // namespace
}  // namespace keypad
