#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/line_f.h"
#include "boardctrl/model/eraser_point_list.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/locale.h"
#include "platform/xml.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

// Point lists cannot be copied or moved (they are persistent objects): handed out owned.
std::unique_ptr<zorv::TZorvPointFList> Points(std::initializer_list<gp::PointF> points) {
  auto list = std::make_unique<zorv::TZorvPointFList>();
  for (gp::PointF p : points) list->AddPoint(p);
  return list;
}

// The pixels the strokes erase (those whose centres the region holds), black on clear.
gp::Bitmap Erased(const gp::Region& region, int w = 64, int h = 64) {
  gp::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (region.isVisible({x + 0.5f, y + 0.5f})) b.setPixel(x, y, 0xFF000000);
  return b;
}

int Count(const gp::Bitmap& b) {
  int n = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) != 0;
  return n;
}

bool SamePixels(const gp::Bitmap& a, const gp::Bitmap& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// The stack saved into a document and read back from its text.
std::string SaveText(TEraserPointListStack& stack) { return stack.SaveToString(zorv::TBaseFlavour::Annotation); }

TEST(EraserStrokes, OnePointPenStrokeErasesADiscOfItsWidth) {
  TEraserPointListStack stack;
  stack.Push(*Points({{32, 32}}), emPen, 24);
  const gp::Bitmap b = Erased(stack.GetRegion());
  EXPECT_NEAR(Count(b), 3.14159 * 12 * 12, 30);
  const gp::RectF bounds = stack.GetRegion().bounds();
  EXPECT_FLOAT_EQ(bounds.Width, 24);
  EXPECT_FLOAT_EQ(bounds.Height, 24);
  EXPECT_NE(b.pixel(21, 32), 0u);
  EXPECT_NE(b.pixel(42, 32), 0u);
  EXPECT_EQ(b.pixel(19, 32), 0u);
  EXPECT_EQ(b.pixel(22, 22), 0u) << "round, not square";
}

TEST(EraserStrokes, PenStrokeIsWidenedWithRoundEnds) {
  TEraserPointListStack stack;
  stack.Push(*Points({{10, 20}, {50, 20}}), emPen, 10);
  const gp::Bitmap b = Erased(stack.GetRegion());
  EXPECT_NE(b.pixel(30, 16), 0u);
  EXPECT_EQ(b.pixel(30, 10), 0u);
  EXPECT_NE(b.pixel(6, 20), 0u) << "round cap beyond the first point";
  EXPECT_EQ(b.pixel(5, 15), 0u);
  EXPECT_NEAR(Count(b), 40 * 10 + 3.14159 * 25, 20);
}

TEST(EraserStrokes, RectangleAndPolygonStrokesEraseTheirAreaWhateverTheWidth) {
  for (float width : {0.0f, 1.0f, 60.0f}) {
    SCOPED_TRACE(width);
    TEraserPointListStack stack;
    zorv::TZorvPointFList corners;
    corners.SetRectCorners({10, 12}, {30, 40});
    stack.Push(corners, emRectangle, width);
    const gp::Bitmap rect = Erased(stack.GetRegion());
    EXPECT_EQ(Count(rect), 20 * 28);
    EXPECT_NE(rect.pixel(10, 12), 0u);
    EXPECT_NE(rect.pixel(29, 39), 0u);
    EXPECT_EQ(rect.pixel(30, 39), 0u);

    TEraserPointListStack triangle;
    triangle.Push(*Points({{0, 0}, {40, 0}, {0, 40}}), emPolygon, width);
    EXPECT_NEAR(Count(Erased(triangle.GetRegion())), 800, 30);
  }
}

TEST(EraserStrokes, TheRegionIsTheUnionSnappedToPixels) {
  TEraserPointListStack stack;
  zorv::TZorvPointFList corners;
  corners.SetRectCorners({10.3f, 10.3f}, {20.6f, 20.6f});
  stack.Push(corners, emRectangle, 0);
  corners.SetRectCorners({15, 15}, {30, 30});
  stack.Push(corners, emRectangle, 0);
  // Unknown modes (from newer documents) erase nothing.
  stack.Push(*Points({{40, 40}, {60, 40}, {60, 60}}), 7, 10);
  const gp::Region& region = stack.GetRegion();
  for (const gp::RectF& r : region.scans()) {
    EXPECT_EQ(r.X, std::floor(r.X));
    EXPECT_EQ(r.Width, std::floor(r.Width));
  }
  EXPECT_EQ(Count(Erased(region)), 11 * 11 + 15 * 15 - 6 * 6);
  EXPECT_FALSE(stack.RegionDirty());
  EXPECT_EQ(&stack.GetRegion(), &region);
}

TEST(EraserStrokes, APushOntoABuiltRegionAddsItsAreaAsARebuildWould) {
  // Segments of an eraser dragged across, a dot, a polygon and strokes that erase nothing,
  // the region read after each push (so each is added to a region already built).
  TEraserPointListStack stack;
  stack.GetRegion();
  const auto push = [&](const zorv::TZorvPointFList& points, std::uint8_t mode, float width) {
    stack.Push(points, mode, width);
    EXPECT_FALSE(stack.RegionDirty());
    TEraserPointListStack rebuilt;
    rebuilt.Assign(&stack);
    EXPECT_TRUE(SamePixels(Erased(stack.GetRegion()), Erased(rebuilt.GetRegion())));
    EXPECT_TRUE(stack.GetRegion().equals(rebuilt.GetRegion()));
  };
  push(*Points({{5.3f, 8.1f}, {20.7f, 11.4f}}), emPen, 9.5f);
  push(*Points({{20.7f, 11.4f}, {33.2f, 30.9f}}), emPen, 9.5f);
  push(*Points({{50.5f, 50.5f}}), emPen, 7);
  push(*Points({{30, 40}, {60, 42}, {45, 63}}), emPolygon, 0);
  push(*Points({{10, 10}, {20, 20}}), emPen, 0);
  push(*Points({{10, 10}, {std::numeric_limits<float>::infinity(), 20}}), emPen, 5);
  push(*Points({{1, 60}, {60, 1}}), 7, 10);
  EXPECT_EQ(stack.Count(), 7);
  EXPECT_GT(Count(Erased(stack.GetRegion())), 0);
}

TEST(EraserStrokes, ARegionWithinAReachHoldsTheWholeRegionsPixelsThereAndGrowsAsARebuildWould) {
  // An eraser dragged across the page: its segments pushed one by one as the moves push them,
  // then the whole stroke as its release does, a dot, a polygon and a rectangle. Reaches
  // beside the stroke, across it, around all of it and where it passes twice.
  std::vector<gp::PointF> path;
  for (int i = 0; i <= 60; ++i)
    path.push_back({4.3f + i * 3.7f, 80 + 60 * std::sin(i * 0.21f) + 0.37f * static_cast<float>(i % 3)});
  const gp::RectF reaches[] = {{20.3f, 30.6f, 40, 30}, {90, 10, 30.5f, 130}, {-10, -10, 260, 170}, {140.2f, 125, 14.4f, 16}};
  for (const gp::RectF& reach : reaches) {
    SCOPED_TRACE(std::to_string(reach.X) + "," + std::to_string(reach.Y));
    TEraserPointListStack stack;
    stack.GetRegionWithin(reach);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      stack.Push(*Points({path[i], path[i + 1]}), emPen, 9.5f);
      if (i % 10 == 0) stack.GetRegionWithin(reach);  // a move's paint reads it
    }
    auto whole = std::make_unique<zorv::TZorvPointFList>();
    for (gp::PointF p : path) whole->AddPoint(p);
    stack.Push(*whole, emPen, 9.5f);
    stack.Push(*Points({{30, 40}}), emPen, 7);
    stack.Push(*Points({{100, 20}, {130, 24}, {112, 50}}), emPolygon, 0);
    stack.Push(*Points({{140, 100}, {170, 100}, {170, 130}, {140, 130}}), emRectangle, 0);
    EXPECT_FALSE(stack.RegionDirty());
    const gp::Region within = stack.GetRegionWithin(reach);
    TEraserPointListStack rebuilt;
    rebuilt.Assign(&stack);
    EXPECT_TRUE(within.equals(rebuilt.GetRegionWithin(reach)));
    // Within the reach the pixels of the whole region; outside it nothing far off.
    const gp::Region& everywhere = rebuilt.GetRegion();
    const gp::Bitmap part = Erased(within, 260, 170), all = Erased(everywhere, 260, 170);
    int inside = 0, differing = 0;
    for (int y = 0; y < 170; ++y)
      for (int x = 0; x < 260; ++x) {
        if (x + 0.5f < reach.X || x + 0.5f > reach.X + reach.Width || y + 0.5f < reach.Y || y + 0.5f > reach.Y + reach.Height)
          continue;
        inside += all.pixel(x, y) != 0;
        differing += part.pixel(x, y) != all.pixel(x, y);
      }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(differing, 0);
    // Only strokes and segments near the reach (a segment and the eraser's width past it).
    const gp::RectF held = within.bounds();
    EXPECT_GE(held.X, reach.X - 30);
    EXPECT_GE(held.Y, reach.Y - 30);
    EXPECT_LE(held.X + held.Width, reach.X + reach.Width + 30);
    EXPECT_LE(held.Y + held.Height, reach.Y + reach.Height + 30);
    // A reach past the built one builds again, holding what lies there too.
    const gp::RectF wider{reach.X - 30, reach.Y, reach.Width + 30, reach.Height};
    TEraserPointListStack again;
    again.Assign(&stack);
    EXPECT_TRUE(stack.GetRegionWithin(wider).equals(again.GetRegionWithin(wider)));
  }
}

