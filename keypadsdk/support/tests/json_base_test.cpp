#include "keypadsdk/json_base.h"

#include <gtest/gtest.h>

#include <memory>

namespace keypad {
namespace {

using JsonBaseHelper::JsonBase;

struct Call : JsonBase {
  long long packetId = 0;
  std::string function;
  int parsed = 0;
  static inline int destroyed = 0;
  ~Call() override { ++destroyed; }
  void toWrite(Writer& w) const override {
    w.StartObject();
    w.Key("packetId");
    w.Int64(packetId);
    w.Key("function");
    w.String(function.c_str());
    w.EndObject();
  }
  void parseJson(const rapidjson::Document& d) override {
    ++parsed;
    if (d.IsObject() && d.HasMember("packetId") && d["packetId"].IsInt64()) packetId = d["packetId"].GetInt64();
    if (d.IsObject() && d.HasMember("function") && d["function"].IsString()) function = d["function"].GetString();
  }
};

TEST(Base64, Vectors) {
  auto enc = [](const std::string& s) {
    return base64Encode(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  EXPECT_EQ(enc(""), "");
  EXPECT_EQ(enc("a"), "YQ==");
  EXPECT_EQ(enc("ab"), "YWI=");
  EXPECT_EQ(enc("abc"), "YWJj");
  EXPECT_EQ(enc("foobar"), "Zm9vYmFy");
  const std::uint8_t high[] = {0xFF, 0xFE, 0xFD, 0x00};
  EXPECT_EQ(base64Encode(high, 4), "//79AA==");
}

TEST(JsonBase, RoundTripThroughDerivedClass) {
  Call out;
  out.packetId = 1LL << 40;
  out.function = "VoteStart\xC3\xA9";
  std::string text = JsonBase::toJsonString(out);
  EXPECT_EQ(text, "{\"packetId\":1099511627776,\"function\":\"VoteStart\xC3\xA9\"}");
  Call in;
  EXPECT_FALSE(JsonBase::parseFrom(in, text.data(), text.size()));
  EXPECT_EQ(in.packetId, out.packetId);
  EXPECT_EQ(in.function, out.function);
}

TEST(JsonBase, FailuresDoNotCallParseJson) {
  Call c;
  EXPECT_TRUE(JsonBase::parseFrom(c, "{}", 0));
  EXPECT_TRUE(JsonBase::parseFrom(c, nullptr, 5));
  const char bad[] = "{\"packetId\":";
  EXPECT_TRUE(JsonBase::parseFrom(c, bad, sizeof bad - 1));
  const char trailing[] = "{} x";
  EXPECT_TRUE(JsonBase::parseFrom(c, trailing, sizeof trailing - 1));
  EXPECT_EQ(c.parsed, 0);
}

TEST(JsonBase, DetectsUtf16And32) {
  auto widen = [](const std::string& ascii, int width, bool bigEndian, bool bom) {
    std::string out;
    auto put = [&](char32_t ch) {
      for (int i = 0; i < width; ++i) {
        int shift = bigEndian ? (width - 1 - i) * 8 : i * 8;
        out += static_cast<char>((ch >> shift) & 0xFF);
      }
    };
    if (bom) put(0xFEFF);
    for (char ch : ascii) put(static_cast<unsigned char>(ch));
    return out;
  };
  const std::string json = R"({"function":"Connect","packetId":7})";
  for (int width : {2, 4})
    for (bool be : {false, true})
      for (bool bom : {false, true}) {
        SCOPED_TRACE(testing::Message() << width << be << bom);
        std::string bytes = widen(json, width, be, bom);
        Call c;
        EXPECT_FALSE(JsonBase::parseFrom(c, bytes.data(), bytes.size()));
        EXPECT_EQ(c.function, "Connect");
        EXPECT_EQ(c.packetId, 7);
      }
}

TEST(JsonBase, DeletingThroughTheBaseRunsTheDerivedDestructor) {
  Call::destroyed = 0;
  std::unique_ptr<JsonBase> p = std::make_unique<Call>();
  p.reset();
  EXPECT_EQ(Call::destroyed, 1);
}

}  // namespace
}  // namespace keypad
