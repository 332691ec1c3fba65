#pragma once
// Controls: TControl (bounds, visibility, caption, font, colour, hint, action, popup menu,
// alignment, mouse and key events) and TWinControl (child controls, focus, window text). The
// layer is headless: only forms own a window of platform/win (forms.h); controls keep their
// state and paint into bitmaps.
//
// Events fire in the order the VCL fires them for the same input:
//   left press and release:  OnMouseDown, OnClick (when released over the control), OnMouseUp
//   double click:            ... OnMouseDown (ssDouble), OnDblClick, OnMouseUp
//   key:                     form OnKeyDown (KeyPreview), control OnKeyDown, form OnKeyPress,
//                            control OnKeyPress, form OnKeyUp, control OnKeyUp
// A handler that zeroes the key stops it there. A control with an action runs the action on a
// click unless an OnClick of its own is assigned.
//
// Input arrives as window messages: the form hands the control under the pointer (or holding
// the mouse) WM_LBUTTONDOWN ... WM_MOUSEMOVE and the double-click messages, the active control
// CN_KEYDOWN, WM_KEYDOWN, WM_CHAR and WM_KEYUP, and tells focus changes with WM_SETFOCUS and
// WM_KILLFOCUS, all through the control's WndProc. The default handling there fires the events
// above (the popup menu on the right-button release included), so a control that handles a
// message itself can act before or after it, or not pass it on.
//
// Painting: every control renders into a bitmap of its own (Surface); a windowed control draws
// its children's bitmaps over its own at their positions. A control with a parent has a bitmap
// of only the part of it that can be seen (its bounds within every parent's client area), at
// SurfaceOrigin() of the control: paints and canvases keep the control's coordinates, and a
// part that comes into view is painted then. Paint boxes keep their bitmap between paints, so
// what was drawn on them stays until drawn over (while it can be seen).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/persistent.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/canvas.h"
#include "platform/vcl/color.h"
#include "platform/vcl/component.h"
#include "platform/vcl/dirty_rects.h"
#include "platform/vcl/font.h"
#include "platform/vcl/screen_object.h"
#include "platform/vcl/types.h"
#include "platform/win/input.h"
#include "platform/win/windows.h"

namespace platform::gdiplus {
class Bitmap;
class Graphics;
}  // namespace platform::gdiplus

namespace vcl {

class TBasicAction;
class TCustomForm;
class TPopupMenu;
class TWinControl;

ZORV_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
ZORV_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
ZORV_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = platform::TSet<TShiftStateItem>;
ZORV_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
ZORV_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)

