#include "boardctrl/metas/stroke_meta.h"

#include <gtest/gtest.h>

#include <limits>

#include "boardctrl/model/formats.h"
#include "language_metas_fixture.h"
#include "platform/core_testing/test_folder.h"
#include "platform/fonts/font_catalog.h"
#include "platform/vcl/color.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

class StrokeMeta : public LanguageMetasTest {
 protected:
  TStrokeMeta& Stroke(gp::PointF from, gp::PointF to, char16_t character = u'永') {
    DesignData().Formats()->StrokeChar = character;
    return MetaOf<TStrokeMeta>(Create("TStrokeMeta", {from, to}));
  }
  // The inked pixels' box, or an empty box without ink.
  static zorv::TRect inkBox(const gp::Bitmap& bitmap) {
    zorv::TRect box{bitmap.width(), bitmap.height(), -1, -1};
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x)
        if (Ink(bitmap, x, y)) {
          box.Left = std::min(box.Left, x);
          box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x);
          box.Bottom = std::max(box.Bottom, y);
        }
    return box;
  }
};

TEST_F(StrokeMeta, TakesTheFormatsCharacterAndColour) {
  DesignData().Formats()->StrokeColor = vcl::RGB(10, 20, 30);
  TStrokeMeta& meta = Stroke({0, 0}, {100, 100}, u'口');
  EXPECT_EQ(meta.GetChar(), u'口');
  EXPECT_EQ(meta.GetColor(), static_cast<std::int32_t>(vcl::RGB(10, 20, 30)));
  EXPECT_EQ(meta.GetAlpha(), 255);
  EXPECT_EQ(meta.Glyph().LineCount(), 2);
  EXPECT_EQ(meta.CharPen()->GetWidth(), 1);
}

// The 200 x 100 rectangle at (10, 20) draws into the centred 100-pixel square at x + 50.
TEST_F(StrokeMeta, DrawsIntoTheLargestCentredSquare) {
  TContainer& container = Create("TStrokeMeta", {{10, 20}, {210, 120}});
  TStrokeMeta& meta = MetaOf<TStrokeMeta>(container);
  EXPECT_EQ(meta.TargetSquare(), (zorv::TRect{60, 20, 160, 120}));
  const zorv::TRect ink = inkBox(Render(container, 230, 140));
  ASSERT_LE(ink.Left, ink.Right) << "nothing drawn";
  EXPECT_GE(ink.Left, 59);
  EXPECT_LE(ink.Right, 161);
  EXPECT_GE(ink.Top, 19);
  EXPECT_LE(ink.Bottom, 121);
  // 永 is about as high as wide: it spans most of the square both ways.
  EXPECT_GT(ink.Right - ink.Left, 70);
  EXPECT_GT(ink.Bottom - ink.Top, 70);
}

TEST_F(StrokeMeta, SquareRoundsHalfToEven) {
  // 101 x 50 at x 0.5: side 50, left 25.5 + 0.5 = 26. Halves: 51 x 50 gives left round(0.5) = 0,
  // 53 x 50 round(1.5) = 2.
  EXPECT_EQ(Stroke({0.5f, 0}, {101.5f, 50}).TargetSquare(), (zorv::TRect{26, 0, 76, 50}));
  EXPECT_EQ(Stroke({0, 0}, {51, 50}).TargetSquare(), (zorv::TRect{0, 0, 50, 50}));
  EXPECT_EQ(Stroke({0, 0}, {53, 50}).TargetSquare(), (zorv::TRect{2, 0, 52, 50}));
}

// 口 is an outer and an inner contour: filled as one shape, its inside stays empty.
TEST_F(StrokeMeta, ClosedShapesKeepTheirInsideOpen) {
  TContainer& container = Create("TStrokeMeta", {{0, 0}, {200, 200}});
  MetaOf<TStrokeMeta>(container).SetChar(u'口');
  const gp::Bitmap bitmap = Render(container, 200, 200);
  SavePicture(bitmap, "stroke_meta_kou");
  EXPECT_FALSE(Ink(bitmap, 100, 100)) << "the inside of 口";
  // The left stroke of the frame crosses the middle row somewhere left of the centre.
  bool frame = false;
  for (int x = 0; x < 100; ++x) frame = frame || Ink(bitmap, x, 100);
  EXPECT_TRUE(frame);
}

