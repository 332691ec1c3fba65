#include "annotation/common/config_info.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "base/image_ex.h"
#include "platform/read_file.h"
#include "platform/utf.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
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
  EXPECT_EQ(config.ScreenMarkInfo()->PenData1()->GetStyle(), boardctrl::bpsNormalPen);
  EXPECT_EQ(config.ScreenMarkInfo()->PenData2()->GetStyle(), boardctrl::bpsHighlightPen);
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
  config.ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsLaserPen);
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
    int switchIconIndex;
    const char* logLine;
  } rows[] = {
      {"not XML", "<TConfigInfo><MouseInfo Delay=", 600, 220, 0, "read up to an error"},
      {"a bad number is left out and the rest loads",
       R"(<TConfigInfo SwitchIconIndex="4"><MouseInfo Delay="750"/><RevealInfo Alpha="x"/><SoftbarInfo Alpha="100"/></TConfigInfo>)",
       750, 100, 4, R"(RevealInfo Alpha="x": not a whole number)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    debug_.clear();
    fs::remove(configFile().string() + ".bad");
    writeConfig(r.xml);
    TConfigInfo config;
    EXPECT_EQ(config.MouseInfo()->Delay, r.delay);
    EXPECT_EQ(config.SoftbarInfo()->Alpha, r.softbarAlpha);
    EXPECT_EQ(config.SwitchIconIndex, r.switchIconIndex);
    EXPECT_TRUE(logged(r.logLine));
    EXPECT_EQ(ReadFileBytes(configFile()), r.xml);
    EXPECT_EQ(ReadFileBytes(configFile().string() + ".bad"), r.xml);
  }
}

