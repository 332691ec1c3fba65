#pragma once
// The spotlight: the work area dimmed in a colour except one shaped hole the person moves
// (dragging anywhere outside it) and resizes (dragging its ring). The hole is the window's key
// colour and shows the desktop. A click without moving opens the menu, a right click anywhere
// closes the window; every menu choice is stored in the settings at once.

#include <functional>
#include <memory>

#include "annotation/app/covers/cover_shell.h"
#include "annotation/app/tool_forms.h"
#include "base/base_form.h"
#include "boardctrl/foundation/pview_regions.h"

namespace boardctrl {
class TRuvoPView;
}

namespace annotation {

class TSpotlightForm : public zorv::TBaseForm, public TCoverWindow {
  ZORV_CLASS(TSpotlightForm, zorv::TBaseForm)
 public:
  static constexpr int kResetSide = 400;

  // `owner` is the overlay's window or 0; `onCoverDestroy` fires once as the form goes, unless
  // Free let go of it first.
  TSpotlightForm(vcl::TComponent* owner, platform::win::HWND ownerWindow, std::function<void()> onCoverDestroy);
  ~TSpotlightForm() override;

  platform::win::HWND Handle() override { return zorv::TBaseForm::Handle(); }
  void Show() override { zorv::TBaseForm::Show(); }
  void Close() override { zorv::TBaseForm::Close(); }
  void Free() override;

  // Reloads the settings and applies them to the view and the window.
  void ApplyCoverSettings();
  void SetSpotlightColor(vcl::TColor color);
  void SetSpotlightShape(const TPViewRegionClass& cls);
  void UpdateCoverActions();

  boardctrl::TRuvoPView& View() const { return *view_; }

  TCoverMenu Menu;
  vcl::TPanel* pnlMenu;
  // The ten shapes in the registry's order.
  std::vector<vcl::TAction*> acShapes;
  vcl::TTimer* tmAppBar = nullptr;

 protected:
  void CreateParams(vcl::TCreateParams& params) override;
  vcl::LRESULT WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) override;

 private:
  void FormCreate();
  void TntFormShow();
  void FormMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
  void FormMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
  void FormPaint();

  void acColorCustomExecute();
  void acAlphaExecute(int percent);
  void acSelectRectExecute();
  void acResetExecute();
  void actExitExecute();

  std::unique_ptr<boardctrl::TRuvoPView> view_;
  platform::win::HWND ownerWindow_;
  std::function<void()> onCoverDestroy_;
  int pressX_ = 0, pressY_ = 0;
  TCoverTaskbarMark taskbar_;
};

}  // namespace annotation
