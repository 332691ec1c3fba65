#include "platform/vcl/forms.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/folders.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/region.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/display.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win/display.h"
#include "platform/win/input.h"
#include "platform/win/screen.h"

namespace vcl {

namespace gdip = platform::gdiplus;
namespace win = platform::win;

ZORV_PUBLISHED(TCustomForm)
ZORV_PUBLISHED(TForm,
  prop("AlphaBlend", &Self::AlphaBlend, &Self::SetAlphaBlend),
  prop("AlphaBlendValue", &Self::AlphaBlendValue, &Self::SetAlphaBlendValue),
  prop("BorderStyle", &Self::BorderStyle, &Self::SetBorderStyle),
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("ClientHeight", &Self::ClientHeight, &Self::SetClientHeight),
  prop("ClientWidth", &Self::ClientWidth, &Self::SetClientWidth),
  prop("Color", &Self::Color, &Self::SetColor),
  prop("DoubleBuffered", &Self::DoubleBuffered, &Self::SetDoubleBuffered),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("FormStyle", &Self::FormStyle, &Self::SetFormStyle),
  prop("KeyPreview", &Self::KeyPreview, &Self::SetKeyPreview),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  prop("Position", &Self::Position, &Self::SetPosition),
  prop("Scaled", &Self::Scaled, &Self::SetScaled),
  prop("TransparentColor", &Self::TransparentColor, &Self::SetTransparentColor),
  prop("TransparentColorValue", &Self::TransparentColorValue, &Self::SetTransparentColorValue),
  prop("WindowState", &Self::WindowState, &Self::SetWindowState))
ZORV_PUBLISHED(TApplication)

namespace {

// The forms of this process (main thread only, as the VCL's Screen.Forms).
std::vector<TCustomForm*>& liveForms() {
  static std::vector<TCustomForm*> forms;
  return forms;
}

std::map<HWND, TCustomForm*>& formsByHandle() {
  static std::map<HWND, TCustomForm*> map;
  return map;
}

// Serial numbers tell a form from a later one made at the same address.
std::map<const TCustomForm*, std::uint64_t>& formSerials() {
  static std::map<const TCustomForm*, std::uint64_t> serials;
  return serials;
}

std::uint64_t nextFormSerial() {
  static std::uint64_t next = 0;
  return ++next;
}

bool isLive(const TCustomForm* form, std::uint64_t serial) {
  auto it = formSerials().find(form);
  return it != formSerials().end() && it->second == serial;
}

// The forms whose handlers run now, innermost last (see TFormHandlerScope).
std::vector<std::pair<const TCustomForm*, std::uint64_t>>& handlingForms() {
  static std::vector<std::pair<const TCustomForm*, std::uint64_t>> forms;
  return forms;
}

enum class ButtonMessage { Down, Up, DoubleClick };

UINT buttonMessage(TMouseButton button, ButtonMessage kind) {
  const UINT first = button == mbLeft ? win::WM_LBUTTONDOWN : button == mbRight ? win::WM_RBUTTONDOWN : win::WM_MBUTTONDOWN;
  return first + static_cast<UINT>(kind);  // down, up, double click follow each other
}

TShiftState withButton(TShiftState shift, TMouseButton button) {
  shift.Include(button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle);
  return shift;
}

// Offers an accelerator to the shown, enabled controls, depth first in the order they were put
// on their parents, until one takes it.
bool dialogChar(TWinControl& parent, char16_t key) {
  for (TControl* c : parent.ControlList()) {
    if (!c->Visible() || !c->Enabled() || dynamic_cast<TCustomForm*>(c)) continue;
    if (c->DialogChar(key)) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && dialogChar(*w, key)) return true;
  }
  return false;
}

// Buttons found in the form's controls, depth first.
TButton* findButton(const TWinControl& parent, bool cancel) {
  for (TControl* c : parent.ControlList()) {
    if (!c->Visible() || !c->Enabled()) continue;
    if (auto* b = dynamic_cast<TButton*>(c); b && (cancel ? b->Cancel() : b->Default())) return b;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TButton* b = findButton(*w, cancel)) return b;
  }
  return nullptr;
}

// Runs what became due during the turn (a posted call posting the next), then, with nothing
// left, the application's idle work. A loop kept busy is left after some rounds, so idle work
// is never starved. Asked by the loop at the end of each turn; never ends it.
bool idleTurn(TApplication& app, platform::MainLoop& loop) {
  constexpr int kMaxRounds = 64;
  for (int round = 0; round < kMaxRounds && !loop.quitting() && loop.processPending() > 0; ++round) {
  }
  if (!loop.quitting()) app.Idle();
  return false;
}

}  // namespace

