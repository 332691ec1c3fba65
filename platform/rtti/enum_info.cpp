#include "platform/enum_info.h"

#include <cctype>

#include "platform/assert.h"
#include "platform/class_info.h"

namespace platform {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool isIdentifier(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

TEnumInfo::TEnumInfo(std::string_view typeName, std::string_view commaSeparatedNames, int minValue)
    : name_(typeName), min_(minValue) {
  std::string_view rest = commaSeparatedNames;
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string_view part = trim(rest.substr(0, comma));
    // Explicit values would break the ordinal = position rule of the original's enumerations.
    ZORV_ASSERT(isIdentifier(part), "enumeration values must be plain names");
    names_.emplace_back(part);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  ZORV_ASSERT(!names_.empty(), "an enumeration needs at least one value");
}

const std::string& TEnumInfo::NameOf(long long ordinal) const {
  static const std::string none;
  if (ordinal < min_ || ordinal > MaxValue()) return none;
  return names_[static_cast<std::size_t>(ordinal - min_)];
}

std::optional<int> TEnumInfo::ValueOf(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (SameText(names_[i], name)) return min_ + static_cast<int>(i);
  return std::nullopt;
}

const TEnumInfo& BooleanInfo() {
  static const TEnumInfo info("Boolean", "False, True");
  return info;
}

std::string SetToString(const TEnumInfo& members, const std::bitset<256>& bits) {
  std::string out;
  for (int v = std::max(0, members.MinValue()); v <= std::min(255, members.MaxValue()); ++v) {
    if (!bits.test(static_cast<std::size_t>(v))) continue;
    if (!out.empty()) out += ',';
    out += members.NameOf(v);
  }
  return out;
}

std::optional<std::bitset<256>> StringToSet(const TEnumInfo& members, std::string_view text) {
  std::string_view s = trim(text);
  if (!s.empty() && s.front() == '[') {
    if (s.back() != ']') return std::nullopt;
    s = trim(s.substr(1, s.size() - 2));
  }
  std::bitset<256> bits;
  while (!s.empty()) {
    std::size_t comma = s.find(',');
    std::string_view part = trim(s.substr(0, comma));
    std::optional<int> v = members.ValueOf(part);
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    bits.set(static_cast<std::size_t>(*v));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
    if (trim(s).empty()) return std::nullopt;  // a trailing comma
  }
  return bits;
}

}  // namespace platform
