#include "base/common_fn.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/json_str_to_value.h"
#include "base/tool_type.h"
#include "platform/core_testing/test_folder.h"
#include "platform/registry.h"
#include "platform/win/screen.h"
#include "platform/win_testing/runtime_fixture.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using platform::json::TSuperType;

TEST(ToolType, SeventeenValuesByNameInTheirOrder) {
  const auto& info = platform::EnumInfoOf<TToolType>();
  ASSERT_EQ(info.Names().size(), 17u);
  const std::pair<TToolType, const char*> rows[] = {
      {tttNone, "tttNone"},
      {tttScreenMark, "tttScreenMark"},
      {tttWatchOfficePPT, "tttWatchOfficePPT"},
      {tttOverSlideShowWindow, "tttOverSlideShowWindow"},
      {tttOfficeWindowMax, "tttOfficeWindowMax"},
      {tttSynchronizedFileStatus, "tttSynchronizedFileStatus"},
      {tttFocusOnPPT, "tttFocusOnPPT"},
      {tttSendKeys, "tttSendKeys"},
      {tttCleanScreenMark, "tttCleanScreenMark"},
      {tttScreenPositionConversion, "tttScreenPositionConversion"},
      {tttPreparation, "tttPreparation"},
      {tttTeaching, "tttTeaching"},
      {tttScanCode, "tttScanCode"},
      {tttPictureView, "tttPictureView"},
      {tttSetDeviceId, "tttSetDeviceId"},
      {tttZorvDelpSocketIO, "tttZorvDelpSocketIO"},
      {tttExportToPPT, "tttExportToPPT"},
  };
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(static_cast<int>(rows[i].first), i);
    EXPECT_EQ(info.NameOf(i), rows[i].second);
  }
  EXPECT_EQ(info.ValueOf("TTTSCREENMARK"), tttScreenMark);
  EXPECT_FALSE(info.ValueOf("ScreenMark"));
}

struct GetValueCase {
  const char* json;
  const char* key;
  TSuperType kind;
  int index;
  bool countOnly;
  const char* expected;
};

TEST(JSonStrToValue, GetValueByTable) {
  const char* cmd = R"(  {"toolName":"tttScreenMark","penSize":"8","userId":7,"pen":{"w":2},"list":[3,{"a":1}],"none":[]} )";
  const GetValueCase cases[] = {
      {cmd, "toolName", TSuperType::stString, 0, false, "tttScreenMark"},
      {cmd, "missing", TSuperType::stString, 0, false, ""},
      {cmd, "userId", TSuperType::stString, 0, false, "7"},
      {cmd, "userId", TSuperType::stInt, 0, false, "7"},
      {cmd, "penSize", TSuperType::stInt, 0, false, "8"},
      {cmd, "toolName", TSuperType::stInt, 0, false, "0"},
      {cmd, "missing", TSuperType::stInt, 0, false, "0"},
      {cmd, "pen", TSuperType::stObject, 0, false, R"({"w":2})"},
      {cmd, "missing", TSuperType::stObject, 0, false, ""},
      {R"({"a":1})", "", TSuperType::stObject, 0, false, R"({"a":1})"},
      {cmd, "list", TSuperType::stArray, 0, true, "2"},
      {cmd, "list", TSuperType::stArray, 1, false, R"({"a":1})"},
      {cmd, "list", TSuperType::stArray, 2, false, ""},
      {cmd, "none", TSuperType::stArray, 0, false, ""},
      {cmd, "none", TSuperType::stArray, 0, true, "0"},
      {cmd, "missing", TSuperType::stArray, 0, true, "0"},
      {cmd, "userId", TSuperType::stBoolean, 0, false, ""},
      {"[1,2,3]", "", TSuperType::stArray, 0, true, "3"},
      {"[1,2,3]", "ignored", TSuperType::stString, 1, false, "2"},
      {"[]", "", TSuperType::stArray, 0, false, ""},
      {"42", "x", TSuperType::stInt, 0, false, ""},
      {"\"text\"", "x", TSuperType::stString, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.json) + " / " + c.key);
    EXPECT_EQ(TJSonStrToValue::GetValue(c.json, c.key, c.kind, c.index, c.countOnly), c.expected);
  }
  EXPECT_THROW(TJSonStrToValue::GetValue("not json", "x", TSuperType::stString), platform::json::EJsonError);
  EXPECT_THROW(TJSonStrToValue::GetValue("   ", "x", TSuperType::stString), platform::json::EJsonError);
}

