#pragma once
// The settings dialog's page "高级": the soft toolbar (shown, orientation, opacity, hiding while
// the board program is in front) and the Mouse program's long press (mode, delay). The opacity
// bar stops at 8, so the soft toolbar's alpha is at least 51; the delay takes digits only and
// is kept within 1 to 5000 ms.

#include "annotation/app/settings/config_form.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/page_control.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/track_bar.h"

namespace annotation {

class TAdvancedPage : public TConfigPage {
 public:
  static constexpr int kMinDelay = 1, kMaxDelay = 5000;
  static constexpr int kMaxAlphaPosition = 8;

  explicit TAdvancedPage(TConfigForm& form);

  void TranslateItems(zorv::TZorvTranslator& translator) override;
  void HarvestItems(zorv::TZorvTranslator& translator) override;
  void LoadControls() override;
  void UpdateControls() override;
  vcl::TTabSheet* Sheet() const override { return form_.tsAdvanced; }

  vcl::TGroupBox* gbSideBar;
  vcl::TCheckBox* cbSideBarNeedShow;
  vcl::TRadioButton* rbSideBarHorz;
  vcl::TRadioButton* rbSideBarVert;
  vcl::TTrackBar* trbSideBarAlpha;
  vcl::TLabel* lblSideBarAlpha[3];  // the captions of the bar's left end, centre and right end
  vcl::TCheckBox* cbSoftbarAutoHideByBoard;
  vcl::TRadioGroup* rgMouseMode;
  vcl::TLabel* lblDblClickDelay;
  vcl::TComboBox* cbxDblClickDelay;  // the dialog's, which ValidateInput checks

  void cbSideBarNeedShowClick();
  void rbSideBarHorzClick();
  void rbSideBarVertClick();
  void trbSideBarAlphaChange();
  void cbSoftbarAutoHideByBoardClick();
  void rgMouseModeClick();
  void cbxDblClickDelayKeyPress(char16_t& key);
  void cbxDblClickDelayChange();

 private:
  TSoftbarInfo& Softbar() const { return *form_.WorkConfig().SoftbarInfo(); }
  TMouseInfo& Mouse() const { return *form_.WorkConfig().MouseInfo(); }
  void SetBarMode(TSideBarModeEnum mode);

  TConfigForm& form_;
};

}  // namespace annotation
