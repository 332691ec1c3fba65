#include "annotation/app/logic/office_line.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "annotation/app/office/mouse_action.h"
#include "platform/gdiplus/pen.h"
#include "platform/thread.h"

namespace annotation {
namespace {

using zorv::TBaseFlavour;

TEST(OfficeLine, ANewLineHasARedRoundCappedPenOfWidthEightAndWaitsForNoApplication) {
  TLine line;
  EXPECT_EQ(line.DownWnd, 0u);
  EXPECT_EQ(line.LineType, lteScreen);
  EXPECT_EQ(line.WndType, wteUnknown);
  EXPECT_EQ(line.Points()->Count(), 0);
  EXPECT_FLOAT_EQ(line.PenEx()->GetWidth(), 8.0f);
  EXPECT_EQ(line.PenEx()->Brush()->GetSolidColor(), 0xFFFF0000u);
  EXPECT_EQ(line.PenEx()->GetStartCap(), platform::gdiplus::LineCapRound);
  EXPECT_EQ(line.PenEx()->GetEndCap(), platform::gdiplus::LineCapRound);
}

TEST(OfficeLine, ALineAndAListOfLinesSurviveAnXmlRoundTrip) {
  TLineList list;
  auto line = std::make_unique<TLine>();
  line->DownWnd = 0x1234;
  line->LineType = lteOffice;
  line->WndType = wteVisio;
  line->PenEx()->SetWidth(3.5f);
  line->PenEx()->Brush()->SetSolidColor(0x80102030);
  line->Points()->AddXY(1.5f, 2);
  line->Points()->AddXY(-3, 4.25f);
  list.AddLine(std::move(line));
  list.AddLine(std::make_unique<TLine>());

  const std::string xml = list.SaveToString(TBaseFlavour::Annotation);
  EXPECT_NE(xml.find("WndType=\"wteVisio\""), std::string::npos) << xml;
  TLineList copy;
  copy.LoadFromString(xml);
  ASSERT_EQ(copy.Count(), 2);
  TLine& back = *copy.GetItem(0);
  EXPECT_EQ(back.DownWnd, 0x1234u);
  EXPECT_EQ(back.LineType, lteOffice);
  EXPECT_EQ(back.WndType, wteVisio);
  EXPECT_FLOAT_EQ(back.PenEx()->GetWidth(), 3.5f);
  EXPECT_EQ(back.PenEx()->Brush()->GetSolidColor(), 0x80102030u);
  ASSERT_EQ(back.Points()->Count(), 2);
  EXPECT_EQ(back.Points()->GetPointAt(1).X, -3.0f);
  EXPECT_EQ(back.Points()->GetPointAt(1).Y, 4.25f);
  EXPECT_EQ(copy.GetItem(1)->WndType, wteUnknown);
  EXPECT_EQ(copy.SaveToString(TBaseFlavour::Annotation), xml);

  TLine assigned;
  assigned.Assign(&back);
  EXPECT_EQ(assigned.DownWnd, 0x1234u);
  EXPECT_EQ(assigned.WndType, wteVisio);
  EXPECT_EQ(assigned.PenEx()->Brush()->GetSolidColor(), 0x80102030u);
  EXPECT_EQ(assigned.Points()->GetPointArray(), back.Points()->GetPointArray());
}

// The line thread sees a new line only through the wake-up AddLine gives: on the real clock
// a lost one would leave the stroke waiting for ever. The line comes once the waiter has
// looked and let the list's lock go.
TEST(OfficeLine, AddingALineWakesAThreadWaitingForOne) {
  TLineList lines;
  std::atomic<bool> looked{false};
  std::atomic<int> answer{-1};
  std::jthread waiter = platform::startJThread("waiter", [&](std::stop_token stop) {
    std::unique_lock l(lines.Mutex());
    // Bounded, so a lost wake-up fails here rather than hanging the run.
    answer = lines.LineAdded().waitUntil(l, platform::nowMs() + 20'000, stop, [&] {
      looked = true;
      return lines.Count() > 0;
    });
  });
  while (!looked) std::this_thread::yield();
  { std::lock_guard g(lines.Mutex()); }
  lines.AddLine(std::make_unique<TLine>());
  waiter.join();
  EXPECT_EQ(answer.load(), 1);
}

TEST(MouseActions, PopTakesTheFirstActionOutForTheCallerAndAStopEndsItsWaitWithNone) {
  TMouseActionDataList queue;
  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_EQ(queue.Pop(stopped.get_token()), nullptr);
  for (int i = 0; i < 3; ++i) {
    auto a = std::make_unique<TMouseActionData>();
    a->Mode = i == 0 ? mamDown : mamMove;
    a->Button = vcl::mbRight;
    a->Shift = vcl::TShiftState{vcl::ssRight};
    a->X = 10 * i;
    a->Y = -i;
    queue.Push(std::move(a));
  }
  const std::string xml = queue.SaveToString(TBaseFlavour::Annotation);
  auto first = queue.Pop(std::stop_token{});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Mode, mamDown);
  EXPECT_EQ(queue.Count(), 2);
  queue.Lock();
  EXPECT_EQ(queue.GetItem(0)->X, 10);
  queue.Unlock();

  TMouseActionDataList copy;
  copy.LoadFromString(xml);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.GetItem(2)->X, 20);
  EXPECT_EQ(copy.GetItem(2)->Y, -2);
  EXPECT_EQ(copy.GetItem(2)->Button, vcl::mbRight);
  EXPECT_TRUE(copy.GetItem(2)->Shift.Contains(vcl::ssRight));
}

}  // namespace
}  // namespace annotation
