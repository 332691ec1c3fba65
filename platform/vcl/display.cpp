#include "platform/vcl/display.h"

#include <atomic>
#include <mutex>

#include "platform/debug_output.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/region.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/helper_dialogs.h"
#include "popup_window.h"
#include "platform/vcl/screen_object.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/display.h"
#include "platform/win/presenter.h"

namespace vcl {

namespace win = platform::win;

namespace {

TShiftState shiftOf(unsigned modifiers) {
  TShiftState s;
  if (modifiers & win::kShift) s.Include(ssShift);
  if (modifiers & win::kControl) s.Include(ssCtrl);
  if (modifiers & win::kAlt) s.Include(ssAlt);
  return s;
}

TMouseButton buttonOf(int button) { return button == 0 ? mbLeft : button == 1 ? mbRight : mbMiddle; }

// The pointer shape of a cursor id: a picture of the cursor table, else a standard shape.
win::Cursor cursorOf(TCursor id) {
  win::Cursor cursor;
  if (HCURSOR picture = Screen().FindCursor(id)) {
    auto lock = picture->Picture.lockBits(platform::gdiplus::Bitmap::LockRead);
    cursor.picture = picture;
    cursor.width = lock.width();
    cursor.height = lock.height();
    cursor.hotX = picture->HotX;
    cursor.hotY = picture->HotY;
    cursor.argb.reserve(static_cast<std::size_t>(cursor.width) * cursor.height);
    for (int y = 0; y < cursor.height; ++y)
      for (int x = 0; x < cursor.width; ++x) cursor.argb.push_back(lock.at(x, y));
    return cursor;
  }
  using S = win::Cursor::Standard;
  switch (id) {
    case crNone: cursor.standard = S::Blank; break;
    case crCross: cursor.standard = S::Cross; break;
    case crIBeam: cursor.standard = S::IBeam; break;
    case crSizeAll: cursor.standard = S::SizeAll; break;
    case crSizeNESW: cursor.standard = S::SizeNESW; break;
    case crSizeNS: cursor.standard = S::SizeNS; break;
    case crSizeNWSE: cursor.standard = S::SizeNWSE; break;
    case crSizeWE: cursor.standard = S::SizeWE; break;
    case crHSplit: cursor.standard = S::HSplit; break;
    case crVSplit: cursor.standard = S::VSplit; break;
    case crHourGlass: cursor.standard = S::Wait; break;
    case crAppStart: cursor.standard = S::AppStart; break;
    case crHandPoint: cursor.standard = S::Hand; break;
    default: cursor.standard = S::Arrow; break;
  }
  return cursor;
}

// The forms as the X display sees them.
class FormPresenter : public win::Presenter {
 public:
  std::optional<win::Look> LookOf(HWND window) override {
    TCustomForm* form = FindForm(window);
    if (!form) return std::nullopt;
    win::Look look;
    look.className = win::GetClassName(window);
    look.framed = form->BorderStyle() != bsNone;
    const TRect in = form->NonClientInsets();
    look.insetLeft = in.Left;
    look.insetTop = in.Top;
    look.insetRight = in.Right;
    look.insetBottom = in.Bottom;
    // The window's band, whether the form's style or another call (SetWindowPos) put it there.
    look.stayOnTop = win::IsTopMost(window);
    look.toolWindow = (form->ExStyle() & WS_EX_TOOLWINDOW) != 0;
    look.inputTransparent = (form->ExStyle() & WS_EX_TRANSPARENT) != 0;
    look.noActivate = (form->ExStyle() & WS_EX_NOACTIVATE) != 0;
    look.dialogFrame = form->BorderStyle() == bsDialog;
    look.popup = dynamic_cast<const detail::TPopupWindow*>(form) != nullptr;
    if (form->TransparentColor()) look.keyRgb = ColorToArgb(form->TransparentColorValue()) & 0xFFFFFFu;
    if (const auto* region = form->WindowRegion(); region && !region->isInfinite()) {
      std::vector<win::Rect> rects;
      for (const auto& r : region->scans())
        rects.push_back({int(r.X), int(r.Y), int(r.X + r.Width), int(r.Y + r.Height)});
      look.region = std::move(rects);
    }
    return look;
  }

  void WithPixels(HWND window, const PixelUse& use) override {
    TCustomForm* form = FindForm(window);
    if (!form) return;
    const platform::gdiplus::Bitmap* surface = form->Surface();
    if (!surface) return;
    use(form->SurfacePixels(), surface->width(), surface->height(), surface->width() * 4);
  }

