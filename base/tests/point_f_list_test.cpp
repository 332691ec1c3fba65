#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/line_f.h"
#include "base/point_f_list.h"
#include "platform/assert.h"

namespace zorv {
namespace {

TZorvPointFList& fill(TZorvPointFList& list, const std::vector<PointF>& points) {
  list.Clear();
  for (PointF p : points) list.AddPoint(p);
  return list;
}

void expectPoints(const TZorvPointFList& list, const std::vector<PointF>& expected) {
  const auto& actual = list.GetPointArray();
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual[i].X, expected[i].X, 1e-4);
    EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-4);
  }
}

TEST(BasePointFList, TakeItemsMovesThePointsAndTheirChangeNotices) {
  TZorvPointFList source, taker;
  fill(source, {{1, 2}, {3, 4}, {5, 6}});
  fill(taker, {{9, 9}});
  expectPoints(source, {{1, 2}, {3, 4}, {5, 6}});  // both caches built before the move
  expectPoints(taker, {{9, 9}});
  TZorvPointF* moved = source.GetItems(1);
  int notices = 0;
  taker.OnChange = [&](platform::TObject*) { ++notices; };

  taker.TakeItems(source);
  EXPECT_EQ(notices, 1);  // one change for the whole move
  expectPoints(taker, {{1, 2}, {3, 4}, {5, 6}});
  expectPoints(source, {});
  EXPECT_EQ(taker.GetItems(1), moved);  // the same point objects, not copies
  EXPECT_EQ(taker.GetBounds(-1), (RectF{1, 2, 4, 4}));
  // A moved point now tells the list it is in: the list's cached bounds follow its change (a
  // point list keeps item changes to itself, its OnChange is for changes of the list).
  moved->SetX(30);
  expectPoints(taker, {{1, 2}, {30, 4}, {5, 6}});
  EXPECT_EQ(taker.GetBounds(-1), (RectF{1, 2, 29, 4}));

  taker.TakeItems(taker);  // itself: nothing
  EXPECT_EQ(taker.Count(), 3);
}

TEST(BasePointFList, BoundsOfNoneOneAndManyPoints) {
  TZorvPointFList list;
  EXPECT_EQ(list.GetBounds(-1), RectF{});
  list.AddXY(3, 4);
  EXPECT_EQ(list.GetBounds(-1), (RectF{3, 4, 0, 0}));
  list.AddXY(-1, 10);
  list.AddXY(5, 2);
  EXPECT_EQ(list.GetBounds(-1), (RectF{-1, 2, 6, 8}));
  EXPECT_EQ(list.GetBounds(1), (RectF{-1, 4, 4, 6}));
  EXPECT_EQ(list.GetBounds(7), (RectF{-1, 2, 6, 8}));  // past the end: all points
  EXPECT_EQ(list.GetBoundsRect().GetRectF(), (RectF{-1, 2, 6, 8}));
}

TEST(BasePointFList, CacheFollowsChangesOfTheListAndOfItsPoints) {
  TZorvPointFList list;
  fill(list, {{1, 1}, {2, 2}});
  expectPoints(list, {{1, 1}, {2, 2}});
  list.GetItems(1)->SetX(20);  // a point changed behind the list's back
  expectPoints(list, {{1, 1}, {20, 2}});
  EXPECT_EQ(list.GetBoundsRect().GetRectF(), (RectF{1, 1, 19, 1}));
  list.AddXY(-5, 0);
  EXPECT_EQ(list.GetBoundsRect().GetRectF(), (RectF{-5, 0, 25, 2}));
  list.Exchange(0, 2);
  expectPoints(list, {{-5, 0}, {20, 2}, {1, 1}});
  list.Move(0, 2);
  expectPoints(list, {{20, 2}, {1, 1}, {-5, 0}});
  list.Delete(1);
  expectPoints(list, {{20, 2}, {-5, 0}});
}

TEST(BasePointFList, CacheFollowsSortAndChangesThroughTheBaseList) {
  TZorvPointFList list;
  fill(list, {{3, 0}, {1, 0}, {2, 0}});
  expectPoints(list, {{3, 0}, {1, 0}, {2, 0}});
  TXmlObjectList& base = list;
  base.Sort([](TXmlObjectList& l, int a, int b) {
    const float x1 = static_cast<TZorvPointFList&>(l).GetItems(a)->GetX();
    const float x2 = static_cast<TZorvPointFList&>(l).GetItems(b)->GetX();
    return x1 < x2 ? -1 : x1 > x2 ? 1 : 0;
  });
  expectPoints(list, {{1, 0}, {2, 0}, {3, 0}});
  base.Exchange(0, 2);
  expectPoints(list, {{3, 0}, {2, 0}, {1, 0}});
  base.Move(2, 0);
  expectPoints(list, {{1, 0}, {3, 0}, {2, 0}});
  base.Delete(0);
  expectPoints(list, {{3, 0}, {2, 0}});
  EXPECT_EQ(list.GetBoundsRect().GetRectF(), (RectF{2, 0, 1, 0}));
}