using TMouseEvent = std::function<void(platform::TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(platform::TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(platform::TObject* sender, std::uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(platform::TObject* sender, char16_t& key)>;
// A turn of the wheel: WHEEL_DELTA (120) per notch, positive away from the person; the
// pointer in screen coordinates. A handler that sets `handled` keeps it from the parents.
using TMouseWheelEvent = std::function<void(platform::TObject* sender, TShiftState shift, int wheelDelta,
                                            TPoint mousePos, bool& handled)>;

// Virtual-key codes the layer itself acts on.
constexpr std::uint16_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                        VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
                        VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
                        VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E, VK_APPS = 0x5D, VK_F1 = 0x70,
                        VK_F4 = 0x73, VK_F10 = 0x79;

// CN_KEYDOWN: a key down offered to the focused control before WM_KEYDOWN (wParam the key,
// lParam ShiftToKeyParam); a control that answers non-zero takes the key (its own dialog keys).
constexpr platform::win::UINT CN_BASE = 0xBC00;
constexpr platform::win::UINT CN_KEYDOWN = CN_BASE + platform::win::WM_KEYDOWN;

// wParam of the layer's mouse messages: the MK_ flags of the buttons, Shift and Ctrl, and Alt
// in bit 16 (Windows leaves it to the key state; this layer carries it in the message).
platform::win::WPARAM ShiftToMouseKeys(TShiftState shift);
TShiftState MouseKeysToShift(platform::win::WPARAM keys);
// lParam of the layer's key messages: the shift state (Windows leaves it to the key state).
platform::win::LPARAM ShiftToKeyParam(TShiftState shift);
TShiftState KeyParamToShift(platform::win::LPARAM param);

// A rectangle beyond any surface: the whole of it.
inline constexpr TRect kWholeSurface{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};

class TControl : public TComponent, public TActionClient {
  ZORV_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* owner = nullptr);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // The form the control sits on (itself for a form); null while it has none.
  TCustomForm* GetParentForm() const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int v) { SetWidth(width_ - ClientWidth() + v); }
  void SetClientHeight(int v) { SetHeight(height_ - ClientHeight() + v); }
  virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
  // Client coordinates of this control to those of its form's client area, and to the screen.
  void ClientToParentForm(int& x, int& y) const;
  void ClientToScreen(int& x, int& y) const;
  void ScreenToClient(int& x, int& y) const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and every parent up to a showing form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  // Caption and Text are the one window text of the VCL.
  const std::string& Caption() const { return text_; }
  void SetCaption(const std::string& caption) { SetText(caption); }
  const std::string& Text() const { return text_; }
  virtual void SetText(const std::string& text);

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v) { showHint_ = v; }
  // The cursor shown while the pointer is over the control: a built-in one (crDefault, ...)
  // or an id of the Screen's cursor table.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* font);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);

  TAlign Align() const { return align_; }
  virtual void SetAlign(TAlign align);

  TBasicAction* Action() const { return action_; }
  void SetAction(TBasicAction* action);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);

  // Paints the control again now (Repaint) or when its pixels are next asked for (Invalidate).
  void Invalidate();
  // Paints again, when the pixels are next asked for, only what lies in `rect` (the control's
  // coordinates, the frame included): its parents compose and the display sends that part
  // alone. Rectangles invalidated before the next paint are kept apart, a paint each, but for
  // those that overlap or touch and a few more than TDirtyRects keeps, which are joined.
  void Invalidate(const TRect& rect);
  void Repaint();
  void Refresh() { Repaint(); }
  // Paints now what is invalid (the control and its parents), nothing more.
  void Update();
  bool NeedsPaint() const { return !dirty_.IsEmpty(); }
  // What the next paint covers: empty, the box of its parts, or the whole surface.
  TRect InvalidRect() const { return IntersectRect(dirty_.Bounds(), {0, 0, width_, height_}); }
  // The parts the next paint covers, each painted on its own (within the control's bounds).
  std::vector<TRect> InvalidRects() const { return dirty_.Within({0, 0, width_, height_}); }
  // The part of the control its parents let be seen: its bounds within the client area of each
  // parent in turn, in the control's coordinates (all of it for a control without a parent).
  TRect VisibleRect() const;
  // The control's pixels, painted first when invalid: its visible part, whose top-left corner
  // lies at SurfaceOrigin(); null while nothing of it can be seen.
  platform::gdiplus::Bitmap* Surface();
  // Where the surface's top-left pixel lies in the control's coordinates (as the surface last
  // made: ask after Surface or SurfaceBitmap).
  TPoint SurfaceOrigin() const { return {surfaceRect_.Left, surfaceRect_.Top}; }
  // The pixel (0xAARRGGBB) its surface shows at a point once what is invalid is painted;
  // nullopt outside the surface. Where the topmost child there shows an opaque pixel, that
  // child's pixel is the answer and nothing of this control is painted for it.
  std::optional<std::uint32_t> ShownPixel(int x, int y);
  // The control's bitmap as it stands, made for its visible part when missing (nothing is
  // painted): what drawing outside a paint, and the control's canvas, draw on; its pixel (0, 0)
  // is the control's SurfaceOrigin(). With `changed` the drawing stays within that rectangle,
  // and only that part is composed and sent again.
  platform::gdiplus::Bitmap* SurfaceBitmap();
  platform::gdiplus::Bitmap* SurfaceBitmap(const TRect& changed);
  // Graphics on the bitmap as it stands, in the control's coordinates; null while there is none.
  std::unique_ptr<platform::gdiplus::Graphics> SurfaceGraphics();
  // A canvas on the control's bitmap (window coordinates for forms with a frame).
  TCanvas* Canvas();

  // Input as the window layer delivers it (client coordinates of this control); tests and the
  // form's routing call these.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();
  virtual void DblClick();
  // The wheel over the control (client coordinates); true when handled here.
  virtual bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y);
  virtual void KeyDown(std::uint16_t& key, TShiftState shift);
  virtual void KeyPress(char16_t& key);
  virtual void KeyUp(std::uint16_t& key, TShiftState shift);
  // Alt and the key its caption marks (CaptionAccelerator, `key` upper-cased): the control
  // acts as the person's click would (a button clicks, a check box takes the focus and toggles,
  // a radio button takes it and checks, a label focuses its FocusControl, a page control turns
  // to the tab) and says whether it took the key. The form asks its shown, enabled controls.
  virtual bool DialogChar(char16_t key) {
    (void)key;
    return false;
  }

  // Called by the action a control is linked to when its state changes.
  void ActionChange(bool checkDefaults) override;

  // Runs a message through the control's WndProc, as the VCL's Perform (and SendMessage to its
  // window) does.
  platform::win::LRESULT Perform(platform::win::UINT msg, platform::win::WPARAM wParam, platform::win::LPARAM lParam) {
    return WndProc(msg, wParam, lParam);
  }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnResize;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // The control's messages; descendants handle theirs and call the base for the rest. The base
  // turns the input messages into the events (see the top of this file); WM_KEYDOWN, WM_KEYUP
  // and WM_CHAR answer the key or character the handlers left (0 when one took it).
  virtual platform::win::LRESULT WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                         platform::win::LPARAM lParam);
  // Draws the control into its surface in the control's coordinates (the graphics hold the
  // surface's origin), clipped to `PaintRect()`: what lies outside keeps its pixels.
  virtual void Paint(platform::gdiplus::Graphics& g);
  // Right after Paint, its graphics gone, the paint still lasting: what the control draws
  // straight onto its bitmap (pixel by pixel, a figure inverted from what the paint left) over
  // the part `painted` (control coordinates) the paint covered. A paint of several parts calls
  // Paint and then Painted for each part in turn.
  virtual void Painted(const TRect& painted) {}
  // During a paint: the part of the surface it covers (all of it, or one of the parts
  // invalidated since the last paint); empty outside a paint.
  const TRect& PaintRect() const { return paintRect_; }
  // Whether a new paint starts from a clear surface; paint boxes keep theirs.
  virtual bool ClearsBeforePaint() const { return true; }
  virtual void Resize();
  virtual void FontChanged();
  virtual void TextChanged() {}
  virtual void VisibleChanged() {}
  // A windowed parent lays out its aligned children again.
  void RequestAlign();
  // Renders the surface when invalid (children included for windowed controls).
  virtual void RenderSurface();
  // A blank bitmap of the given size (at least 1 x 1) for the control to paint on; forms draw
  // into memory of their own (TCustomForm::SurfacePixels).
  virtual std::unique_ptr<platform::gdiplus::Bitmap> MakeSurface(int width, int height);

  std::unique_ptr<platform::gdiplus::Bitmap> surface_;
  // The part of the control the surface covers (the control's coordinates).
  TRect surfaceRect_;
  std::unique_ptr<TCanvas> canvas_;

 private:
  friend class TWinControl;
  platform::gdiplus::Bitmap* ensureSurface();
  // Whether the surface is there and covers the part that can be seen now.
  bool surfaceCurrent() const;
  // Marks `rect` (this control's coordinates) to be composed again by every parent, and the
  // form to be presented there.
  void damageParents(TRect rect);
  static TDirtyRects wholeSurface() {
    TDirtyRects whole;
    whole.SetWhole(kWholeSurface);
    return whole;
  }
  // Paints each part of `rects` (the surface's) on its own, one clip rectangle each.
  void paintParts(const std::vector<TRect>& rects);
  void parentFontChanged();
  void parentColorChanged();

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;
  std::string hint_;
  bool showHint_ = false;
  TCursor cursor_ = crDefault;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  bool updatingFont_ = false;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  TAlign align_ = alNone;
  TBasicAction* action_ = nullptr;
  TPopupMenu* popupMenu_ = nullptr;
  // What the next paint covers (this control's coordinates; beyond the surface when all of it).
  TDirtyRects dirty_ = wholeSurface();
  TRect paintRect_;
  bool painting_ = false;
};

