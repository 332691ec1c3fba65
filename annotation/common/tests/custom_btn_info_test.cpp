#include "annotation/common/custom_btn_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "annotation/common/config_info.h"
#include "annotation/common/config_str.h"
#include "base/translator.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "user_folders.h"

namespace annotation {
namespace {

using testing::describe;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

class ButtonLists : public testing::SettingsUser {};

TEST_F(ButtonLists, DefaultIndexIsClampedWhenRead) {
  const struct {
    int count, stored, expected;
  } rows[] = {{0, 0, -1}, {0, 3, -1}, {2, 7, 1}, {2, -4, 0}, {3, 1, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.count) + " entries, stored " + std::to_string(r.stored));
    TR36F4InfoList list;
    list.Clear();
    for (int i = 0; i < r.count; ++i) list.Add(std::make_unique<TCustomBtnInfo>());
    list.SetDefaultIndex(r.stored);
    EXPECT_EQ(list.GetDefaultIndex(), r.expected);
    EXPECT_EQ(list.GetDefaultIndex(), r.expected) << "stored back";
  }
}

TEST_F(ButtonLists, TheDefaultFollowsDeletesAndExchanges) {
  const struct {
    const char* step;
    int defaultIndex;
    bool exchange;
    int a, b;
    int expected;
  } rows[] = {
      {"delete before the default", 2, false, 0, 0, 1}, {"delete the default", 2, false, 2, 0, 0},
      {"delete after the default", 0, false, 1, 0, 0},  {"exchange the default away", 0, true, 0, 2, 2},
      {"exchange onto the default", 2, true, 0, 2, 0},  {"exchange others", 1, true, 0, 2, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.step);
    TR36F1InfoList list;
    list.Add(std::make_unique<TCustomBtnInfo>(cboLock, "third"));
    list.SetDefaultIndex(r.defaultIndex);
    if (r.exchange)
      list.Exchange(r.a, r.b);
    else
      list.Delete(r.a);
    EXPECT_EQ(list.GetDefaultIndex(), r.expected);
  }
}

TEST_F(ButtonLists, RunningTheDefaultOfAnEmptyListDoesNothing) {
  writeConfig(R"(<TConfigInfo><R36F4List DefaultIndex="0"><Items/></R36F4List></TConfigInfo>)");
  TConfigInfo config;
  EXPECT_EQ(config.R36F4List()->Count(), 0);
  EXPECT_EQ(config.R36F4List()->GetDefaultIndex(), -1);
  config.R36F4List()->ExecuteDefault();
  config.R36F4List()->ExecuteItem(0);
  EXPECT_TRUE(launcher_.requests().empty());
}

TEST_F(ButtonLists, WebAddressesGetASchemeWhenTheyHaveNone) {
  const std::pair<const char*, const char*> rows[] = {{"  www.example.org/a  ", "http://www.example.org/a"},
                                                      {"HTTPS://example.org", "HTTPS://example.org"},
                                                      {"Http://example.org", "Http://example.org"},
                                                      {"ftp://example.org", "http://ftp://example.org"}};
  for (const auto& [path, target] : rows) {
    SCOPED_TRACE(path);
    launcher_.clear();
    TWebSiteInfoList list;
    list.GetItems(0)->Path = path;
    list.ExecuteDefault();
    EXPECT_EQ(describe(launcher_.requests()), Lines{std::string("open ") + target});
  }
  TWebSiteInfoList list;
  EXPECT_EQ(list.GetItems(0)->Hint, "Resource") << "not the Chinese user interface";
  EXPECT_EQ(list.GetItems(0)->Path, ConfigStr().TeachingPortalUrl);
}

TEST_F(ButtonLists, TheChineseUserInterfaceOffersTheTranslatedResourcePage) {
  const fs::path lng = root_ / "Annotation.lng";
  std::ofstream(lng) << "[Language]\nName=Chinese\nShortName=chs\n[TConfigStr]\nWebsiteUrl=http://resources.example.cn/\n";
  zorv::GlobalTranslator().SetFileName(lng.string());
  EXPECT_TRUE(IsChineseUI());
  EXPECT_EQ(zorv::TZorvLangStr::New<TConfigStr>()->WebsiteUrl, "http://resources.example.cn/");
  TWebSiteInfoList list;
  EXPECT_EQ(list.GetItems(0)->Path, ConfigStr().WebsiteUrl);
  EXPECT_EQ(list.GetItems(0)->Hint, ConfigStr().CustomBtnInternetTitle);
  zorv::GlobalTranslator().SetFileName("");
  EXPECT_FALSE(IsChineseUI());
}

TEST_F(ButtonLists, CustomEntriesStartWithArgumentVectors) {
  const std::string tool = makeProgram("tools/a.exe");
  const std::string control = (program() / kTeachingPlatformControl).string();
  makeProgram("../bin/pathtool");
  const std::string onPath = (root_ / "bin/pathtool").string();
  const std::string both = makeProgram("both");
  makeProgram("../bin/both");
  env_.set("PATH", (root_ / "bin").string());
  TConfigInfo& config = ConfigInfo();
  config.SnapshotInfo()->SaveAsPath = "/shots/my slides/";
  const struct {
    const char* name;
    std::string path, param;
    Lines requests;
  } rows[] = {
      {"path and a parameter", tool, "-x", {"start [" + tool + "] [-x]"}},
      {"a parameter with blanks stays one argument", tool, "two words", {"start [" + tool + "] [two words]"}},
      {"a relative path is taken from the program folder", "tools/a.exe", "", {"start [" + tool + "]"}},
      {"also when it is not there", "b.exe", "-x", {"open " + program().string() + "/b.exe"}},
      {"a bare name elsewhere is looked up on the system path", "pathtool", "", {"start [" + onPath + "]"}},
      {"the program folder's comes first", "both", "", {"start [" + both + "]"}},
      {"an address stays as it is", "https://example.org/x", "", {"open https://example.org/x"}},
      {"a parameter alone has nothing to open", "", "-x", {}},
      {"nothing to run", "", "", {}},
      {"the teaching platform", tool, "ISFROMBOARD=1&platform=Class",
       {"start [" + control + R"(] [{"toolName":"tttTeaching","userId":-1,"platform":"softbar"}])"}},
      {"scanning a code takes the snapshot folder", "", "isFromBoard&platform=scanQRCode",
       {"start [" + control + R"(] [{"toolName":"tttScanCode","userId":-1,"platform":"softbar"}] [/shots/my slides/])"}},
      {"preparation otherwise", "", "isFromBoard",
       {"start [" + control + R"(] [{"toolName":"tttPreparation","userId":-1,"platform":"softbar"}])"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    launcher_.clear();
    TCustomBtnInfo entry;
    entry.Path = r.path;
    entry.Param = r.param;
    entry.Execute();
    EXPECT_EQ(describe(launcher_.requests()), r.requests);
  }
}

TEST_F(ButtonLists, ToolboxDefaultsAndPrograms) {
  const std::string exeDir = program().string() + "/";
  {
    TToolBoxBtnInfoList list;
    ASSERT_EQ(list.Count(), 7) << "no capture program installed";
    EXPECT_EQ(list.GetItems(0)->GetFileName(), exeDir + "Keyboard.exe");
    EXPECT_EQ(list.GetItems(0)->ToolName, ConfigStr().TitleOSK);
    EXPECT_EQ(list.GetItems(4)->GetFileName(), exeDir + "Ruler.exe");
    EXPECT_EQ(list.SelectedIndex, 0);
  }
  const std::string capture = makeProgram("Capture.exe");  // no uninstall entry: the program folder's
  TToolBoxBtnInfoList list;
  ASSERT_EQ(list.Count(), 8);
  EXPECT_EQ(list.GetItems(4)->GetFileName(), capture);
  EXPECT_EQ(list.GetItems(4)->ToolName, ConfigStr().CustomBtnGlimra);
  EXPECT_EQ(list.GetItems(4)->WorkingDir, exeDir);

  writeConfig(R"(<TConfigInfo><ToolBoxBtnInfoList SelectedIndex="3"><Items/></ToolBoxBtnInfoList></TConfigInfo>)");
  TConfigInfo config;
  EXPECT_EQ(config.ToolBoxBtnInfoList()->Count(), 8) << "no entries in the file: the defaults";

  const std::string clock = makeProgram("Clock.exe");
  TToolBoxBtnInfo entry;
  entry.SetFileName("Clock.exe");
  entry.Parameters = "-big \"two words\"";
  entry.Run();
  EXPECT_EQ(describe(launcher_.requests()), (Lines{"start [" + clock + "] [-big] [two words]"}));
}

TEST_F(ButtonLists, AToolOrWebSiteThatCannotBeOpenedIsToldInAMessage) {
  vcl::TScriptedDialogService dialogs;
  vcl::SetDialogService(&dialogs);
  // A tool-box program that is not there: nothing is started, the box names it.
  TToolBoxBtnInfo tool;
  tool.SetFileName("Missing.exe");
  tool.Run();
  EXPECT_TRUE(launcher_.requests().empty());
  vcl::Application().ProcessMessages();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  EXPECT_NE(dialogs.MessageBoxes[0].Request.Text.find(tool.GetFullPath()), std::string::npos)
      << dialogs.MessageBoxes[0].Request.Text;
  EXPECT_TRUE(logged("cannot open " + tool.GetFullPath()));

  // A web site nothing can open (no opener for addresses).
  launcher_.setFailing(true);
  TWebSiteInfoList sites;
  sites.GetItems(0)->Path = "www.example.org";
  sites.ExecuteDefault();
  vcl::Application().ProcessMessages();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 2u);
  EXPECT_NE(dialogs.MessageBoxes[1].Request.Text.find("http://www.example.org"), std::string::npos)
      << dialogs.MessageBoxes[1].Request.Text;
  launcher_.setFailing(false);
  vcl::SetDialogService(nullptr);
}

TEST_F(ButtonLists, AnOpenerThatStartsAndThenFailsIsToldInAMessage) {
  // The desktop's opener on the system path: it takes what it is given, except the lesson it
  // has no application for.
  const fs::path bin = root_ / "opener";
  testing::write(bin / "xdg-open", "#!/bin/sh\ncase \"$1\" in *lesson*) exit 3;; esac\nexit 0\n");
  ::chmod((bin / "xdg-open").c_str(), 0755);
  env_.set("PATH", bin.string()).unset("CT_OPEN_COMMAND");
  const std::string notes = (root_ / "notes.txt").string(), lesson = (root_ / "lesson.odp").string();
  testing::write(notes, "notes\n");
  testing::write(lesson, "slides\n");
  platform::setLauncher(nullptr);  // the system's: the opener really runs
  vcl::TScriptedDialogService dialogs;
  vcl::SetDialogService(&dialogs);

  TToolBoxBtnInfo opened, failing;
  opened.SetFileName(notes);
  failing.SetFileName(lesson);
  opened.Run();
  failing.Run();
  EXPECT_TRUE(vcl::Application().Loop().runUntil([&] { return !dialogs.MessageBoxes.empty(); }, 5000))
      << "the failed opening is told";
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes[0].Request.Text, "无法打开“" + lesson + "”。");
  EXPECT_TRUE(logged("cannot open " + lesson + " (the handler ended with code 3)"));
  EXPECT_FALSE(logged("cannot open " + notes));

  vcl::SetDialogService(nullptr);
  platform::setLauncher(&launcher_);
}

TEST_F(ButtonLists, ALoadClearsTheCustomButtons) {
  writeConfig(R"(<TConfigInfo><CustomBtnInfoList DefaultIndex="0"><Items>
      <TCustomBtnInfo Op="cboLock" Hint="lock"/></Items></CustomBtnInfoList>
      <R36F2List DefaultIndex="0"><Items><TCustomBtnInfo Op="cboGlimra" Hint="rec"/></Items></R36F2List></TConfigInfo>)");
  TConfigInfo config;
  EXPECT_EQ(config.CustomBtnInfoList()->Count(), 0);
  EXPECT_EQ(config.CustomBtnInfoList()->GetDefaultIndex(), -1);
  ASSERT_EQ(config.R36F2List()->Count(), 1);
  EXPECT_EQ(config.R36F2List()->GetItems(0)->Op, cboGlimra);
}

}  // namespace
}  // namespace annotation
