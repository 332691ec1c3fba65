// The picture meta by its pixels: alpha, partial transparency, flips, liquid levels; and the
// audio-video meta.
#include "boardctrl/model/image_meta.h"

#include <gtest/gtest.h>

#include "base/line_f.h"
#include "boardctrl/model/av_meta.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/xml.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;

constexpr gp::ARGB kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class ImageMetas : public BoardTest {
 protected:
  ImageMetas() {
    RegisterImageMetas();
    RegisterAVMetas();
  }
  // The insert template's picture: w x h, the left half red, the right half blue, and a fully
  // transparent square of `hole` pixels in its middle.
  void SetPicture(int w, int h, int hole = 0) {
    zorv::TZorvImageEx& picture = *DesignData().InsertTemplate()->Picture();
    picture.SetSize(w, h);
    gp::Graphics g(*picture.GetBitmap());
    g.fillRectangle(gp::Brush::solid(kRed), {0, 0, w / 2.0f, static_cast<float>(h)});
    g.fillRectangle(gp::Brush::solid(kBlue), {w / 2.0f, 0, w / 2.0f, static_cast<float>(h)});
    if (hole > 0) {
      g.setCompositingMode(gp::CompositingModeSourceCopy);
      g.fillRectangle(gp::Brush::solid(0x00000000),
                      {(w - hole) / 2.0f, (h - hole) / 2.0f, static_cast<float>(hole), static_cast<float>(hole)});
    }
    DesignData().InsertTemplate()->MetaClass = &TImageMeta::MetaClassInfo();
  }
  TImageMeta& ImageOf(TContainer& c) { return dynamic_cast<TImageMeta&>(*c.Meta()); }
  // The container drawn onto a fully transparent bitmap, so the picture's own alpha shows.
  static gp::Bitmap DrawAlone(TContainer& c, int w, int h) {
    gp::Bitmap b(w, h);
    gp::Graphics g(b);
    g.clear(0x00000000);
    c.Draw(g, false, kPaintDraw);
    return b;
  }
  // A vessel outline: the rectangle (x0, y0)-(x1, y1).
  static void AddLiquid(TImageMeta& meta, float x0, float y0, float x1, float y1, float level) {
    auto liquid = std::make_unique<TLiquid>();
    for (gp::PointF p : {gp::PointF{x0, y0}, gp::PointF{x1, y0}, gp::PointF{x1, y1}, gp::PointF{x0, y1}})
      liquid->Points()->AddPoint(p);
    liquid->Level = level;
    meta.LiquidList()->Add(std::move(liquid));
  }
};

TEST_F(ImageMetas, AClickPlacesThePictureAtItsOwnSize) {
  SetPicture(640, 480);
  DesignData().InsertTemplate()->FileName = "/lessons/flask.png";
  SetCommandType("TImageMeta");
  TContainer* made = Mouse().Click({100, 50}).Container;
  ASSERT_NE(made, nullptr);
  const gp::RectF b = made->Meta()->PaintPoints()->GetBounds(-1);
  EXPECT_EQ(made->Meta()->PaintPoints()->Count(), 4);
  EXPECT_FLOAT_EQ(b.X, 100);
  EXPECT_FLOAT_EQ(b.Y, 50);
  EXPECT_FLOAT_EQ(b.Width, 640);
  EXPECT_FLOAT_EQ(b.Height, 480);
  EXPECT_EQ(ImageOf(*made).FileName, "/lessons/flask.png");
  EXPECT_EQ(ImageOf(*made).Image()->GetWidth(), 640);

  TContainer* dragged = Mouse().Drag({10, 10}, {50, 30}).Container;
  ASSERT_NE(dragged, nullptr);
  EXPECT_FLOAT_EQ(dragged->Meta()->PaintPoints()->GetBounds(-1).Width, 40) << "a dragged box keeps its size";
}

