#include "boardctrl/model/art_pen_metas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "boardctrl/model/design_data.h"
#include "pens_fixture.h"
#include "platform/base64.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::PensTest;

class ArtPens : public PensTest {
 protected:
  void UseArtPen(const char* className, TBoardPenStyleEnum style, float width, int penId = 0) {
    TRuvoDesignData& data = DesignData(penId);
    data.CurrentPenData->SetStyle(style);
    data.CurrentPenData->GetPen()->SetWidth(width);
    data.CurrentPenData->GetPen()->Brush()->SetMainColor(0xFF000000);
    SetCommandType(className, testing::TToolKind::Pen, penId);
  }
  // A horizontal stroke along y = 40 from x = 20 to 320 in moves of 10 pixels, each `msPerMove`
  // after the one before.
  TContainer* HorizontalStroke(platform::Millis msPerMove) {
    Mouse().Press({20, 40});
    for (int x = 30; x <= 320; x += 10) {
      Clock().advance(msPerMove);
      Mouse().Move({static_cast<float>(x), 40});
    }
    return Mouse().Release({320, 40}).Container;
  }
  // The stroke's thickness far from its start, where the width has settled.
  int Thickness(TContainer& stroke) { return InkRows(Render(stroke, 360, 100), 250); }
  static std::vector<std::uint8_t> RegionData(TContainer& stroke) {
    return static_cast<TBaseArtPenMeta*>(stroke.Meta())->GetPenRegion()->StrokeRegion().data();
  }
};

TEST_F(ArtPens, WidthFollowsSpeedForTheBrushesButNotTheFlatBrush) {
  struct Row {
    const char* className;
    TBoardPenStyleEnum style;
    platform::Millis msPer10px;
    int rows;  // the nib's height at the speed's width
  } rows[] = {
      {"TMaobiPenMeta", bpsMaobiPen, 10, 20},  // 1 px/ms: the full width
      {"TMaobiPenMeta", bpsMaobiPen, 20, 20},  // slower: still the full width
      {"TMaobiPenMeta", bpsMaobiPen, 5, 10},   // 2 px/ms: 20 / 2
      {"TMaobiPenMeta", bpsMaobiPen, 1, 2},    // 10 px/ms: at the floor of 2
      {"TSoftPenMeta", bpsSoftPen, 5, 14},     // a disc of radius 20 / 2 / 1.5
      {"TSoftPenMeta", bpsSoftPen, 10, 27},    // radius 20 / 1.5
      {"TPaibiPenMeta", bpsPaibiPen, 10, 20},
      {"TPaibiPenMeta", bpsPaibiPen, 1, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.className) + " at " + std::to_string(row.msPer10px) + " ms per 10 px");
    UseArtPen(row.className, row.style, 20);
    TContainer* stroke = HorizontalStroke(row.msPer10px);
    ASSERT_NE(stroke, nullptr);
    EXPECT_NEAR(Thickness(*stroke), row.rows, 1.5);
  }
}

TEST_F(ArtPens, PointsOfTheSameTickAddNothingAndTheNextJoinsWithoutAGap) {
  TMaobiRegion region;
  region.Reset(20);
  gp::Region segment = gp::Region::empty();
  region.AddPoint(1000, segment, 20, 40);
  EXPECT_TRUE(segment.isEmpty());
  region.AddPoint(1010, segment, 30, 40);
  EXPECT_FALSE(segment.isEmpty());
  region.AddPoint(1010, segment, 40, 40);  // same tick
  EXPECT_TRUE(segment.isEmpty());
  region.AddPoint(1030, segment, 50, 40);
  ASSERT_FALSE(segment.isEmpty());
  // The new segment starts where the last stamp was, at x = 30, and reaches the new point.
  EXPECT_NEAR(segment.bounds().X, 30, 1);
  EXPECT_TRUE(segment.isVisible({50.5f, 42}));
}

