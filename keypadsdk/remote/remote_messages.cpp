#include "keypadsdk/remote_messages.h"

#include <cstring>
#include <stdexcept>

#include "keypadsdk/text_utils.h"
#include "platform/utf.h"

namespace keypad {
namespace {

// A JSON integer as its low 32 bits; false for any other value.
bool readInt32(const rapidjson::Value& v, int& out) {
  if (v.IsInt64()) {
    out = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v.GetInt64())));
    return true;
  }
  if (v.IsUint64()) {
    out = static_cast<int>(static_cast<std::uint32_t>(v.GetUint64()));
    return true;
  }
  return false;
}

bool readText(const rapidjson::Value& v, std::string& out) {
  if (!v.IsString()) return false;
  out.assign(v.GetString(), v.GetStringLength());
  return true;
}

bool keyIs(const rapidjson::Value& name, const char* wanted) {
  return name.GetStringLength() == std::strlen(wanted) && std::memcmp(name.GetString(), wanted, name.GetStringLength()) == 0;
}

// A client's JSON parser refuses ill-formed UTF-8, and an event it cannot read is never
// acknowledged: texts from keypads and hosts go out with such bytes as U+FFFD.
void writeText(JsonBaseHelper::JsonBase::Writer& w, const char* key, const std::string& value) {
  const std::string valid = platform::utf16ToUtf8(platform::utf8ToUtf16(value));
  w.Key(key);
  w.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
}

void writeInt(JsonBaseHelper::JsonBase::Writer& w, const char* key, std::int64_t value) {
  w.Key(key);
  w.Int64(value);
}

}  // namespace

void CallData::parseJson(const rapidjson::Document& doc) {
  valid = false;
  if (!doc.IsObject()) return;
  // The call's packetId is kept whenever it can be read, also when another key cannot: the
  // "data error" answer then carries it, so the client knows which call failed.
  for (const auto& m : doc.GetObject()) {
    int id = 0;
    if (keyIs(m.name, "packetId") && readInt32(m.value, id)) packetId = id;
  }
  CallData read;
  for (const auto& m : doc.GetObject()) {
    const rapidjson::Value& k = m.name;
    const rapidjson::Value& v = m.value;
    bool ok = true;
    if (keyIs(k, "function")) ok = readText(v, read.function);
    else if (keyIs(k, "packetId")) {
      int id = 0;
      ok = readInt32(v, id);
      read.packetId = id;  // widened with its sign
    } else if (keyIs(k, "baseId")) ok = readInt32(v, read.baseId);
    else if (keyIs(k, "mode")) ok = readInt32(v, read.mode);
    else if (keyIs(k, "keyId")) ok = readInt32(v, read.keyId);
    else if (keyIs(k, "keySn")) ok = readText(v, read.keySn);
    else if (keyIs(k, "param")) ok = readText(v, read.param);
    else if (keyIs(k, "extraParam")) ok = readText(v, read.extraParam);
    if (!ok) return;
  }
  packetId = read.packetId;
  baseId = read.baseId;
  mode = read.mode;
  keyId = read.keyId;
  keySn = std::move(read.keySn);
  function = std::move(read.function);
  param = std::move(read.param);
  extraParam = std::move(read.extraParam);
  valid = true;
}

void CallBackData::toWrite(Writer& w) const {
  w.StartObject();
  writeInt(w, "packetId", packetId);
  writeInt(w, "baseId", baseId);
  writeInt(w, "mode", mode);
  writeInt(w, "keyId", keyId);
  w.Key("time");
  w.Double(static_cast<double>(time));
  writeText(w, "keySn", keySn);
  writeText(w, "function", function);
  writeText(w, "info", ansiToUtf8(info));
  if (!userData.empty()) writeText(w, "userData", userData);
  w.EndObject();
}

void AudioStreamData::toWrite(Writer& w) const {
  w.StartObject();
  writeInt(w, "packetId", packetId);
  writeInt(w, "baseId", baseId);
  writeInt(w, "keyId", keyId);
  writeText(w, "keySn", keySn);
  writeText(w, "function", function);
  writeInt(w, "sampleRate", sampleRate);
  writeInt(w, "bits", bits);
  writeInt(w, "channel", channel);
  writeInt(w, "endFlag", endFlag);
  writeInt(w, "dataLen", dataLen);
  writeText(w, "data", data);
  if (!userData.empty()) writeText(w, "userData", ansiToUtf8(userData));
  w.EndObject();
}

void Heartbeat::toWrite(Writer& w) const {
  w.StartObject();
  writeInt(w, "packetId", packetId);
  writeText(w, "function", function);
  w.EndObject();
}

ExtraData::ExtraData(std::initializer_list<IntKey> ints, std::initializer_list<const char*> texts) : ints_(ints) {
  for (const char* t : texts) texts_.push_back({t, {}});
}

void ExtraData::parseJson(const rapidjson::Document& doc) {
  valid = false;
  if (!doc.IsObject()) return;
  for (const auto& m : doc.GetObject()) {
    for (IntKey& i : ints_)
      if (keyIs(m.name, i.name) && !readInt32(m.value, i.value)) return;
    for (TextKey& t : texts_)
      if (keyIs(m.name, t.name) && !readText(m.value, t.value)) return;
  }
  valid = true;
}

int ExtraData::integer(const char* name) const {
  for (const IntKey& i : ints_)
    if (std::strcmp(i.name, name) == 0) return i.value;
  throw std::logic_error(std::string("ExtraData: no integer key ") + name);
}

const std::string& ExtraData::text(const char* name) const {
  for (const TextKey& t : texts_)
    if (std::strcmp(t.name, name) == 0) return t.value;
  throw std::logic_error(std::string("ExtraData: no text key ") + name);
}

}  // namespace keypad
