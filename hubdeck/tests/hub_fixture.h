#pragma once
// A Hubdeck test's world: its own data, configuration and program folders, a fixed local
// time on the virtual clock, a recording launcher, and the log lines collected.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hub_log.h"
#include "platform/core_testing/test_folder.h"
#include "platform/launcher.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/virtual_clock.h"
#include "platform/win_testing/runtime_fixture.h"

namespace hubdeck::testing {

// 2026-03-10 09:15:02.500 UTC
constexpr platform::Millis kTestEpochMs = 1'773'134'102'500;

class HubFixture : public platform::win::testing::FreshRuntime {
 protected:
  HubFixture() {
    env_.set("TZ", "UTC")
        .set("XDG_DATA_HOME", (tmp_ / "data").string())
        .set("XDG_CONFIG_HOME", (tmp_ / "config").string())
        .set("XDG_DATA_DIRS", (tmp_ / "share").string())
        .set("XDG_CONFIG_DIRS", (tmp_ / "etc").string())
        .set("CT_EXE_DIR", (tmp_ / "app/Hubdeck").string());
    ::tzset();
    std::filesystem::create_directories(tmp_ / "app/Hubdeck");
  }

  TLog Logger() {
    return [this](const std::string& text) { logged.push_back(text); };
  }
  bool Logged(const std::string& text) const {
    for (const auto& l : logged)
      if (l == text) return true;
    return false;
  }
  bool LoggedStartingWith(const std::string& start) const {
    for (const auto& l : logged)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
  std::filesystem::path DataDir() const { return tmp_ / "data/Varnel China/ScreenMarkData"; }
  static void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Makes `command` (with "%1") the program of the extension's type.
  static void Associate(const std::string& ext, const std::string& command) {
    platform::Registry reg(platform::RegRoot::ClassesRoot);
    ASSERT_TRUE(reg.openKey("\\" + ext, true));
    ASSERT_TRUE(reg.writeString("", "Test" + ext));
    ASSERT_TRUE(reg.openKey("\\Test" + ext + "\\shell\\open\\command", true));
    ASSERT_TRUE(reg.writeString("", command));
  }

  platform::testing::TestFolder tmp_{"hub"};
  platform::testing::ScopedEnv env_;
  platform::VirtualClock clock_{kTestEpochMs};
  platform::ScopedClock useClock_{clock_};
  platform::ScopedFormatSettings format_{platform::FormatSettings{}};
  platform::RecordingLauncher launcher_;
  platform::ScopedLauncher useLauncher_{launcher_};
  std::vector<std::string> logged;
};

}  // namespace hubdeck::testing
