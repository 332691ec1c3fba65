#include "platform/vcl/font.h"

#include <gtest/gtest.h>

#include <vector>

namespace vcl {
namespace {

TEST(Font, DefaultIsTahomaEightPoints) {
  TFont font;
  EXPECT_EQ(font.GetName(), "Tahoma");
  EXPECT_EQ(font.GetSize(), 8);
  EXPECT_EQ(font.GetHeight(), -11);
  EXPECT_TRUE(font.GetStyle().Empty());
  EXPECT_EQ(font.GetColor(), clWindowText);
  EXPECT_EQ(font.GetCharset(), DEFAULT_CHARSET);
  EXPECT_EQ(font.GetPitch(), fpDefault);
}

TEST(Font, SizeAndHeightConvertAtNinetySixDpi) {
  struct Case { int size; int height; int sizeBack; };
  const Case cases[] = {
      {8, -11, 8},    {9, -12, 9},   {10, -13, 10}, {12, -16, 12},
      {72, -96, 72},  {0, 0, 0},
      {-12, 16, -12},  // a negative size asks for the cell height, and reads back as given
  };
  for (const Case& c : cases) {
    TFont font;
    font.SetSize(c.size);
    EXPECT_EQ(font.GetHeight(), c.height) << c.size;
    EXPECT_EQ(font.GetSize(), c.sizeBack) << c.size;
  }
  TFont font;
  font.SetHeight(-67);
  EXPECT_EQ(font.GetSize(), 50);
}

TEST(Font, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(5, 1, 4), 1);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(0x40000000, 4, 8), 0x20000000);  // no overflow in between
  EXPECT_EQ(MulDiv(0x7FFFFFFF, 96, 72), -1);        // a result beyond int
}

TEST(Font, ChangesNotifyOnceAndEqualValuesAreIgnored) {
  TFont font;
  int changes = 0;
  font.OnChange = [&](platform::TObject* sender) {
    EXPECT_EQ(sender, &font);
    ++changes;
  };
  font.SetName("DejaVu Sans");
  font.SetName("DejaVu Sans");
  font.SetName("");  // an empty name keeps the current one
  font.SetSize(12);
  font.SetSize(12);
  font.SetStyle({fsBold, fsUnderline});
  font.SetColor(clRed);
  font.SetCharset(GB2312_CHARSET);
  font.SetPitch(fpFixed);
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(font.GetName(), "DejaVu Sans");
}

TEST(Font, AssignCopiesEveryPropertyWithOneNotification) {
  TFont source;
  source.SetName("WenQuanYi Micro Hei");
  source.SetHeight(-20);
  source.SetStyle({fsItalic, fsStrikeOut});
  source.SetColor(clBlue);
  source.SetCharset(GB2312_CHARSET);
  source.SetPitch(fpVariable);
  TFont dest;
  int changes = 0;
  dest.OnChange = [&](platform::TObject*) { ++changes; };
  dest.Assign(&source);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(dest.GetName(), "WenQuanYi Micro Hei");
  EXPECT_EQ(dest.GetHeight(), -20);
  EXPECT_EQ(dest.GetStyle(), (TFontStyles{fsItalic, fsStrikeOut}));
  EXPECT_EQ(dest.GetColor(), clBlue);
  EXPECT_EQ(dest.GetCharset(), GB2312_CHARSET);
  EXPECT_EQ(dest.GetPitch(), fpVariable);
  EXPECT_THROW(dest.Assign(nullptr), platform::EAssignError);
}

TEST(Font, PublishesItsPropertiesForPersistenceAndTranslation) {
  const platform::TClassInfo* cls = platform::FindClass("TFont");
  ASSERT_NE(cls, nullptr);
  std::vector<std::string> names;
  for (const platform::TPropInfo* p : cls->Properties()) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));

  TFont font;
  const platform::TPropInfo* style = cls->FindProperty("style");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Kind, platform::TTypeKind::tkSet);
  style->Access->SetSet(font, platform::StringToSet(*style->EnumType, "[fsBold,fsItalic]").value());
  EXPECT_EQ(font.GetStyle(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(cls->FindProperty("Pitch")->EnumType->NameOf(fpFixed), "fpFixed");
  cls->FindProperty("Size")->Access->SetOrd(font, 14);
  EXPECT_EQ(cls->FindProperty("Height")->Access->GetOrd(font), -19);
  cls->FindProperty("Name")->Access->SetStr(font, "DejaVu Serif");
  EXPECT_EQ(font.GetName(), "DejaVu Serif");
}

}  // namespace
}  // namespace vcl
