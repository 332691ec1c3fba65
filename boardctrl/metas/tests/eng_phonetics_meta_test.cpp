#include "boardctrl/metas/eng_phonetics_meta.h"

#include <gtest/gtest.h>

#include "base/gdip_fn.h"
#include "boardctrl/model/formats.h"
#include "language_metas_fixture.h"
#include "platform/utf.h"
#include "platform/vcl/color.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

class EngPhoneticsMeta : public LanguageMetasTest {
 protected:
  TEngPhoneticsMeta& Phonetics(const std::string& text, float size = 24) {
    TRuvoFormats& formats = *DesignData().Formats();
    formats.EngText = text;
    formats.EngFontEx()->SetSize(size);
    formats.EngPhoneticDict()->Clear();
    auto good = std::make_unique<TEngPhonetic>();
    good->Eng = "Good";
    good->Phonetic = "gʊd";
    formats.EngPhoneticDict()->Add(std::move(good));
    return MetaOf<TEngPhoneticsMeta>(Create("TEngPhoneticsMeta", {{10, 10}, {400, 200}}));
  }
  gp::SizeF Measure(const std::string& text, const zorv::TZorvFontEx& font) {
    return zorv::TZorvGDIPfn::MeasureText(platform::utf8ToUtf16(text), measuring_.graphics, font.GetGPFont());
  }
  MeasuringGraphics measuring_;
};

TEST_F(EngPhoneticsMeta, TranscriptionsFollowTheWordsAtHalfTheirSize) {
  TEngPhoneticsMeta fresh(nullptr);
  EXPECT_EQ(fresh.PhoneticFontEx().GetSize(), 9) << "until the words' font first changes";
  EXPECT_EQ(fresh.PhoneticFontEx().GetFontName(), "Tahoma");
  fresh.FontEx()->SetSize(24);
  EXPECT_EQ(fresh.PhoneticFontEx().GetSize(), 12);
  EXPECT_EQ(Phonetics("x", 30).PhoneticFontEx().GetSize(), 15) << "copied from the formats";
}

// «good morning» with Good in the dictionary: [gʊd] over good, nothing over morning, the
// second column right after the first.
TEST_F(EngPhoneticsMeta, TranscriptionAboveTheWordsTheDictionaryHas) {
  TEngPhoneticsMeta& meta = Phonetics("good morning");
  const std::vector<TPhoneticColumn> columns = meta.LayoutLine(measuring_.graphics, "good morning", 10, 10);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].Word, "good");
  EXPECT_EQ(columns[0].Phonetic, "[gʊd]");
  EXPECT_EQ(columns[1].Word, "morning");
  EXPECT_EQ(columns[1].Phonetic, "");
  const float first = std::max(Measure("good", *meta.FontEx()).Width, Measure("[gʊd]", meta.PhoneticFontEx()).Width);
  EXPECT_FLOAT_EQ(columns[0].WordRect.Width, first);
  EXPECT_FLOAT_EQ(columns[1].WordRect.X, 10 + first);
  EXPECT_FLOAT_EQ(columns[1].WordRect.Width, Measure("morning", *meta.FontEx()).Width);
  // The words sit below a transcription line of "[" height, whatever the column.
  const float bracket = Measure("[", meta.PhoneticFontEx()).Height;
  EXPECT_FLOAT_EQ(columns[1].WordRect.Y, 10 + bracket);
  EXPECT_FLOAT_EQ(meta.LineHeight(measuring_.graphics), bracket + Measure("A", *meta.FontEx()).Height);
}

