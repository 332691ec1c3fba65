#include "platform/base64.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Base64, EncodeAndDecode) {
  struct Row {
    std::string plain, coded;
  } rows[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const Row& r : rows) {
    EXPECT_EQ(Base64Encode(r.plain), r.coded);
    EXPECT_EQ(Base64Decode(r.coded), r.plain);
  }
  EXPECT_EQ(Base64Encode("foobar", 4, "\r\n"), "Zm9v\r\nYmFy");
  EXPECT_EQ(Base64Encode("foo", 4, "\r\n", true), "Zm9v\r\n");
  EXPECT_EQ(Base64Encode(std::string("\xFF\xFE\xFD\x00", 4)), "//79AA==");
  EXPECT_EQ(Base64Decode(" Zm9v\r\n YmFy "), "foobar");
  for (const char* bad : {"Zm9", "Zm=v", "Z===", "Zm9v!"}) EXPECT_FALSE(Base64Decode(bad)) << bad;
}

}  // namespace
}  // namespace platform
