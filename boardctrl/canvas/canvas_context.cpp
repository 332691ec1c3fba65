// The canvas's context actions: the double click on an object and the context menu of the
// right-button release, which never shows while drawing, panning, filling, in the spotlight
// view, with the hand-writing pen or while editing link points.
#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "platform/win/input.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
namespace win = platform::win;

namespace {

bool keepsMenuAway(std::uint8_t type) {
  return type == cmd::Create || type == cmd::Pan || type == cmd::Fill || type == cmd::Spotlight ||
         type == cmd::HandWriting || type == cmd::LinkPoints;
}

}  // namespace

void TRuvoCustomImage::doubleClick(int x, int y) {
  if (commandType_ == cmd::Create || !hasPages()) return;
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
  } reattach{*this, PopupMenu(), keepsMenuAway(commandType_) && PopupMenu() != nullptr};
  if (reattach.detached) SetPopupMenu(nullptr);
  auto* links = InputHandler<TLinkPointHandler>();
  if (links && links->TakeDiscardRightClick()) {
    CancelCreating();
    SetCursor(vcl::crDefault);
  }
  return vcl::TCustomControl::WndProc(win::WM_RBUTTONUP, wParam, lParam);
}

}  // namespace boardctrl
