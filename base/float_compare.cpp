#include "base/float_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorv {

namespace {

bool sameWithResolution(Extended a, Extended b, Extended resolution) {
  const Extended epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * resolution, resolution);
  return std::fabs(a - b) <= epsilon;
}

}  // namespace

bool SameSingle(Extended a, Extended b) { return sameWithResolution(a, b, 1e-4L); }
bool SameDouble(Extended a, Extended b) { return sameWithResolution(a, b, 1e-12L); }
bool SameExtended(Extended a, Extended b) { return sameWithResolution(a, b, 1e-16L); }

bool SameWithin(Extended a, Extended b, Extended epsilon) {
  if (epsilon == 0) return SameExtended(a, b);
  return std::fabs(a - b) <= epsilon;
}

bool IsZeroSingle(Extended a) { return std::fabs(a) <= 1e-4L; }

namespace {

// Coordinates come from files: NaN and values beyond 64 bits must not reach a conversion
// whose result is undefined. NaN gives 0, the others saturate.
std::int64_t toInt64(Extended integral) {
  constexpr Extended kLimit = 9223372036854775807.0L;
  if (std::isnan(integral)) return 0;
  if (integral >= kLimit) return INT64_MAX;
  if (integral <= -kLimit) return INT64_MIN;
  return static_cast<std::int64_t>(integral);
}

}  // namespace

std::int64_t RoundHalfEven(Extended x) {
  // rint follows the current rounding mode, which is round-to-nearest-even by default. It
  // gives nearbyint's result; nearbyint also keeps the inexact flag out of the floating-point
  // state (nothing here reads it), which on x87 saves and restores that state at every call:
  // several times slower, and a repaint rounds every object's corners.
  return toInt64(std::rintl(x));
}

std::int64_t Trunc(Extended x) { return toInt64(std::truncl(x)); }

}  // namespace zorv
