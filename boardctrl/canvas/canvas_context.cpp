// The canvas's context actions: the double click on an object and the context menu of the
// right-button release, which shows only where the command type's handler allows it.
#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "platform/win/input.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
namespace win = platform::win;

void TRuvoCustomImage::doubleClick(int x, int y) {
  // A type whose double press is a press (creating) has no double-click action.
  if (InputHandlerOf(commandType_).Traits().doubleClicks || !hasPages()) return;
  TContainerList& page = *graphic_->CurrentConts();
  // Not yet known since the page changed: the object under the double click.
  if (graphic_->HotIndex == -2) {
    const gp::PointF at = ClientToPagePoint(x, y);
    graphic_->UpdateHotCont(at.X, at.Y, false);
  }
  const int hot = graphic_->HotIndex;
  if (hot < 0 || hot >= page.Count()) return;
  TContainer* container = page.GetCont(hot);
  if (container->Prop()->Locked) return;
  if (TBaseMeta* meta = container->GetGraphicMeta())
    MetaAction(this, meta, 2);
  else if (OnContDblClick)
    OnContDblClick(container);
}

win::LRESULT TRuvoCustomImage::rightButtonUp(win::WPARAM wParam, win::LPARAM lParam) {
  // The menu comes back whatever the release does.
  struct Reattach {
    TRuvoCustomImage& canvas;
    vcl::TPopupMenu* menu;
    bool detached;
    ~Reattach() {
      if (detached) canvas.SetPopupMenu(menu);
    }
  } reattach{*this, PopupMenu(), !InputHandlerOf(commandType_).Traits().contextMenu && PopupMenu() != nullptr};
  if (reattach.detached) SetPopupMenu(nullptr);
  auto* links = InputHandler<TLinkPointHandler>();
  if (links && links->TakeDiscardRightClick()) {
    CancelCreating();
    SetCursor(vcl::crDefault);
  }
  return vcl::TCustomControl::WndProc(win::WM_RBUTTONUP, wParam, lParam);
}

}  // namespace boardctrl
