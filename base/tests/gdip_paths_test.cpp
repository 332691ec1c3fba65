#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/gdip_fn.h"
#include "base/locus_pen.h"
#include "base/point_f_list.h"
#include "base/rect_f.h"
#include "base/segment_f.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/region.h"

namespace zorv {
namespace {

namespace gp = platform::gdiplus;

bool isWhole(float v) { return v == std::floor(v); }

TEST(BaseGdipPaths, RoundRectPathClampsTheRadius) {
  gp::Path path;
  path.addLine(0, 0, 1, 1);  // reset first
  const RectF r{10, 20, 40, 30};
  TZorvGDIPfn::RoundRectPath(r, path, 50);  // at most half the shorter side: 15
  const RectF bounds = TZorvGDIPfn::PathBounds(path);
  EXPECT_NEAR(bounds.X, 10, 1e-3);
  EXPECT_NEAR(bounds.Y, 20, 1e-3);
  EXPECT_NEAR(bounds.Width, 40, 1e-3);
  EXPECT_NEAR(bounds.Height, 30, 1e-3);
  // The first arc, on a 30 x 30 square, runs from the left edge at mid-height to the top
  // edge at x = 25.
  const gp::PathData arcs = path.data();
  ASSERT_GE(arcs.points.size(), 4u);
  EXPECT_NEAR(arcs.points[0].X, 10, 1e-3);
  EXPECT_NEAR(arcs.points[0].Y, 35, 1e-3);
  EXPECT_NEAR(arcs.points[3].X, 25, 1e-3);
  EXPECT_NEAR(arcs.points[3].Y, 20, 1e-3);
  EXPECT_TRUE(path.isVisible({30, 35}));   // the middle
  EXPECT_FALSE(path.isVisible({12, 25}));  // cut off by the radius-15 corner

  TZorvGDIPfn::RoundRectPath(r, path, 0.5f);  // below 1: the plain rectangle
  EXPECT_EQ(path.pointCount(), 4);
  EXPECT_TRUE(path.isVisible({10.5f, 20.5f}));
  EXPECT_EQ(TZorvGDIPfn::PathBounds(path), r);

  TZorvGDIPfn::RoundRectPath(r, path, 5);
  EXPECT_TRUE(path.isVisible({11.5f, 26}));
  EXPECT_FALSE(path.isVisible({10.5f, 20.5f}));
}

TEST(BaseGdipPaths, HeartOutlineAndShapePath) {
  TZorvPointFList outline;
  EXPECT_EQ(HeartOutline(outline), (RectF{150, 80, 300, 307}));
  ASSERT_EQ(outline.GetCount(), 13);
  EXPECT_EQ(outline.GetPointAt(9), (PointF{300, 387}));

  gp::Path path;
  TZorvGDIPfn::ShapePath({0, 0, 300, 307}, path);
  const gp::PathData data = path.data();
  ASSERT_EQ(data.points.size(), 13u);
  EXPECT_NEAR(data.points[0].X, 0, 1e-3);
  EXPECT_NEAR(data.points[0].Y, 105, 1e-3);
  EXPECT_NEAR(data.points[9].X, 150, 1e-3);
  EXPECT_NEAR(data.points[9].Y, 307, 1e-3);
  // The box, not the control points, is mapped: control points stick out above and aside.
  const RectF bounds = TZorvGDIPfn::PathBounds(path);
  EXPECT_LT(bounds.Y, 0);
  EXPECT_LT(bounds.X, 0);
  EXPECT_TRUE(path.isVisible({75, 80}));    // inside the left lobe
  EXPECT_FALSE(path.isVisible({150, 20}));  // the notch between the lobes
  EXPECT_EQ(TZorvGDIPfn::PathBounds(gp::Path()), RectF{});
}

TEST(BaseGdipPaths, RegionsSnapToWholePixelsWithinOnePixel) {
  gp::Path ellipse;
  ellipse.addEllipse({10.3f, 20.6f, 50.5f, 30.2f});
  const gp::Region source(ellipse);
  const RectF exact = TZorvGDIPfn::GetRegionBounds(source);

  const gp::Region snapped = TZorvGDIPfn::CloneRegion(source);
  EXPECT_TRUE(source.equals(gp::Region(ellipse)));  // the source is unchanged
  for (const RectF& scan : snapped.scans()) {
    EXPECT_TRUE(isWhole(scan.X) && isWhole(scan.Y) && isWhole(scan.Width) && isWhole(scan.Height));
  }
  const RectF fitted = TZorvGDIPfn::GetRegionBounds(snapped);
  EXPECT_NEAR(fitted.X, exact.X, 1);
  EXPECT_NEAR(fitted.Y, exact.Y, 1);
  EXPECT_NEAR(fitted.X + fitted.Width, exact.X + exact.Width, 1);
  EXPECT_NEAR(fitted.Y + fitted.Height, exact.Y + exact.Height, 1);

  gp::Region inPlace(ellipse);
  TZorvGDIPfn::RebuildRegion(inPlace);
  EXPECT_TRUE(inPlace.equals(snapped));

  gp::Bitmap bitmap(8, 8);
  gp::Graphics graphics(bitmap);
  graphics.translateTransform(100, 200);
  const RectF box = TZorvGDIPfn::GetRegionBoundsOn(source, graphics);
  EXPECT_TRUE(isWhole(box.X) && isWhole(box.Y) && isWhole(box.Width) && isWhole(box.Height));
  EXPECT_NEAR(box.X, exact.X + 100, 1);
  EXPECT_NEAR(box.Y, exact.Y + 200, 1);
  EXPECT_NEAR(box.Width, exact.Width, 2);
  EXPECT_NEAR(box.Height, exact.Height, 2);
  EXPECT_EQ(TZorvGDIPfn::GetRegionBoundsOn(gp::Region::empty(), graphics), RectF{});

  // The page scale and unit count as well: world -> page -> device.
  gp::Graphics scaled(bitmap);
  scaled.setPageScale(2);
  scaled.translateTransform(10, 0);
  const RectF twice = TZorvGDIPfn::GetRegionBoundsOn(gp::Region(RectF{0, 0, 20, 30}), scaled);
  EXPECT_EQ(twice, (RectF{20, 0, 40, 60}));
  gp::Graphics inches(bitmap);
  inches.setPageUnit(gp::UnitInch);
  const RectF dpi = TZorvGDIPfn::GetRegionBoundsOn(gp::Region(RectF{0, 0, 1, 1}), inches);
  EXPECT_NEAR(dpi.Width, 96, 1) << "one inch at the bitmap's 96 dpi";
}

TEST(BaseGdipPaths, RectFFromRegionUnitesWithTheRegionBounds) {
  const gp::Region region(RectF{10, 10, 5, 5});
  TZorvRectF empty;
  RectFFromRegion(empty, region);
  EXPECT_EQ(empty.GetRectF(), (RectF{10, 10, 5, 5}));
  TZorvRectF some(RectF{0, 2, 4, 4});
  RectFFromRegion(some, region);
  EXPECT_EQ(some.GetRectF(), (RectF{0, 2, 15, 13}));
}

TEST(BaseGdipPaths, LocusPenAlternatesItsTwoColours) {
  gp::Bitmap bitmap(64, 8);
  gp::Graphics graphics(bitmap);
  graphics.setSmoothingMode(gp::SmoothingModeNone);
  const TZorvSegmentF segment({0, 4}, {64, 4});
  segment.Draw(graphics, TZorvLocusPen(0xFFFF0000u, 0xFF0000FFu));
  std::set<gp::ARGB> colours;
  for (int x = 0; x < 64; ++x) colours.insert(bitmap.pixel(x, 4));
  EXPECT_TRUE(colours.count(0xFFFF0000u));
  EXPECT_TRUE(colours.count(0xFF0000FFu));
  EXPECT_EQ(bitmap.pixel(10, 0), 0u);  // nothing off the line
  EXPECT_EQ(TZorvLocusPen().width(), 1.0f);
}

}  // namespace
}  // namespace zorv
