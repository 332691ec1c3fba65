#include <gtest/gtest.h>

#include "boardctrl/expression/chinese_numerals.h"
#include "boardctrl/expression/errors.h"

namespace boardctrl {
namespace {

struct Case {
  Extended number;
  const char* text;
};

TEST(ExpressionChineseNumerals, ChsNum) {
  const Case cases[] = {
      {0, "零"},
      {15, "十五"},
      {10, "十"},
      {105, "一百零五"},
      {1050, "一千零五十"},
      {10010, "一万零一十"},
      {100000, "十万"},
      {1000000, "一百万"},
      {100000001, "一亿零一"},
      {0.5, "零点五"},
      {-2.25, "负二点二五"},
      {123456789, "一亿二千三百四十五万六千七百八十九"},
      {1e12, "一兆"},
      // Numbers whose shortest text has an exponent are written out in full.
      {0.00001, "零点零零零零一"},
      {2e15, "二千兆"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChsNum(c.number), c.text) << static_cast<double>(c.number);
  EXPECT_THROW(ChsNum(1e16), EExpression);
}

TEST(ExpressionChineseNumerals, RmbNum) {
  const Case cases[] = {
      {0, "零圆整"},
      {12, "壹拾贰圆整"},
      {100.07, "壹佰圆零柒分"},
      {1005.5, "壹仟零伍圆伍角"},
      {0.05, "零伍分"},
      {0.5, "伍角"},
      {-3, "负叁圆整"},
      {0.00004, "零圆整"},
      {1.999, "贰圆整"},
      // A whole amount names its unit also when its last group is empty.
      {10000, "壹万圆整"},
      {100000000, "壹亿圆整"},
      {100010000.5, "壹亿零壹万圆伍角"},
      // A gap between groups reads as 零.
      {10001000, "壹仟万零壹仟圆整"},
      {100000001, "壹亿零壹圆整"},
      // Amounts that print as 0.00 are zero, without a sign.
      {0.003, "零圆整"},
      {-0.003, "零圆整"},
      {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰圆叁角肆分"},
  };
  for (const Case& c : cases) EXPECT_EQ(RmbNum(c.number), c.text) << static_cast<double>(c.number);
  EXPECT_THROW(RmbNum(1e15), EExpression);
}

}  // namespace
}  // namespace boardctrl
