#pragma once
// The JSON messages of the remote service: the client's calls (CallData), the SDK's events and
// replies (CallBackData), voice blocks (AudioStreamData) and the heartbeat.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "keypadsdk/json_base.h"

namespace keypad {

// One call of the client. Keys are matched by exact name; a key given twice keeps its last
// value; other keys are ignored. Integer keys hold JSON integers, read as their low 32 bits
// (so "packetId" 4294967295 is -1); text keys hold strings. Anything else (a top level that
// is not an object, a key of another type) leaves `valid` false: a parse failure, in which
// `packetId` still holds the call's id when that could be read (0 otherwise).
class CallData : public JsonBaseHelper::JsonBase {
 public:
  void parseJson(const rapidjson::Document& doc) override;

  bool valid = false;
  std::int64_t packetId = 0;
  int baseId = 0;
  int mode = 0;
  int keyId = 0;
  std::string keySn;
  std::string function;
  std::string param;
  std::string extraParam;
};

// An event or a reply ("PolvaneAck"). `info` is held in the library's ANSI code page and
// written as UTF-8; "userData" is written only when not empty.
class CallBackData : public JsonBaseHelper::JsonBase {
 public:
  void toWrite(Writer& writer) const override;

  std::int64_t packetId = 0;
  int baseId = 0;
  int mode = 0;
  int keyId = 0;
  float time = 0;
  std::string keySn;
  std::string function;
  std::string info;
  std::string userData;
};

// One block of voice-keypad audio: `data` is its Base64 text and `dataLen` that text's length.
class AudioStreamData : public JsonBaseHelper::JsonBase {
 public:
  void toWrite(Writer& writer) const override;

  std::int64_t packetId = 0;
  int baseId = 0;
  int keyId = 0;
  std::string keySn;
  std::string function = "VoiceStreamEventCallBack";
  int sampleRate = 0;
  int bits = 0;
  int channel = 0;
  int endFlag = 0;
  int dataLen = 0;
  std::string data;
  std::string userData;
};

class Heartbeat : public JsonBaseHelper::JsonBase {
 public:
  void toWrite(Writer& writer) const override;

  std::int64_t packetId = 0;
  std::string function = "Heartbeat";
};

// Reads the keys of an "extraParam" object: the named integer and text keys, with the same
// type rules as CallData; keys not listed are ignored, listed keys that are absent keep
// their defaults.
class ExtraData : public JsonBaseHelper::JsonBase {
 public:
  struct IntKey {
    const char* name;
    int value;
  };
  struct TextKey {
    const char* name;
    std::string value;
  };
  ExtraData(std::initializer_list<IntKey> ints, std::initializer_list<const char*> texts);
  void parseJson(const rapidjson::Document& doc) override;

  int integer(const char* name) const;
  const std::string& text(const char* name) const;

  bool valid = false;

 private:
  std::vector<IntKey> ints_;
  std::vector<TextKey> texts_;
};

}  // namespace keypad