TEST_F(Config, EachValueLoadsOnItsOwnAndABadOneIsLoggedAndLeftAsItWas) {
  const struct {
    const char* name;
    const char* xml;
    const char* logLine;
    std::function<void(const TConfigInfo&)> check;
  } rows[] = {
      {"a word for a number, the sections after it still load",
       R"(<TConfigInfo><MouseInfo Delay="abc" Mode="smmeThreeClick"/><ScreenMarkInfo BigEraserSize="77"><PenData1 Style="bpsLaserPen"/></ScreenMarkInfo><WebSiteList DefaultIndex="0"><Items><TCustomBtnInfo Hint="mine" Op="cboCustom"/></Items></WebSiteList></TConfigInfo>)",
       R"(MouseInfo Delay="abc": not a whole number)",
       [](const TConfigInfo& c) {
         EXPECT_EQ(c.MouseInfo()->Delay, 600);
         EXPECT_EQ(c.MouseInfo()->Mode, smmeThreeClick);
         EXPECT_EQ(c.ScreenMarkInfo()->BigEraserSize, 77);
         EXPECT_EQ(c.ScreenMarkInfo()->PenData1()->GetStyle(), boardctrl::bpsLaserPen);
         ASSERT_EQ(c.WebSiteList()->Count(), 1);
         EXPECT_EQ(c.WebSiteList()->GetItems(0)->Hint, "mine");
       }},
      {"a byte above 255", R"(<TConfigInfo><SpotlightInfo Alpha="300" BackColor="255"/></TConfigInfo>)",
       R"(SpotlightInfo Alpha="300": out of range)",
       [](const TConfigInfo& c) {
         EXPECT_EQ(c.SpotlightInfo()->Alpha, 255);
         EXPECT_EQ(c.SpotlightInfo()->BackColor, 255);
       }},
      {"a byte below 0", R"(<TConfigInfo><RevealInfo Alpha="-1"/><SoftbarInfo Alpha="100"/></TConfigInfo>)",
       R"(RevealInfo Alpha="-1": out of range)",
       [](const TConfigInfo& c) {
         EXPECT_EQ(c.RevealInfo()->Alpha, 255);
         EXPECT_EQ(c.SoftbarInfo()->Alpha, 100);
       }},
      {"an ordinal past the enumeration", R"(<TConfigInfo><ScreenMarkInfo EraserType="7" SmallEraserSize="40"/></TConfigInfo>)",
       R"(ScreenMarkInfo EraserType="7": out of range)",
       [](const TConfigInfo& c) {
         EXPECT_EQ(c.ScreenMarkInfo()->EraserType, boardctrl::eteBigEraser);
         EXPECT_EQ(c.ScreenMarkInfo()->SmallEraserSize, 40);
       }},
      {"a name the enumeration lacks", R"(<TConfigInfo><SnapshotInfo OutputMode="somNowhere" PlaySound="True"/></TConfigInfo>)",
       R"(SnapshotInfo OutputMode="somNowhere": no such value)",
       [](const TConfigInfo& c) {
         EXPECT_EQ(c.SnapshotInfo()->OutputMode, somSaveToFile);
         EXPECT_TRUE(c.SnapshotInfo()->PlaySound);
       }},
      {"a colour written signed still loads", R"(<TConfigInfo><RevealInfo BackColor="-65536"/><MouseInfo Delay="5"/></TConfigInfo>)",
       nullptr,
       [](const TConfigInfo& c) {
         EXPECT_EQ(static_cast<std::uint32_t>(c.RevealInfo()->BackColor), 0xFFFF0000u);
         EXPECT_EQ(c.MouseInfo()->Delay, 5);
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    debug_.clear();
    for (const char* kept : {".bad", ".bad2"}) fs::remove(configFile().string() + kept);
    writeConfig(r.xml);
    TConfigInfo config;
    r.check(config);
    if (!r.logLine) {
      EXPECT_FALSE(fs::exists(configFile().string() + ".bad")) << "a file read whole is not copied";
      continue;
    }
    EXPECT_TRUE(logged(r.logLine));
    EXPECT_EQ(ReadFileBytes(configFile().string() + ".bad"), r.xml);
  }
}

TEST_F(Config, AScreenMarkPenBeyondItsBarsLoadsAsTheBarsNearerEnd) {
  writeConfig(R"(<TConfigInfo><ScreenMarkInfo><PenData1><NormalPenEx Width="1e30"/></PenData1>)"
              R"(<PenData2><HighlightPenEx Width="0.5"/><LaserPenEx Width="50"/></PenData2></ScreenMarkInfo></TConfigInfo>)");
  TConfigInfo config;
  EXPECT_FLOAT_EQ(config.ScreenMarkInfo()->PenData1()->NormalPenEx()->GetWidth(), 50);
  EXPECT_FLOAT_EQ(config.ScreenMarkInfo()->PenData2()->HighlightPenEx()->GetWidth(), 1);
  EXPECT_FLOAT_EQ(config.ScreenMarkInfo()->PenData2()->LaserPenEx()->GetWidth(), 50);
  EXPECT_TRUE(logged("width " + std::to_string(1e30f) + " replaced by " + std::to_string(50.0f)));
  EXPECT_TRUE(logged("width " + std::to_string(0.5f) + " replaced by " + std::to_string(1.0f)));
  ASSERT_TRUE(config.Save());
  const std::string saved = ReadFileBytes(configFile());
  const std::size_t pen = saved.find("<NormalPenEx ", saved.find("<PenData1 "));
  ASSERT_NE(pen, std::string::npos);
  EXPECT_NE(saved.substr(pen, saved.find('>', pen) - pen).find(R"( Width="50")"), std::string::npos)
      << "what is drawn is saved";
}

TEST_F(Config, AFileThatDidNotLoadWholeIsKeptAndNoKeptCopyIsWrittenOver) {
  const std::string first = R"(<TConfigInfo><MouseInfo Delay="abc"/><ScreenMarkInfo BigEraserSize="77"/></TConfigInfo>)";
  const std::string second = R"(<TConfigInfo><MouseInfo Delay="x"/></TConfigInfo>)";
  writeConfig(first);
  TConfigInfo config;
  ASSERT_TRUE(config.Save());  // any window's save, with the teacher's file read in part
  EXPECT_EQ(ReadFileBytes(configFile().string() + ".bad"), first);
  // The same broken file again is no second copy; another broken file is.
  writeConfig(first);
  config.Load();
  writeConfig(second);
  config.Load();
  writeConfig(second);
  config.Load();
  EXPECT_EQ(ReadFileBytes(configFile().string() + ".bad"), first);
  EXPECT_EQ(ReadFileBytes(configFile().string() + ".bad2"), second);
  EXPECT_FALSE(fs::exists(configFile().string() + ".bad3"));
}

TEST_F(Config, WithEveryKeptCopyTakenTheNewestGivesWayAndSettingsStillSave) {
  const auto copy = [&](int n) { return configFile().string() + ".bad" + (n == 1 ? std::string() : std::to_string(n)); };
  const auto broken = [](int n) { return "<TConfigInfo><MouseInfo Delay=\"x" + std::to_string(n) + "\"/></TConfigInfo>"; };
  for (int n = 1; n <= 20; ++n) testing::write(copy(n), broken(n));
  const std::string another = R"(<TConfigInfo><MouseInfo Delay="y"/><ScreenMarkInfo BigEraserSize="77"/></TConfigInfo>)";
  writeConfig(another);
  TConfigInfo config;
  EXPECT_EQ(config.ScreenMarkInfo()->BigEraserSize, 77);
  EXPECT_TRUE(config.Save()) << "the file about to be saved over is kept";
  EXPECT_EQ(ReadFileBytes(copy(20)), another);
  for (int n = 1; n < 20; ++n) EXPECT_EQ(ReadFileBytes(copy(n)), broken(n)) << "older copies stay";
  EXPECT_FALSE(fs::exists(copy(21)));
  EXPECT_TRUE(logged("in place of the newest kept copy"));
}

TEST_F(Config, GbkTextIsReadAsGbkAndSavedAsUtf8AndBadBytesAreReadAsBadCharacters) {
  // "教学.png" in GBK.
  const std::string gbk = "<TConfigInfo><RevealInfo BkGraphicFileName=\"\xBD\xCC\xD1\xA7.png\"/>"
                          "<MouseInfo Delay=\"700\"/></TConfigInfo>";
  writeConfig(gbk);
  TConfigInfo config;
  EXPECT_EQ(config.RevealInfo()->BkGraphicFileName, "教学.png");
  EXPECT_EQ(config.MouseInfo()->Delay, 700);
  EXPECT_TRUE(logged("read in its own encoding"));
  ASSERT_TRUE(config.Save());
  EXPECT_NE(ReadFileBytes(configFile()).find("BkGraphicFileName=\"教学.png\""), std::string::npos);
  EXPECT_EQ(ReadFileBytes(configFile().string() + ".bad"), gbk);

  // Neither UTF-8 nor GBK (0xFF starts no character in either): each bad byte is one bad
  // character, and the rest of the file loads.
  debug_.clear();
  const std::string neither = "<TConfigInfo><MouseInfo Delay=\"800\"/><RevealInfo BkGraphicFileName=\"\xFF\xFF\"/></TConfigInfo>";
  writeConfig(neither);
  vcl::TScriptedDialogService dialogs;
  vcl::TScopedDialogService useDialogs(dialogs);
  TConfigInfo other;
  EXPECT_EQ(other.MouseInfo()->Delay, 800);
  EXPECT_EQ(other.RevealInfo()->BkGraphicFileName, "\uFFFD\uFFFD");
  EXPECT_TRUE(logged("bytes that are no character"));
  EXPECT_EQ(ReadFileBytes(configFile().string() + ".bad2"), neither);
  vcl::Application().ProcessMessages();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u) << "the GBK file lost nothing; this one did";
  EXPECT_EQ(dialogs.MessageBoxes[0].Request.Text, kSettingsDamagedText + ("\n" + configFile().string() + ".bad2"));
}

// A file as a teacher's machine may leave it: written in UTF-16 by another editor, with a byte
// gone bad, or cut short by a full disk or a power cut. What it holds whole loads, and the
// person is told once where the file as it was is kept.
TEST_F(Config, AFileInUtf16OrDamagedLoadsWhatItHoldsWholeAndThePersonIsToldOnce) {
  TConfigInfo reference;
  reference.MouseInfo()->Delay = 800;
  reference.SoftbarInfo()->Alpha = 100;
  reference.SpotlightInfo()->Alpha = 90;
  const int defaultSites = reference.WebSiteList()->Count();
  reference.WebSiteList()->Add(std::make_unique<TCustomBtnInfo>(cboCustom, "课件"));
  ASSERT_TRUE(reference.Save());
  const std::string xml = ReadFileBytes(configFile());
  const auto utf16 = [&](bool bigEndian, bool bom) {
    std::string out = bom ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char16_t u : platform::utf8ToUtf16(xml)) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      out.push_back(bigEndian ? hi : lo);
      out.push_back(bigEndian ? lo : hi);
    }
    return out;
  };
  std::string badByte = xml;
  badByte[badByte.find("课件")] = '\xFF';
  const std::size_t softbar = xml.find("<SoftbarInfo");
  ASSERT_NE(softbar, std::string::npos);
  const std::string cut = xml.substr(0, softbar + 12 + 5);  // inside the soft toolbar's element
  const struct {
    const char* name;
    std::string bytes;
    bool damaged;
    int softbarAlpha;  // from the cut on: as it was before the load
    int spotlightAlpha;
    int webSites;
  } rows[] = {
      {"UTF-16 LE with its mark", utf16(false, true), false, 100, 90, defaultSites + 1},
      {"UTF-16 BE with its mark", utf16(true, true), false, 100, 90, defaultSites + 1},
      {"UTF-16 LE without a mark", utf16(false, false), false, 100, 90, defaultSites + 1},
      {"UTF-16 BE without a mark", utf16(true, false), false, 100, 90, defaultSites + 1},
      {"a bad byte in a text", badByte, true, 100, 90, defaultSites + 1},
      {"cut in half", cut, true, 220, 255, defaultSites},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    debug_.clear();
    fs::remove(configFile().string() + ".bad");
    writeConfig(r.bytes);
    vcl::TScriptedDialogService dialogs;
    vcl::TScopedDialogService useDialogs(dialogs);
    TConfigInfo config;
    EXPECT_EQ(config.MouseInfo()->Delay, 800);
    EXPECT_EQ(config.SoftbarInfo()->Alpha, r.softbarAlpha);
    EXPECT_EQ(config.SpotlightInfo()->Alpha, r.spotlightAlpha);
    EXPECT_EQ(config.WebSiteList()->Count(), r.webSites);
    EXPECT_EQ(ReadFileBytes(configFile().string() + ".bad"), r.bytes) << "the file as it was is kept";
    config.Load();  // every window reloads the same file
    TConfigInfo another;
    vcl::Application().ProcessMessages();
    if (!r.damaged) {
      EXPECT_TRUE(dialogs.MessageBoxes.empty()) << "nothing was lost: " << (dialogs.MessageBoxes.empty() ? "" : dialogs.MessageBoxes[0].Request.Text);
      continue;
    }
    ASSERT_EQ(dialogs.MessageBoxes.size(), 1u) << "told once";
    EXPECT_EQ(dialogs.MessageBoxes[0].Request.Text, kSettingsDamagedText + ("\n" + configFile().string() + ".bad"));
  }
}

