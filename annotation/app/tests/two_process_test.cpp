// Two real processes: Annotation's start-up with recording tool forms (each call a line on its
// stdout) as the first start, later starts forwarding their parameters to it, and commands
// sent to it from this process.

#include <signal.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "annotation/common/app_messages.h"
#include "annotation/common/hard_toolbar.h"
#include "main_form_fixture.h"
#include "platform/win_testing/child_process.h"

namespace annotation::testing {
namespace {

using platform::win::testing::ChildProcess;

const std::string kProgram = ANNOTATION_RECORDING_PATH;

class TwoProcesses : public UserFolders {
 protected:
  // Lines up to and including `last`; stops at the end of the output.
  Lines ReadThrough(ChildProcess& p, const std::string& last) {
    Lines lines;
    while (auto line = p.readLine()) {
      lines.push_back(*line);
      if (*line == last) break;
    }
    return lines;
  }
  int Start(const std::vector<std::string>& params) {
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), params.begin(), params.end());
    ChildProcess second(argv);
    return second.wait();
  }
};

TEST_F(TwoProcesses, ASecondStartForwardsAndTheFirstAnswersAcrossProcesses) {
  ChildProcess first({kProgram, "LongPressFirstPen", "1"});
  EXPECT_EQ(ReadThrough(first, "ready"), (Lines{"create pen popup 1", "pen popup 1: show side 1 own place", "ready"}));
  const win::HWND window = THardToolBarCmd::FindAnnotationWindow(false);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(win::GetClassName(window), std::string(kAnnotationWindowClass));

  // A second start with a value name acts (the popup is dropped first); exit 0.
  EXPECT_EQ(Start({"hctNormalPen"}), 0);
  EXPECT_EQ(ReadThrough(first, "overlay: mode NormalPen"),
            (Lines{"drop pen popup 1", "create overlay", "overlay: show", "overlay: mode NormalPen"}));
  // A button name counts only at the first start: nothing happens, and still exit 0.
  EXPECT_EQ(Start({"NormalPen"}), 0);

  // The probe, a wrong guard and code 5 from this process.
  EXPECT_TRUE(THardToolBarCmd::ProbeWindow(window));
  EXPECT_EQ(win::SendMessage(window, WM_HARDTOOLBAR_CMD, WindowGuard(window) ^ 1, CmdParam(hctEsc)), 0);
  EXPECT_TRUE(THardToolBarCmd::SendCmd(window, hctArtPen));
  // The next line is code 10's: neither "NormalPen" nor the wrong guard did anything.
  EXPECT_EQ(first.readLine(), "overlay: mode ArtPen");
  EXPECT_TRUE(THardToolBarCmd::SendPointCmd(window, hctLongPressEraser, 30, 40, 2));
  EXPECT_EQ(ReadThrough(first, "eraser popup: show side 2 at (30,40)"),
            (Lines{"create eraser popup", "eraser popup: show side 2 at (30,40)"}));

  // SIGTERM ends it cleanly, freeing the overlay on the way out; the next start is the first.
  ::kill(first.pid(), SIGTERM);
  EXPECT_EQ(ReadThrough(first, "free overlay"), Lines{"free overlay"});
  EXPECT_EQ(first.wait(), 0);
  ChildProcess next({kProgram, "LongPressSecondPen", "2", "1310730"});
  EXPECT_EQ(ReadThrough(next, "ready"), (Lines{"create pen popup 2", "pen popup 2: show side 2 at (10,20)", "ready"}));
  ::kill(next.pid(), SIGTERM);
  EXPECT_EQ(next.wait(), 0);
}

// Parameters longer than the single-instance block takes: a first start still runs them (there
// is nobody to hand them to); a later start cannot hand them on and says so.
TEST_F(TwoProcesses, ALongFirstStartRunsAndOnlyALongForwardIsRefused) {
  const std::string longText(1100, 't');
  ChildProcess first({kProgram, "1", longText, "6", "-1"}, ChildProcess::StdoutAndStderr);
  EXPECT_EQ(ReadThrough(first, "ready"), (Lines{"create overlay", "overlay: show", "overlay: mode NormalPen", "ready"}));
  ChildProcess tooLong({kProgram, "2", longText, "6", "-1"}, ChildProcess::StdoutAndStderr);
  EXPECT_EQ(tooLong.wait(), 1);
  EXPECT_NE(tooLong.readLine().value_or("").find("nothing was forwarded"), std::string::npos);
  ChildProcess forwarded({kProgram, "hctArtPen"});
  EXPECT_EQ(forwarded.waitFor(60'000), 0) << "the first start runs: this one forwards";
  EXPECT_EQ(first.readLine(), "overlay: mode ArtPen") << "the refused start ran nothing";
  ::kill(first.pid(), SIGTERM);
  EXPECT_EQ(first.wait(), 0);
}

// A burst of later starts while the running instance is busy with an earlier start's command:
// each start hands its parameters over and ends with 0 without waiting for that command, and
// every command runs once the loop is free.
TEST_F(TwoProcesses, ABurstOfStartsNeverWaitsForACommand) {
  ::setenv("ANNOTATION_RECORDING_HOLD", "overlay: mode ArtPen", 1);
  ChildProcess first({kProgram});
  ::unsetenv("ANNOTATION_RECORDING_HOLD");
  ASSERT_EQ(ReadThrough(first, "ready").back(), "ready");
  EXPECT_EQ(Start({"hctArtPen"}), 0);
  ASSERT_EQ(ReadThrough(first, "overlay: mode ArtPen").back(), "overlay: mode ArtPen") << "the loop is held now";

  constexpr int kStarts = 24, kAtOnce = 12;
  int ended = 0, zero = 0;
  for (int at = 0; at < kStarts; at += kAtOnce) {
    std::vector<std::unique_ptr<ChildProcess>> batch;
    for (int i = 0; i < kAtOnce; ++i) batch.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{kProgram, "hctNormalPen"}));
    // A bound for a start that hangs, not a measurement: each hand-over alone would wait 10 s.
    for (auto& start : batch) {
      const std::optional<int> code = start->waitFor(60'000);
      ended += code.has_value();
      zero += code == 0;
    }
  }
  EXPECT_EQ(ended, kStarts);
  EXPECT_EQ(zero, kStarts) << "every start handed over while the command ran";

  first.writeLine("go");
  int ran = 0;
  while (ran < kStarts) {
    const std::optional<std::string> line = first.readLine();
    if (!line) break;
    ran += *line == "overlay: mode NormalPen";
  }
  EXPECT_EQ(ran, kStarts) << "each forwarded command ran once the loop was free";
  ::kill(first.pid(), SIGTERM);
  EXPECT_EQ(first.wait(), 0);
}

}  // namespace
}  // namespace annotation::testing