TCustomForm* FindForm(HWND window) {
  auto it = formsByHandle().find(window);
  return it == formsByHandle().end() ? nullptr : it->second;
}

std::vector<TCustomForm*> Forms() { return liveForms(); }

std::uint32_t GetWindowLong(HWND window, int index) {
  TCustomForm* form = FindForm(window);
  if (!form) return 0;
  return index == GWL_EXSTYLE ? form->ExStyle() : index == GWL_STYLE ? form->WindowStyle() : 0;
}

std::uint32_t SetWindowLong(HWND window, int index, std::uint32_t value) {
  TCustomForm* form = FindForm(window);
  if (!form) return 0;
  const std::uint32_t old = GetWindowLong(window, index);
  if (index == GWL_EXSTYLE)
    form->SetExStyle(value);
  else if (index == GWL_STYLE)
    form->SetWindowStyle(value);
  return old;
}

bool SetLayeredWindowAttributes(HWND window, TColor key, std::uint8_t alpha, std::uint32_t flags) {
  TCustomForm* form = FindForm(window);
  if (!form) return false;
  if (flags & LWA_COLORKEY) {
    form->SetTransparentColorValue(key);
    form->SetTransparentColor(true);
  }
  if (flags & LWA_ALPHA) {
    form->SetAlphaBlendValue(alpha);
    form->SetAlphaBlend(true);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  TControl::SetVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  liveForms().push_back(this);
  formSerials()[this] = nextFormSerial();
}

TCustomForm::~TCustomForm() {
  auto& forms = liveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  formSerials().erase(this);
  // Controls and components go while the window still exists, then the window.
  DestroyComponents();
  destroyHandle();
  surface_.reset();  // before the pixels it draws into
}

HWND TCustomForm::Handle() {
  if (Parent()) {
    TCustomForm* form = Parent()->GetParentForm();
    return form ? form->Handle() : 0;
  }
  if (!handle_) createHandle();
  return handle_;
}

void TCustomForm::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  const bool showing = Visible();
  if (parent) {
    // A child has no window of its own.
    setCapture(nullptr);
    destroyHandle();
  }
  TWinControl::SetParent(parent);
  if (!parent && showing) {
    // A window again, shown where the form stands.
    Handle();
    win::ShowWindow(handle_, showCommand(windowState_));
  }
}

void TCustomForm::CreateParams(TCreateParams& params) {
  params.Caption = Caption();
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  params.WinClassName = ClassName();
  std::uint32_t style = WS_POPUP;
  if (borderStyle_ != bsNone) style |= WS_CAPTION | WS_SYSMENU;
  if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) style |= WS_THICKFRAME;
  params.Style = style | style_;
  std::uint32_t ex = exStyle_;
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) ex |= WS_EX_TOOLWINDOW;
  if (formStyle_ == fsStayOnTop) ex |= WS_EX_TOPMOST;
  params.ExStyle = ex;
}

void TCustomForm::createHandle() {
  TCreateParams params;
  CreateParams(params);
  // The window's messages run on this thread; the form outlives its window.
  HWND h = win::CreateWindow(params.WinClassName, params.Caption,
                             [this](HWND, UINT msg, WPARAM w, LPARAM l) {
                               const TFormHandlerScope handling(this);
                               return WndProc(msg, w, l);
                             });
  if (!h) throw std::runtime_error("Error creating window \"" + params.WinClassName + "\"");
  handle_ = h;
  style_ = params.Style;
  exStyle_ = params.ExStyle;
  formsByHandle()[h] = this;
  detail::FormWindowCreated(*this);
  win::MoveWindow(h, Left(), Top(), Width(), Height());
  applyZOrder();
  applyLayered();
}

void TCustomForm::destroyHandle() {
  if (!handle_) return;
  const HWND h = handle_;
  formsByHandle().erase(h);
  handle_ = 0;
  win::DestroyWindow(h);
}

