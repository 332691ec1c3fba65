// Writes to a simulated keypad on the virtual clock: the shareholder name, the shares and the
// data table read from a file.
#include <gtest/gtest.h>

#include <fstream>

#include "device_test_support.h"
#include "keypadsdk/data_table.h"
#include "keypadsdk/testing/base_station_sim.h"

namespace keypad {
namespace {

using sim::keypadAck;

Bytes slice(const Bytes& b, std::size_t from, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class KeypadDataWritesTest : public ConnectedSessionTest {
 protected:
  KeypadDataWritesTest() : ConnectedSessionTest("keypad-data-writes") {}

  std::vector<Bytes> frames(std::uint8_t cmd, std::uint8_t step) {
    std::vector<Bytes> out;
    for (const auto& s : base->sent())
      if (s.bytes.size() > 10 && s.bytes[4] == cmd && s.bytes[7] == step) out.push_back(s.bytes);
    return out;
  }
  std::size_t sentCount() { return base->sent().size(); }
  std::string writeFile(const std::string& name, const std::string& content) {
    std::string path = (folder.path() / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

TEST_F(KeypadDataWritesTest, ShareholderNameAsOnePageOfPacks) {
  struct Case {
    const char* name;
    int keyId;
    std::string sn, shareholder;
    sim::BaseStationSim::KeypadDownload keypad;
    std::size_t starts, packs, queries, ends;
    std::string initLine;
    std::vector<std::string> events;
  };
  const std::string name20 = "ABCDEFGHIJKLMNOPQRST";
  const Case cases[] = {
      {"20 bytes: two packs", 7, "", name20, {}, 1, 2, 1, 1, "init okBits:fffc\n", {"kp:5/7//57/" + name20}},
      {"empty: no pack, complete at the first query", 7, "", "", {.answerQueries = false}, 1, 0, 1, 1,
       "init okBits:ffff\n", {"kp:5/7//57/"}},
      {"pack 0 missing once, sent again", 7, "", name20, {.missing = {0xFFFD}}, 1, 3, 2, 1, "init okBits:fffc\n",
       {"kp:5/7//57/" + name20}},
      {"unanswered queries: 30, then the end frame", 7, "", name20, {.answerQueries = false}, 1, 2, 30, 1,
       "init okBits:fffc\n", {"kp:5/7//57/FAIL"}},
      {"no answer to the start", 7, "", name20, {.answerStart = false}, 8, 0, 0, 0, "", {"kp:5/7//57/FAIL"}},
      {"by SN before any download", 0xFFFF, "0000012345", "Bob", {}, 1, 1, 1, 1, "init okBits:fffe\n",
       {"kp:5/65535/0000012345/57/Bob"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base->serveDownload(c.keypad);
    host.clear();
    const std::size_t starts = frames(0x40, 1).size(), packs = frames(0x40, 2).size(), queries = frames(0x40, 3).size();
    DeviceTask task{.code = kTaskShareholder, .baseId = 5, .mode = 2, .keyId = c.keyId,
                    .valueB = static_cast<int>(c.shareholder.size()), .text2 = c.sn};
    std::copy(c.shareholder.begin(), c.shareholder.end(), task.raw.begin());
    run(device, task);
    auto s = frames(0x40, 1);
    std::size_t startCount = 0, endCount = 0;
    for (std::size_t k = starts; k < s.size(); ++k) (s[k][10] == 1 ? startCount : endCount)++;
    EXPECT_EQ(startCount, c.starts);
    EXPECT_EQ(endCount, c.ends);
    EXPECT_EQ(frames(0x40, 2).size() - packs, c.packs);
    EXPECT_EQ(frames(0x40, 3).size() - queries, c.queries);
    if (!c.initLine.empty()) {
      EXPECT_TRUE(host.has(c.initLine));
    }
    EXPECT_EQ(host.paramEvents(), c.events);
    const Bytes key = {static_cast<std::uint8_t>(c.keyId >> 8), static_cast<std::uint8_t>(c.keyId)};
    const Bytes snField = c.keyId == 0xFFFF ? Bytes{0xFF, 0xFF, 0, 0, 0x30, 0x39} : Bytes(6, 0);
    const Bytes startKey = c.keyId == 0xFFFF ? Bytes{0xFF, 0} : key;  // the serial, not advanced
    EXPECT_EQ(slice(s[starts], 3, 14), cat({{0x1F, 0x40}, startKey, {0x01, 0x0C, 0, 1}, snField}));
    if (c.queries > 0) {
      EXPECT_EQ(slice(frames(0x40, 3)[queries], 3, 9), cat({{0x1A, 0x40}, key, {0x03, 0x0C, 2, 0, 0}}));
    }
  }
  // The two packs of the 20-byte name: pack count - 1, pack number, 16 bytes each.
  auto p = frames(0x40, 2);
  ASSERT_GE(p.size(), 2u);
  auto first = std::find_if(p.begin(), p.end(), [](const Bytes& f) { return f[12] == 'A' && f[11] == 0; });
  ASSERT_NE(first, p.end());
  EXPECT_EQ(slice(*first, 3, 25), cat({{0x1A, 0x40, 0, 7, 0x02, 0x0C, 2, 1, 0}, text("ABCDEFGHIJKLMNOP")}));
  EXPECT_EQ(slice(*(first + 1), 3, 25), cat({{0x1A, 0x40, 0, 7, 0x02, 0x0C, 2, 1, 1}, text("QRST"), Bytes(12, 0)}));
}

TEST_F(KeypadDataWritesTest, SharesWithTheirMode) {
  struct Case {
    const char* name;
    int keyId;
    std::string sn;
    int shares, bolMode;
    std::vector<std::vector<Bytes>> acks;
    int result;
    std::size_t sends;
    Bytes bytes9to22;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"12345 taken", 7, "", 12345, 3, {{keypadAck(7, 0x1A, {1})}}, 1, 1,
       {0x12, 0x34, 0x5F, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 3}, {"kp:5/7//58/12345,3"}},
      {"refused by the keypad", 7, "", 40, 1, {{keypadAck(7, 0x1A, {0})}}, 1, 1,
       {0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 1}, {"kp:5/7//58/0"}},
      {"by a ten-digit SN, unanswered", 0xFFFF, "0000012345", 7, 0, {}, 0, 8,
       {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x30, 0x39, 0}, {"kp:5/65535/0000012345/58/FAIL"}},
      {"by an SN of 11 characters: no SN field", 0xFFFF, "00000123456", 7, 0, {{keypadAck(9, 0x1A, {1})}}, 1, 1,
       {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0}, {"kp:5/65535/00000123456/58/7,0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    base->onKeypad(0x1A, [acks = c.acks, next](const BaseFrame&) {
      std::size_t i = (*next)++;
      return i < acks.size() ? acks[i] : std::vector<Bytes>{};
    });
    host.clear();
    const std::size_t before = frames(0x30, 0x1A).size();
    EXPECT_EQ(device.writeKeypadShares(c.keyId, c.sn, c.shares, c.bolMode), c.result);
    auto f = frames(0x30, 0x1A);
    ASSERT_EQ(f.size() - before, c.sends);
    EXPECT_EQ(slice(f[before], 3, 6), (Bytes{0x1A, 0x30, static_cast<std::uint8_t>(c.keyId >> 8),
                                             static_cast<std::uint8_t>(c.keyId), 0x1A, 0x01}));
    EXPECT_EQ(slice(f[before], 9, 14), c.bytes9to22);
    EXPECT_EQ(host.paramEvents(), c.events);
  }
  Device offline{&host};
  host.clear();
  EXPECT_EQ(offline.writeKeypadShares(7, "", 1, 1), 0);
  EXPECT_TRUE(host.paramEvents().empty());
}

TEST_F(KeypadDataWritesTest, DataTableFromAFile) {
  const Bytes example = cat({{0xF5, 0, 0, 2}, Bytes(12, 0), {0, 2, 0, 3, 0, 4}, Bytes(10, 0), {0, 0}, text("AB"),
                             Bytes(12, 0), {0, 0}, text("CDEFGHIJKLMNOP")});
  const Bytes empty = cat({{0xF5, 0, 0, 0}, Bytes(12, 0), {0, 2}, Bytes(14, 0)});
  struct Case {
    const char* name;
    std::string content;
    int downType, downId;
    bool result;
    Bytes table;  // empty: nothing sent
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"two items, sections in any order", "[Item2]\r\nText=CDEFGHIJKLMNOP\r\n[Info]\r\nItemNum=2 ; count\r\n[Item1]\r\nText=AB\r\n", 4, 1,
       true, example, {"kp:5/7//61/100", "kp:5/7//60/0"}},
      {"no ItemNum: an empty table", "[Info]\nName=x\n", 4, 1, true, empty, {"kp:5/7//61/100", "kp:5/7//60/0"}},
      {"another download id sends nothing", "[Info]\nItemNum=2\n", 4, 2, true, {}, {}},
      {"a negative count is refused", "[Info]\nItemNum=-1\n", 4, 1, false, {}, {"hd:0/60/FILE ERROR"}},
      {"more items than a download holds are refused", "[Info]\nItemNum=3640\n", 4, 1, false, {}, {"hd:0/60/FILE ERROR"}},
      {"a count beyond 64 bits is refused", "[Info]\nItemNum=99999999999999999999\n", 4, 1, false, {},
       {"hd:0/60/FILE ERROR"}},
      {"texts beyond 64 KiB: the download refuses them", "[Info]\nItemNum=1\n[Item1]\nText=" + std::string(70000, 'x'), 4, 1,
       true, {}, {"kp:5/7//60/FAIL"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base->serveDownload({});
    host.clear();
    const std::size_t sent = sentCount();
    const std::string path = writeFile("table.ini", c.content);
    EXPECT_EQ(device.writeKeypadDataTable(7, "", c.downType, c.downId, path), c.result);
    EXPECT_EQ(host.paramEvents(), c.events);
    if (c.table.empty()) {
      EXPECT_EQ(sentCount(), sent);
      continue;
    }
    auto pages = base->downloadedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(slice(pages[0], 0, c.table.size()), c.table);
    EXPECT_EQ(slice(pages[0], c.table.size(), 256 - c.table.size()), Bytes(256 - c.table.size(), 0));
    EXPECT_EQ(slice(frames(0x40, 1).back(), 8, 2), (Bytes{4, 1}));
  }
}

TEST_F(KeypadDataWritesTest, DataTableTaskWithoutAFileToRead) {
  // A folder opens for reading but is no table: it must not reach the keypad as an empty one.
  for (const auto& path : {folder.path() / "missing.ini", folder.path()}) {
    SCOPED_TRACE(path.string());
    host.clear();
    run(device, DeviceTask{.code = kTaskDataTable, .baseId = 5, .mode = 4, .keyId = 7, .valueB = 1, .text1 = path.string()});
    EXPECT_EQ(host.paramEvents(), (std::vector<std::string>{"hd:0/60/FILE ERROR"}));
    EXPECT_TRUE(frames(0x40, 1).empty());
  }
}

TEST(DataTable, LargestCountFitsOneDownload) {
  EXPECT_EQ(buildDataTable(std::vector<std::string>(kMaxDataTableItems)).size(), minDataTableSize(kMaxDataTableItems));
  EXPECT_LE(minDataTableSize(kMaxDataTableItems), kMaxDownloadLength);
  EXPECT_GT(minDataTableSize(kMaxDataTableItems + 1), kMaxDownloadLength);
  // An item of 14 bytes fills its block; one more byte takes a second.
  auto table = buildDataTable({std::string(14, 'a'), std::string(15, 'b')});
  EXPECT_EQ(slice(table, 16, 6), (Bytes{0, 2, 0, 3, 0, 5}));
  EXPECT_EQ(table.size(), 80u);
}

}  // namespace
}  // namespace keypad
