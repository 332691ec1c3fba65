#include "boardctrl/ui/control_surface.h"

#include "platform/vcl/controls.h"

namespace boardctrl {

int TControlSurface::ClientWidth() const { return control_.ClientWidth(); }

int TControlSurface::ClientHeight() const { return control_.ClientHeight(); }

void TControlSurface::Invalidate() { control_.Invalidate(); }

void TControlSurface::Invalidate(const platform::win::Rect& part) {
  const vcl::TRect in = control_.NonClientInsets();
  control_.Invalidate({part.left + in.Left, part.top + in.Top, part.right + in.Left, part.bottom + in.Top});
}

void TControlSurface::Update() { control_.Update(); }

int TControlSurface::Cursor() const { return control_.Cursor(); }

void TControlSurface::SetCursor(int cursor) { control_.SetCursor(cursor); }

}  // namespace boardctrl
