#include "annotation/common/config_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/image_ex.h"
#include "platform/virtual_clock.h"
#include "platform/win/clipboard.h"
#include "user_folders.h"

namespace annotation {
namespace {

using platform::testing::ReadFileBytes;
using testing::describe;
namespace fs = std::filesystem;

class Config : public testing::SettingsUser {};

TEST_F(Config, FirstRunHasTheDefaults) {
  TConfigInfo config;
  EXPECT_FALSE(fs::exists(configFile())) << "loading writes nothing";
  EXPECT_EQ(config.MouseInfo()->Delay, 600);
  EXPECT_EQ(config.MouseInfo()->Mode, smmeDoublClick);
  EXPECT_EQ(config.SoftbarInfo()->Alpha, 220);
  EXPECT_EQ(config.SpotlightInfo()->GetShapeClassName(), "TCirclePViewRegion");
  EXPECT_EQ(config.SnapshotInfo()->OutputMode, somSaveToFile);
  EXPECT_EQ(config.SnapshotInfo()->SaveAsPath, docs().string() + "/Slides/");
  EXPECT_EQ(config.CustomBtnInfoList()->Count(), 0);
  EXPECT_EQ(config.CustomBtnInfoList()->GetDefaultIndex(), -1);
  EXPECT_EQ(config.ScreenMarkInfo()->PenData1()->GetStyle(), bpsNormalPen);
  EXPECT_EQ(config.ScreenMarkInfo()->PenData2()->GetStyle(), bpsHighlightPen);
  EXPECT_EQ(config.ScreenMarkInfo()->PenData2()->GetPen()->Brush()->GetSolidColor(), 0x80FFFF00u);
  EXPECT_EQ(config.ScreenMarkInfo()->SmallEraserSize, 50);
  EXPECT_EQ(config.R36F1List()->Count(), 2);
  EXPECT_EQ(config.R36F1List()->GetItems(1)->Op, cboBoardDesktopMode);
}

TEST_F(Config, ShapeNamesAreFoundInAnyCaseElseTheEllipse) {
  const std::pair<const char*, const char*> rows[] = {{"tpentagonpviewregion", "TPentagonPViewRegion"},
                                                      {"TButterflyPViewRegion", "TButterflyPViewRegion"},
                                                      {"TNoSuchRegion", "TEllipsePViewRegion"},
                                                      {"", "TEllipsePViewRegion"}};
  for (const auto& [name, expected] : rows) {
    SCOPED_TRACE(name);
    writeConfig(std::string("<TConfigInfo><SpotlightInfo ShapeClassName=\"") + name + "\"/></TConfigInfo>");
    TConfigInfo config;
    EXPECT_EQ(config.SpotlightInfo()->GetShapeClassName(), expected);
  }
}

TEST_F(Config, ALoadKeepsWhatTheFileDoesNotMention) {
  writeConfig(R"(<TConfigInfo><MouseInfo Mode="smmeRightClick"/></TConfigInfo>)");
  TConfigInfo config;
  EXPECT_EQ(config.MouseInfo()->Mode, smmeRightClick);
  EXPECT_EQ(config.MouseInfo()->Delay, 600);
  config.MouseInfo()->Delay = 900;
  config.Load();
  EXPECT_EQ(config.MouseInfo()->Delay, 900);
}

TEST_F(Config, SavedFileLoadsBackToTheSameBytes) {
  TConfigInfo config;
  config.MouseInfo()->Delay = 750;
  config.ScreenMarkInfo()->PenData1()->SetStyle(bpsLaserPen);
  config.R36F4List()->Add(std::make_unique<TCustomBtnInfo>(cboLock, "lock"));
  ASSERT_TRUE(config.Save());
  const std::string saved = ReadFileBytes(configFile());
  const std::size_t softbar = saved.find("<SoftbarInfo ");
  ASSERT_NE(softbar, std::string::npos) << saved;
  const std::string element = saved.substr(softbar, saved.find('>', softbar) - softbar);
  for (const char* attribute : {R"(Alpha="220")", R"(AutoHideByBoard="True")", R"(BarMode="sbmeHorz")", R"(NeedShow="True")"})
    EXPECT_NE(element.find(attribute), std::string::npos) << element;
  EXPECT_NE(saved.find("<TConfigInfo SwitchIconIndex=\"0\">"), std::string::npos) << saved;

  TConfigInfo again;
  EXPECT_EQ(again.MouseInfo()->Delay, 750);
  EXPECT_EQ(again.R36F4List()->Count(), 2);
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(ReadFileBytes(configFile()), saved);
}

TEST_F(Config, BrokenFilesKeepWhatWasReadAndTheFile) {
  const struct {
    const char* name;
    const char* xml;
    int delay;
    int softbarAlpha;
  } rows[] = {
      {"not XML", "<TConfigInfo><MouseInfo Delay=", 600, 220},
      {"a bad number ends the load there",
       R"(<TConfigInfo SwitchIconIndex="4"><MouseInfo Delay="750"/><RevealInfo Alpha="x"/><SoftbarInfo Alpha="100"/></TConfigInfo>)",
       750, 220},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    debug_.clear();
    writeConfig(r.xml);
    TConfigInfo config;
    EXPECT_EQ(config.MouseInfo()->Delay, r.delay);
    EXPECT_EQ(config.SoftbarInfo()->Alpha, r.softbarAlpha);
    EXPECT_EQ(config.SwitchIconIndex, 0);
    EXPECT_TRUE(logged("read up to an error"));
    EXPECT_EQ(ReadFileBytes(configFile()), r.xml);
    EXPECT_EQ(ReadFileBytes(configFile().string() + ".bad"), r.xml);
  }
}

TEST_F(Config, ASaveThatFailsIsLoggedAndKeepsTheOldFile) {
  TConfigInfo config;
  fs::create_directories(configFile());  // a folder where the file should be
  EXPECT_FALSE(config.Save());
  EXPECT_TRUE(logged("cannot save"));
  EXPECT_TRUE(fs::is_directory(configFile()));
}

TEST_F(Config, AReadOnlyFileIsNotReplaced) {
  TConfigInfo config;
  ASSERT_TRUE(config.Save());
  const std::string saved = platform::testing::ReadFileBytes(configFile());
  fs::permissions(configFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  config.MouseInfo()->Delay = 900;
  EXPECT_FALSE(config.Save()) << "writing it in place would have failed";
  EXPECT_TRUE(logged("read-only"));
  EXPECT_EQ(platform::testing::ReadFileBytes(configFile()), saved);
}

class Snapshot : public testing::SettingsUser {
 protected:
  Snapshot() { image_.SetSize(2, 2); }
  platform::VirtualClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  zorv::TZorvImageEx image_;
};

TEST_F(Snapshot, SavedSnapshotsTakeTheLowestFreeNumber) {
  TSnapshotInfo info;
  info.SaveAsPath = (root_ / "shots").string();  // no trailing separator, no folder yet
  const platform::LocalTime today = platform::localNow();
  char date[32];
  std::snprintf(date, sizeof date, "PIC %04d-%02d-%02d ", today.year, today.month, today.day);
  auto expected = [&](int n) { return (root_ / "shots" / (date + std::to_string(n) + ".png")).string(); };

  std::string fileName;
  info.OutputSnapshot(image_, fileName);
  EXPECT_EQ(fileName, expected(1));
  info.OutputSnapshot(image_, fileName);
  EXPECT_EQ(fileName, expected(2));
  fs::remove(expected(1));
  info.OutputSnapshot(image_, fileName);
  EXPECT_EQ(fileName, expected(1));
  EXPECT_TRUE(fs::exists(expected(1)));
  EXPECT_TRUE(launcher_.requests().empty());

  // A folder that cannot be made: the error reaches the caller, with no file name.
  std::ofstream(root_ / "a file") << "x";
  info.SaveAsPath = (root_ / "a file" / "shots").string();
  EXPECT_ANY_THROW(info.OutputSnapshot(image_, fileName));
  EXPECT_EQ(fileName, "");
}

TEST_F(Snapshot, OtherOutputsGiveNoFileName) {
  const std::string board = makeProgram("Board.exe");
  TSnapshotInfo info;
  info.OutputMode = somPasteToBoardExe;
  std::string fileName = "stale";
  info.OutputSnapshot(image_, fileName);
  EXPECT_EQ(fileName, "");
  const auto requests = launcher_.requests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].argv.size(), 3u);
  EXPECT_EQ(requests[0].argv[0], board);
  EXPECT_EQ(requests[0].argv[1], "Snapshot");
  EXPECT_EQ(fs::path(requests[0].argv[2]).extension(), ".png");
  EXPECT_TRUE(fs::exists(requests[0].argv[2])) << "left for the board program";

  info.OutputMode = somPasteToClipboard;
  fileName = "stale";
  info.OutputSnapshot(image_, fileName);
  EXPECT_EQ(fileName, "");
  ASSERT_TRUE(platform::win::OpenClipboard(0));
  EXPECT_TRUE(platform::win::IsClipboardFormatAvailable(platform::win::CF_BITMAP));
  platform::win::CloseClipboard();
}

}  // namespace
}  // namespace annotation