TEST(EraserStrokes, ARegionWithinAPartHoldsTheWholeRegionsPixelsThere) {
  // An eraser dragged to and fro across a reach (its segments, a moved cache shared by the
  // pushes, then the whole stroke), a polygon; parts where it passes, at the reach's edge,
  // beside everything and around all. Then the move's segments dropped as a release drops
  // them: the pixels are those of the strokes left.
  std::vector<gp::PointF> path;
  for (int i = 0; i <= 50; ++i) path.push_back({5.3f + i * 2.9f, 60 + 45 * std::sin(i * 0.37f)});
  const gp::RectF reach{10.5f, 10, 120, 100};
  const gp::RectF parts[] = {{40.2f, 50.7f, 30, 25}, {5, 5, 12, 40}, {200, 200, 10, 10}, {0, 0, 260, 170}};
  TEraserPointListStack stack;
  TEraserSegmentCache segments;
  stack.Push(*Points({{100, 20}, {130, 24}, {112, 50}}), emPolygon, 0);
  stack.GetRegionWithin(reach);
  for (std::size_t i = 0; i + 1 < path.size(); ++i) stack.Push(*Points({path[i], path[i + 1]}), emPen, 11.5f, &segments);
  auto whole = std::make_unique<zorv::TZorvPointFList>();
  for (gp::PointF p : path) whole->AddPoint(p);
  stack.Push(*whole, emPen, 11.5f);
  TEraserPointListStack rebuilt;
  rebuilt.Assign(&stack);
  const gp::Region& all = rebuilt.GetRegion();
  for (const gp::RectF& part : parts) {
    SCOPED_TRACE(std::to_string(part.X) + "," + std::to_string(part.Y));
    const gp::Region& within = stack.GetRegionWithin(reach, part);
    int inside = 0, differing = 0;
    const int left = static_cast<int>(std::max(part.X, reach.X)), top = static_cast<int>(std::max(part.Y, reach.Y));
    const float right = std::min(part.X + part.Width, reach.X + reach.Width);
    const float bottom = std::min(part.Y + part.Height, reach.Y + reach.Height);
    for (int y = top; y + 0.5f <= bottom; ++y)
      for (int x = left; x + 0.5f <= right; ++x) {
        const gp::PointF centre{x + 0.5f, y + 0.5f};
        if (centre.X < part.X || centre.X < reach.X || centre.Y < part.Y || centre.Y < reach.Y) continue;
        const bool erased = all.isVisible(centre);
        inside += erased;
        differing += within.isVisible(centre) != erased;
      }
    EXPECT_EQ(differing, 0);
    if (part.X == 40.2f) {
      EXPECT_GT(inside, 0);
    }
  }
  stack.Pop();
  for (std::size_t i = 0; i + 1 < path.size(); ++i) stack.Pop();
  EXPECT_TRUE(stack.RegionDirty());
  stack.Push(*whole, emPen, 11.5f);
  ASSERT_EQ(stack.Count(), 2);
  TEraserPointListStack left;
  left.Assign(&stack);
  EXPECT_TRUE(stack.GetRegionWithin(reach).equals(left.GetRegionWithin(reach)));
  EXPECT_FALSE(stack.GetRegionWithin(reach).isEmpty());
}

