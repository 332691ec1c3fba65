// Decoding fetched keypad results and assembling their packets, without a link.
#include <gtest/gtest.h>

#include "keypadsdk/result_table.h"

namespace keypad {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A fetch buffer of `packets` packets (plus the spare zero packets), `at` written at offsets.
Bytes buffer(std::size_t packets, std::initializer_list<std::pair<std::size_t, Bytes>> at) {
  Bytes b((packets + 17) * 16, 0);
  for (const auto& [offset, bytes] : at) std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(offset));
  return b;
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// A bare homework table (no spare packets): length byte, "1,2,3", items from byte 8.
Bytes homework(std::uint8_t length, const Bytes& items) { return cat({0xF4, length, 1, 2, 3, 0, 0, 0}, items); }

std::vector<std::string> texts(const std::vector<ResultEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back((e.error ? "error " : "") + e.keySn + "|" + e.text);
  return out;
}

TEST(ResultTable, DecodesEachTableKind) {
  const SnField decimalSn = {0xFF, 0xFF, 0x00, 0x00, 0x30, 0x39};
  const SnField hexSn = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
  struct Case {
    const char* name;
    Bytes data;
    int answeredType;
    const SnField* sn;
    std::vector<std::string> events;
  } cases[] = {
      {"string table", buffer(3, {{0, {0xF2, 2}}, {8, text("LIST")}, {16, text("AB")}, {32, {'C', 0xFF, 'D'}}}), 1,
       nullptr, {"|LIST:2,1:AB,2:C"}},
      {"string table entry of 16 characters", buffer(2, {{0, {0xF2, 1}}, {8, text("NAME1234X")}, {16, text("0123456789ABCDEFtail")}}),
       1, nullptr, {"|NAME1234:1,1:0123456789ABCDEF"}},
      {"digit table", buffer(3, {{0, {0xF1, 2}}, {8, text("BCD")}, {16, {0x12, 0x30, 0xFF}}, {32, {0x9F}}}), 1, nullptr,
       {"|BCD:2,1:ABCJ,2:I"}},
      {"simple table", buffer(1, {{0, {0xF0, 5}}}), 1, nullptr, {"|"}},
      {"one homework table",
       buffer(2, {{0, {0xF4, 0, 1, 2, 3, 0, 0, 0, 0x01, 0x02, 0xF2, 0x03, 0x04, 0x00, 0x05}}}), 1, nullptr,
       {"|1,2,3:A,B,CD"}},
      {"homework F0 item and a trailing item at the end", buffer(2, {{0, {0xF4, 0, 9, 8, 7, 0, 0, 0, 0xF0, 0x03}}}), 1,
       nullptr, {"|9,8,7:,C"}},
      {"plain text", buffer(2, {{0, text("hello keypad")}}), 4, nullptr, {"|hello keypad"}},
      {"plain text by SN", buffer(1, {{0, text("x")}}), 4, &decimalSn, {"0000012345|x"}},
      {"hexadecimal SN", buffer(1, {{0, {0xF0}}}), 1, &hexSn, {"A1B2C3D4E5F6|"}},
      {"unknown kind: the error alone", buffer(1, {{0, {0xF3}}}), 1, &decimalSn, {"error 0000012345|GET RESULT ERROR:1,9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(texts(decodeResultTable(c.sn, c.data, c.answeredType, 9, 1.5f, {})), c.events);
  }
}

TEST(ResultTable, NineHomeworkTablesFollowTheirLengths) {
  // Tables of 1, 0, -1 (no room) and 2 packets after the header; the rest lie past the buffer.
  Bytes data = buffer(7, {{0, {0xF5, 0, 0, 1, 0, 0xFF, 2, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}},
                          {16, {0xF4, 1, 1, 0, 0, 0, 0, 0, 1}},
                          {48, {0xF4, 0, 2, 0, 0, 0, 0, 0, 2}},
                          {64, {0xF4, 2, 4, 0, 0, 0, 0, 0, 4}}});
  std::vector<std::string> logs;
  ResultLog log{[&](const std::string& l) { logs.push_back(l); }, {}};
  auto events = decodeResultTable(nullptr, data, 1, 1, 2.0f, log);
  std::vector<std::string> got = texts(events);
  // Table 2 (length -1) takes no room, so table 3 starts at the same place; table 4 lies in
  // the zeros after it and tables 5 to 8 (127 packets each) past the buffer.
  std::vector<std::string> want = {"|1,0,0:A", "|2,0,0:B", "|4,0,0:D", "|4,0,0:D", "|0,0,0:"};
  EXPECT_EQ(got, want);
  EXPECT_EQ(events[0].time, 2.0f);
  EXPECT_NE(std::find(logs.begin(), logs.end(), "table 2 len:-1"), logs.end());
}

// Headers a keypad sends are followed only as far as the buffer reaches.
TEST(ResultTable, KeypadHeadersNeverReachPastTheBuffer) {
  struct Case {
    const char* name;
    Bytes data;
    std::string text;
  } cases[] = {
      {"string count 255 in an 18-packet buffer", buffer(1, {{0, {0xF2, 255}}, {8, text("L")}, {16, text("A")}}), ""},
      {"homework length -128", buffer(1, {{0, {0xF4, 0x80, 1, 1, 1, 0, 0, 0, 1, 2, 3}}}), "1,1,1:"},
      {"homework length 127 runs to the buffer's end", homework(0x7F, Bytes(24, 1)), "1,2,3:" + repeat("A,", 23) + "A"},
      // Length 16 ends at byte 24: the F5 item there gets one of its five letters.
      {"F item stepping over the length", homework(0, cat(Bytes(14, 1), {0xF5, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1})),
       "1,2,3:" + repeat("A,", 14) + "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto events = decodeResultTable(nullptr, c.data, 1, 1, 0, {});
    ASSERT_EQ(events.size(), 1u);
    if (c.data[0] == 0xF2) {
      // Only the entries inside the 18 packets are listed, and the header says how many.
      EXPECT_EQ(events[0].text.substr(0, 5), "L:17,");
      EXPECT_NE(events[0].text.find(",17:"), std::string::npos);
      EXPECT_EQ(events[0].text.find(",18:"), std::string::npos);
    } else {
      EXPECT_EQ(events[0].text, c.text);
    }
  }
  // F5 lengths all -128: every table starts right after the header.
  Bytes f5 = buffer(1, {{0, {0xF5, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}}, {16, {0xF4, 0x80, 5, 5, 5}}});
  EXPECT_EQ(decodeResultTable(nullptr, f5, 1, 1, 0, {}).size(), 9u);
}

TEST(ResultTable, BufferTakesOnlyThePacketsOfTheResult) {
  ResultBuffer b(1, 2);  // segment 0 full, segment 1 packets 0..2
  EXPECT_EQ(b.bytes().size(), (16u + 2 + 18) * 16);
  EXPECT_EQ(b.wanted(0), 0xFFFF);
  EXPECT_EQ(b.wanted(1), 0x0007);
  EXPECT_EQ(b.wanted(2), 0);
  Bytes p(16, 0xAB);
  EXPECT_TRUE(b.store(0, 15, p.data()));
  EXPECT_TRUE(b.store(1, 2, p.data()));
  EXPECT_FALSE(b.store(1, 3, p.data()));   // past packL in the last segment
  EXPECT_FALSE(b.store(0, 16, p.data()));  // past the segment
  EXPECT_FALSE(b.store(0, 255, p.data()));
  EXPECT_FALSE(b.store(2, 0, p.data()));   // past the last segment
  EXPECT_EQ(b.bytes()[15 * 16], 0xAB);
  EXPECT_EQ(b.bytes()[18 * 16], 0xAB);
  EXPECT_EQ(b.bytes()[19 * 16], 0);
  EXPECT_EQ(ResultBuffer(0, 200).wanted(0), 0xFFFF);  // a last packet past 15 still means 16 packets
}

TEST(ResultTable, KeyIdListsAndRequests) {
  EXPECT_EQ(resultKeyIds("3,5-7,9-8"), (std::vector<std::uint16_t>{3, 5, 6, 7}));
  EXPECT_TRUE(resultKeyIds("").empty());
  EXPECT_EQ(resultKeyIds("65533-70000"), (std::vector<std::uint16_t>{65533, 65534}));

  const SnField sn = {0xFF, 0xFF, 0, 0, 0x30, 0x39};
  VoteFrame f = resultRequestFrame(keypad_request::kResultPacket, 0xFF02, 7, 9, 1, 0x0010, &sn);
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 19),
            (Bytes{0xF5, 0xAA, 0xAA, 0x1A, 0x20, 0xFF, 0x02, 0x02, 7, 9, 1, 0x10, 0x00, 0xFF, 0xFF, 0, 0, 0x30, 0x39}));
}

}  // namespace
}  // namespace keypad
