#pragma once
// Object values: an object of the host that publishes named properties, and the node that
// reads one of them ("obj.Name"). The host keeps its objects alive while trees refer to them.

#include <string>
#include <string_view>

#include "boardctrl/expression/expression.h"

namespace boardctrl {

// What the language needs of a host object's reflection.
class THostObject {
 public:
  virtual ~THostObject() = default;
  virtual std::string ClassName() const = 0;
  // The published property of that name (compared ignoring case), or null.
  virtual const TTypeInfo* FindProperty(std::string_view name) const = 0;
  // Current values by kind of the property found by FindProperty.
  virtual std::int32_t GetOrdProp(std::string_view name) const = 0;
  virtual Extended GetFloatProp(std::string_view name) const = 0;
  virtual AnsiString GetStrProp(std::string_view name) const = 0;
  virtual THostObject* GetObjectProp(std::string_view name) const = 0;
};

class TObjectProperty : public TExpression {
 public:
  // Reads the object of `object` now and looks the property up; raises when it is missing or
  // of a kind the language cannot read.
  TObjectProperty(const IValue& object, const std::string& propName);

  bool AsBoolean() const override;
  Extended AsFloat() const override;
  std::int64_t AsInteger() const override;
  THostObject* AsObject() const override;
  AnsiString AsString() const override;
  TExprType ExprType() const override { return type_; }
  const TTypeInfo& GetTypeInfo() const override { return *info_; }
  const char* ClassName() const override { return "TObjectProperty"; }

 private:
  THostObject* object_;
  std::string name_;
  const TTypeInfo* info_;
  TExprType type_;
};

}  // namespace boardctrl
