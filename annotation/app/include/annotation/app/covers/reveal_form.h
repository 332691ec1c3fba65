#pragma once
// The screen cover: a coloured or pictured sheet over the work area that the person pulls back
// edge by edge (or moves whole) to uncover the screen bit by bit. Everything outside the sheet
// is the window's key colour and shows the desktop. A click on the sheet opens the menu, a
// right click on it closes the window; every menu choice is stored in the settings at once.

#include <functional>
#include <memory>

#include "annotation/app/covers/cover_shell.h"
#include "annotation/app/tool_forms.h"
#include "base/base_form.h"
#include "platform/vcl/dialogs.h"

namespace boardctrl {
class TFileBkReveal;
}

namespace annotation {

class TRevealForm : public zorv::TBaseForm, public TCoverWindow {
  ZORV_CLASS(TRevealForm, zorv::TBaseForm)
 public:
  // `owner` is the overlay's window or 0; `onCoverDestroy` fires once as the form goes, unless
  // Free let go of it first.
  TRevealForm(vcl::TComponent* owner, platform::win::HWND ownerWindow, std::function<void()> onCoverDestroy);
  ~TRevealForm() override;

  platform::win::HWND Handle() override { return zorv::TBaseForm::Handle(); }
  void Show() override { zorv::TBaseForm::Show(); }
  void Close() override { zorv::TBaseForm::Close(); }
  void Free() override;

  // Reloads the settings and applies them to the sheet and the window.
  void ApplyCoverSettings();
  // The menu panel near the sheet's bottom right corner.
  void PlaceMenu();
  void UpdateCoverActions();

  boardctrl::TFileBkReveal& Sheet() const { return *sheet_; }

  TCoverMenu Menu;
  vcl::TPanel* pnlMenu;
  vcl::TMenuItem* miBkGraphicPos;
  vcl::TAction *acAddBkGraphic, *acClearBkGraphic;
  vcl::TAction* acBkPos[5];  // fill, fit, stretch, tile, centre
  vcl::TOpenPictureDialog* OpenPicDialog;
  vcl::TTimer* tmAppBar = nullptr;

 protected:
  void CreateParams(vcl::TCreateParams& params) override;
  vcl::LRESULT WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) override;

 private:
  void FormCreate();
  void TntFormShow();
  void FormMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
  void FormMouseMove(vcl::TShiftState shift, int x, int y);
  void FormMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
  void FormPaint();

  void SetCoverColor(vcl::TColor color);
  void acColorCustomExecute();
  void acAlphaExecute(int percent);
  void acAddBkGraphicExecute();
  void acClearBkGraphicExecute();
  void acBkPosExecute(int pos);
  void acSelectRectExecute();
  void acResetExecute();
  void actExitExecute();

  std::unique_ptr<boardctrl::TFileBkReveal> sheet_;
  platform::win::HWND ownerWindow_;
  std::function<void()> onCoverDestroy_;
  int pressX_ = 0, pressY_ = 0;
  TCoverTaskbarMark taskbar_;
};

}  // namespace annotation
