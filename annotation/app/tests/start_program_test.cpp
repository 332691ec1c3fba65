// Annotation's start program, run as a person's desktop runs it: with no instance running it
// replaces itself with the program beside it, and only with that one.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core_testing/test_folder.h"
#include "platform/win_testing/child_process.h"

namespace annotation::testing {
namespace {

namespace fs = std::filesystem;
using platform::win::testing::ChildProcess;

// A start that cannot read where its own file lies (the preloaded library hides /proc/self/exe)
// does not look for the program in the folder it was started from: a file named like the
// program there is never run, and the start says why and ends with 1.
TEST(StartProgram, WithoutItsOwnPathItRunsNothingFromTheCurrentFolder) {
  platform::testing::TestFolder folder("annotation-start");
  const fs::path planted = folder.path() / "annotation-program";
  const fs::path ran = folder.path() / "ran";
  {
    std::ofstream script(planted);
    script << "#!/bin/sh\ntouch '" << ran.string() << "'\n";
  }
  fs::permissions(planted, fs::perms::owner_all);

  const char* asan = ::getenv("ASAN_OPTIONS");
  // The address sanitizer's runtime wants to come first; the preloaded library must, to be seen.
  const std::string asanOptions = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
  ChildProcess start({"/usr/bin/env", "-C", folder.path().string(), "-u", "DISPLAY",
                      "XDG_RUNTIME_DIR=" + folder.path().string(), std::string("LD_PRELOAD=") + NO_OWN_PATH_PRELOAD,
                      "ASAN_OPTIONS=" + asanOptions, ANNOTATION_PATH, "hctNone"},
                     ChildProcess::StdoutAndStderr);
  std::string said;
  while (auto line = start.readLine()) said += *line + "\n";
  EXPECT_EQ(start.wait(), 1) << said;
  EXPECT_FALSE(fs::exists(ran)) << "the file in the current folder was run";
  EXPECT_NE(said.find("annotation: cannot tell where this program lies"), std::string::npos) << said;
}

}  // namespace
}  // namespace annotation::testing
