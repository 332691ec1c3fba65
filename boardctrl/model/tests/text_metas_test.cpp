// Text boxes: rich text drawn onto the box's corners, the formula's typesetting and the
// handwriting result.
#include "boardctrl/model/text_metas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "boardctrl/model/av_meta.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/graphics.h"
#include "platform/xml.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;

// A bar of full blocks: its ink shows where the text runs.
const std::string kBarRtf =
    R"({\rtf1\ansi{\fonttbl{\f0 DejaVu Sans;}}{\colortbl;\red200\green0\blue0;}\f0\cf1\fs36 )"
    R"(\u9608?\u9608?\u9608?\u9608?\u9608?\u9608?\u9608?\u9608?\u9608?\u9608?\u9608?\u9608?\par})";

class TextMetas : public BoardTest {
 protected:
  TextMetas() {
    RegisterImageMetas();
    RegisterTextMetas();
    RegisterAVMetas();
  }
  TTextMeta& TextOf(TContainer& container) { return dynamic_cast<TTextMeta&>(*container.Meta()); }
  TContainer& TextBox(std::string_view className, gp::PointF topLeft, gp::SizeF size, const std::string& rtf) {
    TContainer& box = Create(className, {topLeft, {topLeft.X + size.Width, topLeft.Y},
                                         {topLeft.X + size.Width, topLeft.Y + size.Height},
                                         {topLeft.X, topLeft.Y + size.Height}});
    TextOf(box).RTFGraphic()->LoadRTF(rtf);
    return box;
  }
  // Pixels with any alpha: a text picture is transparent where there is no ink.
  static int AlphaCount(const gp::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) n += (b.pixel(x, y) >> 24) != 0;
    return n;
  }
  static int InkCount(const gp::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) n += Ink(b, x, y);
    return n;
  }
};

TEST_F(TextMetas, ClicksMakeTheBoxOfEachClass) {
  struct Case {
    const char* className;
    gp::RectF box;
  };
  const Case cases[] = {
      {"TTextMeta", {30, 40, 100, 120}},
      {"TSubjectSymbolMeta", {30, 40, 300, 120}},
      {"THandRecogShowMeta", {30, 40, 100, 120}},  // without the recogniser's points: a text box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    SetCommandType(c.className);
    TContainer* made = Mouse().Click({30, 40}).Container;
    ASSERT_NE(made, nullptr);
    const gp::RectF b = made->Meta()->PaintPoints()->GetBounds(-1);
    EXPECT_FLOAT_EQ(b.X, c.box.X);
    EXPECT_FLOAT_EQ(b.Y, c.box.Y);
    EXPECT_FLOAT_EQ(b.Width, c.box.Width);
    EXPECT_FLOAT_EQ(b.Height, c.box.Height);
    EXPECT_TRUE(made->Meta()->IsTextMeta());
  }
  SetCommandType("TTextMeta");
  EXPECT_TRUE(Mouse().Button(mbRight).Click({30, 40}).Cancelled);
}

