#pragma once
// Routines shared by the wide-text programs (Hubdeck, Snapdeck, Unpackdeck). A holder of static
// members, never instantiated.

#include <string>
#include <string_view>

#include "platform/win/windows.h"

namespace zorv {

class TCommonfn {
 public:
  TCommonfn() = delete;

  // The main windows of the programs this system talks to, by entry number 1..8 (8 is
  // Hubdeck's own). Other numbers name no window.
  static constexpr int kSiblingWindowCount = 8;

  // True when `param` is `name`, "/" + `name` or "-" + `name`, ignoring ASCII case; no trimming.
  static bool IsSwitch(std::string_view name, std::string_view param);
  // Deletes every file under the folder and each emptied sub-folder, then the folder itself
  // when `removeSelf`. Symbolic links are removed as links: what they point to is never
  // touched. Whatever cannot be deleted is left and the rest goes on; the result is true only
  // when everything asked for is gone (a missing folder counts as gone).
  static bool DeleteFolder(const std::string& path, bool removeSelf);
  // The top-level window with that class name (any title), or 0.
  static platform::win::HWND FindWindowByClass(const std::string& className);
  // The folder of the language files, with trailing '/': the program folder + "Language/",
  // unless "../Languages/Language.ini" beside the program folder names, in section
  // [Language] key LanguagePath, a folder (relative to the INI file's folder) that exists.
  static std::string GetLanguageFolder();
  // The open command registered for a file extension (".pptx"): the classes root's default
  // value of the extension names a program id, whose "shell\open\command" default value is
  // the result. "" when a key or value is missing.
  static std::string GetAssociatedCommand(const std::string& extension);
  // The class name of a sibling window entry (1..8), "" for any other number.
  static std::string SiblingWindowClass(int entry);
  // FindWindowByClass on that entry; 0 for any other number, without searching.
  static platform::win::HWND FindSiblingWindow(int entry);
  // The primary work area, or, for a window that exists, the full bounds of the monitor
  // nearest to it.
  static platform::win::Rect GetMonitorWorkRect(platform::win::HWND window);
  // "[YYYY-MM-DD>hh:nn:ss:zzz]" of the local time (process clock), e.g.
  // "[2021-07-15>04:41:35:123]". Every log line of the programs starts with it.
  static std::string LogTimePrefix();
  // Opens a file or folder with its handler, without parameters, maximised. True when
  // something was started.
  static bool ShellOpen(const std::string& path);
};

// The programs' language-file start-up, run before any form is made: points the global
// translator at the program's .lng file, writable in the translators' mode (LoadLanguageFile of
// base/translator.h, which it is).
void InitLanguageFile(std::string_view programName = {});

}  // namespace zorv