LRESULT TCustomForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == win::WM_NCHITTEST) return HitTest(win::GetXLParam(lParam), win::GetYLParam(lParam));
  const bool closing = msg == win::WM_CLOSE || (msg == win::WM_SYSCOMMAND && (wParam & 0xFFF0) == win::SC_CLOSE);
  // Asked again while its close handler asks the person (the save question): the same close.
  if (closing && askingClose_) return 0;
  if (closing && Application().DialogRunsOver(this)) {
    // Closed (by the window manager) while a dialog runs over it: the close waits for the
    // dialog, so the form outlives the handler waiting in it and its questions can be answered.
    deferCloseUntilDialogEnds();
    return 0;
  }
  if (msg == win::WM_CLOSE) Close();
  if (msg == win::WM_SYSCOMMAND && (wParam & 0xFFF0) == win::SC_CLOSE) {
    Close();
    return 0;
  }
  if (msg == win::WM_WINDOWPOSCHANGED && handle_) {
    // Moved, sized, minimized or maximized by the person, the window manager or another
    // program: the form follows.
    const win::Rect r = win::GetWindowRect(handle_);
    if (r.left != Left() || r.top != Top() || r.width() != Width() || r.height() != Height())
      TWinControl::SetBounds(r.left, r.top, r.width(), r.height());
    if (!settingState_ && Visible() && win::IsWindowVisible(handle_)) {
      const TWindowState now = win::IsIconic(handle_) ? wsMinimized : win::IsZoomed(handle_) ? wsMaximized : wsNormal;
      // Whoever maximized it keeps the bounds to go back to.
      if (now != windowState_ && (now == wsMaximized || windowState_ == wsMaximized)) normalBounds_.reset();
      windowState_ = now;
    }
  }
  return TWinControl::WndProc(msg, wParam, lParam);
}

LRESULT TCustomForm::HitTest(int x, int y) const {
  const win::Rect r{Left(), Top(), Left() + Width(), Top() + Height()};
  if (!r.contains(x, y)) return win::HTNOWHERE;
  const TRect in = NonClientInsets();
  const bool sizing = borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin;
  if (sizing) {
    const bool left = x < r.left + in.Left, right = x >= r.right - in.Right;
    const bool top = y < r.top + in.Left, bottom = y >= r.bottom - in.Bottom;
    if (top) return left ? win::HTTOPLEFT : right ? win::HTTOPRIGHT : win::HTTOP;
    if (bottom) return left ? win::HTBOTTOMLEFT : right ? win::HTBOTTOMRIGHT : win::HTBOTTOM;
    if (left) return win::HTLEFT;
    if (right) return win::HTRIGHT;
  }
  if (y < r.top + in.Top) return win::HTCAPTION;
  if (x < r.left + in.Left || x >= r.right - in.Right || y >= r.bottom - in.Bottom) return win::HTNOWHERE;
  return win::HTCLIENT;
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  if (handle_) win::MoveWindow(handle_, Left(), Top(), Width(), Height());
}

void TCustomForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (visible && released_) return;  // on its way out
  if (Parent()) {
    // A child form shows and hides as a control within its parent.
    if (visible) {
      DoShow();
      TControl::SetVisible(true);
    } else {
      DoHide();
      TControl::SetVisible(false);
      setCapture(nullptr);
    }
    return;
  }
  if (visible) {
    Handle();
    if (!shownOnce_) applyPosition();
    shownOnce_ = true;
    DoShow();
    TControl::SetVisible(true);
    // A form that activates as it shows has a focused control from the start, as the VCL gives
    // its first Tab stop the focus when none has it: the person sees the mark before any key.
    if (!activeControl_ && !(exStyle_ & WS_EX_NOACTIVATE)) SelectNext(nullptr, true);
    win::ShowWindow(handle_, showCommand(windowState_));
    // A stay-on-top form comes to the front of its band. Showing never takes a window out of
    // the top-most band another call put it in (SetWindowPos), as Windows keeps the band across
    // hiding and showing.
    if (exStyle_ & WS_EX_TOPMOST) applyZOrder();
    if (OnActivate) OnActivate(this);
  } else {
    DoHide();
    TControl::SetVisible(false);
    setCapture(nullptr);
    if (handle_) win::ShowWindow(handle_, win::SW_HIDE);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::TextChanged() {
  if (handle_) win::SetWindowText(handle_, Caption());
}

TRect TCustomForm::NonClientInsets() const {
  // The classic scheme's frame and caption bar.
  switch (borderStyle_) {
    case bsNone:
      return {};
    case bsSingle:
    case bsDialog:
      return {3, 22, 3, 3};
    case bsSizeable:
      return {4, 23, 4, 4};
    case bsToolWindow:
      return {3, 19, 3, 3};
    case bsSizeToolWin:
      return {4, 20, 4, 4};
  }
  return {};
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  if (v == borderStyle_) return;
  // The client area keeps its size, as a form resource's ClientWidth/ClientHeight say.
  const int cw = ClientWidth(), ch = ClientHeight();
  borderStyle_ = v;
  const TRect in = NonClientInsets();
  SetBounds(Left(), Top(), cw + in.Left + in.Right, ch + in.Top + in.Bottom);
  Invalidate();
}

void TCustomForm::SetFormStyle(TFormStyle v) {
  formStyle_ = v;
  if (v == fsStayOnTop)
    exStyle_ |= WS_EX_TOPMOST;
  else
    exStyle_ &= ~WS_EX_TOPMOST;
  applyZOrder();
}

void TCustomForm::SetExStyle(std::uint32_t exStyle) {
  exStyle_ = exStyle;
  applyZOrder();
  applyLayered();
}

void TCustomForm::applyZOrder() {
  if (!handle_) return;
  const bool top = (exStyle_ & WS_EX_TOPMOST) != 0;
  if (top == win::IsTopMost(handle_) && !top) return;
  win::SetWindowPos(handle_, top ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

void TCustomForm::applyLayered() {
  if (alphaBlend_ || transparentColor_)
    exStyle_ |= WS_EX_LAYERED;
  if (handle_) win::SetWindowAlpha(handle_, alphaBlend_ ? alphaBlendValue_ : 255);
}

void TCustomForm::applyPosition() {
  if (windowState_ == wsMaximized) {
    const win::Rect r = borderStyle_ == bsNone ? win::GetScreenRect() : win::GetWorkArea();
    SetBounds(r.left, r.top, r.width(), r.height());
    return;
  }
  if (position_ == poScreenCenter || position_ == poDesktopCenter || position_ == poMainFormCenter ||
      position_ == poOwnerFormCenter) {
    const win::Rect r = win::GetScreenRect();
    SetBounds(r.left + (r.width() - Width()) / 2, r.top + (r.height() - Height()) / 2, Width(), Height());
  }
}

int TCustomForm::showCommand(TWindowState state) const {
  switch (state) {
    case wsMinimized:
      return win::SW_SHOWMINIMIZED;
    case wsMaximized:
      return win::SW_SHOWMAXIMIZED;
    case wsNormal:
      break;
  }
  return (exStyle_ & WS_EX_NOACTIVATE) ? win::SW_SHOWNOACTIVATE : win::SW_SHOWNORMAL;
}

void TCustomForm::SetWindowState(TWindowState v) {
  // The moves on the way pass through states the form is not meant to follow.
  const bool outer = !settingState_;
  settingState_ = true;
  windowState_ = v;
  if (v == wsMaximized) {
    // Restoring goes back to where the form was before.
    if (!normalBounds_) normalBounds_ = BoundsRect();
    applyPosition();
  } else if (v == wsNormal && normalBounds_) {
    const TRect r = *normalBounds_;
    normalBounds_.reset();
    SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  }
  if (handle_ && Visible()) win::ShowWindow(handle_, showCommand(v));
  if (outer) settingState_ = false;
}

void TCustomForm::SetTransparentColor(bool v) {
  transparentColor_ = v;
  applyLayered();
  Invalidate();
}

void TCustomForm::SetTransparentColorValue(TColor v) {
  transparentColorValue_ = v;
  Invalidate();
}

void TCustomForm::SetAlphaBlend(bool v) {
  alphaBlend_ = v;
  applyLayered();
}

void TCustomForm::SetAlphaBlendValue(std::uint8_t v) {
  alphaBlendValue_ = v;
  applyLayered();
}

void TCustomForm::SetWindowRegion(const gdip::Region* region) {
  region_ = region ? std::make_unique<gdip::Region>(*region) : nullptr;
  Invalidate();
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  if (control && (!ContainsControl(control) || control == this)) return;
  TWinControl* old = activeControl_;
  const HWND oldWindow = old && old->HandleAllocated() ? old->Handle() : 0;
  const HWND newWindow = control && control->HandleAllocated() ? control->Handle() : 0;
  if (old) {
    RemoveFreeNotification(old);
    if (old->OnExit) old->OnExit(old);
    old->Perform(win::WM_KILLFOCUS, newWindow, 0);
  }
  activeControl_ = control;
  if (control) {
    FreeNotification(control);
    control->Perform(win::WM_SETFOCUS, oldWindow, 0);
    if (activeControl_ == control && control->OnEnter) control->OnEnter(control);
  }
}

void TCustomForm::setCapture(TControl* control) {
  if (capture_ == control) return;
  if (capture_ && capture_ != activeControl_) RemoveFreeNotification(capture_);
  capture_ = control;
  if (capture_) FreeNotification(capture_);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == activeControl_) activeControl_ = nullptr;
  if (component == capture_) capture_ = nullptr;
}

void TCustomForm::ControlRemoved(TControl* control) {
  // A control taken off the form stops holding the focus or the mouse.
  auto within = [control](const TControl* c) {
    for (; c; c = c->Parent())
      if (c == control) return true;
    return false;
  };
  if (activeControl_ && within(activeControl_)) SetActiveControl(nullptr);
  if (capture_ && within(capture_)) setCapture(nullptr);
}

std::unique_ptr<gdip::Bitmap> TCustomForm::MakeSurface(int width, int height) {
  pixels_.assign(static_cast<std::size_t>(width) * height, 0);
  return std::make_unique<gdip::Bitmap>(gdip::Bitmap::premultipliedOver(pixels_.data(), width, height));
}

void TCustomForm::Paint(gdip::Graphics& g) {
  const TRect in = NonClientInsets();
  if (in.Top > 0) {
    FillControlRect(g, {0, 0, Width(), Height()}, clBtnFace);
    DrawFrame3D(g, {0, 0, Width(), Height()}, true);
    const int frame = in.Left;
    const TRect bar{frame, frame, Width() - frame, in.Top - 1};
    FillControlRect(g, bar, clActiveCaption);
    TFont captionFont;
    captionFont.SetStyle({fsBold});
    DrawControlText(g, captionFont, Caption(), {bar.Left + 4, bar.Top, bar.Right, bar.Bottom}, taLeftJustify,
                    clCaptionText);
  }
  const TRect client = ClientRect();
  FillControlRect(g, {in.Left, in.Top, in.Left + client.Width(), in.Top + client.Height()}, Color());
  if (OnPaint) {
    Canvas()->Font.Assign(Font());
    Canvas()->Brush.Color = Color();
    OnPaint(this);
  }
}

void TCustomForm::UpdateActions() {
  if (TBasicAction* action = Action()) action->Update();
  std::function<void(TWinControl&)> traverse = [&](TWinControl& container) {
    for (int i = 0; i < container.ControlCount(); ++i) {
      TControl* control = container.Controls(i);
      if (!control->Visible()) continue;
      if (TBasicAction* action = control->Action()) action->Update();
      // An update that rearranged the controls ends the walk of this container.
      if (i >= container.ControlCount() || container.Controls(i) != control) return;
      if (auto* child = dynamic_cast<TWinControl*>(control)) traverse(*child);
    }
  };
  traverse(*this);
}

// Modal forms and closing

TModalResult TCustomForm::ShowModal() {
  if (Visible() || modal_) throw std::logic_error("Cannot make a visible window modal");
  TApplication& app = Application();
  app.ModalStarted(this);
  modal_ = true;
  modalResult_ = mrNone;
  struct EndModal {
    TCustomForm& form;
    TApplication& app;
    ~EndModal() {
      form.modal_ = false;
      form.Hide();
      app.ModalFinished();
    }
  } end{*this, app};
  Show();
  if (app.ModalDriver) app.ModalDriver(*this);
  if (CurrentFormDisplay()) {
    // On a display the person answers.
    app.Loop().runUntil([&] {
      if (modalResult_ != mrNone || app.Terminated() || !Visible()) return true;
      idleTurn(app, app.Loop());
      return modalResult_ != mrNone || app.Terminated() || !Visible();
    });
  } else {
    while (modalResult_ == mrNone)
      if (app.Loop().processPending() == 0) break;
  }
  if (modalResult_ == mrNone) modalResult_ = mrCancel;  // nobody left to answer: as Esc
  return modalResult_;
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  const std::uint64_t serial = formSerials()[this];
  bool canClose = false;
  TCloseAction action = caHide;
  {
    // Put back however the handlers end: one that throws (the loop reports it) must not
    // leave the form ignoring every later close.
    struct AskingClose {
      TCustomForm* form;
      std::uint64_t serial;
      bool outer;
      ~AskingClose() {
        if (isLive(form, serial)) form->askingClose_ = outer;  // unless freed by its own handler
      }
    } asking{this, serial, std::exchange(askingClose_, true)};
    canClose = CloseQuery();
    if (canClose && OnClose) OnClose(this, action);
  }
  if (!isLive(this, serial)) return;  // freed by its own handler
  if (!canClose || action == caNone) return;
  if (Application().MainForm() == this)
    Application().Terminate();
  else if (action == caHide || action == caMinimize)
    Hide();
  else if (action == caFree)
    Release();
}

void TCustomForm::Release() {
  released_ = true;
  const std::uint64_t serial = formSerials()[this];
  Application().Loop().post([this, serial] {
    if (!isLive(this, serial)) return;
    if (Application().DialogRunsOver(this)) {
      // Gone from the screen now; freed once the handler waiting in the dialog is done.
      Hide();
      Application().WhenDialogEnds([this, serial] {
        if (isLive(this, serial)) Release();
      });
    } else {
      delete this;
    }
  });
}

void TCustomForm::FreeUnlessInDialog() {
  if (!Application().DialogRunsOver(this)) {
    delete this;
    return;
  }
  Hide();
  Release();
}

void TCustomForm::deferCloseUntilDialogEnds() {
  if (closeDeferred_) return;  // one close is enough, however often the person asked
  closeDeferred_ = true;
  const std::uint64_t serial = formSerials()[this];
  Application().WhenDialogEnds([this, serial] {
    if (!isLive(this, serial)) return;
    closeDeferred_ = false;
    if (handle_) win::PostMessage(handle_, win::WM_CLOSE, 0, 0);
  });
}

void TCustomForm::BringToFront() {
  if (handle_) win::BringWindowToTop(handle_);
}

// Input routing

TControl* TCustomForm::mouseTarget(int x, int y, int& tx, int& ty) const {
  TControl* target = capture_;
  if (!target) target = ControlAtPos(x, y);
  if (!target) target = const_cast<TCustomForm*>(this);
  int ox = 0, oy = 0;
  if (target != this) target->ClientToParentForm(ox, oy);
  tx = x - ox;
  ty = y - oy;
  return target;
}

void TCustomForm::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const TFormHandlerScope handling(this);
  int tx = 0, ty = 0;
  setCapture(nullptr);
  TControl* target = mouseTarget(x, y, tx, ty);
  setCapture(target);
  target->Perform(buttonMessage(button, ButtonMessage::Down), ShiftToMouseKeys(withButton(shift, button)),
                  win::MakeLParam(tx, ty));
}

void TCustomForm::DispatchMouseMove(TShiftState shift, int x, int y) {
  const TFormHandlerScope handling(this);
  int tx = 0, ty = 0;
  TControl* target = mouseTarget(x, y, tx, ty);
  target->Perform(win::WM_MOUSEMOVE, ShiftToMouseKeys(shift), win::MakeLParam(tx, ty));
}

void TCustomForm::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const TFormHandlerScope handling(this);
  int tx = 0, ty = 0;
  TControl* target = mouseTarget(x, y, tx, ty);
  setCapture(nullptr);
  // The click, the popup menu and OnMouseUp come from the target's default handling.
  target->Perform(buttonMessage(button, ButtonMessage::Up), ShiftToMouseKeys(shift), win::MakeLParam(tx, ty));
}

