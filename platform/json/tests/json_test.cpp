#include "platform/json.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::json {
namespace {

TEST(Json, ParsesTheFirstValueAndIgnoresWhatFollows) {
  ISuperObject o = ISuperObject::SO(R"({"toolName":"tttScreenMark"} prepare)");
  EXPECT_EQ(o.DataType(), TSuperType::stObject);
  EXPECT_EQ(o.S("toolName"), "tttScreenMark");
  EXPECT_EQ(ISuperObject::SO("/* note */ [1,2]").Length(), 2);
}

TEST(Json, TextsThatAreNoJsonThrow) {
  for (const char* text : {"", "   ", "toolName", "{\"a\":", "{'a':1}", "}"})
    EXPECT_THROW(ISuperObject::SO(text), EJsonError) << text;
}

TEST(Json, KindsOfValues) {
  ISuperObject o = ISuperObject::SO(R"({"n":null,"b":true,"i":-5,"d":2.5,"o":{},"a":[],"s":"x"})");
  EXPECT_EQ(o.O("n").DataType(), TSuperType::stNull);
  EXPECT_EQ(o.O("b").DataType(), TSuperType::stBoolean);
  EXPECT_EQ(o.O("i").DataType(), TSuperType::stInt);
  EXPECT_EQ(o.O("d").DataType(), TSuperType::stDouble);
  EXPECT_EQ(o.O("o").DataType(), TSuperType::stObject);
  EXPECT_EQ(o.O("a").DataType(), TSuperType::stArray);
  EXPECT_EQ(o.O("s").DataType(), TSuperType::stString);
  EXPECT_TRUE(o.O("missing").IsNil());
  EXPECT_TRUE(o.O("S").IsNil()) << "names are exact";
  EXPECT_TRUE(o.O("s").O("x").IsNil()) << "a string has no members";
}

// One member read as every kind: superobject's conversions.
struct ReadCase {
  const char* json;  // the member "v"
  const char* asString;
  std::int64_t asInteger;
  bool asBoolean;
  double asDouble;
};

TEST(Json, MembersReadAsAnotherKindAreConverted) {
  const ReadCase cases[] = {
      {R"("8")", "8", 8, true, 8.0},
      {R"(" 12")", " 12", 12, true, 0.0},
      {R"("12 ")", "12 ", 0, true, 0.0},
      {R"("-$1F")", "-$1F", -31, true, 0.0},
      {R"("0x10")", "0x10", 16, true, 16.0},
      {R"("abc")", "abc", 0, true, 0.0},
      {R"("")", "", 0, false, 0.0},
      {R"("99999999999999999999")", "99999999999999999999", 0, true, 1e20},
      {R"(8)", "8", 8, true, 8.0},
      {R"(-9223372036854775808)", "-9223372036854775808", INT64_MIN, true, -9223372036854775808.0},
      {R"(2.5)", "2.5", 2, true, 2.5},
      {R"(3.5)", "3.5", 4, true, 3.5},
      {R"(1e300)", "1e300", 0, true, 1e300},
      {R"(true)", "true", 1, true, 1.0},
      {R"(false)", "false", 0, false, 0.0},
      {R"(null)", "null", 0, false, 0.0},
      {R"({"a":[1, "b"]})", R"({"a":[1,"b"]})", 0, true, 0.0},
      {R"([])", "[]", 0, true, 0.0},
  };
  for (const auto& c : cases) {
    ISuperObject o = ISuperObject::SO(std::string("{\"v\":") + c.json + "}");
    SCOPED_TRACE(c.json);
    EXPECT_EQ(o.S("v"), c.asString);
    EXPECT_EQ(o.I("v"), c.asInteger);
    EXPECT_EQ(o.B("v"), c.asBoolean);
    EXPECT_DOUBLE_EQ(o.D("v"), c.asDouble);
  }
  ISuperObject o = ISuperObject::SO("{}");
  EXPECT_EQ(o.S("v"), "");
  EXPECT_EQ(o.I("v"), 0);
  EXPECT_FALSE(o.B("v"));
  EXPECT_EQ(o.D("v"), 0.0);
}

TEST(Json, ArraysByIndex) {
  ISuperObject a = ISuperObject::SO(R"([1, {"x":"y"}, "z"])");
  EXPECT_EQ(a.Length(), 3);
  EXPECT_EQ(a[1].AsJSon(), R"({"x":"y"})");
  EXPECT_EQ(a[2].AsString(), "z");
  EXPECT_TRUE(a[3].IsNil());
  EXPECT_TRUE(a[-1].IsNil());
  EXPECT_EQ(ISuperObject::SO("{}").Length(), 0);
  EXPECT_TRUE(ISuperObject()[0].IsNil());
}

TEST(Json, ValReadsDelphiIntegers) {
  std::int64_t v = 0;
  EXPECT_TRUE(ValInt64("9223372036854775807", v));
  EXPECT_EQ(v, INT64_MAX);
  EXPECT_FALSE(ValInt64("9223372036854775808", v));
  EXPECT_TRUE(ValInt64("+$7fffffffffffffff", v));
  EXPECT_EQ(v, INT64_MAX);
  EXPECT_TRUE(ValInt64("$FFFFFFFFFFFFFFFF", v));  // hexadecimal digits fill all 64 bits
  EXPECT_EQ(v, -1);
  EXPECT_FALSE(ValInt64("-", v));
  EXPECT_FALSE(ValInt64("$", v));
  EXPECT_FALSE(ValInt64("1.0", v));
  EXPECT_FALSE(ValInt64("\t1", v)) << "only blanks are skipped";
}

}  // namespace
}  // namespace platform::json
