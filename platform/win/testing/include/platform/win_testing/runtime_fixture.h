#pragma once
// Each test gets a runtime folder of its own, so the window registries, sockets and named
// objects of tests running in parallel never meet. Programs the test starts inherit it.

#include <gtest/gtest.h>

#include <string>

#include "platform/core_testing/test_folder.h"

namespace platform::win::testing {

class FreshRuntime : public ::testing::Test {
 protected:
  FreshRuntime() { env_.set("XDG_RUNTIME_DIR", folder_.path().string()); }
  std::string runtimeBase() const { return folder_.path().string(); }

 private:
  platform::testing::TestFolder folder_{"win"};
  platform::testing::ScopedEnv env_;
};

}  // namespace platform::win::testing
