#include "base/ods_trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/folders.h"
#include "platform/virtual_clock.h"

namespace zorv {
namespace {

// A trace made with the program folder pointed at a scratch folder, on virtual time, with the
// debugger output recorded.
class OdsTrace : public ::testing::Test {
 protected:
  OdsTrace() {
    env_.set("CT_EXE_DIR", folder_.path().string());
    platform::setDebugOutputSink([this](std::string_view line) { lines_.emplace_back(line); });
    clock_.advance(5000);
  }
  ~OdsTrace() override { platform::setDebugOutputSink(nullptr); }
  void putMarker(const std::string& name) { std::ofstream(folder_ / name) << ""; }

  platform::testing::TestFolder folder_{"ods"};
  platform::testing::ScopedEnv env_;
  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
  std::vector<std::string> lines_;
  const std::string program_ = platform::folders::exeName();
};

TEST_F(OdsTrace, NestedBlocksDrawATreeWithTheirTimes) {
  putMarker("ODS");
  TZorvODS trace;
  ASSERT_TRUE(trace.Enabled());
  trace.Start("Load");
  clock_.advance(10);
  trace.Start("Parse");
  trace.Print("half way");
  clock_.advance(20);
  trace.Stop();
  clock_.advance(10);
  trace.Stop();
  trace.Stop();
  const std::vector<std::string> expected = {
      program_ + ": 5000\t  ┌ODS_Start Load",
      program_ + ": 5010\t  │   ┌ODS_Start Parse",
      program_ + ": 5010\t【ODS_Print: half way】",
      program_ + ": 5030\t  │   └ODS_Stop  Parse:\t  20 ms",
      program_ + ": 5040\t  └ODS_Stop  Load:\t  40 ms",
  };
  EXPECT_EQ(lines_, expected) << "a stop without an open block writes nothing";
  EXPECT_EQ(trace.Depth(), 0);
}

TEST_F(OdsTrace, NothingWithoutTheMarkerFile) {
  const struct {
    const char* name;
    bool makeFolder;
  } rows[] = {{"no marker", false}, {"a folder named ODS", true}, {"another file", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.makeFolder) std::filesystem::create_directory(folder_ / "ODS");
    if (std::string(row.name) == "another file") putMarker("ods.txt");
    TZorvODS trace;
    EXPECT_FALSE(trace.Enabled());
    trace.Start("A");
    trace.Print("x");
    EXPECT_EQ(trace.Depth(), 0) << "the stack is untouched";
    trace.Stop();
    EXPECT_TRUE(lines_.empty());
  }
}

TEST_F(OdsTrace, TheMarkerIsLookedAtOnce) {
  TZorvODS trace;
  putMarker("ODS");
  trace.Print("late");
  EXPECT_TRUE(lines_.empty());
}

TEST_F(OdsTrace, TicksWrapAsThe32BitTickCount) {
  putMarker("ODS");
  clock_.advance(0x7FFFFFFFLL - 5000 - 5);  // 5 ms before the tick count turns negative
  TZorvODS trace;
  trace.Start("Wrap");
  clock_.advance(10);
  trace.Stop();
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[0], program_ + ": 2147483642\t  ┌ODS_Start Wrap");
  EXPECT_EQ(lines_[1], program_ + ": -2147483644\t  └ODS_Stop  Wrap:\t  10 ms");
}

}  // namespace
}  // namespace zorv
