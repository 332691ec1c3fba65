#pragma once
// Tolerant comparisons and rounding shared by the geometry and the board model. The rules
// mirror the precision of the three float types of the original code: a single compares
// with a relative/absolute tolerance of 1e-4, a double with 1e-12, an extended with 1e-16.

#include <cstdint>

namespace zorv {

// Intermediate results are computed in extended precision and stored as singles where a
// field or result is a single.
using Extended = long double;

// abs(a - b) <= max(k * min(abs(a), abs(b)), k) for k = 1e-4 / 1e-12 / 1e-16.
bool SameSingle(Extended a, Extended b);
bool SameDouble(Extended a, Extended b);
bool SameExtended(Extended a, Extended b);
// abs(a - b) <= epsilon; an epsilon of 0 falls back to the extended rule.
bool SameWithin(Extended a, Extended b, Extended epsilon);
// abs(a) <= 1e-4.
bool IsZeroSingle(Extended a);

// Rounds to the nearest integer, halves to even (Delphi's Round).
std::int64_t RoundHalfEven(Extended x);
// Rounds towards zero (Delphi's Trunc).
std::int64_t Trunc(Extended x);

}  // namespace zorv