TEST_F(TextMetas, AHandwritingResultBoxSpansToTheMouseAndIsNeverFlat) {
  struct Case {
    const char* name;
    gp::PointF mouse;
    gp::RectF box;
  };
  const Case cases[] = {
      {"dragged 20 high: ends 40 below the mouse", {210, 30}, {10, 10, 200, 60}},
      {"dragged 60 high: ends at the mouse", {110, 70}, {10, 10, 100, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TShapePointList points;
    for (int i = 0; i < 4; ++i) points.AddXY(10, 10);
    bool cancelled = false, finished = false;
    TMouseRecord mouse;
    mouse.X = static_cast<int>(c.mouse.X);
    mouse.Y = static_cast<int>(c.mouse.Y);
    mouse.Pens = &PenStates();
    THandRecogShowMeta::MetaClassInfo().CreatingMouseUp(mouse, points, cancelled, finished);
    EXPECT_TRUE(finished);
    const gp::RectF b = points.GetBounds(-1);
    EXPECT_FLOAT_EQ(b.Y + b.Height, c.box.Y + c.box.Height);
    EXPECT_FLOAT_EQ(b.X + b.Width, c.box.X + c.box.Width);
  }
}

TEST_F(TextMetas, NothingToDrawStillFreesTheLock) {
  TContainer& empty = TextBox("TTextMeta", {10, 10}, {200, 60}, "");
  TContainer& clear = TextBox("TTextMeta", {10, 80}, {200, 60}, kBarRtf);
  TextOf(clear).SetAlpha(0);
  EXPECT_EQ(InkCount(Render(Page(), 240, 160)), 0);
  // Another thread can take the lock now.
  auto other = std::async(std::launch::async, [] {
    std::unique_lock lock(RichTextLock(), std::try_to_lock);
    return lock.owns_lock();
  });
  EXPECT_TRUE(other.get());
  (void)empty;
}

TEST_F(TextMetas, RichTextIsDrawnInTheBoxWithItsAlpha) {
  TContainer& box = TextBox("TTextMeta", {10, 10}, {200, 60}, kBarRtf);
  TextOf(box).SetAlpha(128);
  gp::Bitmap bitmap(240, 100);
  {
    gp::Graphics g(bitmap);
    g.clear(0x00000000);
    box.Draw(g, false, kPaintDraw);
  }
  SavePicture(bitmap, "text_alpha");
  int inked = 0;
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) {
      const gp::ARGB p = bitmap.pixel(x, y);
      if (p >> 24 == 0) continue;
      ++inked;
      EXPECT_TRUE(x >= 10 && x < 210 && y >= 10 && y < 70) << x << "," << y;
    }
  EXPECT_GT(inked, 500);
  EXPECT_EQ(bitmap.pixel(30, 25) >> 24, 128u) << "the alpha is set, not multiplied";
}

// The picture is rendered again only for other bytes, size or alpha; a box keeps no picture
// beyond kMaxKeptPixels between paints.
TEST_F(TextMetas, TheRenderedPictureIsKeptUntilBytesSizeOrAlphaChange) {
  TRuvoRTFGraphic& rtf = *TextOf(TextBox("TTextMeta", {10, 10}, {200, 60}, kBarRtf)).RTFGraphic();
  EXPECT_TRUE(rtf.Changed());
  const int inked = AlphaCount(rtf.GetImage(200, 60, 255));
  EXPECT_GT(inked, 500);
  EXPECT_FALSE(rtf.Changed()) << "rendered";
  // Each request gets its own size and alpha, whatever was kept.
  struct Row {
    const char* name;
    int width, height;
    std::uint8_t alpha;
  } rows[] = {
      {"the same request", 200, 60, 255}, {"another alpha", 200, 60, 128}, {"another width", 180, 60, 128},
      {"another height", 180, 50, 128},   {"the first again", 200, 60, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const gp::Bitmap& picture = rtf.GetImage(row.width, row.height, row.alpha);
    EXPECT_EQ(picture.width(), row.width);
    EXPECT_EQ(picture.height(), row.height);
    EXPECT_EQ(picture.pixel(20, 15) >> 24, row.alpha);
    EXPECT_FALSE(rtf.Changed());
  }
  rtf.LoadRTF("{\\rtf1 }");
  EXPECT_TRUE(rtf.Changed());
  EXPECT_EQ(AlphaCount(rtf.GetImage(180, 50, 128)), 0) << "new bytes, rendered again";

  rtf.LoadRTF(kBarRtf);
  rtf.GetImage(2048, 1024, 255);
  EXPECT_FALSE(rtf.Changed());
  rtf.DropLargePicture();
  EXPECT_TRUE(rtf.Changed()) << "2048 x 1024 is not kept";
  EXPECT_GT(AlphaCount(rtf.GetImage(200, 60, 255)), 500);
  rtf.DropLargePicture();
  EXPECT_FALSE(rtf.Changed()) << "200 x 60 is kept";
}

// A sentence in one colour, wrapped to two lines: antialiased edges of every coverage.
const std::string kSentenceRtf =
    R"({\rtf1\ansi{\fonttbl{\f0 DejaVu Sans;}}{\colortbl;\red30\green90\blue160;}\f0\cf1\fs28 )"
    R"(A line of a lesson, and another few words.\par})";
// The same words in two colours.
const std::string kTwoColourRtf =
    R"({\rtf1\ansi{\fonttbl{\f0 DejaVu Sans;}}{\colortbl;\red30\green90\blue160;\red200\green0\blue0;})"
    R"(\f0\cf1\fs28 A line of a lesson, \cf2 and another few words.\par})";

// A box that lands 1:1 on whole pixels draws only the inked part of its picture (text in one
// opaque colour fills that colour through the part's coverage); every pixel of the page must
// come out as the whole picture drawn onto the corners gives it.
TEST_F(TextMetas, ABoxDrawnOneToOneGivesThePixelsOfTheWholePicture) {
  struct Row {
    const char* name;
    const std::string& rtf;
    gp::PointF topLeft;
    float dx, dy, scale;
    std::uint8_t alpha;
    std::optional<gp::RectF> repaint;  // a paint of a part clips to it, as the canvas does
    bool oneColour;                    // the picture is kept as one colour through a mask
  } rows[] = {
      {"at rest", kBarRtf, {10, 10}, 0, 0, 1, 255, {}, true},
      {"panned", kBarRtf, {10, 10}, -3, 7, 1, 255, {}, true},
      {"half alpha", kBarRtf, {10, 10}, 0, 0, 1, 128, {}, false},
      {"half a pixel off", kBarRtf, {10.5f, 10}, 0, 0, 1, 255, {}, true},
      {"panned by half a pixel", kBarRtf, {10, 10}, 0.5f, 0, 1, 255, {}, true},
      {"zoomed", kBarRtf, {10, 10}, 0, 0, 1.5f, 255, {}, true},
      {"a sentence at rest", kSentenceRtf, {10, 10}, 0, 0, 1, 255, {}, true},
      {"a sentence panned, a part repainted", kSentenceRtf, {10, 10}, 17, -4, 1, 255, gp::RectF{60, 8, 90, 30}, true},
      {"a sentence repainted in two parts", kSentenceRtf, {10, 10}, 0, 0, 1, 255, gp::RectF{0, 0, 100, 140}, true},
      {"a sentence at half alpha", kSentenceRtf, {10, 10}, 0, 0, 1, 128, {}, false},
      {"a sentence zoomed", kSentenceRtf, {10, 10}, 0, 0, 1.25f, 255, {}, true},
      {"two colours", kTwoColourRtf, {10, 10}, 0, 0, 1, 255, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Page().Clear();
    TContainer& box = TextBox("TTextMeta", row.topLeft, {200, 60}, row.rtf);
    TextOf(box).SetAlpha(row.alpha);
    auto paint = [&](auto&& draw) {
      gp::Bitmap page(360, 140);
      gp::Graphics g(page);
      g.clear(0xFF3080C0);
      if (row.repaint) {
        g.setClip(*row.repaint);
        if (row.name == std::string_view("a sentence repainted in two parts"))
          g.setClip(gp::RectF{140, 30, 200, 20}, gp::CombineModeUnion);
      }
      g.translateTransform(row.dx, row.dy);
      g.scaleTransform(row.scale, row.scale);
      draw(g);
      return page;
    };
    const gp::Bitmap drawn = paint([&](gp::Graphics& g) { box.Draw(g, false, kPaintDraw); });
    const gp::Bitmap whole = paint([&](gp::Graphics& g) {
      const gp::PointF p = row.topLeft;
      const std::array<gp::PointF, 3> corners{p, {p.X + 200, p.Y}, {p.X, p.Y + 60}};
      g.setInterpolationMode(gp::InterpolationModeHighQualityBicubic);
      g.drawImage(TextOf(box).RTFGraphic()->GetImage(200, 60, row.alpha), corners, {0, 0, 200, 60});
    });
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) differing += drawn.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(InkCount(drawn), row.repaint ? 50 : 300);
    EXPECT_EQ(TextOf(box).RTFGraphic()->InkMask().has_value(), row.oneColour);
  }
}

// The ink's bounds hold every inked pixel and touch the ink on each side.
TEST_F(TextMetas, TheInkBoundsHoldAllTheInk) {
  TRuvoRTFGraphic& rtf = *TextOf(TextBox("TTextMeta", {10, 10}, {200, 60}, kBarRtf)).RTFGraphic();
  const gp::Bitmap& picture = rtf.GetImage(200, 60, 255);
  const gp::Rect ink = rtf.InkBounds();
  ASSERT_GT(ink.Width, 0);
  int inside = 0;
  bool left = false, right = false, top = false, bottom = false;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      if ((picture.pixel(x, y) >> 24) == 0) continue;
      const bool in = x >= ink.X && x < ink.X + ink.Width && y >= ink.Y && y < ink.Y + ink.Height;
      inside += in;
      left |= x == ink.X, right |= x == ink.X + ink.Width - 1;
      top |= y == ink.Y, bottom |= y == ink.Y + ink.Height - 1;
    }
  EXPECT_EQ(inside, AlphaCount(picture));
  EXPECT_TRUE(left && right && top && bottom);
  EXPECT_LT(std::int64_t{ink.Width} * ink.Height, 200 * 60) << "a line of text leaves the box's foot empty";

  rtf.LoadRTF("{\\rtf1 }");
  rtf.GetImage(200, 60, 255);
  EXPECT_EQ(rtf.InkBounds(), gp::Rect{}) << "no ink";
}

TEST_F(TextMetas, ATurnedBoxDrawsTurnedText) {
  for (float degrees : {0.0f, 30.0f}) {
    SCOPED_TRACE(degrees);
    Page().Clear();
    TContainer& box = TextBox("TTextMeta", {60, 80}, {200, 30}, kBarRtf);
    box.Rotate({160, 95}, degrees * std::numbers::pi_v<float> / 180);
    const gp::Bitmap page = Render(Page(), 320, 200);
    SavePicture(page, "text_turned_" + std::to_string(static_cast<int>(degrees)));
    // The principal axis of the ink.
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        if (!Ink(page, x, y)) continue;
        n += 1, sx += x, sy += y, sxx += double(x) * x, syy += double(y) * y, sxy += double(x) * y;
      }
    ASSERT_GT(n, 500);
    const double mxx = sxx / n - (sx / n) * (sx / n), myy = syy / n - (sy / n) * (sy / n);
    const double mxy = sxy / n - (sx / n) * (sy / n);
    const double axis = 0.5 * std::atan2(2 * mxy, mxx - myy) * 180 / std::numbers::pi;
    EXPECT_NEAR(axis, degrees, 2.0);
  }
}

