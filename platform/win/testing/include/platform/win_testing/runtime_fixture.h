#pragma once
// Each test gets a runtime folder of its own, so the window registries, sockets and named
// objects of tests running in parallel never meet.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/folders.h"

namespace platform::win::testing {

class FreshRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = platform::folders::temp() + "/win-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  const std::string& runtimeBase() const { return dir_; }

 private:
  std::string dir_;
};

}  // namespace platform::win::testing
