#pragma once
// JSON values the way the programs' superobject code reads them: parse a text, take a member
// by its exact name, read any value as a string, integer, boolean or float (a member of
// another kind is converted as superobject converts it), index arrays, and write a value
// back as JSON text. A handle is cheap to copy and keeps its document alive; an empty handle
// stands for superobject's nil (a missing member).
//
// Conversions of a value read as another kind:
//   as string:  a string as it stands; null, numbers, booleans, objects and arrays as their
//               compact JSON text ("null", "8", "true", "{...}").
//   as integer: integers as they are; floats rounded half to even; booleans 0/1; strings by
//               Delphi's Val (leading blanks, sign, decimal or "$"/"0x" hexadecimal, nothing
//               after the number), 0 when that fails; null, objects and arrays 0.
//   as boolean: booleans as they are; numbers non-zero; strings non-empty; null false,
//               objects and arrays true.
//   as float:   numbers as they are; booleans 0/1; strings that are wholly a number; else 0.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::json {

// A text that is no JSON value.
class EJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The kinds of a value, with superobject's ordinals (callers pass them as numbers).
enum class TSuperType : int {
  stNull = 0,
  stBoolean = 1,
  stDouble = 2,
  stCurrency = 3,  // never produced by parsing; kept for the ordinals
  stInt = 4,
  stObject = 5,
  stArray = 6,
  stString = 7,
  stMethod = 8,  // never produced by parsing; kept for the ordinals
};

class ISuperObject {
 public:
  ISuperObject() = default;  // nil

  // Parses the first JSON value of the text; whatever follows it is ignored (a command line
  // may carry a word after its object). Comments are allowed. Throws EJsonError when the
  // text does not begin with a JSON value.
  static ISuperObject SO(std::string_view text);

  bool IsNil() const { return value_ == nullptr; }
  explicit operator bool() const { return !IsNil(); }
  // The kind; stNull for nil.
  TSuperType DataType() const;

  // Members of an object, looked up by exact name (the first of duplicates); nil when this is
  // no object or has no such member.
  ISuperObject O(std::string_view name) const;
  // A member read as another kind; a missing member gives "", 0, false or 0.0.
  std::string S(std::string_view name) const;
  std::int64_t I(std::string_view name) const;
  bool B(std::string_view name) const;
  double D(std::string_view name) const;

  // This value read as a kind (nil gives "", 0, false, 0.0).
  std::string AsString() const;
  std::int64_t AsInteger() const;
  bool AsBoolean() const;
  double AsDouble() const;
  // Compact JSON text of the value ("" for nil).
  std::string AsJSon() const;

  // Elements of an array: the count (0 when this is no array) and the element at an index
  // (nil when out of range or this is no array).
  int Length() const;
  ISuperObject operator[](int index) const;

 private:
  struct Document;
  ISuperObject(std::shared_ptr<const Document> doc, const void* value) : doc_(std::move(doc)), value_(value) {}
  std::shared_ptr<const Document> doc_;
  const void* value_ = nullptr;  // a rapidjson value inside doc_
};

// Delphi's Val on a 64-bit integer (platform::valInteger): true and the value when the whole
// text is a number.
bool ValInt64(std::string_view text, std::int64_t& value);

}  // namespace platform::json
