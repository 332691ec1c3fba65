#include "platform/win/touch.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core_testing/test_folder.h"
#include "platform/registry.h"
#include "platform/win_testing/runtime_fixture.h"

namespace platform::win {
namespace {

class Touch : public testing::FreshRuntime {
 protected:
  Touch() { env_.set("XDG_CONFIG_HOME", config_.path().string()); }
  static TOUCHINPUT record(std::uint32_t id, std::uint32_t flags, int x, int y) {
    TOUCHINPUT t;
    t.dwID = id;
    t.dwFlags = flags;
    t.x = x;
    t.y = y;
    return t;
  }

 private:
  platform::testing::TestFolder config_{"touch-config"};
  platform::testing::ScopedEnv env_;
};

TEST_F(Touch, ExtraInformationIsThatOfTheInputBeingHandled) {
  EXPECT_EQ(GetMessageExtraInfo(), 0);
  {
    ScopedMessageExtraInfo pen(3);
    EXPECT_EQ(GetMessageExtraInfo(), 3);
    {
      ScopedMessageExtraInfo touch(kTouchMouseSignature);
      EXPECT_EQ(GetMessageExtraInfo() & kMouseSignatureMask, kTouchMouseSignature);
    }
    EXPECT_EQ(GetMessageExtraInfo(), 3);
  }
  EXPECT_EQ(GetMessageExtraInfo(), 0);
}

TEST_F(Touch, TheHandlerReadsTheRecordsAndEveryHandleIsClosedAfterIt) {
  std::vector<TOUCHINPUT> read;
  LPARAM kept = 0;
  bool closeInHandler = true;
  const HWND w = CreateWindow("TTouchTarget", "", [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg != WM_TOUCH) return 0;
    std::vector<TOUCHINPUT> inputs(LoWord(wParam));
    EXPECT_FALSE(GetTouchInputInfo(lParam, LoWord(wParam) + 1, inputs.data(), sizeof(TOUCHINPUT)));
    EXPECT_FALSE(GetTouchInputInfo(lParam, LoWord(wParam), inputs.data(), 40 - 1));
    if (GetTouchInputInfo(lParam, LoWord(wParam), inputs.data(), sizeof(TOUCHINPUT))) read = inputs;
    kept = lParam;
    if (closeInHandler) {
      EXPECT_TRUE(CloseTouchInputHandle(lParam));
    }
    return 0;
  });
  ASSERT_TRUE(w);
  ASSERT_TRUE(PostTouchInput(w, {record(7, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY, 150000, 90000),
                                 record(9, TOUCHEVENTF_MOVE, 100, 200)}));
  EXPECT_EQ(OpenTouchHandleCount(), 1);  // until the message runs
  PumpMessages();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].dwID, 7u);
  EXPECT_EQ(read[0].dwFlags, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY);
  EXPECT_EQ(read[0].x, 150000);
  EXPECT_EQ(read[1].y, 200);
  EXPECT_EQ(OpenTouchHandleCount(), 0);
  EXPECT_FALSE(CloseTouchInputHandle(kept));

  // A handler that leaves its handle open: closed after it; so is one of a message whose
  // window went away before it ran.
  closeInHandler = false;
  ASSERT_TRUE(PostTouchInput(w, {record(1, TOUCHEVENTF_UP, 0, 0)}));
  PumpMessages();
  EXPECT_EQ(OpenTouchHandleCount(), 0);
  EXPECT_FALSE(GetTouchInputInfo(kept, 1, read.data(), sizeof(TOUCHINPUT)));
  ASSERT_TRUE(PostTouchInput(w, {record(1, TOUCHEVENTF_DOWN, 0, 0)}));
  DestroyWindow(w);
  PumpMessages();
  EXPECT_EQ(OpenTouchHandleCount(), 0);
  EXPECT_FALSE(PostTouchInput(w, {record(1, TOUCHEVENTF_DOWN, 0, 0)}));
  EXPECT_FALSE(PostTouchInput(0, {record(1, TOUCHEVENTF_DOWN, 0, 0)}));
}

TEST_F(Touch, GesturesAndTheirConfigurations) {
  GESTUREINFO seen;
  const HWND w = CreateWindow("TGestureTarget", "", [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg != WM_GESTURE) return 0;
    EXPECT_EQ(wParam, GID_ZOOM);
    GESTUREINFO wrongSize;
    wrongSize.cbSize = 4;
    EXPECT_FALSE(GetGestureInfo(lParam, &wrongSize));
    EXPECT_TRUE(GetGestureInfo(lParam, &seen));
    return 0;  // left open: closed after the handler
  });
  GESTUREINFO zoom;
  zoom.dwID = GID_ZOOM;
  zoom.ullArguments = 250;
  zoom.ptsLocationX = 40;
  ASSERT_TRUE(PostGesture(w, zoom));
  PumpMessages();
  EXPECT_EQ(seen.ullArguments, 250u);
  EXPECT_EQ(seen.ptsLocationX, 40);
  EXPECT_EQ(OpenTouchHandleCount(), 0);

  const GESTURECONFIG all[] = {{0, 1, 0}};
  EXPECT_TRUE(SetGestureConfig(w, 0, 1, all, sizeof(GESTURECONFIG)));
  EXPECT_EQ(GestureConfigOf(w), std::vector<GESTURECONFIG>(all, all + 1));
  EXPECT_FALSE(SetGestureConfig(w, 0, 1, all, 8));
  EXPECT_FALSE(SetGestureConfig(0, 0, 1, all, sizeof(GESTURECONFIG)));
  DestroyWindow(w);
}

TEST_F(Touch, LogPixelsGivesTheScaleOfVirtualisedPrograms) {
  EXPECT_EQ(LogPixelsScale(), 100);  // no key
  EXPECT_EQ(LogPixelsPerInch(), 96);
  Registry reg;
  ASSERT_TRUE(reg.openKey("\\Control Panel\\Desktop", true));
  EXPECT_EQ(LogPixelsScale(), 100);  // no value
  EXPECT_EQ(LogPixelsPerInch(), 96);
  const struct {
    int logPixels, scale, perInch;
  } cases[] = {{96, 100, 96}, {120, 125, 120}, {144, 150, 144}, {192, 200, 192}, {168, 100, 168}, {0, 100, 96},
               {-5, 100, 96}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logPixels);
    ASSERT_TRUE(reg.writeInteger("LogPixels", c.logPixels));
    EXPECT_EQ(LogPixelsScale(), c.scale);  // read at every call
    EXPECT_EQ(LogPixelsPerInch(), c.perInch);
  }
}

}  // namespace
}  // namespace platform::win
