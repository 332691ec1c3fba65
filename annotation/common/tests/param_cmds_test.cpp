#include "annotation/common/param_cmds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "annotation/common/config_info.h"
#include "base/send_keys.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/win/desktop_shell.h"
#include "user_folders.h"

namespace annotation {
namespace {

using testing::describe;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

class ParamCmds : public testing::SettingsUser {
 protected:
  platform::win::RecordingDesktopShell shell_;
  platform::win::ScopedDesktopShell scopedShell_{shell_};
};

TEST_F(ParamCmds, EachOperationAsksForItsProgramOrFolder) {
  const std::string exe = program().string() + "/";
  for (const char* name : {"Board.exe", "Glimra.exe", "Marquee.exe", "annotation"}) makeProgram(name);
  const std::string home = (root_ / "home").string();
  const std::string sessions = docs().string() + "/Sessions/";
  const struct {
    TCustomBtnOpEnum op;
    Lines requests;
  } rows[] = {
      {cboMyComputer, {"open " + home}},
      {cboResManager, {"open " + home}},
      {cboIEExporer, {"open about:blank"}},
      {cboSpotlight, {"start [" + exe + "annotation] [Spotlight]"}},  // no Annotation running
      {cboViewSessions, {"open " + sessions}},
      {cboGlimra, {"start [" + exe + "Glimra.exe]"}},
      {cboMarquee, {"start [" + exe + "Marquee.exe]"}},
      {cboBoardDesktopMode, {"start [" + exe + "Board.exe] [DesktopMode]"}},
      {cboPlayback, {"start [" + exe + "Board.exe] [Playback]"}},
      {cboLock, {"start [" + exe + "Board.exe] [Lock]"}},
      {cboShowDesktop, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(platform::EnumInfoOf<TCustomBtnOpEnum>().NameOf(r.op));
    launcher_.clear();
    TCustomBtnInfo entry(r.op, "");
    entry.Path = "/never/used";
    entry.Execute();
    EXPECT_EQ(describe(launcher_.requests()), r.requests);
  }
  EXPECT_TRUE(fs::is_directory(sessions)) << "made on first use";
  EXPECT_EQ(shell_.toggles(), 1);

}

TEST_F(ParamCmds, ASiblingProgramThatIsNotInstalledIsToldAsTheToolBoxTellsIt) {
  // A function-list entry ("屏幕录制" and the board's entries) whose program is missing.
  vcl::TScriptedDialogService dialogs;
  vcl::SetDialogService(&dialogs);
  const std::string exe = program().string() + "/";
  for (const TCustomBtnOpEnum op : {cboGlimra, cboMarquee, cboLock}) {
    SCOPED_TRACE(platform::EnumInfoOf<TCustomBtnOpEnum>().NameOf(op));
    launcher_.clear();
    dialogs.MessageBoxes.clear();
    TCustomBtnInfo(op, "").Execute();
    vcl::Application().ProcessMessages();
    EXPECT_TRUE(launcher_.requests().empty()) << "nothing is started";
    ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
    const std::string& text = dialogs.MessageBoxes[0].Request.Text;
    EXPECT_EQ(text.rfind("无法打开“" + exe, 0), 0u) << text;
    EXPECT_NE(text.find("找不到该文件，请确定文件名是否正确。"), std::string::npos) << text;
  }
  vcl::SetDialogService(nullptr);
}

TEST_F(ParamCmds, AShellThatCannotBeReachedIsLogged) {
  shell_.setFailing(true);
  EXPECT_NO_THROW(TCustomBtnInfo(cboShowDesktop, "").Execute());
  EXPECT_TRUE(logged("TShowDesktopParamCmd"));
}

TEST_F(ParamCmds, ViewSlidesReloadsTheSettingsFirst) {
  TConfigInfo& config = ConfigInfo();
  const fs::path moved = root_ / "elsewhere/slides";
  writeConfig("<TConfigInfo><SnapshotInfo SaveAsPath=\"" + moved.string() + "/\"/></TConfigInfo>");
  TViewSlidesParamCmd::Execute();
  EXPECT_EQ(config.SnapshotInfo()->SaveAsPath, moved.string() + "/");
  EXPECT_EQ(describe(launcher_.requests()), Lines{"open " + moved.string() + "/"});
  EXPECT_TRUE(fs::is_directory(moved));
}

// A foreground form that records the keys reaching it.
class KeyForm : public vcl::TForm {
 public:
  KeyForm() : TForm(nullptr) {
    SetBounds(0, 0, 100, 100);
    SetKeyPreview(true);
    OnKeyDown = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState shift) { record("down", key, shift); };
    OnKeyUp = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState shift) { record("up", key, shift); };
  }
  Lines keys;

 private:
  void record(const char* what, std::uint16_t key, vcl::TShiftState shift) {
    std::string line = std::string(what) + " " + std::to_string(key);
    if (shift.Contains(vcl::ssCtrl)) line += " ctrl";
    if (shift.Contains(vcl::ssAlt)) line += " alt";
    keys.push_back(line);
  }
};

TEST_F(ParamCmds, KeyOperationsReachTheForegroundWindow) {
  const struct {
    TCustomBtnOpEnum op;
    Lines keys;
  } rows[] = {
      {cboWinKey, {"down 91", "up 91"}},
      {cboSaveCmd, {"down 17 ctrl", "down 83 ctrl", "up 83 ctrl", "up 17"}},
      // Alt+F4 closes the form: the releases go to whatever is in front then.
      {cboCloseCmd, {"down 18 alt", "down 115 alt"}},
  };
  KeyForm form;
  form.Show();
  for (const auto& r : rows) {
    SCOPED_TRACE(platform::EnumInfoOf<TCustomBtnOpEnum>().NameOf(r.op));
    form.keys.clear();
    TCustomBtnInfo(r.op, "").Execute();
    EXPECT_EQ(form.keys, r.keys);
  }
  EXPECT_FALSE(form.Visible()) << "the close command's Alt+F4 closed the form";
  EXPECT_TRUE(launcher_.requests().empty());
}

}  // namespace
}  // namespace annotation
