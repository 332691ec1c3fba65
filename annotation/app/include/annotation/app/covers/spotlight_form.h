#pragma once
// The spotlight: the work area dimmed in a colour except one shaped hole the person moves
// (dragging anywhere outside it) and resizes (dragging its ring). The hole is the window's key
// colour and shows the desktop. A click without moving opens the menu, a right click anywhere
// closes the window; every menu choice is stored in the settings at once.

#include <functional>
#include <memory>
#include <vector>

#include "annotation/app/covers/cover_form.h"
#include "boardctrl/foundation/pview_regions.h"

namespace boardctrl {
class TRuvoPView;
}

namespace annotation {

class TSpotlightForm : public TCoverForm {
  ZORV_CLASS(TSpotlightForm, TCoverForm)
 public:
  static constexpr int kResetSide = 400;

  // `owner` is the overlay's window or 0; `onCoverDestroy` fires once as the form closes or goes, unless
  // Free let go of it first.
  TSpotlightForm(vcl::TComponent* owner, platform::win::HWND ownerWindow, std::function<void()> onCoverDestroy);
  ~TSpotlightForm() override;

  void SetSpotlightShape(const boardctrl::TPViewRegionClass& cls);

  boardctrl::TRuvoPView& View() const { return *view_; }

  // The ten shapes in the registry's order.
  std::vector<vcl::TAction*> acShapes;

 protected:
  TCoverLook CoverLookIn(TConfigInfo& config) const override;
  void MakeCover() override;
  void ApplyOwnSettings(const TConfigInfo& config) override;
  void UpdateOwnActions(const TConfigInfo& config) override;
  // At the window's bottom right; it does not follow the hole.
  void PlaceMenu() override;
  void CoverMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void CoverMouseMove(vcl::TShiftState shift, int x, int y) override;
  void CoverMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  bool CoverDragging() const override;
  void DrawCover(platform::gdiplus::Graphics& graphics) override;
  void CoverRectChosen(const vcl::TRect& rect) override;
  // The hole a square of kResetSide centred on the screen.
  void ResetCover() override;

 private:
  std::unique_ptr<boardctrl::TRuvoPView> view_;
};

}  // namespace annotation