// How many pixel centres in `part` (within 64 x 64; its right and bottom edges out) `within`
// decides otherwise than `all`.
int Differing(const gp::Region& within, const gp::Region& all, const gp::RectF& part) {
  int differing = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const gp::PointF centre{x + 0.5f, y + 0.5f};
      if (centre.X < part.X || centre.Y < part.Y || centre.X >= part.X + part.Width || centre.Y >= part.Y + part.Height)
        continue;
      differing += within.isVisible(centre) != all.isVisible(centre);
    }
  return differing;
}

TEST(EraserStrokes, AnEraserPassingManyTimesReadsInEachPartWhatTheWholeUnionHolds) {
  // An eraser scrubbing to and fro over one stroke, each segment pushed as a move pushes it
  // (one cache for all) and the part around it read as its paint reads it; the stroke moved by
  // whole pixels and by half a pixel between passes; the segments dropped again as a release
  // drops them. Every read holds the pixels of the whole union rebuilt from the strokes.
  const gp::RectF reach{0, 0, 64, 64};
  TEraserPointListStack stack;
  TEraserSegmentCache segments;
  stack.Push(*Points({{10, 50}, {50, 50}}), emPen, 6);
  stack.GetRegionWithin(reach, {0, 0, 1, 1});
  const auto check = [&](const gp::RectF& part) {
    TEraserPointListStack rebuilt;
    rebuilt.Assign(&stack);
    const gp::Region& within = stack.GetRegionWithin(reach, part);
    EXPECT_EQ(Differing(within, rebuilt.GetRegion(), part), 0) << part.X << "," << part.Y;
  };
  gp::PointF at{12, 20};
  for (int pass = 0; pass < 40; ++pass) {
    const gp::PointF to{pass % 2 ? 12.0f + pass % 5 : 48.0f - pass % 3, 20 + (pass % 7) * 1.5f};
    stack.Push(*Points({at, to}), emPen, 9, &segments);
    check({std::min(at.X, to.X) - 6, std::min(at.Y, to.Y) - 6, std::fabs(to.X - at.X) + 12, std::fabs(to.Y - at.Y) + 12});
    at = to;
    if (pass == 10) stack.Offset(2, 1);
    if (pass == 20) stack.Offset(0.5f, 0);
  }
  check({0, 0, 64, 64});
  for (int pass = 0; pass < 30; ++pass) stack.Pop();
  check({10, 10, 30, 20});
  check({0, 0, 64, 64});
}

