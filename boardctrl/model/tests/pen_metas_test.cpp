#include "boardctrl/model/pen_metas.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/line_f.h"
#include "boardctrl/model/meta_class_list.h"
#include "pens_fixture.h"
#include "platform/assert.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::PensTest;

class PenMetas : public PensTest {
 protected:
  TBoardPenEx& PenOf(TBoardPenStyleEnum style, int penId = 0) {
    TRuvoDesignData& data = DesignData(penId);
    data.CurrentPenData->SetStyle(style);
    return *data.CurrentPenData->GetPen();
  }
  // A scripted random source of the board's pens; asks past the script answer 0. Records the
  // ranges asked for.
  void Script(std::vector<int> values) {
    script_ = std::deque<int>(values.begin(), values.end());
    ranges_.clear();
    PenStates().SprayRandom = [this](int range) {
      ranges_.push_back(range);
      if (script_.empty()) return 0;
      const int v = script_.front();
      script_.pop_front();
      return v;
    };
  }
  std::vector<int> ranges_;

 private:
  std::deque<int> script_;
};

TEST_F(PenMetas, CaptureKeepsASyntheticDotPointUntilTheFirstMove) {
  struct Row {
    const char* name;
    std::vector<gp::PointF> moves;  // between press (10, 20) and release
    bool secondPress;               // a press again after the moves
    std::vector<gp::PointF> expected;
  } rows[] = {
      {"press and release", {}, false, {{10, 20}, {10, 20}, {11, 21}}},
      {"one move", {{30, 20}}, false, {{10, 20}, {10, 20}, {30, 20}}},
      {"two moves", {{30, 20}, {40, 25}}, false, {{10, 20}, {10, 20}, {30, 20}, {40, 25}}},
      {"a second press", {{30, 20}}, true, {{10, 20}, {10, 20}, {30, 20}}},
  };
  SetCommandType("TNormalPenMeta");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const platform::Millis pressed = platform::nowMs();
    Mouse().Press({10, 20});
    for (gp::PointF p : row.moves) {
      Clock().advance(7);
      Mouse().Move(p);
    }
    if (row.secondPress) Mouse().Press({60, 60});
    EXPECT_EQ(IsUnmovedPress(PenStates(), 0, *DesignData().CreationPoints()), row.moves.empty());
    TContainer* made = Mouse().Release(row.expected.back()).Container;
    ASSERT_NE(made, nullptr);
    const TShapePointList& points = *made->Meta()->PaintPoints();
    ASSERT_EQ(points.Count(), static_cast<int>(row.expected.size()));
    for (int i = 0; i < points.Count(); ++i) {
      EXPECT_EQ(points.GetPointAt(i).X, row.expected[static_cast<std::size_t>(i)].X) << i;
      EXPECT_EQ(points.GetPointAt(i).Y, row.expected[static_cast<std::size_t>(i)].Y) << i;
    }
    // Every point carries the tick count of its creation.
    EXPECT_EQ(points.GetItems(0)->GetTime(), static_cast<std::uint32_t>(pressed));
    for (std::size_t i = 0; i < row.moves.size(); ++i)
      EXPECT_EQ(points.GetItems(static_cast<int>(i) + 2)->GetTime(), static_cast<std::uint32_t>(pressed + 7 * (i + 1)));
  }
}

TEST_F(PenMetas, EveryStyleCreatesItsClassAndAnswersAsAPenStroke) {
  struct Row {
    const char* className;
    bool antiAlias;
  } rows[] = {{"TNormalPenMeta", true},  {"THighlightPenMeta", true}, {"TColorPenMeta", true},
              {"TPicIdentifyPenMeta", true}, {"TTexturePenMeta", true}, {"TGesturePenMeta", true},
              {"TAirBrushPenMeta", true}, {"TScreenMarkPenMeta", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    SetCommandType(row.className);
    TContainer* made = Mouse().Drag({10, 10}, {50, 30}).Container;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Meta()->MetaClass().ClassName(), row.className);
    EXPECT_TRUE(made->IsPenStroke(nullptr));
    EXPECT_EQ(made->Meta()->AntiAlias, row.antiAlias);
  }
  // Hidden handwriting hides every pen stroke from drawing and hits.
  DesignData().HideHandWriting = true;
  EXPECT_TRUE(Blank(Render(Page(), 64, 64)));
  EXPECT_EQ(Page().GetCont(0)->HitTest({30, 20}, false), false);
}

