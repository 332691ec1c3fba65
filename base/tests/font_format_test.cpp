#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <filesystem>
#include <string>
#include <vector>

#include "base/float_compare.h"
#include "base/font_ex.h"
#include "base/gdip_fn.h"
#include "base/installed_font_families.h"
#include "base/string_format_ex.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/font.h"

namespace {

namespace gp = platform::gdiplus;
using zorv::TBaseFlavour;
using zorv::TZorvFontEx;
using zorv::TZorvGDIPfn;
using zorv::TZorvStringFormatEx;

// Collects the debug output of a test.
class LogCapture {
 public:
  LogCapture() {
    platform::setDebugOutputSink([this](std::string_view t) { lines.emplace_back(t); });
  }
  ~LogCapture() { platform::setDebugOutputSink({}); }
  bool mentions(const std::string& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  }
  std::vector<std::string> lines;
};

TEST(FontEx, NewFontIsTahomaNinePointsRegularBlack) {
  TZorvFontEx font;
  EXPECT_EQ(font.GetFontName(), "Tahoma");
  EXPECT_FLOAT_EQ(font.GetSize(), 9.0f);
  EXPECT_FALSE(font.GetBold() || font.GetItalic() || font.GetUnderline() || font.GetStrikeout());
  EXPECT_EQ(font.Brush()->GetBrushType(), gp::BrushTypeSolidColor);
  EXPECT_EQ(font.Brush()->GetSolidColor(), 0xFF000000u);
  const gp::Font& gpFont = font.GetGPFont();
  EXPECT_EQ(gpFont.familyName(), u"Tahoma");
  EXPECT_FLOAT_EQ(gpFont.size(), 9.0f);
  EXPECT_EQ(gpFont.style(), gp::FontStyleRegular);
  EXPECT_FALSE(font.IsDirty());
}

TEST(FontEx, FamiliesAreFoundIgnoringCaseAndMissingOnesDrawWithTahomaKeepingTheName) {
  struct Case {
    const char* name;
    const char* drawnWith;
    bool logged;
  };
  const Case cases[] = {
      {"tAHOMA", "Tahoma", false},
      {"DEJAVU SANS", "DejaVu Sans", false},
      {"wenquanyi micro hei", "WenQuanYi Micro Hei", false},
      {"No Such Family", "Tahoma", true},
      {"Arial", "Tahoma", true},  // fontconfig would substitute; the catalogue does not
      {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", "Tahoma", true},  // "微软雅黑"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    TZorvFontEx font;
    font.SetFontName(c.name);
    EXPECT_EQ(font.GetGPFamilyName(), c.drawnWith);
    EXPECT_EQ(font.GetFontName(), c.name);  // the stored name is never rewritten
    EXPECT_EQ(log.mentions(c.name), c.logged);
    EXPECT_NE(font.SaveToString(TBaseFlavour::Annotation).find(std::string("FontName=\"") + c.name + "\""),
              std::string::npos);
  }
}

TEST(FontEx, StyleBitsReachTheGdiplusFont) {
  struct Case {
    bool bold, italic, underline, strikeout;
    int style;
  };
  const Case cases[] = {{true, false, false, false, 1}, {false, true, false, false, 2},
                        {false, false, true, false, 4}, {false, false, false, true, 8},
                        {true, true, true, true, 15}};
  for (const Case& c : cases) {
    TZorvFontEx font;
    font.SetBold(c.bold);
    font.SetItalic(c.italic);
    font.SetUnderline(c.underline);
    font.SetStrikeout(c.strikeout);
    EXPECT_EQ(font.GetGPFont().style(), c.style);
  }
}

TEST(FontEx, ChangesOfTheFontAndItsBrushRebuildTheGdiplusFont) {
  TZorvFontEx font;
  int changes = 0;
  font.OnChange = [&](platform::TObject*) { ++changes; };
  font.GetGPFont();
  font.SetSize(9.00001f);  // single-equal: no change
  font.SetFontName("Tahoma");
  font.SetBold(false);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(font.IsDirty());

  font.Brush()->SetSolidColor(0xFFFF0000);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(font.IsDirty());
  font.SetSize(20);
  EXPECT_FLOAT_EQ(font.GetGPFont().size(), 20.0f);
  EXPECT_EQ(changes, 2);

  zorv::TZorvBrushEx other;
  other.SetSolidColor(0xFF00FF00);
  font.SetBrush(&other);
  EXPECT_EQ(font.Brush()->GetSolidColor(), 0xFF00FF00u);
  EXPECT_TRUE(font.IsDirty());
}

TEST(FontEx, SizesFromAFileThatCannotBeDrawnAreReplacedForDrawingOnly) {
  struct Case {
    const char* stored;
    float drawn;
  };
  const Case cases[] = {{"0", 9}, {"-5", 9}, {"NAN", 9}, {"INF", 9}, {"100000", 1638}, {"1638", 1638}, {"0.5", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    LogCapture log;
    TZorvFontEx font;
    font.LoadFromString(std::string("<TZorvFontEx FontName=\"Tahoma\" Size=\"") + c.stored + "\"/>");
    EXPECT_FLOAT_EQ(font.GetGPFont().size(), c.drawn);
    EXPECT_EQ(log.mentions("cannot be drawn"), font.GetSize() != c.drawn);
    EXPECT_NE(font.SaveToString(TBaseFlavour::Annotation).find(std::string("Size=\"") + c.stored + "\""),
              std::string::npos);
    vcl::TFont vclFont;
    font.AssignToFont(&vclFont);
    EXPECT_EQ(vclFont.GetSize(), zorv::RoundHalfEven(c.drawn));
  }
}

TEST(FontEx, AssignFromVclFontTakesAbsoluteSizeStylesAndOpaqueColour) {
  struct Case {
    int size;
    vcl::TFontStyles style;
    vcl::TColor color;
    float wantSize;
    std::uint32_t wantArgb;
  };
  const Case cases[] = {
      {-12, {vcl::fsBold}, vcl::clRed, 12, 0xFFFF0000},  // pixel-height form
      {14, {vcl::fsItalic, vcl::fsUnderline, vcl::fsStrikeOut}, vcl::RGB(1, 2, 3), 14, 0xFF010203},
      {8, {}, vcl::clWindowText, 8, 0xFF000000},  // the VCL default colour, resolved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    vcl::TFont vclFont;
    vclFont.SetName("DejaVu Serif");
    vclFont.SetSize(c.size);
    vclFont.SetStyle(c.style);
    vclFont.SetColor(c.color);
    TZorvFontEx font;
    font.Brush()->SetBrushType(gp::BrushTypeHatchFill);
    int changes = 0;
    font.OnChange = [&](platform::TObject*) { ++changes; };
    font.AssignFromFont(&vclFont);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(font.GetFontName(), "DejaVu Serif");
    EXPECT_FLOAT_EQ(font.GetSize(), c.wantSize);
    EXPECT_EQ(font.GetBold(), c.style.Contains(vcl::fsBold));
    EXPECT_EQ(font.GetItalic(), c.style.Contains(vcl::fsItalic));
    EXPECT_EQ(font.GetUnderline(), c.style.Contains(vcl::fsUnderline));
    EXPECT_EQ(font.GetStrikeout(), c.style.Contains(vcl::fsStrikeOut));
    EXPECT_EQ(font.Brush()->GetBrushType(), gp::BrushTypeSolidColor);
    EXPECT_EQ(font.Brush()->GetSolidColor(), c.wantArgb);
  }
  TZorvFontEx font;
  font.AssignFromFont(nullptr);
  EXPECT_EQ(font.GetFontName(), "Tahoma");
}

TEST(FontEx, AssignToVclFontRoundsHalvesToEvenAndDropsAlpha) {
  struct Case {
    float size;
    int vclSize;
  };
  for (const Case c : {Case{10.5f, 10}, Case{11.5f, 12}, Case{9.0f, 9}, Case{9.4f, 9}, Case{36.0f, 36}}) {
    TZorvFontEx font;
    font.SetSize(c.size);
    vcl::TFont vclFont;
    font.AssignToFont(&vclFont);
    EXPECT_EQ(vclFont.GetSize(), c.vclSize) << c.size;
  }
  TZorvFontEx font;
  font.SetFontName("WenQuanYi Micro Hei");
  font.SetItalic(true);
  font.SetStrikeout(true);
  font.Brush()->SetSolidColor(0x80FF8000);
  vcl::TFont vclFont;
  vclFont.SetStyle({vcl::fsBold, vcl::fsUnderline});
  font.AssignToFont(&vclFont);
  EXPECT_EQ(vclFont.GetName(), "WenQuanYi Micro Hei");
  EXPECT_EQ(vclFont.GetStyle(), (vcl::TFontStyles{vcl::fsItalic, vcl::fsStrikeOut}));
  EXPECT_EQ(vclFont.GetColor(), vcl::RGB(0xFF, 0x80, 0x00));
  font.AssignToFont(nullptr);
}

class FontXml : public ::testing::TestWithParam<TBaseFlavour> {};

TEST_P(FontXml, FontAndStringFormatRoundTripAndCloneDeeply) {
  TZorvFontEx font;
  font.SetFontName("Author's Own Font");
  font.SetSize(10.5f);
  font.SetBold(true);
  font.SetUnderline(true);
  font.Brush()->SetSolidColor(0x80123456);
  font.GetGPFont();  // building with the fallback family leaves the name alone
  const std::string xml = font.SaveToString(GetParam());
  EXPECT_NE(xml.find("<Brush "), std::string::npos) << xml;

  TZorvFontEx back;
  int changes = 0;
  back.OnChange = [&](platform::TObject*) { ++changes; };
  back.GetGPFont();
  back.LoadFromString(xml);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(back.IsDirty());
  EXPECT_EQ(back.GetFontName(), "Author's Own Font");
  EXPECT_FLOAT_EQ(back.GetSize(), 10.5f);
  EXPECT_TRUE(back.GetBold() && back.GetUnderline());
  EXPECT_FALSE(back.GetItalic() || back.GetStrikeout());
  EXPECT_EQ(back.Brush()->GetSolidColor(), 0x80123456u);
  EXPECT_EQ(back.SaveToString(GetParam()), xml);

  std::unique_ptr<zorv::TXmlPersistent> copy = font.Clone();
  auto* fontCopy = dynamic_cast<TZorvFontEx*>(copy.get());
  ASSERT_NE(fontCopy, nullptr);
  EXPECT_NE(fontCopy->Brush(), font.Brush());
  // The copy's brush has a texture image of its own: only that image's GUID differs.
  const std::string copyXml = fontCopy->SaveToString(GetParam());
  const std::size_t guid = xml.find("GUID=\"{");
  ASSERT_NE(guid, std::string::npos);
  EXPECT_EQ(copyXml.substr(0, guid), xml.substr(0, guid));
  EXPECT_EQ(copyXml.substr(guid + 44), xml.substr(guid + 44));

  TZorvStringFormatEx format;
  format.SetFormatFlags(gp::StringFormatFlagsNoWrap | gp::StringFormatFlagsNoClip);
  format.SetHorzAlignment(zorv::haCenter);
  format.SetVertAlignment(zorv::vaBottom);
  format.SetHotkeyPrefix(gp::HotkeyPrefixHide);
  format.SetTrimming(gp::StringTrimmingEllipsisPath);
  const std::string formatXml = format.SaveToString(GetParam());
  for (const char* attr : {"FormatFlags=\"20480\"", "HorzAlignment=\"haCenter\"", "VertAlignment=\"vaBottom\"",
                           "HotkeyPrefix=\"HotkeyPrefixHide\"", "Trimming=\"StringTrimmingEllipsisPath\""})
    EXPECT_NE(formatXml.find(attr), std::string::npos) << attr << "\n" << formatXml;
  TZorvStringFormatEx formatBack;
  formatBack.LoadFromString(formatXml);
  EXPECT_EQ(formatBack.GetFormatFlags(), gp::StringFormatFlagsNoWrap | gp::StringFormatFlagsNoClip);
  EXPECT_EQ(formatBack.GetHorzAlignment(), zorv::haCenter);
  EXPECT_EQ(formatBack.GetVertAlignment(), zorv::vaBottom);
  EXPECT_EQ(formatBack.GetHotkeyPrefix(), gp::HotkeyPrefixHide);
  EXPECT_EQ(formatBack.GetTrimming(), gp::StringTrimmingEllipsisPath);
  EXPECT_EQ(formatBack.Clone()->SaveToString(GetParam()), formatXml);
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, FontXml, ::testing::Values(TBaseFlavour::Hubdeck, TBaseFlavour::Annotation));

TEST(StringFormatEx, AlignmentsMapToNearCenterFar) {
  struct Case {
    zorv::THorzAlignment horz;
    zorv::TVertAlignment vert;
    gp::StringAlignment alignment, lineAlignment;
  };
  const Case cases[] = {
      {zorv::haLeft, zorv::vaTop, gp::StringAlignmentNear, gp::StringAlignmentNear},
      {zorv::haCenter, zorv::vaCenter, gp::StringAlignmentCenter, gp::StringAlignmentCenter},
      {zorv::haRight, zorv::vaBottom, gp::StringAlignmentFar, gp::StringAlignmentFar},
      {zorv::haLeft, zorv::vaBottom, gp::StringAlignmentNear, gp::StringAlignmentFar},
  };
  TZorvStringFormatEx format;  // one object: each change rebuilds the GDI+ format
  EXPECT_EQ(format.GetGPStringFormat().alignment(), gp::StringAlignmentNear);
  for (const Case& c : cases) {
    format.SetHorzAlignment(c.horz);
    format.SetVertAlignment(c.vert);
    EXPECT_EQ(format.GetGPStringFormat().alignment(), c.alignment) << c.horz;
    EXPECT_EQ(format.GetGPStringFormat().lineAlignment(), c.lineAlignment) << c.vert;
  }
}

TEST(InstalledFontFamilies, ListsTheProjectFontsAndFindsIgnoringCase) {
  zorv::TZorvInstalledFontFamilies& families = zorv::InstalledFontFamilies();
  families.Refresh();
  const std::vector<std::string>& names = families.Names();
  EXPECT_EQ(static_cast<int>(names.size()), families.Count());
  for (const char* wanted : {"Tahoma", "WenQuanYi Micro Hei", "DejaVu Sans"})
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  const gp::FontFamily* found = families.Find("dejavu sans");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name(), u"DejaVu Sans");
  EXPECT_EQ(families.Find("DejaVu"), nullptr);  // whole names only
  EXPECT_EQ(families.Find(""), nullptr);
}

gp::Bitmap whiteBitmap(int w, int h) {
  gp::Bitmap bmp(w, h);
  gp::Graphics(bmp).clear(0xFFFFFFFF);
  return bmp;
}

TEST(MeasureText, KnownStringsInTheProjectFonts) {
  auto bmp = whiteBitmap(8, 8);
  gp::Graphics g(bmp);
  TZorvFontEx font;  // Tahoma 9 pt = 12 px at 96 dpi
  const zorv::SizeF one = TZorvGDIPfn::MeasureText(u"W", g, font.GetGPFont());
  const zorv::SizeF two = TZorvGDIPfn::MeasureText(u"WW", g, font.GetGPFont());
  const zorv::SizeF text = TZorvGDIPfn::MeasureText(u"Tahoma 9pt", g, font.GetGPFont());
  // One line of a 12-pixel font, whatever the text.
  EXPECT_GE(one.Height, 12);
  EXPECT_LE(one.Height, 18);
  EXPECT_FLOAT_EQ(two.Height, one.Height);
  // Each more glyph adds its advance; the padding stays.
  EXPECT_GT(two.Width - one.Width, 8);
  EXPECT_LT(two.Width - one.Width, 14);
  EXPECT_GT(text.Width, 50);
  EXPECT_LT(text.Width, 80);

  font.SetSize(18);
  const zorv::SizeF big = TZorvGDIPfn::MeasureText(u"Tahoma 9pt", g, font.GetGPFont());
  EXPECT_NEAR(big.Width / text.Width, 2.0, 0.25);
  EXPECT_NEAR(big.Height / text.Height, 2.0, 0.25);

  // A CJK text in the project's CJK font: "永" is one square em wide.
  TZorvFontEx cjk;
  cjk.SetFontName("WenQuanYi Micro Hei");
  cjk.SetSize(24);  // 32 px
  const zorv::SizeF yong = TZorvGDIPfn::MeasureText(u"\u6C38", g, cjk.GetGPFont());
  const zorv::SizeF yongs = TZorvGDIPfn::MeasureText(u"\u6C38\u6C38", g, cjk.GetGPFont());
  EXPECT_NEAR(yongs.Width - yong.Width, 32, 2);

  // A format is used when given: a text that no longer fits on one line is not asked for here,
  // so the size is the same with and without one.
  TZorvStringFormatEx format;
  format.SetHorzAlignment(zorv::haRight);
  const zorv::SizeF formatted = TZorvGDIPfn::MeasureText(u"Tahoma 9pt", g, font.GetGPFont(), &format.GetGPStringFormat());
  EXPECT_FLOAT_EQ(formatted.Width, big.Width);
  EXPECT_FLOAT_EQ(formatted.Height, big.Height);
}

// Draws the text at (0, 0) in red with an 18-point font of the family; counts its ink.
struct DrawnText {
  int ink = 0;
  int outsideMeasuredBox = 0;
  int notRed = 0;
};

DrawnText drawText(const char* family, const std::u16string& text, const std::string& picture) {
  TZorvFontEx font;
  font.SetFontName(family);
  font.SetSize(18);
  font.Brush()->SetSolidColor(0xFFFF0000);
  auto bmp = whiteBitmap(200, 60);
  gp::Graphics g(bmp);
  g.setTextRenderingHint(gp::TextRenderingHintAntiAlias);
  const zorv::SizeF box = TZorvGDIPfn::MeasureText(text, g, font.GetGPFont());
  g.drawString(text, font.GetGPFont(), {0, 0, 0, 0}, nullptr, font.Brush()->GetGPBrush());
  DrawnText r;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const gp::ARGB p = bmp.pixel(x, y);
      if (p == 0xFFFFFFFF) continue;
      ++r.ink;
      if (x > box.Width + 1 || y > box.Height + 1) ++r.outsideMeasuredBox;
      // Anti-aliased red over white: red stays full, green and blue fade together.
      if (((p >> 16) & 0xFF) != 0xFF || ((p >> 8) & 0xFF) != (p & 0xFF)) ++r.notRed;
    }
  std::filesystem::create_directories(CT_PICTURES_DIR);
  bmp.save(std::filesystem::path(CT_PICTURES_DIR) / (picture + ".png"), gp::ImageFormat::Png);
  return r;
}

TEST(FontEx, TextIsDrawnWithTheFontsBrushInsideItsMeasuredBox) {
  struct Case {
    const char* family;
    std::u16string text;
    const char* picture;
  };
  const std::u16string screenMark = u"\u5C4F\u5E55\u6807\u6CE8";  // "屏幕标注"
  const Case cases[] = {
      {"Tahoma", u"Tahoma", "latin_tahoma"},
      {"WenQuanYi Micro Hei", u"\u5398\u7C73 \u5EA6", "cjk_wenquanyi"},  // "厘米 度"
      {"WenQuanYi Micro Hei", screenMark, "cjk_screen_mark"},
      // "微软雅黑" is not installed: drawn with Tahoma, whose missing glyphs come from the CJK font.
      {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", screenMark, "cjk_screen_mark_fallback"},
  };
  std::vector<DrawnText> drawn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    LogCapture log;
    const DrawnText r = drawText(c.family, c.text, c.picture);
    EXPECT_GT(r.ink, 100);
    EXPECT_EQ(r.outsideMeasuredBox, 0);
    EXPECT_EQ(r.notRed, 0);
    drawn.push_back(r);
  }
  // Real glyphs, not boxes for missing ones: the same ink as in the CJK font itself.
  EXPECT_NEAR(drawn[3].ink, drawn[2].ink, drawn[2].ink / 10);
}

}  // namespace