TEST_F(TextMetas, RtfBytesRoundTripAndOlderDocumentsKeepTheirsInTheMetaElement) {
  // Bytes of every value, as an editor may write them (\'hh escapes are kept as written).
  std::string rtf = R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset134 \'cb\'ce\'cc\'e5;}}\f0 \'d6\'d0 text\par})";
  rtf += std::string("\0\x01\xFF\r\n", 5);
  TContainer& box = TextBox("TTextMeta", {10, 10}, {100, 120}, rtf);
  const std::string xml = SavePageXml(Page());
  SecondPage().Clear();
  LoadPageXml(SecondPage(), xml);
  ASSERT_EQ(SecondPage().Count(), 1);
  EXPECT_EQ(TextOf(*SecondPage().GetCont(0)).RTFGraphic()->RTF(), rtf);

  platform::XmlDocument doc;
  platform::XmlNode node = doc.CreateRoot("Meta");
  box.Meta()->SaveToXmlNode(node);
  TTextMeta plain(nullptr);
  plain.LoadFromXmlNode(node);
  EXPECT_EQ(plain.RTFGraphic()->RTF(), rtf) << "no content of its own: the child's bytes";
  node.SetBinaryString("{\\rtf1 older}");
  TTextMeta older(nullptr);
  older.LoadFromXmlNode(node);
  EXPECT_EQ(older.RTFGraphic()->RTF(), "{\\rtf1 older}");
  node.SetValueAsString("not base64 !");
  TTextMeta broken(nullptr);
  broken.LoadFromXmlNode(node);
  EXPECT_EQ(broken.RTFGraphic()->RTF(), rtf) << "content that is no Base64 is skipped";
}