void TCustomForm::DispatchDblClick(TMouseButton button, TShiftState shift, int x, int y) {
  const TFormHandlerScope handling(this);
  int tx = 0, ty = 0;
  TControl* target = mouseTarget(x, y, tx, ty);
  setCapture(target);
  target->Perform(buttonMessage(button, ButtonMessage::DoubleClick), ShiftToMouseKeys(withButton(shift, button)),
                  win::MakeLParam(tx, ty));
}

void TCustomForm::DispatchMouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
  const TFormHandlerScope handling(this);
  TControl* target = ControlAtPos(x, y);
  if (!target) target = this;
  for (TControl* c = target; c; c = c->Parent()) {
    int ox = 0, oy = 0;
    if (c != this) c->ClientToParentForm(ox, oy);
    if (c->MouseWheel(shift, wheelDelta, x - ox, y - oy)) return;
  }
}

void TCustomForm::popupAt(TControl* target, int x, int y) {
  for (TControl* c = target; c; c = c->Parent()) {
    TPopupMenu* menu = c->PopupMenu();
    if (!menu || !menu->AutoPopup()) continue;
    int sx = x, sy = y;
    ClientToScreen(sx, sy);
    menu->SetPopupComponent(c);
    menu->Popup(sx, sy);
    return;
  }
}

