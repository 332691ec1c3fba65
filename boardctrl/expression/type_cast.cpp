#include "boardctrl/expression/type_cast.h"

#include <cmath>

#include "boardctrl/expression/ansi_text.h"
#include "boardctrl/expression/errors.h"
#include "boardctrl/expression/float_text.h"
#include "boardctrl/expression/operators.h"

namespace boardctrl {

std::optional<TExprType> TypeCastTarget(std::string_view name) {
  static const struct {
    const char* name;
    TExprType type;
  } kTypes[] = {{"OBJECT", TExprType::Object},   {"STRING", TExprType::String},         {"FLOAT", TExprType::Float},
                {"INTEGER", TExprType::Integer}, {"ENUMERATED", TExprType::Enumerated}, {"BOOLEAN", TExprType::Boolean}};
  for (const auto& t : kTypes)
    if (name == t.name) return t.type;
  return std::nullopt;
}

TTypeCast::TTypeCast(std::unique_ptr<TParameterList> params, TExprType target)
    : TFunction(std::move(params)), target_(target) {
  if (target == TExprType::Enumerated) RaiseExpression("Cannot cast to enumerated");
  if (ParamCount() != 1) RaiseExpression("Invalid parameters to typecast");
  source_ = Param(0)->ExprType();
  const bool objectSource = source_ == TExprType::Object;
  if ((target == TExprType::Object && !objectSource) ||
      (objectSource && target != TExprType::Object && target != TExprType::String))
    RaiseExpression("Type %s is incompatible with type %s", {ExprTypeName(target), ExprTypeName(source_)});
}

bool TTypeCast::AsBoolean() const {
  if (target_ != TExprType::Boolean) return TFunction::AsBoolean();
  switch (source_) {
    case TExprType::String: {
      const AnsiString s = AnsiUpperCase(Param(0)->AsString());
      if (s == "FALSE") return false;
      if (s == "TRUE") return true;
      RaiseExpression("Cannot convert %s to Boolean", {AnsiToUtf8(s)});
    }
    case TExprType::Float: return std::fabs(Param(0)->AsFloat()) > 1e-30L;
    case TExprType::Integer: return Param(0)->AsInteger() != 0;
    default: return Param(0)->AsBoolean();
  }
}

Extended TTypeCast::AsFloat() const {
  if (target_ != TExprType::Float) return TFunction::AsFloat();
  if (source_ == TExprType::String) {
    const AnsiString s = Param(0)->AsString();
    if (auto v = TextToFloat(s, '.')) return *v;
    RaiseExpression("Cannot convert %s to float", {AnsiToUtf8(s)});
  }
  return Param(0)->AsFloat();
}

std::int64_t TTypeCast::AsInteger() const {
  if (target_ != TExprType::Integer) return TFunction::AsInteger();
  switch (source_) {
    case TExprType::String: {
      const AnsiString s = Param(0)->AsString();
      if (auto v = TextToInt(s, 64)) return *v;
      RaiseExpression("Cannot convert %s to integer", {AnsiToUtf8(s)});
    }
    case TExprType::Float: return WholeToInt64(std::trunc(Param(0)->AsFloat()));
    default: return Param(0)->AsInteger();
  }
}

THostObject* TTypeCast::AsObject() const {
  if (target_ != TExprType::Object) return TFunction::AsObject();
  return Param(0)->AsObject();
}

AnsiString TTypeCast::AsString() const {
  if (target_ != TExprType::String) return TFunction::AsString();
  return Param(0)->AsString();
}

}  // namespace boardctrl
