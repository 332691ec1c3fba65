#include "base/common_fn.h"

#include <cstdio>
#include <filesystem>

#include "base/sys_fn.h"
#include "base/translator.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/vcl/ini_files.h"
#include "platform/win/screen.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// Deletes what is inside `dir` (never following links); false when anything stayed.
bool deleteContents(const fs::path& dir) {
  bool ok = true;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) return false;
  for (; it != end; it.increment(ec)) {
    const fs::path entry = it->path();
    std::error_code sec;
    fs::file_status st = fs::symlink_status(entry, sec);
    if (fs::is_directory(st)) {
      if (!deleteContents(entry)) ok = false;
      else if (!fs::remove(entry, sec)) ok = false;
    } else if (!fs::remove(entry, sec)) {
      ok = false;
    }
  }
  if (ec) ok = false;
  return ok;
}

constexpr const char* kSiblingWindows[TCommonfn::kSiblingWindowCount] = {
    "TMainForm{6F96F1EE-98D8-48E2-94AC-1E49842F662F}",
    "TMainForm{7B33BADC-ADA9-4CFE-8BB0-DA36BFB5D237}",
    "TMainForm{1D06CA57-4CE7-4377-9D81-CCFE53D1D168}",
    "TMainForm{3398EC82-98DA-42A4-BEF7-1233656D2E74}",
    "TMainForm{EC340C07-DB7D-4710-97BA-B2B9CB4A6091}.UnicodeClass",
    "TMainForm{0DC99CEA-1FAF-44F6-9556-D46C6A7F7B5B}",
    "TMainForm{13B8828C-EE4B-4777-93A4-8C0E303D3769}",
    "TMainForm{6D1417A3-1008-4CC9-9062-4867A2E8005B}",
};

}  // namespace

bool TCommonfn::IsSwitch(std::string_view name, std::string_view param) {
  if (equalsIgnoringCase(param, name)) return true;
  return !param.empty() && (param.front() == '/' || param.front() == '-') && equalsIgnoringCase(param.substr(1), name);
}

bool TCommonfn::DeleteFolder(const std::string& path, bool removeSelf) {
  if (path.empty()) return false;
  fs::path dir(path);
  std::error_code ec;
  fs::file_status st = fs::symlink_status(dir, ec);
  if (!fs::exists(st)) return true;
  // A link given as the folder itself: its target's contents are not ours to delete.
  if (!fs::is_directory(st)) return removeSelf && fs::is_symlink(st) ? fs::remove(dir, ec) : false;
  bool ok = deleteContents(dir);
  if (ok && removeSelf) ok = fs::remove(dir, ec);
  return ok;
}

platform::win::HWND TCommonfn::FindWindowByClass(const std::string& className) {
  return platform::win::FindWindow(className);
}

std::string TCommonfn::GetLanguageFolder() {
  const std::string exeDir = TZorvSysfn::GetExeDir();
  std::string result = exeDir + "Language/";
  // Lexically, so the process's current folder is never changed.
  fs::path ini = (fs::path(exeDir) / ".." / "Languages" / "Language.ini").lexically_normal();
  std::error_code ec;
  if (!fs::is_regular_file(ini, ec)) return result;
  std::string value = vcl::TMemIniFile(ini).ReadString("Language", "LanguagePath", "");
  if (value.empty()) return result;
  for (char& c : value)
    if (c == '\\') c = '/';
  std::string folder = ini.parent_path().string() + "/" + value;
  if (!fs::is_directory(folder, ec)) return result;
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string TCommonfn::GetAssociatedCommand(const std::string& extension) {
  if (extension.empty()) return {};
  platform::Registry reg(platform::RegRoot::ClassesRoot);
  if (!reg.openKeyReadOnly("\\" + extension)) return {};
  std::string progId = reg.readString("").value_or("");
  reg.closeKey();
  if (progId.empty() || !reg.openKeyReadOnly("\\" + progId + "\\shell\\open\\command")) return {};
  return reg.readString("").value_or("");
}

std::string TCommonfn::SiblingWindowClass(int entry) {
  if (entry < 1 || entry > kSiblingWindowCount) return {};
  return kSiblingWindows[entry - 1];
}

platform::win::HWND TCommonfn::FindSiblingWindow(int entry) {
  std::string cls = SiblingWindowClass(entry);
  return cls.empty() ? 0 : FindWindowByClass(cls);
}

platform::win::Rect TCommonfn::GetMonitorWorkRect(platform::win::HWND window) {
  platform::win::Rect r = platform::win::GetWorkArea();
  if (window && platform::win::IsWindow(window))
    if (auto monitor = platform::win::GetMonitorRectOfWindow(window)) r = *monitor;
  return r;
}

std::string TCommonfn::LogTimePrefix() {
  platform::LocalTime t = platform::localNow();
  char buf[40];
  std::snprintf(buf, sizeof buf, "[%04d-%02d-%02d>%02d:%02d:%02d:%03d]", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

bool TCommonfn::ShellOpen(const std::string& path) {
  return TZorvSysfn::ShellOpen(path, "", platform::win::SW_SHOWMAXIMIZED);
}

void InitLanguageFile(std::string_view programName) { LoadLanguageFile(programName); }

}  // namespace zorv