TEST_F(ImageMetas, AlphaIsSetOnEveryInkedPixelAndZeroDrawsNothing) {
  SetPicture(40, 20, 8);
  TContainer& c = Create("TImageMeta", {{0, 0}, {40, 20}});
  TImageMeta& meta = ImageOf(c);
  AddLiquid(meta, 2, 2, 18, 18, 10);
  meta.SetAlpha(128);
  EXPECT_EQ(meta.BrushEx()->GetAlpha(), 128) << "the liquids follow the alpha";
  const gp::Bitmap half = DrawAlone(c, 40, 20);
  SavePicture(half, "picture_alpha_128");
  EXPECT_EQ(half.pixel(30, 3), 0x80u << 24 | 0x0000FF) << "128 exactly, not a product";
  EXPECT_EQ(half.pixel(5, 5) >> 24, 128u);
  EXPECT_EQ(half.pixel(20, 10) >> 24, 0u) << "a transparent pixel stays transparent";

  meta.SetAlpha(0);
  const gp::Bitmap none = DrawAlone(c, 40, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(none.pixel(x, y), 0u) << "not even the liquids: " << x << "," << y;
}

TEST_F(ImageMetas, PartialTransparencyAppliesInsideItsRectangleOnly) {
  SetPicture(60, 40);
  TContainer& c = Create("TImageMeta", {{0, 0}, {60, 40}});
  TImageMeta& meta = ImageOf(c);
  meta.IsPartTrans = true;
  meta.SetAlpha(100);
  // Drawing the rectangle with the mouse: a press inside the picture, then a drag.
  ASSERT_TRUE(DragAdjustPoint(c, {20, 10}, {40, 30}));
  ASSERT_EQ(meta.TransPoints()->Count(), 3);
  EXPECT_TRUE(meta.PartTransActive());
  const gp::Bitmap b = DrawAlone(c, 60, 40);
  SavePicture(b, "picture_part_trans");
  EXPECT_EQ(b.pixel(25, 20) >> 24, 100u) << "inside";
  EXPECT_EQ(b.pixel(35, 25) >> 24, 100u) << "inside";
  EXPECT_EQ(b.pixel(5, 5), kRed) << "outside stays opaque";
  EXPECT_EQ(b.pixel(50, 35), kBlue) << "outside stays opaque";
  int outline = 0;
  for (int x = 20; x <= 40; ++x) outline += b.pixel(x, 10) == kRed || b.pixel(x, 30) == kRed;
  EXPECT_GT(outline, 5) << "the red dashed outline";

  // A zoomed picture loses its rectangle.
  const zorv::TZorvLineF left({0, 0}, {0, 40});
  meta.Zoom(&left, nullptr, 1.5f, 1, false);
  EXPECT_EQ(meta.TransPoints()->Count(), 0);
  EXPECT_FALSE(meta.PartTransActive());
}

TEST_F(ImageMetas, PartialTransparencyStaysUnderItsOutlineWhenFlipped) {
  SetPicture(60, 40);
  TContainer& c = Create("TImageMeta", {{0, 0}, {60, 40}});
  TImageMeta& meta = ImageOf(c);
  meta.IsPartTrans = true;
  meta.SetAlpha(100);
  ASSERT_TRUE(DragAdjustPoint(c, {8, 8}, {20, 16}));  // a rectangle in the upper left corner
  struct Case {
    bool flipX, flipY;
  };
  for (const Case& k : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(k.flipX) + std::to_string(k.flipY));
    meta.FlipX = k.flipX;
    meta.FlipY = k.flipY;
    const gp::Bitmap b = DrawAlone(c, 60, 40);
    EXPECT_EQ(b.pixel(14, 12) >> 24, 100u) << "inside the outline";
    EXPECT_EQ(b.pixel(59 - 14, 12) >> 24, 255u);
    EXPECT_EQ(b.pixel(14, 39 - 12) >> 24, 255u);
    EXPECT_EQ(b.pixel(59 - 14, 39 - 12) >> 24, 255u);
  }
}

TEST_F(ImageMetas, FlipsMirrorEveryColumnOrRow) {
  SetPicture(40, 20);
  // Paint the top row green to see the rows change too.
  {
    gp::Graphics g(*DesignData().InsertTemplate()->Picture()->GetBitmap());
    g.fillRectangle(gp::Brush::solid(0xFF00FF00), {0, 0, 40, 4});
  }
  struct Case {
    bool flipX, flipY;
    gp::ARGB topLeft, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {false, false, 0xFF00FF00, kRed, kBlue},
      {true, false, 0xFF00FF00, kBlue, kRed},
      {false, true, kRed, 0xFF00FF00, 0xFF00FF00},
      {true, true, kBlue, 0xFF00FF00, 0xFF00FF00},
  };
  TContainer& c = Create("TImageMeta", {{0, 0}, {40, 20}});
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.flipX) + std::to_string(k.flipY));
    ImageOf(c).FlipX = k.flipX;
    ImageOf(c).FlipY = k.flipY;
    const gp::Bitmap b = DrawAlone(c, 40, 20);
    EXPECT_EQ(b.pixel(1, 1), k.topLeft);
    EXPECT_EQ(b.pixel(1, 18), k.bottomLeft);
    EXPECT_EQ(b.pixel(38, 18), k.bottomRight);
    EXPECT_EQ(b.pixel(19, 10) == b.pixel(20, 10), false) << "the halves meet in the middle";
  }
}

