#pragma once
// Test support: a scratch folder of one's own and environment variables set for one test.
// The folders and registry of the platform layer follow the environment, so a test that
// points HOME, XDG_* or TMPDIR into its own folder never meets another test's files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

// Sets and unsets environment variables; the destructor restores what was there before.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      it->second ? ::setenv(it->first.c_str(), it->second->c_str(), 1) : ::unsetenv(it->first.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  ScopedEnv& set(const std::string& name, const std::string& value) {
    save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
    return *this;
  }
  ScopedEnv& unset(const std::string& name) {
    save(name);
    ::unsetenv(name.c_str());
    return *this;
  }

 private:
  void save(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An empty folder under $TMPDIR named after the running test (and the process), removed with
// everything in it at the end. Each is new: a case run again (--gtest_repeat) gets a folder
// of another name, so nothing that kept the earlier one open (the window registry mapped from
// a runtime folder) takes the new one for it.
class TestFolder {
 public:
  explicit TestFolder(const std::string& prefix) : TestFolder(prefix, temporaryRoot()) {}
  // A folder below `root`, for code that treats some characters of a path specially (the
  // build tree's path may hold any of them).
  TestFolder(const std::string& prefix, const std::filesystem::path& root) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    static std::atomic<unsigned> made{0};
    path_ = root / (prefix + "-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "none") + "-" +
                    std::to_string(++made));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  static std::filesystem::path temporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

// The whole content of a file, "" when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace platform::testing
