#pragma once
// The text form of floats in files, on screen and in expressions, with the rules of the
// original's runtime: the value expanded to 18 significant digits, decimal rounding half away
// from zero, the general format with at most 15 significant digits, shortest form, and the
// scientific form "1.5E-5" / "1E20" when the magnitude is below 0.0001 or has more than 15
// digits before the decimal point. Not-a-number and the infinities are "NAN", "INF" and
// "-INF". TZorvMathfn::StrToFloatDef reads the finite forms back; the XML reader's float
// reading (sys_fn_xml) also reads the three words.

#include <string>

namespace zorv {

// A finite value as decimal digits: value = 0.<digits> x 10^exponent. Zero has no digits.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};
// Rounded to `precision` significant digits (1 to 18), trailing zeros dropped.
DecimalDigits ToDecimal(long double value, int precision);
// Rounded to `decimals` digits after the point (0 or more), trailing zeros dropped.
DecimalDigits ToDecimalFixed(long double value, int decimals);

std::string FloatToStr(long double value, char decimalSeparator);
// FloatToStr with the decimal separator of platform::formatSettings().
std::string FloatToStr(long double value);

}  // namespace zorv
