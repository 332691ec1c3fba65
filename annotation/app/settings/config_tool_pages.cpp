#include "annotation/app/settings/config_tool_pages.h"

#include <cmath>
#include <string>
#include <vector>

#include "annotation/app/settings/config_page_controls.h"
#include "annotation/app/settings/settings_picture.h"
#include "annotation/common/config_str.h"
#include "base/translator.h"
#include "base/vcl_fn.h"
#include "platform/vcl/forms.h"

namespace annotation {

namespace {

constexpr int kMargin = 8, kPageWidth = 510;

std::vector<std::string> shapeClassNames() {
  std::vector<std::string> names;
  const boardctrl::TPViewRegionClassList& shapes = boardctrl::PViewRegionClassList();
  for (int i = 0; i < shapes.Count(); ++i) names.push_back(shapes.GetItems(i)->ClassName());
  return names;
}

vcl::TRadioGroup* radioGroup(TConfigForm& form, vcl::TWinControl* parent, const char* name, const char* caption,
                             int columns, int top, int height) {
  auto* group = PlacedControl<vcl::TRadioGroup>(&form, parent, kMargin, top, kPageWidth, height);
  group->SetName(name);
  group->SetCaption(caption);
  group->SetColumns(columns);
  return group;
}

// A hidden transparency bar with its label and the captions of its two ends and its centre.
vcl::TTrackBar* alphaBar(TConfigForm& form, vcl::TWinControl* parent, const char* name, const char* rightCaption,
                         int top, vcl::TLabel** centre = nullptr) {
  PlacedLabel(&form, parent, "透明度：", 12, top, 60);
  auto* bar = PlacedControl<vcl::TTrackBar>(&form, parent, 72, top, 300, 30);
  bar->SetName(name);
  bar->SetRange(0, 10);
  bar->SetVisible(false);
  PlacedLabel(&form, parent, "不透明", 72, top + 30, 60);
  vcl::TLabel* half = PlacedLabel(&form, parent, "半透明", 192, top + 30, 60);
  PlacedLabel(&form, parent, rightCaption, 312, top + 30, 60);
  if (centre) *centre = half;
  return bar;
}

}  // namespace

std::uint8_t AlphaOfTrackPosition(int position) { return static_cast<std::uint8_t>((10 - position) * 255 / 10); }

int TrackPositionOfAlpha(int alpha) { return 10 - static_cast<int>(std::nearbyint(alpha * 10.0 / 255.0)); }

bool StoreTrackAlpha(int position, std::uint8_t& alpha) {
  if (position == TrackPositionOfAlpha(alpha)) return false;
  alpha = AlphaOfTrackPosition(position);
  return true;
}

bool ChooseSwatchColor(TConfigForm& form, TShowColorButton& swatch, std::int32_t& color) {
  bool chosen = false;
  form.WithoutTopMost([&] {
    zorv::TZorvColorDialog dialog;
    dialog.Color = static_cast<vcl::TColor>(color);
    if (!dialog.Execute()) return;
    const auto picked = static_cast<std::int32_t>(dialog.Color & 0xFFFFFF);
    if (picked == color) return;
    color = picked;
    swatch.SetColor(static_cast<vcl::TColor>(picked));
    swatch.Invalidate();
    chosen = true;
  });
  return chosen;
}

// The spotlight's page

TSpotlightPage::TSpotlightPage(TConfigForm& form) : form_(form) {
  vcl::TTabSheet* sheet = form_.tsSpotlight;
  rgSpotlightShape = radioGroup(form_, sheet, "rgSpotlightShape", "聚光灯形状", 2, kMargin, 170);
  for (const std::string& name : shapeClassNames()) rgSpotlightShape->Items()->Add(name);
  rgSpotlightShape->OnClick = [this](platform::TObject*) { rgSpotlightShapeClick(); };
  auto* colours = PlacedControl<vcl::TGroupBox>(&form_, sheet, kMargin, 186, kPageWidth, 60);
  colours->SetName("gbSpotlightColor");
  colours->SetCaption("颜色");
  PlacedLabel(&form_, colours, "背景颜色：", 12, 22, 70);
  btnSpotlightBackColor = PlacedControl<TShowColorButton>(&form_, colours, 84, 22, 148, 24);
  btnSpotlightBackColor->SetName("btnSpotlightBackColor");
  btnSpotlightBackColor->OnClick = [this](platform::TObject*) { btnSpotlightBackColorClick(); };
  trbSpotlightAlpha = alphaBar(form_, sheet, "trbSpotlightAlpha", "非常透明", 256);
  trbSpotlightAlpha->OnChange = [this](platform::TObject*) { trbSpotlightAlphaChange(); };
}

void TSpotlightPage::TranslateItems(zorv::TZorvTranslator& translator) {
  translator.TranslateRadioClassItems(*rgSpotlightShape, shapeClassNames(), zorv::TZorvTranslator::kCommonSection);
}

void TSpotlightPage::HarvestItems(zorv::TZorvTranslator& translator) {
  translator.HarvestRadioClassItems(*rgSpotlightShape, shapeClassNames(), zorv::TZorvTranslator::kCommonSection);
}

void TSpotlightPage::LoadControls() {
  // A stored shape that is not registered selects nothing.
  int index = -1;
  const boardctrl::TPViewRegionClassList& shapes = boardctrl::PViewRegionClassList();
  for (int i = 0; i < shapes.Count(); ++i)
    if (shapes.GetItems(i) == Info().ShapeClass) index = i;
  rgSpotlightShape->SetItemIndex(index);
  btnSpotlightBackColor->SetColor(static_cast<vcl::TColor>(Info().BackColor));
  trbSpotlightAlpha->SetPosition(TrackPositionOfAlpha(Info().Alpha));
}

void TSpotlightPage::rgSpotlightShapeClick() {
  const boardctrl::TPViewRegionClass* shape = boardctrl::PViewRegionClassList().GetItems(rgSpotlightShape->ItemIndex());
  if (!shape || shape == Info().ShapeClass) return;
  Info().ShapeClass = shape;
  form_.SetModified(true);
}

void TSpotlightPage::btnSpotlightBackColorClick() {
  if (ChooseSwatchColor(form_, *btnSpotlightBackColor, Info().BackColor)) form_.SetModified(true);
}

void TSpotlightPage::trbSpotlightAlphaChange() {
  if (StoreTrackAlpha(trbSpotlightAlpha->Position(), Info().Alpha)) form_.SetModified(true);
}

// The screen cover's page

TRevealPage::TRevealPage(TConfigForm& form) : form_(form) {
  vcl::TTabSheet* sheet = form_.tsReveal;
  gbRevealBack = PlacedControl<vcl::TGroupBox>(&form_, sheet, kMargin, kMargin, kPageWidth, 220);
  gbRevealBack->SetName("gbRevealBack");
  gbRevealBack->SetCaption("背景设置");
  PlacedLabel(&form_, gbRevealBack, "背景颜色：", 12, 22, 70);
  btnRevealBackColor = PlacedControl<TShowColorButton>(&form_, gbRevealBack, 84, 22, 232, 24);
  btnRevealBackColor->SetName("btnRevealBackColor");
  btnRevealBackColor->OnClick = [this](platform::TObject*) { btnRevealBackColorClick(); };
  btnBkGraphicAdd = PlacedControl<vcl::TButton>(&form_, gbRevealBack, 12, 56, 120, 25);
  btnBkGraphicAdd->SetName("btnBkGraphicAdd");
  btnBkGraphicAdd->SetCaption("更改背景图片...");
  btnBkGraphicAdd->OnClick = [this](platform::TObject*) { btnBkGraphicAddClick(); };
  btnBkGraphicClear = PlacedControl<vcl::TButton>(&form_, gbRevealBack, 140, 56, 120, 25);
  btnBkGraphicClear->SetName("btnBkGraphicClear");
  btnBkGraphicClear->SetCaption("清除背景图片");
  btnBkGraphicClear->OnClick = [this](platform::TObject*) { btnBkGraphicClearClick(); };
  rgBkGraphicPos = PlacedControl<vcl::TRadioGroup>(&form_, gbRevealBack, 12, 90, kPageWidth - 24, 120);
  rgBkGraphicPos->SetName("rgBkGraphicPos");
  rgBkGraphicPos->SetCaption("背景图片显示方式");
  rgBkGraphicPos->SetColumns(2);
  FillWithNames(*rgBkGraphicPos->Items(), platform::EnumInfoOf<boardctrl::TBkGraphicPosEnum>());
  rgBkGraphicPos->OnClick = [this](platform::TObject*) { rgBkGraphicPosClick(); };
  gbRevealAlpha = PlacedControl<vcl::TGroupBox>(&form_, sheet, kMargin, 236, kPageWidth, 80);
  gbRevealAlpha->SetName("gbRevealAlpha");
  gbRevealAlpha->SetCaption("透明度设置");
  trbRevealAlpha = alphaBar(form_, gbRevealAlpha, "trbRevealAlpha", "全透明", 20, &lblRevealHalf);
  trbRevealAlpha->OnChange = [this](platform::TObject*) { trbRevealAlphaChange(); };
  // Centred in its group, which is as wide as the background group.
  lblRevealHalf->SetLeft((gbRevealBack->Width() - lblRevealHalf->Width()) / 2);
  OpenPicDialog = new vcl::TOpenPictureDialog(&form_);
  OpenPicDialog->SetName("OpenRevealPicDialog");
}

void TRevealPage::TranslateItems(zorv::TZorvTranslator& translator) {
  translator.TranslateRadioItems(*rgBkGraphicPos, platform::EnumInfoOf<boardctrl::TBkGraphicPosEnum>(),
                                 zorv::TZorvTranslator::kCommonSection);
}

void TRevealPage::LoadControls() {
  btnRevealBackColor->SetColor(static_cast<vcl::TColor>(Info().BackColor));
  trbRevealAlpha->SetPosition(TrackPositionOfAlpha(Info().Alpha));
  rgBkGraphicPos->SetItemIndex(Info().BkGraphicPos);
}

void TRevealPage::UpdateControls() {
  const bool picture = !Info().BkGraphicFileName.empty();
  btnBkGraphicClear->SetEnabled(picture);
  rgBkGraphicPos->SetEnabled(picture);
}

void TRevealPage::btnRevealBackColorClick() {
  if (ChooseSwatchColor(form_, *btnRevealBackColor, Info().BackColor)) form_.SetModified(true);
}

void TRevealPage::btnBkGraphicAddClick() {
  form_.WithoutTopMost([&] {
    if (!OpenPicDialog->Execute()) return;
    vcl::Application().ProcessMessages();
    const std::optional<std::string> name = CopyPictureToSettingsFolder(OpenPicDialog->FileName);
    if (!name || *name == Info().BkGraphicFileName) return;
    Info().BkGraphicFileName = *name;
    form_.SetModified(true);
  });
  form_.UpdateControls();
}

void TRevealPage::btnBkGraphicClearClick() {
  if (Info().BkGraphicFileName.empty()) return;
  Info().BkGraphicFileName.clear();
  form_.SetModified(true);
  form_.UpdateControls();
}

void TRevealPage::rgBkGraphicPosClick() {
  const int index = rgBkGraphicPos->ItemIndex();
  if (index < 0 || index == Info().BkGraphicPos) return;
  Info().BkGraphicPos = static_cast<boardctrl::TBkGraphicPosEnum>(index);
  form_.SetModified(true);
}

void TRevealPage::trbRevealAlphaChange() {
  if (StoreTrackAlpha(trbRevealAlpha->Position(), Info().Alpha)) form_.SetModified(true);
}

// The snapshot's page

TSnapshotPage::TSnapshotPage(TConfigForm& form) : form_(form) {
  vcl::TTabSheet* sheet = form_.tsSnapshot;
  rgSnapshotMode = radioGroup(form_, sheet, "rgSnapshotMode", "抓图模式", 2, kMargin, 110);
  FillWithNames(*rgSnapshotMode->Items(), platform::EnumInfoOf<TSnapshotModeEnum>());
  rgSnapshotMode->OnClick = [this](platform::TObject*) { rgSnapshotModeClick(); };
  cbSnapshotPlaySound = PlacedControl<vcl::TCheckBox>(&form_, sheet, kMargin, 124, 200, 20);
  cbSnapshotPlaySound->SetName("cbSnapshotPlaySound");
  cbSnapshotPlaySound->SetCaption("快照时播放声音");
  cbSnapshotPlaySound->OnClick = [this](platform::TObject*) { cbSnapshotPlaySoundClick(); };
  rgSnapshotOutput = radioGroup(form_, sheet, "rgSnapshotOutput", "输出方式", 1, 150, 100);
  FillWithNames(*rgSnapshotOutput->Items(), platform::EnumInfoOf<TSnapshotOutputMode>());
  rgSnapshotOutput->OnClick = [this](platform::TObject*) { rgSnapshotOutputClick(); };
  lblSnapshotSaveAs = PlacedLabel(&form_, sheet, "指定保存快照的文件夹:", 16, 256, 200);
  lblSnapshotSaveAs->SetName("lblSnapshotSaveAs");
  edtSnapshotSaveAs = PlacedControl<vcl::TEdit>(&form_, sheet, 16, 282, 440, 21);
  edtSnapshotSaveAs->SetName("edtSnapshotSaveAs");
  edtSnapshotSaveAs->OnChange = [this](platform::TObject*) { edtSnapshotSaveAsChange(); };
  btnSnapshotSaveAs = PlacedControl<vcl::TButton>(&form_, sheet, 462, 279, 27, 27);
  btnSnapshotSaveAs->SetName("btnSnapshotSaveAs");
  btnSnapshotSaveAs->SetCaption("...");
  btnSnapshotSaveAs->OnClick = [this](platform::TObject*) { btnSnapshotSaveAsClick(); };
}

void TSnapshotPage::TranslateItems(zorv::TZorvTranslator& translator) {
  translator.TranslateRadioItems(*rgSnapshotMode, platform::EnumInfoOf<TSnapshotModeEnum>(),
                                 zorv::TZorvTranslator::kCommonSection);
  translator.TranslateRadioItems(*rgSnapshotOutput, platform::EnumInfoOf<TSnapshotOutputMode>(),
                                 zorv::TZorvTranslator::kCommonSection);
}

void TSnapshotPage::HarvestItems(zorv::TZorvTranslator& translator) {
  translator.HarvestRadioItems(*rgSnapshotMode, platform::EnumInfoOf<TSnapshotModeEnum>(),
                               zorv::TZorvTranslator::kCommonSection);
  translator.HarvestRadioItems(*rgSnapshotOutput, platform::EnumInfoOf<TSnapshotOutputMode>(),
                               zorv::TZorvTranslator::kCommonSection);
}

void TSnapshotPage::LoadControls() {
  rgSnapshotMode->SetItemIndex(Info().SnapshotMode);
  rgSnapshotOutput->SetItemIndex(Info().OutputMode);
  edtSnapshotSaveAs->SetText(Info().SaveAsPath);
  cbSnapshotPlaySound->SetChecked(Info().PlaySound);
}

void TSnapshotPage::UpdateControls() {
  const bool toFile = Info().OutputMode == somSaveToFile;
  lblSnapshotSaveAs->SetEnabled(toFile);
  zorv::TZorvVclfn::SetEditEnabled(*edtSnapshotSaveAs, toFile);
  btnSnapshotSaveAs->SetEnabled(toFile);
}

void TSnapshotPage::rgSnapshotModeClick() {
  const int index = rgSnapshotMode->ItemIndex();
  if (index < 0 || index == Info().SnapshotMode) return;
  Info().SnapshotMode = static_cast<TSnapshotModeEnum>(index);
  form_.SetModified(true);
  form_.UpdateControls();
}

void TSnapshotPage::rgSnapshotOutputClick() {
  const int index = rgSnapshotOutput->ItemIndex();
  if (index < 0 || index == Info().OutputMode) return;
  Info().OutputMode = static_cast<TSnapshotOutputMode>(index);
  form_.SetModified(true);
  form_.UpdateControls();
}

void TSnapshotPage::cbSnapshotPlaySoundClick() {
  if (cbSnapshotPlaySound->Checked() == Info().PlaySound) return;
  Info().PlaySound = cbSnapshotPlaySound->Checked();
  form_.SetModified(true);
}

void TSnapshotPage::edtSnapshotSaveAsChange() {
  // Stored as typed: no trimming, no check that the folder exists.
  if (edtSnapshotSaveAs->Text() == Info().SaveAsPath) return;
  Info().SaveAsPath = edtSnapshotSaveAs->Text();
  form_.SetModified(true);
}

void TSnapshotPage::btnSnapshotSaveAsClick() {
  form_.WithoutTopMost([&] {
    std::string folder = Info().SaveAsPath;
    if (zorv::TZorvVclfn::BrowseForFolder(ConfigStr().BrowsePathTitle, "", folder))
      edtSnapshotSaveAs->SetText(folder);
  });
}

}  // namespace annotation