TEST_F(TextMetas, CloneAndInsertTemplateGiveIndependentBytes) {
  DesignData().InsertTemplate()->Stream.str("{\\rtf1 inserted}");
  SetCommandType("TTextMeta");
  TContainer* made = Mouse().Click({20, 20}).Container;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(TextOf(*made).RTFGraphic()->RTF(), "{\\rtf1 inserted}");

  TContainer& formula = TextBox("TSubjectSymbolMeta", {10, 10}, {300, 120}, "{\\rtf1 a}");
  auto copy = formula.Meta()->Clone();
  auto& cloned = dynamic_cast<TSubjectSymbolMeta&>(*copy);
  EXPECT_EQ(cloned.ValueStr, TSubjectSymbolMeta::kDefaultValue);
  cloned.RTFGraphic()->LoadRTF("{\\rtf1 b}");
  EXPECT_EQ(TextOf(formula).RTFGraphic()->RTF(), "{\\rtf1 a}");
}

struct ExpectedGlyph {
  const char* text;
  float x, y, size;
};

void ExpectTypeset(const std::string& value, const std::vector<ExpectedGlyph>& expected) {
  SCOPED_TRACE(value);
  std::vector<TFormulaGlyph> glyphs;
  TSubjectSymbolMeta::Typeset(value, {0, 0}, 9, [&](const TFormulaGlyph& g) { glyphs.push_back(g); });
  ASSERT_EQ(glyphs.size(), expected.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(glyphs[i].Text, expected[i].text);
    EXPECT_NEAR(glyphs[i].X, expected[i].x, 1e-3);
    EXPECT_NEAR(glyphs[i].Y, expected[i].y, 1e-3);
    EXPECT_FLOAT_EQ(glyphs[i].Size, expected[i].size);
  }
}

