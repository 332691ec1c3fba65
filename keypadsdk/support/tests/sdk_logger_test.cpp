#include "keypadsdk/sdk_logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "keypadsdk/sdk_config.h"
#include "platform/debug_output.h"
#include "platform/core_testing/test_folder.h"

namespace keypad {
namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SdkLogger, WritesPatternLinesWhenFileLoggingWasOn) {
  platform::testing::TestFolder dir("keypad");
  std::string path = (dir / "PolvaneSDKV2.log").string();
  {
    SdkLogger logger(path, true);
    logger.logLine("hello 42\n");
  }
  std::string text = readAll(path);
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[PolvaneSDK\]\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} INFO \d+:hello 42\n)")))
      << text;
}

TEST(SdkLogger, FileLoggingOffAtCreationNeverWrites) {
  platform::testing::TestFolder dir("keypad");
  std::string path = (dir / "PolvaneSDKV2.log").string();
  SdkLogger logger(path, false);
  logger.logLine("nothing\n");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SdkLogger, ALogFileThatCannotBeOpenedIsSaidOnceOnStandardError) {
  // The host's working folder is not writable (here: the log's folder does not exist).
  platform::testing::TestFolder dir("keypad");
  const std::string path = (dir / "gone/PolvaneSDKV2.log").string();
  testing::internal::CaptureStderr();
  {
    SdkLogger logger(path, true);
    logger.logLine("one\n");
    logger.logLine("two\n");
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "PolvaneSDK: the log file " + path + " cannot be opened (No such file or directory): nothing is logged to it\n");
}

TEST(SdkLogger, RollOverKeepsOneBackupWithTheOldContent) {
  platform::testing::TestFolder dir("keypad");
  std::string path = (dir / "sdk.log").string();
  std::ofstream(path + ".1") << "ancient\n";
  SdkLogger logger(path, true, 200);
  for (int i = 0; i < 3; ++i) logger.logLine("first batch line " + std::to_string(i) + "\n");
  // The write that crossed 200 bytes rolled the file: its lines are in ".1" now.
  std::string backup = readAll(path + ".1");
  EXPECT_EQ(backup.find("ancient"), std::string::npos);
  EXPECT_NE(backup.find("first batch line 2"), std::string::npos);
  logger.logLine("after roll\n");
  EXPECT_NE(readAll(path).find("after roll"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path + ".2"));
}

TEST(SdkLogger, DebugOutputOnlyWhenTheDebugSettingAsks) {
  platform::testing::TestFolder dir("keypad");
  std::string seen;
  platform::setDebugOutputSink([&](std::string_view t) { seen += t; });
  SdkLogger logger((dir / "d.log").string(), true);
  sdkConfig().mDebug = 0;
  logger.logLine("quiet\n");
  EXPECT_EQ(seen, "");
  sdkConfig().mDebug = 1;
  logger.logLine("loud\n");
  sdkConfig().mDebug = 0;
  platform::setDebugOutputSink({});
  EXPECT_NE(seen.find("INFO"), std::string::npos);
  EXPECT_NE(seen.find(":loud\n"), std::string::npos);
}

}  // namespace
}  // namespace keypad
