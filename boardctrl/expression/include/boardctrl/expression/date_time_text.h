#pragma once
// Date-time values of the language: a day count since 1899-12-30 with the time of day as the
// fraction (negative values count days back, the fraction still runs forward).

#include <string>
#include <string_view>

#include "boardctrl/expression/expression.h"
#include "platform/clock.h"
#include "platform/locale.h"

namespace boardctrl {

Extended EncodeDateTime(const platform::LocalTime& t);
// Raises "Invalid parameter to FORMATDATETIME" outside the years 1 to 9999.
platform::LocalTime DecodeDateTime(Extended value);

// FORMATDATETIME: the day count `value` written with platform::formatDateTime.
std::string FormatDateTime(std::string_view pattern, Extended value, const platform::FormatSettings& settings);

}  // namespace boardctrl