// How many pixel centres around `pixels` the eraser's area along `points` (round ends, a disc
// for one point) decides otherwise than the rows do.
int DifferingFromArea(const std::vector<gp::RectF>& pixels, const std::vector<gp::PointF>& points, float width) {
  gp::Path area;
  if (points.size() == 1) {
    area.addEllipse({points[0].X - width / 2, points[0].Y - width / 2, width, width});
  } else {
    gp::Pen pen(0xFFFFFFFF, width);
    pen.setLineJoin(gp::LineJoinRound);
    pen.setStartCap(gp::LineCapRound);
    pen.setEndCap(gp::LineCapRound);
    area.addLines(points);
    area.widen(pen, nullptr, 0.25f);
  }
  const gp::Region erased(area);
  const gp::RectF b = area.bounds();
  int differing = 0;
  for (float y = std::floor(b.Y) - 2; y < b.Y + b.Height + 2; ++y)
    for (float x = std::floor(b.X) - 2; x < b.X + b.Width + 2; ++x) {
      const gp::PointF centre{x + 0.5f, y + 0.5f};
      bool inRows = false;
      for (const gp::RectF& r : pixels)
        inRows = inRows || (centre.X > r.X && centre.X < r.X + r.Width && centre.Y > r.Y && centre.Y < r.Y + r.Height);
      differing += inRows != erased.isVisible(centre);
    }
  return differing;
}