TEST_F(PenMetas, RegistryHoldsThePensInOrderButNeverTheLaser) {
  const char* order[] = {"TNormalPenMeta",     "TMaobiPenMeta",   "TPaibiPenMeta",   "TColorPenMeta",
                         "THighlightPenMeta",  "TPicIdentifyPenMeta", "TTexturePenMeta", "TGesturePenMeta",
                         "TAirBrushPenMeta",   "TScreenMarkPenMeta",  "TSoftPenMeta"};
  const TMetaClassList& list = GetMetaClassList();
  int previous = -1;
  for (const char* name : order) {
    SCOPED_TRACE(name);
    const TMetaClass* found = list.FindClass(name);
    ASSERT_NE(found, nullptr);
    int index = 0;
    while (&list.GetClass(index) != found) ++index;
    EXPECT_GT(index, previous);
    previous = index;
  }
  EXPECT_EQ(list.FindClass("TLaserPenMeta"), nullptr);
  EXPECT_EQ(list.FindClass("TBaseArtPenMeta"), nullptr);
  // A document naming the laser loads without it.
  SetCommandType("TNormalPenMeta");
  ASSERT_NE(Mouse().Drag({10, 10}, {50, 30}).Container, nullptr);
  std::string xml = SavePageXml(Page());
  const std::size_t at = xml.find("TNormalPenMeta");
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, 14, "TLaserPenMeta");
  EXPECT_NO_THROW(LoadPageXml(SecondPage(), xml));
  EXPECT_EQ(SecondPage().Count(), 0);
}

TEST_F(PenMetas, HighlightDrawsWithAlpha128WhateverThePensAlpha) {
  TBoardPenEx& pen = PenOf(bpsHighlightPen);
  pen.Brush()->SetMainColor(0xFFFF0000);
  pen.SetWidth(9);
  SetCommandType("THighlightPenMeta");
  TContainer* made = Mouse().Drag({5, 20}, {60, 20}).Container;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetAlpha(), 128);
  const gp::ARGB pixel = Render(Page(), 64, 40).pixel(30, 20);
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 127, 2);  // red at half over white
  EXPECT_EQ((pixel >> 16) & 0xFF, 0xFFu);
}

TEST_F(PenMetas, LaserPulsesDownAndUpOnItsOwnTimerUntilDestroyed) {
  PenOf(bpsLaserPen).Brush()->SetMainColor(0xFF00FF00);
  SetCommandClass(TLaserPenMeta::MetaClassInfo());
  TContainer* first = Mouse().Drag({5, 5}, {40, 5}).Container;
  ASSERT_NE(first, nullptr);
  Clock().advance(20);
  TContainer* second = Mouse().Drag({5, 20}, {40, 20}).Container;
  ASSERT_NE(second, nullptr);
  auto* laser = static_cast<TLaserPenMeta*>(first->Meta());
  auto* other = static_cast<TLaserPenMeta*>(second->Meta());
  EXPECT_NE(laser->Timer()->Id(), other->Timer()->Id());
  EXPECT_TRUE(other->Timer()->GetEnabled());
  EXPECT_EQ(laser->GetAlpha(), 255);
  Advance(25 * 50, 50);
  EXPECT_EQ(laser->GetAlpha(), 5);
  Advance(50, 50);
  EXPECT_EQ(laser->GetAlpha(), 0);
  Advance(25 * 50, 50);
  EXPECT_EQ(laser->GetAlpha(), 250);
  Advance(50, 50);
  EXPECT_EQ(laser->GetAlpha(), 255);
  Advance(50, 50);
  EXPECT_EQ(laser->GetAlpha(), 245);

  // A stroke freed with ticks due: nothing reaches it (the sanitizer would see it).
  Clock().advance(50);
  Page().Extract(second);
  delete second;
  Loop().processPending();
  Advance(200, 50);
  EXPECT_EQ(laser->GetAlpha(), 195);
}

