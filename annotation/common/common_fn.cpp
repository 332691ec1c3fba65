#include "annotation/common/common_fn.h"

#include <filesystem>
#include <optional>

#include "annotation/common/window_guard.h"
#include "base/sys_fn.h"
#include "platform/class_info.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/folders.h"
#include "platform/read_file.h"
#include "platform/registry.h"
#include "platform/safe_save.h"
#include "platform/vcl/ini_files.h"
#include "platform/win/named_objects.h"

namespace annotation {
namespace {

namespace fs = std::filesystem;
namespace win = platform::win;

constexpr const char* kProductFolder = "Varnel China/Varnel Board/";
constexpr const char* kSettingsFile = "Settings.ini";
constexpr const char* kShadowFile = "Settings.dat";
constexpr const char* kCaptureProgram = "Capture.exe";

// The folder, created when missing; creation failures are not reported.
std::string ensured(std::string folder) {
  platform::folders::ensureDir(folder);
  return folder;
}

bool isFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<std::string> readWhole(const std::string& path) {
  return platform::ReadRegularFile(path, platform::kMaxUserTextFileBytes);
}

void logFailure(const std::string& text) { platform::debugOutput("GetUserSettingsFile: " + text); }

// Whether the per-user copies must be made again: one of them is missing, or the installed
// default is no longer the file the shadow was copied from.
bool copyNeeded(const std::string& defaultFile, const std::string& userFile, const std::string& shadowFile) {
  if (!isFile(userFile) || !isFile(shadowFile)) return true;
  const std::optional<std::string> installed = readWhole(defaultFile);
  const std::optional<std::string> shadow = readWhole(shadowFile);
  return !installed || !shadow || *installed != *shadow;
}

// The folder part of the program path the uninstaller's value gives: the path between its
// quotes when it starts with one (arguments may follow: "<dir>/unins000.exe" /SILENT), else
// the whole value.
std::string folderOf(std::string value) {
  if (value.starts_with('"')) {
    const std::size_t close = value.find('"', 1);
    value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  const std::size_t slash = value.find_last_of('/');
  return slash == std::string::npos ? std::string() : value.substr(0, slash + 1);
}

}  // namespace

void TCommonfn::HideSoftbar(int milliseconds) {
  const win::HWND softbar = FindWindowByClass(std::string(kSoftbarWindowClass));
  if (softbar == 0 || !win::IsWindowVisible(softbar)) return;
  win::SendMessage(softbar, WM_SOFTBAR_VISIBILITY, WindowGuard(softbar), 0);
  if (milliseconds > 0) platform::sleepMs(milliseconds);
}

void TCommonfn::ShowSoftbar() {
  const win::HWND softbar = FindWindowByClass(std::string(kSoftbarWindowClass));
  if (softbar != 0) win::SendMessage(softbar, WM_SOFTBAR_VISIBILITY, WindowGuard(softbar), 1);
}

std::string TCommonfn::GetUserDataDir() {
  const std::string appData = zorv::TZorvSysfn::GetAppDataDir();
  return ensured(appData.empty() ? zorv::TZorvSysfn::GetExeDir() : appData + kProductFolder);
}

std::string TCommonfn::GetUserDocDir() {
  const std::string documents = zorv::TZorvSysfn::GetPersonalDir();
  return ensured(documents.empty() ? zorv::TZorvSysfn::GetExeDir() + "Data/" : documents + kProductFolder);
}

std::string TCommonfn::GetCapturePath() {
  platform::Registry registry(platform::RegRoot::LocalMachine);
  std::optional<std::string> uninstaller;
  if (registry.openKeyReadOnly(kCaptureUninstallKey)) uninstaller = registry.readString("UninstallString");
  // Without the entry, or with a value naming no folder, the program folder is meant: a bare
  // name would be found in whatever folder the program was started from.
  fs::path candidate = fs::path(uninstaller ? folderOf(*uninstaller) : std::string()) / kCaptureProgram;
  if (!candidate.is_absolute()) candidate = fs::path(zorv::TZorvSysfn::GetExeDir()) / candidate;
  return isFile(candidate.string()) ? candidate.string() : std::string();
}

std::string TCommonfn::GetDefaultSettingsFile() { return zorv::TZorvSysfn::GetExeDir() + kSettingsFile; }

std::string TCommonfn::GetUserSettingsFile() {
  const std::string folder = GetUserDataDir();
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return {};
  const std::string defaultFile = GetDefaultSettingsFile();
  if (!isFile(defaultFile)) return {};

  const std::string userFile = folder + kSettingsFile;
  const std::string shadowFile = folder + kShadowFile;
  // Programs of the user provision one at a time. The lock dies with its holder, so a crashed
  // program never blocks the next one; without a lock (no runtime folder) we go on unguarded.
  win::NamedMutex mutex{std::string(kSettingsMutexName)};
  const bool locked = mutex.valid() && mutex.lock(platform::kInfinite);
  if (!locked) logFailure("provisioning without the settings lock");
  struct Unlock {
    win::NamedMutex& m;
    bool locked;
    ~Unlock() {
      if (locked) m.unlock();
    }
  } unlock{mutex, locked};

  if (!copyNeeded(defaultFile, userFile, shadowFile)) return userFile;
  const std::optional<std::string> installed = readWhole(defaultFile);
  if (!installed) {
    logFailure("cannot read " + defaultFile);
    return userFile;
  }
  // The shadow says which default the user's file was copied from, so it follows only a copy
  // that was made: after a failed one the next call tries again.
  for (const std::string& target : {userFile, shadowFile}) {
    if (platform::SameText(target, defaultFile)) continue;
    try {
      platform::SaveFileSafely(target, [&](std::ostream& out) { out << *installed; });
    } catch (const platform::ESaveError& e) {
      logFailure(e.what());
      break;
    }
  }
  return userFile;
}

int TCommonfn::GetLeftToolNum() {
  constexpr int kDefault = 18;
  const std::string file = GetUserSettingsFile();
  if (file.empty()) return kDefault;
  return vcl::TMemIniFile(file).ReadInteger("control", "Board.LeftToolNum", kDefault);
}

}  // namespace annotation
