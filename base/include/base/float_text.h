#pragma once
// The text form of floats in files and on screen: the general format of the user's locale,
// at most 15 significant digits, shortest form, the locale's decimal separator
// (platform::formatSettings()), and the scientific form "1.5E-5" / "1E20" when the magnitude
// is below 0.0001 or has more than 15 digits before the decimal point. Not-a-number and the
// infinities are "NAN", "INF" and "-INF". TZorvMathfn::StrToFloatDef reads it back.

#include <string>

namespace zorv {

std::string FloatToStr(long double value);

}  // namespace zorv
