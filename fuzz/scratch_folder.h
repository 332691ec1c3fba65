#pragma once
// The windows, settings and data files of a fuzz process live in a folder of its own under the
// temporary folder, removed at exit: hold one before anything makes a window or reads a file.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzing {

struct ScratchFolder {
  explicit ScratchFolder(const std::string& prefix)
      : root(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root / "run");
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "data");
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  const std::filesystem::path root;
};

}  // namespace fuzzing
