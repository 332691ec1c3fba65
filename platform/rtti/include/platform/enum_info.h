#pragma once
// Type information of enumerations and sets, as published properties need it: the value
// names from the lowest to the highest ordinal. Declare a persistable enumeration with
// ZORV_ENUM, which keeps the names and the values in one place:
//
//   ZORV_ENUM(TPenType, ptNormal, ptHighlight, ptEraser)
//
// The values are plain (unscoped) enumerators, as in the original units.

#include <bitset>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TEnumInfo {
 public:
  // names: the value names separated by commas (blanks ignored), lowest ordinal first.
  TEnumInfo(std::string_view typeName, std::string_view commaSeparatedNames, int minValue = 0);

  const std::string& Name() const { return name_; }
  int MinValue() const { return min_; }
  int MaxValue() const { return min_ + static_cast<int>(names_.size()) - 1; }
  const std::vector<std::string>& Names() const { return names_; }
  // The name of an ordinal; empty when the ordinal is outside the type's range.
  const std::string& NameOf(long long ordinal) const;
  // The ordinal of a name, compared without regard to ASCII case; none when the type lacks it.
  std::optional<int> ValueOf(std::string_view name) const;

 private:
  std::string name_;
  std::vector<std::string> names_;
  int min_;
};

// The boolean as an enumeration: False, True.
const TEnumInfo& BooleanInfo();

// An enumeration declared with ZORV_ENUM (found through argument-dependent lookup).
template <class E>
concept PublishedEnum = std::is_enum_v<E> && requires(E e) {
  { ZorvEnumInfo(e) } -> std::same_as<const TEnumInfo&>;
};

template <PublishedEnum E>
const TEnumInfo& EnumInfoOf() {
  return ZorvEnumInfo(E{});
}

// A set of members of an enumeration (ordinals 0..255, as the original's sets).
template <PublishedEnum E>
class TSet {
 public:
  using Bits = std::bitset<256>;
  TSet() = default;
  TSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  static TSet FromBits(const Bits& bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }
  const Bits& ToBits() const { return bits_; }
  bool Contains(E m) const { return inRange(m) && bits_.test(static_cast<std::size_t>(m)); }
  void Include(E m) {
    if (inRange(m)) bits_.set(static_cast<std::size_t>(m));
  }
  void Exclude(E m) {
    if (inRange(m)) bits_.reset(static_cast<std::size_t>(m));
  }
  bool Empty() const { return bits_.none(); }
  friend bool operator==(const TSet&, const TSet&) = default;

 private:
  static bool inRange(E m) { return static_cast<long long>(m) >= 0 && static_cast<long long>(m) < 256; }
  Bits bits_;
};

// Text form of a set: member names joined by "," (no brackets, no blanks); empty for the
// empty set.
std::string SetToString(const TEnumInfo& members, const std::bitset<256>& bits);
// Parses a member list; surrounding brackets and blanks are allowed. None when a member is
// unknown or the text is malformed.
std::optional<std::bitset<256>> StringToSet(const TEnumInfo& members, std::string_view text);

}  // namespace platform

// Declares an enumeration type and its published names in one go.
#define ZORV_ENUM(Type, ...)                                               \
  enum Type : int { __VA_ARGS__ };                                         \
  inline const ::platform::TEnumInfo& ZorvEnumInfo(Type) {                 \
    static const ::platform::TEnumInfo info(#Type, #__VA_ARGS__);          \
    return info;                                                           \
  }
