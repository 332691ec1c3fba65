#pragma once
// What the tests that load libPolvaneSDK.so as a host program share: symbol lookup, a
// simulated network base on the loopback, and reading back the SDK's log file.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "keypadsdk/testing/base_station_sim.h"
#include "platform/core_testing/test_folder.h"

namespace keypad::test {

template <typename Fn>
Fn sym(void* lib, const char* name) {
  Fn f = reinterpret_cast<Fn>(dlsym(lib, name));
  EXPECT_NE(f, nullptr) << name;
  return f;
}

// A network base on the loopback for the SDK to connect to at "127.0.0.1" (its port reaches
// the SDK through POLVANE_BASE_PORT), and a folder for the SDK's log.
struct LoopbackBase {
  LoopbackBase(const std::string& folderName, int baseId)
      : folder(folderName), base(std::make_shared<sim::BaseStationSim>(baseId)), server(base) {
    ::setenv("POLVANE_BASE_PORT", std::to_string(server.port()).c_str(), 1);
  }
  std::string logPath() const { return (folder / "PolvaneSDK.log").string(); }

  platform::testing::TestFolder folder;
  std::shared_ptr<sim::BaseStationSim> base;
  sim::SimTcpServer server;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace keypad::test
