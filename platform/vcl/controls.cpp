#include "platform/vcl/controls.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/status.h"
#include "platform/utf.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/page_control.h"

namespace vcl {

namespace gdip = platform::gdiplus;

ZORV_PUBLISHED(TControl,
  prop("Align", &Self::Align, &Self::SetAlign),
  prop("Enabled", &Self::Enabled, &Self::SetEnabled),
  prop("Height", &Self::Height, &Self::SetHeight),
  prop("Hint", &Self::Hint, &Self::SetHint),
  prop("Left", &Self::Left, &Self::SetLeft),
  prop("ShowHint", &Self::ShowHint, &Self::SetShowHint),
  prop("Top", &Self::Top, &Self::SetTop),
  prop("Visible", &Self::Visible, &Self::SetVisible),
  prop("Width", &Self::Width, &Self::SetWidth))
ZORV_PUBLISHED(TWinControl,
  prop("ImeName", &Self::ImeName, &Self::SetImeName),
  prop("TabStop", &Self::TabStop, &Self::SetTabStop))
ZORV_PUBLISHED(TGraphicControl)
ZORV_PUBLISHED(TCustomControl)

// ---------------------------------------------------------------------------------------------
// Drawing helpers

void FillControlRect(gdip::Graphics& g, const TRect& r, TColor color) {
  if (r.Width() <= 0 || r.Height() <= 0 || color == clNone) return;
  g.fillRectangle(gdip::Brush::solid(ColorToArgb(color)),
                  gdip::RectF{float(r.Left), float(r.Top), float(r.Width()), float(r.Height())});
}

void DrawFrame3D(gdip::Graphics& g, const TRect& r, bool raised) {
  if (r.Width() <= 1 || r.Height() <= 1) return;
  const gdip::Pen light(ColorToArgb(raised ? clBtnHighlight : clBtnShadow));
  const gdip::Pen dark(ColorToArgb(raised ? clBtnShadow : clBtnHighlight));
  // Pixel centres: a one-pixel line along the edge pixels.
  const float l = r.Left + 0.5f, t = r.Top + 0.5f, rr = r.Right - 0.5f, b = r.Bottom - 0.5f;
  g.drawLine(light, {l, b}, {l, t});
  g.drawLine(light, {l, t}, {rr, t});
  g.drawLine(dark, {rr, t}, {rr, b});
  g.drawLine(dark, {rr, b}, {l, b});
}

void DrawFocusRect(gdip::Graphics& g, const TRect& r) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  const gdip::Brush dot = gdip::Brush::solid(ColorToArgb(clWindowText));
  auto put = [&](int x, int y) {
    if ((x + y) % 2 == 0) g.fillRectangle(dot, gdip::RectF{float(x), float(y), 1.0f, 1.0f});
  };
  for (int x = r.Left; x < r.Right; ++x) {
    put(x, r.Top);
    put(x, r.Bottom - 1);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    put(r.Left, y);
    put(r.Right - 1, y);
  }
}

namespace win = platform::win;

namespace {

// Bit 16 of a mouse message's wParam: Alt held (see ShiftToMouseKeys).
constexpr platform::win::WPARAM kMouseKeyAlt = 0x10000;

TMouseButton buttonOfMessage(platform::win::UINT msg) {
  switch (msg) {
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
    case win::WM_RBUTTONDBLCLK: return mbRight;
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONUP:
    case win::WM_MBUTTONDBLCLK: return mbMiddle;
    default: return mbLeft;
  }
}

// Watches a control through a free notification: `watched` turns null when it is freed.
struct ControlWatch : TComponent {
  TControl* watched;
  explicit ControlWatch(TControl* c) : watched(c) { FreeNotification(c); }
  void Notification(TComponent* c, TOperation op) override {
    if (op == opRemove && c == watched) watched = nullptr;
  }
};


gdip::FontFamily familyOf(const std::string& name) {
  const std::u16string wide = platform::utf8ToUtf16(name);
  try {
    return gdip::FontFamily::find(wide);
  } catch (const gdip::Error&) {
    return gdip::FontFamily::resolve(wide).family;
  }
}

int gdipStyle(const TFont& font) {
  int style = gdip::FontStyleRegular;
  const TFontStyles s = font.GetStyle();
  if (s.Contains(fsBold)) style |= gdip::FontStyleBold;
  if (s.Contains(fsItalic)) style |= gdip::FontStyleItalic;
  if (s.Contains(fsUnderline)) style |= gdip::FontStyleUnderline;
  if (s.Contains(fsStrikeOut)) style |= gdip::FontStyleStrikeout;
  return style;
}

// Tabs replaced by blanks up to the next multiple of eight columns of their line.
std::string expandTabs(const std::string& text) {
  std::string out;
  std::size_t column = 0;
  for (char c : text) {
    if (c == '\t') {
      const std::size_t blanks = 8 - column % 8;
      out.append(blanks, ' ');
      column += blanks;
      continue;
    }
    out.push_back(c);
    // Columns count characters: continuation bytes of UTF-8 take none.
    if (c == '\n' || c == '\r') column = 0;
    else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
  }
  return out;
}

}  // namespace

