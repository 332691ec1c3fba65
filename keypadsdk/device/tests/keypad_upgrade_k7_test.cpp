// Keypad firmware on a simulated K7 base (model 0xD1): the file's magic, the padded image in
// groups of eight acknowledged packs, keypad lists, the result list, and the keypads no list
// frame carries whole.
#include <gtest/gtest.h>

#include "firmware_test_support.h"

namespace keypad {
namespace {

using sim::KeypadUpgradeBase;
using Script = sim::KeypadUpgradeScript;
using Events = std::vector<std::string>;

constexpr int kK7Model = 0xD1;

class K7UpgradeTest : public FirmwareSessionTest {
 protected:
  K7UpgradeTest() : FirmwareSessionTest(kK7Model, kTcp) {}
  static Script k7() {
    Script s;
    s.k7 = true;
    return s;
  }
  std::string firmwareFile(const Bytes& image) {
    Bytes file(kK7Magic, kK7Magic + kK7MagicLength);
    file.insert(file.end(), image.begin(), image.end());
    return writeFile("k7.bin", file);
  }
  static std::string keys(int n) {
    std::string text;
    for (int k = 1; k <= n; ++k) text += (k > 1 ? "," : "") + std::to_string(k);
    return text;
  }
};

TEST_F(K7UpgradeTest, PaddedImageInGroupsOfEightPacks) {
  auto fw = KeypadUpgradeBase::serveOn(*base, k7());
  const Bytes image = counting(1000);
  device.needStopDownload = true;  // StopDownload has no effect on a K7 update
  EXPECT_EQ(device.keypadFirmwareUpdate(firmwareFile(image), "1.2.3", 9, 2, keys(12)), 0);
  EXPECT_EQ(host.paramEvents(), (Events{"hd:5/55/25", "hd:5/55/50", "hd:5/55/75", "hd:5/55/100", "hd:5/54/OK"}));
  Bytes padded = image;
  padded.resize(1024, 0xFF);
  EXPECT_EQ(fw->image(), padded);
  const std::uint16_t crc = crc16Xmodem(padded.data(), 1024);
  auto header = fw->frames(1)[0];
  EXPECT_EQ(Bytes(header.begin() + 3, header.begin() + 21),
            (Bytes{0x38, 0x61, 5, 0x16, 1, 2, 0, 1, 9, '1', '.', '2', static_cast<std::uint8_t>(crc >> 8),
                   static_cast<std::uint8_t>(crc), 0, 0, 4, 0}));
  EXPECT_EQ(header.size(), kK7ListFrameLength);
  // Two keypad lists: twelve entries, then the last two.
  auto lists = fw->frames(2);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(Bytes(lists[1].begin() + 8, lists[1].begin() + 18), (Bytes{2, 1, 0, 0, 0, 11, 0, 0, 0, 12}));
  auto packs = fw->frames(4);
  ASSERT_EQ(packs.size(), 32u);
  EXPECT_EQ(packs[0].size(), kK7DataFrameLength);
  EXPECT_EQ(packs[0][3], kK7DataFrameLength - 4);  // over TCP the length byte counts what follows
  auto exitFrame = fw->frames(1).back();
  EXPECT_EQ(Bytes(exitFrame.begin() + 3, exitFrame.begin() + 11), (Bytes{0x1F, 0x61, 5, 0x16, 1, 2, 0, 0}));
  EXPECT_FALSE(device.keypadUpgradeRunning);
}

// A USB base takes the data frames with the length byte 0xFF, as it always has.
class K7UsbUpgradeTest : public FirmwareSessionTest {
 protected:
  K7UsbUpgradeTest() : FirmwareSessionTest(kK7Model, kUsbHid) {}
};

TEST_F(K7UsbUpgradeTest, DataFramesKeepTheirLengthByte) {
  sim::KeypadUpgradeScript script;
  script.k7 = true;
  auto fw = KeypadUpgradeBase::serveOn(*base, script);
  Bytes file(kK7Magic, kK7Magic + kK7MagicLength);
  file.resize(file.size() + 300, 7);
  EXPECT_EQ(device.keypadFirmwareUpdate(writeFile("k7.bin", file), "1.2.3", 9, 2, "1"), 0);
  auto packs = fw->frames(4);
  ASSERT_FALSE(packs.empty());
  EXPECT_EQ(packs[0][3], 0xFF);
}

TEST_F(K7UpgradeTest, FileChecks) {
  struct Case {
    const char* name;
    std::optional<Bytes> file;
  } cases[] = {
      {"the magic alone", Bytes(kK7Magic, kK7Magic + kK7MagicLength)},
      {"another magic", Bytes(40, 'x')},
      {"no file", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    auto fw = KeypadUpgradeBase::serveOn(*base, k7());
    const std::string path = c.file ? writeFile("k7.bin", *c.file) : (folder.path() / "none.bin").string();
    EXPECT_EQ(device.keypadFirmwareUpdate(path, "1.2.3", 9, 2, "1"), -1);
    EXPECT_EQ(host.paramEvents(), Events{"hd:0/56/FILE ERROR"});
    for (std::uint8_t op : {1, 2, 4}) EXPECT_TRUE(fw->frames(op).empty());
  }
}

TEST_F(K7UpgradeTest, ListsResultsAndFailures) {
  Script results = k7();
  results.results = {{1, 1}, {2, 3}};
  Script noList = k7();
  noList.answerKeyList = false;
  Script lostPack = k7();
  lostPack.unacknowledgedPacks = {3};
  struct Case {
    const char* name;
    Script script;
    int keyMode;
    std::string keys;
    Events events;
    int result;
  } cases[] = {
      {"a result list with one failure", results, 2, "1,2",
       {"hd:5/55/100", "kp:5/0/0000000002/56/FAIL", "hd:5/54/OK"}, 0},
      {"an empty key list sends no list", k7(), 2, "", {"hd:5/55/100", "hd:5/54/OK"}, 0},
      {"keypads 9 and 10 of ten fit in no 6-byte entry: the host hears before the transfer", k7(), 3, keys(10),
       {"kp:5/0/0000000009/56/FAIL", "kp:5/0/0000000010/56/FAIL", "hd:5/55/100", "hd:5/54/OK"}, 0},
      {"the same by key id", k7(), 1, keys(9), {"kp:5/9//56/FAIL", "hd:5/55/100", "hd:5/54/OK"}, 0},
      {"no list taken", noList, 2, "1", {"hd:0/56/SEND SN LIST FAILED"}, -2},
      {"a pack never acknowledged", lostPack, 2, "1", {"hd:5/56/FAIL"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    auto fw = KeypadUpgradeBase::serveOn(*base, c.script);
    EXPECT_EQ(device.keypadFirmwareUpdate(firmwareFile(counting(200)), "1.2.3", 9, c.keyMode, c.keys), c.result);
    EXPECT_EQ(host.paramEvents(), c.events);
    if (c.keys.empty()) {
      EXPECT_TRUE(fw->frames(2).empty());
      EXPECT_EQ(fw->frames(1).front()[8], 0);
      EXPECT_EQ(fw->frames(1).back()[8], 0);
    }
  }
}

}  // namespace
}  // namespace keypad
