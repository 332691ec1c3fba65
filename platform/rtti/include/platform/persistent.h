#pragma once
// The root classes of every object with published properties, and the macros that declare a
// class's property table.
//
// In the header, first thing in the class body:
//
//   class TOneStrokeInfo : public zorv::TXmlPersistent {
//     ZORV_CLASS(TOneStrokeInfo, zorv::TXmlPersistent)
//    public:
//     std::uint32_t PenColor = 0xFF000000;
//     TPenType PenType = ptNormal;                 // declared with ZORV_ENUM
//     float GetPenWidth() const;  void SetPenWidth(float w);
//     TZorvPenEx* PenEx() const { return penEx_.get(); }
//     ...
//   };
//
// In the source file, inside the class's namespace, the table (any order; it is sorted):
//
//   ZORV_PUBLISHED(TOneStrokeInfo,
//     prop("PenColor", &Self::PenColor),
//     prop("PenType", &Self::PenType),
//     prop("PenWidth", &Self::GetPenWidth, &Self::SetPenWidth),
//     prop("PenEx", &Self::PenEx))                 // class-valued, read-only: loaded in place
//
// The kind of each property follows from its C++ type: bool and ZORV_ENUM types are
// enumerations, char/char16_t chars, other integers up to 32 bits integers, 64-bit integers
// tkInt64, float/double/long double floats, TSet<E> sets, std::string texts (UTF-8), and
// pointers, std::unique_ptr or members of TObject descendants class properties. Any other type
// does not compile. A property is read-only when it has no writer: a getter alone, a
// class-valued field, or readonly(name, &Self::field).
//
// A class is created by name (FindClass(...)->Create(), Clone) when it has a public default
// constructor; give abstract bases a protected one.

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/assert.h"
#include "platform/class_info.h"
#include "platform/enum_info.h"

namespace platform {

class TObject {
 public:
  virtual ~TObject() = default;
  static const TClassInfo& ClassInfo();
  // The class of the object itself (the most derived class declared with ZORV_CLASS).
  virtual const TClassInfo& ClassType() const { return ClassInfo(); }
  const std::string& ClassName() const { return ClassType().ClassName(); }
  bool InheritsFrom(const TClassInfo& cls) const { return ClassType().InheritsFrom(cls); }

 protected:
  TObject() = default;
};

// An event handler taking the sender (the original's TNotifyEvent).
using TNotifyEvent = std::function<void(TObject* sender)>;

// The original's "Cannot assign a X to a Y".
class EAssignError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TPersistent : public TObject {
 public:
  using inherited = TObject;
  static const TClassInfo& ClassInfo();
  const TClassInfo& ClassType() const override { return ClassInfo(); }
  // Copies the source into this object. The base only lets the source assign itself
  // (AssignTo); a source that cannot fails with EAssignError.
  virtual void Assign(const TPersistent* source);

 protected:
  TPersistent() = default;
  virtual void AssignTo(TPersistent* dest) const;
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

namespace detail {

template <class T>
inline constexpr bool alwaysFalse = false;

template <class T>
struct IsTSet : std::false_type {};
template <class E>
struct IsTSet<TSet<E>> : std::true_type {
  using Member = E;
};

template <class T>
struct ObjectTarget {
  using Type = void;
};
template <class T>
struct ObjectTarget<T*> {
  using Type = std::remove_cv_t<T>;
};
template <class T, class D>
struct ObjectTarget<std::unique_ptr<T, D>> {
  using Type = T;
};

// The TObject descendant a class-valued property holds, or void.
template <class T>
using ObjectOf = std::conditional_t<std::is_base_of_v<TObject, T>, T, typename ObjectTarget<T>::Type>;

template <class T>
constexpr bool isObjectValue = std::is_base_of_v<TObject, ObjectOf<T>>;

template <class T>
constexpr TTypeKind kindOf() {
  if constexpr (std::is_same_v<T, bool> || PublishedEnum<T>) {
    return TTypeKind::tkEnumeration;
  } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char16_t> || std::is_same_v<T, wchar_t>) {
    return TTypeKind::tkChar;
  } else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
    return TTypeKind::tkInt64;
  } else if constexpr (std::is_integral_v<T>) {
    return TTypeKind::tkInteger;
  } else if constexpr (std::is_floating_point_v<T>) {
    return TTypeKind::tkFloat;
  } else if constexpr (IsTSet<T>::value) {
    return TTypeKind::tkSet;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return TTypeKind::tkString;
  } else if constexpr (isObjectValue<T>) {
    return TTypeKind::tkClass;
  } else {
    static_assert(alwaysFalse<T>, "a published property must be an integer, char, bool, ZORV_ENUM enumeration, "
                                  "float, TSet, std::string or object");
    return TTypeKind::tkInteger;
  }
}

template <class T>
const TEnumInfo* enumTypeOf() {
  if constexpr (std::is_same_v<T, bool>) {
    return &BooleanInfo();
  } else if constexpr (PublishedEnum<T>) {
    return &EnumInfoOf<T>();
  } else if constexpr (IsTSet<T>::value) {
    return &EnumInfoOf<typename IsTSet<T>::Member>();
  } else {
    return nullptr;
  }
}

template <class T>
TObject* asObject(const T& value) {
  if constexpr (std::is_pointer_v<T>) {
    return const_cast<ObjectOf<T>*>(value);
  } else if constexpr (std::is_base_of_v<TObject, T>) {
    return const_cast<T*>(&value);
  } else {
    return value.get();
  }
}

// T: the property's value type; Get(const C&) returns it (or a reference to it); Set(C&, T)
// stores it, or is std::nullptr_t for read-only properties.
template <class C, class T, class Get, class Set>
class TypedAccess final : public TPropAccess {
  static constexpr TTypeKind kKind = kindOf<T>();
  static constexpr bool kHasWriter = !std::is_same_v<Set, std::nullptr_t>;
  static constexpr bool kOrdinal = kKind == TTypeKind::tkInteger || kKind == TTypeKind::tkChar ||
                                   kKind == TTypeKind::tkEnumeration || kKind == TTypeKind::tkInt64;