class TWinControl : public TControl {
  ZORV_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* owner = nullptr);
  ~TWinControl() override;

  // The control's window: a child window of platform/win (under its parent's window), made on
  // first use, whose messages run the control's WndProc, so the control can post messages to
  // itself and register for touch. Forms answer their own window (forms.h).
  virtual platform::win::HWND Handle();
  virtual bool HandleAllocated() const { return windowHandle_ != 0; }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;
  const std::vector<TControl*>& ControlList() const { return controls_; }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // The visible, enabled child (searched into windowed children) under a client point, or null.
  TControl* ControlAtPos(int x, int y, bool allowDisabled = false, bool allLevels = true) const;
  bool ContainsControl(const TControl* control) const;

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  // The windowed children in Tab's order: the order they were put on this control, unless
  // SetTabOrder moved one. TabOrder is the control's place among its parent's (-1 without one).
  const std::vector<TWinControl*>& TabList() const { return tabList_; }
  int TabOrder() const;
  void SetTabOrder(int order);
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // Where the dotted focus mark is drawn over the control's paint while it has the focus;
  // empty for none. None by default: a drawing surface (the board's canvas, an overlay) shows
  // no mark and is not repainted when it gains or loses the focus; the standard controls say
  // where theirs goes (an edit has none, its caret shows the focus).
  virtual TRect FocusRect() const { return {}; }
  // The mark a little inside the control, for the controls that draw it round themselves.
  TRect InsetFocusRect() const { return {2, 2, Width() - 2, Height() - 2}; }

  const std::string& ImeName() const { return imeName_; }
  void SetImeName(const std::string& name) { imeName_ = name; }

  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  // The client area: the control less its window frame (forms' borders and caption bar).
  TRect ClientRect() const override;
  // The frame's widths (left, top, right, bottom in the fields of the same name).
  virtual TRect NonClientInsets() const { return {}; }
  // The area aligned children share: the client area less BorderWidth (and a panel's bevels).
  virtual TRect AdjustClientRect() const;
  // Lays out the aligned children within the client area (alTop, alBottom, alLeft, alRight,
  // then alClient, each in child order).
  void AlignControls();

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void KeyUp(std::uint16_t& key, TShiftState shift) override;

 protected:
  // Fills the control with its colour.
  void Paint(platform::gdiplus::Graphics& g) override;
  void RenderSurface() override;
  void Resize() override;
  void FontChanged() override;
  // A child was inserted or removed.
  virtual void ControlListChanged() {}

 private:
  friend class TControl;
  // The pixel at a point where the topmost visible child there decides it (an opaque pixel of
  // its own, with nothing above it); nullopt otherwise.
  std::optional<std::uint32_t> childPixel(int x, int y);
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  platform::win::HWND windowHandle_ = 0;
  bool tabStop_ = false;
  std::string imeName_;
  int borderWidth_ = 0;
  bool aligning_ = false;
};

