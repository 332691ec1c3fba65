#pragma once
// Forms and the application object. A form is a top-level window of platform/win (created on
// first need: Handle, Show): its class name is the form's class name unless CreateParams
// chooses another, its bounds, visibility, stay-on-top state and alpha live in the window
// registry, and its pixels (frame, caption bar, client colour, OnPaint, then the controls) are
// painted into a bitmap that the virtual screen composes (screen.h).
//
// A form given a parent (a windowed control, as a frame laid over another control) is a child
// control instead: no window of its own (Handle answers its parent form's window), bounds in
// the parent's client coordinates, its pixels drawn into the parent's surface, its input
// routed to it through the parent form.
//
// Input reaches a form through its Dispatch* operations (client coordinates of the form), which
// route it as Windows and the VCL do, as window messages to the target's WndProc (controls.h):
// the mouse to the topmost enabled control under the
// pointer (and, while a button is held, to the control that was pressed), keys to the active
// control (its dialog keys first: Tab to the next control, SelectNext; then the form's
// KeyPreview), Enter to the default button, Esc to the cancel button, a right click to the popup
// menu of the control or its parents.
//
// Modal forms: headless, nobody answers a modal form. ShowModal runs the application's
// ModalDriver (tests and the demo set it to press the buttons they want) and whatever is due
// on the main loop; a form still open when nothing is left to run is cancelled, as if the user
// pressed Esc. On a display (display.h) ShowModal runs the main loop until the person answers
// (or the application ends).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/main_loop.h"
#include "platform/vcl/controls.h"
#include "platform/win/windows.h"

namespace platform::gdiplus {
class Region;
}

namespace vcl {

using platform::win::HWND;
using platform::win::LPARAM;
using platform::win::LRESULT;
using platform::win::UINT;
using platform::win::WPARAM;

ZORV_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
ZORV_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
ZORV_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
          poMainFormCenter, poOwnerFormCenter)
ZORV_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrClose = 8;

