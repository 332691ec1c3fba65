// Which display a process's forms go to: the one its program chose at start-up, never one
// the form layer picks from the environment by itself. Each case runs in a process of its own
// (the first form connects once per process).

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "platform/core_testing/test_folder.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/win/display.h"
#include "platform/win/presenter.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/x_server.h"

namespace vcl {
namespace {

namespace win = platform::win;
using platform::x11::testing::XServer;

class X11DisplayChoice : public win::testing::FreshRuntime {
 protected:
  void SetUp() override { ASSERT_FALSE(server.name().empty()) << "Xvfb did not start"; }
  void TearDown() override { DisconnectDisplay(); }

  // A shown form, made as a program makes its first one.
  std::unique_ptr<TForm> shownForm() {
    auto f = std::make_unique<TForm>();
    f->SetBorderStyle(bsNone);
    f->SetBounds(10, 10, 40, 30);
    f->Show();
    Application().ProcessMessages();
    return f;
  }

  // Whether the server shows a window of the form's.
  bool onServer(TCustomForm& f) {
    const auto display = platform::x11::CurrentXDisplay();
    if (!display) return false;
    display->Sync();
    const xcb_window_t w = display->XWindow(f.Handle());
    if (!w) return false;
    xcb_connection_t* c = server.connection();
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  }

  XServer server;
  platform::testing::ScopedEnv env;
};

TEST_F(X11DisplayChoice, AServerNamedByTheEnvironmentAloneIsNotUsed) {
  env.set("DISPLAY", server.name());
  auto f = shownForm();
  EXPECT_FALSE(win::IsWindowPresented(f->Handle()));
  EXPECT_FALSE(CurrentFormDisplay());
  EXPECT_FALSE(win::CurrentDisplay());
  // Connecting by name needs a kind of display the program chose, too.
  EXPECT_FALSE(ConnectDisplay(server.name()));
  EXPECT_FALSE(win::IsWindowPresented(f->Handle()));
}

TEST_F(X11DisplayChoice, TheProgramsChoiceFromTheEnvironmentShowsItsFirstFormThere) {
  env.set("DISPLAY", server.name());
  platform::x11::UseDisplayFromEnvironment();
  EXPECT_EQ(win::ChosenDisplay().name, server.name());
  auto f = shownForm();
  EXPECT_TRUE(win::IsWindowPresented(f->Handle()));
  EXPECT_EQ(CurrentFormDisplay(), platform::x11::CurrentXDisplay());
  EXPECT_TRUE(onServer(*f));
}

TEST_F(X11DisplayChoice, WithoutDisplayInTheEnvironmentTheFormsStayOnTheVirtualScreen) {
  for (const char* value : {"unset", ""}) {
    SCOPED_TRACE(value);
    std::string(value) == "unset" ? env.unset("DISPLAY") : env.set("DISPLAY", value);
    platform::x11::UseDisplayFromEnvironment();
    EXPECT_TRUE(win::ChosenDisplay().name.empty());
  }
  auto f = shownForm();
  EXPECT_FALSE(win::IsWindowPresented(f->Handle()));
  EXPECT_FALSE(CurrentFormDisplay());
  // The kind chosen still connects to a server named later.
  ASSERT_TRUE(ConnectDisplay(server.name()));
  EXPECT_TRUE(win::IsWindowPresented(f->Handle()));
  EXPECT_TRUE(onServer(*f));
}

TEST_F(X11DisplayChoice, AServerThatDoesNotAnswerLeavesTheFormsOnTheVirtualScreen) {
  platform::x11::UseDisplay(":" + std::to_string(0x7FFF));
  auto f = shownForm();
  EXPECT_FALSE(win::IsWindowPresented(f->Handle()));
  EXPECT_FALSE(CurrentFormDisplay());
}

}  // namespace
}  // namespace vcl
