#include "platform/vcl/track_bar.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/win_testing/runtime_fixture.h"

namespace vcl {
namespace {

using TrackBars = platform::win::testing::FreshRuntime;

TEST_F(TrackBars, PositionStaysInTheRangeAndEachChangeIsTold) {
  TTrackBar bar;
  bar.SetBounds(0, 0, 120, 30);  // a channel of 100 pixels from x = 10
  bar.SetRange(1, 50);
  std::vector<int> told;
  bar.OnChange = [&](platform::TObject*) { told.push_back(bar.Position()); };
  struct Step {
    const char* name;
    std::function<void()> act;
    int position;
  } steps[] = {
      {"below the range", [&] { bar.SetPosition(-3); }, 1},
      {"inside", [&] { bar.SetPosition(20); }, 20},
      {"the same again: no change", [&] { bar.SetPosition(20); }, 20},
      {"above the range", [&] { bar.SetPosition(99); }, 50},
      {"a press at the channel's middle", [&] { bar.MouseDown(mbLeft, {}, 60, 15); }, 26},
      {"a drag to the left end", [&] { bar.MouseMove(TShiftState{ssLeft}, 0, 15); }, 1},
      {"a move without a button", [&] { bar.MouseMove({}, 110, 15); }, 1},
      {"the right arrow", [&] { std::uint16_t key = VK_RIGHT; bar.KeyDown(key, {}); }, 2},
      {"a narrower range takes the position in", [&] { bar.SetRange(5, 10); }, 5},
  };
  std::vector<int> expected;
  int last = bar.Position();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(bar.Position(), s.position);
    if (s.position != last) expected.push_back(s.position);
    last = s.position;
  }
  EXPECT_EQ(told, expected);
}

}  // namespace
}  // namespace vcl
