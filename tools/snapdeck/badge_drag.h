#pragma once
// Moving a badge by dragging its own surface (not its pictures) with the left button: moves
// under 3 pixels on both axes from the pressed point are ignored, larger ones move the form
// by the difference; any release ends the drag. While not dragging, the pointer over the
// form shows the four-way move cursor and over a picture the arrow.

#include "platform/vcl/forms.h"

namespace snapdeck {

// Cursor values as the VCL numbers them.
constexpr int crDefault = 0;
constexpr int crSizeAll = -22;

class TBadgeDrag {
 public:
  // Takes over the form's mouse events and the mouse moves of the pictures.
  void Attach(vcl::TCustomForm& form, std::initializer_list<vcl::TControl*> pictures);

  bool Dragging() const { return dragging_; }
  // The cursor the form shows (also set as the form's Cursor).
  int Cursor() const { return cursor_; }

 private:
  void DragStart(vcl::TMouseButton button, int x, int y);
  void DragMove(int x, int y);
  void DragEnd();
  void Show(int cursor);

  vcl::TCustomForm* form_ = nullptr;
  bool dragging_ = false;
  int x0_ = 0, y0_ = 0;
  int cursor_ = crDefault;
};

}  // namespace snapdeck
