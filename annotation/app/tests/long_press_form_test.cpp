#include <gtest/gtest.h>

#include "annotation/app/popups/long_press_form.h"
#include "annotation/app/popups/tool_box_form.h"
#include "popups_fixture.h"

namespace annotation::testing {
namespace {

using LongPress = Popups;

constexpr int kW = 200, kH = 100;

TLongPressForm* NewPopup(TPopupNotices notices = {}) {
  auto* form = zorv::TBaseForm::New<TLongPressForm>(nullptr, std::move(notices));
  form->SetBounds(300, 200, kW, kH);
  return form;
}

TEST_F(LongPress, PlacementBesideEachEdgeKeepsThePopupInsideTheWorkArea) {
  ASSERT_EQ(win::GetWorkArea(), (win::Rect{0, 0, 1920, 1040}));
  struct Case {
    const char* name;
    TPopupPlace place;
    TPopupPos pos;
  } cases[] = {
      {"left, at the point", {0, true, 100, 300}, {100, 300}},
      {"left edge: work area left, centred on the screen's height", {0, false}, {0, 490}},
      {"right, at the point: the popup ends there", {1, true, 1900, 300}, {1700, 300}},
      {"right edge", {1, false}, {1720, 490}},
      {"top, at the point", {2, true, 500, 10}, {500, 10}},
      {"top edge: centred on the screen's width", {2, false}, {860, 0}},
      {"bottom, at the point: the popup ends there", {3, true, 500, 900}, {500, 800}},
      {"bottom edge: on the work area's bottom", {3, false}, {860, 940}},
      {"left, near the right edge: pulled left", {0, true, 1850, 300}, {1720, 300}},
      {"bottom, into the taskbar: pulled up", {3, true, 500, 1075}, {500, 940}},
      {"left of the work area: pulled right", {0, true, -50, 300}, {0, 300}},
      {"above the work area: pulled down", {2, true, 500, -30}, {500, 0}},
      {"right, at a point left of the screen", {1, true, 20, -5}, {0, 0}},
      {"side 7 with a point: where it was", {7, true, 100, 100}, {300, 200}},
      {"side 7 without: where it was", {7, false}, {300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLongPressForm* form = NewPopup();
    form->ShowAtPoint(c.place);
    EXPECT_EQ((TPopupPos{form->Left(), form->Top()}), c.pos);
    EXPECT_EQ(form->Width(), kW);
    EXPECT_EQ(form->Height(), kH);
    delete form;
  }
}

TEST_F(LongPress, WindowKindOutlineAndFocus) {
  vcl::TForm other;
  other.SetBounds(10, 10, 100, 100);
  other.Show();
  const win::HWND foreground = win::GetForegroundWindow();
  ASSERT_EQ(foreground, other.Handle());

  TToolBoxForm* form = zorv::TBaseForm::New<TToolBoxForm>(nullptr, TPopupNotices{});
  form->ShowAtPoint({1, false});
  EXPECT_EQ(win::GetForegroundWindow(), foreground);
  EXPECT_TRUE(form->Visible());
  const std::uint32_t style = vcl::GetWindowLong(form->Handle(), vcl::GWL_STYLE);
  const std::uint32_t ex = vcl::GetWindowLong(form->Handle(), vcl::GWL_EXSTYLE);
  EXPECT_TRUE(style & vcl::WS_POPUP);
  EXPECT_FALSE(style & (vcl::WS_CHILD | vcl::WS_GROUP | vcl::WS_TABSTOP));
  EXPECT_EQ(ex & (vcl::WS_EX_TOPMOST | vcl::WS_EX_TOOLWINDOW | vcl::WS_EX_NOACTIVATE),
            vcl::WS_EX_TOPMOST | vcl::WS_EX_TOOLWINDOW | vcl::WS_EX_NOACTIVATE);
  EXPECT_TRUE(win::IsTopMost(form->Handle()));

  const gp::Bitmap screen = vcl::CaptureScreen();
  const auto pixels = screen.lockBits(gp::Bitmap::LockRead);
  // The outline reaches one pixel past the right and bottom edges, so only the top-left
  // corner pixel falls outside it.
  const int l = form->Left(), t = form->Top();
  EXPECT_EQ(pixels.at(l, t), kDesktop);
  // The frame colour, 0x00A0703C as a TColor.
  EXPECT_EQ(pixels.at(l + 3, t + 3), 0xFF3C70A0u);
}

TEST_F(LongPress, SelfClosesAfterFourTicksWithThePointerOutside) {
  constexpr std::pair<int, int> in{1800, 500}, out{100, 100};
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> ticks;
    bool selfClose;
    int closedAfter;  // the tick it closes on (1-based), 0: still open
  } cases[] = {
      {"four outside", {out, out, out, out}, true, 4},
      {"three outside", {out, out, out}, true, 0},
      {"three out, one in, four out", {out, out, out, in, out, out, out, out}, true, 8},
      {"three out, one in, three out", {out, out, out, in, out, out, out}, true, 0},
      {"inside all along", {in, in, in, in, in, in}, true, 0},
      {"switched off: never", {out, out, out, out, out, out, out, out}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int destroyed = 0;
    TPopupNotices notices;
    notices.OnPopupDestroy = [&] { ++destroyed; };
    TLongPressForm* form = NewPopup(std::move(notices));
    form->ShowAtPoint({1, false});
    ASSERT_TRUE(win::GetWindowRect(form->Handle()).contains(in.first, in.second));
    if (!c.selfClose) form->SetSelfCloseEnabled(false);
    int closedAt = 0;
    for (std::size_t i = 0; i < c.ticks.size() && !closedAt; ++i) {
      Tick(c.ticks[i].first, c.ticks[i].second);
      if (!Alive(form)) closedAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(closedAt, c.closedAfter);
    if (Alive(form)) delete form;
    EXPECT_EQ(destroyed, 1);
  }
}

TEST_F(LongPress, DroppedPopupHidesAndFreesItselfWithoutNotice) {
  int destroyed = 0;
  TPopupNotices notices;
  notices.OnPopupDestroy = [&] { ++destroyed; };
  TLongPressForm* form = NewPopup(std::move(notices));
  form->ShowAtPoint({1, false});
  // The pointer stays where the popup was: a hidden popup still counts it inside.
  Tick(1800, 500);
  form->Drop();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(win::IsWindowVisible(form->Handle()));
  for (int i = 0; i < 3; ++i) Tick(100, 100);
  EXPECT_TRUE(Alive(form));
  Tick(100, 100);
  EXPECT_FALSE(Alive(form));
  EXPECT_EQ(destroyed, 0);
}

}  // namespace
}  // namespace annotation::testing
