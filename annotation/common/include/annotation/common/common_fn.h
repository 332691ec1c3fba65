#pragma once
// Annotation's common operations: its folders and settings files, the switch test for
// command-line words, and the hide/show handshake with the outside soft-toolbar program
// around screen captures. A holder of static members, never instantiated. IsSwitch and
// FindWindowByClass are the base library's, with the same rules.
//
// Folders end with '/'. The per-user settings ("Settings.ini" in the user data folder) start
// as a copy of the installed default beside the program; "Settings.dat" beside them keeps a
// copy of the default as it was then, so a user's edits survive until the installed default
// changes (an update), which replaces both.

#include <string>
#include <string_view>

#include "base/common_fn.h"
#include "platform/win/windows.h"

namespace annotation {

// wParam: WindowGuard of the soft-toolbar window; lParam: 0 hide your windows, 1 show them.
constexpr platform::win::UINT WM_SOFTBAR_VISIBILITY = platform::win::WM_USER + 917;  // 1941
inline constexpr std::string_view kSoftbarWindowClass = "TMainForm{ED0A5D5A-F6FA-4A94-9D09-FE0A979C3B0C}.UnicodeClass";
// Guards the provisioning of the per-user settings between programs.
inline constexpr std::string_view kSettingsMutexName = "{9BFF72E5-0DF1-495F-8034-A441728A8D5E}";
// The capture program's uninstall entry (machine-wide), value "UninstallString".
inline constexpr std::string_view kCaptureUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{4624C6A6-1711-419B-A0C4-D134E0540161}_is1";

class TCommonfn : private zorv::TCommonfn {
 public:
  TCommonfn() = delete;

  using zorv::TCommonfn::FindWindowByClass;
  using zorv::TCommonfn::IsSwitch;

  // When the soft-toolbar window exists and is visible: tells it to hide, then sleeps the
  // milliseconds (process clock) so it is gone from the screen before a capture. Nothing, and no
  // sleep, otherwise.
  static void HideSoftbar(int milliseconds);
  // Tells the soft-toolbar window, visible or not, to show itself again.
  static void ShowSoftbar();

  // The application-data folder + "Varnel China/Varnel Board/", else the program folder;
  // created when missing (a failure is not reported: the path is returned all the same).
  static std::string GetUserDataDir();
  // The documents folder + "Varnel China/Varnel Board/", else the program folder + "Data/";
  // created the same way.
  static std::string GetUserDocDir();
  // The capture program ("Capture.exe") in the folder of the capture package's uninstaller, or,
  // without that entry, in the program folder; "" when the file is not there. Never looked up
  // in the current folder.
  static std::string GetCapturePath();
  // The program folder + "Settings.ini".
  static std::string GetDefaultSettingsFile();
  // Provisions the per-user settings and returns their path; "" when the user data folder
  // cannot be made or the installed default is missing. Both copies are replaced when either
  // is missing or the installed default differs from the shadow; each copy is written whole
  // (temporary file and rename), so a failed copy keeps the file that was there, and the shadow
  // is refreshed only after the user's copy was made (so the next call tries again). Failures
  // are written to the debugger output; the path is returned all the same.
  static std::string GetUserSettingsFile();
  // Section "control", key "Board.LeftToolNum" of the per-user settings; 18 when missing.
  static int GetLeftToolNum();
};

}  // namespace annotation
