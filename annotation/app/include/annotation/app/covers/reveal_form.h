#pragma once
// The screen cover: a coloured or pictured sheet over the work area that the person pulls back
// edge by edge (or moves whole) to uncover the screen bit by bit. Everything outside the sheet
// is the window's key colour and shows the desktop. A click on the sheet opens the menu, a
// right click on it closes the window; every menu choice is stored in the settings at once.

#include <functional>
#include <memory>

#include "annotation/app/covers/cover_form.h"
#include "platform/vcl/dialogs.h"

namespace boardctrl {
class TFileBkReveal;
}

namespace annotation {

class TRevealForm : public TCoverForm {
  ZORV_CLASS(TRevealForm, TCoverForm)
 public:
  // `owner` is the overlay's window or 0; `onCoverDestroy` fires once as the form closes or goes, unless
  // Free let go of it first.
  TRevealForm(vcl::TComponent* owner, platform::win::HWND ownerWindow, std::function<void()> onCoverDestroy);
  ~TRevealForm() override;

  boardctrl::TFileBkReveal& Sheet() const { return *sheet_; }

  vcl::TMenuItem* miBkGraphicPos;
  vcl::TAction *acAddBkGraphic, *acClearBkGraphic;
  vcl::TAction* acBkPos[5];  // fill, fit, stretch, tile, centre
  vcl::TOpenPictureDialog* OpenPicDialog;

 protected:
  TCoverLook CoverLookIn(TConfigInfo& config) const override;
  void MakeCover() override;
  void ApplyOwnSettings(const TConfigInfo& config) override;
  void UpdateOwnActions(const TConfigInfo& config) override;
  // Inside the sheet, near its bottom right corner: it follows the sheet's edges.
  void PlaceMenu() override;
  void CoverMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void CoverMouseMove(vcl::TShiftState shift, int x, int y) override;
  void CoverMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  bool CoverDragging() const override;
  void DrawCover(platform::gdiplus::Graphics& graphics) override;
  void CoverRectChosen(const vcl::TRect& rect) override;
  void ResetCover() override;

 private:
  void acAddBkGraphicExecute();
  void acClearBkGraphicExecute();
  void acBkPosExecute(int pos);

  std::unique_ptr<boardctrl::TFileBkReveal> sheet_;
};

}  // namespace annotation
