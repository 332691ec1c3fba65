#pragma once
// Numbers spelled in Chinese: ordinary numerals (CHSNUM) and capital money amounts (RMBNUM).
// Both return UTF-8 and raise "Invalid parameter to ..." for numbers they cannot spell.

#include <string>

#include "boardctrl/expression/expression.h"

namespace boardctrl {

// 105 -> 一百零五, 10010 -> 一万零一十, -2.25 -> 负二点二五; up to 16 integer digits.
std::string ChsNum(Extended x);
// 100.07 -> 壹佰圆零柒分, 10000 -> 壹万圆整; amounts are rounded to ten-thousandths (the
// currency range, below about 9.2e14) and printed to the fen.
std::string RmbNum(Extended x);

}  // namespace boardctrl