// Eraser sizes the eraser page cannot show, pulled into its bars as pen widths are: an eraser
// of no size erases nothing.
TEST_F(Config, EraserSizesBeyondTheirBarsLoadAsTheBarsNearerEnd) {
  const struct {
    const char* small;
    const char* big;
    int smallLoaded, bigLoaded;
  } rows[] = {{"-5", "-5", 1, 1}, {"0", "0", 1, 1}, {"101", "201", 100, 200},
              {"2147483647", "77", 100, 77}, {"40", "200", 40, 200}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.small) + " " + r.big);
    debug_.clear();
    writeConfig(std::string("<TConfigInfo><ScreenMarkInfo SmallEraserSize=\"") + r.small + "\" BigEraserSize=\"" + r.big +
                "\"/></TConfigInfo>");
    TConfigInfo config;
    EXPECT_EQ(config.ScreenMarkInfo()->SmallEraserSize, r.smallLoaded);
    EXPECT_EQ(config.ScreenMarkInfo()->BigEraserSize, r.bigLoaded);
    EXPECT_EQ(logged(std::string("SmallEraserSize ") + r.small + " replaced by " + std::to_string(r.smallLoaded)),
              std::to_string(r.smallLoaded) != r.small);
    EXPECT_EQ(logged(std::string("BigEraserSize ") + r.big + " replaced by " + std::to_string(r.bigLoaded)),
              std::to_string(r.bigLoaded) != r.big);
    ASSERT_TRUE(config.Save());
    EXPECT_NE(ReadFileBytes(configFile()).find("BigEraserSize=\"" + std::to_string(r.bigLoaded) + "\""), std::string::npos)
        << "what the eraser uses is saved";
  }
}