TEST(EraserStrokes, ASegmentCacheGivesThePixelsOfEachSegmentWidenedAlone) {
  // One cache through segments that repeat each other's steps: moved by whole pixels, by part
  // of a pixel, the same points at another width, a dot, a turned segment between upright
  // ones, and more segments than it keeps. Each answer holds the pixels of the segment's area
  // and is what a cache of its own gives.
  const std::vector<std::vector<gp::PointF>> segments = {
      {{10, 10}, {13, 12}},     {{13, 12}, {16, 14}},     {{16, 14}, {19, 16}},      {{16.5f, 14}, {19.5f, 16}},
      {{-7, -3}, {-4, -1}},     {{20.25f, 8.75f}, {23.25f, 10.75f}}, {{30.25f, 9.75f}, {33.25f, 11.75f}},
      {{12.3f, 40.1f}, {9.8f, 44.6f}}, {{40, 40}, {43, 42}}, {{40, 40}},  {{41, 41}},
      {{50, 20}, {50, 35}},     {{51, 36}, {51, 51}},     {{60, 2}, {62, 9}},        {{61, 10}, {63, 17}},
      {{0, 0}, {4, 0}},         {{1, 0}, {5, 0}},         {{2, 0}, {6, 0}},          {{10, 10}, {13, 12}}};
  for (const float width : {9.0f, 12.5f}) {
    TEraserSegmentCache shared{TEraserSegmentCache::kPointerSteps};
    for (std::size_t i = 0; i < segments.size(); ++i) {
      SCOPED_TRACE(std::to_string(width) + " #" + std::to_string(i));
      TEraserSegmentCache alone;
      gp::RectF sharedBounds, aloneBounds;
      const std::vector<gp::RectF> expected = alone.Pixels(segments[i], width, aloneBounds);
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(DifferingFromArea(expected, segments[i], width), 0);
      EXPECT_EQ(shared.Pixels(segments[i], width, sharedBounds), expected);
      EXPECT_EQ(sharedBounds, aloneBounds);
      // The same points at the other width are a segment of their own.
      gp::RectF otherBounds;
      EXPECT_NE(shared.Pixels(segments[i], width + 4, otherBounds), expected);
    }
  }
}

TEST(EraserStrokes, PushPopClearAndCopies) {
  TEraserPointListStack stack;
  EXPECT_TRUE(stack.GetRegion().isEmpty());
  stack.Pop();
  EXPECT_EQ(stack.Count(), 0);
  auto points = Points({{1, 2}, {3, 4}});
  stack.Push(*points, emPen, 5);
  points->AddXY(9, 9);  // the stack holds its own copy
  stack.Push(*Points({{0, 0}, {10, 0}, {10, 10}}), emPolygon, 0);
  ASSERT_EQ(stack.Count(), 2);
  EXPECT_EQ(stack.Items(0).Points.Count(), 2);
  EXPECT_EQ(stack.Items(0).Width, 5);
  EXPECT_EQ(stack.Items(1).EraseMode, emPolygon);
  stack.GetRegion();
  stack.Pop();
  EXPECT_TRUE(stack.RegionDirty());
  EXPECT_EQ(stack.Count(), 1);

  TEraserPointListStack copy;
  copy.Push(*Points({{5, 5}}), emPen, 3);
  copy.GetRegion();
  copy.Assign(&stack);
  EXPECT_TRUE(copy.RegionDirty());
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Items(0).Points.GetPointAt(1).X, 3);
  EXPECT_NE(&copy.Items(0).Points, &stack.Items(0).Points);

  TEraserPointListStack empty;
  empty.AssignTo(copy);
  EXPECT_EQ(copy.Count(), 0);
  copy.Assign(&copy);
  stack.Clear();
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_TRUE(stack.GetRegion().isEmpty());
}

TEST(EraserStrokes, OffsetMovesTheCachedRegionWithoutRebuildingIt) {
  TEraserPointListStack stack;
  stack.Push(*Points({{10, 10}, {30, 20}}), emPen, 8);
  zorv::TZorvPointFList corners;
  corners.SetRectCorners({5, 30}, {15, 40});
  stack.Push(corners, emRectangle, 0);
  const gp::Bitmap before = Erased(stack.GetRegion());
  stack.Offset(7, 9);
  EXPECT_FALSE(stack.RegionDirty());
  const gp::Bitmap moved = Erased(stack.GetRegion());
  // The same pixels 7 right and 9 down, and the same as rebuilding from the moved strokes.
  for (int y = 0; y + 9 < 64; ++y)
    for (int x = 0; x + 7 < 64; ++x) ASSERT_EQ(moved.pixel(x + 7, y + 9), before.pixel(x, y)) << x << "," << y;
  TEraserPointListStack rebuilt;
  rebuilt.Assign(&stack);
  EXPECT_TRUE(SamePixels(Erased(rebuilt.GetRegion()), moved));
  EXPECT_EQ(stack.Items(0).Points.GetPointAt(0).X, 17);

  // A stale region stays stale: the next read builds it from the moved strokes.
  stack.Pop();
  stack.Offset(1, 1);
  EXPECT_TRUE(stack.RegionDirty());
  EXPECT_NE(Erased(stack.GetRegion()).pixel(18, 20), 0u);
}