TEST(BasePointFList, IndexErrorsAssert) {
  TZorvPointFList list;
  EXPECT_THROW(list.FirstPoint(), platform::AssertionFailed);
  EXPECT_THROW(list.LastPoint(), platform::AssertionFailed);
  EXPECT_THROW(list.GetItems(0), platform::AssertionFailed);
  list.AddXY(1, 2);
  EXPECT_THROW(list.GetPointAt(1), platform::AssertionFailed);
  EXPECT_THROW(list.GetItems(-1), platform::AssertionFailed);
  list.SetPointAt(5, {9, 9});  // ignored
  list.SetPointAt(-1, {9, 9});
  expectPoints(list, {{1, 2}});
}

TEST(BasePointFList, EditingOperations) {
  TZorvPointFList list;
  PointF popped{42, 42};
  list.PopLastPoint(popped);
  EXPECT_EQ(popped, (PointF{42, 42}));  // empty: untouched
  list.SetFirstPoint({1, 1});
  list.SetLastPoint({1, 1});
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.LastDeltaX(), 0);
  EXPECT_EQ(list.ChordAngle(), 0);

  fill(list, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
  list.SetCount(3);
  expectPoints(list, {{1, 1}, {2, 2}, {3, 3}});
  list.SetCount(-1);
  EXPECT_EQ(list.GetCount(), 3);
  list.SetCount(4);
  expectPoints(list, {{1, 1}, {2, 2}, {3, 3}, {0, 0}});
  list.SetCount(0);
  EXPECT_EQ(list.GetCount(), 0);
  list.Fill(3, 7, 8);
  expectPoints(list, {{7, 8}, {7, 8}, {7, 8}});

  fill(list, {{0, 0}, {10, 0}, {13, 4}});
  EXPECT_EQ(list.LastDeltaX(), 3);
  EXPECT_EQ(list.LastDeltaY(), 4);
  // From the last point (13, 4) to the first (0, 0).
  EXPECT_NEAR(list.ChordAngle(), std::numbers::pi + std::atan(4.0 / 13), 1e-6);
  list.SetFirstPoint({-1, -1});
  list.SetLastPoint({20, 20});
  list.PopLastPoint(popped);
  EXPECT_EQ(popped, (PointF{20, 20}));
  expectPoints(list, {{-1, -1}, {10, 0}});

  list.MakeRectFromFirstTwo();
  expectPoints(list, {{-1, -1}, {10, -1}, {10, 0}, {-1, 0}});
  list.SetRectCorners({0, 0}, {4, 3});
  expectPoints(list, {{0, 0}, {4, 0}, {4, 3}, {0, 3}});
}

TEST(BasePointFList, Transforms) {
  TZorvPointFList list;
  fill(list, {{0, 0}, {4, 0}, {4, 2}});
  list.OffsetBy(1, 0.00005f);  // Y moves less than the tolerance: untouched
  expectPoints(list, {{1, 0}, {5, 0}, {5, 2}});
  list.Scale(2, 1);
  expectPoints(list, {{2, 0}, {10, 0}, {10, 2}});
  list.ScaleAbout(10, 2, 0.5f, 2);
  expectPoints(list, {{6, -2}, {10, -2}, {10, 2}});
  list.RotateAboutPoint({10, 2}, std::numbers::pi_v<float> / 2);
  expectPoints(list, {{14, -2}, {14, 2}, {10, 2}});
  list.RotateAboutCenter(std::numbers::pi_v<float>);  // centre (12, 0)
  expectPoints(list, {{10, 2}, {10, -2}, {14, -2}});
  list.RotateAbout(0, 0, 0);
  expectPoints(list, {{10, 2}, {10, -2}, {14, -2}});

  const TZorvLineF axis({0, 0}, {1, 0});
  list.StretchFromLine(axis, 3);
  expectPoints(list, {{10, 6}, {10, -6}, {14, -6}});
}

TEST(BasePointFList, ListOfListsTurnsAllPointsTogether) {
  TZorvPointFListList sprays;
  auto a = std::make_unique<TZorvPointFList>();
  a->AddXY(0, 0);
  auto b = std::make_unique<TZorvPointFList>();
  b->AddXY(10, 4);
  sprays.Add(std::move(a));
  sprays.Add(std::move(b));
  sprays.RotateAboutCenter(std::numbers::pi_v<float>);  // about (5, 2)
  expectPoints(*sprays.GetItems(0), {{10, 4}});
  expectPoints(*sprays.GetItems(1), {{0, 0}});
  sprays.OffsetBy(1, 1);
  expectPoints(*sprays.GetItems(1), {{1, 1}});
  sprays.StretchFromLine(TZorvLineF({0, 0}, {1, 0}), 2);
  expectPoints(*sprays.GetItems(0), {{11, 10}});
  EXPECT_THROW(sprays.GetItems(2), platform::AssertionFailed);
}

}  // namespace
}  // namespace zorv