TEST_F(PenMetas, TwoColourStrokeHasBandsOfTheWholeTwoThirdsAndAThirdOfItsWidth) {
  TBoardPenEx& pen = PenOf(bpsColorPen);
  pen.Brush()->SetMainColor(0xFF0000FF);
  pen.SetWidth(9);
  DesignData().CurrentPenData->ColorPenMidColor = 0xFF00FF00;
  DesignData().CurrentPenData->ColorPenInColor = 0xFFFF0000;
  SetCommandType("TColorPenMeta");
  TContainer* made = Mouse().Drag({5, 20}, {60, 20}).Container;
  ASSERT_NE(made, nullptr);
  made->Meta()->AntiAlias = false;
  const gp::Bitmap bitmap = Render(Page(), 64, 40);
  int blue = 0, green = 0, red = 0;
  for (int y = 0; y < 40; ++y) {
    const gp::ARGB p = bitmap.pixel(30, y);
    blue += p == 0xFF0000FF;
    green += p == 0xFF00FF00;
    red += p == 0xFFFF0000;
  }
  SavePicture(bitmap, "pens_color_bands");
  // Widths 9, 6 and 3 with the narrower drawn over the wider: 3 rows of each colour.
  EXPECT_NEAR(red, 3, 1);
  EXPECT_NEAR(green, 3, 1);
  EXPECT_NEAR(blue, 3, 1);
  EXPECT_NEAR(red + green + blue, 9, 1);
}

TEST_F(PenMetas, TwoColourPreviewBandsNeverOverlapWithTranslucentColours) {
  TBoardPenEx& pen = PenOf(bpsColorPen);
  pen.Brush()->SetMainColor(0x800000FF);
  pen.SetWidth(12);
  DesignData().CurrentPenData->ColorPenMidColor = 0xFF00FF00;
  DesignData().CurrentPenData->ColorPenInColor = 0xFFFF0000;
  SetCommandType("TColorPenMeta");
  Mouse().Press({5, 20});
  Mouse().Move({60, 20});
  gp::Bitmap bitmap(64, 40);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    DrawCreationPreview(graphics);
  }
  Mouse().Release({60, 20});
  // The centre is the inner colour at the pen's alpha over white, nothing under it.
  const gp::ARGB centre = bitmap.pixel(30, 20);
  EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), 255, 2);
  EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), 127, 2);
  EXPECT_NEAR(static_cast<int>(centre & 0xFF), 127, 2);
  // The outer band alone: blue at half over white.
  const gp::ARGB edge = bitmap.pixel(30, 15);
  EXPECT_NEAR(static_cast<int>((edge >> 16) & 0xFF), 127, 2);
  EXPECT_NEAR(static_cast<int>((edge >> 8) & 0xFF), 127, 2);
  EXPECT_NEAR(static_cast<int>(edge & 0xFF), 255, 2);
}

TEST_F(PenMetas, TwoColourPlaybackPastTheEndDrawsTheWholeStroke) {
  PenOf(bpsColorPen).SetWidth(6);
  SetCommandType("TColorPenMeta");
  TContainer* made = Mouse().Drag({5, 20}, {60, 20}, 5).Container;
  ASSERT_NE(made, nullptr);
  auto& meta = static_cast<TColorPenMeta&>(*made->Meta());
  auto playback = [&](int n) {
    gp::Bitmap bitmap(64, 40);
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    meta.DrawPoints(graphics, n);
    return bitmap;
  };
  const int count = meta.PaintPoints()->Count();
  EXPECT_TRUE(Ink(playback(count + 5), 58, 20));
  EXPECT_TRUE(SameBitmaps(playback(count + 5), playback(count)));
  const gp::Bitmap part = playback(3);  // up to the move to x = 16
  EXPECT_TRUE(Ink(part, 12, 20));
  EXPECT_FALSE(Ink(part, 40, 20));
  EXPECT_TRUE(Blank(playback(0)));
}

