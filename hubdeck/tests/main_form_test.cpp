#include "main_form.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/common_fn.h"
#include "base/log_queue.h"
#include "base/single_instance.h"
#include "gdiplus_test_support.h"
#include "platform/gdiplus/image.h"
#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/main_loop.h"
#include "platform/thread.h"
#include "platform/virtual_clock.h"
#include "platform/win/named_objects.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"
#include "window_title.h"

namespace hubdeck {
namespace {

using namespace platform::win;
using platform::win::testing::ChildProcess;
namespace gdip = platform::gdiplus;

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
    TMainForm form(nullptr, logQueue);
    HWND w = FindWindow("TMainForm{6D1417A3-1008-4CC9-9062-4867A2E8005B}");
    EXPECT_EQ(w, form.Handle());
    EXPECT_EQ(GetClassName(w), TMainForm::WindowClassName());
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_TRUE(PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, 0x74));
    loop.processPending();
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(GetForegroundWindow(), w);
    PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, 0x74);
    loop.processPending();
    EXPECT_FALSE(IsWindowVisible(w));
    // Closing the window never ends Hubdeck: it shows a hidden log view and hides a shown one.
    SendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowVisible(w));
    SendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_FALSE(loop.quitting());
  }  // the form goes first; the queue then delivers what is pending when it ends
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

// The main form of a start without parameters, on a loop of the test's own.
class MainForm : public Hubdeck {
 protected:
  MainForm() {
    EXPECT_FALSE(zorv::TZorvOneApp::CheckOneApp(kHubdeckGuid, {}));
    // As the program's main does: later starts hand their lines to this form.
    zorv::TZorvOneApp::SetParamsReceiver(form->Handle());
    platform::setDebugOutputSink([this](std::string_view t) { debug.emplace_back(t); });
  }
  ~MainForm() override {
    zorv::TZorvOneApp::SetParamsReceiver(0);
    form.reset();
    queue.reset();  // delivers what is still pending to the debugger output
    platform::setDebugOutputSink({});
    zorv::TZorvOneApp::Close();
  }
  // Clicks a control where it shows on the form, as the mouse does.
  void ClickOn(vcl::TControl* control) {
    int x = control->Width() / 2, y = control->Height() / 2;
    control->ClientToParentForm(x, y);
    form->DispatchMouseDown(vcl::mbLeft, {}, x, y);
    form->DispatchMouseUp(vcl::mbLeft, {}, x, y);
  }
  // Everything logged so far, once the form and the queue are gone.
  std::string AllLogged() {
    form.reset();
    queue.reset();
    std::string all;
    for (const auto& batch : debug) all += batch + "\n";
    return all;
  }

  std::vector<std::string> debug;
  platform::MainLoop loop;
  std::unique_ptr<zorv::TShowLogStrWork> queue = std::make_unique<zorv::TShowLogStrWork>(loop);
  std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>(nullptr, *queue);
};

TEST_F(MainForm, PaintsItsLogViewAboveTheButtonsItShows) {
  EXPECT_FALSE(form->Visible()) << "the main form stays hidden";
  form->LogMemo().LogToMemo("[2026-03-10>09:15:02:500] (DoParseParams) 参数数量:1");
  gdip::Bitmap* pixels = form->Surface();
  ASSERT_NE(pixels, nullptr);
  gdip::testing::savePicture(*pixels, "hubdeck_main_form");
  const vcl::TRect in = form->NonClientInsets();
  auto at = [&](vcl::TControl* c, int x, int y) {
    c->ClientToParentForm(x, y);
    return pixels->pixel(in.Left + x, in.Top + y) & 0xFFFFFFu;
  };
  auto inked = [&](vcl::TControl* c, int x0, int y0, int x1, int y1, std::uint32_t background) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(c, x, y) != background;
    return n;
  };
  const auto window = static_cast<std::uint32_t>(vcl::ColorToArgb(vcl::clWindow)) & 0xFFFFFFu;
  const auto face = static_cast<std::uint32_t>(vcl::ColorToArgb(vcl::clBtnFace)) & 0xFFFFFFu;

  // The log view takes the whole form above the button panel, which runs along its bottom.
  EXPECT_EQ(form->PnlBottom->BoundsRect().Bottom, form->ClientHeight());
  EXPECT_EQ(form->PnlBottom->Width(), form->ClientWidth());
  EXPECT_EQ(form->PnlClient->BoundsRect(), vcl::Rect(0, 0, form->ClientWidth(), form->PnlBottom->Top()));
  vcl::TControl* view = form->PnlClient;
  for (auto [x, y] : {std::pair{view->Width() - 5, 4}, {4, view->Height() - 5}, {view->Width() - 5, view->Height() - 5}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(at(view, x, y), window) << "the memo's empty part reaches the panel's corners";
  }
  EXPECT_GT(inked(form->mmoLog, 3, 2, 300, 14, window), 20) << "the logged line shows";

  // Clear and quit show their captions; the debug buttons and the log file's name are hidden.
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{form->Button1, form->Button5}) {
    SCOPED_TRACE(c->Name());
    EXPECT_GT(inked(c, 6, 5, c->Width() - 6, c->Height() - 5, face), 20) << "the caption shows";
  }
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{form->Button2, form->Button3, form->Button4,
                                                                 form->Button6, form->edtSaveLogToFile}) {
    SCOPED_TRACE(c->Name());
    EXPECT_EQ(inked(c, 0, 0, c->Width(), c->Height(), face), 0) << "hidden controls are not painted";
  }
}