namespace {

gdip::Font controlFont(const TFont& font) {
  // A negative height is the character (em) height in pixels; a positive one the cell height,
  // of which the em takes the larger part.
  const int h = font.GetHeight();
  const float em = h < 0 ? float(-h) : std::max(1.0f, h * 0.8f);
  return gdip::Font(familyOf(font.GetName()), em, gdipStyle(font), gdip::UnitPixel);
}

gdip::StringFormat controlTextFormat(TTextLayout layout) {
  // Controls draw their captions as GDI does: exactly in place, without GDI+'s padding.
  gdip::StringFormat format = gdip::StringFormat::genericTypographic();
  const bool verbatim = layout == TTextLayout::Verbatim;
  format.setFlags(layout == TTextLayout::WordBreak ? 0
                  : verbatim ? gdip::StringFormatFlagsNoWrap | gdip::StringFormatFlagsMeasureTrailingSpaces
                             : gdip::StringFormatFlagsNoWrap);
  format.setHotkeyPrefix(verbatim ? gdip::HotkeyPrefixNone : gdip::HotkeyPrefixHide);
  return format;
}

}  // namespace

void DrawControlText(gdip::Graphics& g, const TFont& font, const std::string& text, const TRect& r,
                     TAlignment alignment, TColor color, TTextLayout layout) {
  if (text.empty() || r.Width() <= 0 || r.Height() <= 0) return;
  const bool wordBreak = layout == TTextLayout::WordBreak;
  const gdip::Font gf = controlFont(font);
  gdip::StringFormat format = controlTextFormat(layout);
  format.setAlignment(alignment == taCenter         ? gdip::StringAlignmentCenter
                      : alignment == taRightJustify ? gdip::StringAlignmentFar
                                                    : gdip::StringAlignmentNear);
  format.setLineAlignment(gdip::StringAlignmentCenter);
  g.drawString(platform::utf8ToUtf16(wordBreak ? expandTabs(text) : text), gf,
               gdip::RectF{float(r.Left), float(r.Top), float(r.Width()), float(r.Height())}, &format,
               gdip::Brush::solid(ColorToArgb(color)));
}

namespace {
char16_t upperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }
bool asciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

char16_t CaptionAccelerator(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const std::u16string rest = platform::utf8ToUtf16(caption.substr(i + 1));
    return rest.empty() ? 0 : upperAscii(rest.front());
  }
  // No "&": a closing "(X)", as captions whose marked letter stands apart are written.
  const std::size_t n = caption.size();
  if (n >= 3 && caption[n - 1] == ')' && caption[n - 3] == '(' && asciiAlnum(caption[n - 2]))
    return upperAscii(static_cast<char16_t>(caption[n - 2]));
  return 0;
}

