#include "platform/folders.h"
#include "platform/program_path.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace platform::folders {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

std::string stripSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" from user-dirs.dirs.
std::string documentsFromUserDirs() {
  std::ifstream in(config() + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home() + v.substr(5);
    if (!v.empty() && v[0] == '/') return stripSlash(v);
  }
  return {};
}

}  // namespace

std::string home() {
  std::string h = env("HOME");
  if (!h.empty()) return stripSlash(h);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return stripSlash(pw->pw_dir);
  return "/";
}

std::string appData() {
  std::string d = env("XDG_DATA_HOME");
  return d.empty() ? home() + "/.local/share" : stripSlash(d);
}

std::string config() {
  std::string d = env("XDG_CONFIG_HOME");
  return d.empty() ? home() + "/.config" : stripSlash(d);
}

std::string state() {
  std::string d = env("XDG_STATE_HOME");
  return d.empty() ? home() + "/.local/state" : stripSlash(d);
}

std::string documents() {
  std::string d = env("XDG_DOCUMENTS_DIR");
  if (!d.empty()) return stripSlash(d);
  d = documentsFromUserDirs();
  return d.empty() ? home() + "/Documents" : d;
}

std::string temp() {
  std::string d = env("TMPDIR");
  return d.empty() ? "/tmp" : stripSlash(d);
}

namespace {

// The folder the process started in: a program started by a relative path is found against it.
const std::string& startFolder() {
  static const std::string folder = [] {
    std::error_code ec;
    return fs::current_path(ec).string();
  }();
  return folder;
}
// Taken at load, before main can change the current folder.
[[maybe_unused]] const bool kStartFolderTaken = !startFolder().empty();

// The running program's full path, found once.
const std::string& programPath() {
  static const std::string path = [] {
    std::error_code ec;
    const fs::path link = fs::read_symlink("/proc/self/exe", ec);
    const auto* execFn = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    return programPathFrom(ec ? std::string() : link.string(), execFn ? execFn : "", startFolder());
  }();
  return path;
}

}  // namespace

std::string programPathFrom(std::string_view procLink, std::string_view execFn, std::string_view startFolder) {
  if (!procLink.empty()) return std::string(procLink);
  // Without /proc the kernel still tells the path the program was started by; a relative one
  // needs the start folder, never the current folder, which may hold anything by then.
  if (execFn.empty()) return {};
  fs::path p(execFn);
  if (p.is_relative()) {
    if (startFolder.empty()) return {};
    p = fs::path(startFolder) / p;
  }
  return p.lexically_normal().string();
}

std::string exeDir() {
  std::string d = env("CT_EXE_DIR");
  if (!d.empty()) return stripSlash(d);
  const std::string& path = programPath();
  return path.empty() ? std::string() : fs::path(path).parent_path().string();
}

bool requireProgramFolder(const char* program) {
  if (!exeDir().empty()) return true;
  std::fprintf(stderr,
               "%s: cannot tell where this program lies (/proc/self/exe cannot be read and the path it was "
               "started by is unknown), so its own files cannot be found; it does not start\n",
               program);
  return false;
}

std::string exeName() { return fs::path(programPath()).filename().string(); }

std::string moduleDir(const void* address) {
  Dl_info info{};
  if (address && dladdr(address, &info) && info.dli_fname && info.dli_fname[0]) {
    std::error_code ec;
    fs::path p = fs::canonical(info.dli_fname, ec);
    if (!ec) return p.parent_path().string();
  }
  return exeDir();
}

std::string systemRoot() {
  std::string d = stripSlash(env("CT_SYSTEM_ROOT"));
  return d.empty() ? "/usr" : d;
}

std::string systemPrograms() {
  std::string root = systemRoot();
  return root == "/" ? "/bin" : root + "/bin";
}

bool ensureDir(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

std::string runtime() {
  std::string base = env("XDG_RUNTIME_DIR");
  std::string dir = base.empty() ? "/tmp/classroom-tools-" + std::to_string(getuid()) : stripSlash(base) + "/classroom-tools";
  if (!base.empty()) ensureDir(base);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot create runtime folder " + dir);
  struct stat st{};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
    throw std::runtime_error("runtime folder " + dir + " is not a private folder of this user");
  return dir;
}

}  // namespace platform::folders
