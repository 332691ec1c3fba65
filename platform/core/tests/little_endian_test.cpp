#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace platform {
namespace {

constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();

// Eight bytes whose little-endian reads are easy to tell apart.
constexpr std::array<std::uint8_t, 8> kBytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};

// Reads `width` bytes at `offset` the way a parser would, by the reader's own call of that width.
std::uint64_t readAs(LeReader& r, std::size_t width, std::size_t offset) {
  switch (width) {
    case 1: return r.u8(offset);
    case 2: return r.u16(offset);
    case 4: return r.u32(offset);
    default: return r.u64(offset);
  }
}

TEST(LeReader, RefusesEveryReadThatDoesNotLieWhollyInsideItsSpan) {
  struct Case {
    std::size_t size, width, offset;
    bool inside;
    std::uint64_t value;
  } cases[] = {
      {8, 1, 0, true, 0x01},
      {8, 1, 7, true, 0x88},
      {8, 1, 8, false, 0},
      {8, 2, 0, true, 0x0201},
      {8, 2, 6, true, 0x8807},
      {8, 2, 7, false, 0},  // one byte of two inside
      {8, 4, 4, true, 0x88070605},
      {8, 4, 5, false, 0},
      {8, 8, 0, true, 0x8807060504030201},
      {8, 8, 1, false, 0},
      {7, 8, 0, false, 0},  // the span is one byte short
      {0, 1, 0, false, 0},  // nothing to read
      {8, 4, kMax, false, 0},
      {8, 4, kMax - 1, false, 0},  // offset + width wraps around
      {8, 8, kMax - 7, false, 0},
      {8, 2, std::size_t{1} << 63, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("span " + std::to_string(c.size) + ", " + std::to_string(c.width) + " bytes at " +
                 std::to_string(c.offset));
    LeReader r(std::span(kBytes.data(), c.size));
    EXPECT_EQ(r.has(c.offset, c.width), c.inside);
    EXPECT_EQ(readAs(r, c.width, c.offset), c.value);
    EXPECT_EQ(r.bad(), !c.inside);
    EXPECT_EQ(r.bytes(c.offset, c.width).size(), c.inside ? c.width : 0u);
  }
}

TEST(LeReader, ReadsSignedAndFloatValuesAndStaysBadAfterAFailedRead) {
  const std::array<std::uint8_t, 8> bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x7F};
  LeReader r{std::span(bytes)};
  EXPECT_EQ(r.i8(0), -2);
  EXPECT_EQ(r.i16(0), -2);
  EXPECT_EQ(r.i32(0), -2);
  EXPECT_TRUE(std::isnan(r.f32(4))) << "floats come as stored";
  EXPECT_EQ(r.i64(0), 0x7FC00000FFFFFFFE);
  EXPECT_FALSE(r.bad());
  EXPECT_EQ(r.i32(6), 0);
  EXPECT_TRUE(r.bad());
  EXPECT_EQ(r.u8(0), 0xFE) << "later reads inside the span still read";
  EXPECT_TRUE(r.bad()) << "but the failed one is remembered";
}

TEST(LeReader, ReadsUtf16TextsUpToTheirZeroAndRefusesOnesPastTheSpan) {
  const std::string bytes("a\0b\0\0\0c\0", 8);
  struct Case {
    std::size_t offset, units;
    std::u16string text;
    bool inside;
  } cases[] = {
      {0, 4, u"ab", true},         // ends at the zero unit
      {0, 1, u"a", true},          // ends at the count
      {6, 1, u"c", true},
      {6, 2, u"", false},          // the second unit lies past the span
      {1, 4, u"", false},          // odd offset, last unit cut
      {0, kMax / 2 + 1, u"", false},  // units * 2 wraps around
      {kMax, 1, u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.units) + " units at " + std::to_string(c.offset));
    LeReader r(bytes);
    EXPECT_EQ(r.utf16(c.offset, c.units), c.text);
    EXPECT_EQ(r.bad(), !c.inside);
  }
}

}  // namespace
}  // namespace platform