std::string CaptionShown(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

int VerbatimTextWidth(const TFont& font, const std::string& text) {
  if (text.empty()) return 0;
  const gdip::StringFormat format = controlTextFormat(TTextLayout::Verbatim);
  gdip::Bitmap scratch(1, 1);
  gdip::Graphics g(scratch);
  const auto metrics = g.measureString(platform::utf8ToUtf16(text), controlFont(font), {0, 0, 0, 0}, &format);
  return static_cast<int>(std::lround(metrics.bounds.Width));
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  font_->OnChange = [this](platform::TObject*) {
    if (!updatingFont_) parentFont_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  SetAction(nullptr);
  SetPopupMenu(nullptr);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EComponentError("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

TCustomForm* TControl::GetParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  // Where the control was, in its new coordinates.
  const TRect was{left_ - left, top_ - top, left_ - left + width_, top_ - top + height_};
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (resized) {
    Invalidate();
    Resize();
  }
  if (parent_) {
    // The parents show again where it was and where it is, as a window system exposes them.
    if (visible_) {
      damageParents(was);
      damageParents({0, 0, width_, height_});
    }
    if (align_ != alNone) RequestAlign();
  }
}

void TControl::ClientToParentForm(int& x, int& y) const {
  for (const TControl* c = this; c->parent_; c = c->parent_) {
    x += c->left_;
    y += c->top_;
  }
}

void TControl::ClientToScreen(int& x, int& y) const {
  const TControl* c = this;
  for (; c->parent_; c = c->parent_) {
    x += c->left_;
    y += c->top_;
  }
  // c is the top control: a form adds its position and frame.
  if (const auto* w = dynamic_cast<const TWinControl*>(c)) {
    const TRect in = w->NonClientInsets();
    x += c->left_ + in.Left;
    y += c->top_ + in.Top;
  } else {
    x += c->left_;
    y += c->top_;
  }
}

void TControl::ScreenToClient(int& x, int& y) const {
  int ox = 0, oy = 0;
  ClientToScreen(ox, oy);
  x -= ox;
  y -= oy;
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  detail::CursorsChanged();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
  if (parent_) {
    // Only where it lies changes: its pixels come or go there.
    damageParents({0, 0, width_, height_});
    if (align_ != alNone) RequestAlign();
  }
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Invalidate();
}

void TControl::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  TextChanged();
  Invalidate();
}

void TControl::SetHint(const std::string& hint) { hint_ = hint; }

void TControl::SetFont(TFont* font) {
  if (font && font != font_.get()) font_->Assign(font);
}

void TControl::SetParentFont(bool v) {
  parentFont_ = v;
  if (v) parentFontChanged();
}

void TControl::parentFontChanged() {
  if (!parentFont_ || !parent_) return;
  updatingFont_ = true;
  font_->Assign(parent_->Font());
  updatingFont_ = false;
}

void TControl::SetColor(TColor color) {
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  Invalidate();
  if (auto* w = dynamic_cast<TWinControl*>(this))
    for (TControl* c : w->controls_) c->parentColorChanged();
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  if (v) parentColorChanged();
}

void TControl::parentColorChanged() {
  if (!parentColor_ || !parent_) return;
  SetColor(parent_->Color());
  parentColor_ = true;
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (parent_) parent_->AlignControls();
}

void TControl::SetAction(TBasicAction* action) {
  LinkAction(*this, *this, action_, action);
}

void TControl::ActionChange(bool) {
  if (auto* a = dynamic_cast<TCustomAction*>(action_)) {
    SetCaption(a->Caption());
    SetEnabled(a->Enabled());
    SetHint(a->Hint());
    SetVisible(a->Visible());
  }
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  if (popupMenu_) RemoveFreeNotification(popupMenu_);
  popupMenu_ = menu;
  if (popupMenu_) FreeNotification(popupMenu_);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == action_) action_ = nullptr;
  if (component == popupMenu_) popupMenu_ = nullptr;
}

namespace {

// A form shown on a display sends its pixels again once they changed (`rect`: the form's
// coordinates).
void presentTopForm(TControl* control, const TRect& rect = kWholeSurface) {
  while (control->Parent()) control = control->Parent();
  if (auto* form = dynamic_cast<TCustomForm*>(control)) detail::FormNeedsPresent(*form, rect);
}

}  // namespace

void TControl::Invalidate() {
  dirty_.SetWhole(kWholeSurface);
  // Its surface lies within its bounds: the parents compose it again there and nowhere else.
  if (parent_)
    damageParents({0, 0, width_, height_});
  else
    presentTopForm(this);
}

void TControl::Invalidate(const TRect& rect) {
  const TRect r = IntersectRect(rect, {0, 0, width_, height_});
  if (r.IsEmpty()) return;
  dirty_.Add(r);
  damageParents(r);
}

void TControl::damageParents(TRect rect) {
  TControl* c = this;
  for (TWinControl* p = parent_; p; c = p, p = p->parent_) {
    const TRect in = p->NonClientInsets();
    rect = IntersectRect(OffsetRect(rect, c->left_ + in.Left, c->top_ + in.Top), {0, 0, p->width_, p->height_});
    if (rect.IsEmpty()) return;
    p->dirty_.Add(rect);
  }
  presentTopForm(c, rect);
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  TControl* top = this;
  while (top->parent_) top = top->parent_;
  top->RenderSurface();
}

gdip::Bitmap* TControl::Surface() {
  RenderSurface();
  return surface_.get();
}

namespace {

// Whether a control of this size can have a surface its parent composes.
bool composable(int width, int height) {
  return width > 0 && height > 0 && width <= gdip::kMaxDrawnBitmapSide && height <= gdip::kMaxDrawnBitmapSide;
}

}  // namespace

TRect TControl::VisibleRect() const {
  // Worked out in 64 bits: positions far off (up to the integer range) add up.
  std::int64_t left = 0, top = 0, right = width_, bottom = height_;
  std::int64_t dx = 0, dy = 0;  // this control's origin in the current parent's coordinates
  const TControl* c = this;
  for (const TWinControl* p = parent_; p; c = p, p = p->parent_) {
    const TRect in = p->NonClientInsets();
    const TRect client = p->ClientRect();
    dx += std::int64_t{c->left_} + in.Left;
    dy += std::int64_t{c->top_} + in.Top;
    left = std::max(left, std::int64_t{in.Left} - dx);
    top = std::max(top, std::int64_t{in.Top} - dy);
    right = std::min(right, std::int64_t{in.Left} + client.Width() - dx);
    bottom = std::min(bottom, std::int64_t{in.Top} + client.Height() - dy);
    if (left >= right || top >= bottom) return {};
  }
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

bool TControl::surfaceCurrent() const { return surface_ && surfaceRect_ == VisibleRect(); }

std::optional<std::uint32_t> TControl::ShownPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
  if (!composable(width_, height_)) return std::nullopt;  // shows nothing, its children neither
  if (!VisibleRect().Contains({x, y})) return std::nullopt;
  if (surfaceCurrent() && !dirty_.Contains({x, y})) return surface_->pixel(x - surfaceRect_.Left, y - surfaceRect_.Top);
  if (auto* windowed = dynamic_cast<TWinControl*>(this))
    if (const auto px = windowed->childPixel(x, y)) return px;
  gdip::Bitmap* surface = Surface();
  if (!surface) return std::nullopt;
  return surface->pixel(x - surfaceRect_.Left, y - surfaceRect_.Top);
}

gdip::Bitmap* TControl::SurfaceBitmap() {
  // What is drawn on it outside a paint shows once the parents compose its pixels again, which
  // lie within its bounds.
  if (!painting_) {
    if (parent_)
      damageParents({0, 0, width_, height_});
    else
      presentTopForm(this);
  }
  return ensureSurface();
}

gdip::Bitmap* TControl::SurfaceBitmap(const TRect& changed) {
  gdip::Bitmap* surface = ensureSurface();
  if (!painting_) damageParents(IntersectRect(changed, {0, 0, width_, height_}));
  return surface;
}

TCanvas* TControl::Canvas() {
  if (!canvas_)
    canvas_ = std::make_unique<TCanvas>([this] { return SurfaceBitmap(); }, [this] { return paintRect_; },
                                        [this] { return SurfaceOrigin(); });
  return canvas_.get();
}

gdip::Bitmap* TControl::ensureSurface() {
  // A control larger than a bitmap its parent can compose has no surface: it shows nothing,
  // and the parent composes everything else. Nor has a control of which nothing can be seen.
  const TRect visible = composable(width_, height_) ? VisibleRect() : TRect{};
  if (visible.IsEmpty()) {
    surface_.reset();
    surfaceRect_ = {};
    return nullptr;
  }
  if (surface_ && surfaceRect_ != visible && ClearsBeforePaint() && surface_->width() == visible.Width() &&
      surface_->height() == visible.Height()) {
    // Scrolled within parents of its size: the same bitmap serves for the part now in view,
    // all of it painted again.
    surfaceRect_ = visible;
    dirty_.SetWhole(kWholeSurface);
  }
  if (!surface_ || surfaceRect_ != visible) {
    // A paint box keeps what was drawn on it where it can still be seen.
    std::unique_ptr<gdip::Bitmap> old;
    const TRect kept = surface_ && !ClearsBeforePaint() ? IntersectRect(surfaceRect_, visible) : TRect{};
    if (!kept.IsEmpty())
      old = std::move(surface_);
    else
      surface_.reset();  // first: a new one may reuse the old one's memory
    const TRect before = surfaceRect_;
    surface_ = MakeSurface(visible.Width(), visible.Height());
    surfaceRect_ = visible;
    if (old) {
      gdip::Graphics g(*surface_);
      g.setCompositingMode(gdip::CompositingModeSourceCopy);
      g.drawImage(*old, gdip::RectF{float(kept.Left - visible.Left), float(kept.Top - visible.Top), float(kept.Width()),
                                    float(kept.Height())},
                  gdip::RectF{float(kept.Left - before.Left), float(kept.Top - before.Top), float(kept.Width()),
                              float(kept.Height())});
    }
    dirty_.SetWhole(kWholeSurface);
  }
  return surface_.get();
}

std::unique_ptr<gdip::Bitmap> TControl::MakeSurface(int width, int height) {
  return std::make_unique<gdip::Bitmap>(width, height);
}

std::unique_ptr<gdip::Graphics> TControl::SurfaceGraphics() {
  if (!surface_) return nullptr;
  return std::make_unique<gdip::Graphics>(*surface_, gdip::PointF{float(surfaceRect_.Left), float(surfaceRect_.Top)});
}

void TControl::RenderSurface() {
  paintRect_ = {};
  if (!ensureSurface()) return;
  // What cannot be seen is not painted; a part that comes into view gets a new surface, all
  // of it painted.
  const std::vector<TRect> rects = dirty_.Within(surfaceRect_);
  dirty_.Clear();  // a paint handler may invalidate again
  paintParts(rects);
}

void TControl::paintParts(const std::vector<TRect>& rects) {
  painting_ = true;
  struct Done {
    TControl& control;
    ~Done() {
      control.painting_ = false;
      control.paintRect_ = {};
    }
  } done{*this};
  // A clip of one box each: many-box clips slow every drawing call of the graphics layer.
  for (const TRect& rect : rects) {
    paintRect_ = rect;
    {
      const std::unique_ptr<gdip::Graphics> g = SurfaceGraphics();
      if (rect != surfaceRect_)
        g->setClip(gdip::RectF{float(rect.Left), float(rect.Top), float(rect.Width()), float(rect.Height())});
      if (ClearsBeforePaint()) g->clear(0);
      Paint(*g);
      // The focus mark, drawn here once for every control that takes the focus.
      if (auto* w = dynamic_cast<TWinControl*>(this); w && w->TabStop() && w->Focused()) DrawFocusRect(*g, w->FocusRect());
    }
    Painted(rect);
  }
}

void TControl::Paint(gdip::Graphics&) {}

platform::win::WPARAM ShiftToMouseKeys(TShiftState shift) {
  platform::win::WPARAM keys = 0;
  if (shift.Contains(ssLeft)) keys |= win::MK_LBUTTON;
  if (shift.Contains(ssRight)) keys |= win::MK_RBUTTON;
  if (shift.Contains(ssShift)) keys |= win::MK_SHIFT;
  if (shift.Contains(ssCtrl)) keys |= win::MK_CONTROL;
  if (shift.Contains(ssMiddle)) keys |= win::MK_MBUTTON;
  if (shift.Contains(ssAlt)) keys |= kMouseKeyAlt;
  return keys;
}

TShiftState MouseKeysToShift(platform::win::WPARAM keys) {
  TShiftState shift;
  if (keys & win::MK_LBUTTON) shift.Include(ssLeft);
  if (keys & win::MK_RBUTTON) shift.Include(ssRight);
  if (keys & win::MK_SHIFT) shift.Include(ssShift);
  if (keys & win::MK_CONTROL) shift.Include(ssCtrl);
  if (keys & win::MK_MBUTTON) shift.Include(ssMiddle);
  if (keys & kMouseKeyAlt) shift.Include(ssAlt);
  return shift;
}

platform::win::LPARAM ShiftToKeyParam(TShiftState shift) {
  platform::win::LPARAM param = 0;
  for (int i = 0; i <= static_cast<int>(ssDouble); ++i)
    if (shift.Contains(static_cast<TShiftStateItem>(i))) param |= platform::win::LPARAM{1} << i;
  return param;
}

TShiftState KeyParamToShift(platform::win::LPARAM param) {
  TShiftState shift;
  for (int i = 0; i <= static_cast<int>(ssDouble); ++i)
    if (param & (platform::win::LPARAM{1} << i)) shift.Include(static_cast<TShiftStateItem>(i));
  return shift;
}

platform::win::LRESULT TControl::WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                         platform::win::LPARAM lParam) {
  const int x = win::GetXLParam(lParam), y = win::GetYLParam(lParam);
  switch (msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
      MouseDown(buttonOfMessage(msg), MouseKeysToShift(wParam), x, y);
      return 0;
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDBLCLK: {
      TShiftState shift = MouseKeysToShift(wParam);
      shift.Include(ssDouble);
      const TMouseButton button = buttonOfMessage(msg);
      // The control may be freed by its own handlers.
      ControlWatch watch(this);
      MouseDown(button, shift, x, y);
      if (watch.watched && button == mbLeft) DblClick();
      return 0;
    }
    case win::WM_MOUSEMOVE:
      MouseMove(MouseKeysToShift(wParam), x, y);
      return 0;
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONUP: {
      const TMouseButton button = buttonOfMessage(msg);
      ControlWatch watch(this);
      if (button == mbLeft && ClientRect().Contains({x, y})) Click();
      if (watch.watched && button == mbRight)
        if (TCustomForm* form = GetParentForm()) {
          int fx = x, fy = y;
          if (form != this) ClientToParentForm(fx, fy);
          form->popupAt(this, fx, fy);
        }
      if (watch.watched) MouseUp(button, MouseKeysToShift(wParam), x, y);
      return 0;
    }
    case CN_KEYDOWN: {
      // Tab and Shift+Tab are dialog keys: the focus goes to the next control. A control that
      // wants them answers CN_KEYDOWN itself.
      const TShiftState shift = KeyParamToShift(lParam);
      auto* self = dynamic_cast<TWinControl*>(this);
      TCustomForm* form = GetParentForm();
      if (!self || !form || shift.Contains(ssAlt)) return 0;
      // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Down and Ctrl+Page Up turn the form's pages.
      const bool pageKey = wParam == VK_TAB || wParam == VK_NEXT || wParam == VK_PRIOR;
      if (shift.Contains(ssCtrl) && pageKey) {
        TPageControl* pages = TPageControl::ForKeys(*self);
        if (!pages) return 0;
        pages->SelectNextPage(wParam == VK_TAB ? !shift.Contains(ssShift) : wParam == VK_NEXT);
        return 1;
      }
      if (wParam != VK_TAB || shift.Contains(ssCtrl)) return 0;
      form->SelectNext(form == this ? nullptr : self, !shift.Contains(ssShift));
      return 1;
    }
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
      if (auto* w = dynamic_cast<TWinControl*>(this); w && !w->FocusRect().IsEmpty()) Invalidate(w->FocusRect());  // the focus mark comes or goes
      return 0;
    case win::WM_KEYDOWN: {
      auto key = static_cast<std::uint16_t>(wParam);
      KeyDown(key, KeyParamToShift(lParam));
      return key;
    }
    case win::WM_KEYUP: {
      auto key = static_cast<std::uint16_t>(wParam);
      KeyUp(key, KeyParamToShift(lParam));
      return key;
    }
    case win::WM_CHAR: {
      auto ch = static_cast<char16_t>(wParam);
      KeyPress(ch);
      return ch;
    }
    default: return 0;
  }
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::FontChanged() { Invalidate(); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
  // An OnClick of the control's own wins; otherwise the linked action runs.
  if (OnClick)
    OnClick(this);
  else if (action_)
    action_->Execute();
}

bool TControl::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
  bool handled = false;
  if (OnMouseWheel) {
    int sx = x, sy = y;
    ClientToScreen(sx, sy);
    OnMouseWheel(this, shift, wheelDelta, {sx, sy}, handled);
  }
  return handled;
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::KeyDown(std::uint16_t&, TShiftState) {}
void TControl::KeyPress(char16_t&) {}
void TControl::KeyUp(std::uint16_t&, TShiftState) {}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

platform::win::HWND TWinControl::Handle() {
  if (!windowHandle_) {
    const platform::win::HWND parent = Parent() ? Parent()->Handle() : 0;
    // The window's messages run on this thread; the control outlives its window.
    windowHandle_ = win::CreateWindow(
        ClassName(), Name(),
        [this](platform::win::HWND, platform::win::UINT msg, platform::win::WPARAM w, platform::win::LPARAM l) {
          return WndProc(msg, w, l);
        },
        parent);
    if (!windowHandle_) throw std::runtime_error("Error creating window \"" + ClassName() + "\"");
  }
  return windowHandle_;
}

TWinControl::~TWinControl() {
  // A focused control loses the focus while it is still a windowed control (the form tells it
  // through its WndProc), then its window goes: no message reaches it afterwards.
  if (TCustomForm* form = GetParentForm(); form && form != this && form->ActiveControl() == this)
    form->SetActiveControl(nullptr);
  if (windowHandle_) win::DestroyWindow(std::exchange(windowHandle_, 0));
  // Owned components go first, while this control is still whole; children owned elsewhere
  // only lose their parent.
  DestroyComponents();
  TCustomForm* form = GetParentForm();
  for (TControl* c : controls_) {
    if (form) form->ControlRemoved(c);
    c->parent_ = nullptr;
  }
  controls_.clear();
  tabList_.clear();
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw std::out_of_range("Control index out of bounds");
  return controls_[static_cast<std::size_t>(index)];
}

void TWinControl::InsertControl(TControl* control) {
  if (!control || control->parent_ == this) return;
  if (auto* w = dynamic_cast<TWinControl*>(control); w && w->ContainsControl(this))
    throw EComponentError("A control cannot be the parent of its own parent");
  if (control->parent_) control->parent_->RemoveControl(control);
  controls_.push_back(control);
  if (auto* w = dynamic_cast<TWinControl*>(control)) tabList_.push_back(w);
  control->parent_ = this;
  control->parentFontChanged();
  control->parentColorChanged();
  if (control->align_ != alNone) AlignControls();
  ControlListChanged();
  Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  std::erase(tabList_, control);
  control->parent_ = nullptr;
  if (TCustomForm* form = GetParentForm()) form->ControlRemoved(control);
  if (control->align_ != alNone) AlignControls();
  ControlListChanged();
  Invalidate();
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  std::erase(list, this);
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->parent_)
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(int x, int y, bool allowDisabled, bool allLevels) const {
  // The last child is the topmost.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
    if (!c->BoundsRect().Contains({x, y})) continue;
    if (allLevels)
      if (auto* w = dynamic_cast<TWinControl*>(c)) {
        const TRect in = w->NonClientInsets();
        if (TControl* inner = w->ControlAtPos(x - c->Left() - in.Left, y - c->Top() - in.Top, allowDisabled, true))
          return inner;
      }
    return c;
  }
  return nullptr;
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  const TCustomForm* form = GetParentForm();
  return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(); form && form != this) form->SetActiveControl(this);
}

