#pragma once
// The settings dialog's pages of the screen tools: the spotlight ("聚光灯": shape, colour,
// transparency), the screen cover ("遮屏": colour, picture and its layout, transparency) and
// the snapshot ("快照": mode, sound, output, folder). The transparency bars of the spotlight
// and the cover are not shown; their captions are.

#include <cstdint>

#include "annotation/app/settings/config_form.h"
#include "annotation/app/settings/show_color_button.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/track_bar.h"

namespace annotation {

// The transparency bars (0 opaque to 10 transparent) and the byte alphas they edit.
std::uint8_t AlphaOfTrackPosition(int position);
int TrackPositionOfAlpha(int alpha);
// A bar moved to `position` stores its alpha, unless the stored alpha already shows at that
// position (loading a bar must not round the alpha it shows). True when `alpha` changed.
bool StoreTrackAlpha(int position, std::uint8_t& alpha);

// The colour dialog on a swatch and the colour it shows; true when a different colour was
// chosen (then stored in `color` and shown).
bool ChooseSwatchColor(TConfigForm& form, TShowColorButton& swatch, std::int32_t& color);

class TSpotlightPage : public TConfigPage {
 public:
  explicit TSpotlightPage(TConfigForm& form);

  void TranslateItems(zorv::TZorvTranslator& translator) override;
  void HarvestItems(zorv::TZorvTranslator& translator) override;
  void LoadControls() override;
  vcl::TTabSheet* Sheet() const override { return form_.tsSpotlight; }
  void Repaint() override { btnSpotlightBackColor->Invalidate(); }

  vcl::TRadioGroup* rgSpotlightShape;
  TShowColorButton* btnSpotlightBackColor;
  vcl::TTrackBar* trbSpotlightAlpha;

  void rgSpotlightShapeClick();
  void btnSpotlightBackColorClick();
  void trbSpotlightAlphaChange();

 private:
  TSpotlightInfo& Info() const { return *form_.WorkConfig().SpotlightInfo(); }
  TConfigForm& form_;
};

class TRevealPage : public TConfigPage {
 public:
  explicit TRevealPage(TConfigForm& form);

  // The layouts are translated, not harvested.
  void TranslateItems(zorv::TZorvTranslator& translator) override;
  void LoadControls() override;
  void UpdateControls() override;
  vcl::TTabSheet* Sheet() const override { return form_.tsReveal; }
  void Repaint() override { btnRevealBackColor->Invalidate(); }

  vcl::TGroupBox* gbRevealBack;
  TShowColorButton* btnRevealBackColor;
  vcl::TButton* btnBkGraphicAdd;
  vcl::TButton* btnBkGraphicClear;
  vcl::TRadioGroup* rgBkGraphicPos;
  vcl::TGroupBox* gbRevealAlpha;
  vcl::TTrackBar* trbRevealAlpha;
  vcl::TLabel* lblRevealHalf;  // "半透明", centred in its group
  vcl::TOpenPictureDialog* OpenPicDialog;

  void btnRevealBackColorClick();
  // The chosen picture is copied beside Config.ini (pictures only); a refused or failed copy
  // stores nothing.
  void btnBkGraphicAddClick();
  void btnBkGraphicClearClick();
  void rgBkGraphicPosClick();
  void trbRevealAlphaChange();

 private:
  TRevealInfo& Info() const { return *form_.WorkConfig().RevealInfo(); }
  TConfigForm& form_;
};

class TSnapshotPage : public TConfigPage {
 public:
  explicit TSnapshotPage(TConfigForm& form);

  void TranslateItems(zorv::TZorvTranslator& translator) override;
  void HarvestItems(zorv::TZorvTranslator& translator) override;
  void LoadControls() override;
  void UpdateControls() override;
  vcl::TTabSheet* Sheet() const override { return form_.tsSnapshot; }

  vcl::TRadioGroup* rgSnapshotMode;
  vcl::TCheckBox* cbSnapshotPlaySound;
  vcl::TRadioGroup* rgSnapshotOutput;
  vcl::TLabel* lblSnapshotSaveAs;
  vcl::TEdit* edtSnapshotSaveAs;
  vcl::TButton* btnSnapshotSaveAs;

  void rgSnapshotModeClick();
  void rgSnapshotOutputClick();
  void cbSnapshotPlaySoundClick();
  void edtSnapshotSaveAsChange();
  void btnSnapshotSaveAsClick();

 private:
  TSnapshotInfo& Info() const { return *form_.WorkConfig().SnapshotInfo(); }
  TConfigForm& form_;
};

}  // namespace annotation
