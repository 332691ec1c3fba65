#include "boardctrl/metas/pinyin_meta.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/gdip_fn.h"
#include "boardctrl/model/formats.h"
#include "language_metas_fixture.h"
#include "platform/ime_testing/table_readings.h"
#include "platform/utf.h"
#include "platform/xml.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using platform::ime::testing::ScopedReadingProvider;
using platform::ime::testing::TableReadings;

class PinyinMeta : public LanguageMetasTest {
 protected:
  gp::SizeF Measure(const std::string& text, const zorv::TZorvFontEx& font) {
    return zorv::TZorvGDIPfn::MeasureText(platform::utf8ToUtf16(text), measuring_.graphics, font.GetGPFont());
  }
  // A meta of the text read from an element, with or without a (possibly empty) PYDict child.
  static std::unique_ptr<TPinyinMeta> Loaded(const std::string& text, bool withDictElement) {
    TPinyinMeta source(nullptr);
    source.SetText(text);
    platform::XmlDocument doc;
    platform::XmlNode node = doc.CreateRoot("TPinyinMeta");
    source.SaveToXmlNode(node);
    if (!withDictElement) node.RemoveChild(node.NodeByName("PYDict"));
    auto loaded = std::make_unique<TPinyinMeta>(nullptr);
    loaded->LoadFromXmlNode(node);
    return loaded;
  }
  MeasuringGraphics measuring_;
};

std::shared_ptr<TableReadings> table() {
  return std::make_shared<TableReadings>(
      std::map<char32_t, std::string>{{U'中', "zhōng"}, {U'国', "guó"}, {U'你', "nǐ"}});
}

TEST_F(PinyinMeta, ReadingsAreLookedUpOnLoadOnlyWithoutADictionaryElement) {
  const auto readings = table();
  ScopedReadingProvider installed(readings);

  const std::unique_ptr<TPinyinMeta> kept = Loaded("中国", true);
  EXPECT_EQ(kept->PYDict()->Count(), 0) << "an empty PYDict element is the author's";
  EXPECT_TRUE(readings->Asked().empty());

  // Each character once, line breaks included; a repeated one is not asked again.
  const std::unique_ptr<TPinyinMeta> looked = Loaded("中国中\r\n好", false);
  const std::vector<char32_t> asked = readings->Asked();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), U'中'), 1);
  EXPECT_NE(std::find(asked.begin(), asked.end(), U'\n'), asked.end());
  ASSERT_EQ(looked->PYDict()->Count(), 2) << "好 has no reading in the table";
  EXPECT_EQ(looked->PYDict()->GetPinyin(u'中'), "zhōng");
  EXPECT_EQ(looked->PYDict()->GetPinyin(u'国'), "guó");

  EXPECT_EQ(Loaded("", false)->PYDict()->Count(), 0);
}

TEST_F(PinyinMeta, NoProviderGivesAnEmptyDictionary) {
  ScopedReadingProvider none(nullptr);
  EXPECT_EQ(Loaded("中国", false)->PYDict()->Count(), 0);
}

TEST_F(PinyinMeta, UnihanReadings) {
  platform::ime::ResetReadingProvider();
  const std::unique_ptr<TPinyinMeta> meta = Loaded("你好中国", false);
  EXPECT_EQ(meta->PYDict()->GetPinyin(u'中'), "zhōng");
  EXPECT_EQ(meta->PYDict()->GetPinyin(u'好'), "hǎo");
  EXPECT_EQ(meta->PYDict()->GetPinyin(u'你'), "nǐ");
  EXPECT_EQ(meta->PYDict()->GetPinyin(u'国'), "guó");
}

TEST_F(PinyinMeta, PinyinFontIsHalfTheCharacters) {
  TPinyinMeta meta(nullptr);
  EXPECT_EQ(meta.PinyinFontEx().GetFontName(), "Tahoma");
  meta.FontEx()->SetSize(40);
  EXPECT_EQ(meta.PinyinFontEx().GetSize(), 20);
}

// Cells are as wide as the wider of character and pinyin; the line as high as the tallest
// pair; an empty line is one blank with no pinyin.
TEST_F(PinyinMeta, CellsFromMeasuredSizes) {
  TPinyinMeta meta(nullptr);
  meta.FontEx()->SetSize(30);
  auto wide = std::make_unique<TPY>();
  wide->HZ = u'中';
  wide->PY = "zhōngzhōngzhōng";
  meta.PYDict()->Add(std::move(wide));
  float height = 0;
  const std::vector<TPinyinCell> cells = meta.LayoutLine(measuring_.graphics, "中国", 5, 7, height);
  ASSERT_EQ(cells.size(), 2u);
  const gp::SizeF pinyin = Measure("zhōngzhōngzhōng", meta.PinyinFontEx());
  const gp::SizeF zhong = Measure("中", *meta.FontEx());
  const gp::SizeF guo = Measure("国", *meta.FontEx());
  ASSERT_GT(pinyin.Width, zhong.Width);
  EXPECT_FLOAT_EQ(cells[0].CharRect.Width, pinyin.Width) << "a wide pinyin widens its cell";
  EXPECT_FLOAT_EQ(cells[0].CharRect.Y, 7 + pinyin.Height);
  EXPECT_FLOAT_EQ(cells[1].CharRect.X, 5 + pinyin.Width);
  EXPECT_EQ(cells[1].Pinyin, "");
  EXPECT_FLOAT_EQ(cells[1].CharRect.Width, std::max(guo.Width, Measure("", meta.PinyinFontEx()).Width));
  EXPECT_FLOAT_EQ(height, std::max(pinyin.Height + zhong.Height, Measure("", meta.PinyinFontEx()).Height + guo.Height));

  const std::vector<TPinyinCell> blank = meta.LayoutLine(measuring_.graphics, "", 0, 0, height);
  ASSERT_EQ(blank.size(), 1u);
  EXPECT_EQ(blank[0].Char, u' ');
  EXPECT_FLOAT_EQ(height, Measure("", meta.PinyinFontEx()).Height + Measure(" ", *meta.FontEx()).Height);
  EXPECT_GT(height, 0);
}