void TWinControl::SetBorderWidth(int v) {
  if (v == borderWidth_) return;
  borderWidth_ = std::max(0, v);
  AlignControls();
  Invalidate();
}

TRect TWinControl::ClientRect() const {
  const TRect in = NonClientInsets();
  return {0, 0, std::max(0, Width() - in.Left - in.Right), std::max(0, Height() - in.Top - in.Bottom)};
}

TRect TWinControl::AdjustClientRect() const {
  TRect r = ClientRect();
  r.Left += borderWidth_;
  r.Top += borderWidth_;
  r.Right -= borderWidth_;
  r.Bottom -= borderWidth_;
  return r;
}

void TWinControl::AlignControls() {
  if (aligning_) return;
  aligning_ = true;
  TRect r = AdjustClientRect();
  auto place = [&](TAlign which) {
    for (TControl* c : controls_) {
      if (c->align_ != which || !c->Visible()) continue;
      switch (which) {
        case alTop:
          c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
          r.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
          r.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
          r.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
          r.Right -= c->Width();
          break;
        case alClient:
          c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
          break;
        default:
          break;
      }
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
  aligning_ = false;
}

void TWinControl::Resize() {
  AlignControls();
  TControl::Resize();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* c : controls_) c->parentFontChanged();
}

void TWinControl::RenderSurface() {
  const bool current = surfaceCurrent();
  if (!NeedsPaint() && current) return;
  // The base paint forgets what it covered: the children are composed within the same parts.
  const std::vector<TRect> rects = current ? dirty_.Within(surfaceRect_) : std::vector<TRect>{kWholeSurface};
  TControl::RenderSurface();
  if (!surface_ || rects.empty()) return;
  const std::unique_ptr<gdip::Graphics> g = SurfaceGraphics();
  const TRect in = NonClientInsets();
  const TRect client = ClientRect();
  const TRect clientArea =
      IntersectRect({in.Left, in.Top, in.Left + client.Width(), in.Top + client.Height()}, surfaceRect_);
  g->setInterpolationMode(gdip::InterpolationModeNearestNeighbor);
  for (const TRect& rect : rects) {
    const TRect area = IntersectRect(clientArea, rect);
    if (area.IsEmpty()) continue;
    g->setClip(gdip::RectF{float(area.Left), float(area.Top), float(area.Width()), float(area.Height())});
    for (TControl* c : controls_) {
      if (!c->Visible()) continue;
      gdip::Bitmap* child = c->Surface();
      if (!child) continue;
      // The child's surface is its visible part, which lies within this surface.
      const TPoint at = c->SurfaceOrigin();
      g->drawImage(*child, gdip::RectF{float(in.Left + c->Left() + at.X), float(in.Top + c->Top() + at.Y),
                                       float(child->width()), float(child->height())});
    }
  }
}

std::optional<std::uint32_t> TWinControl::childPixel(int x, int y) {
  // Composing draws the children in order over the paint, within the client area.
  const TRect in = NonClientInsets();
  const TRect client = ClientRect();
  if (x < in.Left || y < in.Top || x >= in.Left + client.Width() || y >= in.Top + client.Height()) return std::nullopt;
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible()) continue;
    const auto px = c->ShownPixel(x - in.Left - c->Left(), y - in.Top - c->Top());
    if (!px || (*px >> 24) == 0) continue;
    if ((*px >> 24) == 255) return px;
    return std::nullopt;  // blended with what lies below
  }
  return std::nullopt;
}

void TWinControl::Paint(gdip::Graphics& g) { FillControlRect(g, {0, 0, Width(), Height()}, Color()); }

void TWinControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Pressing a windowed control that takes the focus focuses it, as Windows does.
  if (button == mbLeft && tabStop_ && CanFocus()) SetFocus();
  TControl::MouseDown(button, shift, x, y);
}

void TWinControl::KeyDown(std::uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(std::uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

}  // namespace vcl
