#include "annotation/common/param_cmds.h"

#include <exception>
#include <filesystem>
#include <iterator>
#include <string>

#include "annotation/common/common_fn.h"
#include "annotation/common/config_info.h"
#include "annotation/common/hard_toolbar.h"
#include "base/send_keys.h"
#include "base/sys_fn.h"
#include "platform/debug_output.h"
#include "platform/folders.h"
#include "platform/launcher.h"
#include "platform/win/desktop_shell.h"

namespace annotation {

using zorv::TZorvSysfn;
using namespace platform::win;

namespace {

void openFolder(const std::string& folder) {
  platform::folders::ensureDir(folder);  // a failure still opens the path, as the shell shows it
  TZorvSysfn::ShellOpen(folder, "", SW_SHOW);
}

// A sibling program that is not installed is told as the tool box tells a missing program: a
// function-list entry must never do nothing silently.
void startSibling(const char* file, const std::string& parameters) {
  OpenOrTell(TZorvSysfn::GetExeDir() + file, parameters, true);
}

void startBoard(const char* mode) { startSibling("Board.exe", mode); }

}  // namespace

void TShowDesktopParamCmd::Execute() {
  try {
    desktopShell().ToggleDesktop();
  } catch (const std::exception& e) {
    platform::debugOutput(std::string("TShowDesktopParamCmd: ") + e.what());
  }
}

void TMyComputerParamCmd::Execute() { TZorvSysfn::ShellOpen(platform::folders::home(), "", SW_SHOW); }
void TResManagerParamCmd::Execute() { TZorvSysfn::ShellOpen(platform::folders::home(), "", SW_SHOW); }

void TWinKeyParamCmd::Execute() { zorv::SendKeyStrokes({{zorv::VK_LWIN, true, 0}, {zorv::VK_LWIN, false, 0}}); }

void TIExplorerParamCmd::Execute() { platform::launcher().openDocument("about:blank"); }

void TSaveCmdParamCmd::Execute() { zorv::SendKeys("^s"); }
void TCloseCmdParamCmd::Execute() { zorv::SendKeys("%{F4}"); }

void TSpotlightParamCmd::Execute() { THardToolBarCmd::StartSpotlight(); }

void TViewSlidesParamCmd::Execute() {
  TConfigInfo& config = ConfigInfo();
  config.Load();  // another window may have moved the folder
  openFolder(config.SnapshotInfo()->SaveFolder());
}

void TViewSessionsParamCmd::Execute() { openFolder(TCommonfn::GetUserDocDir() + "Sessions/"); }

void TGlimraParamCmd::Execute() { startSibling("Glimra.exe", ""); }
void TMarqueeParamCmd::Execute() { startSibling("Marquee.exe", ""); }

void TBoardDesktopModeCmd::Execute() { startBoard("DesktopMode"); }
void TBoardPlaybackParamCmd::Execute() { startBoard("Playback"); }
void TBoardLockParamCmd::Execute() { startBoard("Lock"); }

void ExecuteParamCmd(TCustomBtnOpEnum op) {
  using Run = void (*)();
  static constexpr Run kRuns[] = {
      nullptr,                          // cboCustom
      &TShowDesktopParamCmd::Execute,   &TMyComputerParamCmd::Execute,  &TResManagerParamCmd::Execute,
      &TWinKeyParamCmd::Execute,        &TIExplorerParamCmd::Execute,   &TSaveCmdParamCmd::Execute,
      &TCloseCmdParamCmd::Execute,      &TSpotlightParamCmd::Execute,   &TViewSlidesParamCmd::Execute,
      &TViewSessionsParamCmd::Execute,  &TGlimraParamCmd::Execute,      &TMarqueeParamCmd::Execute,
      &TBoardDesktopModeCmd::Execute,   &TBoardPlaybackParamCmd::Execute, &TBoardLockParamCmd::Execute,
  };
  static_assert(std::size(kRuns) == cboLock + 1, "one operation per button operation");
  const int i = static_cast<int>(op);
  if (i > 0 && i < static_cast<int>(std::size(kRuns))) kRuns[i]();
}

}  // namespace annotation
