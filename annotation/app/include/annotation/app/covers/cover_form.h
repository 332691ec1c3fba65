#pragma once
// The window both covers are: a tool window over the work area, owned by the overlay's window,
// placed and focused as it shows, closed by Esc, the menu's exit or a right release, and freed
// as it closes; its menu's colours and transparency go into the settings at once, and its
// rectangle selection and reset into what it shows. What each cover shows and the person drags
// (the screen cover's sheet, the spotlight's view), which settings it keeps and its own menu
// items are the descendant's.

#include <cstdint>
#include <functional>

#include "annotation/app/covers/cover_shell.h"
#include "annotation/app/tool_forms.h"
#include "base/base_form.h"
#include "boardctrl/ui/control_surface.h"

namespace platform::gdiplus {
class Graphics;
}

namespace annotation {

class TConfigInfo;

class TCoverForm : public zorv::TBaseForm, public TCoverWindow {
  ZORV_CLASS(TCoverForm, zorv::TBaseForm)
 public:
  ~TCoverForm() override;

  platform::win::HWND Handle() override { return zorv::TBaseForm::Handle(); }
  void Show() override { zorv::TBaseForm::Show(); }
  void Close() override { zorv::TBaseForm::Close(); }
  void Free() override;

  // Reloads the settings and applies them to what the cover shows and to the window.
  void ApplyCoverSettings();
  // The menu's checks and enabled states as the settings have them.
  void UpdateCoverActions();

  TCoverMenu Menu;
  vcl::TPanel* pnlMenu = nullptr;
  vcl::TTimer* tmAppBar = nullptr;

 protected:
  // `owner` is the overlay's window or 0; `onCoverDestroy` fires once as the form closes or goes, unless
  // Free let go of it first.
  TCoverForm(vcl::TComponent* owner, platform::win::HWND ownerWindow, std::function<void()> onCoverDestroy);

  // The menu's selection, reset and exit and the menu panel, after the descendant's own items.
  void FinishMenu();

  void CreateParams(vcl::TCreateParams& params) override;
  vcl::LRESULT WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) override;

  // The cover's alpha and colour among the settings.
  struct TCoverLook {
    std::uint8_t& Alpha;
    std::int32_t& BackColor;
  };
  virtual TCoverLook CoverLookIn(TConfigInfo& config) const = 0;
  // What the cover shows, made as the window is made; the rest of its settings applied to it.
  virtual void MakeCover() = 0;
  virtual void ApplyOwnSettings(const TConfigInfo& config) = 0;
  virtual void UpdateOwnActions(const TConfigInfo&) {}
  // The menu panel placed on the window (as it is made and as it shows).
  virtual void PlaceMenu() = 0;
  // The person's presses, moves and releases, and the paint, for what the cover shows.
  virtual void CoverMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) = 0;
  virtual void CoverMouseMove(vcl::TShiftState shift, int x, int y) = 0;
  virtual void CoverMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) = 0;
  virtual bool CoverDragging() const = 0;
  virtual void DrawCover(platform::gdiplus::Graphics& graphics) = 0;
  // A rectangle the person selected (screen pixels), and the reset.
  virtual void CoverRectChosen(const vcl::TRect& rect) = 0;
  virtual void ResetCover() = 0;

  void SetCoverColor(vcl::TColor color);

  // The window as the surface the spotlight or the reveal cover lies over.
  boardctrl::TControlSurface& CoverSurface() { return coverSurface_; }

 private:
  void FormCreate();
  void FormShow();
  void FormMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);

  void acColorCustomExecute();
  void acAlphaExecute(int percent);
  void acSelectRectExecute();

  platform::win::HWND ownerWindow_;
  std::function<void()> onCoverDestroy_;
  int pressX_ = 0, pressY_ = 0;
  TCoverTaskbarMark taskbar_;
  boardctrl::TControlSurface coverSurface_{*this};
};

}  // namespace annotation
