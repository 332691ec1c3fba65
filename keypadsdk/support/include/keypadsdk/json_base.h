#pragma once
// Base of the remote service's messages: a derived class writes its fields into a RapidJSON
// writer and reads them back from a parsed document.

#include <cstddef>
#include <cstdint>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace keypad::JsonBaseHelper {

class JsonBase {
 public:
  using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
  // Writes text as UTF-8 whatever the source encoding; see toWriteAutoEncode.
  using AutoEncodeWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                             rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>;

  // Virtual so a message deleted through its base is destroyed whole.
  virtual ~JsonBase() = default;

  virtual void toWrite(Writer& writer) const;
  virtual void toWriteAutoEncode(AutoEncodeWriter& writer) const;
  virtual void parseJson(const rapidjson::Document& doc);

  static std::string toJsonString(const JsonBase& object);
  // True means failure: an empty text or a parse error (parseJson is then not called).
  // The text may be UTF-8, UTF-16 or UTF-32 (told by its byte-order mark or zero bytes).
  static bool parseFrom(JsonBase& object, const char* text, std::size_t length);
};

}  // namespace keypad::JsonBaseHelper

namespace keypad {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), by platform/base64.h.
std::string base64Encode(const std::uint8_t* bytes, std::size_t length);

}  // namespace keypad
