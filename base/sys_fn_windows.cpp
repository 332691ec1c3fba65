#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/sys_fn.h"
#include "platform/launcher.h"
#include "platform/processes.h"
#include "platform/system_info.h"
#include "platform/utf.h"
#include "platform/win/screen.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using namespace platform::win;

// Counted in UTF-16 units, as the link interface counts it: a path of Chinese names is three
// UTF-8 bytes a character but one unit.
constexpr std::size_t kMaxShortcutPath = 259;
constexpr std::uintmax_t kMaxDesktopEntryBytes = 64 * 1024;

std::string programFromEnv(const char* name, const char* fallback) {
  const std::string v = platform::environmentValue(name);
  return v.empty() ? fallback : v;
}

// The value of `key` in the [Desktop Entry] group.
std::string desktopValue(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  bool inEntry = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (inEntry && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

}  // namespace

bool TZorvSysfn::ForceForegroundWindow(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  if (GetForegroundWindow() == window) return window != 0;
  BringWindowToTop(window);
  SetForegroundWindow(window);
  return window != 0 && GetForegroundWindow() == window;
}

void TZorvSysfn::SetTopMost(HWND window, bool topMost) {
  SetWindowPos(window, topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::string TZorvSysfn::GetWindowClassName(HWND window) { return GetClassName(window); }

TZorvSize TZorvSysfn::GetScreenSize() { return TZorvSize{GetScreenWidth(), GetScreenHeight()}; }

void TZorvSysfn::MoveCursorBy(int dx, int dy) {
  Point p = GetCursorPos();
  SetCursorPos(p.x + dx, p.y + dy);
}

bool TZorvSysfn::GetTaskbarAutoHide() { return (GetAppBarState() & ABS_ALWAYSONTOP) != 0; }

void TZorvSysfn::SetTaskbarAutoHide(bool flag) {
  std::uint32_t state = GetAppBarState();
  SetAppBarState(flag ? state | ABS_ALWAYSONTOP : state & ~ABS_ALWAYSONTOP);
}

std::vector<std::string> TZorvSysfn::SplitCommandLine(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false, quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      current += '"';
      inArg = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inArg = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
    } else {
      current += c;
      inArg = true;
    }
  }
  if (inArg) args.push_back(current);
  return args;
}

bool TZorvSysfn::ShellOpen(const std::string& file, const std::string& parameters, int, int* handlerPid) {
  if (handlerPid) *handlerPid = -1;
  if (file.empty()) return false;
  if (platform::isExecutableFile(file)) {
    std::vector<std::string> argv{file};
    for (auto& a : SplitCommandLine(parameters)) argv.push_back(a);
    std::error_code ec;
    fs::path folder = fs::path(file).parent_path();
    std::string workDir = !folder.empty() && fs::is_directory(folder, ec) ? folder.string() : std::string();
    return platform::launcher().startProgram(argv, workDir).ok();
  }
  const platform::StartResult opened = platform::launcher().openDocument(file);
  if (handlerPid && opened.ok()) *handlerPid = opened.pid;
  return opened.ok();
}

void TZorvSysfn::ShowOnScreenKeyboard() {
  std::string tablet = programFromEnv("CT_TABTIP_PROGRAM", "/usr/bin/onboard");
  if (platform::isExecutableFile(tablet)) {
    ShellOpen(tablet, "", SW_SHOWNORMAL);
    return;
  }
  if (HWND osk = FindWindow("OSKMainClass")) {
    ShowWindow(osk, SW_RESTORE);
    BringWindowToTop(osk);
    return;
  }
  std::string plain = programFromEnv("CT_OSK_PROGRAM", "/usr/bin/florence");
  if (platform::isExecutableFile(plain)) platform::launcher().startProgram({plain});
}

bool TZorvSysfn::KillProcessByName(const std::string& exeName) { return platform::killOwnProcessesByName(exeName); }

bool TZorvSysfn::ResolveShortcut(const std::string& path, std::string& target) {
  if (path.empty() || platform::utf8ToUtf16(path).size() > kMaxShortcutPath) return false;
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    // The link's target as it names it (against the link's folder when relative), as a
    // shortcut names its target: resolving every link on the way would turn a folder reached
    // through a link (a home, a data folder) into another path.
    fs::path t = fs::read_symlink(path, ec);
    if (ec) return false;
    if (t.is_relative()) t = fs::absolute(fs::path(path).parent_path(), ec) / t;
    if (ec || !fs::exists(t, ec)) return false;
    // Tidying "a/../b" by text is right only when no link stands before the ".." (the system
    // steps back from where a link leads): keep the tidy form only when it names the same file.
    fs::path tidy = t.lexically_normal();
    target = (fs::equivalent(tidy, t, ec) ? tidy : t).string();
    return true;
  }
  if (fs::path(path).extension() != ".desktop" || !fs::is_regular_file(path, ec)) return false;
  if (fs::file_size(path, ec) > kMaxDesktopEntryBytes || ec) return false;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string type = desktopValue(text, "Type");
  std::string result;
  if (type == "Link") {
    result = desktopValue(text, "URL");
  } else if (type == "Application") {
    auto args = SplitCommandLine(desktopValue(text, "Exec"));
    if (!args.empty()) result = args.front();
  }
  if (result.empty()) return false;
  target = result;
  return true;
}

bool TZorvSysfn::RegisterComServer(const std::string&, bool) { return false; }

void TZorvSysfn::RegisterTouchWindow(HWND window) { platform::win::RegisterTouchWindow(window, 0); }

bool TZorvSysfn::IsWin64() { return false; }

void TZorvSysfn::GetSystemArchitecture(bool& wow64, int& architecture) {
  wow64 = false;
  architecture = 0;
  const std::string m = platform::machineArchitecture();
  if (m == "x86_64" || m == "amd64") architecture = 2;
  else if (m.size() == 4 && m[0] == 'i' && m.substr(2) == "86") architecture = 1;
  else if (m == "ia64") architecture = 3;
}

bool TZorvSysfn::CanDisableWow64Redirection() { return false; }

}  // namespace zorv