TEST(EraserStrokes, ZoomStretchesPointsAndScalesWidthsOnRequest) {
  const zorv::TZorvLineF line({0, 0}, {0, 100});  // stretch along x, away from the y axis
  TEraserPointListStack stack;
  stack.Push(*Points({{10, 5}, {20, 5}}), emPen, 6);
  stack.Push(*Points({{10, 5}, {20, 5}, {20, 9}}), emPolygon, 0);
  stack.GetRegion();
  stack.Zoom(line, TEraserWidthZoom::ScaleWidth, -2);
  EXPECT_TRUE(stack.RegionDirty());
  EXPECT_EQ(stack.Items(0).Width, 12);
  EXPECT_EQ(stack.Items(1).Width, 0);
  auto expected = Points({{10, 5}, {20, 5}});
  expected->StretchFromLine(line, -2);
  EXPECT_EQ(stack.Items(0).Points.GetPointAt(1).X, expected->GetPointAt(1).X);
  EXPECT_EQ(stack.Items(0).Points.GetPointAt(1).Y, expected->GetPointAt(1).Y);
  stack.Zoom(line, TEraserWidthZoom::KeepWidth, 0.5f);
  EXPECT_EQ(stack.Items(0).Width, 12);
}

TEST(EraserStrokes, RotateTurnsEachStrokeAboutItsOwnCentre) {
  TEraserPointListStack stack;
  stack.Push(*Points({{0, 10}, {20, 10}}), emPen, 2);
  stack.Push(*Points({{100, 0}, {100, 40}}), emPen, 2);
  stack.GetRegion();
  stack.Rotate(std::numbers::pi_v<float> / 2);
  EXPECT_TRUE(stack.RegionDirty());
  const auto& first = stack.Items(0).Points;
  EXPECT_NEAR(first.GetPointAt(0).X, 10, 1e-4);
  EXPECT_NEAR(first.GetPointAt(0).Y, 0, 1e-4);
  EXPECT_NEAR(first.GetPointAt(1).Y, 20, 1e-4);
  const auto& second = stack.Items(1).Points;
  EXPECT_NEAR(second.GetPointAt(0).X, 120, 1e-4);
  EXPECT_NEAR(second.GetPointAt(0).Y, 20, 1e-4);
}

TEST(EraserStrokes, EveryModeSurvivesSaveAndLoad) {
  TEraserPointListStack stack;
  stack.Push(*Points({{10, 10}, {30, 14}}), emPen, 12.5f);
  zorv::TZorvPointFList corners;
  corners.SetRectCorners({5, 30}, {25, 50});
  stack.Push(corners, emRectangle, 0);
  auto triangle = Points({{40, 5}, {60, 5}, {50, 25}});
  TShapePointList polygon;
  polygon.Assign(triangle.get());
  polygon.SetClosedFigure(true);
  stack.Push(polygon, emPolygon, 0);
  const std::string text = SaveText(stack);

  TEraserPointListStack loaded;
  loaded.LoadFromString(text);
  ASSERT_EQ(loaded.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded.Items(i).EraseMode, stack.Items(i).EraseMode);
    EXPECT_EQ(loaded.Items(i).Width, stack.Items(i).Width);
    EXPECT_EQ(loaded.Items(i).Points.Count(), stack.Items(i).Points.Count());
  }
  EXPECT_TRUE(SamePixels(Erased(loaded.GetRegion()), Erased(stack.GetRegion())));
  EXPECT_NE(Erased(loaded.GetRegion()).pixel(15, 40), 0u) << "the rectangle still erases";

  // The pen stroke is written as documents without modes hold it; the others name their mode.
  platform::XmlDocument doc;
  doc.LoadFromString(text);
  platform::XmlNode pen = doc.Root().FirstElement();
  EXPECT_EQ(pen.Name(), "Items");
  EXPECT_FALSE(pen.HasAttribute("EraseMode"));
  EXPECT_EQ(pen.ReadAttributeString("PenWidth"), "12.5");
  EXPECT_EQ(pen.NextSiblingElement().ReadAttributeString("EraseMode"), "1");
  EXPECT_EQ(pen.NextSiblingElement().NextSiblingElement().ReadAttributeString("EraseMode"), "2");
  EXPECT_EQ(pen.NextSiblingElement().NextSiblingElement().ReadAttributeString("ClosedFigure"), "True");
  EXPECT_TRUE(loaded.Items(2).Points.ClosedFigure());
  EXPECT_FALSE(loaded.Items(0).Points.ClosedFigure());
}

