#pragma once
// One value out of a JSON text, as text: how the programs read their JSON commands. A holder
// of static members, never instantiated.

#include <string>
#include <string_view>

#include "platform/json.h"

namespace zorv {

class TJSonStrToValue {
 public:
  TJSonStrToValue() = delete;

  // Parses the trimmed text (platform::json::EJsonError when it is no JSON) and returns:
  // - root object, by kind:
  //   stString: the member read as a string (platform/json.h conversions), "" when missing;
  //   stInt:    the member read as a 64-bit integer, in decimal; "0" when missing, and a
  //             member of another kind converted as platform/json.h says ("8" -> 8, "x" -> 0);
  //   stObject: the member's JSON text ("" when missing); an empty key gives the whole root;
  //   stArray:  with countOnly the array member's length (0 when missing or no array), else
  //             the element at the index as JSON text ("" when empty, missing or out of range);
  //   any other kind: "".
  // - root array: the kind is ignored; countOnly gives the length, else the element at the
  //   index as JSON text ("" when out of range).
  // - any other root: "".
  static std::string GetValue(std::string_view json, std::string_view key, platform::json::TSuperType kind,
                              int index = 0, bool countOnly = false);
};

}  // namespace zorv