void TCustomForm::DispatchKeyDown(std::uint16_t key, TShiftState shift) {
  const TFormHandlerScope handling(this);
  TWinControl* target = activeControl_ ? activeControl_ : this;
  // The control takes its dialog keys first (Tab moves the focus; a dropped-down list takes
  // Enter and Esc), before the form's key preview, as the VCL does.
  if (target->Perform(CN_KEYDOWN, key, ShiftToKeyParam(shift))) return;
  if (keyPreview_ && target != this) {
    TWinControl::KeyDown(key, shift);
    if (key == 0) return;
  }
  key = static_cast<std::uint16_t>(target->Perform(win::WM_KEYDOWN, key, ShiftToKeyParam(shift)));
  if (key == 0) return;
  // Alt and a letter or digit: the control whose caption marks it.
  const bool alnum = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
  if (alnum && shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && dialogChar(*this, key)) return;
  // The menu key or Shift+F10: the popup menu of the focused control (or of the first of its
  // parents that has one) at the control's top-left corner, as the system's context menu key.
  const bool noCtrlAlt = !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  if (noCtrlAlt && (key == VK_APPS || (key == VK_F10 && shift.Contains(ssShift)))) {
    int x = 0, y = 0;
    if (target != this) target->ClientToParentForm(x, y);
    popupAt(target, x, y);
    return;
  }
  // Dialog keys: Enter presses the default button (unless a memo takes returns), Esc the
  // cancel button.
  const auto* memo = dynamic_cast<const TMemo*>(target);
  if (key == VK_RETURN && !(memo && memo->WantReturns())) {
    if (TButton* b = dynamic_cast<TButton*>(target) ? static_cast<TButton*>(target) : findButton(*this, false))
      b->Click();
  } else if (key == VK_ESCAPE) {
    if (TButton* b = findButton(*this, true)) b->Click();
  } else if (key == VK_F4 && shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && handle_) {
    // Alt+F4 that no control took: the window menu's Close, as Windows does.
    win::SendMessage(handle_, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  }
}

// Whether Tab passes over the radio button: a group of radio buttons (one parent's) is one stop,
// at its checked button when one is.
static bool passedRadio(const TWinControl& parent, const TWinControl& w) {
  const auto* radio = dynamic_cast<const TRadioButton*>(&w);
  if (!radio || radio->Checked()) return false;
  for (TControl* c : parent.ControlList())
    if (auto* r = dynamic_cast<const TRadioButton*>(c); r && r->Checked() && r->Visible() && r->Enabled()) return true;
  return false;
}

// The controls Tab visits, in their parents' Tab order, depth first.
static void tabStops(const TWinControl& parent, std::vector<TWinControl*>& stops) {
  for (TWinControl* w : parent.TabList()) {
    if (!w->Visible() || !w->Enabled() || dynamic_cast<TCustomForm*>(w)) continue;
    if (w->TabStop() && !passedRadio(parent, *w)) stops.push_back(w);
    tabStops(*w, stops);
  }
}

void TCustomForm::SelectNext(TWinControl* current, bool forward) {
  std::vector<TWinControl*> stops;
  tabStops(*this, stops);
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), current);
  std::ptrdiff_t at = it == stops.end() ? (forward ? -1 : 0) : it - stops.begin();
  const auto n = static_cast<std::ptrdiff_t>(stops.size());
  at = ((at + (forward ? 1 : -1)) % n + n) % n;
  stops[static_cast<std::size_t>(at)]->SetFocus();
}