// A paint while writing renders the page under the stroke anew: the preview is the whole stroke
// so far, not only its newest segment.
TEST_F(ArtPens, TheCreationPreviewFillsTheWholeStrokeSoFar) {
  UseArtPen("TMaobiPenMeta", bpsMaobiPen, 10);
  Mouse().Press({20, 40});
  Clock().advance(10);
  Mouse().Move({30, 40});
  Clock().advance(10);
  Mouse().Move({60, 40});
  gp::Bitmap preview(100, 80);
  {
    gp::Graphics graphics(preview);
    graphics.clear(0xFFFFFFFF);
    DrawCreationPreview(graphics);
  }
  EXPECT_TRUE(Ink(preview, 50, 42));
  EXPECT_TRUE(Ink(preview, 22, 42));
  EXPECT_FALSE(Ink(preview, 80, 42));
  EXPECT_FALSE(Ink(preview, 40, 70));
  Mouse().Release({60, 40});
  EXPECT_TRUE(GetLastAddRegion(PenStates(), 0)->isEmpty());
  EXPECT_FALSE(GetArtPenRegion(PenStates(), 0)->StrokeRegion().isEmpty());
}

TEST_F(ArtPens, CtrlClosesThePointListWithoutChangingTheRegion) {
  for (std::uint8_t shift : {std::uint8_t{0}, ssCtrl}) {
    SCOPED_TRACE(static_cast<int>(shift));
    Page().Clear();
    UseArtPen("TPaibiPenMeta", bpsPaibiPen, 8);
    Mouse().Shift(shift).Press({20, 20});
    Clock().advance(10);
    Mouse().Move({40, 20});
    Clock().advance(10);
    Mouse().Move({40, 40});
    const std::vector<std::uint8_t> written = GetArtPenRegion(PenStates(), 0)->StrokeRegion().data();
    TContainer* stroke = Mouse().Release({40, 40}).Container;
    ASSERT_NE(stroke, nullptr);
    const TShapePointList& points = *stroke->Meta()->PaintPoints();
    EXPECT_EQ(points.ClosedFigure(), shift == ssCtrl);
    if (shift == ssCtrl)
      ExpectPoints(points, {{20, 20}, {40, 20}, {40, 40}, {20, 20}});
    else
      ExpectPoints(points, {{20, 20}, {40, 20}, {40, 40}});
    EXPECT_EQ(RegionData(*stroke), written);
  }
  // A click alone makes no stroke; the right button cancels.
  UseArtPen("TMaobiPenMeta", bpsMaobiPen, 8);
  Mouse().Shift(0).Press({20, 20});
  Clock().advance(10);
  Mouse().Move({40, 20});
  EXPECT_TRUE(Mouse().Button(mbRight).Release({40, 20}).Cancelled);
  EXPECT_EQ(DesignData().CreationPoints()->Count(), 0);
}

TEST_F(ArtPens, AColourChangeRebuildsNothingAWidthChangeRebuildsFromTheTimedPoints) {
  UseArtPen("TMaobiPenMeta", bpsMaobiPen, 20);
  TContainer* stroke = HorizontalStroke(5);
  ASSERT_NE(stroke, nullptr);
  auto& meta = static_cast<TMaobiPenMeta&>(*stroke->Meta());
  const std::vector<std::uint8_t> captured = RegionData(*stroke);
  meta.PenEx()->Brush()->SetMainColor(0xFF0000FF);
  EXPECT_EQ(RegionData(*stroke), captured);
  // Back and forth: the rebuilt stroke has the captured widths again.
  meta.PenEx()->SetWidth(40);
  EXPECT_NE(RegionData(*stroke), captured);
  stroke->UpdateBounds();
  EXPECT_NEAR(Thickness(*stroke), 20, 1.5);  // 40 / 2 px per ms
  meta.PenEx()->SetWidth(20);
  EXPECT_TRUE(meta.GetPenRegion()->StrokeRegion().equals(gp::Region::fromData(captured)));
}

// The three art pens: class name and pen style.
struct ArtPen {
  const char* className;
  TBoardPenStyleEnum style;
};
const ArtPen kArtPens[] = {{"TMaobiPenMeta", bpsMaobiPen},
                           {"TPaibiPenMeta", bpsPaibiPen},
                           {"TSoftPenMeta", bpsSoftPen}};