TEST_F(PenMetas, SprayAtDrawsItsCandidatesInOrder) {
  const gp::PointF centre{100, 100};
  struct Row {
    const char* name;
    float width;
    std::vector<int> script;
    std::vector<gp::PointF> dots;
    std::vector<int> ranges;
  } rows[] = {
      {"width 0", 0, {}, {}, {100, 100}},
      {"width 1 rounds to r 0", 1, {}, {}, {100, 100}},
      {"width 2: both candidates at the centre", 2, {}, {{100, 100}, {100, 100}}, {100, 1, 100, 1, 100, 1, 100, 1}},
      {"width 20: negated below 50, kept strictly inside",
       20,
       {10, 3, 70, 4, /*outside*/ 60, 9, 60, 9, /*on the circle*/ 60, 6, 60, 8},
       {{97, 104}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Script(row.script);
    zorv::TZorvPointFList list;
    TAirBrushPenMeta::SprayAt(centre, list, row.width, PenStates().SprayRandom);
    ASSERT_EQ(list.Count(), static_cast<int>(row.dots.size()));
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.GetPointAt(i).X, row.dots[static_cast<std::size_t>(i)].X) << i;
      EXPECT_EQ(list.GetPointAt(i).Y, row.dots[static_cast<std::size_t>(i)].Y) << i;
    }
    if (!row.ranges.empty()) {
      EXPECT_EQ(ranges_, row.ranges);
    }
  }
  // Width 20 tries 11 candidates, each s1, dx, s2, dy.
  EXPECT_EQ(ranges_.size(), 44u);
  EXPECT_EQ(std::vector<int>(ranges_.begin(), ranges_.begin() + 4), (std::vector<int>{100, 10, 100, 10}));
}

TEST_F(PenMetas, AScriptedSprayRandomIsItsBoardsOwn) {
  Script({60, 1, 60, 1});
  TPenStates otherBoard;
  zorv::TZorvPointFList list;
  TAirBrushPenMeta::SprayAt({100, 100}, list, 20, otherBoard.SprayRandom);
  EXPECT_TRUE(ranges_.empty()) << "another board's air brush draws from the default generator";
  TAirBrushPenMeta::SprayAt({100, 100}, list, 2, PenStates().SprayRandom);
  EXPECT_EQ(ranges_.size(), 8u);
}

TEST_F(PenMetas, AirBrushStoresItsSpraysAndTheyFollowOffsetAndZoom) {
  PenOf(bpsAirBrushPen).SetWidth(4);
  Script({60, 1, 60, 0, /*second candidate*/ 60, 0, 60, 0, 60, 0, 60, 0});
  SetCommandType("TAirBrushPenMeta");
  Mouse().Press({20, 20});
  Script({60, 1, 60, 1, 60, 0, 60, 0, 60, 0, 60, 0});
  Mouse().Move({40, 20});
  TContainer* made = Mouse().Release({40, 20}).Container;
  ASSERT_NE(made, nullptr);
  auto& meta = static_cast<TAirBrushPenMeta&>(*made->Meta());
  zorv::TZorvPointFListList& sprays = *meta.SprayedPointsList();
  ASSERT_EQ(sprays.Count(), 2);
  ExpectPoints(*sprays.GetItems(0), {{21, 20}, {20, 20}, {20, 20}});
  ExpectPoints(*sprays.GetItems(1), {{41, 21}, {40, 20}, {40, 20}});
  EXPECT_TRUE(Ink(Render(Page(), 64, 40), 41, 21));

  Offset({made}, 10, 5);
  ExpectPoints(*sprays.GetItems(1), {{51, 26}, {50, 25}, {50, 25}});
  // Stretched to twice the distance from the vertical line x = 30.
  const zorv::TZorvLineF axis({30, 0}, {30, 100});
  meta.Zoom(&axis, nullptr, 2, 1, false);
  ExpectPoints(*sprays.GetItems(0), {{32, 25}, {30, 25}, {30, 25}});
  ExpectPoints(*sprays.GetItems(1), {{72, 26}, {70, 25}, {70, 25}});

  // Saved and loaded with the stroke.
  LoadPageXml(SecondPage(), SavePageXml(Page()));
  auto& loaded = static_cast<TAirBrushPenMeta&>(*SecondPage().GetCont(0)->Meta());
  ExpectPoints(*loaded.SprayedPointsList()->GetItems(1), {{72, 26}, {70, 25}, {70, 25}});
}

