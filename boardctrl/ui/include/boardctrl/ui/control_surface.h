#pragma once
// TControlSurface: a window-layer control as the surface a page's spotlight or cover lies over
// (boardctrl/model's cover_surface.h). Parts to repaint come in client pixels and reach the
// control past its frame (NonClientInsets).

#include "boardctrl/model/cover_surface.h"

namespace vcl {
class TWinControl;
}

namespace boardctrl {

class TControlSurface final : public TCoverSurface {
 public:
  // The control is not owned and outlives the surface.
  explicit TControlSurface(vcl::TWinControl& control) : control_(control) {}

  vcl::TWinControl& Control() const { return control_; }

  int ClientWidth() const override;
  int ClientHeight() const override;
  void Invalidate() override;
  void Invalidate(const platform::win::Rect& part) override;
  void Update() override;
  int Cursor() const override;
  void SetCursor(int cursor) override;

 private:
  vcl::TWinControl& control_;
};

}  // namespace boardctrl
