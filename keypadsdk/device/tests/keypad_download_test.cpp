// Paged downloads to a simulated keypad on the virtual clock: pages and packs, the queries for
// missing packs, addressing by key id and by SN, stops, failures and the length limit.
#include <gtest/gtest.h>

#include <numeric>

#include "device_test_support.h"
#include "keypadsdk/keypad_download.h"

namespace keypad {
namespace {

Bytes slice(const Bytes& b, std::size_t from, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
}
Bytes counting(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return b;
}

class KeypadDownloadTest : public ConnectedSessionTest {
 protected:
  KeypadDownloadTest() : ConnectedSessionTest("keypad-download") {}

  // The download frames the base received for `step` (frame byte 7), in order.
  std::vector<Bytes> frames(std::uint8_t step) {
    std::vector<Bytes> out;
    for (const auto& s : base->sent())
      if (s.bytes.size() > 10 && s.bytes[4] == 0x40 && s.bytes[7] == step) out.push_back(s.bytes);
    return out;
  }
  std::vector<Bytes> startFrames(bool start) {
    std::vector<Bytes> out;
    for (auto& f : frames(0x01))
      if ((f[10] == 1) == start) out.push_back(f);
    return out;
  }
  void download(int keyId, const std::string& sn, const Bytes& data, std::uint8_t type = 4, std::uint8_t id = 1) {
    device.downloadToKeypad(keyId, sn, type, id, data);
  }
};

TEST_F(KeypadDownloadTest, PagesOfSixteenPacksWithProgressAndTheKeypadsVerdict) {
  struct Case {
    std::size_t length;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {0, {"kp:5/7//60/3"}},
      {256, {"kp:5/7//61/100", "kp:5/7//60/3"}},
      {300, {"kp:5/7//61/85", "kp:5/7//61/100", "kp:5/7//60/3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    base->serveDownload({.exitStatus = 3});
    host.clear();
    const std::size_t packsBefore = frames(0x02).size(), startsBefore = frames(0x01).size();
    const Bytes data = counting(c.length);
    download(7, "", data, 4, 1);
    EXPECT_EQ(host.paramEvents(), c.events);
    const std::size_t pages = (c.length + 255) / 256;
    EXPECT_EQ(frames(0x02).size() - packsBefore, 16 * pages);
    auto all = frames(0x01);
    ASSERT_EQ(all.size() - startsBefore, 2u);
    EXPECT_EQ(slice(all[startsBefore], 3, 14), (Bytes{0x1F, 0x40, 0, 7, 0x01, 4, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slice(all[startsBefore + 1], 3, 14), (Bytes{0x1F, 0x40, 0, 7, 0x01, 4, 1, 0, 0, 0, 0, 0, 0, 0}));
    // What the keypad holds: the data, the last page padded with zeros.
    auto held = base->downloadedPages();
    ASSERT_EQ(held.size(), pages);
    Bytes joined;
    for (const auto& [index, page] : held) joined.insert(joined.end(), page.begin(), page.end());
    Bytes padded = data;
    padded.resize(pages * 256, 0);
    EXPECT_EQ(joined, padded);
  }
  auto query = frames(0x03).back();
  EXPECT_EQ(slice(query, 3, 14), (Bytes{0x1A, 0x40, 0, 7, 0x03, 0x1E, 0, 1, 0, 0, 0, 0, 0, 0}));
  auto pack = frames(0x02).back();
  EXPECT_EQ(slice(pack, 3, 9), (Bytes{0x1A, 0x40, 0, 7, 0x02, 4, 1, 1, 15}));
}

TEST_F(KeypadDownloadTest, MissingPacksAreSentAgainBeforeTheNextQuery) {
  base->serveDownload({.missing = {0x0005}});
  download(7, "", counting(256));
  std::vector<std::pair<int, std::int64_t>> order;  // (pack index or -1 for a query, time)
  for (const auto& s : base->sent()) {
    if (s.bytes[4] != 0x40) continue;
    if (s.bytes[7] == 0x02) order.emplace_back(s.bytes[11], s.atMs);
    if (s.bytes[7] == 0x03) order.emplace_back(-1, s.atMs);
  }
  ASSERT_EQ(order.size(), 16u + 1 + 2 + 1);
  EXPECT_EQ(order[16].first, -1);
  EXPECT_EQ(order[17].first, 0);
  EXPECT_EQ(order[18].first, 2);
  EXPECT_EQ(order[19].first, -1);
  EXPECT_GE(order[19].second - order[18].second, 10);
  EXPECT_TRUE(host.has("okBits:   5\n"));
  EXPECT_EQ(host.paramEvents(), (std::vector<std::string>{"kp:5/7//61/100", "kp:5/7//60/0"}));
}

TEST_F(KeypadDownloadTest, KeypadsNamedByKeyIdOrBySn) {
  struct Case {
    const char* name;
    int keyId;
    std::string sn;
    Bytes startKey, startSn;  // start frame bytes 5-6 and 11-16
    Bytes queryKey, querySn;  // query frame bytes 5-6 and 11-16
  };
  const Bytes none(6, 0);
  const Case cases[] = {
      {"ten digits by SN", 0xFFFF, "0000012345", {0xFF, 1}, {0xFF, 0xFF, 0, 0, 0x30, 0x39}, {0xFF, 1},
       {0xFF, 0xFF, 0, 0, 0x30, 0x39}},
      {"twelve hexadecimal digits by SN", 0xFFFF, "A1B2C3D4E5F6", {0xFF, 2}, {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6},
       {0xFF, 2}, {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}},
      {"key id without an SN", 7, "", {0, 7}, none, {0, 7}, none},
      {"key id with an SN: only the query names the SN", 7, "0000012345", {0, 7}, none, {0xFF, 4},
       {0xFF, 0xFF, 0, 0, 0x30, 0x39}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base->serveDownload({});
    const std::size_t starts = frames(0x01).size(), queries = frames(0x03).size(), packs = frames(0x02).size();
    download(c.keyId, c.sn, counting(20));
    auto s = frames(0x01);
    ASSERT_EQ(s.size() - starts, 2u);
    for (std::size_t k = starts; k < s.size(); ++k) {
      EXPECT_EQ(slice(s[k], 5, 2), c.startKey);
      EXPECT_EQ(slice(s[k], 11, 6), c.startSn);
    }
    auto q = frames(0x03);
    ASSERT_GT(q.size(), queries);
    EXPECT_EQ(slice(q[queries], 5, 2), c.queryKey);
    EXPECT_EQ(slice(q[queries], 11, 6), c.querySn);
    const Bytes key = {static_cast<std::uint8_t>(c.keyId >> 8), static_cast<std::uint8_t>(c.keyId)};
    EXPECT_EQ(slice(frames(0x02)[packs], 5, 2), key);
  }
  EXPECT_EQ(device.downloadSerial.load(), 4);
  // 255 is skipped: after 254 comes 1.
  device.downloadSerial = 254;
  download(0xFFFF, "0000012345", {});
  EXPECT_EQ(frames(0x01).back()[6], 1);
}

TEST_F(KeypadDownloadTest, StopDuringThirdPageEndsAfterItWithoutExitFrame) {
  host.setLogHook([this](const std::string& line) {
    if (line.find("send packH:2,packL:0") != std::string::npos) device.needStopDownload = true;
  });
  download(7, "", counting(10 * 256));
  host.setLogHook(nullptr);
  EXPECT_EQ(host.paramEvents(), (std::vector<std::string>{"kp:5/7//61/10", "kp:5/7//61/20", "kp:5/7//61/30", "hd:5/60/STOPED"}));
  EXPECT_EQ(base->downloadedPages().size(), 3u);
  EXPECT_TRUE(startFrames(false).empty());
  ASSERT_TRUE(device.commandLock.tryLock());
  device.commandLock.unlock();
}

TEST_F(KeypadDownloadTest, UnansweredStepsFail) {
  struct Case {
    const char* name;
    sim::BaseStationSim::KeypadDownload keypad;
    std::size_t starts, queries, exits;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"no answer to the start: nothing else is sent", {.answerStart = false}, 8, 0, 0, {"hd:5/60/FAIL"}},
      {"50 unanswered queries, then the exit", {.exitStatus = 2, .answerQueries = false}, 1, 50, 1,
       {"kp:5/7//60/FAIL", "kp:5/7//60/2"}},
      {"no answer to the exit", {.answerExit = false}, 1, 1, 8, {"kp:5/7//61/100", "kp:5/7//60/FAIL"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base->serveDownload(c.keypad);
    host.clear();
    const std::size_t starts = startFrames(true).size(), exits = startFrames(false).size(),
                      queries = frames(0x03).size(), packs = frames(0x02).size();
    download(7, "", counting(100));
    EXPECT_EQ(startFrames(true).size() - starts, c.starts);
    EXPECT_EQ(frames(0x03).size() - queries, c.queries);
    EXPECT_EQ(startFrames(false).size() - exits, c.exits);
    EXPECT_EQ(frames(0x02).size() - packs, c.starts == 8 ? 0u : 16u);
    EXPECT_EQ(host.paramEvents(), c.events);
    EXPECT_EQ(host.has("query 50 times ,break \n"), c.queries == 50);
  }
}

// Page indexes are one byte: 64 KiB is the most a download can carry without a page landing
// on an earlier one.
TEST_F(KeypadDownloadTest, LongestDownloadFillsEveryPageIndexAndLongerIsRefused) {
  download(7, "", counting(kMaxDownloadLength + 1));
  EXPECT_EQ(host.paramEvents(), (std::vector<std::string>{"kp:5/7//60/FAIL"}));
  EXPECT_TRUE(frames(0x01).empty());
  EXPECT_EQ(device.downloadSerial.load(), 0);

  host.clear();
  const Bytes data = counting(kMaxDownloadLength);
  download(7, "", data);
  auto held = base->downloadedPages();
  ASSERT_EQ(held.size(), 256u);
  EXPECT_EQ(held.rbegin()->first, 255);
  EXPECT_EQ(held[255], slice(data, 255 * 256, 256));
  auto e = host.paramEvents();
  ASSERT_EQ(e.size(), 102u);  // every percent from 0 (page 1 of 256 is 0.39 %) to 100, then the end
  EXPECT_EQ(e.front(), "kp:5/7//61/0");
  EXPECT_EQ(e.back(), "kp:5/7//60/0");
}

}  // namespace
}  // namespace keypad