TEST_F(MainForm, ClearButtonEmptiesTheLogViewAndQuitButtonEndsTheLoop) {
  form->LogMemo().LogToMemo("one\r\ntwo");
  ASSERT_EQ(form->mmoLog->Lines()->Count(), 2);
  ClickOn(form->Button1);
  EXPECT_EQ(form->mmoLog->Lines()->Count(), 0);
  EXPECT_EQ(form->mmoLog->Text(), "");
  EXPECT_FALSE(loop.quitting());

  loop.post([this] { ClickOn(form->Button5); });
  EXPECT_EQ(loop.run(), 0) << "the quit button ends the main loop";
  EXPECT_TRUE(vcl::Application().Terminated());
}

TEST_F(MainForm, DebugButtonsListPresentationsAndActivateTheTestWorkbook) {
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  form->Button2->Click();
  form->Button6->Click();  // no such workbook: the wait gives up (on the virtual clock)
  const std::string all = AllLogged();
  EXPECT_NE(all.find("] (Button2Click) PowerPoint is not connected\n"), std::string::npos) << all;
  EXPECT_NE(all.find("] (SetOfficeWindowMax) 需要激活的Excel文件:" + TMainForm::ExcelTestPath() + "\n"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("] (CheckFileOpened) 查找打开的文件次数:1000\n"), std::string::npos) << all;
}

TEST_F(MainForm, AStartForwardedWhileACommandWaitsIsTakenAtOnceAndRunsAfterThatCommand) {
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  // A later start's lines in the block, as its check writes them before it hands them over.
  auto block = platform::win::NamedMapping::openExisting(std::string(kHubdeckGuid) + kHubdeckGuid,
                                                         zorv::TZorvOneApp::kMappingSize);
  ASSERT_NE(block, nullptr);
  const std::u16string text = zorv::TZorvOneApp::ParamsText({R"({"toolName":"tttNone","userId":7})", "class"});
  std::memcpy(static_cast<char*>(block->data()) + 4, text.c_str(), (text.size() + 1) * sizeof(char16_t));

  // The later start hands them over while the test workbook's wait (about 11 s) blocks the loop.
  const platform::Millis t0 = platform::nowMs();
  std::optional<SendOutcome> outcome;
  platform::Millis answeredAfter = -1;
  {
    platform::ClockThread attach;  // time moves only while both threads wait
    std::thread later = platform::startThread("later start", [&] {
      outcome = SendMessageOrWithdraw(form->Handle(), zorv::WM_FORWARDED_PARAMS, 0, 0,
                                      zorv::TZorvOneApp::kDeliveryTimeoutMs, zorv::TZorvOneApp::kWithdrawWaitMs);
      answeredAfter = platform::nowMs() - t0;
    });
    form->Button6->Click();
    later.join();
  }
  EXPECT_EQ(outcome, SendOutcome::Handled) << "taken, not withdrawn after 10 s";
  EXPECT_LT(answeredAfter, 100) << "taken while the command waited";
  EXPECT_GE(platform::nowMs() - t0, 10'000) << "the command waited all the same";
  loop.processPending();  // the forwarded command runs once the loop is back
  const std::string all = AllLogged();
  const auto waited = all.find("] (CheckFileOpened) 查找打开的文件次数:1000\n");
  const auto forwarded = all.find("] (ChooseTool) 解析json userId:7\n");
  ASSERT_NE(waited, std::string::npos) << all;
  ASSERT_NE(forwarded, std::string::npos) << all;
  EXPECT_LT(waited, forwarded) << "it runs after the command it arrived during";
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// The activated window's title is logged up to 256 UTF-16 units, never cut inside a character.
TEST(ActivatedWindowTitle, KeepsTheFirst256Utf16UnitsOfWholeCharacters) {
  const std::string han = "\xE6\xB1\x89", smile = "\xF0\x9F\x98\x80";  // one unit, two units
  struct Row {
    std::string title, logged;
  } rows[] = {
      {repeated(han, 300), repeated(han, 256)},
      {repeated(han, 256), repeated(han, 256)},
      {repeated(han, 255) + smile + han, repeated(han, 255)},
      {repeated(han, 254) + smile + han, repeated(han, 254) + smile},
      {std::string(300, 'a'), std::string(256, 'a')},
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(ActivatedWindowTitle(r.title), r.logged) << r.title.size() << " bytes";
}

TEST_F(MainForm, ActivatedWindowsAreLoggedWithTheirTitle) {
  const HWND w = form->Handle();
  const std::string title = "\xE6\xB1\x89\xE5\xAD\x97 title";
  ASSERT_TRUE(SetWindowText(w, title));
  SendMessage(w, WM_HOOK_CBTACTIVATE, static_cast<WPARAM>(w), 0);
  const std::string all = AllLogged();
  const std::string id = std::to_string(w);
  EXPECT_NE(all.find("] (ZorvHCBTACTIVATE) " + id + " " + id + " " + title + "\n"), std::string::npos) << all;
}

TEST_F(MainForm, SetUpHookLoadsTheLibraryBesideHubdeckOnly) {
  const auto dir = tmp_ / "app/Hubdeck";
  std::filesystem::create_directories(dir);
  env_.set("CT_EXE_DIR", dir.string());
  form->Button3->Click();
  EXPECT_FALSE(form->MsgHook().Loaded()) << "no library beside Hubdeck";

  std::filesystem::copy_file(MSG_HOOK_STUB_PATH, dir / "ZorvMsgHook.so");
  form->Button3->Click();
  ASSERT_TRUE(form->MsgHook().Loaded());
  void* self = ::dlopen((dir / "ZorvMsgHook.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(self, nullptr);
  const int* setups = static_cast<int*>(::dlsym(self, "SetupHookCalls"));
  const int* ends = static_cast<int*>(::dlsym(self, "EndHookCalls"));
  EXPECT_EQ(*setups, 1);
  form->Button4->Click();
  EXPECT_EQ(*ends, 1);
  EXPECT_FALSE(form->MsgHook().Loaded());
  ::dlclose(self);

  const std::string all = AllLogged();
  EXPECT_NE(all.find("] (Button3Click):启动钩子成功！！！\n"), std::string::npos) << all;
  EXPECT_EQ(all.find("启动钩子失败"), std::string::npos) << all;
}

TEST_F(Hubdeck, TheLogViewHoldsAtMost1001LinesAndCopiesThemToItsFile) {
  vcl::TMemo view;
  vcl::TEdit fileName;
  TLogMemo memo(view, fileName);
  std::vector<std::string> debug;
  platform::setDebugOutputSink([&](std::string_view t) { debug.emplace_back(t); });
  for (int i = 0; i < 1001; ++i) memo.LogToMemo("line " + std::to_string(i));
  EXPECT_EQ(view.Lines()->Count(), 1001);
  memo.LogToMemo("one more\r\nand another");
  EXPECT_EQ(view.Text(), "one more\r\nand another");
  EXPECT_EQ(debug.back(), "one more\nand another");
  memo.LogToMemo("");
  EXPECT_EQ(view.Lines()->Count(), 2);
  platform::setDebugOutputSink({});

  const auto log = tmp_ / "hub.log";
  fileName.SetText("  " + log.string() + " ");
  memo.LogToMemo("not written: no such file and no .txt name");
  EXPECT_FALSE(std::filesystem::exists(log));
  std::ofstream(log) << "before\n";
  memo.LogToMemo("appended");
  const auto txt = tmp_ / "new.txt";
  fileName.SetText(txt.string());
  memo.LogToMemo("created");
  // Once the form is gone, lines still on their way go to the file named last.
  memo.Detach();
  memo.LogToMemo("after the form");
  std::ifstream a(log), b(txt);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), "before\nappended\n");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "created\nafter the form\n");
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
  EXPECT_EQ(withoutPrefix(first.readLine()), R"( (ZorvSendKey) 解析JSON:{"toolName":"tttsendkeys","userId":3})");
  EXPECT_EQ(withoutPrefix(first.readLine()), " (ZorvSendKeyInfoValue没有增加大括号) InfoType: InfoValue:");
  EXPECT_EQ(withoutPrefix(first.readLine()), " (ZorvSendKey) InfoType: InfoValue:{}");

  ChildProcess tooLong({kHubdeck, std::string(1100, 'x')}, ChildProcess::StdoutAndStderr);
  EXPECT_EQ(tooLong.wait(), 1);
  EXPECT_NE(tooLong.readLine()->find("hubdeck: the parameters take 1102 UTF-16 units"), std::string::npos);

  // Help and the version are answered by the start itself: the running copy gets nothing.
  for (const char* option : {"--help", "-V"}) {
    ChildProcess asked({kHubdeck, option}, ChildProcess::StdoutAndStderr);
    EXPECT_EQ(asked.wait(), 0);
    const std::optional<std::string> said = asked.readLine();
    EXPECT_EQ(said.value_or("").rfind(option == std::string("-V") ? "hubdeck " : "Usage: hubdeck", 0), 0u) << said.value_or("");
  }

  // A forwarded start with more than three lines ends the running Hubdeck.
  ChildProcess last({kHubdeck, "a", "b", "c", "d"});
  EXPECT_EQ(last.wait(), 0);
  EXPECT_EQ(withoutPrefix(first.readLine()), " (WMForwardedParams) 参数数量:4");
  EXPECT_EQ(first.wait(), 0);
}

TEST_F(Hubdeck, AStartInTheTranslatorsModeWritesItsLanguageFile) {
  // Language.ini beside the program folder names a folder of its own: the translators' mode.
  const std::filesystem::path app = tmp_ / "app";
  std::filesystem::create_directories(app / "bin");
  std::filesystem::create_directories(app / "Languages" / "Work");
  std::ofstream(app / "Languages" / "Language.ini") << "[Language]\nLanguagePath=Work\n";
  env_.set("CT_EXE_DIR", (app / "bin").string());
  ChildProcess first({kHubdeck, R"({"toolName":"tttNone","platform":"class"})"}, ChildProcess::StdoutAndStderr);
  EXPECT_EQ(withoutPrefix(first.readLine()), " (DoParseParams) 参数数量:1");
  ChildProcess last({kHubdeck});  // a forward without lines ends the running copy
  EXPECT_EQ(last.wait(), 0);
  std::optional<std::string> line;
  while ((line = first.readLine()) && withoutPrefix(line) != " (WMForwardedParams) 参数数量:0") {
  }
  EXPECT_TRUE(line) << "the running copy logged the empty forward";
  EXPECT_EQ(first.wait(), 0);
  std::ifstream lng(app / "Languages" / "Work" / "hubdeck.lng");
  std::string text(std::istreambuf_iterator<char>(lng), {});
  EXPECT_NE(text.find("[Language]"), std::string::npos) << "the language file was written back:\n" << text;
}

// Started where it cannot tell where its own file lies (no /proc, no path it was started by),
// the program takes its libraries, pictures and language files from no folder: it says why
// and ends with 1 before it starts anything.
TEST(HubdeckStart, WithoutItsOwnPathItDoesNotStart) {
  platform::testing::TestFolder folder("hubdeck-no-own-path");
  const auto program = platform::win::testing::RunWithoutOwnPath(NO_OWN_PATH_PRELOAD, folder.path().string(), {kHubdeck, R"({\"toolName\":\"tttNone\",\"platform\":\"class\"})"});
  EXPECT_EQ(program.exitCode, 1) << program.said;
  EXPECT_NE(program.said.find("hubdeck: cannot tell where this program lies"), std::string::npos) << program.said;
}

}  // namespace
}  // namespace hubdeck
