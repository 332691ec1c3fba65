#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/float_text.h"
#include "base/math_fn.h"
#include "platform/locale.h"

namespace {

TEST(FloatToStr, GeneralFormatWith15Digits) {
  platform::FormatSettings point;
  point.decimalSeparator = '.';
  platform::ScopedFormatSettings fs(point);
  struct Row {
    long double value;
    const char* text;
  } rows[] = {
      {0, "0"},
      {-0.0L, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.0001, "0.0001"},
      {0.00015, "0.00015"},
      {0.00009, "9E-5"},
      {1.5e-5, "1.5E-5"},
      {-1e-300, "-1E-300"},
      {123456789012345, "123456789012345"},
      {999999999999999, "999999999999999"},
      {1e15, "1E15"},
      {1.2345678901234567e17, "1.23456789012346E17"},
      {static_cast<long double>(0.1f), "0.100000001490116"},
      {1e300, "1E300"},
      {0.1L + 0.2L, "0.3"},
      {1234567890123456, "1.23456789012346E15"},
      {1e20, "1E20"},
      {2147483648.0L, "2147483648"},
      {999999999999999.9L, "1E15"},
      // Extended values are written from all their digits, rounded half away from zero.
      {0.1234567890123455L, "0.123456789012346"},
      {-0.1234567890123455L, "-0.123456789012346"},
      {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<long double>::infinity(), "INF"},
      {-std::numeric_limits<long double>::infinity(), "-INF"},
  };
  for (const Row& r : rows) EXPECT_EQ(zorv::FloatToStr(r.value), r.text) << static_cast<double>(r.value);
}

TEST(FloatToStr, UsesTheLocaleSeparatorAndReadsBack) {
  for (char sep : {'.', ','}) {
    platform::FormatSettings s;
    s.decimalSeparator = sep;
    platform::ScopedFormatSettings fs(s);
    EXPECT_EQ(zorv::FloatToStr(2.5), std::string("2") + sep + "5");
    EXPECT_EQ(zorv::FloatToStr(1.5, sep == '.' ? ',' : '.'), std::string("1") + (sep == '.' ? ',' : '.') + "5");
    EXPECT_EQ(zorv::FloatToStr(1.25e-7), std::string("1") + sep + "25E-7");
    for (double v : {0.1, -123.456, 1.5e-5, 6.02214076e23, 1.0 / 7, 4294901760.0}) {
      double back = static_cast<double>(zorv::TZorvMathfn::StrToFloat(zorv::FloatToStr(v)));
      EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << v << " with " << sep;
    }
  }
}

}  // namespace
