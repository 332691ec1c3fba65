#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "annotation/app/settings/config_advanced_page.h"
#include "annotation/app/settings/config_form.h"
#include "annotation/app/settings/config_pen_pages.h"
#include "annotation/app/settings/config_tool_pages.h"
#include "base/translator.h"
#include "popups_fixture.h"

namespace annotation::testing {
namespace {

class SettingsPages : public Popups {
 protected:
  SettingsPages() {
    TConfigInfo stored;
    boardctrl::TRuvoPenData& pen1 = *stored.ScreenMarkInfo()->PenData1();
    pen1.SetStyle(boardctrl::bpsNormalPen);
    pen1.GetPen()->SetWidth(2.5f);
    pen1.GetPen()->Brush()->SetSolidColor(0xFF00FF00);  // green
    pen1.HighlightPenEx()->SetWidth(60.0f);
    stored.ScreenMarkInfo()->EraserType = boardctrl::eteSmallEraser;
    stored.ScreenMarkInfo()->SmallEraserSize = 30;
    stored.ScreenMarkInfo()->BigEraserSize = 150;
    stored.Save();
    form_ = zorv::TBaseForm::New<TConfigForm>(nullptr);
    form_->ShowPage(0);
    pens_ = page<TScreenMarkPage>();
    eraser_ = page<TEraserPage>();
  }
  ~SettingsPages() override {
    form_->Free();
    delete form_;
  }
  template <class P>
  P* page() const {
    for (const auto& p : form_->ConfigPages())
      if (auto* found = dynamic_cast<P*>(p.get())) return found;
    return nullptr;
  }
  boardctrl::TRuvoPenData& Pen1() { return *form_->WorkConfig().ScreenMarkInfo()->PenData1(); }
  static gp::ARGB Pixel(vcl::TControl& control, int x, int y) {
    control.Repaint();
    return control.Surface()->lockBits(gp::Bitmap::LockRead).at(x, y);
  }

