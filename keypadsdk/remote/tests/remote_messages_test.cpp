#include "keypadsdk/remote_messages.h"

#include <gtest/gtest.h>

#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

using JsonBaseHelper::JsonBase;

TEST(RemoteMessages, EventsRepliesVoiceAndHeartbeatAreWrittenInTheirKeyOrder) {
  CallBackData key;
  key.packetId = 2;
  key.baseId = 1;
  key.mode = 10;
  key.keyId = 7;
  key.time = 1.5f;
  key.keySn = "0001234567";
  key.function = "KeyEventCallBack";
  key.info = "A";
  CallBackData connect;
  connect.packetId = 3;
  connect.baseId = 1;
  connect.mode = 1;
  connect.function = "ConnectEventCallBack";
  connect.info = "1";
  CallBackData withUser = connect;
  withUser.userData = "u";
  AudioStreamData voice;
  voice.packetId = 4;
  voice.keyId = 9;
  voice.keySn = "sn";
  voice.sampleRate = 16000;
  voice.bits = 16;
  voice.channel = 1;
  const std::uint8_t block[] = {1, 2, 3, 4};
  voice.data = base64Encode(block, 4);
  voice.dataLen = static_cast<int>(voice.data.size());
  struct Case {
    const char* name;
    const JsonBase& message;
    const char* json;
  } cases[] = {
      {"key event", key,
       R"({"packetId":2,"baseId":1,"mode":10,"keyId":7,"time":1.5,"keySn":"0001234567","function":"KeyEventCallBack","info":"A"})"},
      {"connect event", connect,
       R"({"packetId":3,"baseId":1,"mode":1,"keyId":0,"time":0.0,"keySn":"","function":"ConnectEventCallBack","info":"1"})"},
      {"user data last when set", withUser,
       R"({"packetId":3,"baseId":1,"mode":1,"keyId":0,"time":0.0,"keySn":"","function":"ConnectEventCallBack","info":"1","userData":"u"})"},
      {"voice block of 4 bytes", voice,
       R"({"packetId":4,"baseId":0,"keyId":9,"keySn":"sn","function":"VoiceStreamEventCallBack","sampleRate":16000,"bits":16,"channel":1,"endFlag":0,"dataLen":8,"data":"AQIDBA=="})"},
      {"heartbeat", Heartbeat(), R"({"packetId":0,"function":"Heartbeat"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JsonBase::toJsonString(c.message), c.json);
  }
}

TEST(RemoteMessages, InfoInTheCodePageIsWrittenAsUtf8) {
  setAnsiCodePage("CP936");
  CallBackData m;
  m.function = "VoteEventCallBack";
  m.info = "\xC4\xE3\xBA\xC3";  // "你好" in GBK
  const std::string json = JsonBase::toJsonString(m);
  setAnsiCodePage("UTF-8");
  EXPECT_NE(json.find("\"info\":\"\xE4\xBD\xA0\xE5\xA5\xBD\""), std::string::npos) << json;
}

// A keypad's text that is not UTF-8 under the UTF-8 code page (a GBK answer, a cut or stray
// byte) goes out as U+FFFD, so a strict JSON client can read and acknowledge the event.
TEST(RemoteMessages, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  struct Case {
    const char* name;
    std::string text;
    const char* written;
  } cases[] = {
      {"GBK", "\xC4\xE3\xBA\xC3", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut sequence", "A\xE4\xBD", "A\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"stray continuation", "\x80" "B", "\xEF\xBF\xBD" "B"},
      {"over-long slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"valid stays", "\xE4\xBD\xA0", "\xE4\xBD\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallBackData m;
    m.function = "KeyEventCallBack";
    m.keySn = c.text;
    m.info = c.text;
    m.userData = c.text;
    AudioStreamData voice;
    voice.keySn = c.text;
    voice.userData = c.text;
    for (const JsonBase* message : {static_cast<const JsonBase*>(&m), static_cast<const JsonBase*>(&voice)}) {
      const std::string json = JsonBase::toJsonString(*message);
      rapidjson::Document strict;
      strict.Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str(), json.size());
      ASSERT_FALSE(strict.HasParseError()) << json;
      EXPECT_EQ(std::string(strict["keySn"].GetString()), c.written);
      EXPECT_EQ(std::string(strict["userData"].GetString()), c.written);
      if (strict.HasMember("info")) {
        EXPECT_EQ(std::string(strict["info"].GetString()), c.written);
      }
    }
  }
}

TEST(RemoteMessages, CallsAreReadByExactKeyAndType) {
  struct Case {
    const char* name;
    const char* json;
    bool valid;
    std::int64_t packetId;
    int baseId, mode;
    const char* function;
    const char* param;
  } cases[] = {
      {"every key", R"({"function":"VoteStart2","packetId":5,"baseId":1,"mode":2,"keyId":3,"keySn":"s","param":"p","extraParam":"{}"})",
       true, 5, 1, 2, "VoteStart2", "p"},
      {"absent keys are 0 or empty", R"({"function":"VoteStop"})", true, 0, 0, 0, "VoteStop", ""},
      {"packetId 4294967295 is -1", R"({"function":"f","packetId":4294967295})", true, -1, 0, 0, "f", ""},
      {"low 32 bits of a large integer", R"({"baseId":4294967298})", true, 0, 2, 0, "", ""},
      {"a negative integer", R"({"mode":-7})", true, 0, 0, -7, "", ""},
      {"the last of twice the same key", R"({"mode":1,"mode":2})", true, 0, 0, 2, "", ""},
      {"other keys ignored, names matched by case", R"({"Mode":9,"x":[1,{}]})", true, 0, 0, 0, "", ""},
      {"top level an array", R"([{"function":"VoteStop"}])", false, 0, 0, 0, "", ""},
      {"top level a number", "42", false, 0, 0, 0, "", ""},
      {"text key holding a number", R"({"function":5})", false, 0, 0, 0, "", ""},
      {"integer key holding a text", R"({"function":"VoteStop","packetId":"5"})", false, 0, 0, 0, "", ""},
      {"integer key holding a fraction", R"({"mode":1.5})", false, 0, 0, 0, "", ""},
      {"integer key holding an exponent", R"({"mode":1e3})", false, 0, 0, 0, "", ""},
      {"integer key holding null", R"({"keyId":null})", false, 0, 0, 0, "", ""},
      {"text key holding an object", R"({"extraParam":{"title":"t"}})", false, 0, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallData d;
    EXPECT_FALSE(JsonBase::parseFrom(d, c.json, std::strlen(c.json)));
    EXPECT_EQ(d.valid, c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(d.packetId, c.packetId);
    EXPECT_EQ(d.baseId, c.baseId);
    EXPECT_EQ(d.mode, c.mode);
    EXPECT_EQ(d.function, c.function);
    EXPECT_EQ(d.param, c.param);
  }
}

}  // namespace
}  // namespace keypad