TEST(Commonfn, IsSwitch) {
  const std::tuple<const char*, const char*, bool> rows[] = {
      {"tctNone", "tctNone", true},   {"tctNone", "TCTNONE", true},  {"tctNone", "/tctnone", true},
      {"tctNone", "-TctNone", true},  {"tctNone", "tctNone ", false}, {"tctNone", " tctNone", false},
      {"tctNone", "\\tctNone", false}, {"tctNone", "//tctNone", false}, {"tctNone", "", false},
      {"tctNone", "/", false},
  };
  for (const auto& [name, param, expected] : rows) EXPECT_EQ(TCommonfn::IsSwitch(name, param), expected) << param;
}

TEST(Commonfn, DeleteFolderRemovesANestedTreeButNeverFollowsLinks) {
  platform::testing::TestFolder tmp("commonfn");
  const fs::path tree = tmp / "tree";
  fs::create_directories(tree / "a/b/c");
  std::ofstream(tree / "top.txt") << "x";
  std::ofstream(tree / "a/b/c/deep.txt") << "x";
  fs::create_directories(tmp / "outside/keep");
  std::ofstream(tmp / "outside/keep/precious.txt") << "x";
  fs::create_directory_symlink(tmp / "outside", tree / "a/link");
  fs::create_symlink(tmp / "outside/keep/precious.txt", tree / "file-link");

  EXPECT_TRUE(TCommonfn::DeleteFolder(tree.string(), false));
  EXPECT_TRUE(fs::exists(tree));
  EXPECT_TRUE(fs::is_empty(tree));
  EXPECT_TRUE(fs::exists(tmp / "outside/keep/precious.txt"));

  fs::create_directories(tree / "x/y");
  EXPECT_TRUE(TCommonfn::DeleteFolder(tree.string() + "/", true));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(TCommonfn::DeleteFolder((tmp / "never-there").string(), true));

  // A link named as the folder goes as a link.
  fs::create_directory_symlink(tmp / "outside", tmp / "dirlink");
  EXPECT_TRUE(TCommonfn::DeleteFolder((tmp / "dirlink").string(), true));
  EXPECT_TRUE(fs::exists(tmp / "outside/keep/precious.txt"));
}

TEST(Commonfn, DeleteFolderOfNoPathOrOfAFileTouchesNothing) {
  platform::testing::TestFolder tmp("commonfn");
  std::ofstream(tmp / "plain.txt") << "kept";
  for (bool removeSelf : {false, true}) {
    SCOPED_TRACE(removeSelf);
    EXPECT_FALSE(TCommonfn::DeleteFolder("", removeSelf)) << "never the current folder";
    EXPECT_FALSE(TCommonfn::DeleteFolder((tmp / "plain.txt").string(), removeSelf));
    EXPECT_TRUE(fs::is_regular_file(tmp / "plain.txt"));
  }
}

TEST(Commonfn, DeleteFolderReportsWhatItCouldNotDelete) {
  if (::geteuid() == 0) GTEST_SKIP() << "root deletes from read-only folders";
  platform::testing::TestFolder tmp("commonfn");
  const fs::path tree = tmp / "tree";
  fs::create_directories(tree / "locked");
  fs::create_directories(tree / "free");
  std::ofstream(tree / "locked/stuck.txt") << "x";
  std::ofstream(tree / "free/gone.txt") << "x";
  ::chmod((tree / "locked").c_str(), 0500);
  EXPECT_FALSE(TCommonfn::DeleteFolder(tree.string(), true));
  ::chmod((tree / "locked").c_str(), 0700);
  EXPECT_TRUE(fs::exists(tree / "locked/stuck.txt"));
  EXPECT_FALSE(fs::exists(tree / "free")) << "the rest still goes";
}

