#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/safe_float_format.h"
#include "platform/locale.h"

namespace {

TEST(SafeFormatFloat, FillsTheOneFloatConversion) {
  struct Row {
    const char* format;
    long double value;
    const char* text;
  } rows[] = {
      {"%f度", 53.1L, "53.10度"},
      {"%g度", 53.1L, "53.1度"},
      {"%g度", 45.0L, "45度"},
      {"%f厘米", 12.345L, "12.35厘米"},
      {"%.1fcm", 2.25L, "2.3cm"},
      {"%.0f", 2.5L, "3"},
      {"%.3f", -0.0004L, "0.000"},
      {"%.3f", -0.0005L, "-0.001"},
      {"%f", -0.001L, "0.00"},
      {"%f", 0, "0.00"},
      {"%.4f", 0.05L, "0.0500"},
      {"%f", 1234567.891L, "1234567.89"},
      {"%.40f", 1, "1.000000000000000000"},
      {"%f", 1e20L, "1E20"},
      {"%g", 1.5e-5L, "1.5E-5"},
      {"%f", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
      {"%f", -std::numeric_limits<long double>::infinity(), "-INF"},
      {"半径 %f", 1, "半径 1.00"},
      {"no conversion", 1, "no conversion"},
      {"", 1, ""},
      {"100%% %f", 1, "100% 1.00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.format);
    EXPECT_EQ(zorv::SafeFormatFloat(row.format, row.value, '.'), row.text);
  }
}

TEST(SafeFormatFloat, HostileFormatsStayText) {
  struct Row {
    const char* format;
    const char* text;
  } rows[] = {
      {"%s%n%d%%", "%s%n%d%"},
      {"%f %f %g", "1.50 %f %g"},
      {"%x%p%ls%*d", "%x%p%ls%*d"},
      {"%8.2f", "%8.2f"},
      {"%-f", "%-f"},
      {"%.f", "%.f"},
      {"%.2", "%.2"},
      {"%.99999999999999999999f", "1.500000000000000000"},
      {"%", "%"},
      {"end %", "end %"},
      {"%%%", "%%"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.format);
    EXPECT_EQ(zorv::SafeFormatFloat(row.format, 1.5L, '.'), row.text);
  }
}

TEST(SafeFormatFloat, UsesTheLocaleDecimalSeparator) {
  platform::FormatSettings comma;
  comma.decimalSeparator = ',';
  platform::ScopedFormatSettings fs(comma);
  EXPECT_EQ(zorv::SafeFormatFloat("%f度", 53.1L), "53,10度");
  EXPECT_EQ(zorv::SafeFormatFloat("%g度", 53.1L), "53,1度");
  EXPECT_EQ(zorv::SafeFormatFloat("%.1fcm", 2.25L), "2,3cm");
}

}  // namespace