  TConfigForm* form_;
  TScreenMarkPage* pens_;
  TEraserPage* eraser_;
};

using ShippedLanguage = Popups;

TEST_F(ShippedLanguage, TheSettingsListsAndTheDefaultWebSiteShowTheProgramsChineseTexts) {
  // The language file the built program finds (bin/../share/classroom-tools/Language).
  zorv::TZorvTranslator& translator = zorv::GlobalTranslator();
  const std::string before = translator.GetFileName();
  translator.SetFileName(CT_BUILD_LANGUAGE_FILE);
  ASSERT_EQ(translator.GetLanguageShortName(), "CHS");
  TConfigInfo stored;
  stored.SetDefaults();
  ASSERT_EQ(stored.WebSiteList()->Count(), 1);
  EXPECT_EQ(stored.WebSiteList()->GetItems(0)->Hint, "教学资源") << "not \"Resource\"";
  ASSERT_TRUE(stored.Save());
  auto* form = zorv::TBaseForm::New<TConfigForm>(nullptr);
  form->ShowPage(0);
  auto page = [&]<class P>(P*) -> P& {
    for (const auto& p : form->ConfigPages())
      if (auto* found = dynamic_cast<P*>(p.get())) return *found;
    throw std::logic_error("no such page");
  };
  const struct {
    const char* list;
    vcl::TStrings* items;
    std::vector<std::string> texts;
  } rows[] = {
      {"pen styles", page(static_cast<TScreenMarkPage*>(nullptr)).Pen(1).cbxPenStyle->Items(),
       {"普通笔", "荧光笔", "排笔", "毛笔", "软笔", "多彩笔", "图形识别笔", "激光笔", "纹理笔", "手势笔", "喷枪", "透明标注笔"}},
      {"eraser types", page(static_cast<TEraserPage*>(nullptr)).rgEraserType->Items(),
       {"小橡皮", "大橡皮", "清除对象", "清除矩形区域", "清除任意区域"}},
      {"snapshot modes", page(static_cast<TSnapshotPage*>(nullptr)).rgSnapshotMode->Items(),
       {"全屏", "矩形", "椭圆", "心形", "任意"}},
      {"cover picture layouts", page(static_cast<TRevealPage*>(nullptr)).rgBkGraphicPos->Items(),
       {"填充", "适应", "拉伸", "平铺", "居中"}},
      {"mouse modes", page(static_cast<TAdvancedPage*>(nullptr)).rgMouseMode->Items(),
       {"系统默认", "鼠标左键双击", "鼠标左键三连击", "鼠标右键单击"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.list);
    std::vector<std::string> shown;
    for (int i = 0; i < r.items->Count(); ++i) shown.push_back(r.items->Strings(i));
    EXPECT_EQ(shown, r.texts);
  }
  vcl::TStrings& shapes = *page(static_cast<TSpotlightPage*>(nullptr)).rgSpotlightShape->Items();
  ASSERT_GT(shapes.Count(), 0);
  for (int i = 0; i < shapes.Count(); ++i) EXPECT_EQ(shapes.Strings(i).rfind("T", 0), std::string::npos) << shapes.Strings(i);
  form->Free();
  delete form;
  translator.SetFileName(before);
}

using SettingsPenWidths = Popups;

TEST_F(SettingsPenWidths, AStoredWidthIsPulledIntoTheBarsRangeAndTheDialogKeepsThePulledWidth) {
  const struct {
    const char* name;
    float stored;
    int shown;
    float kept;
  } rows[] = {
      {"2.5 shows 2", 2.5f, 2, 2.5f},
      {"far beyond the bar", 1e30f, 50, 50.0f},
      {"below the bar", 0.2f, 1, 1.0f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TConfigInfo stored;
    stored.ScreenMarkInfo()->PenData1()->GetPen()->SetWidth(r.stored);
    ASSERT_TRUE(stored.Save());
    auto* form = zorv::TBaseForm::New<TConfigForm>(nullptr);
    form->ShowPage(0);
    TScreenMarkPage* pens = nullptr;
    for (const auto& p : form->ConfigPages())
      if (auto* found = dynamic_cast<TScreenMarkPage*>(p.get())) pens = found;
    ASSERT_NE(pens, nullptr);
    EXPECT_EQ(pens->Pen(1).trbPenWidth->Position(), r.shown);
    EXPECT_EQ(pens->Pen(1).lblPenWidthValue->Caption(), std::to_string(r.shown));
    EXPECT_FLOAT_EQ(form->WorkConfig().ScreenMarkInfo()->PenData1()->GetPen()->GetWidth(), r.kept);
    form->Free();
    delete form;
  }
}

TEST_F(SettingsPages, PenStepsAndTheWorkingCopyAfter) {
  ASSERT_NE(pens_, nullptr);
  TScreenMarkPage::TPenControls& c = pens_->Pen(1);
  EXPECT_EQ(c.cbxPenStyle->Items()->Count(), 12);
  struct Step {
    const char* name;
    std::function<void()> act;
    bool modified;
    std::function<void()> check;
  } steps[] = {
      {"loaded: 2.5 shows as 2",
       [] {}, false,
       [&] {
         EXPECT_EQ(c.trbPenWidth->Position(), 2);
         EXPECT_EQ(c.lblPenWidthValue->Caption(), "2");
         EXPECT_EQ(c.btnPenColor->Color(), 0x00FF00u);
         EXPECT_EQ(c.cbxPenStyle->ItemIndex(), boardctrl::bpsNormalPen);
       }},
      {"the same colour again is no change",
       [&] {
         dialogs_.ColorAnswers = {vcl::TColor(0x00FF00)};
         c.btnPenColor->Click();
       },
       false, [&] { EXPECT_EQ(Pen1().GetPen()->Brush()->GetSolidColor(), 0xFF00FF00u); }},
      {"white becomes 254, 254, 254",
       [&] {
         dialogs_.ColorAnswers = {vcl::TColor(0xFFFFFF)};
         c.btnPenColor->Click();
       },
       true,
       [&] {
         EXPECT_EQ(Pen1().GetPen()->Brush()->GetSolidColor(), 0xFFFEFEFEu);
         EXPECT_EQ(c.btnPenColor->Color(), 0xFEFEFEu);
       }},
      {"the highlighter: its own width, clamped to 50",
       [&] { c.cbxPenStyle->SelectItem(boardctrl::bpsHighlightPen); }, true,
       [&] {
         EXPECT_EQ(Pen1().GetStyle(), boardctrl::bpsHighlightPen);
         EXPECT_EQ(c.trbPenWidth->Position(), 50);
         EXPECT_EQ(c.lblPenWidthValue->Caption(), "50");
         EXPECT_FALSE(c.btnHandRecogFont->Visible());
       }},
      {"a width on the track bar",
       [&] { c.trbPenWidth->SetPosition(10); }, true,
       [&] {
         EXPECT_FLOAT_EQ(Pen1().GetPen()->GetWidth(), 10.0f);
         EXPECT_EQ(c.lblPenWidthValue->Caption(), "10");
       }},
      {"a texture shows in the swatch and the sample",
       [&] {
         c.cbxPenStyle->SelectItem(boardctrl::bpsTexturePen);
         dialogs_.OpenFileAnswers = {MakePicture("blue.png", 0xFF0000FF)};
         c.btnPenColor->Click();
       },
       true,
       [&] {
         EXPECT_EQ(Pixel(*c.btnPenColor, 10, 10), 0xFF0000FFu);
         const int mid = TScreenMarkPage::kPreviewHeight / 2;
         EXPECT_EQ(Pixel(*c.pbPreview, TScreenMarkPage::kPreviewWidth / 2, mid), 0xFF0000FFu);
       }},
      {"restore defaults: the texture swatch turns red",
       [&] { form_->btnRestoreDefClick(); }, true,
       [&] {
         EXPECT_EQ(Pen1().GetStyle(), boardctrl::bpsNormalPen);
         EXPECT_EQ(Pixel(*c.btnPenColor, 10, 10), 0xFFFF0000u);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(form_->Modified(), s.modified);
    s.check();
  }
}

TEST_F(SettingsPages, AReloadedHandRecognitionPenEmptiesTheComboAndShowsTheFontButton) {
  TScreenMarkPage::TPenControls& c = pens_->Pen(2);
  {
    TConfigInfo other;
    other.ScreenMarkInfo()->PenData2()->SetStyle(boardctrl::bpsHandRecogPen);
    ASSERT_TRUE(other.Save());
  }
  form_->WMConfigChanged();
  EXPECT_EQ(c.cbxPenStyle->ItemIndex(), -1);
  EXPECT_TRUE(c.btnHandRecogFont->Visible());
  EXPECT_FALSE(pens_->Pen(1).btnHandRecogFont->Visible());
  // Its font: cancelled changes nothing, a choice is stored.
  vcl::TFontRequest chosen;
  chosen.Name = "SimSun";
  chosen.Size = 20;
  dialogs_.FontAnswers = {std::nullopt, chosen};
  c.btnHandRecogFont->Click();
  EXPECT_FALSE(form_->Modified());
  c.btnHandRecogFont->Click();
  EXPECT_TRUE(form_->Modified());
  vcl::TFont stored;
  form_->WorkConfig().ScreenMarkInfo()->PenData2()->FontEx()->AssignToFont(&stored);
  EXPECT_EQ(stored.GetName(), "SimSun");
  EXPECT_EQ(stored.GetSize(), 20);
  ASSERT_EQ(dialogs_.FontDialogs.size(), 2u);
}

TEST_F(SettingsPages, EraserControlsFollowTheType) {
  ASSERT_NE(eraser_, nullptr);
  form_->ShowPage(1);
  EXPECT_EQ(eraser_->trbSmallEraserSize->Position(), 30);
  EXPECT_EQ(eraser_->lblBigEraserSizeValue->Caption(), "150");
  EXPECT_FALSE(eraser_->trbBigEraserSize->Visible());
  struct Case {
    boardctrl::TEraserTypeEnum type;
    bool small, big;
  } cases[] = {{boardctrl::eteBigEraser, false, true},
               {boardctrl::eteObjectEraser, false, false},
               {boardctrl::eteSmallEraser, true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    eraser_->rgEraserType->SetItemIndex(k.type);
    EXPECT_EQ(form_->WorkConfig().ScreenMarkInfo()->EraserType, k.type);
    EXPECT_EQ(eraser_->trbSmallEraserSize->Enabled(), k.small);
    EXPECT_EQ(eraser_->lblSmallEraserSizeValue->Enabled(), k.small);
    EXPECT_EQ(eraser_->lblBigEraserSize->Enabled(), k.big);
  }
  eraser_->trbSmallEraserSize->SetPosition(77);
  EXPECT_EQ(form_->WorkConfig().ScreenMarkInfo()->SmallEraserSize, 77);
  EXPECT_EQ(eraser_->lblSmallEraserSizeValue->Caption(), "77");
  EXPECT_TRUE(form_->Modified());
}

TEST_F(SettingsPages, SwatchInsetFollowsTheThemes) {
  TShowColorButton& button = *pens_->Pen(1).btnPenColor;
  zorv::TZorvBrushEx textured;
  zorv::TZorvImageEx picture;
  picture.LoadFromFile(MakePicture("yellow.png", 0xFFFFFF00));
  textured.SetTextureImage(&picture);
  struct Case {
    bool themes;
    bool texture;
    int inset;
    gp::ARGB inside;
  } cases[] = {{true, false, 4, 0xFF00FF00}, {false, false, 1, 0xFF00FF00}, {true, true, 4, 0xFFFFFF00},
               {false, true, 1, 0xFFFFFF00}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "themes " << k.themes << " texture " << k.texture);
    vcl::SetThemesEnabled(k.themes);
    if (k.texture)
      button.AssignTexture(textured);
    else
      button.ClearTexture();
    EXPECT_EQ(Pixel(button, k.inset, k.inset), k.inside);
    EXPECT_NE(Pixel(button, k.inset - 1, k.inset - 1), k.inside);
    EXPECT_EQ(Pixel(button, button.Width() - k.inset - 1, button.Height() - k.inset - 1), k.inside);
    EXPECT_NE(Pixel(button, button.Width() - k.inset, button.Height() - k.inset), k.inside);
  }
  vcl::SetThemesEnabled(true);
}

class SettingsTranslation : public Popups {
 protected:
  ~SettingsTranslation() override {
    zorv::GlobalTranslator().SetReadOnly(true);
    zorv::GlobalTranslator().SetFileName("");
  }
  void UseLanguageFile(const std::string& text) {
    const std::string file = (program() / "test.lng").string();
    std::ofstream(file, std::ios::binary) << text;
    zorv::GlobalTranslator().SetFileName(file);
    zorv::GlobalTranslator().SetReadOnly(false);  // the translators' mode: names are harvested
  }
};

TEST_F(SettingsTranslation, ItemListsFollowTheEnumerationsAndAreHarvested) {
  UseLanguageFile(
      "[Common]\nbpsNormalPen=Ink\neteSmallEraser=Small\n"
      "[TConfigForm]\nResDblDelayMustBeInt=Whole numbers only\n");
  TConfigInfo stored;
  stored.ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsSoftPen);
  stored.ScreenMarkInfo()->EraserType = boardctrl::eteObjectEraser;
  ASSERT_TRUE(stored.Save());
  auto* form = zorv::TBaseForm::New<TConfigForm>(nullptr);
  form->ShowPage(0);
  TScreenMarkPage* pens = nullptr;
  TEraserPage* eraser = nullptr;
  for (const auto& p : form->ConfigPages()) {
    if (auto* found = dynamic_cast<TScreenMarkPage*>(p.get())) pens = found;
    if (auto* found = dynamic_cast<TEraserPage*>(p.get())) eraser = found;
  }
  ASSERT_TRUE(pens && eraser);
  vcl::TComboBox& styles = *pens->Pen(1).cbxPenStyle;
  const std::vector<std::string> items = styles.Items()->ToVector();
  ASSERT_EQ(items.size(), 12u);
  EXPECT_EQ(items[0], "Ink");
  EXPECT_EQ(items[1], "bpsHighlightPen") << "a name the file lacks shows as itself";
  EXPECT_EQ(items[11], "bpsScreenMarkPen");
  EXPECT_EQ(styles.ItemIndex(), boardctrl::bpsSoftPen);
  EXPECT_EQ(eraser->rgEraserType->Items()->ToVector(),
            (std::vector<std::string>{"Small", "eteBigEraser", "eteObjectEraser", "eteRectangleEraser", "etePolygonEraser"}));
  EXPECT_EQ(eraser->rgEraserType->ItemIndex(), boardctrl::eteObjectEraser);
  EXPECT_EQ(form->ResDblDelayMustBeInt, "Whole numbers only");
  // The change handlers survived the rebuild.
  styles.SelectItem(boardctrl::bpsColorPen);
  EXPECT_EQ(form->WorkConfig().ScreenMarkInfo()->PenData1()->GetStyle(), boardctrl::bpsColorPen);
  eraser->rgEraserType->SetItemIndex(boardctrl::eteBigEraser);
  EXPECT_EQ(form->WorkConfig().ScreenMarkInfo()->EraserType, boardctrl::eteBigEraser);
  // The eraser types were harvested under their names.
  std::string text;
  EXPECT_TRUE(zorv::GlobalTranslator().ReadText("Common", "eteRectangleEraser", text));
  EXPECT_EQ(text, "eteRectangleEraser");
  form->Free();
  delete form;
}

}  // namespace
}  // namespace annotation::testing
