#include "boardctrl/expression/object_property.h"

#include "boardctrl/expression/ansi_text.h"
#include "boardctrl/expression/errors.h"

namespace boardctrl {

TObjectProperty::TObjectProperty(const IValue& object, const std::string& propName)
    : object_(object->AsObject()), name_(propName) {
  NoteChild(object);
  const std::string className = object_ ? object_->ClassName() : std::string("nil");
  info_ = object_ ? object_->FindProperty(name_) : nullptr;
  if (!info_) RaiseExpression("%s is not published property of %s", {AnsiToUtf8(name_), className});
  switch (info_->Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Char: type_ = TExprType::Integer; break;
    case TTypeKind::Enumeration: type_ = info_->Name == "Boolean" ? TExprType::Boolean : TExprType::Enumerated; break;
    case TTypeKind::Float: type_ = TExprType::Float; break;
    case TTypeKind::String: type_ = TExprType::String; break;
    case TTypeKind::Class: type_ = TExprType::Object; break;
    default: RaiseExpression("Property %s unsupported type", {AnsiToUtf8(name_)});
  }
}

bool TObjectProperty::AsBoolean() const {
  if (type_ == TExprType::Boolean) return object_->GetOrdProp(name_) != 0;
  return TExpression::AsBoolean();
}

Extended TObjectProperty::AsFloat() const {
  if (type_ == TExprType::Float) return object_->GetFloatProp(name_);
  return TExpression::AsFloat();
}

std::int64_t TObjectProperty::AsInteger() const {
  if (type_ == TExprType::Integer || type_ == TExprType::Enumerated) return object_->GetOrdProp(name_);
  return TExpression::AsInteger();
}

THostObject* TObjectProperty::AsObject() const {
  if (type_ == TExprType::Object) return object_->GetObjectProp(name_);
  return TExpression::AsObject();
}

AnsiString TObjectProperty::AsString() const {
  if (type_ == TExprType::String) return object_->GetStrProp(name_);
  return TExpression::AsString();  // Enumerated: the value's name from the property's type
}

}  // namespace boardctrl