 public:
  TypedAccess(Get get, Set set) : get_(std::move(get)), set_(std::move(set)) {}
  bool HasWriter() const override { return kHasWriter; }

  std::int64_t GetOrd(const TObject& obj) const override {
    if constexpr (std::is_same_v<T, char>) {
      return static_cast<unsigned char>(get_(self(obj)));  // an 8-bit character code is 0..255
    } else if constexpr (kOrdinal) {
      return static_cast<std::int64_t>(get_(self(obj)));
    } else {
      return TPropAccess::GetOrd(obj);
    }
  }
  void SetOrd(TObject& obj, std::int64_t value) const override {
    if constexpr (kOrdinal && kHasWriter) {
      if constexpr (std::is_same_v<T, bool>)
        set_(self(obj), value != 0);
      else
        set_(self(obj), static_cast<T>(value));
    } else {
      TPropAccess::SetOrd(obj, value);
    }
  }
  bool OrdFits(std::int64_t value) const override {
    if constexpr ((kKind == TTypeKind::tkInteger || kKind == TTypeKind::tkChar) && !std::is_same_v<T, bool> &&
                  std::is_integral_v<T>) {
      using L = std::numeric_limits<T>;
      const std::int64_t low = std::is_unsigned_v<T> && sizeof(T) == 4 ? std::numeric_limits<std::int32_t>::min()
                                                                        : static_cast<std::int64_t>(L::min());
      return value >= low && value <= static_cast<std::int64_t>(L::max());
    } else {
      return true;
    }
  }
  long double GetFloat(const TObject& obj) const override {
    if constexpr (kKind == TTypeKind::tkFloat) {
      return static_cast<long double>(get_(self(obj)));
    } else {
      return TPropAccess::GetFloat(obj);
    }
  }
  void SetFloat(TObject& obj, long double value) const override {
    if constexpr (kKind == TTypeKind::tkFloat && kHasWriter) {
      set_(self(obj), static_cast<T>(value));
    } else {
      TPropAccess::SetFloat(obj, value);
    }
  }
  std::bitset<256> GetSet(const TObject& obj) const override {
    if constexpr (kKind == TTypeKind::tkSet) {
      return get_(self(obj)).ToBits();
    } else {
      return TPropAccess::GetSet(obj);
    }
  }
  void SetSet(TObject& obj, const std::bitset<256>& value) const override {
    if constexpr (kKind == TTypeKind::tkSet && kHasWriter) {
      set_(self(obj), T::FromBits(value));
    } else {
      TPropAccess::SetSet(obj, value);
    }
  }
  std::string GetStr(const TObject& obj) const override {
    if constexpr (kKind == TTypeKind::tkString) {
      return get_(self(obj));
    } else {
      return TPropAccess::GetStr(obj);
    }
  }
  void SetStr(TObject& obj, const std::string& value) const override {
    if constexpr (kKind == TTypeKind::tkString && kHasWriter) {
      set_(self(obj), value);
    } else {
      TPropAccess::SetStr(obj, value);
    }
  }
  TObject* GetObj(const TObject& obj) const override {
    if constexpr (kKind == TTypeKind::tkClass) {
      return asObject(get_(self(obj)));
    } else {
      return TPropAccess::GetObj(obj);
    }
  }
  void SetObj(TObject& obj, TObject* value) const override {
    if constexpr (kKind == TTypeKind::tkClass && kHasWriter) {
      using Target = ObjectOf<T>;
      auto* typed = dynamic_cast<Target*>(value);
      ZORV_ASSERT(value == nullptr || typed != nullptr, "object of the wrong class for a class property");
      set_(self(obj), typed);
    } else {
      TPropAccess::SetObj(obj, value);
    }
  }