class CommonfnEnv : public platform::win::testing::FreshRuntime {
 protected:
  CommonfnEnv() {
    fs::create_directories(tmp_ / "share");
    env_.set("XDG_CONFIG_HOME", (tmp_ / "config").string())
        .set("XDG_DATA_HOME", (tmp_ / "data").string())
        .set("XDG_DATA_DIRS", (tmp_ / "share").string())
        .set("XDG_CONFIG_DIRS", (tmp_ / "etc").string())
        .set("CT_EXE_DIR", (tmp_ / "app/bin").string());
  }
  platform::testing::TestFolder tmp_{"commonfn"};
  platform::testing::ScopedEnv env_;
};

TEST_F(CommonfnEnv, GetAssociatedCommandFollowsTheProgramId) {
  EXPECT_EQ(TCommonfn::GetAssociatedCommand(".pptx"), "");
  platform::Registry reg(platform::RegRoot::ClassesRoot);
  ASSERT_TRUE(reg.openKey("\\.pptx", true));
  ASSERT_TRUE(reg.writeString("", "PowerPoint.Show.12"));
  EXPECT_EQ(TCommonfn::GetAssociatedCommand(".pptx"), "") << "program id without a command";
  ASSERT_TRUE(reg.openKey("\\PowerPoint.Show.12\\shell\\open\\command", true));
  ASSERT_TRUE(reg.writeString("", "\"C:\\Office\\POWERPNT.EXE\" \"%1\""));
  EXPECT_EQ(TCommonfn::GetAssociatedCommand(".PPTX"), "\"C:\\Office\\POWERPNT.EXE\" \"%1\"");
  ASSERT_TRUE(reg.openKey("\\.empty", true));
  ASSERT_TRUE(reg.writeString("", ""));
  EXPECT_EQ(TCommonfn::GetAssociatedCommand(".empty"), "");
  EXPECT_EQ(TCommonfn::GetAssociatedCommand(""), "");
}

TEST_F(CommonfnEnv, SiblingWindowsByEntry) {
  EXPECT_EQ(TCommonfn::FindSiblingWindow(0), 0u);
  EXPECT_EQ(TCommonfn::FindSiblingWindow(9), 0u);
  EXPECT_EQ(TCommonfn::SiblingWindowClass(5), "TMainForm{EC340C07-DB7D-4710-97BA-B2B9CB4A6091}.UnicodeClass");
  EXPECT_EQ(TCommonfn::FindSiblingWindow(8), 0u);
  platform::win::HWND w = platform::win::CreateWindow("TMainForm{6D1417A3-1008-4CC9-9062-4867A2E8005B}", "any",
                                                      [](auto, auto, auto, auto) { return 0; });
  EXPECT_EQ(TCommonfn::FindSiblingWindow(8), w);
  EXPECT_EQ(TCommonfn::FindWindowByClass("TMainForm{6D1417A3-1008-4CC9-9062-4867A2E8005B}"), w);
  platform::win::DestroyWindow(w);
}

TEST_F(CommonfnEnv, MonitorWorkRect) {
  EXPECT_EQ(TCommonfn::GetMonitorWorkRect(0), platform::win::GetWorkArea());
  platform::win::HWND w = platform::win::CreateWindow("Probe", "", [](auto, auto, auto, auto) { return 0; });
  EXPECT_EQ(TCommonfn::GetMonitorWorkRect(w), platform::win::GetScreenRect());
  platform::win::DestroyWindow(w);
}

TEST_F(CommonfnEnv, LanguageFolderFromLanguageIni) {
  const std::string fallback = (tmp_ / "app/bin").string() + "/Language/";
  EXPECT_EQ(TCommonfn::GetLanguageFolder(), fallback);
  fs::create_directories(tmp_ / "app/Languages");
  std::ofstream(tmp_ / "app/Languages/Language.ini") << "[Other]\nLanguagePath=x\n[language]\nlanguagepath = Missing\\\n";
  EXPECT_EQ(TCommonfn::GetLanguageFolder(), fallback) << "a missing folder keeps the default";
  fs::create_directories(tmp_ / "app/Languages/Missing");
  EXPECT_EQ(TCommonfn::GetLanguageFolder(), (tmp_ / "app/Languages").string() + "/Missing/");
  std::ofstream(tmp_ / "app/Languages/Language.ini") << "[Language]\nLanguagePath=\n";
  EXPECT_EQ(TCommonfn::GetLanguageFolder(), fallback);
}

}  // namespace
}  // namespace zorv
