#include "badge_drag.h"

#include <cstdlib>

namespace snapdeck {

void TBadgeDrag::Attach(vcl::TCustomForm& form, std::initializer_list<vcl::TControl*> pictures) {
  form_ = &form;
  form.OnMouseDown = [this](platform::TObject*, vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
    DragStart(button, x, y);
  };
  form.OnMouseMove = [this](platform::TObject*, vcl::TShiftState, int x, int y) { DragMove(x, y); };
  form.OnMouseUp = [this](platform::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { DragEnd(); };
  for (vcl::TControl* picture : pictures)
    picture->OnMouseMove = [this](platform::TObject*, vcl::TShiftState, int, int) {
      if (!dragging_) Show(crDefault);
    };
}

void TBadgeDrag::DragStart(vcl::TMouseButton button, int x, int y) {
  if (button != vcl::mbLeft) return;
  dragging_ = true;
  x0_ = x;
  y0_ = y;
}

void TBadgeDrag::DragMove(int x, int y) {
  if (!dragging_) {
    Show(crSizeAll);
    return;
  }
  if (std::abs(x - x0_) < 3 && std::abs(y - y0_) < 3) return;
  // The pressed point stays: the form moved under the pointer by the same amount.
  form_->SetBounds(form_->Left() + x - x0_, form_->Top() + y - y0_, form_->Width(), form_->Height());
}

void TBadgeDrag::DragEnd() { dragging_ = false; }

void TBadgeDrag::Show(int cursor) {
  cursor_ = cursor;
  form_->SetCursor(cursor);  // what the display shows over the form
}

}  // namespace snapdeck
