#include "main_form.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/common_fn.h"
#include "base/log_queue.h"
#include "base/single_instance.h"
#include "platform/core_testing/test_folder.h"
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

// Real time (the programs started here run on it); data and settings in the test's folder.
class Hubdeck : public platform::win::testing::FreshRuntime {
 protected:
  Hubdeck() {
    env_.set("XDG_DATA_HOME", (tmp_ / "data").string()).set("XDG_CONFIG_HOME", (tmp_ / "config").string());
  }
  platform::testing::TestFolder tmp_{"hubdeck"};
  platform::testing::ScopedEnv env_;
};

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
  ASSERT_FALSE(zorv::TZorvOneApp::CheckOneApp(kHubdeckGuid, {"{\"toolName\":\"tttNone\"}", "class"}));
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
  std::string all;
  for (const auto& batch : logged) all += (all.empty() ? "" : "\n") + batch;
  const std::string t = R"(\[\d{4}-\d\d-\d\d>\d\d:\d\d:\d\d:\d{3}\])";
  std::regex expected(t + R"( \(DoParseParams\) 参数数量:2\n)" + t + R"( \(DoParseParams\) 参数0:\{"toolName":"tttNone"\}\n)" +
                      t + R"( \(DoParseParams\) 参数1:class\n)" + t +
                      R"( \(DoParseParams\) \{"toolName":"tttNone"\} class\n)" + t + R"( \(ChooseTool\) 工具:tttNone\n)" +
                      t + R"( \(ChooseTool\) 解析json userId:0)");
  EXPECT_TRUE(std::regex_match(all, expected)) << all;
}

TEST_F(Hubdeck, TheLogViewHoldsAtMost1001LinesAndCopiesThemToItsFile) {
  TLogMemo memo;
  std::vector<std::string> debug;
  platform::setDebugOutputSink([&](std::string_view t) { debug.emplace_back(t); });
  for (int i = 0; i < 1001; ++i) memo.LogToMemo("line " + std::to_string(i));
  EXPECT_EQ(memo.Lines().size(), 1001u);
  memo.LogToMemo("one more\r\nand another");
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"one more", "and another"}));
  EXPECT_EQ(debug.back(), "one more\nand another");
  memo.LogToMemo("");
  EXPECT_EQ(memo.Lines().size(), 2u);
  platform::setDebugOutputSink({});

  const auto log = tmp_ / "hub.log";
  memo.SetSaveLogToFile("  " + log.string() + " ");
  memo.LogToMemo("not written: no such file and no .txt name");
  EXPECT_FALSE(std::filesystem::exists(log));
  std::ofstream(log) << "before\n";
  memo.LogToMemo("appended");
  const auto txt = tmp_ / "new.txt";
  memo.SetSaveLogToFile(txt.string());
  memo.LogToMemo("created");
  std::ifstream a(log), b(txt);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), "before\nappended\n");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "created\n");
}

// The log text of a line without its time prefix.
std::string withoutPrefix(const std::optional<std::string>& line) {
  if (!line) return "<no line>";
  auto end = line->find(']');
  return end == std::string::npos ? *line : line->substr(end + 1);
}

TEST_F(Hubdeck, ASecondStartForwardsItsCommandWhichTheFirstDispatches) {
  ChildProcess first({kHubdeck, R"({"toolName":"tttNone","platform":"class"})"}, ChildProcess::StdoutAndStderr);
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数数量:1");
  EXPECT_EQ(withoutPrefix(first.readLine()), R"( (DoParseParams) 参数0:{"toolName":"tttNone","platform":"class"})");
  EXPECT_EQ(withoutPrefix(first.readLine()), R"( (DoParseParams) {"toolName":"tttNone","platform":"class"} class)");
  EXPECT_EQ(withoutPrefix(first.readLine()), " (ChooseTool) 工具:tttNone");
  EXPECT_EQ(withoutPrefix(first.readLine()), " (ChooseTool) 解析json userId:0");

  ChildProcess second({kHubdeck, R"({"toolName":"tttsendkeys","userId":3})", "class"});
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数数量:2");
  EXPECT_EQ(withoutPrefix(first.readLine()), R"( (DoParseParams) 参数0:{"toolName":"tttsendkeys","userId":3})");
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数1:class");
  EXPECT_EQ(withoutPrefix(first.readLine()), R"( (DoParseParams) {"toolName":"tttsendkeys","userId":3} class)");
  EXPECT_EQ(withoutPrefix(first.readLine()), " (ChooseTool) 工具:tttSendKeys");
  EXPECT_EQ(withoutPrefix(first.readLine()), " (ChooseTool) 解析json userId:3");
  EXPECT_EQ(withoutPrefix(first.readLine()),
            R"( (ZorvSendKey) not available yet in this build: {"toolName":"tttsendkeys","userId":3})");

  ChildProcess tooLong({kHubdeck, std::string(1100, 'x')}, ChildProcess::StdoutAndStderr);
  EXPECT_EQ(tooLong.wait(), 1);
  EXPECT_NE(tooLong.readLine()->find("hubdeck: the parameters take 1102 UTF-16 units"), std::string::npos);

  // A forwarded start with more than three lines ends the running Hubdeck.
  ChildProcess last({kHubdeck, "a", "b", "c", "d"});
  EXPECT_EQ(last.wait(), 0);
  EXPECT_EQ(withoutPrefix(first.readLine()), " (WMForwardedParams) 参数数量:4");
  EXPECT_EQ(first.wait(), 0);
}

}  // namespace
}  // namespace hubdeck
