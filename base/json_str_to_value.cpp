#include "base/json_str_to_value.h"

namespace zorv {
namespace {

using platform::json::ISuperObject;
using platform::json::TSuperType;

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view blanks = " \t\r\n";
  auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string element(const ISuperObject& array, int index, bool countOnly) {
  if (countOnly) return std::to_string(array.Length());
  return array[index].AsJSon();  // nil (empty or out of range) gives ""
}

}  // namespace

std::string TJSonStrToValue::GetValue(std::string_view json, std::string_view key, TSuperType kind, int index,
                                      bool countOnly) {
  ISuperObject root = ISuperObject::SO(trimmed(json));
  switch (root.DataType()) {
    case TSuperType::stObject:
      switch (kind) {
        case TSuperType::stString: return root.S(key);
        case TSuperType::stInt: return std::to_string(root.I(key));
        case TSuperType::stObject: return key.empty() ? root.AsJSon() : root.O(key).AsJSon();
        case TSuperType::stArray: return element(root.O(key), index, countOnly);
        default: return {};
      }
    case TSuperType::stArray: return element(root, index, countOnly);
    default: return {};
  }
}

}  // namespace zorv
