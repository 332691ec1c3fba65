#include "platform/integer_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(IntegerText, DecimalAndHexadecimalWithinTheWidth) {
  const struct {
    const char* text;
    int bits;
    std::optional<std::int64_t> value;
  } rows[] = {
      {"2147483647", 32, 2147483647},
      {"  -2147483648", 32, -2147483648LL},
      {"2147483648", 32, std::nullopt},
      {"+$7FFFFFFF", 32, 2147483647},
      {"$FFFFFFFF", 32, -1},
      {"-$FFFFFFFF", 32, 1},
      {"0x10", 32, 16},
      {"0Xff", 8, -1},
      {"$100000000", 32, std::nullopt},
      {"9223372036854775807", 64, INT64_MAX},
      {"9223372036854775808", 64, std::nullopt},
      {"-9223372036854775808", 64, INT64_MIN},
      {"$FFFFFFFFFFFFFFFF", 64, -1},
      {"$10000000000000000", 64, std::nullopt},
      {"99999999999999999999", 64, std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(valInteger(r.text, r.bits), r.value) << r.text << " " << r.bits;
}

TEST(IntegerText, NoNumber) {
  for (const char* bad : {"", " ", "$", "0x", "-", "+-1", "1.0", "12a", "1 ", "\t1", "$G", "1e3"})
    EXPECT_FALSE(valInteger(bad, 64)) << bad;
}

}  // namespace
}  // namespace platform