// Controls without a window of their own (labels, paint boxes, tool buttons).
class TGraphicControl : public TControl {
  ZORV_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* owner = nullptr) : TControl(owner) {}
};

// A control whose windowed and graphic children see the same layout (panels, tool bars).
class TCustomControl : public TWinControl {
  ZORV_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* owner = nullptr) : TWinControl(owner) {}
};

// How DrawControlText lays a text out: on one line, or broken at words onto as many lines as
// the rectangle's width needs, with tabs expanded to every eighth column (DrawText's
// DT_WORDBREAK | DT_EXPANDTABS).
// Verbatim: one line drawn as typed (an "&" is shown, trailing blanks take their room), as edits
// show their text.
enum class TTextLayout { SingleLine, WordBreak, Verbatim };

// Text drawing shared by the controls' default looks: the font's family, pixel height, style
// and colour; horizontal alignment within the rectangle, centred vertically.
void DrawControlText(platform::gdiplus::Graphics& g, const TFont& font, const std::string& text, const TRect& r,
                     TAlignment alignment, TColor color, TTextLayout layout = TTextLayout::SingleLine);
// The key a caption marks, upper-cased: the character after a single "&" ("&&" shows an
// ampersand), else the letter or digit of a closing "(X)" written as such ("新增(I)"); 0 when
// none. Alt and that key run the control, the letter alone an item of an open menu.
char16_t CaptionAccelerator(const std::string& caption);
// The caption as shown: "&&" an ampersand, a single "&" left out (it marks the next character).
std::string CaptionShown(const std::string& caption);
// The width in pixels of one line of text drawn with TTextLayout::Verbatim in that font.
int VerbatimTextWidth(const TFont& font, const std::string& text);
// A one-pixel 3D frame (raised: highlight top-left, shadow bottom-right).
void DrawFrame3D(platform::gdiplus::Graphics& g, const TRect& r, bool raised);
void FillControlRect(platform::gdiplus::Graphics& g, const TRect& r, TColor color);
// The focus mark: a rectangle of dots, every other pixel of its edge (where x + y is even),
// in the text colour.
void DrawFocusRect(platform::gdiplus::Graphics& g, const TRect& r);

}  // namespace vcl
