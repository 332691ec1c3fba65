#include "platform/c_boundary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/debug_output.h"

namespace platform {
namespace {

std::vector<std::string>& logged() {
  static std::vector<std::string> lines;
  return lines;
}
void recordingLog(const char* where, const char* what) noexcept { logged().push_back(std::string(where) + "|" + what); }

class CoreCBoundary : public ::testing::Test {
 protected:
  void SetUp() override { logged().clear(); }
};

TEST_F(CoreCBoundary, ValueOfTheBodyPassesThrough) {
  EXPECT_EQ(guardedCall("Export", recordingLog, [] { return 7; }, -1), 7);
  EXPECT_TRUE(logged().empty());
}

TEST_F(CoreCBoundary, EveryKindOfExceptionBecomesTheFailureValueAndALogLine) {
  struct Case {
    const char* name;
    std::function<int()> body;
    std::string line;
  } cases[] = {
      {"runtime_error", [] () -> int { throw std::runtime_error("disk full"); }, "Export|disk full"},
      {"bad_alloc", [] () -> int { throw std::bad_alloc(); }, "Export|std::bad_alloc"},
      {"not an exception class", [] () -> int { throw 42; }, "Export|unknown exception"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logged().clear();
    EXPECT_EQ(guardedCall("Export", recordingLog, c.body, -4), -4);
    EXPECT_EQ(logged(), std::vector<std::string>{c.line});
  }
}

TEST_F(CoreCBoundary, VoidBodiesAndPointerResults) {
  bool ran = false;
  guardedCall("Stop", recordingLog, [&] {
    ran = true;
    throw std::logic_error("late");
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(logged(), std::vector<std::string>{"Stop|late"});
  int* none = guardedCall("Create", recordingLog, []() -> int* { throw std::runtime_error("no memory"); }, nullptr);
  EXPECT_EQ(none, nullptr);
}

TEST_F(CoreCBoundary, WithoutALogTheDebugOutputHearsIt) {
  std::string out;
  setDebugOutputSink([&](std::string_view t) { out += t; });
  EXPECT_EQ(guardedCall("Thread", nullptr, []() -> int { throw std::runtime_error("boom"); }, 0), 0);
  setDebugOutputSink({});
  EXPECT_EQ(out, "Thread: boom\n");
}

}  // namespace
}  // namespace platform
