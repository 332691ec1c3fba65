#pragma once
// Users of our own for the tests: data, documents, configuration (the registry), home and the
// program folder in a scratch folder, with a runtime folder of its own. SettingsUser also
// records the launcher and the debugger output.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/launcher.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/win_testing/runtime_fixture.h"

namespace annotation::testing {

namespace fs = std::filesystem;

inline void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class UserFolders : public platform::win::testing::FreshRuntime {
 protected:
  UserFolders() {
    for (const char* sub : {"data", "docs", "config", "program", "home"}) fs::create_directories(root_ / sub);
    env_.set("XDG_DATA_HOME", (root_ / "data").string())
        .set("XDG_DOCUMENTS_DIR", (root_ / "docs").string())
        .set("XDG_CONFIG_HOME", (root_ / "config").string())
        .set("HOME", (root_ / "home").string())
        .set("CT_EXE_DIR", (root_ / "program").string());
  }
  fs::path userData() const { return root_ / "data/Varnel China/Varnel Board"; }
  fs::path docs() const { return root_ / "docs/Varnel China/Varnel Board"; }
  fs::path program() const { return root_ / "program"; }
  fs::path installed() const { return program() / "Settings.ini"; }

  platform::testing::TestFolder root_{"annotation"};
  platform::testing::ScopedEnv env_;
};

class SettingsUser : public UserFolders {
 protected:
  SettingsUser() { platform::setDebugOutputSink([this](std::string_view text) { debug_.emplace_back(text); }); }
  ~SettingsUser() override {
    // What the test's loads posted to tell the person (a damaged file) is answered here, not
    // by a later test's dialogs.
    vcl::TScriptedDialogService answered;
    vcl::TScopedDialogService useAnswered(answered);
    vcl::Application().ProcessMessages();
    platform::setDebugOutputSink({});
  }

  fs::path configFile() const { return userData() / "Config.ini"; }
  void writeConfig(const std::string& xml) const { write(configFile(), xml); }
  // A program file the shell will start (an executable file).
  std::string makeProgram(const std::string& name) const {
    const fs::path file = program() / name;
    write(file, "#!/bin/sh\n");
    ::chmod(file.c_str(), 0755);
    return file.string();
  }
  bool logged(const std::string& part) const {
    for (const auto& line : debug_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  platform::RecordingLauncher launcher_;
  platform::ScopedLauncher scopedLauncher_{launcher_};
  std::vector<std::string> debug_;
};

using Request = platform::RecordingLauncher::Request;

inline std::vector<std::string> describe(const std::vector<Request>& requests) {
  std::vector<std::string> out;
  for (const Request& r : requests) {
    std::string line = r.kind == Request::Start ? "start" : "open " + r.target;
    for (const auto& a : r.argv) line += " [" + a + "]";
    out.push_back(line);
  }
  return out;
}

}  // namespace annotation::testing