using TCloseEvent = std::function<void(platform::TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(platform::TObject* sender, bool& canClose)>;

// Window styles the forms keep (GetWindowLong / SetWindowLong with GWL_STYLE, GWL_EXSTYLE).
constexpr int GWL_STYLE = -16, GWL_EXSTYLE = -20;
constexpr std::uint32_t WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u, WS_VISIBLE = 0x10000000u,
                        WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u, WS_THICKFRAME = 0x00040000u,
                        WS_SYSMENU = 0x00080000u, WS_GROUP = 0x00020000u, WS_TABSTOP = 0x00010000u;
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008u, WS_EX_TRANSPARENT = 0x00000020u, WS_EX_TOOLWINDOW = 0x00000080u,
                        WS_EX_APPWINDOW = 0x00040000u, WS_EX_LAYERED = 0x00080000u, WS_EX_NOACTIVATE = 0x08000000u;

// What CreateParams may change before the window is made.
struct TCreateParams {
  std::string Caption;
  std::uint32_t Style = 0;
  std::uint32_t ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = 0;
  std::string WinClassName;
};

class TCustomForm : public TWinControl {
  ZORV_CLASS(TCustomForm, TWinControl)
 public:
  explicit TCustomForm(TComponent* owner = nullptr);
  ~TCustomForm() override;

  // The window, created on first use; that of the parent form for a form with a parent.
  HWND Handle() override;
  bool HandleAllocated() const override { return handle_ != 0; }

  // A parent makes the form a child control (its window, if it had one, goes); none makes it a
  // window again.
  void SetParent(TWinControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool visible) override;
  TRect NonClientInsets() const override;
  // The form's pixels as last painted (Surface() paints what is pending first): rows of
  // premultiplied 0xAARRGGBB, the surface's width apart, frame included; null while the form
  // has no surface. The drawing lands here directly, so a display reads it without a copy.
  const std::uint32_t* SurfacePixels() const { return surface_ ? pixels_.data() : nullptr; }
  // WM_NCHITTEST from the frame: HTCAPTION over the caption bar, the sizing codes on a sizeable
  // frame's edges, HTCLIENT inside, HTNOWHERE outside (screen point).
  LRESULT HitTest(int x, int y) const;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle v);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition v) { position_ = v; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState v);

  // Layered window: pixels of the key colour are left out (and let the mouse through); the
  // whole window is blended with AlphaBlendValue.
  bool TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(bool v);
  TColor TransparentColorValue() const { return transparentColorValue_; }
  void SetTransparentColorValue(TColor v);
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool v);
  std::uint8_t AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(std::uint8_t v);
  // SetWindowRgn: only the region (window coordinates) shows and takes the mouse; none: all.
  void SetWindowRegion(const platform::gdiplus::Region* region);
  const platform::gdiplus::Region* WindowRegion() const { return region_.get(); }

  std::uint32_t WindowStyle() const { return style_; }
  std::uint32_t ExStyle() const { return exStyle_; }
  void SetWindowStyle(std::uint32_t style) { style_ = style; }
  void SetExStyle(std::uint32_t exStyle);

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  bool DoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool v) { doubleBuffered_ = v; }
  bool Scaled() const { return scaled_; }
  void SetScaled(bool v) { scaled_ = v; }
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  // Gives the focus to the next control Tab visits after `current` (before it when not
  // forward), wrapping round: the visible, enabled windowed controls with TabStop, in the order
  // they were put on their parents. Tab and Shift+Tab do this (the default handling of
  // CN_KEYDOWN; a control that wants Tab answers CN_KEYDOWN itself).
  void SelectNext(TWinControl* current, bool forward);

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v) { modalResult_ = v; }
  bool Modal() const { return modal_; }
  TModalResult ShowModal();
  // OnCloseQuery, then OnClose with caHide (the main form's close ends the application).
  void Close();
  bool CloseQuery();
  // Frees the form once the current message has been handled, and never while a dialog one of
  // its handlers opened runs (a helper dialog, a message box, a modal form): the handler
  // waiting in it still uses the form. Then the form is hidden at once and freed once that
  // dialog returns. A released form is never shown again.
  void Release();
  bool Released() const { return released_; }
  // Frees the form now, or, while a dialog its handlers opened runs, as Release.
  void FreeUnlessInDialog();
  // Runs OnUpdate of the actions linked to the form and its visible controls (a hidden
  // control's children are skipped), as the application does for each visible form when idle.
  virtual void UpdateActions();
  void BringToFront();

  // Fires OnCreate; forms call it at the end of their construction, where the VCL fires it.
  void DoCreate();

  // Input in client coordinates of the form (see the top of this file).
  void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void DispatchMouseMove(TShiftState shift, int x, int y);
  void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void DispatchDblClick(TMouseButton button, TShiftState shift, int x, int y);
  // The wheel goes to the control under the pointer, then to its parents until one handles it.
  void DispatchMouseWheel(TShiftState shift, int wheelDelta, int x, int y);
  void DispatchKeyDown(std::uint16_t key, TShiftState shift);
  void DispatchKeyPress(char16_t key);
  void DispatchKeyUp(std::uint16_t key, TShiftState shift);
  // The control holding the mouse between a press and its release.
  TControl* MouseCapture() const { return capture_; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  // The window's messages. The base closes the form on WM_CLOSE; descendants handle their own
  // messages and call the base for the rest.
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual void CreateParams(TCreateParams& params);
  void Paint(platform::gdiplus::Graphics& g) override;
  std::unique_ptr<platform::gdiplus::Bitmap> MakeSurface(int width, int height) override;
  void Notification(TComponent* component, TOperation operation) override;
  virtual void DoShow();
  virtual void DoHide();
  void TextChanged() override;

 private:
  friend class TControl;
  friend class TWinControl;
  void ControlRemoved(TControl* control);
  void createHandle();
  void destroyHandle();
  void applyZOrder();
  void applyLayered();
  void applyPosition();
  void deferCloseUntilDialogEnds();
  // The ShowWindow command that shows the window in that state (a WS_EX_NOACTIVATE window in
  // the normal state shows without taking the foreground).
  int showCommand(TWindowState state) const;
  void setCapture(TControl* control);
  TControl* mouseTarget(int x, int y, int& tx, int& ty) const;
  void popupAt(TControl* target, int x, int y);

  HWND handle_ = 0;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TFormStyle formStyle_ = fsNormal;
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  std::optional<TRect> normalBounds_;  // the bounds before this form maximized itself
  bool settingState_ = false;          // inside SetWindowState
  bool transparentColor_ = false;
  TColor transparentColorValue_ = clBlack;
  bool alphaBlend_ = false;
  std::uint8_t alphaBlendValue_ = 255;
  std::unique_ptr<platform::gdiplus::Region> region_;
  std::vector<std::uint32_t> pixels_;  // what the surface draws into
  std::uint32_t style_ = 0;
  std::uint32_t exStyle_ = 0;
  bool keyPreview_ = false;
  bool doubleBuffered_ = false;
  bool scaled_ = true;
  TWinControl* activeControl_ = nullptr;
  TControl* capture_ = nullptr;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool closeDeferred_ = false;
  bool askingClose_ = false;  // within OnCloseQuery or OnClose
  bool released_ = false;
  bool shownOnce_ = false;
};