TEST(FormulaTypesetting, DigitsAfterALetterAreSubscripts) {
  const float third = 13.0f / 3;  // the step after a subscript is 13 - 13 / 3
  ExpectTypeset("2H2 + O2 = 2H2O",
                {{"2", 0, 0, 18},
                 {"H", 12, 0, 18},
                 {"2", 28, 6, 13},
                 {" ", 28 + 13 - third, 0, 18},
                 {"+", 48.6667f, 0, 18},
                 {" ", 60.6667f, 0, 18},
                 {"O", 72.6667f, 0, 18},
                 {"2", 88.6667f, 6, 13},
                 {" ", 97.3333f, 0, 18},
                 {"=", 109.3333f, 0, 18},
                 {" ", 121.3333f, 0, 18},
                 {"2", 133.3333f, 0, 18},
                 {"H", 145.3333f, 0, 18},
                 {"2", 161.3333f, 6, 13},
                 {"O", 170, 0, 18}});
}

TEST(FormulaTypesetting, BracketGroupsStackInRowsAndTwoByteCharactersStepWider) {
  ExpectTypeset("A[x y]B", {{"A", 0, 0, 18}, {"x", 33, 0, 18}, {" ", 31, -4, 10}, {"y", 43, -4, 10},
                            {"B", 88.6667f, 0, 18}});
  ExpectTypeset("水H2", {{"水", 13, 0, 9}, {"H", 37, 0, 18}, {"2", 53, 6, 13}});
  ExpectTypeset("", {});
}