TEST_F(PenMetas, TwoPensSprayingAtOnceKeepTheirOwnSprays) {
  for (int penId : {0, 1}) {
    SetCommandType("TAirBrushPenMeta", testing::TToolKind::Pen, penId);
    DesignData(penId).CurrentPenData->SetStyle(bpsAirBrushPen);
    DesignData(penId).CurrentPenData->GetPen()->SetWidth(6);
  }
  Mouse().Pen(0).Press({10, 10});
  Mouse().Pen(0).Move({20, 10});
  Mouse().Pen(1).Press({100, 100});  // the second pen's press wipes nothing of the first's
  Mouse().Pen(0).Move({30, 10});
  Mouse().Pen(1).Move({110, 100});
  TContainer* first = Mouse().Pen(0).Release({30, 10}).Container;
  TContainer* second = Mouse().Pen(1).Release({110, 100}).Container;
  ASSERT_TRUE(first && second);
  struct Row {
    TContainer* stroke;
    int sprays;
    gp::RectF area;
  } rows[] = {{first, 3, {7, 7, 26, 6}}, {second, 2, {97, 97, 16, 6}}};
  for (const Row& row : rows) {
    const zorv::TZorvPointFListList& sprays = *static_cast<TAirBrushPenMeta*>(row.stroke->Meta())->SprayedPointsList();
    EXPECT_EQ(sprays.Count(), row.sprays);
    for (int i = 0; i < sprays.Count(); ++i)
      for (int j = 0; j < sprays.GetItems(i)->Count(); ++j) {
        const gp::PointF p = sprays.GetItems(i)->GetPointAt(j);
        EXPECT_TRUE(p.X >= row.area.X && p.X <= row.area.X + row.area.Width && p.Y >= row.area.Y &&
                    p.Y <= row.area.Y + row.area.Height)
            << p.X << "," << p.Y;
      }
  }
}

TEST_F(PenMetas, DrawSprayListsOfTheLastSprayOfAnEmptyListDrawsNothing) {
  zorv::TZorvPointFListList none;
  zorv::TZorvPenEx pen;
  gp::Bitmap bitmap(16, 16);
  gp::Graphics graphics(bitmap);
  graphics.clear(0xFFFFFFFF);
  TAirBrushPenMeta::DrawSprayLists(graphics, pen, none, true);
  EXPECT_TRUE(Blank(bitmap));
}

}  // namespace
}  // namespace boardctrl

