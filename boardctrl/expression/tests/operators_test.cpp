#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "boardctrl/expression/object_property.h"
#include "boardctrl/expression/operators.h"
#include "expression_test_support.h"

namespace boardctrl {
namespace {

using testing::Eval;
using testing::FixedSettings;

class ExpressionOperators : public ::testing::Test {
 protected:
  platform::ScopedFormatSettings locale_{FixedSettings()};
};

struct Case {
  const char* formula;
  const char* expected;
};

TEST_F(ExpressionOperators, ValuesOfOperators) {
  const Case cases[] = {
      {"2^3", "Float:8"},
      {"2^0.5", "Float:1.4142135623731"},
      {"0^2", "Float:0"},
      {"(-2)^2", "Float:4"},
      {"(-2)^3", "Float:-8"},
      {"(-2)^(-1)", "Float:-0.5"},
      {"(-8)^(1/3)", "raised: Invalid floating point operation"},
      {"0^0", "raised: Invalid floating point operation"},
      {"0^(-1)", "raised: Floating point division by zero"},
      {"10^5000", "raised: Floating point overflow"},
      {"7 DIV 2", "Integer:3"},
      {"-7 DIV 2", "Integer:-3"},
      {"-7 MOD 2", "Integer:-1"},
      {"7 MOD -2", "Integer:1"},
      {"7/2", "Float:3.5"},
      {"1 DIV 0", "raised: Division by zero"},
      {"1 MOD 0", "raised: Division by zero"},
      {"1/0", "raised: Floating point division by zero"},
      {"0/0", "raised: Invalid floating point operation"},
      {"1.5 DIV 2", "raised: Operator opDiv incompatible with Float"},
      {"1 SHL 64", "Integer:0"},
      {"1 SHL 63", "Integer:-9223372036854775808"},
      {"1 SHL 257", "Integer:2"},
      {"-1 SHR 60", "Integer:15"},
      {"2147483647 * 2147483647 * 4", "Integer:-17179869180"},
      {"(1 SHL 63) DIV -1", "Integer:-9223372036854775808"},
      {"-(1 SHL 63)", "Integer:-9223372036854775808"},
      {"6 AND 3", "Integer:2"},
      {"6 OR 3", "Integer:7"},
      {"6 XOR 3", "Integer:5"},
      {"NOT 5", "Integer:-6"},
      {"NOT TRUE", "Boolean:FALSE"},
      {"+'a'", "raised: Cannot read string as string"},
      {"-'a'", "Operator opMinus incompatible with string"},
      {"'a'+'b'", "string:ab"},
      {"'a'*2", "raised: Operator opMult incompatible with string"},
      {"('a'*2)", "Operator opMult incompatible with string"},
      {"1 + 'a'", "string:1a"},
      {"1.5 + 'a'", "string:1.5a"},
      {"1 + TRUE", "Integer:2"},
      {"1 + 0.5", "Float:1.5"},
      {"TRUE AND FALSE", "Boolean:FALSE"},
      {"TRUE OR FALSE", "Boolean:TRUE"},
      {"TRUE XOR TRUE", "Boolean:FALSE"},
      {"FALSE = FALSE OR TRUE", "Boolean:FALSE"},  // OR binds before =: FALSE = TRUE
      // Short circuit: the right side would raise if it were read.
      {"FALSE AND (1/0 = 1)", "Boolean:FALSE"},
      {"TRUE OR (1/0 = 1)", "Boolean:TRUE"},
      {"-1.5 = -1.5", "Boolean:TRUE"},
      {"0.1+0.2 = 0.3", "Boolean:TRUE"},
      {"1 = 1.0000001", "Boolean:FALSE"},
      {"0 = 0.0", "Boolean:TRUE"},
      {"1e-20 = 0", "Boolean:FALSE"},
      {"0.3 <= 0.1+0.2", "Boolean:TRUE"},
      {"0.3 >= 0.1+0.2", "Boolean:TRUE"},
      {"-1 = -1", "Boolean:TRUE"},
      {"10 < '9'", "Boolean:TRUE"},
      {"'a' < 'b'", "Boolean:TRUE"},
      {"'ab' < 'a'", "Boolean:FALSE"},
      {"'a' = 'A'", "Boolean:FALSE"},
      {"'汉' > 'z'", "Boolean:TRUE"},
      {"TRUE < FALSE", "raised: cannot apply opLT to boolean operands"},
      {"TRUE <> FALSE", "Boolean:TRUE"},
      {"TRUE = 1", "Boolean:TRUE"},
      {"3 >= 3", "Boolean:TRUE"},
      {"(1 < 2) + 1", "Integer:2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.expected) << c.formula;
}

TEST_F(ExpressionOperators, OtherReadingsOfOperatorNodes) {
  TZorvExpr expr;
  ASSERT_TRUE(expr.Parse("'a'+'b'"));
  EXPECT_EQ(expr.Value()->AsFloat(), 0);
  ASSERT_TRUE(expr.Parse("1+2"));
  EXPECT_THROW(
      {
        try {
          expr.Value()->AsBoolean();
        } catch (const EExpression& e) {
          EXPECT_STREQ(e.what(), "Internal parser error. Code 13");
          throw;
        }
      },
      EExpression);
  ASSERT_TRUE(expr.Parse("2 < 3"));
  EXPECT_EQ(expr.Value()->AsInteger(), 1);
  EXPECT_EQ(expr.Value()->AsFloat(), 1);
  ASSERT_TRUE(expr.Parse("NOT TRUE"));
  EXPECT_EQ(expr.Value()->AsInteger(), 0);
  ASSERT_TRUE(expr.Parse("7/2"));
  EXPECT_EQ(expr.Value()->AsInteger(), 0);  // a Float operator node reads 0 as an integer
}

TEST_F(ExpressionOperators, NodesRejectOperatorsOfTheWrongKind) {
  IValue one = std::make_shared<TIntegerLiteral>(1);
  auto message = [](auto make) {
    try {
      make();
    } catch (const EExpression& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { TUnaryOp(TOperator::opMult, one); }), "opMult 不是合法的一元运算符");
  EXPECT_EQ(message([&] { TBinaryOp(TOperator::opNot, one, one); }), "opNot is not a simple binary operator");
  EXPECT_EQ(message([&] { TBinaryOp(TOperator::opEq, one, one); }), "opEq is not a simple binary operator");
  EXPECT_EQ(message([&] { TRelationalOp(TOperator::opPlus, one, one); }), "opPlus is not relational operator");
}

TEST_F(ExpressionOperators, TypeOrderAndDefaults) {
  const IValue i = std::make_shared<TIntegerLiteral>(1);
  const IValue s = std::make_shared<TStringLiteral>("x");
  const IValue b = std::make_shared<TBooleanLiteral>(true);
  EXPECT_TRUE(i->CanReadAs(TExprType::Float));
  EXPECT_TRUE(i->CanReadAs(TExprType::String));
  EXPECT_FALSE(i->CanReadAs(TExprType::Boolean));
  EXPECT_FALSE(s->CanReadAs(TExprType::Object));
  EXPECT_TRUE(b->CanReadAs(TExprType::Integer));
  EXPECT_EQ(i->GetTypeName(), "Int64");
  EXPECT_EQ(b->AsInteger(), 1);
  EXPECT_EQ(b->AsFloat(), 1);
  EXPECT_EQ(i->AsString(), "1");
  EXPECT_THROW(s->AsFloat(), EExpression);
  try {
    i->AsBoolean();
  } catch (const EExpression& e) {
    EXPECT_STREQ(e.what(), "Cannot read Integer as boolean");
  }
  try {
    s->AsObject();
  } catch (const EExpression& e) {
    EXPECT_STREQ(e.what(), "Cannot read string as object");
  }
}

// A host object with one property of each kind the language reads.
class FakeShape : public THostObject {
 public:
  std::string ClassName() const override { return "TFakeShape"; }
  const TTypeInfo* FindProperty(std::string_view name) const override {
    static const std::map<std::string, TTypeInfo> props = {
        {"WIDTH", {TTypeKind::Integer, "Integer", {}}},
        {"VISIBLE", {TTypeKind::Enumeration, "Boolean", {"False", "True"}}},
        {"COLOR", {TTypeKind::Enumeration, "TColorKind", {"ckRed", "ckGreen", "ckBlue"}}},
        {"SCALE", {TTypeKind::Float, "Double", {}}},
        {"CAPTION", {TTypeKind::String, "string", {}}},
        {"PARENT", {TTypeKind::Class, "TFakeShape", {}}},
        {"ONCLICK", {TTypeKind::Other, "TNotifyEvent", {}}},
    };
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    auto it = props.find(key);
    return it == props.end() ? nullptr : &it->second;
  }
  std::int32_t GetOrdProp(std::string_view name) const override {
    if (name == "Width" || name == "WIDTH") return -40;
    if (name == "Visible") return 1;
    return 2;  // Color
  }
  Extended GetFloatProp(std::string_view) const override { return 1.5; }
  AnsiString GetStrProp(std::string_view) const override { return "box"; }
  THostObject* GetObjectProp(std::string_view) const override { return parent; }
  THostObject* parent = nullptr;
};

class ObjectValue : public TExpression {
 public:
  explicit ObjectValue(THostObject* obj) : obj_(obj) {}
  THostObject* AsObject() const override { return obj_; }
  TExprType ExprType() const override { return TExprType::Object; }
  const char* ClassName() const override { return "ObjectValue"; }

 private:
  THostObject* obj_;
};

TEST_F(ExpressionOperators, PropertiesOfHostObjects) {
  FakeShape parent, shape;
  shape.parent = &parent;
  TIdentifierProc ids = [&](const AnsiString& id, std::unique_ptr<TParameterList>&, IValue& value) {
    if (id == "OBJ") value = std::make_shared<ObjectValue>(&shape);
  };
  const Case cases[] = {
      {"OBJ.Width + 1", "Integer:-39"},
      {"OBJ. Width", "Integer:-40"},
      {"OBJ.Visible", "Boolean:TRUE"},
      {"OBJ.Color", "Enumerated:ckBlue"},
      {"OBJ.Color = OBJ.Color", "Boolean:FALSE"},
      {"OBJ.Scale * 2", "Float:3"},
      {"OBJ.Caption + '!'", "string:box!"},
      {"OBJ.Parent.Width", "Integer:-40"},
      {"OBJ", "Object:TFakeShape"},
      {"STRING(OBJ)", "string:TFakeShape"},
      {"OBJ = OBJ", "Boolean:FALSE"},
      {"OBJ.Missing", "Missing is not published property of TFakeShape"},
      {"OBJ.OnClick", "Property OnClick unsupported type"},
      {"OBJ.", "Invalid property of object TFakeShape"},
      {"OBJ.1", "Invalid property of object TFakeShape"},
      {"OBJ = 1", "Type Object is incompatible with type Integer"},
      {"-OBJ.Width", "Operator opMinus incompatible with Object"},
      {"FLOAT(OBJ)", "Type Float is incompatible with type Object"},
      {"OBJECT(1)", "Type Object is incompatible with type Integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula, ids), c.expected) << c.formula;
}

}  // namespace
}  // namespace boardctrl
