// The settings dialog on a real X server (an Xvfb of the test's own) with stand-in helper
// dialogs: a person closes the dialog through the window manager while one of its helper
// dialogs is open. The person is a thread of the test acting through the server only (XTest
// input, client messages, the windows it can see), while the program's loop runs.

#include <sys/stat.h>
#include <xcb/xtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "annotation/app/settings/config_form.h"
#include "annotation/app/settings/config_pen_pages.h"
#include "annotation/app/settings/show_color_button.h"
#include "annotation/common/config_info.h"
#include "base/base_form.h"
#include "platform/core_testing/test_folder.h"
#include "x11_fixture.h"

namespace vcl::x11_testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kLimit = 15s;

class ConfigX11 : public X11 {
 protected:
  ConfigX11() {
    for (const char* sub : {"data", "docs", "config", "home", "bin", "program"}) fs::create_directories(root_.path() / sub);
    env_.set("XDG_DATA_HOME", (root_.path() / "data").string())
        .set("XDG_DOCUMENTS_DIR", (root_.path() / "docs").string())
        .set("XDG_CONFIG_HOME", (root_.path() / "config").string())
        .set("HOME", (root_.path() / "home").string())
        .set("CT_EXE_DIR", (root_.path() / "program").string())
        .set("PATH", (root_.path() / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
  }

  void SetUp() override {
    X11::SetUp();
    annotation::TConfigInfo defaults;
    defaults.SetDefaults();
    ASSERT_TRUE(defaults.Save());
    annotation::ConfigInfo().SetDefaults();
  }

  void TearDown() override {
    if (form_) {
      form_->Free();
      settle();
    }
    X11::TearDown();
  }

  fs::path file(const char* name) const { return root_.path() / name; }

  // The colour helper: says it is open, waits for the person's "go", then answers `answer`
  // (a colour) or Cancel (no answer).
  void standInColourHelper(const std::string& answer) {
    const fs::path helper = root_.path() / "bin" / "zenity";
    std::ofstream(helper) << "#!/bin/sh\n: > '" << file("opened").string() << "'\n"
                          << "i=0; while [ ! -e '" << file("go").string() << "' ] && [ $i -lt 1500 ]; do sleep 0.01; i=$((i+1)); done\n"
                          << (answer.empty() ? "exit 1\n" : "echo '" + answer + "'\n");
    ::chmod(helper.c_str(), 0755);
  }

  annotation::TConfigForm& open() {
    form_ = zorv::TBaseForm::New<annotation::TConfigForm>(nullptr, [this] { destroyed_ = true; });
    form_->ShowPage(annotation::TConfigForm::kPageScreenMark);
    settle();
    return *form_;
  }

  std::pair<int, int> centre(const TControl& control) {
    int x = control.Width() / 2, y = control.Height() / 2;
    control.ClientToScreen(x, y);
    return {x, y};
  }

  annotation::TScreenMarkPage& penPage() {
    for (const auto& page : form_->ConfigPages())
      if (auto* found = dynamic_cast<annotation::TScreenMarkPage*>(page.get())) return *found;
    throw std::logic_error("no pen page");
  }

  // The program's loop runs until `done` or the limit.
  bool runUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kLimit;
    Application().Loop().runUntil([&] { return done() || std::chrono::steady_clock::now() > end; });
    return done();
  }

  // The person's side: the server's top-level windows titled `title` that are viewable.
  xcb_window_t viewableTitled(xcb_connection_t* conn, const std::string& title) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn, xcb_query_tree(conn, server.root()), nullptr));
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
      if (viewable(children[i]) && (textProperty(children[i], "_NET_WM_NAME") == title ||
                                    textProperty(children[i], "WM_NAME") == title))
        return children[i];
    return 0;
  }

  // What a window manager sends when the person clicks a window's close button.
  void closeByWindowManager(xcb_window_t w) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.window = w;
    e.format = 32;
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    server.sync();
  }

  template <class Pred>
  static bool waitFor(Pred pred) {
    const auto end = std::chrono::steady_clock::now() + kLimit;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  // Turns of the program's loop, counted by a timer of the program's, so the person knows the
  // program has read what the server gave it.
  std::atomic<int> turns_{0};
  void countTurns() {
    ticker_ = std::make_unique<TTimer>(nullptr);
    ticker_->SetInterval(10);
    ticker_->OnTimer = [this](platform::TObject*) { ++turns_; };
    ticker_->SetEnabled(true);
  }
  void waitTurns(int n) {
    const int from = turns_;
    waitFor([&] { return turns_ >= from + n; });
  }

  platform::testing::TestFolder root_{"annotation_config_x11"};
  platform::testing::ScopedEnv env_;
  annotation::TConfigForm* form_ = nullptr;
  std::atomic<bool> destroyed_{false};
  std::unique_ptr<TTimer> ticker_;
};

