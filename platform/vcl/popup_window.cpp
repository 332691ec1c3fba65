#include "popup_window.h"

#include <algorithm>

#include "platform/vcl/display.h"
#include "platform/win/presenter.h"

namespace vcl::detail {

namespace {

std::vector<TPopupWindow*>& openPopups() {
  static auto* open = new std::vector<TPopupWindow*>();
  return *open;
}

void forget(TPopupWindow* window) { std::erase(openPopups(), window); }

void ungrab(platform::win::PresentingDisplay& display) {
  display.UngrabPointer();
  display.UngrabKeyboard();
}

}  // namespace

TPopupWindow::TPopupWindow(TComponent* owner, TPopupWindow* parentPopup) : TForm(owner), parentPopup_(parentPopup) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetExStyle(ExStyle() | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
  OnMouseDown = [this](platform::TObject*, TMouseButton, TShiftState, int x, int y) {
    // A press outside every window of ours comes to the window holding the pointer.
    if (!ClientRect().Contains({x, y})) {
      TPopupWindow* first = this;
      while (first->parentPopup_) first = first->parentPopup_;
      first->Dismiss();
    }
  };
}

TPopupWindow::~TPopupWindow() {
  for (TPopupWindow* open : OpenPopups())
    if (open->parentPopup_ == this) open->parentPopup_ = nullptr;
  if (Visible() && !parentPopup_)
    if (auto display = CurrentFormDisplay()) ungrab(*display);
  forget(this);
}

void TPopupWindow::OpenAt(int x, int y, int width, int height) {
  forget(this);
  openPopups().push_back(this);
  SetBounds(x, y, width, height);
  auto display = parentPopup_ ? nullptr : CurrentFormDisplay();
  // A menu takes the keys also over a window that does not have the keyboard (the overlay
  // takes none; another program may have it), from before it shows.
  if (display && TakesKeys()) display->GrabKeyboard();
  Show();
  Invalidate();
  if (display) display->GrabPointer(Handle());
}

void TPopupWindow::Dismiss() {
  // The windows opened from this one go first, the last opened first.
  std::vector<TPopupWindow*> open = OpenPopups();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (*it != this && Contains(*it)) (*it)->Dismiss();
  const bool wasOpen = Visible();
  forget(this);
  if (!wasOpen) return;
  if (!parentPopup_)
    if (auto display = CurrentFormDisplay()) ungrab(*display);
  Hide();
}

bool TPopupWindow::Contains(const TPopupWindow* other) const {
  for (; other; other = other->parentPopup_)
    if (other == this) return true;
  return false;
}

std::vector<TPopupWindow*> OpenPopups() { return openPopups(); }

TPopupWindow* KeyPopup() {
  const auto& open = openPopups();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if ((*it)->Visible() && (*it)->TakesKeys()) return *it;
  return nullptr;
}

// An open popup closes when the person presses anywhere but on it or on a window opened from
// it; a press outside every popup closes them all and goes no further.
bool DismissPopupsExcept(HWND window) {
  TPopupWindow* pressed = nullptr;
  for (TPopupWindow* open : OpenPopups())
    if (open->HandleAllocated() && open->Handle() == window) pressed = open;
  bool dismissed = false;
  for (TPopupWindow* open : OpenPopups()) {
    if (pressed && open->Contains(pressed)) continue;
    if (std::find(openPopups().begin(), openPopups().end(), open) == openPopups().end()) continue;
    open->Dismiss();
    dismissed = true;
  }
  return dismissed && !pressed;
}

}  // namespace vcl::detail
