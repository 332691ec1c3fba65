#include "platform/json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/integer_text.h"

namespace platform::json {

struct ISuperObject::Document {
  rapidjson::Document doc;
};

namespace {

const rapidjson::Value* V(const void* p) { return static_cast<const rapidjson::Value*>(p); }

std::string compactJson(const rapidjson::Value& v) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  v.Accept(w);
  return std::string(buf.GetString(), buf.GetSize());
}

// Round half to even, as Delphi's Round; values outside the 64-bit range give 0.
std::int64_t roundToInt64(double d) {
  if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return 0;
  return static_cast<std::int64_t>(std::nearbyint(d));  // default rounding mode: to nearest even
}

bool parseWholeDouble(const std::string& s, double& out) {
  if (s.empty() || s.front() == ' ' || s.front() == '\t') return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno != ERANGE;
}

}  // namespace

bool ValInt64(std::string_view text, std::int64_t& value) {
  const std::optional<std::int64_t> v = platform::valInteger(text, 64);
  if (v) value = *v;
  return v.has_value();
}

ISuperObject ISuperObject::SO(std::string_view text) {
  auto d = std::make_shared<Document>();
  constexpr unsigned kFlags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseCommentsFlag;
  d->doc.Parse<kFlags>(text.data(), text.size());
  if (d->doc.HasParseError())
    throw EJsonError(std::string("no JSON text: ") + rapidjson::GetParseError_En(d->doc.GetParseError()) +
                     " at offset " + std::to_string(d->doc.GetErrorOffset()));
  const void* root = &d->doc;
  return ISuperObject(std::move(d), root);
}

TSuperType ISuperObject::DataType() const {
  if (!value_) return TSuperType::stNull;
  const rapidjson::Value& v = *V(value_);
  switch (v.GetType()) {
    case rapidjson::kNullType: return TSuperType::stNull;
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return TSuperType::stBoolean;
    case rapidjson::kObjectType: return TSuperType::stObject;
    case rapidjson::kArrayType: return TSuperType::stArray;
    case rapidjson::kStringType: return TSuperType::stString;
    case rapidjson::kNumberType: return v.IsInt64() ? TSuperType::stInt : TSuperType::stDouble;
  }
  return TSuperType::stNull;
}

ISuperObject ISuperObject::O(std::string_view name) const {
  if (!value_ || !V(value_)->IsObject()) return {};
  const rapidjson::Value& obj = *V(value_);
  for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it)
    if (std::string_view(it->name.GetString(), it->name.GetStringLength()) == name)
      return ISuperObject(doc_, &it->value);
  return {};
}

std::string ISuperObject::S(std::string_view name) const { return O(name).AsString(); }
std::int64_t ISuperObject::I(std::string_view name) const { return O(name).AsInteger(); }
bool ISuperObject::B(std::string_view name) const { return O(name).AsBoolean(); }
double ISuperObject::D(std::string_view name) const { return O(name).AsDouble(); }

std::string ISuperObject::AsString() const {
  if (!value_) return {};
  const rapidjson::Value& v = *V(value_);
  if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
  return compactJson(v);
}

std::int64_t ISuperObject::AsInteger() const {
  if (!value_) return 0;
  const rapidjson::Value& v = *V(value_);
  if (v.IsInt64()) return v.GetInt64();
  if (v.IsNumber()) return roundToInt64(v.GetDouble());
  if (v.IsBool()) return v.GetBool() ? 1 : 0;
  if (v.IsString()) {
    std::int64_t n = 0;
    return ValInt64(std::string_view(v.GetString(), v.GetStringLength()), n) ? n : 0;
  }
  return 0;
}

bool ISuperObject::AsBoolean() const {
  if (!value_) return false;
  const rapidjson::Value& v = *V(value_);
  if (v.IsBool()) return v.GetBool();
  if (v.IsInt64()) return v.GetInt64() != 0;
  if (v.IsNumber()) return v.GetDouble() != 0.0;
  if (v.IsString()) return v.GetStringLength() > 0;
  return !v.IsNull();
}

double ISuperObject::AsDouble() const {
  if (!value_) return 0.0;
  const rapidjson::Value& v = *V(value_);
  if (v.IsNumber()) return v.GetDouble();
  if (v.IsBool()) return v.GetBool() ? 1.0 : 0.0;
  if (v.IsString()) {
    double d = 0;
    return parseWholeDouble(std::string(v.GetString(), v.GetStringLength()), d) ? d : 0.0;
  }
  return 0.0;
}

std::string ISuperObject::AsJSon() const { return value_ ? compactJson(*V(value_)) : std::string(); }

int ISuperObject::Length() const {
  if (!value_ || !V(value_)->IsArray()) return 0;
  return static_cast<int>(V(value_)->Size());
}

ISuperObject ISuperObject::operator[](int index) const {
  if (index < 0 || index >= Length()) return {};
  return ISuperObject(doc_, &(*V(value_))[static_cast<rapidjson::SizeType>(index)]);
}

}  // namespace platform::json