class TForm : public TCustomForm {
  ZORV_CLASS(TForm, TCustomForm)
 public:
  explicit TForm(TComponent* owner = nullptr) : TCustomForm(owner) {}
};

// The form that was made for a window of this process; null for other windows.
TCustomForm* FindForm(HWND window);
// Every live form of this process, in creation order.
std::vector<TCustomForm*> Forms();

// Window longs of this process's forms; 0 for other windows.
std::uint32_t GetWindowLong(HWND window, int index);
std::uint32_t SetWindowLong(HWND window, int index, std::uint32_t value);
// SetLayeredWindowAttributes: LWA_COLORKEY and LWA_ALPHA.
constexpr std::uint32_t LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2;
bool SetLayeredWindowAttributes(HWND window, TColor key, std::uint8_t alpha, std::uint32_t flags);

// While it lives, a handler of the form that owns `component` runs (the form's window
// messages, its input, its timers, its popup menus): a dialog opened meanwhile is one that
// handler waits in, so the form and the forms owning it are not freed until it returns.
class TFormHandlerScope {
 public:
  explicit TFormHandlerScope(const TComponent* component);
  ~TFormHandlerScope();
  TFormHandlerScope(const TFormHandlerScope&) = delete;
  TFormHandlerScope& operator=(const TFormHandlerScope&) = delete;

 private:
  std::size_t pushed_ = 0;
};

class TApplication : public TComponent {
  ZORV_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* owner = nullptr);
  ~TApplication() override;

  // The hidden application window (no size, never shown).
  HWND Handle();
  TCustomForm* MainForm() const { return mainForm_; }
  void SetMainForm(TCustomForm* form);
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& v) { title_ = v; }
  bool ShowMainForm() const { return showMainForm_; }
  void SetShowMainForm(bool v) { showMainForm_ = v; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v) { showHint_ = v; }

  // Makes a form owned by the application; the first one becomes the main form.
  template <class F, class... Args>
  F* CreateForm(Args&&... args) {
    F* form = new F(this, std::forward<Args>(args)...);
    if (!mainForm_) SetMainForm(form);
    return form;
  }

  // The main thread's loop: the process's main loop, else one of the application's own.
  platform::MainLoop& Loop();
  // Shows the main form (unless ShowMainForm is off) and runs the loop until Terminate (or
  // the loop's quit, whose exit code it returns). Each turn of the loop that leaves nothing
  // due ends with Idle.
  int Run();
  // What the application does when it has nothing more to do: the actions linked to the
  // controls of the visible, enabled forms run their OnUpdate, so the controls enable and check
  // themselves as the program's state changes.
  void Idle();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Runs what is due now: posted calls, due timers, window messages.
  void ProcessMessages();

  // A modal state starts or ends (modal forms, message boxes, dialogs); `form` is the form
  // shown modally, none for a dialog of the system's or a helper's.
  void ModalStarted(TCustomForm* form = nullptr);
  void ModalFinished();
  int ModalLevel() const { return static_cast<int>(modalStates_.size()); }
  // Whether a modal state runs that a handler of the form (or of a form it owns) opened and
  // waits in; the form's own modal loop is not one.
  bool DialogRunsOver(const TCustomForm* form) const;
  // Runs `after` from the loop once the innermost modal state ends (at once, through the
  // loop, when none runs).
  void WhenDialogEnds(std::function<void()> after);
  TNotifyEvent OnModalBegin;
  TNotifyEvent OnModalEnd;
  // Answers modal forms: called once with each form ShowModal shows.
  std::function<void(TCustomForm& form)> ModalDriver;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  HWND handle_ = 0;
  TCustomForm* mainForm_ = nullptr;
  std::string title_;
  bool showMainForm_ = true;
  bool showHint_ = true;
  bool terminated_ = false;
  struct ModalState {
    const TCustomForm* form;
    std::vector<std::function<void()>> after;
    // The forms whose handlers ran as it started (with their serials: a later form may take a
    // freed one's address).
    std::vector<std::pair<const TCustomForm*, std::uint64_t>> openers;
  };
  std::vector<ModalState> modalStates_;
  std::unique_ptr<platform::MainLoop> ownLoop_;
};

// The program's application object, created on first use (never freed: forms it owns live to
// the end of the process).
TApplication& Application();

}  // namespace vcl
