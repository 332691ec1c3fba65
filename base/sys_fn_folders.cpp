#include <filesystem>

#include "base/sys_fn.h"
#include "platform/folders.h"
#include "platform/registry.h"

namespace zorv {
namespace {

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string shellFolder(const char* value) {
  platform::Registry reg(platform::RegRoot::CurrentUser);
  if (!reg.openKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders")) return {};
  return withSlash(reg.readString(value).value_or(""));
}

}  // namespace

void TZorvSysfn::ForceFileDir(std::string_view filePath) {
  std::filesystem::path dir = std::filesystem::path(filePath).parent_path();
  if (!dir.empty()) platform::folders::ensureDir(dir.string());
}

std::string TZorvSysfn::GetAppDataDir() { return shellFolder("AppData"); }

std::string TZorvSysfn::GetPersonalDir() { return shellFolder("Personal"); }

std::string TZorvSysfn::GetLongPath(std::string_view path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(std::filesystem::path(path), ec)) return {};
  return std::string(path);
}

std::string TZorvSysfn::GetModuleDir(const void* addressInModule) {
  return withSlash(addressInModule ? platform::folders::moduleDir(addressInModule) : platform::folders::exeDir());
}

std::string TZorvSysfn::GetExeDir() { return withSlash(platform::folders::exeDir()); }

std::string TZorvSysfn::GetTempDir() { return withSlash(platform::folders::temp()); }

std::string TZorvSysfn::GetSystemDir() { return platform::folders::systemPrograms(); }

std::string TZorvSysfn::GetWindowsDir() { return withSlash(platform::folders::systemRoot()); }

}  // namespace zorv
