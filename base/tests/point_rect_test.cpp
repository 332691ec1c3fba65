#include <gtest/gtest.h>

#include <numbers>

#include "base/point_f.h"
#include "base/rect_f.h"
#include "platform/virtual_clock.h"

namespace zorv {
namespace {

// Counts the change notifications of an object.
struct ChangeCounter {
  explicit ChangeCounter(TXmlPersistent& object) {
    object.OnChange = [this](platform::TObject*) { ++count; };
  }
  int count = 0;
};

TEST(BasePointF, CreationStampsTheTickCount) {
  platform::VirtualClock clock;
  platform::ScopedClock scoped(clock);
  clock.advance(1234);
  TZorvPointF p;
  EXPECT_EQ(p.GetTime(), 1234u);
  EXPECT_EQ(p.GetPointF(), (PointF{0, 0}));
}

TEST(BasePointF, SettersNotifyOnlyRealChanges) {
  TZorvPointF p;
  p.SetX(1000);
  ChangeCounter changes(p);

  p.SetX(1000.05f);  // within 1e-4 relative: lost on purpose
  EXPECT_EQ(p.GetX(), 1000);
  EXPECT_EQ(changes.count, 0);
  p.SetX(1000.2f);
  EXPECT_FLOAT_EQ(p.GetX(), 1000.2f);
  EXPECT_EQ(changes.count, 1);

  p.SetY(0.00005f);  // near zero the floor is 1e-4
  EXPECT_EQ(p.GetY(), 0);
  p.SetTag(0);
  p.SetIncludedNo(0);
  EXPECT_EQ(changes.count, 1);
  p.SetTag(7);
  EXPECT_EQ(changes.count, 2);
  p.SetMerge(false);  // flags notify every write
  p.SetNeedMerge(false);
  EXPECT_EQ(changes.count, 4);
  p.SetColumns(3);  // plain fields never notify
  p.SetRows(4);
  p.SetWidth(2.5f);
  EXPECT_EQ(changes.count, 4);
}

TEST(BasePointF, SnappingTable) {
  TZorvPointF origin;
  const struct { PointF p; PointF square; PointF angle45; } cases[] = {
      {{5, 0}, {5, 0}, {5, 0}},
      {{5, -2}, {5, -5}, {5.3852f, 0}},
      {{10, 1}, {10, 10}, {10.0499f, 0}},
      {{10, 9}, {10, 10}, {9.5131f, 9.5131f}},
      {{0, -7}, {0, -7}, {0, -7}},
      {{-3, 4}, {-4, 4}, {-3.5355f, 3.5355f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.p.X << "," << c.p.Y << ")");
    const PointF square = origin.SnapSquare(c.p);
    EXPECT_FLOAT_EQ(square.X, c.square.X);
    EXPECT_FLOAT_EQ(square.Y, c.square.Y);
    const PointF snapped = origin.SnapAngle45(c.p);
    EXPECT_NEAR(snapped.X, c.angle45.X, 1e-4);
    EXPECT_NEAR(snapped.Y, c.angle45.Y, 1e-4);
  }
}

TEST(BasePointF, PolarOffsetAndRotations) {
  TZorvPointF p;
  p.SetPointF({10, 20});
  const PointF below = p.PolarOffset(5, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(below.X, 10, 1e-5);
  EXPECT_NEAR(below.Y, 25, 1e-5);
  const PointF turned = p.RotatePoint({20, 20}, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(turned.X, 10, 1e-5);
  EXPECT_NEAR(turned.Y, 30, 1e-5);
  p.RotateAbout({0, 0}, std::numbers::pi_v<float>);
  EXPECT_NEAR(p.GetX(), -10, 1e-4);
  EXPECT_NEAR(p.GetY(), -20, 1e-4);
  EXPECT_NEAR(p.DistanceTo({-7, -16}), 5, 1e-4);
  // AngleTo: the direction in which this point lies as seen from the argument.
  EXPECT_NEAR(p.AngleTo({-10, -10}), 3 * std::numbers::pi / 2, 1e-6);
}

TEST(BasePointF, AssignCopiesEverythingAndSharesTheAttachedObject) {
  TZorvPointF source;
  source.SetPointF({1, 2});
  source.SetTime(99);
  source.SetTag(3);
  source.SetIncludedNo(4);
  source.SetMerge(true);
  source.SetNeedMerge(true);
  source.SetColumns(5);
  source.SetRows(6);
  source.SetWidth(7);
  source.SetAttachedObject(std::make_shared<TZorvRectF>());

  const auto clone = source.Clone();
  const auto& copy = dynamic_cast<const TZorvPointF&>(*clone);
  EXPECT_EQ(copy.GetPointF(), (PointF{1, 2}));
  EXPECT_EQ(copy.GetTime(), 99u);
  EXPECT_EQ(copy.GetTag(), 3);
  EXPECT_EQ(copy.GetIncludedNo(), 4);
  EXPECT_TRUE(copy.GetMerge());
  EXPECT_TRUE(copy.GetNeedMerge());
  EXPECT_EQ(copy.GetColumns(), 5);
  EXPECT_EQ(copy.GetRows(), 6);
  EXPECT_EQ(copy.GetWidth(), 7);
  EXPECT_EQ(copy.GetAttachedObject(), source.GetAttachedObject());
}

// A copy carries every published value, also one added to the class later.
TEST(BasePointF, CopyCarriesEveryPublishedProperty) {
  TZorvPointF source;
  const auto& properties = TZorvPointF::ClassInfo().Properties();
  for (std::size_t i = 0; i < properties.size(); ++i) {
    const platform::TPropInfo& p = *properties[i];
    if (p.Kind == platform::TTypeKind::tkFloat)
      p.Access->SetFloat(source, 10.5 + static_cast<double>(i));
    else if (p.Kind == platform::TTypeKind::tkEnumeration)
      p.Access->SetOrd(source, 1);
    else
      p.Access->SetOrd(source, 10 + static_cast<std::int64_t>(i));
  }
  const auto clone = source.Clone();
  for (const platform::TPropInfo* p : properties) {
    if (p->Kind == platform::TTypeKind::tkFloat)
      EXPECT_EQ(p->Access->GetFloat(*clone), p->Access->GetFloat(source)) << p->Name;
    else
      EXPECT_EQ(p->Access->GetOrd(*clone), p->Access->GetOrd(source)) << p->Name;
  }
}

TEST(BaseRectF, SettersAndDerivedValues) {
  TZorvRectF r;
  EXPECT_TRUE(r.IsEmpty());
  ChangeCounter changes(r);
  r.SetX(0.00005f);  // single-equal to 0: ignored
  r.SetWidth(0.00005f);  // width and height take any different value
  EXPECT_EQ(r.GetX(), 0);
  EXPECT_EQ(r.GetWidth(), 0.00005f);
  EXPECT_EQ(changes.count, 1);
  EXPECT_TRUE(r.IsEmpty());

  TZorvRectF s({10.5f, 2.5f, 20, 3});
  EXPECT_EQ(s.GetRight(), 30.5f);
  EXPECT_EQ(s.GetBottom(), 5.5f);
  EXPECT_EQ(s.GetCenter(), (PointF{20.5f, 4}));
  EXPECT_EQ(s.GetTopLeft(), (PointF{10.5f, 2.5f}));
  EXPECT_EQ(s.GetBottomRight(), (PointF{30.5f, 5.5f}));
  EXPECT_EQ(s.GetRect(), (TRect{10, 2, 30, 6}));  // halves to even
}

TEST(BaseRectF, IntersectAndUnionKeepTheirQuirks) {
  const struct { RectF a, b, intersect, unite; } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, -10, -10}, {0, 0, 25, 25}},  // disjoint: negative sizes
      {{0, 0, 0, 0}, {3, 4, 5, 6}, {0, 0, 0, 0}, {3, 4, 5, 6}},  // empty: untouched / takes R
      {{10, 10, 5, 5}, {0, 0, 0, 0}, {10, 10, -10, -10}, {0, 0, 15, 15}},  // zero R stretches to the origin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.X << "," << c.a.Y << "," << c.a.Width << "," << c.a.Height);
    TZorvRectF r(c.a);
    ChangeCounter changes(r);
    r.Intersect(c.b);
    EXPECT_EQ(r.GetRectF(), c.intersect);
    TZorvRectF u(c.a);
    u.Union(c.b);
    EXPECT_EQ(u.GetRectF(), c.unite);
    EXPECT_EQ(changes.count, 0);
  }
}

}  // namespace
}  // namespace zorv