// Words are set side by side at their measured widths, which hold GDI+'s padding of a sixth of
// an em at each end: drawn, «good morning» keeps its words apart (24 points are 32 pixels, so
// about 10 pixels between the words' boxes; without the padding only the letters' own margins).
TEST_F(EngPhoneticsMeta, DrawnWordsKeepTheirSpace) {
  TEngPhoneticsMeta& meta = Phonetics("good morning");
  const std::vector<TPhoneticColumn> columns = meta.LayoutLine(measuring_.graphics, "good morning", 10, 10);
  ASSERT_EQ(columns.size(), 2u);
  const gp::Bitmap bitmap = Render(*meta.Owner(), 420, 220);
  SavePicture(bitmap, "eng_phonetics_words_apart");
  const int top = static_cast<int>(columns[0].WordRect.Y), bottom = static_cast<int>(columns[0].WordRect.Y + columns[0].WordRect.Height);
  EXPECT_GE(WidestGap(bitmap, top, bottom), 9);
}

TEST_F(EngPhoneticsMeta, BlanksMakeColumnsOfOneBlank) {
  TEngPhoneticsMeta& meta = Phonetics("");
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"good  morning", {"good", " ", "morning"}},
      // An empty line is one blank, which parts two empty words.
      {"", {" ", " "}},
      {" good", {" ", "good"}},
      {"good ", {"good", " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.line + "\"");
    const std::vector<TPhoneticColumn> columns = meta.LayoutLine(measuring_.graphics, c.line, 0, 0);
    std::vector<std::string> words;
    for (const TPhoneticColumn& column : columns) words.push_back(column.Word);
    EXPECT_EQ(words, c.words);
  }
  const std::vector<TPhoneticColumn> columns = meta.LayoutLine(measuring_.graphics, "good  morning", 0, 0);
  EXPECT_FLOAT_EQ(columns[1].WordRect.Width, Measure(" ", *meta.FontEx()).Width);
}

TEST_F(EngPhoneticsMeta, AlphaIsTheWordsOnly) {
  TEngPhoneticsMeta& meta = Phonetics("good morning");
  meta.FontEx()->Brush()->SetSolidColor(0xFF0000C0);
  meta.SetAlpha(128);
  EXPECT_EQ(meta.GetAlpha(), 128);
  EXPECT_EQ(meta.FontEx()->Brush()->GetSolidColor(), 0x800000C0u) << "the colour kept";
  EXPECT_EQ(meta.PhoneticFontEx().Brush()->GetSolidColor(), 0xFF000000u) << "the transcriptions stay opaque";
  meta.FontEx()->Brush()->SetColor(vcl::RGB(0, 128, 0));
  EXPECT_EQ(meta.GetAlpha(), 128) << "a new colour keeps the alpha";
}

TEST_F(EngPhoneticsMeta, DrawsClippedToItsRectangle) {
  DesignData().Formats()->EngText = "good morning everybody in the classroom today";
  TContainer& container = Create("TEngPhoneticsMeta", {{10, 10}, {120, 80}});
  const gp::Bitmap bitmap = Render(container, 200, 100);
  SavePicture(bitmap, "eng_phonetics_meta");
  bool inside = false, outside = false;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      if (!Ink(bitmap, x, y)) continue;
      (x >= 10 && x <= 120 && y >= 10 && y <= 80 ? inside : outside) = true;
    }
  EXPECT_TRUE(inside);
  EXPECT_FALSE(outside);
}

TEST_F(EngPhoneticsMeta, XmlRoundTripIsByteIdentical) {
  TEngPhoneticsMeta& meta = Phonetics("good morning\r\nGood  night");
  meta.SetAlpha(200);
  ExpectByteIdenticalRoundTrip();
  ASSERT_EQ(SecondPage().Count(), 1);
  const TEngPhoneticsMeta& back = MetaOf<TEngPhoneticsMeta>(*SecondPage().GetCont(0));
  EXPECT_EQ(back.GetText(), "good morning\r\nGood  night\r\n");
  EXPECT_EQ(back.Lines().Count(), 2);
  EXPECT_EQ(back.EngPhoneticDict()->GetPhonetic("GOOD"), "gʊd");
  EXPECT_EQ(back.PhoneticFontEx().GetSize(), 12) << "follows the loaded font";
  EXPECT_EQ(back.GetAlpha(), 200);
}

}  // namespace
}  // namespace boardctrl
