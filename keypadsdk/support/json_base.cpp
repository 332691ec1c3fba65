#include "keypadsdk/json_base.h"

#include <iostream>

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>

#include "platform/base64.h"

namespace keypad::JsonBaseHelper {

void JsonBase::toWrite(Writer&) const { std::cout << "error!!!You must override toWrite in your class\n"; }

void JsonBase::toWriteAutoEncode(AutoEncodeWriter&) const {
  std::cout << "error!!!You must override toWriteAutoEncode in your class\n";
}

void JsonBase::parseJson(const rapidjson::Document&) {
  std::cout << "error!!!You must override parseJson in your class\n";
}

std::string JsonBase::toJsonString(const JsonBase& object) {
  rapidjson::StringBuffer buffer(nullptr, 256);
  Writer writer(buffer);
  object.toWrite(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

bool JsonBase::parseFrom(JsonBase& object, const char* text, std::size_t length) {
  if (text == nullptr || length == 0) return true;
  // The encoding is told by a byte-order mark or, for 4 bytes and more, by the zero bytes;
  // the document holds UTF-8 whatever came in.
  rapidjson::MemoryStream bytes(text, length);
  rapidjson::AutoUTFInputStream<unsigned, rapidjson::MemoryStream> input(bytes);
  rapidjson::MemoryPoolAllocator<> allocator(64 * 1024);
  rapidjson::Document doc(&allocator);
  // Iterative: a peer's deeply nested text must not run the stack out.
  doc.ParseStream<rapidjson::kParseIterativeFlag, rapidjson::AutoUTF<unsigned>>(input);
  if (doc.HasParseError()) return true;
  object.parseJson(doc);
  return false;
}

}  // namespace keypad::JsonBaseHelper

namespace keypad {

std::string base64Encode(const std::uint8_t* bytes, std::size_t length) {
  if (!bytes) return {};
  return platform::Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

}  // namespace keypad