// The exit code of a child process, or nullopt when it died or did not end within the limit
// (it is killed then).
std::optional<int> exitOf(pid_t child) {
  if (child < 0) return std::nullopt;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  pid_t ended = 0;
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (ended != child) {
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
  }
  return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// Runs `body` in a child process whose memory is bounded, for a load that must neither hang
// nor grow without end: its answer, or nullopt when the child did not end within the limit or
// died.
std::optional<bool> inABoundedChild(const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Room for the load beyond what the process has mapped (the sanitizer's shadow included).
    std::ifstream status("/proc/self/status");
    std::string line;
    rlim_t mapped = 0;
    while (std::getline(status, line))
      if (line.starts_with("VmData:")) mapped = std::stoull(line.substr(7)) * 1024;
    const rlimit data{mapped + (rlim_t{256} << 20), mapped + (rlim_t{256} << 20)};
    ::setrlimit(RLIMIT_DATA, &data);
    ::_exit(body() ? 0 : 1);
  }
  const std::optional<int> code = exitOf(child);
  if (!code) return std::nullopt;
  return *code == 0;
}

// Config.ini that is no settings file: a FIFO (a read would wait for a writer for ever), a link
// to an endless device, a file larger than any settings file. The load reads none of it and
// says so; the defaults stand, and the file is never saved over unread.
TEST_F(Config, OnlyARegularFileOfABoundedSizeIsRead) {
  const auto fifo = [&] { return ::mkfifo(configFile().c_str(), 0600) == 0; };
  const auto endless = [&] {
    fs::create_symlink("/dev/zero", configFile());
    return true;
  };
  const auto huge = [&] {
    writeConfig(R"(<TConfigInfo><MouseInfo Delay="800"/></TConfigInfo>)");
    fs::resize_file(configFile(), platform::kMaxUserTextFileBytes + 1);  // sparse: no disk is used
    return true;
  };
  const struct {
    const char* name;
    std::function<bool()> make;
    const char* why;
  } rows[] = {{"a FIFO", fifo, "it is not a regular file"},
              {"a link to /dev/zero", endless, "it is not a regular file"},
              {"larger than any settings file", huge, "it is larger than"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fs::create_directories(userData());
    fs::remove(configFile());
    ASSERT_TRUE(r.make());
    const std::optional<bool> answered = inABoundedChild([&] {
      debug_.clear();
      TConfigInfo config;
      config.MouseInfo()->Delay = 900;
      return config.MouseInfo()->Delay == 900 && logged(std::string("cannot read ") + configFile().string() + ": " + r.why) &&
             !config.Save();
    });
    EXPECT_EQ(answered, std::optional<bool>(true)) << "the load read only what it should, and ended";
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

// The process's settings are changed as one step: the file as another program left it, the
// change, a save only when something changed, and a failed save answered.
TEST_F(Config, OneChangeReloadsFirstAndSavesOnlyWhatChanged) {
  const auto mode = [](TSwitchMouseModeEnum value) {
    return [value](TConfigInfo& config) {
      config.MouseInfo()->Mode = value;
      return true;
    };
  };
  writeConfig(R"(<TConfigInfo><MouseInfo Delay="900"/></TConfigInfo>)");
  EXPECT_TRUE(ChangeSettings(mode(smmeRightClick)));
  TConfigInfo saved;
  EXPECT_EQ(saved.MouseInfo()->Delay, 900) << "what the file held before the change is kept";
  EXPECT_EQ(saved.MouseInfo()->Mode, smmeRightClick);

  const std::string untouched = R"(<TConfigInfo><MouseInfo Delay="700"/></TConfigInfo>)";
  writeConfig(untouched);
  bool asked = false;
  EXPECT_TRUE(ChangeSettings([&](TConfigInfo& config) {
    asked = true;
    EXPECT_EQ(config.MouseInfo()->Delay, 700) << "reloaded before the change";
    return false;
  }));
  EXPECT_TRUE(asked);
  EXPECT_EQ(ReadFileBytes(configFile()), untouched) << "nothing changed, nothing saved";

  fs::remove(configFile());
  fs::create_directories(configFile());  // a folder where the file should be
  std::string why;
  vcl::TScriptedDialogService dialogs;
  vcl::TScopedDialogService useDialogs(dialogs);
  EXPECT_FALSE(ChangeSettings(mode(smmeThreeClick), &why));
  EXPECT_NE(why.find(configFile().string()), std::string::npos) << why;
  EXPECT_TRUE(logged("cannot save"));
  // The person is told, as the settings dialog tells it, once the choice has been handled.
  EXPECT_TRUE(dialogs.MessageBoxes.empty());
  vcl::Application().ProcessMessages();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes[0].Request.Text, kSettingsNotSavedText + ("\n" + why));
}

// A change made on every pen stroke's begin and end must not bring a box each time the file
// cannot be written: the person is told once, and again only after a save has worked.
TEST_F(Config, ASaveThatKeepsFailingIsToldOnceUntilASaveWorks) {
  const auto mode = [](TSwitchMouseModeEnum value) {
    return [value](TConfigInfo& config) {
      config.MouseInfo()->Mode = value;
      return true;
    };
  };
  const auto failures = [this] {
    return std::count_if(debug_.begin(), debug_.end(),
                         [](const std::string& line) { return line.find("cannot save") != std::string::npos; });
  };
  vcl::TScriptedDialogService dialogs;
  vcl::TScopedDialogService useDialogs(dialogs);
  fs::create_directories(configFile());  // a folder where the file should be
  EXPECT_FALSE(ChangeSettings(mode(smmeThreeClick)));
  EXPECT_FALSE(ChangeSettings(mode(smmeRightClick)));
  vcl::Application().ProcessMessages();
  EXPECT_EQ(dialogs.MessageBoxes.size(), 1u);
  EXPECT_EQ(failures(), 2) << "every failure is logged";

  fs::remove(configFile());
  EXPECT_TRUE(ChangeSettings(mode(smmeThreeClick)));
  fs::remove(configFile());
  fs::create_directories(configFile());
  EXPECT_FALSE(ChangeSettings(mode(smmeRightClick)));
  vcl::Application().ProcessMessages();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 2u) << "told again after a save that worked";
  EXPECT_EQ(dialogs.MessageBoxes[1].Request.Text.rfind(kSettingsNotSavedText, 0), 0u);
}

// Two programs of the user change Config.ini over and over at the same time, each its own
// value: neither loses a change of the other.
TEST_F(Config, TwoProgramsChangingTheSettingsAtOnceKeepEachOthersChanges) {
  ASSERT_TRUE(TConfigInfo().Save());
  constexpr int kChanges = 100;
  const auto writer = [](const std::function<void(TConfigInfo&)>& step) {
    const pid_t child = ::fork();
    if (child == 0) {
      bool saved = true;
      for (int i = 0; i < kChanges; ++i) saved = ChangeSettings([&](TConfigInfo& config) {
                                                  step(config);
                                                  return true;
                                                }) && saved;
      ::_exit(saved ? 0 : 1);
    }
    return child;
  };
  const pid_t delays = writer([](TConfigInfo& config) { ++config.MouseInfo()->Delay; });
  const pid_t colours = writer([](TConfigInfo& config) { ++config.SpotlightInfo()->BackColor; });
  EXPECT_EQ(exitOf(delays), std::optional<int>(0));
  EXPECT_EQ(exitOf(colours), std::optional<int>(0));
  TConfigInfo saved;
  EXPECT_EQ(saved.MouseInfo()->Delay, 600 + kChanges);
  EXPECT_EQ(saved.SpotlightInfo()->BackColor, kChanges);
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

TEST_F(Snapshot, AnEmptyOrRelativeFolderIsTakenInTheDefaultFolder) {
  const std::string slides = docs().string() + "/Slides/";
  // A relative folder that climbs out of the default one is refused: the default one is used.
  const struct {
    const char* saveAsPath;
    std::string folder;
    bool logged;
    bool refused;
  } rows[] = {{"", slides, false, false},
              {"class 3", slides + "class 3/", true, false},
              {"class 3/../class 4", slides + "class 4/", true, false},
              {"../up", slides, false, true},
              {"a/../../b", slides, false, true},
              {"/shots/mine", "/shots/mine/", false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.saveAsPath);
    debug_.clear();
    TSnapshotInfo info;
    info.SaveAsPath = r.saveAsPath;
    EXPECT_EQ(info.SaveFolder(), r.folder);
    EXPECT_EQ(logged("is no full path"), r.logged);
    EXPECT_EQ(logged("leaves the default folder"), r.refused);
  }
  // Saved there, not in the folder the program runs in.
  TSnapshotInfo info;
  for (const char* saveAsPath : {"", "class 3"}) {
    info.SaveAsPath = saveAsPath;
    std::string fileName;
    info.OutputSnapshot(image_, fileName);
    EXPECT_EQ(fs::path(fileName).parent_path().string() + "/", info.SaveFolder());
    EXPECT_TRUE(fs::is_regular_file(fileName));
  }
}

TEST_F(Snapshot, ABoardProgramThatCannotStartLeavesThePictureWhereSavedOnesGo) {
  TSnapshotInfo info;
  info.OutputMode = somPasteToBoardExe;
  info.SaveAsPath = (root_ / "shots").string();
  const fs::path temp = root_ / "temp";
  fs::create_directories(temp);
  env_.set("TMPDIR", temp.string());
  const struct {
    const char* name;
    bool boardThere;
    bool startFails;
  } rows[] = {{"no board program", false, false}, {"a board program that does not start", true, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove_all(root_ / "shots");
    if (r.boardThere) makeProgram("Board.exe");
    launcher_.setFailing(r.startFails);
    std::string fileName;
    EXPECT_EQ(info.OutputSnapshot(image_, fileName), TSnapshotDelivery::SavedForNoBoard);
    EXPECT_EQ(fs::path(fileName).parent_path(), root_ / "shots");
    EXPECT_TRUE(fs::is_regular_file(fileName));
    EXPECT_EQ(info.OutputMode, somPasteToBoardExe) << "the setting stays";
    EXPECT_TRUE(fs::is_empty(temp)) << "no picture left in the temporary folder";
  }
  launcher_.setFailing(false);
}

TEST_F(Snapshot, APictureThatCannotBeWrittenSaysWhichFileAndWhy) {
  std::ofstream(root_ / "a file") << "x";
  TSnapshotInfo info;
  info.SaveAsPath = (root_ / "a file" / "shots").string();
  std::string fileName;
  try {
    info.OutputSnapshot(image_, fileName);
    ADD_FAILURE() << "no error";
  } catch (const ESnapshotWriteError& e) {
    EXPECT_EQ(fs::path(e.File()).parent_path(), root_ / "a file" / "shots");
    EXPECT_FALSE(e.Reason().empty());
  }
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
