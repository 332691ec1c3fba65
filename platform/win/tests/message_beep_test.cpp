// MessageBeep rings the bell of the display in use, or reaches the sink a test set instead.

#include "platform/win/message_beep.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/display.h"

namespace platform::win {
namespace {

class BellDisplay : public Display {
 public:
  void WindowChanged(HWND) override {}
  void WindowDestroyed(HWND) override {}
  std::vector<Rect> Monitors() override { return {}; }
  std::optional<Rect> WorkArea() override { return std::nullopt; }
  std::optional<Point> CursorPos() override { return std::nullopt; }
  void MoveCursor(Point) override {}
  void Activate(HWND) override {}
  bool GrabHotKey(unsigned, unsigned) override { return false; }
  void UngrabHotKey(unsigned, unsigned) override {}
  void Bell() override { ++bells; }
  int bells = 0;
};

TEST(MessageBeep, RingsTheDisplaysBellOrReachesTheSink) {
  EXPECT_TRUE(MessageBeep(0)) << "no display: silent, still true";
  auto display = std::make_shared<BellDisplay>();
  SetDisplay(display);
  EXPECT_TRUE(MessageBeep(0x30));
  EXPECT_EQ(display->bells, 1);

  std::vector<UINT> heard;
  setMessageBeepSink([&](UINT type) { heard.push_back(type); });
  MessageBeep(0);
  MessageBeep(0xFFFFFFFF);
  setMessageBeepSink({});
  EXPECT_EQ(heard, (std::vector<UINT>{0, 0xFFFFFFFF}));
  EXPECT_EQ(display->bells, 1) << "a sink replaces the bell";
  MessageBeep(0);
  EXPECT_EQ(display->bells, 2) << "without the sink the bell rings again";
  SetDisplay(nullptr);
}

}  // namespace
}  // namespace platform::win
