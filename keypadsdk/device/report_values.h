#pragma once
// The value conventions shared by every key event of the report reader.

#include <cstdint>

namespace keypad {

// A 16-bit time in steps of 20 ms, computed in double and kept as float.
inline float scaledTime(std::uint32_t raw) { return static_cast<float>(raw * 0.02); }
// A voltage byte: bit 7 the charging flag, bits 0-6 in steps of 0.04 V.
inline int charging(std::uint8_t v) { return v >> 7; }
inline float voltage(std::uint8_t v) { return static_cast<float>((v & 0x7F) * 0.04); }
// A voltage byte read whole, all 8 bits in steps of 0.04 V.
inline float wholeVoltage(std::uint8_t v) { return static_cast<float>(v * 0.04); }

}  // namespace keypad