// A character outside the BMP (U+20000, 𠀀) is one cell as wide as the character, drawn
// whole. (The text arrives as UTF-8, which holds no lone surrogate: bytes that are no UTF-8
// read as U+FFFD.)
TEST_F(PinyinMeta, ACharacterOutsideTheBmpIsOneCell) {
  TPinyinMeta meta(nullptr);
  meta.FontEx()->SetSize(30);
  float height = 0;
  const std::vector<TPinyinCell> cells = meta.LayoutLine(measuring_.graphics, "a\U00020000b", 0, 0, height);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[1].Text, u"\U00020000");
  EXPECT_EQ(cells[1].Pinyin, "");
  const float wide = Measure("\U00020000", *meta.FontEx()).Width;
  EXPECT_GT(wide, 10);
  EXPECT_FLOAT_EQ(cells[1].CharRect.Width, std::max(wide, Measure("", meta.PinyinFontEx()).Width));
  EXPECT_FLOAT_EQ(cells[2].CharRect.X, cells[1].CharRect.X + cells[1].CharRect.Width);
}

TEST_F(PinyinMeta, TakesTheFormatsAndDraws) {
  TRuvoFormats& formats = *DesignData().Formats();
  formats.PinyinText = "你好\r\n中国";
  formats.PinyinFontEx()->SetSize(28);
  for (const auto& [character, reading] : {std::pair{u'你', "nǐ"}, {u'好', "hǎo"}, {u'中', "zhōng"}, {u'国', "guó"}}) {
    auto item = std::make_unique<TPY>();
    item->HZ = character;
    item->PY = reading;
    formats.PYDict()->Add(std::move(item));
  }
  TContainer& container = Create("TPinyinMeta", {{10, 10}, {200, 200}});
  TPinyinMeta& meta = MetaOf<TPinyinMeta>(container);
  EXPECT_EQ(meta.Lines().Count(), 2);
  EXPECT_EQ(meta.PYDict()->Count(), 4);
  EXPECT_EQ(meta.PinyinFontEx().GetSize(), 14);
  meta.SetAlpha(128);
  EXPECT_EQ(meta.GetAlpha(), 128);
  EXPECT_EQ(meta.FontEx()->Brush()->GetSolidColor() & 0x00FFFFFF, formats.PinyinFontEx()->Brush()->GetSolidColor() & 0x00FFFFFF);
  meta.SetAlpha(255);
  const gp::Bitmap bitmap = Render(container, 220, 220);
  SavePicture(bitmap, "pinyin_meta");
  bool ink = false;
  for (int y = 0; y < 220 && !ink; ++y)
    for (int x = 0; x < 220 && !ink; ++x) ink = Ink(bitmap, x, y);
  EXPECT_TRUE(ink);
}

// Readings wider than their characters set the cells' widths, which hold GDI+'s padding of a
// sixth of an em at each end: drawn, «zhuāng» and «chuāng» stay apart.
TEST_F(PinyinMeta, DrawnReadingsKeepApart) {
  TRuvoFormats& formats = *DesignData().Formats();
  formats.PinyinText = "装窗";
  formats.PinyinFontEx()->SetSize(28);
  for (const auto& [character, reading] : {std::pair{u'装', "zhuāng"}, {u'窗', "chuāng"}}) {
    auto item = std::make_unique<TPY>();
    item->HZ = character;
    item->PY = reading;
    formats.PYDict()->Add(std::move(item));
  }
  TContainer& container = Create("TPinyinMeta", {{10, 10}, {200, 200}});
  const gp::Bitmap bitmap = Render(container, 220, 220);
  SavePicture(bitmap, "pinyin_readings_apart");
  const float readingHeight = Measure("zhuāng", MetaOf<TPinyinMeta>(container).PinyinFontEx()).Height;
  EXPECT_GE(WidestGap(bitmap, 10, 10 + static_cast<int>(readingHeight)), 5);
}

TEST_F(PinyinMeta, XmlRoundTripIsByteIdentical) {
  ScopedReadingProvider none(nullptr);
  DesignData().Formats()->PinyinText = "中国\r\n\r\n好";
  auto item = std::make_unique<TPY>();
  item->HZ = u'中';
  item->PY = "zhōng";
  DesignData().Formats()->PYDict()->Add(std::move(item));
  Create("TPinyinMeta", {{0, 0}, {100, 100}});
  ExpectByteIdenticalRoundTrip();
  ASSERT_EQ(SecondPage().Count(), 1);
  const TPinyinMeta& back = MetaOf<TPinyinMeta>(*SecondPage().GetCont(0));
  EXPECT_EQ(back.GetText(), "中国\r\n\r\n好\r\n");
  EXPECT_EQ(back.PYDict()->GetPinyin(u'中'), "zhōng");
}

}  // namespace
}  // namespace boardctrl
