#pragma once
// System routines every program uses: folders and paths, stream compression, and (in their
// own source files) the window helpers and persistence transfer. A holder of static members,
// never instantiated; members are grouped by the file that implements them.
//
// Folders are the XDG folders of the platform layer (platform/folders.h); results that name a
// folder end with '/' where noted, as callers append file names directly.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/math_fn.h"
#include "platform/enum_info.h"
#include "platform/win/windows.h"
#include "platform/xml.h"

namespace platform {
class TObject;
}
namespace vcl {
class TComponent;
}

namespace zorv {

// A zlib stream that cannot be compressed or decompressed (corrupt or truncated data).
class EZlibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TZorvSysfn {
 public:
  TZorvSysfn() = delete;

  // --- Folders and paths (sys_fn_folders.cpp). Never throw: a missing folder gives "".
  // Creates the folder part of `filePath` with all missing parents.
  static void ForceFileDir(std::string_view filePath);
  // The user's application-data folder ("Shell Folders" value AppData), with trailing '/'.
  static std::string GetAppDataDir();
  // The user's documents folder ("Shell Folders" value Personal), with trailing '/'.
  static std::string GetPersonalDir();
  // The path when it exists (there are no short names to expand here), else "".
  static std::string GetLongPath(std::string_view path);
  // Folder of the program or shared library holding `addressInModule` (nullptr: the
  // program), with trailing '/'.
  static std::string GetModuleDir(const void* addressInModule);
  static std::string GetExeDir();   // the running program's folder, with trailing '/'
  static std::string GetTempDir();  // the temporary folder, with trailing '/'
  // The folder of the system's programs, without trailing '/'.
  static std::string GetSystemDir();
  // The folder the system's programs live under, with trailing '/'.
  static std::string GetWindowsDir();

  // --- Compression (sys_fn_compress.cpp): one zlib stream, level 9.
  // The target is replaced by the result. DecompressStream throws EZlibError on a corrupt or
  // truncated stream and leaves the target empty then. An empty source gives an empty target.
  // Data from outside may inflate to more than maxSize bytes: EZlibError then, before more
  // memory is taken.
  static void CompressStream(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& target);
  static void DecompressStream(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& target,
                               std::size_t maxSize = SIZE_MAX);
  // Reads the compressed data in pieces (a large source is never held whole): `read` fills
  // at most `room` bytes at `into` and answers how many, 0 at the source's end. No piece is
  // asked for after the end of the zlib stream or the first failure.
  using TChunkReader = std::function<std::size_t(std::uint8_t* into, std::size_t room)>;
  static void DecompressStream(const TChunkReader& read, std::vector<std::uint8_t>& target,
                               std::size_t maxSize = SIZE_MAX);

  // --- Published properties and XML (sys_fn_xml.cpp)
  // Reads the published properties of any object with a property table from the element
  // (the rules of TXmlPersistent). A null object does nothing.
  static void LoadObjFromXmlNode(platform::TObject* obj, platform::XmlNode node);
  // Writes them into the element, for the flavour of the element's document.
  static void SaveObjToXmlNode(platform::TObject* obj, platform::XmlNode node);
  // Clears the published ImeName of the component (the first such text property with a
  // writer), then of every windowed control it owns, recursively, so no form forces an input
  // method (sys_fn_ime.cpp). A null component does nothing.
  static void SetImeName(vcl::TComponent* component);
  // Replaces the list by the value names of the enumeration, lowest ordinal first.
  static void GetEnumNames(const platform::TEnumInfo& type, std::vector<std::string>& list);

  // --- Windows and the system (sys_fn_windows.cpp), over the platform's window registry.
  // Restores a minimised window and makes it the foreground window; true when it is then.
  static bool ForceForegroundWindow(platform::win::HWND window);
  // Puts the window into or out of the top-most band, without activating, moving or sizing it.
  static void SetTopMost(platform::win::HWND window, bool topMost);
  static std::string GetWindowClassName(platform::win::HWND window);
  // The primary screen's size in pixels.
  static TZorvSize GetScreenSize();
  static void MoveCursorBy(int dx, int dy);
  // The taskbar state's bit with value 2 (always on top), read and written keeping the others.
  static bool GetTaskbarAutoHide();
  static void SetTaskbarAutoHide(bool flag);
  // Opens a file: a program is started with the parameters (split as a command line, never
  // through a shell) in its own folder; anything else (document, folder, URL) goes to the
  // user's handler, which takes no parameters. The show command has no meaning here. True
  // when something was started. `handlerPid`, when given, gets the handler's process when the
  // file went to one (its exit code tells whether an application took it), else -1.
  static bool ShellOpen(const std::string& file, const std::string& parameters, int showCommand,
                        int* handlerPid = nullptr);
  // Starts the on-screen keyboard: the tablet keyboard program ($CT_TABTIP_PROGRAM, else
  // /usr/bin/onboard) when it exists; else restores a running keyboard window (class
  // "OSKMainClass"); else the plain keyboard program ($CT_OSK_PROGRAM, else /usr/bin/florence)
  // when it exists. Programs are started by full path only.
  static void ShowOnScreenKeyboard();
  // Ends (SIGKILL, as TerminateProcess ends) every process of this user whose executable's
  // file name, or whole path, is `exeName` ignoring ASCII case. Other users' processes are never
  // touched. True when at least one matching process ended; false when nothing matched.
  static bool KillProcessByName(const std::string& exeName);
  // The target of a shortcut: a symbolic link (the path it names, made absolute against its
  // folder; false when nothing is there), or a desktop entry's URL (Type=Link) or program
  // (Type=Application). False when it is neither or the path is longer than 259 characters.
  static bool ResolveShortcut(const std::string& path, std::string& target);
  // There is no COM here: false for every file, as where the system lacks the service.
  static bool RegisterComServer(const std::string& file, bool doRegister);
  // Registers the window for touch input (flags 0).
  static void RegisterTouchWindow(platform::win::HWND window);
  // Not a 32-bit program on a 64-bit Windows: false, and no redirection to disable.
  static bool IsWin64();
  // The WOW64 flag (false) and the machine: 1 x86, 2 x64, 3 Itanium, 0 otherwise.
  static void GetSystemArchitecture(bool& wow64, int& architecture);
  static bool CanDisableWow64Redirection();

  // A command-line text split into arguments: blanks separate, double quotes group, a
  // backslash before a quote makes it literal.
  static std::vector<std::string> SplitCommandLine(std::string_view text);
};

}  // namespace zorv
