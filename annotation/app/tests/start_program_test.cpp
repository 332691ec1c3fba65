// Annotation's start program, run as a person's desktop runs it: with no instance running it
// replaces itself with the program beside it, and only with that one.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core_testing/test_folder.h"
#include "platform/win_testing/child_process.h"

namespace annotation::testing {
namespace {

namespace fs = std::filesystem;
using platform::win::testing::RunWithoutOwnPath;

// A start that cannot read where its own file lies (the preloaded library hides /proc/self/exe
// and the path it was started by) does not look for the program in the folder it was started
// from: a file named like the program there is never run, and the start says why and ends
// with 1.
TEST(StartProgram, WithoutItsOwnPathItRunsNothingFromTheCurrentFolder) {
  platform::testing::TestFolder folder("annotation-start");
  const fs::path planted = folder.path() / "annotation-program";
  const fs::path ran = folder.path() / "ran";
  {
    std::ofstream script(planted);
    script << "#!/bin/sh\ntouch '" << ran.string() << "'\n";
  }
  fs::permissions(planted, fs::perms::owner_all);
  const auto start = RunWithoutOwnPath(NO_OWN_PATH_PRELOAD, folder.path().string(), {ANNOTATION_PATH, "hctNone"});
  EXPECT_EQ(start.exitCode, 1) << start.said;
  EXPECT_FALSE(fs::exists(ran)) << "the file in the current folder was run";
  EXPECT_NE(start.said.find("annotation: cannot tell where this program lies"), std::string::npos) << start.said;
}

// The program itself, started where it cannot tell where its own file lies (no /proc, no path
// it was started by), takes its board program, pictures and language files from no folder: it
// says why and ends with 1 before it starts anything.
TEST(StartProgram, TheProgramWithoutItsOwnPathDoesNotStart) {
  platform::testing::TestFolder folder("annotation-program");
  const auto program =
      RunWithoutOwnPath(NO_OWN_PATH_PRELOAD, folder.path().string(), {ANNOTATION_PROGRAM_PATH, "hctNone"});
  EXPECT_EQ(program.exitCode, 1) << program.said;
  EXPECT_NE(program.said.find("annotation: cannot tell where this program lies"), std::string::npos) << program.said;
}

}  // namespace
}  // namespace annotation::testing