TEST(EraserStrokes, StoredStrokesReadWithTheirDefaults) {
  // Points of a stroke from a stack saved here; the attributes are then edited per row.
  TEraserPointListStack source;
  source.Push(*Points({{10, 10}, {20, 20}, {10, 20}}), emPen, 3);
  platform::XmlDocument doc;
  doc.LoadFromString(SaveText(source));
  platform::XmlNode item = doc.Root().FirstElement();
  struct Row {
    const char* penWidth;   // null: no attribute
    const char* eraseMode;  // null: no attribute
    float width;
    int mode;
  } rows[] = {
      {nullptr, nullptr, 24.0f, emPen}, {"abc", nullptr, 24.0f, emPen}, {"", nullptr, 24.0f, emPen},
      {"7.5", "1", 7.5f, emRectangle},  {"7,5", "2", 7.5f, emPolygon},  {"3", "x", 3, emPen},
      {"3", "300", 3, emPen},           {"3", "-1", 3, emPen},          {"3", "9", 3, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.penWidth ? row.penWidth : "none") << " / " << (row.eraseMode ? row.eraseMode : "none"));
    item.DeleteAttribute("PenWidth");
    item.DeleteAttribute("EraseMode");
    if (row.penWidth) item.WriteAttribute("PenWidth", row.penWidth);
    if (row.eraseMode) item.WriteAttribute("EraseMode", row.eraseMode);
    TEraserPointListStack stack;
    stack.LoadFromString(doc.SaveToString());
    ASSERT_EQ(stack.Count(), 1);
    EXPECT_EQ(stack.Items(0).Width, row.width);
    EXPECT_EQ(stack.Items(0).EraseMode, row.mode);
    EXPECT_EQ(stack.Items(0).Points.Count(), 3);
  }
  // Every element is a stroke, whatever its name; loading replaces what was there.
  TEraserPointListStack stack;
  stack.Push(*Points({{1, 1}}), emPen, 1);
  stack.LoadFromString("<Stack><Items/><Other PenWidth=\"2\"/></Stack>");
  ASSERT_EQ(stack.Count(), 2);
  EXPECT_EQ(stack.Items(0).Width, 24);
  EXPECT_EQ(stack.Items(1).Width, 2);
  EXPECT_TRUE(stack.GetRegion().isEmpty()) << "strokes without points erase nothing";
}

TEST(EraserStrokes, WidthsWrittenUnderACommaLocaleReadBackAnywhere) {
  TEraserPointListStack stack;
  stack.Push(*Points({{1, 1}}), emPen, 2.5f);
  std::string text;
  {
    platform::FormatSettings comma;
    comma.decimalSeparator = ',';
    platform::ScopedFormatSettings fs(comma);
    text = SaveText(stack);
  }
  EXPECT_NE(text.find("PenWidth=\"2,5\""), std::string::npos) << text;
  TEraserPointListStack loaded;
  loaded.LoadFromString(text);
  EXPECT_EQ(loaded.Items(0).Width, 2.5f);
}

TEST(EraserStrokes, UnusablePointsAndWidthsEraseNothingAndStay) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  TEraserPointListStack stack;
  stack.Push(*Points({{10, 10}, {nan, 20}}), emPen, 4);
  stack.Push(*Points({{10, 10}, {20, 20}}), emPen, nan);
  stack.Push(*Points({{10, 10}, {20, 20}}), emPen, inf);
  stack.Push(*Points({{10, 10}, {20, 20}}), emPen, 1e30f);
  stack.Push(*Points({{10, 10}, {20, 20}}), emPen, -5);
  stack.Push(*Points({{0, 0}, {3e9f, 0}, {0, 3e9f}}), emPolygon, 0);
  stack.Push(*Points({{0, 0}, {5, 0}}), emRectangle, 0);
  EXPECT_TRUE(stack.GetRegion().isEmpty());
  EXPECT_EQ(stack.Count(), 7);
  // A usable stroke beside them still erases.
  stack.Push(*Points({{40, 40}}), emPen, 10);
  EXPECT_NEAR(Count(Erased(stack.GetRegion())), 78, 10);
}

}  // namespace
}  // namespace boardctrl