// A document's rectangle may lie beyond the integer range: the target square stops at the
// range's limits instead of wrapping round, and the character is drawn (or clipped) as usual.
TEST_F(StrokeMeta, RectanglesBeyondTheIntegerRangeDoNotOverflow) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    gp::PointF from, to;
    zorv::TRect square;
  };
  const Case cases[] = {
      {"wider than the range", {0, 0}, {3e9f, 3e9f}, {0, 0, kMax, kMax}},
      {"beyond its end", {1e10f, 1e10f}, {2e10f, 2e10f}, {kMax, kMax, kMax, kMax}},
      {"across it", {-3e9f, -3e9f}, {3e9f, 3e9f}, {-kMax - 1, -kMax - 1, kMax, kMax}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TContainer& container = Create("TStrokeMeta", {c.from, c.to});
    EXPECT_EQ(MetaOf<TStrokeMeta>(container).TargetSquare(), c.square);
    Render(container, 32, 32);
    Page().Clear();
  }
}

TEST_F(StrokeMeta, ColourAndAlphaAreIndependent) {
  TStrokeMeta& meta = Stroke({0, 0}, {50, 50});
  meta.SetAlpha(128);
  meta.SetColor(static_cast<std::int32_t>(vcl::RGB(255, 0, 0)));
  EXPECT_EQ(meta.GetAlpha(), 128);
  EXPECT_EQ(meta.CharPen()->Brush()->GetSolidColor(), 0x80FF0000u);
  meta.SetAlpha(40);
  EXPECT_EQ(meta.GetColor(), static_cast<std::int32_t>(vcl::RGB(255, 0, 0)));
  EXPECT_EQ(meta.CharPen()->Brush()->GetSolidColor(), 0x28FF0000u);
}

TEST_F(StrokeMeta, BlankOrMissingCharactersDrawNothing) {
  for (const char16_t character : {u' ', u'\u2FFF', char16_t{0}}) {
    SCOPED_TRACE(static_cast<int>(character));
    TContainer& container = Create("TStrokeMeta", {{0, 0}, {60, 60}});
    MetaOf<TStrokeMeta>(container).SetChar(character);
    const zorv::TRect ink = inkBox(Render(container, 60, 60));
    EXPECT_GT(ink.Left, ink.Right);
    Page().Clear();
  }
}

TEST_F(StrokeMeta, XmlRoundTripIsByteIdentical) {
  TStrokeMeta& meta = Stroke({5, 5}, {105, 85}, u'国');
  meta.SetColor(static_cast<std::int32_t>(vcl::RGB(1, 2, 3)));
  meta.SetAlpha(77);
  ExpectByteIdenticalRoundTrip();
  ASSERT_EQ(SecondPage().Count(), 1);
  const TStrokeMeta& back = MetaOf<TStrokeMeta>(*SecondPage().GetCont(0));
  EXPECT_EQ(back.GetChar(), u'国');
  EXPECT_EQ(back.GetColor(), static_cast<std::int32_t>(vcl::RGB(1, 2, 3)));
  EXPECT_EQ(back.GetAlpha(), 77);
  EXPECT_EQ(back.Glyph().LineCount(), meta.Glyph().LineCount());
}

// Without a "楷体_GB2312" family, the file of that name beside the program is added for the
// process, once per run, and removed at its end.
TEST_F(StrokeMeta, KaiTiFileIsAddedOncePerRun) {
  platform::testing::TestFolder empty("kaiti-none");
  EXPECT_FALSE(TStrokeMeta::EnsureKaiTiFontIn(empty.path()));

  platform::testing::TestFolder program("kaiti");
  const std::filesystem::path file = program / TStrokeMeta::kKaiTiFontFile;
  std::filesystem::copy_file("/usr/share/fonts/truetype/arphic-gkai00mp/gkai00mp.ttf", file);
  platform::testing::TestFolder other("kaiti-other");
  std::filesystem::copy_file(file, other / TStrokeMeta::kKaiTiFontFile);

  EXPECT_TRUE(TStrokeMeta::EnsureKaiTiFontIn(program.path()));
  EXPECT_TRUE(TStrokeMeta::EnsureKaiTiFontIn(other.path()));
  EXPECT_EQ(platform::fonts::AppFontFiles(), std::vector<std::filesystem::path>{file});
  TStrokeMeta::ReleaseKaiTiFont();
  EXPECT_TRUE(platform::fonts::AppFontFiles().empty());
}

}  // namespace
}  // namespace boardctrl
