#include "platform/system_info.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

extern char** environ;

namespace platform {

std::string machineArchitecture() {
  utsname u{};
  if (::uname(&u) != 0) return {};
  return u.machine;
}

std::string environmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

std::string environmentValueIgnoringCase(const std::string& name) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos || eq != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < eq && same; ++i) same = lower(entry[i]) == lower(name[i]);
    if (same) return std::string(entry.substr(eq + 1));
  }
  return {};
}

bool isExecutableFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

int currentProcessId() { return static_cast<int>(::getpid()); }

// The kernel's id of the calling thread (as /proc and debuggers show it); safe in a signal handler.
int currentThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

}  // namespace platform
