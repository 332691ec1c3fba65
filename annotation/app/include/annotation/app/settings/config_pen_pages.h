#pragma once
// The settings dialog's pages of the two screen-marking pens ("标注") and of the eraser
// ("橡皮"). Each pen has a style, a colour (or, for the texture pen, a picture), a width of 1 to
// 50 and a live sample; the eraser a type and the sizes of the small and big eraser.

#include "annotation/app/settings/config_form.h"
#include "annotation/app/settings/show_color_button.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/track_bar.h"

namespace annotation {

class TScreenMarkPage : public TConfigPage {
 public:
  static constexpr int kPreviewWidth = 463, kPreviewHeight = 62;
  static constexpr vcl::TColor kWhite = 0xFFFFFF, kNearWhite = 0xFEFEFE;

  explicit TScreenMarkPage(TConfigForm& form);

  void TranslateItems(zorv::TZorvTranslator& translator) override;
  void LoadControls() override;
  void UpdateControls() override;
  vcl::TTabSheet* Sheet() const override { return form_.tsScreenMark; }
  void Repaint() override;

  // The controls of one pen (pen 1 or 2).
  struct TPenControls {
    vcl::TGroupBox* gbPen;
    vcl::TComboBox* cbxPenStyle;
    TShowColorButton* btnPenColor;
    vcl::TTrackBar* trbPenWidth;
    vcl::TLabel* lblPenWidthValue;
    vcl::TButton* btnHandRecogFont;
    vcl::TPanel* pnlPreview;
    vcl::TPaintBox* pbPreview;
  };
  TPenControls& Pen(int pen) { return pen == 1 ? pen1_ : pen2_; }
  vcl::TOpenPictureDialog* OpenPicDialog;

  void cbxPenStyleChange(int pen);
  void btnPenColorClick(int pen);
  void trbPenWidthChange(int pen);
  void btnHandRecogFontClick(int pen);

 private:
  TPenControls MakePen(int pen, int top);
  boardctrl::TRuvoPenData& Data(int pen) const;
  void ShowPenColor(int pen);
  void ShowWidth(int pen);
  void PaintPreview(int pen);

  TConfigForm& form_;
  TPenControls pen1_, pen2_;
};

class TEraserPage : public TConfigPage {
 public:
  explicit TEraserPage(TConfigForm& form);

  void TranslateItems(zorv::TZorvTranslator& translator) override;
  void HarvestItems(zorv::TZorvTranslator& translator) override;
  void LoadControls() override;
  void UpdateControls() override;
  vcl::TTabSheet* Sheet() const override { return form_.tsEraser; }

  vcl::TRadioGroup* rgEraserType;
  vcl::TGroupBox* gbEraserSize;
  vcl::TLabel* lblSmallEraserSize;
  vcl::TTrackBar* trbSmallEraserSize;
  vcl::TLabel* lblSmallEraserSizeValue;
  vcl::TLabel* lblBigEraserSize;
  vcl::TTrackBar* trbBigEraserSize;
  vcl::TLabel* lblBigEraserSizeValue;

 private:
  void rgEraserTypeClick();
  void trbSmallEraserSizeChange();
  void trbBigEraserSizeChange();
  TScreenMarkInfo& Marks() const { return *form_.WorkConfig().ScreenMarkInfo(); }

  TConfigForm& form_;
};

}  // namespace annotation
