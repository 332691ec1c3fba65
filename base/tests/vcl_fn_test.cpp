#include "base/vcl_fn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "base/lang_str.h"
#include "platform/core_testing/test_folder.h"
#include "platform/registry.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/screen_object.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win/screen.h"
#include "platform/win_testing/runtime_fixture.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
namespace win = platform::win;
using namespace vcl;

class Dialogs : public win::testing::FreshRuntime {
 protected:
  Dialogs() {
    env_.set("XDG_CONFIG_HOME", (folder_ / "config").string());
    env_.set("CT_EXTRA_MONITORS", "1280x1024+1920+0");
  }
  platform::testing::TestFolder folder_{"dialogs"};
  platform::testing::ScopedEnv env_;
  TScriptedDialogService script_;
  TScopedDialogService installed_{script_};
};

TEST_F(Dialogs, BoxesTakeTheirCaptionsIconsAndButtonsAndReturnTheAnswer) {
  int modalLevelDuringBox = -1;
  script_.OnMessageBox = [&](const TMessageBoxRequest& r) {
    modalLevelDuringBox = Application().ModalLevel();
    return MessageBoxDefaultResult(r.Flags);
  };
  EXPECT_EQ(TZorvVclfn::ConfirmBox("save?", false, 2), IDNO);
  EXPECT_EQ(modalLevelDuringBox, 1);
  EXPECT_EQ(Application().ModalLevel(), 0);
  EXPECT_EQ(TZorvVclfn::ConfirmBox("save?", true, 3), IDCANCEL);
  EXPECT_EQ(TZorvVclfn::ConfirmBox("save?", true, 9), IDYES);
  EXPECT_EQ(TZorvVclfn::InfoBox("done"), IDOK);
  TZorvVclfn::ErrorBox("failed");
  TZorvVclfn::WarningBox("careful");

  struct Expected { const char* caption; unsigned flags; };
  const Expected expected[] = {
      {"确认", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
      {"确认", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3},
      {"确认", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1},
      {"提示", MB_OK | MB_ICONINFORMATION},
      {"错误", MB_OK | MB_ICONERROR},
      {"警告", MB_OK | MB_ICONWARNING},
  };
  ASSERT_EQ(script_.MessageBoxes.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(script_.MessageBoxes[i].Request.Caption, expected[i].caption) << i;
    EXPECT_EQ(script_.MessageBoxes[i].Request.Flags, expected[i].flags) << i;
  }
  EXPECT_EQ(script_.MessageBoxes[4].Request.Text, "failed");

  script_.OnMessageBox = nullptr;
  script_.MessageBoxAnswers = {IDYES};
  EXPECT_EQ(TZorvVclfn::ConfirmBox("save?", true, 2), IDYES);
}

TEST_F(Dialogs, ABoxFollowsTheActiveWindowToItsMonitor) {
  const win::Rect second{1920, 0, 3200, 1024};
  TZorvApplication& app = ZorvApplication();
  const win::Rect home = win::GetWindowRect(app.Handle());
  ASSERT_NE(DialogMonitor(app.Handle()), second);

  TForm form;
  form.SetBounds(2200, 200, 400, 300);
  form.Show();
  const win::HWND owner = form.Handle();
  ASSERT_EQ(win::GetForegroundWindow(), owner);

  win::Rect appDuringBox;
  bool formEnabledDuringBox = true;
  script_.OnMessageBox = [&](const TMessageBoxRequest&) {
    appDuringBox = win::GetWindowRect(app.Handle());
    formEnabledDuringBox = form.Enabled();
    win::SetForegroundWindow(app.Handle());  // the box takes the activation
    return IDOK;
  };
  TZorvVclfn::InfoBox("on the second monitor");
  ASSERT_EQ(script_.MessageBoxes.size(), 1u);
  EXPECT_EQ(script_.MessageBoxes[0].Request.Parent, owner);
  EXPECT_EQ(script_.MessageBoxes[0].Monitor, second);
  EXPECT_EQ(appDuringBox.left, 1920 + 640);
  EXPECT_EQ(appDuringBox.top, 512);
  EXPECT_EQ(win::GetWindowRect(app.Handle()), home) << "moved back";
  EXPECT_EQ(win::GetForegroundWindow(), owner) << "the owner is active again";
  EXPECT_FALSE(formEnabledDuringBox) << "the task's windows are disabled during the box";
  EXPECT_TRUE(form.Enabled());

  // Without an active window of the program the box belongs to the application window.
  form.Hide();
  win::SetForegroundWindow(app.Handle());
  TZorvVclfn::InfoBox("no owner");
  EXPECT_EQ(script_.MessageBoxes[1].Request.Parent, app.Handle());
  EXPECT_EQ(script_.MessageBoxes[1].Monitor, DialogMonitor(app.Handle()));

  app.BiDiRightToLeft = true;
  TZorvVclfn::InfoBox("rtl");
  EXPECT_TRUE(script_.MessageBoxes[2].Request.Flags & MB_RTLREADING);
  app.BiDiRightToLeft = false;
}

TEST_F(Dialogs, ABoxThatFailsRestoresTheModalLevelAndTheForms) {
  TForm form;
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  TForm disabledBefore;
  disabledBefore.Show();
  disabledBefore.SetEnabled(false);
  script_.OnMessageBox = [&](const TMessageBoxRequest&) -> int {
    EXPECT_FALSE(form.Enabled());
    EXPECT_EQ(Application().ModalLevel(), 1);
    throw std::runtime_error("the box could not be shown");
  };
  EXPECT_THROW(TZorvVclfn::ErrorBox("failed"), std::runtime_error);
  EXPECT_EQ(Application().ModalLevel(), 0);
  EXPECT_TRUE(form.Enabled());
  EXPECT_FALSE(disabledBefore.Enabled()) << "a form disabled before the box stays so";
}

TEST_F(Dialogs, FolderBrowserStartsOnlyFromAFolderThatExists) {
  const fs::path start = folder_ / "start";
  fs::create_directories(start);
  std::string folder = (folder_ / "gone").string();
  EXPECT_FALSE(TZorvVclfn::BrowseForFolder("Pick", "", folder)) << "cancelled";
  EXPECT_EQ(folder, "");
  ASSERT_EQ(script_.FolderBrowsers.size(), 1u);
  EXPECT_EQ(script_.FolderBrowsers[0].InitialFolder, "");

  folder = start.string();
  script_.FolderAnswers = {(folder_ / "chosen").string()};
  EXPECT_TRUE(TZorvVclfn::BrowseForFolder("Pick", "/", folder));
  EXPECT_EQ(folder, (folder_ / "chosen/").string());
  EXPECT_EQ(script_.FolderBrowsers[1].InitialFolder, start.string());
  EXPECT_EQ(script_.FolderBrowsers[1].Title, "Pick");
  EXPECT_EQ(script_.FolderBrowsers[1].Root, "/");
  EXPECT_EQ(script_.FolderBrowsers[1].Owner, Application().Handle());
}

TEST_F(Dialogs, CustomColoursOutliveTheDialogInTheRegistry) {
  {
    TZorvColorDialog first;
    EXPECT_TRUE(first.Options.Contains(cdFullOpen));
    first.Color = clRed;
    script_.NextCustomColors = std::vector<TColor>{clBlue, 0x336699};
    script_.ColorAnswers = {clGreen};
    EXPECT_TRUE(first.Execute());
    EXPECT_EQ(first.Color, clGreen);
    EXPECT_TRUE(script_.ColorDialogs[0].FullOpen);
    EXPECT_EQ(script_.ColorDialogs[0].CustomColors[0], clWhite) << "no registry value yet";
  }
  platform::Registry reg;
  ASSERT_TRUE(reg.openKeyReadOnly(TZorvColorDialog::kRegistryKey));
  std::string value = reg.readString(TZorvColorDialog::kRegistryValue).value_or("");
  EXPECT_EQ(value.rfind("ColorA=FF0000\r\nColorB=336699\r\nColorC=FFFFFF\r\n", 0), 0u) << value;

  TZorvColorDialog second;
  script_.ColorAnswers = {std::nullopt};
  EXPECT_FALSE(second.Execute());
  ASSERT_EQ(script_.ColorDialogs.size(), 2u);
  EXPECT_EQ(script_.ColorDialogs[1].CustomColors[0], clBlue);
  EXPECT_EQ(script_.ColorDialogs[1].CustomColors[1], 0x336699);
}

TEST_F(Dialogs, WaitCursorAndEditColours) {
  TZorvVclfn::BeginWaitCursor();
  EXPECT_EQ(Screen().Cursor(), crHourGlass);
  TZorvVclfn::EndWaitCursor();
  EXPECT_EQ(Screen().Cursor(), crDefault);

  TEdit edit;
  TZorvVclfn::SetEditEnabled(edit, false);
  EXPECT_FALSE(edit.Enabled());
  EXPECT_EQ(edit.Color(), clBtnFace);
  TZorvVclfn::SetEditEnabled(edit, true);
  EXPECT_TRUE(edit.Enabled());
  EXPECT_EQ(edit.Color(), clWindow);
}

}  // namespace
}  // namespace zorv
