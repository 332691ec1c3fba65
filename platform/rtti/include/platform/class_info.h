#pragma once
// Published-property tables: each persistent class describes its published properties once
// (name, kind, accessors, enumeration or set type, class-valued children, read-only), and its
// table is registered under the class's own name. XML persistence, Assign, Clone, translation
// and the settings dialog all work from these tables. Declare tables with the macros of
// platform/persistent.h; this header is what the users of a table read.

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/enum_info.h"

namespace platform {

class TObject;

enum class TTypeKind {
  tkInteger,      // signed or unsigned 8-, 16-, 32-bit integers (colours, counts, times)
  tkChar,         // 8- and 16-bit characters
  tkEnumeration,  // named value set; the boolean is the enumeration False, True
  tkFloat,        // single, double, extended
  tkSet,          // set of members of an enumeration
  tkString,       // text (UTF-8 inside the code)
  tkClass,        // an object, owned by the holder as a rule
  tkInt64,        // signed 64-bit integer
};

const char* TypeKindName(TTypeKind kind);

// Type-erased access to one property of an object. Only the calls of the property's kind are
// answered; the others are programming errors (assertion).
class TPropAccess {
 public:
  virtual ~TPropAccess() = default;
  virtual bool HasWriter() const = 0;
  // Integer, char, enumeration and 64-bit kinds: the value widened to 64 bits. SetOrd stores
  // the low bits that the property's type holds (as the original's ordinal setter).
  virtual std::int64_t GetOrd(const TObject& obj) const;
  virtual void SetOrd(TObject& obj, std::int64_t value) const;
  // Whether SetOrd keeps the value whole: within the property type's range (a 32-bit unsigned
  // type also takes the signed form its values are written in). Enumerations: any value.
  virtual bool OrdFits(std::int64_t) const { return true; }
  virtual long double GetFloat(const TObject& obj) const;
  virtual void SetFloat(TObject& obj, long double value) const;
  virtual std::bitset<256> GetSet(const TObject& obj) const;
  virtual void SetSet(TObject& obj, const std::bitset<256>& value) const;
  virtual std::string GetStr(const TObject& obj) const;
  virtual void SetStr(TObject& obj, const std::string& value) const;
  // Class kind: the object the property holds (may be null); SetObj hands the writer an
  // object that stays the caller's (writers copy from it, as the original's setters Assign).
  virtual TObject* GetObj(const TObject& obj) const;
  virtual void SetObj(TObject& obj, TObject* value) const;
};

struct TPropInfo {
  std::string Name;
  TTypeKind Kind = TTypeKind::tkInteger;
  // The enumeration of an enumeration property, or the member type of a set property.
  const TEnumInfo* EnumType = nullptr;
  std::shared_ptr<const TPropAccess> Access;

  bool HasWriter() const { return Access->HasWriter(); }
};

class TClassInfo {
 public:
  using Factory = TObject* (*)();

  // Registers the class under its name. parent is null only for TObject; create is null for
  // classes that cannot be made without arguments (abstract ones among them).
  TClassInfo(std::string name, const TClassInfo* parent, Factory create, std::vector<TPropInfo> ownProperties);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const std::string& ClassName() const { return name_; }
  const TClassInfo* Parent() const { return parent_; }
  // True for the class itself and its descendants.
  bool InheritsFrom(const TClassInfo& other) const;
  // The class's own properties and those of its ancestors, each name once (a redeclared name
  // replaces the ancestor's entry), sorted by name without regard to ASCII case.
  const std::vector<const TPropInfo*>& Properties() const { return sorted_; }
  // Looked up without regard to case; null when the class has no such property.
  const TPropInfo* FindProperty(std::string_view name) const;
  // The position of a property in Properties(), looked up without regard to case; -1 when
  // the class has no such property.
  int PropertyIndex(std::string_view name) const;
  bool CanCreate() const { return create_ != nullptr; }
  // A new instance with the class's default constructor; null when the class has none.
  std::unique_ptr<TObject> Create() const;

 private:
  std::string name_;
  const TClassInfo* parent_;
  Factory create_;
  std::vector<TPropInfo> own_;
  std::vector<const TPropInfo*> sorted_;
};

// The class registry (the original's RegisterClass / GetClass). Every TClassInfo registers
// itself when it is built, which happens the first time its ClassInfo() is called or at
// program start for tables defined with ZORV_PUBLISHED in a linked object file. Modules that
// look classes up by name only should call their classes' ClassInfo() once at start.
// Names compare without regard to ASCII case; null when no class bears the name.
const TClassInfo* FindClass(std::string_view name);

// Sorting rule of property names: ASCII letters folded, a prefix sorts first.
bool PropNameLess(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

}  // namespace platform
