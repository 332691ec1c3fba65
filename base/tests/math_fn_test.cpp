#include "base/math_fn.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/convert_error.h"
#include "platform/locale.h"

namespace zorv {
namespace {

platform::FormatSettings withSeparator(char sep) {
  platform::FormatSettings s;
  s.decimalSeparator = sep;
  return s;
}

TEST(MathFn, StrToFloatDefReadsTheLocaleAndForeignSeparators) {
  struct Case {
    char locale;
    const char* text;
    long double value;
  } cases[] = {
      {'.', "1.5", 1.5L},      {',', "1,5", 1.5L},       {',', "1.5", 1.5L},     {'.', "1,5", 1.5L},
      {'.', " -2.25 ", -2.25L}, {',', "-2.5E-3", -0.0025L}, {'.', "1,5e2", 150.0L}, {'.', "42", 42.0L},
      {'.', "+.5", 0.5L},      {'.', "7.", 7.0L},        {',', "1.5E+5", 150000.0L},
  };
  for (const auto& c : cases) {
    platform::ScopedFormatSettings fs(withSeparator(c.locale));
    EXPECT_NEAR(static_cast<double>(TZorvMathfn::StrToFloat(c.text)), static_cast<double>(c.value), 1e-12)
        << c.text << " with '" << c.locale << "'";
    EXPECT_NEAR(static_cast<double>(TZorvMathfn::StrToFloatDef(c.text, -1)), static_cast<double>(c.value), 1e-12)
        << c.text << " with '" << c.locale << "'";
  }
}

// A number is read to the same long double as strtold reads it, whatever its digits: the
// common shapes (up to 19 digits, 27 decimals) are read without the C library, the others
// with it.
TEST(MathFn, StrToFloatReadsNumbersExactlyAsTheCLibrary) {
  std::mt19937_64 rng(11);
  std::vector<std::string> texts = {"0", "-0", "0.1", "0.3", "1.7976931348623157", "123456789012345678.9",
                                    "9999999999999999999", "18446744073709551615", "0.000000000000000000000000001",
                                    "0.0000000000000000000000000001", "-2.5", "3.14159265358979323846"};
  for (int i = 0; i < 20000; ++i) {
    std::string digits = std::to_string(rng());
    digits.resize(1 + rng() % digits.size());
    const std::size_t at = rng() % (digits.size() + 1);
    std::string text = (rng() % 3 == 0 ? "-" : "") + digits.substr(0, at);
    if (at < digits.size()) text += (at == 0 ? "0." : ".") + digits.substr(at);
    texts.push_back(text);
  }
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  // Texts with a '.' read alike whatever separator the user chose.
  for (char separator : {'.', ','}) {
    platform::ScopedFormatSettings fs(withSeparator(separator));
    for (const std::string& text : texts) {
      const long double want = strtold_l(text.c_str(), nullptr, c);
      const long double got = TZorvMathfn::StrToFloat(text);
      EXPECT_TRUE(got == want && std::signbit(got) == std::signbit(want)) << text << " with '" << separator << "'";
    }
  }
}

// StrToFloat refuses what is no number; StrToFloatDef answers its default instead, as its
// name says, and never throws.
TEST(MathFn, WhatIsNoNumberIsRefusedOrGivesTheDefault) {
  platform::ScopedFormatSettings fs(withSeparator(','));
  for (const char* text : {"", "abc", "1.2.3x", "1e", ".", "1,234.5", "1e99999", "- 1"}) {
    EXPECT_THROW(TZorvMathfn::StrToFloat(text), EConvertError) << text;
    EXPECT_EQ(TZorvMathfn::StrToFloatDef(text, 24.5L), 24.5L) << text;
  }
}

TEST(MathFn, Angles) {
  EXPECT_FLOAT_EQ(TZorvMathfn::NormalizeAngle(-30), 330);
  EXPECT_FLOAT_EQ(TZorvMathfn::NormalizeAngle(720), 0);
  EXPECT_FLOAT_EQ(TZorvMathfn::NormalizeAngle(359.5f), 359.5f);
  EXPECT_FLOAT_EQ(TZorvMathfn::NormalizeAngle(-1e-9f), 0);  // would round to 360
  float huge = TZorvMathfn::NormalizeAngle(1e20f);          // terminates, stays in range
  EXPECT_GE(huge, 0);
  EXPECT_LT(huge, 360);
  EXPECT_TRUE(std::isnan(TZorvMathfn::NormalizeAngle(INFINITY)));
  EXPECT_FLOAT_EQ(TZorvMathfn::DegToRad(180), 3.14159265f);
  EXPECT_FLOAT_EQ(TZorvMathfn::RadToDeg(TZorvMathfn::DegToRad(57)), 57);
}

TEST(MathFn, PixelsToUnit) {
  EXPECT_FLOAT_EQ(TZorvMathfn::PixelsToUnit(1, 96, 96), 1.0f);
  EXPECT_FLOAT_EQ(TZorvMathfn::PixelsToUnit(2, 96, 96), 2.54f);
  EXPECT_FLOAT_EQ(TZorvMathfn::PixelsToUnit(3, 96, 48), 12.7f);
  EXPECT_FLOAT_EQ(TZorvMathfn::PixelsToUnit(0, 96, 33), 33.0f);
  EXPECT_FLOAT_EQ(TZorvMathfn::PixelsToUnit(4, 96, 33), 33.0f);
}

TEST(MathFn, FitSize) {
  struct Case {
    TZorvSize size, box, fit;
  } cases[] = {
      {{400, 200}, {100, 100}, {100, 50}},
      {{200, 400}, {100, 100}, {50, 100}},
      {{100, 100}, {300, 200}, {200, 200}},
      {{3, 2}, {5, 100}, {5, 3}},    // 3.333 -> 3
      {{4, 2}, {5, 100}, {5, 2}},    // 2.5 -> 2 (half to even)
      {{4, 6}, {100, 9}, {6, 9}},    // 6.0 exactly
      {{4, 2}, {7, 100}, {7, 4}},    // 3.5 -> 4 (half to even)
      {{0, 10}, {100, 100}, {0, 0}},
      {{10, 0}, {100, 100}, {0, 0}},
      {{10, 10}, {100, 0}, {0, 0}},
      {{10, 10}, {0, 100}, {0, 0}},
  };
  for (const auto& c : cases) {
    TZorvSize got = TZorvMathfn::FitSize(c.size, c.box);
    EXPECT_EQ(got, c.fit) << c.size.cx << "x" << c.size.cy << " into " << c.box.cx << "x" << c.box.cy << " gave "
                          << got.cx << "x" << got.cy;
  }
}

}  // namespace
}  // namespace zorv