 private:
  static const C& self(const TObject& obj) { return static_cast<const C&>(obj); }
  static C& self(TObject& obj) { return static_cast<C&>(obj); }
  Get get_;
  Set set_;
};

template <class C, class T, class Get, class Set>
TPropInfo makeProp(std::string name, Get get, Set set) {
  static_assert(std::is_base_of_v<TObject, C>, "published properties belong to TObject descendants");
  TPropInfo info;
  info.Name = std::move(name);
  info.Kind = kindOf<T>();
  info.EnumType = enumTypeOf<T>();
  info.Access = std::make_shared<TypedAccess<C, T, Get, Set>>(std::move(get), std::move(set));
  return info;
}

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class C>
constexpr TClassInfo::Factory FactoryOf() {
  if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
    return []() -> TObject* { return new C(); };
  } else {
    return nullptr;
  }
}

}  // namespace detail

// A field read and written directly. Class-valued fields (owned objects) are read-only:
// loading and Assign fill the object in place.
template <class C, class T>
  requires(!std::is_function_v<T>)
TPropInfo prop(std::string name, T C::*field) {
  auto get = [field](const C& c) -> const T& { return c.*field; };
  if constexpr (detail::kindOf<T>() == TTypeKind::tkClass) {
    return detail::makeProp<C, T>(std::move(name), get, nullptr);
  } else {
    auto set = [field](C& c, T v) { c.*field = std::move(v); };
    return detail::makeProp<C, T>(std::move(name), get, set);
  }
}

// A field read directly and written through a setter.
template <class C, class T, class C2, class S>
  requires(!std::is_function_v<T>)
TPropInfo prop(std::string name, T C::*field, void (C2::*setter)(S)) {
  auto get = [field](const C& c) -> const T& { return c.*field; };
  auto set = [setter](C2& c, detail::Plain<S> v) { (c.*setter)(std::move(v)); };
  return detail::makeProp<C2, T>(std::move(name), get, set);
}

// A getter alone: read-only.
template <class C, class R>
TPropInfo prop(std::string name, R (C::*getter)() const) {
  auto get = [getter](const C& c) -> decltype(auto) { return (c.*getter)(); };
  return detail::makeProp<C, detail::Plain<R>>(std::move(name), get, nullptr);
}

// A getter and a setter.
template <class C, class R, class C2, class S>
TPropInfo prop(std::string name, R (C::*getter)() const, void (C2::*setter)(S)) {
  auto get = [getter](const C2& c) -> decltype(auto) { return (c.*getter)(); };
  auto set = [setter](C2& c, detail::Plain<S> v) { (c.*setter)(std::move(v)); };
  return detail::makeProp<C2, detail::Plain<R>>(std::move(name), get, set);
}

// Getters written without const (as ported code often has them) are called the same way.
template <class C, class R>
TPropInfo prop(std::string name, R (C::*getter)()) {
  auto get = [getter](const C& c) -> decltype(auto) { return (const_cast<C&>(c).*getter)(); };
  return detail::makeProp<C, detail::Plain<R>>(std::move(name), get, nullptr);
}

template <class C, class R, class C2, class S>
TPropInfo prop(std::string name, R (C::*getter)(), void (C2::*setter)(S)) {
  auto get = [getter](const C2& c) -> decltype(auto) { return (const_cast<C2&>(c).*getter)(); };
  auto set = [setter](C2& c, detail::Plain<S> v) { (c.*setter)(std::move(v)); };
  return detail::makeProp<C2, detail::Plain<R>>(std::move(name), get, set);
}

// A field published read-only: saved, never loaded or assigned.
template <class C, class T>
  requires(!std::is_function_v<T>)
TPropInfo readonly(std::string name, T C::*field) {
  auto get = [field](const C& c) -> const T& { return c.*field; };
  return detail::makeProp<C, T>(std::move(name), get, nullptr);
}

}  // namespace platform

// First thing in the body of every class with a property table (see the top of this file).
#define ZORV_CLASS(Class, Parent)                                                       \
 public:                                                                                \
  using inherited = Parent;                                                             \
  static const ::platform::TClassInfo& ClassInfo();                                     \
  const ::platform::TClassInfo& ClassType() const override { return Class::ClassInfo(); }

#define ZORV_DETAIL_CONCAT2(a, b) a##b
#define ZORV_DETAIL_CONCAT(a, b) ZORV_DETAIL_CONCAT2(a, b)

// The class's own published properties, in a source file inside the class's namespace; Class is
// the unqualified class name, which is also the name it is registered and persisted under.
// Self names the class in the property list.
#define ZORV_PUBLISHED(Class, ...)                                                              \
  const ::platform::TClassInfo& Class::ClassInfo() {                                            \
    using Self [[maybe_unused]] = Class;                                                        \
    using ::platform::prop;                                                                     \
    using ::platform::readonly;                                                                 \
    static const ::platform::TClassInfo info(#Class, &inherited::ClassInfo(),                   \
                                             ::platform::detail::FactoryOf<Class>(), {__VA_ARGS__}); \
    return info;                                                                                \
  }                                                                                             \
  [[maybe_unused]] static const ::platform::TClassInfo& ZORV_DETAIL_CONCAT(zorvClassInfo_, __COUNTER__) = \
      Class::ClassInfo();