TEST_F(ImageMetas, LiquidLevelsFillTheVesselBelowAndFollowTheirHandle) {
  SetPicture(80, 120, 70);  // a clear vessel in the middle
  TContainer& c = Create("TImageMeta", {{0, 0}, {80, 120}});
  TImageMeta& meta = ImageOf(c);
  meta.BrushEx()->SetBrushType(gp::BrushTypeSolidColor);  // fills every pixel it covers
  AddLiquid(meta, 20, 30, 60, 90, 70);
  const gp::Bitmap page = Render(c, 80, 120);
  SavePicture(page, "picture_liquid");
  EXPECT_FALSE(Ink(page, 40, 50)) << "above the level";
  EXPECT_TRUE(Ink(page, 40, 80)) << "below the level";
  EXPECT_FALSE(Ink(page, 40, 93)) << "outside the vessel";
  ASSERT_EQ(meta.AdjustPoints()->Count(), 1);
  EXPECT_FLOAT_EQ(meta.AdjustPoints()->GetPointAt(0).X, 40);

  // Dragged above the vessel: it stops at the top, and its x never changes.
  ASSERT_TRUE(DragAdjustPoint(c, {40, 70}, {75, 5}));
  EXPECT_FLOAT_EQ(meta.AdjustPoints()->GetPointAt(0).X, 40);
  EXPECT_FLOAT_EQ(meta.AdjustPoints()->GetPointAt(0).Y, 30);
  EXPECT_FLOAT_EQ(meta.LiquidList()->GetItem(0)->Level, 30);

  // Moving the picture moves the level by dy.
  c.Offset(5, 12);
  EXPECT_FLOAT_EQ(meta.LiquidList()->GetItem(0)->Level, 42);
  EXPECT_FLOAT_EQ(meta.LiquidList()->GetItem(0)->Points()->GetPointAt(0).X, 25);
}

// A paint of a part (the canvas clips to it) changes no pixel outside the part, whether the
// picture stands straight or turned, with one liquid or two.
TEST_F(ImageMetas, LiquidsKeepToTheClipOfThePaint) {
  struct Case {
    const char* name;
    float angle;
    int liquids;
  };
  const Case cases[] = {{"straight", 0, 1}, {"two liquids", 0, 2}, {"turned", 0.3f, 1}};
  const gp::RectF part{30, 60, 12, 10};  // cuts the vessel, below its level
  constexpr gp::ARGB kPaper = 0xFF00FF00;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetPicture(80, 120, 70);
    TContainer& c = Create("TImageMeta", {{0, 0}, {80, 120}});
    TImageMeta& meta = ImageOf(c);
    meta.BrushEx()->SetBrushType(gp::BrushTypeSolidColor);
    AddLiquid(meta, 20, 30, 60, 90, 50);
    if (k.liquids == 2) AddLiquid(meta, 15, 20, 65, 100, 40);
    if (k.angle != 0) c.Rotate({40, 60}, k.angle);
    gp::Bitmap whole(80, 120), clipped(80, 120);
    for (gp::Bitmap* b : {&whole, &clipped}) {
      gp::Graphics g(*b);
      g.clear(kPaper);
      if (b == &clipped) g.setClip(part);
      c.Draw(g, false, kPaintDraw);
    }
    int inside = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 80; ++x) {
        if (x >= part.X && x < part.X + part.Width && y >= part.Y && y < part.Y + part.Height) {
          inside += clipped.pixel(x, y) != kPaper;
          ASSERT_EQ(clipped.pixel(x, y), whole.pixel(x, y)) << "inside the part, as a whole paint: " << x << "," << y;
        } else {
          ASSERT_EQ(clipped.pixel(x, y), kPaper) << "outside the part: " << x << "," << y;
        }
      }
    EXPECT_GT(inside, 0) << "the part shows the liquid";
  }
}

