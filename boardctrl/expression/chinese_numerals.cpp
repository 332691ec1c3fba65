#include "boardctrl/expression/chinese_numerals.h"

#include <cmath>
#include <cstdint>

#include "base/float_text.h"
#include "boardctrl/expression/errors.h"

namespace boardctrl {
namespace {

const char* const kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
const char* const kPositions[] = {"", "十", "百", "千"};
const char* const kGroups[] = {"", "万", "亿", "兆"};

const char* const kCapitalDigits[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
const char* const kCapitalPositions[] = {"", "拾", "佰", "仟"};
const char* const kCapitalGroups[] = {"圆", "万", "亿", "兆"};

const std::string kZero = "零";

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

std::string ChsNum(Extended x) {
  const zorv::DecimalDigits d = zorv::ToDecimal(x, 15);
  const int n = static_cast<int>(d.digits.size());
  if (n > 0 && d.exponent > 16) RaiseExpression("Invalid parameter to %s", {"CHSNUM"});
  // The digits written out in full, never with an exponent.
  std::string whole = "0", fraction;
  if (n > 0 && d.exponent <= 0) {
    fraction = std::string(-d.exponent, '0') + d.digits;
  } else if (n > 0) {
    whole = n <= d.exponent ? d.digits + std::string(d.exponent - n, '0') : d.digits.substr(0, d.exponent);
    if (n > d.exponent) fraction = d.digits.substr(d.exponent);
  }

  std::string result;
  bool zeroFlag = true;
  const int len = static_cast<int>(whole.size());
  for (int g = 0; g * 4 < len; ++g) {
    std::string group;
    for (int k = 1; k <= 4 && g * 4 + k <= len; ++k) {
      const int digit = whole[len - g * 4 - k] - '0';
      if (digit == 0) {
        if (!zeroFlag && k != 1) group = kZero + group;
        zeroFlag = true;
      } else {
        group = std::string(kDigits[digit]) + kPositions[k - 1] + group;
        zeroFlag = false;
      }
    }
    if (group.empty()) {
      if (!result.empty() && !StartsWith(result, kZero)) result = kZero + result;
    } else if (g == 0) {
      result = group;
    } else if (g < 4) {
      result = group + kGroups[g] + result;
    }
  }
  if (!fraction.empty()) {
    result += "点";
    for (char c : fraction) result += kDigits[c - '0'];
  }
  if (result.empty()) result = kZero;
  if (StartsWith(result, "一十")) result.erase(0, std::string("一").size());
  if (StartsWith(result, "点")) result = kZero + result;
  if (d.negative) result = "负" + result;
  return result;
}

std::string RmbNum(Extended x) {
  const Extended scaled = x * 10000;
  if (!(std::fabs(scaled) < 9223372036854775807.0L)) RaiseExpression("Invalid parameter to %s", {"RMBNUM"});
  // The amount in ten-thousandths, halves to even, then to the fen, halves up.
  const std::int64_t count = static_cast<std::int64_t>(std::nearbyint(scaled));
  const std::uint64_t magnitude = count < 0 ? 0 - static_cast<std::uint64_t>(count) : count;
  const std::uint64_t fen = (magnitude + 50) / 100;
  // Amounts that print as 0.00 read as zero, without a sign.
  if (fen == 0) return "零圆整";

  std::string result = count < 0 ? "负" : "";
  const std::string whole = std::to_string(fen / 100);
  const int len = static_cast<int>(whole.size());
  const int groups = (len + 3) / 4;
  // The zero flag runs across groups, so a gap between groups reads 零 (壹仟万零壹仟圆).
  bool zeroFlag = false;
  std::string group;
  for (int i = 0, g = 0; g < groups; ++g) {
    const int size = g == 0 ? len - (groups - 1) * 4 : 4;
    group.clear();
    for (int j = 0; j < size; ++j, ++i) {
      const int digit = whole[i] - '0';
      if (digit == 0) {
        zeroFlag = true;
        continue;
      }
      if (zeroFlag) group += kZero;
      group += std::string(kCapitalDigits[digit]) + kCapitalPositions[size - 1 - j];
      zeroFlag = false;
    }
    if (!group.empty()) result += group + kCapitalGroups[groups - 1 - g];
  }
  // A whole amount always names its unit, also when its last four digits are zero.
  if (fen >= 100 && group.empty()) result += kCapitalGroups[0];

  static const char* const kFractionUnits[] = {"角", "分"};
  const int fraction[] = {static_cast<int>(fen % 100 / 10), static_cast<int>(fen % 10)};
  bool fractionZero = false, anyFraction = false;
  for (int k = 0; k < 2; ++k) {
    if (fraction[k] == 0) {
      fractionZero = true;
      continue;
    }
    if (fractionZero) result += kZero;
    result += std::string(kCapitalDigits[fraction[k]]) + kFractionUnits[k];
    fractionZero = false;
    anyFraction = true;
  }
  if (!anyFraction) result += "整";
  return result;
}

}  // namespace boardctrl
