#pragma once
// The pen popup: edits one of the two screen-marking pens of the settings (pen number 1 the
// first, any other number the second) in a private copy: style, colour or texture, width, with
// a live sample. OK stores the copy in Config.ini (reloaded first, so what another program
// wrote meanwhile is kept), tells the board program and reports the pen to the main form;
// Cancel or self-closing drops the edits. While its colour or texture dialog is open the popup
// is busy (the main form leaves it open) and does not close itself.

#include "annotation/app/popups/long_press_form.h"
#include "annotation/app/popups/pen_preview.h"
#include "annotation/common/board_tool_bar.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/img_list.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/track_bar.h"

namespace annotation {

class TPenForm : public TLongPressForm {
  ZORV_CLASS(TPenForm, TLongPressForm)
 public:
  static constexpr int kUpdateMs = 100;
  static constexpr int kLargeWidth = 590, kSmallWidth = 458;
  static constexpr int kLargeButton = 46, kSmallButton = 35;
  static constexpr int kPreviewWidth = 419, kPreviewHeight = 81;
  static constexpr int kWhiteTag = 4;  // the white colour action, which has no button
  static constexpr vcl::TColor kWhite = 0xFFFFFF, kNearWhite = 0xFEFEFE;

  TPenForm(vcl::TComponent* owner, TPopupNotices notices, int penNumber);

  bool Busy() const override { return busy_; }
  int PenNumber() const { return penNumber_; }
  const boardctrl::TRuvoPenData& EditedPen() const { return edited_; }
  const TPenPreviewSprays& Sprays() const { return sprays_; }

  // Stores the edited pen (see the top of this file), then hides, reports and closes.
  void ApplyPen();

  vcl::TActionList* alPen;
  vcl::TAction* acPenStyles[12];  // by style; acPenStyles[bpsAirBrushPen] is the air brush's
  vcl::TAction* acColors[5];      // red, green, blue, black, white (by tag)
  vcl::TAction* acMoreColors;
  vcl::TAction* acMoreTexture;
  TBoardToolBar* tbPenStyles;
  TBoardToolBar* tbColors;
  vcl::TImageList* ilColors;
  vcl::TTrackBar* trbPenWidth;
  vcl::TLabel* lblPenWidthValue;
  vcl::TPanel* pnlPreview;
  vcl::TPaintBox* pbPenPreview;
  vcl::TButton* btnOK;
  vcl::TButton* btnCancel;
  vcl::TOpenPictureDialog* OpenTextureDialog;
  vcl::TTimer* tmUpdate;

  // The colour of a colour action's tag (0x00BBGGRR).
  static vcl::TColor ColorOfTag(int tag);

 protected:
  void InitForm() override;

 private:
  void acPenStylesExecute(int style);
  void acColorExecute(int tag);
  void acMoreColorsExecute();
  void acMoreTextureExecute();
  void trbPenWidthChange();
  void TntFormShow();
  void UpdatePenActions();
  void ShowWidth();
  void RepaintPreview();
  void pbPenPreviewPaint();
  boardctrl::TBoardPenEx& CurrentPen() const { return *edited_.GetPen(); }
  // Runs a dialog with self-closing off and the busy flag set, both undone afterwards.
  template <class Dialog>
  void WhileBusy(Dialog dialog);

  int penNumber_;
  boardctrl::TRuvoPenData edited_;
  TPenPreviewSprays sprays_;
  bool busy_ = false;
};

}  // namespace annotation
