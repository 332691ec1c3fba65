#include "main_form.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/common_fn.h"
#include "base/log_queue.h"
#include "base/single_instance.h"
#include "platform/debug_output.h"
#include "platform/main_loop.h"
#include "platform/virtual_clock.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"

namespace hubdeck {
namespace {

using namespace platform::win;
using platform::win::testing::ChildProcess;

const std::string kHubdeck = HUBDECK_PATH;

class Hubdeck : public platform::win::testing::FreshRuntime {};

TEST_F(Hubdeck, LogLinesStartWithTheLocalTime) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  platform::VirtualClock vc(1'626'324'095'123);  // 2021-07-15 04:41:35.123 UTC
  platform::ScopedClock use(vc);
  EXPECT_EQ(zorv::TCommonfn::LogTimePrefix(), "[2021-07-15>04:41:35:123]");
}

TEST_F(Hubdeck, MainFormIsAHiddenWindowFoundByItsClassAndItsHotKeyTogglesIt) {
  std::vector<std::string> logged;
  platform::setDebugOutputSink([&](std::string_view t) { logged.emplace_back(t); });
  ASSERT_FALSE(zorv::TZorvOneApp::CheckOneApp(kHubdeckGuid, {"{\"toolName\":\"tttNone\"}"}));
  platform::MainLoop loop;
  {
    zorv::TShowLogStrWork logQueue(loop);
    TMainForm form(loop, logQueue);
    HWND w = FindWindow("TMainForm{6D1417A3-1008-4CC9-9062-4867A2E8005B}");
    EXPECT_EQ(w, form.Handle());
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_TRUE(PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, 0x74));
    loop.processPending();
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetForegroundWindow(), w);
    PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, 0x74);
    loop.processPending();
    EXPECT_FALSE(IsWindowVisible(w));
  }  // the queue delivers what is pending when it ends
  platform::setDebugOutputSink({});
  zorv::TZorvOneApp::Close();
  ASSERT_EQ(logged.size(), 1u);
  std::regex expected(
      R"(\[\d{4}-\d\d-\d\d>\d\d:\d\d:\d\d:\d{3}\] \(DoParseParams\) 参数数量:1\n)"
      R"(\[\d{4}-\d\d-\d\d>\d\d:\d\d:\d\d:\d{3}\] \(DoParseParams\) 参数0:\{"toolName":"tttNone"\})");
  EXPECT_TRUE(std::regex_match(logged[0], expected)) << logged[0];
}

// The log text of a line without its time prefix.
std::string withoutPrefix(const std::optional<std::string>& line) {
  if (!line) return "<no line>";
  auto end = line->find(']');
  return end == std::string::npos ? *line : line->substr(end + 1);
}

TEST_F(Hubdeck, ASecondStartForwardsItsParametersToTheFirst) {
  ChildProcess first({kHubdeck, "first"}, ChildProcess::StdoutAndStderr);
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数数量:1");
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数0:first");

  ChildProcess second({kHubdeck, "{\"toolName\":\"tttScreenMark\"}", "class"});
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数数量:2");
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数0:{\"toolName\":\"tttScreenMark\"}");
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数1:class");

  ChildProcess tooLong({kHubdeck, std::string(1100, 'x')}, ChildProcess::StdoutAndStderr);
  EXPECT_EQ(tooLong.wait(), 1);
  EXPECT_NE(tooLong.readLine()->find("hubdeck: the parameters take 1102 UTF-16 units"), std::string::npos);

  // A start without parameters ends the running Hubdeck.
  ChildProcess last({kHubdeck});
  EXPECT_EQ(last.wait(), 0);
  EXPECT_EQ(first.wait(), 0);
}

TEST_F(Hubdeck, SigtermEndsItCleanly) {
  ChildProcess first({kHubdeck, "x"}, ChildProcess::StdoutAndStderr);
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数数量:1");
  ASSERT_NE(FindWindow(TMainForm::WindowClassName()), 0u);
  ::kill(first.pid(), SIGTERM);
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数0:x") << "the log is flushed";
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(FindWindow(TMainForm::WindowClassName()), 0u);
  for (const auto& e : std::filesystem::directory_iterator(runtimeBase() + "/classroom-tools"))
    EXPECT_NE(e.path().filename().string().rfind("p-", 0), 0u) << e.path() << " is left behind";
  ChildProcess next({kHubdeck, "y"}, ChildProcess::StdoutAndStderr);
  EXPECT_EQ(withoutPrefix(next.readLine()), " (DoParseParams) 参数数量:1") << "the next start is the first";
}

}  // namespace
}  // namespace hubdeck
