#pragma once
// Format strings with one float argument that come from outside the program (texts of a
// language file such as "%f厘米"), filled without ever reaching printf: only the conversions
// below are understood, and any other "%" sequence stays in the text as it stands, so a
// translator's "%s" or "%n" can neither read nor write memory.
//
//   %f     the value with two decimals (the runtime's default precision)
//   %.Nf   with N decimals (N above 18 gives 18)
//   %g     the shortest general form (zorv::FloatToStr)
//   %%     a percent sign
//
// The first %f, %.Nf or %g takes the value; a later one has no argument left and stays as
// text. Digits come from base/float_text.h; the decimal separator is the locale's.

#include <string>
#include <string_view>

namespace zorv {

std::string SafeFormatFloat(std::string_view format, long double value, char decimalSeparator);
// With the decimal separator of platform::formatSettings().
std::string SafeFormatFloat(std::string_view format, long double value);

// The value with `decimals` digits after the separator, rounded half away from zero; more
// than 18 digits before the point give the general form instead, as the runtime's fixed
// format does. Not-a-number and the infinities as FloatToStr writes them.
std::string FloatToFixed(long double value, int decimals, char decimalSeparator);

}  // namespace zorv