  void Mouse(HWND window, const win::MouseInput& in) override {
    if (detail::HelperDialogOpen()) return;  // the helper's dialog is modal for our forms
    const TShiftState shift = shiftOf(in.modifiers);
    if ((in.kind == win::MouseInput::Down || in.kind == win::MouseInput::DoubleClick) &&
        detail::DismissPopupsExcept(window)) {
      swallowedUp_ |= 1u << (in.button & 7);  // its release goes no further either
      return;
    }
    if (in.kind == win::MouseInput::Up && (swallowedUp_ & (1u << (in.button & 7)))) {
      swallowedUp_ &= ~(1u << (in.button & 7));
      return;
    }
    switch (in.kind) {
      case win::MouseInput::Down:
        DeliverMouseDown(window, buttonOf(in.button), in.x, in.y, shift);
        break;
      case win::MouseInput::DoubleClick:
        DeliverDoubleClick(window, buttonOf(in.button), in.x, in.y, shift);
        break;
      case win::MouseInput::Up:
        DeliverMouseUp(window, buttonOf(in.button), in.x, in.y, shift);
        break;
      case win::MouseInput::Move:
        DeliverMouseMove(window, in.x, in.y, shift);
        break;
      case win::MouseInput::Wheel:
        DeliverMouseWheel(window, in.wheelDelta, in.x, in.y, shift);
        break;
    }
  }

  void Key(const win::KeyInput& in) override {
    if (detail::HelperDialogOpen()) return;
    const TShiftState shift = shiftOf(in.modifiers);
    if (!in.down) {
      DeliverKeyUp(static_cast<std::uint16_t>(in.virtualKey), shift);
      return;
    }
    DeliverKeyDown(static_cast<std::uint16_t>(in.virtualKey), shift);
    // Alt without Ctrl types nothing (Windows makes it a system character: an accelerator).
    if (shift.Contains(ssAlt) && !shift.Contains(ssCtrl)) return;
    for (char16_t ch : in.text) DeliverChar(ch);
  }

  win::Cursor CursorAt(HWND window, int x, int y) override {
    TCursor id = Screen().Cursor();
    if (id == crDefault) {
      // The control under the point, else the first of its parents that names a cursor.
      TCustomForm* form = FindForm(window);
      if (!form) return {};
      const win::Rect r = win::GetWindowRect(window);
      const TRect in = form->NonClientInsets();
      TControl* c = form->ControlAtPos(x - r.left - in.Left, y - r.top - in.Top);
      for (id = form->Cursor(); c && c != form; c = c->Parent())
        if (c->Cursor() != crDefault) {
          id = c->Cursor();
          break;
        }
    }
    return cursorOf(id);
  }

  void Lost() override { Application().Terminate(); }

 private:
  // Buttons whose press closed a popup: their release is not passed on.
  unsigned swallowedUp_ = 0;
};

FormPresenter& presenter() {
  static auto* p = new FormPresenter();
  return *p;
}

std::atomic<bool> inUse{false};

std::shared_ptr<win::PresentingDisplay>& current() {
  static auto* d = new std::shared_ptr<win::PresentingDisplay>();
  return *d;
}

}  // namespace

std::shared_ptr<win::PresentingDisplay> CurrentFormDisplay() { return current(); }

bool DisplayBlendsAlpha() {
  const auto display = current();
  return !display || display->Composited();
}

void PresentNow() {
  if (const auto display = current()) display->Flush();
}

void RepaintExposedNow() {
  if (const auto display = current()) display->RepaintExposed();
}

bool ConnectDisplay(const std::string& name) {
  const win::DisplayConnector connect = win::ChosenDisplay().connect;
  if (!connect) {
    platform::debugOutput("display: this program shows its windows on no display; they stay on the virtual screen");
    return false;
  }
  std::string error;
  auto display = connect(name, Application().Loop(), presenter(), &error);
  if (!display) {
    platform::debugOutput("display: " + error + "; the windows stay on the virtual screen");
    return false;
  }
  DisconnectDisplay();
  current() = display;
  inUse = true;
  win::SetDisplay(display);
  // Forms made before show there too.
  for (TCustomForm* form : Forms())
    if (form->HandleAllocated()) {
      win::SetWindowPresented(form->Handle(), true);
      display->WindowChanged(form->Handle());
    }
  return true;
}

void DisconnectDisplay() {
  if (!current()) return;
  for (TCustomForm* form : Forms())
    if (form->HandleAllocated()) {
      current()->WindowDestroyed(form->Handle());
      win::SetWindowPresented(form->Handle(), false);
    }
  win::SetDisplay(nullptr);
  inUse = false;
  current().reset();
}

namespace detail {

void ChooseDisplayOnce() {
  static bool chosen = false;
  if (chosen) return;
  chosen = true;
  const std::string name = win::ChosenDisplay().name;
  if (!name.empty()) ConnectDisplay(name);
}

void FormWindowCreated(TCustomForm& form) {
  ChooseDisplayOnce();
  if (inUse) win::SetWindowPresented(form.Handle(), true);
}

void FormNeedsPresent(TCustomForm& form, const TRect& rect) {
  if (!inUse || !form.HandleAllocated()) return;
  auto& d = current();
  if (!d) return;
  if (rect == kWholeSurface) return d->Invalidate(form.Handle());
  // The X window shows the client area of a framed form.
  const TRect in = form.NonClientInsets();
  d->Invalidate(form.Handle(), win::Rect{rect.Left - in.Left, rect.Top - in.Top, rect.Right - in.Left, rect.Bottom - in.Top});
}

void CursorsChanged() {
  if (!inUse) return;
  if (auto& d = current()) d->CursorsChanged();
}

}  // namespace detail

}  // namespace vcl
