#pragma once
// Number pictures: "0" digit, "#" optional digit, "." decimal point, "," thousands grouping,
// "E+"/"E-"/"e+"/"e-" exponent, quoted literal text, and up to three ";"-separated sections
// for positive, negative and zero values. Rounding is decimal, halves away from zero.

#include <string>
#include <string_view>

#include "boardctrl/expression/expression.h"

namespace boardctrl {

std::string FormatFloat(std::string_view picture, Extended value, char decimalSeparator, char thousandSeparator);

}  // namespace boardctrl
