#include "annotation/app/settings/config_advanced_page.h"

#include <algorithm>
#include <string>

#include "annotation/app/settings/config_page_controls.h"
#include "annotation/app/settings/config_tool_pages.h"
#include "base/translator.h"
#include "platform/integer_text.h"

namespace annotation {

TAdvancedPage::TAdvancedPage(TConfigForm& form) : form_(form) {
  vcl::TTabSheet* sheet = form_.tsAdvanced;
  gbSideBar = PlacedControl<vcl::TGroupBox>(&form_, sheet, 8, 8, 510, 160);
  gbSideBar->SetName("gbSideBar");
  gbSideBar->SetCaption("软边条");
  cbSideBarNeedShow = PlacedControl<vcl::TCheckBox>(&form_, gbSideBar, 12, 20, 200, 20);
  cbSideBarNeedShow->SetName("cbSideBarNeedShow");
  cbSideBarNeedShow->SetCaption("显示软边条");
  cbSideBarNeedShow->OnClick = [this](platform::TObject*) { cbSideBarNeedShowClick(); };
  rbSideBarHorz = PlacedControl<vcl::TRadioButton>(&form_, gbSideBar, 28, 44, 100, 20);
  rbSideBarHorz->SetName("rbSideBarHorz");
  rbSideBarHorz->SetCaption("水平显示");
  rbSideBarHorz->OnClick = [this](platform::TObject*) { rbSideBarHorzClick(); };
  rbSideBarVert = PlacedControl<vcl::TRadioButton>(&form_, gbSideBar, 140, 44, 100, 20);
  rbSideBarVert->SetName("rbSideBarVert");
  rbSideBarVert->SetCaption("垂直显示");
  rbSideBarVert->OnClick = [this](platform::TObject*) { rbSideBarVertClick(); };
  trbSideBarAlpha = PlacedControl<vcl::TTrackBar>(&form_, gbSideBar, 28, 68, 300, 30);
  trbSideBarAlpha->SetName("trbSideBarAlpha");
  trbSideBarAlpha->SetRange(0, 10);
  trbSideBarAlpha->OnChange = [this](platform::TObject*) { trbSideBarAlphaChange(); };
  const char* captions[] = {"不透明", "半透明", "全透明"};
  for (int i = 0; i < 3; ++i) {
    lblSideBarAlpha[i] = PlacedLabel(&form_, gbSideBar, captions[i], 28 + i * 120, 96, 60);
    lblSideBarAlpha[i]->SetName("lblSideBarAlpha" + std::to_string(i + 1));
  }
  cbSoftbarAutoHideByBoard = PlacedControl<vcl::TCheckBox>(&form_, gbSideBar, 28, 128, 400, 20);
  cbSoftbarAutoHideByBoard->SetName("cbSoftbarAutoHideByBoard");
  cbSoftbarAutoHideByBoard->SetCaption("电子白板软件在最前时自动隐藏软边条");
  cbSoftbarAutoHideByBoard->OnClick = [this](platform::TObject*) { cbSoftbarAutoHideByBoardClick(); };

  rgMouseMode = PlacedControl<vcl::TRadioGroup>(&form_, sheet, 8, 176, 510, 120);
  rgMouseMode->SetName("rgMouseMode");
  rgMouseMode->SetCaption("长按鼠标左键执行以下操作");
  FillWithNames(*rgMouseMode->Items(), platform::EnumInfoOf<TSwitchMouseModeEnum>());
  rgMouseMode->OnClick = [this](platform::TObject*) { rgMouseModeClick(); };
  lblDblClickDelay = PlacedLabel(&form_, sheet, "长按响应时间(毫秒)：", 16, 306, 140);
  lblDblClickDelay->SetName("lblDblClickDelay");
  cbxDblClickDelay = form_.cbxDblClickDelay;
  cbxDblClickDelay->SetBounds(160, 306, 100, 21);
  cbxDblClickDelay->SetStyle(vcl::csDropDown);
  cbxDblClickDelay->SetDropDownCount(20);
  for (int delay = 100; delay <= 1000; delay += 100) cbxDblClickDelay->Items()->Add(std::to_string(delay));
  cbxDblClickDelay->OnKeyPress = [this](platform::TObject*, char16_t& key) { cbxDblClickDelayKeyPress(key); };
  cbxDblClickDelay->OnChange = [this](platform::TObject*) { cbxDblClickDelayChange(); };
}

void TAdvancedPage::TranslateItems(zorv::TZorvTranslator& translator) {
  translator.TranslateRadioItems(*rgMouseMode, platform::EnumInfoOf<TSwitchMouseModeEnum>(),
                                 zorv::TZorvTranslator::kCommonSection);
}

void TAdvancedPage::HarvestItems(zorv::TZorvTranslator& translator) {
  translator.HarvestRadioItems(*rgMouseMode, platform::EnumInfoOf<TSwitchMouseModeEnum>(),
                               zorv::TZorvTranslator::kCommonSection);
}

void TAdvancedPage::LoadControls() {
  cbSideBarNeedShow->SetChecked(Softbar().NeedShow);
  trbSideBarAlpha->SetPosition(TrackPositionOfAlpha(Softbar().Alpha));
  (Softbar().BarMode == sbmeHorz ? rbSideBarHorz : rbSideBarVert)->SetChecked(true);
  cbSoftbarAutoHideByBoard->SetChecked(Softbar().AutoHideByBoard);
  rgMouseMode->SetItemIndex(Mouse().Mode);
  cbxDblClickDelay->SetText(std::to_string(Mouse().Delay));
}

void TAdvancedPage::UpdateControls() {
  const bool delay = Mouse().Mode != smmeSystemDefault;
  lblDblClickDelay->SetEnabled(delay);
  cbxDblClickDelay->SetEnabled(delay);
  const bool softbar = cbSideBarNeedShow->Checked();
  for (vcl::TControl* c : {static_cast<vcl::TControl*>(trbSideBarAlpha), static_cast<vcl::TControl*>(rbSideBarHorz),
                           static_cast<vcl::TControl*>(rbSideBarVert),
                           static_cast<vcl::TControl*>(cbSoftbarAutoHideByBoard)})
    c->SetEnabled(softbar);
  for (vcl::TLabel* caption : lblSideBarAlpha) caption->SetEnabled(softbar);
}

void TAdvancedPage::cbSideBarNeedShowClick() {
  if (cbSideBarNeedShow->Checked() != Softbar().NeedShow) {
    Softbar().NeedShow = cbSideBarNeedShow->Checked();
    form_.SetModified(true);
  }
  form_.UpdateControls();
}

void TAdvancedPage::SetBarMode(TSideBarModeEnum mode) {
  if (mode == Softbar().BarMode) return;
  Softbar().BarMode = mode;
  form_.SetModified(true);
}

void TAdvancedPage::rbSideBarHorzClick() {
  if (rbSideBarHorz->Checked()) SetBarMode(sbmeHorz);
}

void TAdvancedPage::rbSideBarVertClick() {
  if (rbSideBarVert->Checked()) SetBarMode(sbmeVert);
}

void TAdvancedPage::trbSideBarAlphaChange() {
  // An almost invisible soft toolbar could not be found again: back to 8, which runs this again.
  if (trbSideBarAlpha->Position() > kMaxAlphaPosition) {
    trbSideBarAlpha->SetPosition(kMaxAlphaPosition);
    return;
  }
  if (StoreTrackAlpha(trbSideBarAlpha->Position(), Softbar().Alpha)) form_.SetModified(true);
}

void TAdvancedPage::cbSoftbarAutoHideByBoardClick() {
  if (cbSoftbarAutoHideByBoard->Checked() != Softbar().AutoHideByBoard) {
    Softbar().AutoHideByBoard = cbSoftbarAutoHideByBoard->Checked();
    form_.SetModified(true);
  }
  form_.UpdateControls();
}

void TAdvancedPage::rgMouseModeClick() {
  const int index = rgMouseMode->ItemIndex();
  if (index >= 0 && index != Mouse().Mode) {
    Mouse().Mode = static_cast<TSwitchMouseModeEnum>(index);
    form_.SetModified(true);
  }
  form_.UpdateControls();
}

void TAdvancedPage::cbxDblClickDelayKeyPress(char16_t& key) {
  if (key != u'\b' && (key < u'0' || key > u'9')) key = 0;
}

void TAdvancedPage::cbxDblClickDelayChange() {
  // An empty box changes nothing; the dialog's ValidateInput refuses it on OK and Apply.
  const std::optional<std::int64_t> typed = platform::valInteger(cbxDblClickDelay->Text(), 32);
  if (!typed) return;
  const auto delay = static_cast<std::int32_t>(std::clamp<std::int64_t>(*typed, kMinDelay, kMaxDelay));
  if (delay != Mouse().Delay) {
    Mouse().Delay = delay;
    form_.SetModified(true);
  }
  if (cbxDblClickDelay->Text() != std::to_string(delay)) cbxDblClickDelay->SetText(std::to_string(delay));
}

}  // namespace annotation