void TCustomForm::DispatchKeyPress(char16_t key) {
  const TFormHandlerScope handling(this);
  TWinControl* target = activeControl_ ? activeControl_ : this;
  if (keyPreview_ && target != this) {
    TWinControl::KeyPress(key);
    if (key == 0) return;
  }
  target->Perform(win::WM_CHAR, key, 0);
}

void TCustomForm::DispatchKeyUp(std::uint16_t key, TShiftState shift) {
  const TFormHandlerScope handling(this);
  TWinControl* target = activeControl_ ? activeControl_ : this;
  if (keyPreview_ && target != this) {
    TWinControl::KeyUp(key, shift);
    if (key == 0) return;
  }
  target->Perform(win::WM_KEYUP, key, ShiftToKeyParam(shift));
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() {
  DestroyComponents();
  if (handle_) win::DestroyWindow(handle_);
}

// An installed program draws with the fonts configuration installed with it
// (<prefix>/share/classroom-tools/fonts.conf for a program in <prefix>/bin): the system's own
// configuration does not know Tahoma's folder. ./do and the tests choose theirs themselves.
static void chooseInstalledFonts() {
  if (std::getenv("FONTCONFIG_FILE")) return;
  const std::filesystem::path conf =
      std::filesystem::path(platform::folders::exeDir()).parent_path() / "share/classroom-tools/fonts.conf";
  std::error_code ec;
  if (std::filesystem::is_regular_file(conf, ec)) ::setenv("FONTCONFIG_FILE", conf.c_str(), 0);
}

TApplication& Application() {
  static TApplication* app = [] {
    chooseInstalledFonts();
    return new TApplication();
  }();
  return *app;
}

HWND TApplication::Handle() {
  detail::ChooseDisplayOnce();
  // Made again when it went with its window registry (the runtime folder changed, as between
  // tests of one process): the application object itself lives on.
  if (!handle_ || !win::IsWindow(handle_))
    handle_ = win::CreateWindow("TApplication", title_, [](HWND, UINT, WPARAM, LPARAM) { return 0; });
  return handle_;
}

void TApplication::SetMainForm(TCustomForm* form) {
  if (mainForm_) RemoveFreeNotification(mainForm_);
  mainForm_ = form;
  if (mainForm_) FreeNotification(mainForm_);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == mainForm_) mainForm_ = nullptr;
}

