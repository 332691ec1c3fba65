#pragma once
// Pens count their clock in seconds from local midnight at the start of 2018-01-01.

#include <cstdint>

namespace quillet::ap {

// Unix seconds of the pen epoch, read as local time without daylight saving.
std::int64_t penEpochSeconds();

}  // namespace quillet::ap