namespace boardctrl {
namespace {

// A long stroke answers hit tests from its segments near the point or rectangle; the answers
// are those of its whole widened outline, whatever the pen's caps and joins reach.
TEST_F(PenMetas, ALongStrokeHitsWhereItsWholeOutlineDoes) {
  // Teeth 3 pixels apart and 80 high: every join a sharp spike, each neighbourhood many teeth.
  std::vector<gp::PointF> teeth;
  for (int i = 0; i < 300; ++i) teeth.push_back({20 + 3.0f * i, i % 2 == 0 ? 60.0f : 140.0f});
  struct Row {
    const char* name;
    std::int32_t startCap, endCap;
    gp::LineJoin join;
    float width;
    gp::DashStyle dash;
    double radians;
  } rows[] = {
      {"round", gp::LineCapRound, gp::LineCapRound, gp::LineJoinRound, 6, gp::DashStyleSolid, 0},
      {"flat ends, miter joins", gp::LineCapFlat, gp::LineCapFlat, gp::LineJoinMiter, 8, gp::DashStyleSolid, 0},
      {"anchors, bevel joins", gp::LineCapSquareAnchor, gp::LineCapRoundAnchor, gp::LineJoinBevel, 5, gp::DashStyleSolid, 0},
      {"triangle and square ends, clipped miters", gp::LineCapTriangle, gp::LineCapSquare, gp::LineJoinMiterClipped, 12,
       gp::DashStyleSolid, 0},
      {"dashed: hit along the gaps too", gp::LineCapFlat, gp::LineCapFlat, gp::LineJoinMiter, 4, gp::DashStyleDash, 0},
      {"turned", gp::LineCapRound, gp::LineCapFlat, gp::LineJoinMiter, 7, gp::DashStyleSolid, 0.5},
  };
  // Windows around the start, a spike, the middle of a tooth and the end.
  const std::vector<gp::PointF> places{teeth.front(), teeth[151], {teeth[150].X + 1.5f, 100}, teeth.back()};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TRuvoDesignData& data = DesignData();
    data.CreationPoints()->Clear();
    for (const gp::PointF& p : teeth) data.CreationPoints()->AddPoint(p);
    auto made = std::make_unique<TContainer>();
    made->SetMetaClass(TNormalPenMeta::MetaClassInfo());
    made->Meta()->AssignDesignData(data);
    zorv::TZorvPenEx& pen = *static_cast<TNormalPenMeta*>(made->Meta())->PenEx();
    pen.SetStartCap(row.startCap);
    pen.SetEndCap(row.endCap);
    pen.SetLineJoin(row.join);
    pen.SetWidth(row.width);
    pen.SetDashStyle(row.dash);
    if (row.radians != 0) made->Prop()->Degree()->SetRadian(row.radians);
    made->EnsureBounds();
    const TContainer& stroke = *made;
    const gp::Region& whole = stroke.HitRegion();
    // Pen strokes have no fill: a hit test with the fill is the same (asked of one pen).
    const bool withFill = row.radians == 0 && row.join == gp::LineJoinRound;
    int hits = 0;
    for (const gp::PointF& place : places)
      for (float dy = -30; dy <= 30; dy += 3.3f)
        for (float dx = -30; dx <= 30; dx += 3.3f) {
          const gp::PointF p{place.X + dx, place.Y + dy};
          const bool hit = whole.isVisible(p);
          hits += hit;
          ASSERT_EQ(made->HitTest(p, false), hit) << p.X << "," << p.Y;
          if (withFill) {
            ASSERT_EQ(made->HitTest(p, true), hit) << p.X << "," << p.Y;
          }
        }
    EXPECT_GT(hits, 200);
    for (const gp::PointF& place : places)
      for (const gp::RectF rect : {gp::RectF{place.X - 40, place.Y - 3, 4, 6}, gp::RectF{place.X + 9, place.Y + 9, 30, 30},
                                   gp::RectF{place.X - 70, place.Y - 70, 140, 5}})
        EXPECT_EQ(made->IntersectsRect(rect), whole.intersects(rect)) << rect.X << "," << rect.Y;
  }
}

TEST_F(PenMetas, StrokesWithRepeatedPointsHitWhereTheirWholeOutlineDoes) {
  const struct {
    const char* name;
    std::vector<gp::PointF> points;
    bool covers;  // whether the whole outline covers anything
  } rows[] = {
      {"a dot: its two points the same (no length, no outline)", {{100, 90}, {100, 90}}, false},
      {"every point twice", {{60, 60}, {60, 60}, {120, 110}, {120, 110}, {160, 60}, {160, 60}}, true},
      {"back at its start", {{60, 60}, {140, 60}, {140, 120}, {60, 60}}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TRuvoDesignData& data = DesignData();
    data.CreationPoints()->Clear();
    for (const gp::PointF& p : row.points) data.CreationPoints()->AddPoint(p);
    auto made = std::make_unique<TContainer>();
    made->SetMetaClass(TNormalPenMeta::MetaClassInfo());
    made->Meta()->AssignDesignData(data);
    static_cast<TNormalPenMeta*>(made->Meta())->PenEx()->SetWidth(10);
    made->EnsureBounds();
    const gp::Region& whole = made->HitRegion();
    int hits = 0;
    for (float y = 40; y <= 140; y += 1.5f)
      for (float x = 40; x <= 180; x += 1.5f) {
        const bool hit = whole.isVisible({x, y});
        hits += hit;
        ASSERT_EQ(made->HitTest({x, y}, false), hit) << x << "," << y;
      }
    EXPECT_EQ(hits > 0, row.covers);
  }
}

// A stroke 6 wide of 2,000 points in ten rows of 200, 10 apart, from (100, 100), turned by
// `radians` about its centre.
std::unique_ptr<TContainer> rowsOfStroke(TRuvoDesignData& data, double radians) {
  data.CreationPoints()->Clear();
  for (int i = 0; i < 2000; ++i) data.CreationPoints()->AddXY(100 + float(i % 200), 100 + 10.0f * float(i / 200));
  auto made = std::make_unique<TContainer>();
  made->SetMetaClass(TNormalPenMeta::MetaClassInfo());
  made->Meta()->AssignDesignData(data);
  static_cast<TNormalPenMeta*>(made->Meta())->PenEx()->SetWidth(6);
  if (radians != 0) made->Prop()->Degree()->SetRadian(radians);
  made->EnsureBounds();
  return made;
}

// A hover away from a stroke is answered from the stroke's box alone, without looking at its
// segments; near it, the segments are looked at and the answers stay the whole outline's.
TEST_F(PenMetas, AHoverAwayFromALongStrokeLooksAtNoneOfItsSegments) {
  auto made = rowsOfStroke(DesignData(), 0);
  auto& meta = *static_cast<TNormalPenMeta*>(made->Meta());
  const gp::Region& whole = made->HitRegion();
  struct Case {
    const char* name;
    gp::PointF point;
    bool looksAtSegments;
  };
  const Case cases[] = {
      {"far right of the stroke", {900, 150}, false},
      {"far above it", {150, 10}, false},
      {"just past the pen's reach beyond its end", {320, 150}, false},
      {"on it", {150, 100}, true},
      {"beside it within its box", {150, 105}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = meta.SegmentsLookedAt();
    EXPECT_EQ(made->HitTest(c.point, false), whole.isVisible(c.point));
    EXPECT_EQ(meta.SegmentsLookedAt() > before, c.looksAtSegments);
  }
}

// A round pen's stroke (round caps and joins, or another start cap) along `points`.
std::unique_ptr<TContainer> roundStroke(TRuvoDesignData& data, const std::vector<gp::PointF>& points, float width,
                                       gp::LineCap startCap = gp::LineCapRound) {
  data.CreationPoints()->Clear();
  for (const gp::PointF& p : points) data.CreationPoints()->AddPoint(p);
  auto made = std::make_unique<TContainer>();
  made->SetMetaClass(TNormalPenMeta::MetaClassInfo());
  made->Meta()->AssignDesignData(data);
  zorv::TZorvPenEx& pen = *static_cast<TNormalPenMeta*>(made->Meta())->PenEx();
  pen.SetWidth(width);
  pen.SetStartCap(startCap);
  pen.SetEndCap(gp::LineCapRound);
  pen.SetLineJoin(gp::LineJoinRound);
  made->EnsureBounds();
  return made;
}

// A rectangle (the pen eraser's segment) clearly over or clearly off a round pen's stroke is
// answered from the path's distance, without widening; one near its outline is answered from
// the widened segments near it. Every answer is the whole outline's.
TEST_F(PenMetas, ARectangleClearlyOnOrOffARoundStrokeIsAnsweredWithoutWidening) {
  struct Case {
    const char* name;
    gp::RectF rect;
    bool looksAtSegments;
  };
  // A bent line from (100, 100) right to (200, 100), then down to (200, 160), points 10 apart.
  std::vector<gp::PointF> bent;
  for (int i = 0; i <= 10; ++i) bent.push_back({100.0f + 10 * i, 100});
  for (int i = 1; i <= 6; ++i) bent.push_back({200, 100.0f + 10 * i});
  const Case cases[] = {
      {"across it between two points", {104, 97, 2, 6}, false},
      {"a fifth of a pixel off its middle", {120, 100.2f, 5, 4}, false},
      {"beside it a pixel off", {104, 101, 2, 4}, false},
      {"past its start, within the round end", {96, 99, 1.5f, 2}, false},
      {"in the outer corner of the bend, off the corner's disc", {202.4f, 95, 3, 2.5f}, false},
      {"just past the outline", {120, 103.3f, 5, 4}, false},
      {"far off", {400, 400, 20, 20}, false},
      {"at the outline", {120, 102.8f, 5, 4}, true},
      {"at the outline past its end", {202.9f, 160, 4, 4}, true},
  };
  // A pen thinner than the fast path's margins is answered from its widening alone.
  for (const float width : {6.0f, 1.0f, 0.25f}) {
    auto made = roundStroke(DesignData(), bent, width);
    auto& meta = *static_cast<TNormalPenMeta*>(made->Meta());
    const gp::Region& whole = made->HitRegion();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(width));
      const std::size_t before = meta.SegmentsLookedAt();
      EXPECT_EQ(made->IntersectsRect(c.rect), whole.intersects(c.rect));
      if (width == 6) {
        EXPECT_EQ(meta.SegmentsLookedAt() > before, c.looksAtSegments);
      }
    }
  }
  // A flat end stops at the stroke's start where a round one would reach past it.
  auto flat = roundStroke(DesignData(), bent, 6, gp::LineCapFlat);
  EXPECT_EQ(flat->IntersectsRect({96, 99, 1.5f, 2}), flat->HitRegion().intersects({96, 99, 1.5f, 2}));
  EXPECT_FALSE(flat->HitRegion().intersects({96, 99, 1.5f, 2}));
  // A stroke whose points all coincide draws nothing where they lie, clearly or not.
  auto dot = roundStroke(DesignData(), {{50, 50}, {50, 50}, {50, 50}}, 6);
  EXPECT_EQ(dot->IntersectsRect({49.6f, 49.6f, 0.2f, 0.2f}), dot->HitRegion().intersects({49.6f, 49.6f, 0.2f, 0.2f}));
  EXPECT_EQ(dot->IntersectsRect({51, 49, 3, 2}), dot->HitRegion().intersects({51, 49, 3, 2}));
}

// A rectangle over a turned stroke (a rubber band, the pen eraser's segment) is answered from
// the stroke's segments near the rectangle turned back, as over an unturned one; the answers
// stay the whole turned outline's.
TEST_F(PenMetas, ARectangleOverATurnedLongStrokeLooksOnlyNearIt) {
  auto made = rowsOfStroke(DesignData(), 0.4);
  auto& meta = *static_cast<TNormalPenMeta*>(made->Meta());
  const gp::Region& whole = made->HitRegion();
  const gp::RectF box = whole.bounds();
  struct Case {
    const char* name;
    gp::RectF rect;
    bool looksAtSegments;
  };
  const Case cases[] = {
      {"far right of the stroke", {box.X + box.Width + 200, box.Y, 40, 40}, false},
      {"over its middle", {box.X + box.Width / 2 - 5, box.Y + box.Height / 2 - 5, 10, 10}, true},
      {"a thin band across its top corner", {box.X, box.Y + 2, box.Width, 1}, true},
      {"a small box in a gap between its rows", {150 - 1, 100, 2, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = meta.SegmentsLookedAt();
    EXPECT_EQ(made->IntersectsRect(c.rect), whole.intersects(c.rect));
    EXPECT_EQ(meta.SegmentsLookedAt() > before, c.looksAtSegments);
  }
}

}  // namespace
}  // namespace boardctrl