platform::MainLoop& TApplication::Loop() {
  // The program's main loop wherever it is asked for (worker threads post to it); the
  // application makes one on the calling thread when the program has none.
  if (platform::MainLoop* main = platform::MainLoop::main()) return *main;
  if (!ownLoop_) ownLoop_ = std::make_unique<platform::MainLoop>();
  return *ownLoop_;
}

int TApplication::Run() {
  if (mainForm_ && showMainForm_) mainForm_->Show();
  if (terminated_) return 0;
  platform::MainLoop& loop = Loop();
  loop.runUntil([&] { return idleTurn(*this, loop); });
  // The quit that ended it is still pending: run() ends at once, with its exit code.
  return loop.run();
}

void TApplication::Idle() {
  const std::vector<TCustomForm*> forms = Forms();
  for (TCustomForm* form : forms) {
    // An earlier form's update may have freed this one.
    const std::vector<TCustomForm*> now = Forms();
    if (std::find(now.begin(), now.end(), form) == now.end()) continue;
    if (!form->Parent() && form->Visible() && form->Enabled()) form->UpdateActions();
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  Loop().quit(0);
}

void TApplication::ProcessMessages() {
  Loop().processPending();
  win::PumpMessages();
}

void TApplication::ModalStarted(TCustomForm* form) {
  modalStates_.push_back({form, {}, handlingForms()});
  if (modalStates_.size() == 1 && OnModalBegin) OnModalBegin(this);
}

void TApplication::ModalFinished() {
  if (modalStates_.empty()) return;
  std::vector<std::function<void()>> after = std::move(modalStates_.back().after);
  modalStates_.pop_back();
  // Through the loop: the code that ended the modal state is still running.
  for (auto& call : after) Loop().post(std::move(call));
  if (modalStates_.empty() && OnModalEnd) OnModalEnd(this);
}

bool TApplication::DialogRunsOver(const TCustomForm* form) const {
  for (const ModalState& state : modalStates_) {
    if (state.form == form) continue;
    for (const auto& [opener, serial] : state.openers)
      if (opener == form && isLive(form, serial)) return true;
  }
  return false;
}

TFormHandlerScope::TFormHandlerScope(const TComponent* component) {
  // The form itself and every form owning it: freeing any of them frees the handler's form.
  auto& handling = handlingForms();
  for (const TComponent* c = component; c; c = c->Owner())
    if (const auto* form = dynamic_cast<const TCustomForm*>(c)) {
      const auto serial = formSerials().find(form);
      handling.emplace_back(form, serial == formSerials().end() ? 0 : serial->second);
      ++pushed_;
    }
}

TFormHandlerScope::~TFormHandlerScope() {
  auto& handling = handlingForms();
  handling.resize(handling.size() - std::min(pushed_, handling.size()));
}

void TApplication::WhenDialogEnds(std::function<void()> after) {
  if (modalStates_.empty())
    Loop().post(std::move(after));
  else
    modalStates_.back().after.push_back(std::move(after));
}

}  // namespace vcl