TEST_F(ImageMetas, StoredHandlesThatDoNotMatchTheLiquidsAreMadeAnew) {
  SetPicture(80, 120, 70);
  TContainer& c = Create("TImageMeta", {{0, 0}, {80, 120}});
  TImageMeta& meta = ImageOf(c);
  AddLiquid(meta, 20, 30, 60, 90, 70);
  for (float y : {10.0f, 50.0f, 100.0f}) meta.AdjustPoints()->AddXY(70, y);  // a document's stray handles

  // A drag of a handle that has no liquid moves no level and reads nothing past the liquids.
  ASSERT_TRUE(DragAdjustPoint(c, {70, 100}, {70, 60}));
  EXPECT_FLOAT_EQ(meta.LiquidList()->GetItem(0)->Level, 70);

  for (int paint = 0; paint < 3; ++paint) Render(c, 80, 120);
  ASSERT_EQ(meta.AdjustPoints()->Count(), 1) << "one handle per liquid, not more at each paint";
  EXPECT_FLOAT_EQ(meta.AdjustPoints()->GetPointAt(0).Y, 70);
}

TEST_F(ImageMetas, RoundTripKeepsPictureLiquidsAndTheirHandles) {
  SetPicture(80, 120, 70);
  TContainer& c = Create("TImageMeta", {{10, 10}, {90, 130}});
  TImageMeta& meta = ImageOf(c);
  meta.FileName = "flask.png";
  meta.FlipX = true;
  meta.SetAlpha(200);
  AddLiquid(meta, 30, 40, 70, 100, 90);
  AddLiquid(meta, 75, 40, 85, 100, 60);
  Render(Page(), 100, 140);
  ASSERT_TRUE(DragAdjustPoint(c, {50, 90}, {50, 80}));

  const std::string xml = SavePageXml(Page());
  LoadPageXml(SecondPage(), xml);
  ASSERT_EQ(SecondPage().Count(), 1);
  TImageMeta& back = ImageOf(*SecondPage().GetCont(0));
  EXPECT_EQ(back.FileName, "flask.png");
  EXPECT_TRUE(back.FlipX);
  EXPECT_EQ(back.GetAlpha(), 200);
  EXPECT_EQ(back.Image()->GetWidth(), 80);
  ASSERT_EQ(back.LiquidList()->Count(), 2);
  EXPECT_FLOAT_EQ(back.LiquidList()->GetItem(0)->Level, 80);
  ASSERT_NE(back.LiquidList()->GetItem(0)->AdjustPointLevel(), nullptr) << "the dragged handle is kept";
  EXPECT_FLOAT_EQ(back.LiquidList()->GetItem(0)->AdjustPointLevel()->GetY(), 80);
  EXPECT_EQ(back.LiquidList()->GetItem(1)->AdjustPointLevel(), nullptr);
}

TEST_F(ImageMetas, AudioVideoMetaIsAPictureWithItsMode) {
  SetPicture(32, 32);
  DesignData().InsertTemplate()->MetaClass = &TAVMeta::MetaClassInfo();
  SetCommandType("TAVMeta");
  TContainer* made = Mouse().Click({5, 5}).Container;
  ASSERT_NE(made, nullptr);
  auto& av = dynamic_cast<TAVMeta&>(*made->Meta());
  EXPECT_EQ(av.AVMode, Audio);
  EXPECT_FLOAT_EQ(av.PaintPoints()->GetBounds(-1).Width, 32);
  EXPECT_EQ(av.GetGraphicMeta(), &av);
  av.AVMode = Video;
  LoadPageXml(SecondPage(), SavePageXml(Page()));
  ASSERT_EQ(SecondPage().Count(), 1);
  auto& back = dynamic_cast<TAVMeta&>(*SecondPage().GetCont(0)->Meta());
  EXPECT_EQ(back.AVMode, Video);
  EXPECT_EQ(back.Image()->GetWidth(), 32);
  EXPECT_TRUE(Ink(Render(*SecondPage().GetCont(0), 40, 40), 10, 10));
}

}  // namespace
}  // namespace boardctrl
