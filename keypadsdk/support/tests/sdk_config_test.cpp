#include "keypadsdk/sdk_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core_testing/test_folder.h"

namespace keypad {
namespace {

std::string writeFile(const platform::testing::TestFolder& dir, const std::string& text) {
  std::string path = (dir / "PolvaneSDKDebugConfig.ini").string();
  std::ofstream(path) << text;
  return path;
}

TEST(IniConfig, ParsesSectionsBlanksDuplicatesAndOddLines) {
  platform::testing::TestFolder dir("keypad");
  std::string path = writeFile(dir,
                               "orphan=1\n"
                               "[SDK_cfg]\r\n"
                               "debug = 1\r\n"
                               "user name = a b\n"
                               "#a=1\n"
                               "debug=2\n"
                               "just text\n"
                               "empty=\n"
                               "[Other]\n"
                               "k=v\n"
                               "[SDK_cfg]\n"
                               "debug=3\n"
                               "late=7\n");
  IniConfig ini;
  ASSERT_TRUE(ini.load(path));
  EXPECT_EQ(ini.getValue("SDK_cfg", "debug"), "1");  // first value wins, also over a repeated header
  EXPECT_EQ(ini.getValue("SDK_cfg", "username"), "ab");
  EXPECT_EQ(ini.getValue("SDK_cfg", "#a"), "1");
  EXPECT_EQ(ini.getValue("SDK_cfg", "late"), "7");
  EXPECT_EQ(ini.getValue("SDK_cfg", "empty"), "");
  EXPECT_EQ(ini.getValue("", "orphan"), "");
  EXPECT_EQ(ini.getValue("Other", "k"), "v");
  int out = 42;
  EXPECT_EQ(ini.readInt("SDK_cfg", "empty", out), -1);
  EXPECT_EQ(out, 42);
  EXPECT_EQ(ini.readInt("SDK_cfg", "username", out), 0);
  EXPECT_EQ(out, 0);  // no leading digits
  EXPECT_EQ(ini.getInt("SDK_cfg", "late"), 7);
  EXPECT_EQ(ini.getInt("Nope", "late"), 0);
  EXPECT_EQ(ini.getSection("Other").size(), 1u);
  EXPECT_TRUE(ini.getSection("Nope").empty());
}

TEST(IniConfig, SecondLoadKeepsKeysOfKnownSections) {
  platform::testing::TestFolder dir("keypad");
  IniConfig ini;
  ASSERT_TRUE(ini.load(writeFile(dir, "[A]\nx=1\n")));
  ASSERT_TRUE(ini.load(writeFile(dir, "[A]\nx=2\ny=3\n[B]\nz=4\n")));
  EXPECT_EQ(ini.getValue("A", "x"), "1");
  EXPECT_EQ(ini.getValue("A", "y"), "");
  EXPECT_EQ(ini.getValue("B", "z"), "4");
  EXPECT_FALSE(ini.load((dir / "missing.ini").string()));
}

struct ConfigCase {
  const char* file;
  const char* printed;  // a line expected in the output ("" = nothing at all)
  std::function<void(const SdkConfig&)> check;
};

TEST(SdkConfig, FileRulesTable) {
  const ConfigCase cases[] = {
      {"[SDK_cfg]\ndebug = 1\n", "SDK_DEBUG_CFG mDebug=1\n", [](const SdkConfig& c) { EXPECT_EQ(c.mDebug, 1); }},
      {"[SDK_cfg]\ndebug=2\n", "SDK_DEBUG_CFG mDebug=2\n", [](const SdkConfig& c) { EXPECT_EQ(c.mDebug, 0); }},
      {"[SDK_cfg]\nwriteBaseStationIoDataLen=5000\n", "SDK_DEBUG_CFG writeBaseStationIoDataLen=1024\n",
       [](const SdkConfig& c) { EXPECT_EQ(c.writeBaseStationIoDataLen, 1024); }},
      {"[SDK_cfg]\nwriteBaseStationIoDataLen=0\n", "SDK_DEBUG_CFG writeBaseStationIoDataLen=1\n",
       [](const SdkConfig& c) { EXPECT_EQ(c.writeBaseStationIoDataLen, 1); }},
      {"[SDK_cfg]\nwriteBaseStationIoDataLen=-9\n", "SDK_DEBUG_CFG writeBaseStationIoDataLen=1\n",
       [](const SdkConfig& c) { EXPECT_EQ(c.writeBaseStationIoDataLen, 1); }},
      {"[SDK_cfg]\nrecordAudioBufMax=4\nrealTimeAudioBufMax=6\n", "SDK_DEBUG_CFG recordAudioBufMax=4\n",
       [](const SdkConfig& c) {
         EXPECT_EQ(c.recordAudioBufMax, 4);
         EXPECT_EQ(c.realTimeAudioBufMax, 4);
       }},
      {"[SDK_cfg]\nrecordAudioFormat=7\n", "", [](const SdkConfig& c) { EXPECT_EQ(c.recordAudioFormat, 1); }},
      {"[SDK_cfg]\nrealTimeAudioFormat=2\n", "SDK_DEBUG_CFG realTimeAudioFormat=2\n",
       [](const SdkConfig& c) { EXPECT_EQ(c.realTimeAudioFormat, 2); }},
      {"[SDK_cfg]\nvote100Interval=0\n", "SDK_DEBUG_CFG vote100Interval=0\n",
       [](const SdkConfig& c) { EXPECT_EQ(c.testVoteInterval, 0); }},
      {"[SDK_cfg]\nvote100Interval=-5\n", "", [](const SdkConfig& c) { EXPECT_EQ(c.testVoteInterval, 100); }},
      {"[SDK_cfg]\nvote100Interval=900000\n", "SDK_DEBUG_CFG vote100Interval=60000\n",
       [](const SdkConfig& c) { EXPECT_EQ(c.testVoteInterval, 60000); }},
      {"[P2PTime]\ncount=0\ntime=150\n", "SDK_DEBUG_CFG p2p count=0\n",
       [](const SdkConfig& c) {
         EXPECT_EQ(c.p2pCount, 8);
         EXPECT_EQ(c.p2pTime, 150);
       }},
      {"[Boardcast]\ncount=5\n[K7_UserInfo]\nuserInfoTime=300\n", "SDK_DEBUG_CFG Boardcast count=5\n",
       [](const SdkConfig& c) {
         EXPECT_EQ(c.broadcastCount, 5);
         EXPECT_EQ(c.userInfoTime, 300);
       }},
      {"[SDK_cfg]\ndenoiseMode=-2\nagcSwitch=0\n", "SDK_DEBUG_CFG denoiseMode=-2\n",
       [](const SdkConfig& c) {
         EXPECT_EQ(c.denoiseMode, -2);
         EXPECT_EQ(c.agcSwitch, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    platform::testing::TestFolder dir("keypad");
    SdkConfig config;
    std::ostringstream out;
    config.loadFrom(writeFile(dir, c.file), out);
    if (*c.printed) EXPECT_NE(out.str().find(c.printed), std::string::npos) << out.str();
    else EXPECT_EQ(out.str(), "");
    c.check(config);
  }
}

// The process's settings come from the debug file in the current folder at first use (the
// library asks for them when it is loaded). A fresh process is needed: the child re-runs
// this test alone, so no earlier test has built the settings.
TEST(SdkConfigDeathTest, ProcessSettingsReadTheCurrentFolderAtFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::testing::TestFolder dir("keypad");
  writeFile(dir, "[SDK_cfg]\nwriteBaseStationIoDataLen=5000\n[P2PTime]\ntime=150\n");
  EXPECT_EXIT(
      {
        std::filesystem::current_path(dir.path());
        const SdkConfig& config = sdkConfig();
        std::_Exit(config.writeBaseStationIoDataLen == 1024 && config.p2pTime == 150 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(SdkConfig, MissingFileKeepsDefaultsAndPrintsNothing) {
  platform::testing::TestFolder dir("keypad");
  SdkConfig config;
  std::ostringstream out;
  config.loadFrom((dir / "none.ini").string(), out);
  EXPECT_EQ(out.str(), "");
  SdkConfig defaults;
  EXPECT_EQ(config.writeBaseStationIoDataLen, 64);
  EXPECT_EQ(config.realTimeAudioBufMax, defaults.realTimeAudioBufMax);
  EXPECT_EQ(config.keypadOfflineTimeoutMs, 20000);
  EXPECT_EQ(config.sendMultiAnswer, 30);
}

}  // namespace
}  // namespace keypad

namespace keypad {
namespace {

// The base's Wi-Fi password is a setting with the built-in default; the file's value is used and
// never printed.
TEST(SdkConfig, BaseWifiPasswordIsReadButNotShown) {
  platform::testing::TestFolder dir("keypad");
  SdkConfig config;
  EXPECT_EQ(config.baseWifiPassword, "mirtalc5037");
  std::ostringstream out;
  config.loadFrom(writeFile(dir, "[Base]\nwifiPassword=s3cret\n"), out);
  EXPECT_EQ(config.baseWifiPassword, "s3cret");
  EXPECT_EQ(out.str().find("s3cret"), std::string::npos);
  EXPECT_NE(out.str().find("baseWifiPassword=***"), std::string::npos);
}

}  // namespace
}  // namespace keypad