TEST_F(TextMetas, BoxesWithCornersFarOutDrawNothingWithoutOverflow) {
  // Corners as a document may give them: rounded, they saturate at the ends of 64 bits.
  const float far = 1e30f;
  struct Case {
    const char* name;
    gp::RectF box;
  };
  const Case cases[] = {
      {"across the whole range", {-far, -far, 2 * far, 2 * far}},
      {"from far left to 0", {-far, -far, far, far}},
      {"wide and high", {0, 0, far, far}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gp::RectF& b = c.box;
    const std::initializer_list<gp::PointF> corners{
        {b.X, b.Y}, {b.X + b.Width, b.Y}, {b.X + b.Width, b.Y + b.Height}, {b.X, b.Y + b.Height}};
    TTextMeta text(nullptr);
    text.RTFGraphic()->LoadRTF(kBarRtf);
    TImageMeta picture(nullptr);
    picture.Image()->SetSize(4, 4);
    picture.SetAlpha(100);  // would be drawn through the cache, which is too large to make
    for (gp::PointF p : corners) {
      text.PaintPoints()->AddPoint(p);
      picture.PaintPoints()->AddPoint(p);
    }
    gp::Bitmap page(40, 40);
    {
      gp::Graphics g(page);
      g.clear(0xFFFFFFFF);
      text.Draw(g, kPaintDraw);
    }
    EXPECT_EQ(InkCount(page), 0);
    // The picture is drawn without its alpha then; the sanitizer build sees any overflow.
    gp::Graphics g(page);
    picture.Draw(g, kPaintDraw);
  }
}

TEST_F(TextMetas, FormulaAndHandwritingResultDraw) {
  TContainer& formula = TextBox("TSubjectSymbolMeta", {10, 10}, {300, 60}, "");
  TContainer& result = TextBox("THandRecogShowMeta", {10, 90}, {20, 60}, "");
  auto& shown = dynamic_cast<THandRecogShowMeta&>(*result.Meta());
  shown.ValueStr = "a long recognition result";
  shown.Color = 0x0000FF;  // red, as a TColor
  const gp::Bitmap page = Render(Page(), 340, 170);
  SavePicture(page, "formula_and_result");
  int formulaInk = 0, resultInk = 0, red = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      if (!Ink(page, x, y)) continue;
      (y < 80 ? formulaInk : resultInk)++;
      const gp::ARGB p = page.pixel(x, y);
      red += y >= 80 && ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 100;
    }
  EXPECT_GT(formulaInk, 100);
  EXPECT_GT(resultInk, 0) << "a long result in a narrow box still draws";
  EXPECT_GT(red, 0);
  (void)formula;
}

TEST(HandRecogFontSize, TheWidthSharedByTheBytesAndNeverZero) {
  struct Case {
    float width;
    std::size_t bytes;
    float size;
  };
  const Case cases[] = {{200, 4, 50}, {200, 3, 66}, {20, 30, 1}, {0, 4, 1}, {200, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(THandRecogShowMeta::FontSizeFor(c.width, c.bytes), c.size) << c.width << "/" << c.bytes;
}

TEST_F(TextMetas, RegistryRowsInOrder) {
  const TMetaClassList& list = GetMetaClassList();
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.GetClass(i).ClassName());
  auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_LT(at("TImageMeta"), at("TTextMeta"));
  EXPECT_EQ(at("TSubjectSymbolMeta"), at("TTextMeta") + 1);
  EXPECT_EQ(at("THandRecogShowMeta"), at("TTextMeta") + 2);
  EXPECT_EQ(at("TAVMeta"), at("TTextMeta") + 3);
  EXPECT_EQ(list.FindClass("tavmeta"), &TAVMeta::MetaClassInfo());
}

}  // namespace
}  // namespace boardctrl
