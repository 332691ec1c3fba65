#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "boardctrl/canvas/hand_recog_svr.h"
#include "platform/clock.h"
#include "platform/vcl/forms.h"
#include "platform/virtual_clock.h"

namespace boardctrl {
namespace {

TEST(HandStrokes, PackIntoSixteenBitPairsWithStrokeAndEndMarks) {
  const THandLineList strokes = {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}, {70000, -40000}}, {{9, 10}}};
  const std::vector<std::int16_t> packed = PackHandStrokes(strokes);
  // 2 points, (-1, 0), 3 points, (-1, 0), 1 point, (-1, 0), (-1, -1): 10 pairs; coordinates
  // keep their low 16 bits.
  EXPECT_EQ(packed, (std::vector<std::int16_t>{1, 2, 3, 4, -1, 0, 5, 6, 7, 8, 4464, 25536, -1, 0, 9, 10, -1, 0, -1,
                                               -1}));
  EXPECT_EQ(PackHandStrokes({}), (std::vector<std::int16_t>{-1, -1}));
}

class HandRecogService : public ::testing::Test {
 protected:
  HandRecogService() {
    Service().OnResult = [this](THandRecogSvr&, const std::string& text, const vcl::TRect& bounds) {
      results_.push_back({text, bounds});
    };
  }
  ~HandRecogService() override { THandRecogSvr::FreeInstance(); }

  static THandRecogSvr& Service() { return THandRecogSvr::Instance(); }
  void Stroke(std::vector<zorv::Point> points) {
    Service().BeginStroke();
    for (zorv::Point p : points) Service().AddPoint(p.X, p.Y);
    Service().EndStroke();
  }
  void Advance(platform::Millis ms) {
    clock_.advance(ms);
    vcl::Application().ProcessMessages();
  }

  struct Result {
    std::string text;
    vcl::TRect bounds;
  };
  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
  std::vector<Result> results_;
};

TEST_F(HandRecogService, PointsCountOnlyWhileThePenIsDown) {
  Service().AddPoint(1, 1);
  Service().EndStroke();
  EXPECT_TRUE(Service().CurrentStroke().empty());
  EXPECT_TRUE(Service().Strokes().empty());
  EXPECT_FALSE(Service().Waiting());

  Service().BeginStroke();
  Service().AddPoint(4, 9);
  Service().AddPoint(-2, 3);
  EXPECT_TRUE(Service().PenDown());
  EXPECT_EQ(Service().CurrentStroke(), (THandLine{{4, 9}, {-2, 3}}));
  EXPECT_EQ(THandRecogSvr::StrokeBounds(Service().CurrentStroke()), (vcl::TRect{-2, 3, 4, 9}));
  EXPECT_EQ(THandRecogSvr::StrokeBounds({}), (vcl::TRect{}));
  EXPECT_EQ(Service().ListBounds(), (vcl::TRect{}));
  Service().EndStroke();
  EXPECT_FALSE(Service().PenDown());
  EXPECT_TRUE(Service().CurrentStroke().empty());
  EXPECT_EQ(Service().Strokes(), (THandLineList{{{4, 9}, {-2, 3}}}));
  Service().AddPoint(7, 7);
  EXPECT_TRUE(Service().CurrentStroke().empty());
}

TEST_F(HandRecogService, AStrokeWithoutPointsLeavesTheBoundsAlone) {
  // A tap of the pen (press and release, no move) ends a stroke without points: it must not
  // stretch the strokes' bounds to the origin.
  Service().BeginStroke();
  Service().EndStroke();
  Stroke({{30, 40}, {50, 60}});
  ASSERT_EQ(Service().Strokes().size(), 2u);
  EXPECT_EQ(Service().ListBounds(), (vcl::TRect{30, 40, 50, 60}));
  Advance(800);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].bounds, (vcl::TRect{30, 40, 50, 60}));
}

TEST_F(HandRecogService, StrokesAreHandledTogether800MsAfterTheLastPenUp) {
  Stroke({{10, 10}, {20, 30}});
  EXPECT_TRUE(Service().Waiting());
  Advance(500);
  Service().BeginStroke();  // cancels the wait: the second stroke joins the first
  EXPECT_FALSE(Service().Waiting());
  Service().AddPoint(50, 5);
  Advance(400);  // 900 ms after the first pen-up
  Service().AddPoint(60, 40);
  Service().EndStroke();
  EXPECT_TRUE(results_.empty());
  Advance(799);
  EXPECT_TRUE(results_.empty());
  EXPECT_EQ(Service().Strokes().size(), 2u);
  Advance(1);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].text, "");  // no engine is bound
  EXPECT_EQ(results_[0].bounds, (vcl::TRect{10, 5, 60, 40}));
  EXPECT_TRUE(Service().Strokes().empty());
  EXPECT_FALSE(Service().Waiting());
  Advance(5000);
  EXPECT_EQ(results_.size(), 1u);
}

TEST_F(HandRecogService, WithoutAHolderTheStrokesAreStillDiscarded) {
  Service().OnResult = nullptr;
  Stroke({{1, 1}});
  Advance(800);
  EXPECT_TRUE(Service().Strokes().empty());
  // A freed service starts afresh.
  Stroke({{2, 2}});
  THandRecogSvr::FreeInstance();
  EXPECT_TRUE(Service().Strokes().empty());
  EXPECT_FALSE(Service().Waiting());
}

}  // namespace
}  // namespace boardctrl