TEST_F(ArtPens, SavingAndLoadingKeepsTheRegionByteForByte) {
  for (const ArtPen& row : kArtPens) {
    SCOPED_TRACE(row.className);
    Page().Clear();
    UseArtPen(row.className, row.style, 12);
    TContainer* stroke = HorizontalStroke(7);
    ASSERT_NE(stroke, nullptr);
    LoadPageXml(SecondPage(), SavePageXml(Page()));
    ASSERT_EQ(SecondPage().Count(), 1);
    EXPECT_EQ(RegionData(*SecondPage().GetCont(0)), RegionData(*stroke));
    EXPECT_TRUE(SameBitmaps(Render(SecondPage(), 360, 100), Render(Page(), 360, 100)));
  }
}

// A paint of a part of the page (the repaint where a stroke was released) shows there what a
// paint of the whole shows, though the whole paint draws a pen stroke with round joins before
// the art stroke (off the part, where the part's paint leaves it out).
TEST_F(ArtPens, APaintOfAPartEqualsThePaintOfTheWholeThere) {
  const gp::RectF part{80, 20, 80, 50};
  for (const ArtPen& row : kArtPens) {
    SCOPED_TRACE(row.className);
    Page().Clear();
    SetCommandType("TNormalPenMeta");
    Mouse().Press({335, 70});
    Clock().advance(10);
    Mouse().Move({345, 85});
    Clock().advance(10);
    TContainer* pen = Mouse().Release({350, 70}).Container;
    ASSERT_NE(pen, nullptr);
    pen->Meta()->GetPenEx()->SetWidth(6);
    pen->Meta()->GetPenEx()->SetLineJoin(gp::LineJoinRound);
    // Slanting: the snapped region's outline is a staircase of corners all along it.
    UseArtPen(row.className, row.style, 12);
    Mouse().Press({20, 10});
    for (int i = 1; i <= 20; ++i) {
      Clock().advance(7);
      Mouse().Move({20.0f + 10 * i, 10.0f + 4 * i});
    }
    ASSERT_NE(Mouse().Release({220, 90}).Container, nullptr);
    const gp::Bitmap whole = Render(Page(), 360, 100);
    gp::Bitmap painted(360, 100);
    {
      gp::Graphics graphics(painted);
      graphics.clear(0xFFFFFFFF);
      graphics.setClip(part);
      for (int i = 0; i < Page().Count(); ++i) Page().GetCont(i)->Draw(graphics, false, kPaintDraw);
    }
    int differing = 0;
    for (int y = 20; y < 70; ++y)
      for (int x = 80; x < 160; ++x) differing += painted.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

std::string base64Of(const gp::Region& region) {
  const std::vector<std::uint8_t> data = region.data();
  return platform::Base64Encode(std::string(data.begin(), data.end()));
}

TEST_F(ArtPens, RegionDataTheLayerRefusesIsRebuiltFromTheStoredPoints) {
  UseArtPen("TMaobiPenMeta", bpsMaobiPen, 16);
  TContainer* stroke = HorizontalStroke(6);
  ASSERT_NE(stroke, nullptr);
  const std::string xml = SavePageXml(Page());
  const gp::Bitmap original = Render(Page(), 360, 100);
  const std::size_t open = xml.find("<PenRegion>");
  const std::size_t close = xml.find("</PenRegion>");
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  const std::string content = xml.substr(open + 11, close - open - 11);
  struct Row {
    const char* name;
    std::string content;
  } rows[] = {
      {"junk", "AAECAwQFBgcICQ=="},
      {"no base64", "!!not base64!!"},
      {"a cut copy", content.substr(0, content.size() / 2)},
      {"the header of another layout", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
      // Data the layer reads, but that would cover the whole page or reach beyond any page.
      {"an infinite region", base64Of(gp::Region())},
      {"a region near 1e38", base64Of(gp::Region(gp::RectF{1e38f, 1e38f, 1e37f, 1e37f}))},
      {"a region reaching past the coordinate limit", base64Of(gp::Region(gp::RectF{10, 10, 3e5f, 40}))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string broken = xml;
    broken.replace(open + 11, close - open - 11, row.content);
    LoadPageXml(SecondPage(), broken);
    ASSERT_EQ(SecondPage().Count(), 1);
    EXPECT_TRUE(SameBitmaps(Render(SecondPage(), 360, 100), original));
  }
  // Empty content is an empty stroke region, as written for one.
  std::string empty = xml;
  empty.replace(open, close + 12 - open, "<PenRegion/>");
  LoadPageXml(SecondPage(), empty);
  EXPECT_TRUE(static_cast<TBaseArtPenMeta*>(SecondPage().GetCont(0)->Meta())->GetPenRegion()->StrokeRegion().isEmpty());
}

TEST_F(ArtPens, OffsetAndZoomMoveAndRebuildTheRegion) {
  UseArtPen("TPaibiPenMeta", bpsPaibiPen, 6);
  TContainer* stroke = HorizontalStroke(10);
  ASSERT_NE(stroke, nullptr);
  auto& meta = static_cast<TBaseArtPenMeta&>(*stroke->Meta());
  const gp::RectF before = meta.GetPenRegion()->StrokeRegion().bounds();
  Offset({stroke}, 5, 30);
  const gp::RectF moved = meta.GetPenRegion()->StrokeRegion().bounds();
  EXPECT_NEAR(moved.X, before.X + 5, 0.01);
  EXPECT_NEAR(moved.Y, before.Y + 30, 0.01);
  EXPECT_TRUE(stroke->HitTest({200, 70}, false));
  const zorv::TZorvLineF axis({20, 0}, {20, 100});
  meta.Zoom(&axis, nullptr, 0.5f, 1, false);
  const gp::RectF zoomed = meta.GetPenRegion()->StrokeRegion().bounds();
  EXPECT_NEAR(zoomed.X + zoomed.Width, 20 + (325 - 20) / 2.0f + 4, 4);
  EXPECT_NEAR(zoomed.Height, moved.Height, 2);  // the nib width is not scaled
}

// The pixels (centres inside) of a region.
double PixelCount(const gp::Region& region) {
  double count = 0;
  for (const gp::RectF& r : region.scans()) count += double{r.Width} * r.Height;
  return count;
}

// The nib at the state, as a region.
gp::Region NibAt(const TBaseArtPenRegion& pen, const TNibState& state) {
  std::vector<gp::PointF> outline;
  for (gp::PointF unit : pen.NibPoints()) outline.push_back({state.X + state.Width * unit.X, state.Y + state.Width * unit.Y});
  gp::Path path;
  path.addPolygon(outline);
  return gp::Region(path);
}

// A move's segment is what the nib covers on its way, whatever the move's length and
// direction. At an even pace (the nib keeps its width) that is the nib stamped densely along
// the move; a move faster than the one before narrows the nib on its way, and the segment then
// holds the nib as it was at the start and as it is at the end, and nothing beyond the full
// nib swept along the move.
TEST_F(ArtPens, ASegmentIsWhatTheNibCoversOnItsWay) {
  const struct {
    const char* name;
    std::unique_ptr<TBaseArtPenRegion> (*make)();
  } pens[] = {
      {"writing brush", [] { return std::unique_ptr<TBaseArtPenRegion>(new TMaobiRegion); }},
      {"flat brush", [] { return std::unique_ptr<TBaseArtPenRegion>(new TPaibiRegion); }},
      {"soft pen", [] { return std::unique_ptr<TBaseArtPenRegion>(new TSoftPenRegion); }},
  };
  const struct {
    const char* name;
    gp::PointF to;  // from (400, 400)
  } moves[] = {
      {"right", {430, 400}},      {"left", {370, 400}},          {"down", {400, 437}},
      {"up", {400, 361}},         {"diagonal", {425, 425}},      {"steep", {390, 450}},
      {"long, right", {1000, 400}}, {"long, up and left", {60, 20}},
  };
  constexpr float kWidth = 16;
  for (const auto& pen : pens)
    for (const auto& move : moves)
      for (const bool faster : {false, true}) {
        SCOPED_TRACE(std::string(pen.name) + ", " + move.name + (faster ? ", faster" : ", even"));
        std::unique_ptr<TBaseArtPenRegion> region = pen.make();
        region->Reset(kWidth);
        gp::Region segment = gp::Region::empty();
        // A long first move at 0.5 px/ms settles the nib at its full width.
        region->AddPoint(1000, segment, 400, 600);
        region->AddPoint(1400, segment, 400, 400);
        const TNibState start = region->NibState;
        ASSERT_EQ(start.Width, kWidth);
        const float length = std::hypot(move.to.X - 400, move.to.Y - 400);
        // Evenly at 0.5 px/ms, or at 8 px/ms.
        region->AddPoint(1400 + static_cast<std::uint32_t>(faster ? length / 8 : length * 2), segment, move.to.X,
                         move.to.Y);
        const TNibState end = region->NibState;
        ASSERT_FALSE(segment.isEmpty());
        const double pixels = PixelCount(segment);
        const auto missing = [&](gp::Region part) {
          part.exclude(segment);
          return PixelCount(part);
        };
        EXPECT_LE(missing(NibAt(*region, start)), 2) << "the nib where the move starts";
        EXPECT_LE(missing(NibAt(*region, end)), 2) << "the nib where the move ends";
        // The full nib stamped every half pixel along the move (united in pairs).
        std::vector<gp::Region> stamps;
        const int count = static_cast<int>(length * 2);
        for (int i = 0; i <= count; ++i) {
          const float t = static_cast<float>(i) / static_cast<float>(count);
          stamps.push_back(NibAt(*region, {start.X + t * (end.X - start.X), start.Y + t * (end.Y - start.Y), start.Width}));
        }
        for (std::size_t apart = 1; apart < stamps.size(); apart *= 2)
          for (std::size_t i = 0; i + apart < stamps.size(); i += 2 * apart) stamps[i].unite(stamps[i + apart]);
        const gp::Region& stamped = stamps.front();
        // Between two stamps the stamped outline has notches up to half a pixel deep.
        const double notches = length + 4;
        gp::Region beyond = segment;
        beyond.exclude(stamped);
        EXPECT_LE(PixelCount(beyond), notches) << "nothing beyond the full nib's way";
        if (!faster) {
          EXPECT_EQ(end.Width, kWidth);
          EXPECT_LE(missing(stamped), notches) << "the whole of the nib's way";
        } else if (!dynamic_cast<TPaibiRegion*>(region.get())) {
          EXPECT_LT(end.Width, kWidth);
          EXPECT_LT(pixels, PixelCount(stamped)) << "the nib narrowed";
        }
      }
}

// A point of the same time as the one before moves no nib; the next move starts from where
// the nib was left, so its way bends towards the point: every nib on the way is still inked.
TEST_F(ArtPens, AfterAPointOfTheSameTimeTheNibsBentWayIsInked) {
  constexpr float kWidth = 16;
  TMaobiRegion region;
  region.Reset(kWidth);
  gp::Region segment = gp::Region::empty();
  region.AddPoint(1000, segment, 400, 600);
  region.AddPoint(1400, segment, 400, 400);
  const TNibState start = region.NibState;
  region.AddPoint(1400, segment, 380, 380);  // the same time: skipped
  segment = gp::Region::empty();
  region.AddPoint(1616, segment, 480, 420);  // about 0.5 px/ms from (380, 380): the width stays
  ASSERT_EQ(region.NibState.Width, kWidth);
  // The nib's steps from where it was, along the move's direction, inside the move's box.
  std::vector<TNibState> way{start};
  for (TNibState b = TBaseArtPenRegion::NextNibState(start, kWidth, 100, 40);
       b.X >= 380 && b.X <= 480 && b.Y >= 380 && b.Y <= 420 && way.size() < 64;
       b = TBaseArtPenRegion::NextNibState(b, kWidth, 100, 40))
    way.push_back(b);
  way.push_back(region.NibState);
  ASSERT_GE(way.size(), 3u);
  for (const TNibState& state : way) {
    SCOPED_TRACE(std::to_string(state.X) + "," + std::to_string(state.Y));
    gp::Region nib = NibAt(region, state);
    nib.exclude(segment);
    EXPECT_LE(PixelCount(nib), 2);
  }
}

}  // namespace
}  // namespace boardctrl