TEST_F(ConfigX11, ClosedWhileItsColourDialogIsOpenTheDialogGoesOnlyAfterTheHelperReturns) {
  standInColourHelper("");  // the person cancels the colour dialog
  annotation::TConfigForm& form = open();
  const xcb_window_t settings = xwindow(form);
  const auto [bx, by] = centre(*penPage().Pen(1).btnPenColor);
  countTurns();

  std::atomic<bool> closedDuringHelper{false};
  std::thread person([&] {
    if (!waitFor([&] { return fs::exists(file("opened")); })) return;
    closeByWindowManager(settings);
    waitTurns(3);
    closedDuringHelper = destroyed_.load();
    std::ofstream{file("go")};
  });
  server.click(1, bx, by);
  const bool gone = runUntil([&] { return destroyed_.load(); });
  person.join();
  EXPECT_FALSE(closedDuringHelper) << "freed under the handler waiting in its colour dialog";
  EXPECT_TRUE(gone);
  if (gone) form_ = nullptr;
  settle();
  EXPECT_FALSE(viewable(settings));
}

TEST_F(ConfigX11, ClosedWithChangesWhileTheColourDialogIsOpenTheQuestionComesAfterItAndIsAnswered) {
  standInColourHelper("rgb(0,128,0)");
  annotation::TConfigForm& form = open();
  const xcb_window_t settings = xwindow(form);
  // A change first, through the display: "恢复默认".
  const auto [rx, ry] = centre(*static_cast<TControl*>(form.FindComponent("btnRestoreDef")));
  server.click(1, rx, ry);
  settle();
  ASSERT_TRUE(form.Modified());
  const auto [bx, by] = centre(*penPage().Pen(1).btnPenColor);
  countTurns();

  std::atomic<bool> askedDuringHelper{false}, answered{false};
  std::thread person([&] {
    if (!waitFor([&] { return fs::exists(file("opened")); })) return;
    closeByWindowManager(settings);
    waitTurns(3);
    askedDuringHelper = viewableTitled(c, "确认") != 0;
    std::ofstream{file("go")};
    // The question "配置已修改，您要保存吗？": Enter takes its default button, Yes.
    if (!waitFor([&] { return viewableTitled(c, "确认") != 0; })) return;
    const win::Rect box = geometry(viewableTitled(c, "确认"));
    server.moveTo((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    server.keyDown(0xFF0D);
    server.keyUp(0xFF0D);
    answered = waitFor([&] { return viewableTitled(c, "确认") == 0; });
    if (!answered)  // the box takes no input: let it go, so the test ends
      if (xcb_window_t box = viewableTitled(c, "确认")) closeByWindowManager(box);
  });
  server.click(1, bx, by);
  const bool gone = runUntil([&] { return destroyed_.load(); });
  person.join();
  EXPECT_FALSE(askedDuringHelper) << "the question opened inside the helper's dialog, where it takes no input";
  EXPECT_TRUE(answered);
  EXPECT_TRUE(gone);
  if (gone) form_ = nullptr;
  // Yes saved the colour chosen in the helper's dialog.
  annotation::TConfigInfo saved;
  EXPECT_EQ(saved.ScreenMarkInfo()->PenData1()->GetPen()->Brush()->GetSolidColor(), 0xFF008000u);
}

// The window manager's close asked again while the save question is up is the same close: after
// Cancel the dialog stays and the question does not come back.
TEST_F(ConfigX11, ClosedAgainWhileTheSaveQuestionIsUpItIsAskedOnce) {
  annotation::TConfigForm& form = open();
  const xcb_window_t settings = xwindow(form);
  const auto [rx, ry] = centre(*static_cast<TControl*>(form.FindComponent("btnRestoreDef")));
  server.click(1, rx, ry);
  settle();
  ASSERT_TRUE(form.Modified());
  countTurns();

  std::atomic<bool> asked{false}, cancelled{false}, askedAgain{false}, done{false};
  // Esc on the question: its Cancel.
  auto cancelQuestion = [&] {
    const win::Rect box = geometry(viewableTitled(c, "确认"));
    server.moveTo((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    server.keyDown(0xFF1B);
    server.keyUp(0xFF1B);
    return waitFor([&] { return viewableTitled(c, "确认") == 0; });
  };
  std::thread person([&] {
    closeByWindowManager(settings);
    asked = waitFor([&] { return viewableTitled(c, "确认") != 0; });
    if (asked) {
      closeByWindowManager(settings);
      waitTurns(3);
      cancelled = cancelQuestion();
      waitTurns(10);
      askedAgain = viewableTitled(c, "确认") != 0;
      if (askedAgain) cancelQuestion();
    }
    done = true;
  });
  runUntil([&] { return done.load(); });
  person.join();
  ASSERT_TRUE(asked);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(askedAgain) << "the second close asked the question again after Cancel";
  EXPECT_FALSE(destroyed_.load());
  settle();
  EXPECT_TRUE(viewable(settings));
}

}  // namespace
}  // namespace vcl::x11_testing
