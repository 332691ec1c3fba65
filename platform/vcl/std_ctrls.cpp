#include "platform/vcl/std_ctrls.h"

#include <algorithm>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/menus.h"
#include "platform/gdiplus/pen.h"
#include "platform/utf.h"
#include "platform/win/clipboard.h"
#include "platform/vcl/forms.h"

#include "combo_list_window.h"

namespace vcl {

namespace gdip = platform::gdiplus;

ZORV_PUBLISHED(TButton,
  prop("Action", &Self::Action, &Self::SetAction),
  prop("Cancel", &Self::Cancel, &Self::SetCancel),
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("Default", &Self::Default, &Self::SetDefault),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("ModalResult", &Self::ModalResult, &Self::SetModalResult),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu))
ZORV_PUBLISHED(TCustomEdit)
ZORV_PUBLISHED(TEdit,
  prop("Color", &Self::Color, &Self::SetColor),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("MaxLength", &Self::MaxLength, &Self::SetMaxLength),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly),
  prop("Text", &Self::Text, &Self::SetText))
ZORV_PUBLISHED(TMemo,
  prop("Color", &Self::Color, &Self::SetColor),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("Lines", &Self::Lines, &Self::SetLines),
  prop("MaxLength", &Self::MaxLength, &Self::SetMaxLength),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly),
  prop("WantReturns", &Self::WantReturns, &Self::SetWantReturns),
  prop("WordWrap", &Self::WordWrap, &Self::SetWordWrap))
ZORV_PUBLISHED(TLabel,
  prop("Alignment", &Self::Alignment, &Self::SetAlignment),
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("Color", &Self::Color, &Self::SetColor),
  prop("FocusControl", &Self::FocusControl, &Self::SetFocusControl),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  prop("Transparent", &Self::Transparent, &Self::SetTransparent))
ZORV_PUBLISHED(TButtonControl)
ZORV_PUBLISHED(TCheckBox,
  prop("Action", &Self::Action, &Self::SetAction),
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("Checked", &Self::Checked, &Self::SetChecked),
  prop("Color", &Self::Color, &Self::SetColor),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu))
ZORV_PUBLISHED(TRadioButton,
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("Checked", &Self::Checked, &Self::SetChecked),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont))
ZORV_PUBLISHED(TCustomComboBox)
ZORV_PUBLISHED(TComboBox,
  prop("Color", &Self::Color, &Self::SetColor),
  prop("DropDownCount", &Self::DropDownCount, &Self::SetDropDownCount),
  prop("Font", &Self::Font, &Self::SetFont),
  prop("ItemIndex", &Self::ItemIndex, &Self::SetItemIndex),
  prop("Items", &Self::Items, &Self::SetItems),
  prop("ParentFont", &Self::ParentFont, &Self::SetParentFont),
  prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  prop("Style", &Self::Style, &Self::SetStyle),
  prop("Text", &Self::Text, &Self::SetText))

namespace {

void popUtf8Char(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}

std::size_t utf8Length(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

enum class TTyped { Ignored, Kept, Changed };

// A typed character applied to an edit's text: Backspace removes the last character, printable
// characters are appended up to maxLength characters (0: no limit), others are not taken.
TTyped typeInto(std::string& text, char16_t key, int maxLength) {
  if (key == u'\b') {
    if (text.empty()) return TTyped::Kept;
    popUtf8Char(text);
    return TTyped::Changed;
  }
  if (key < 0x20) return TTyped::Ignored;
  if (maxLength > 0 && utf8Length(text) >= static_cast<std::size_t>(maxLength)) return TTyped::Kept;
  text += platform::utf16ToUtf8(std::u16string(1, key));
  return TTyped::Changed;
}

void drawCheckMark(gdip::Graphics& g, int x, int y, int size, bool round, bool checked, bool enabled) {
  const TRect box{x, y, x + size, y + size};
  if (round) {
    g.fillEllipse(gdip::Brush::solid(ColorToArgb(enabled ? clWindow : clBtnFace)),
                  {float(x), float(y), float(size - 1), float(size - 1)});
    g.drawEllipse(gdip::Pen(ColorToArgb(clBtnShadow)), {float(x), float(y), float(size - 1), float(size - 1)});
    if (checked)
      g.fillEllipse(gdip::Brush::solid(ColorToArgb(clWindowText)),
                    {float(x + 4), float(y + 4), float(size - 9), float(size - 9)});
    return;
  }
  FillControlRect(g, box, enabled ? clWindow : clBtnFace);
  DrawFrame3D(g, box, false);
  if (checked) {
    const gdip::Pen pen(ColorToArgb(clWindowText), 2.0f);
    g.drawLine(pen, {x + 3.0f, y + size / 2.0f}, {x + size / 2.5f, y + size - 4.0f});
    g.drawLine(pen, {x + size / 2.5f, y + size - 4.0f}, {x + size - 3.0f, y + 3.0f});
  }
}

}  // namespace

// TButton

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TButton::Click() {
  if (modalResult_ != 0)
    if (TCustomForm* form = GetParentForm()) form->SetModalResult(modalResult_);
  TWinControl::Click();
}

void TButton::KeyDown(std::uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // Space presses a focused button.
  if (key == VK_SPACE) {
    key = 0;
    Click();
  }
}

void TButton::Paint(gdip::Graphics& g) {
  const TRect r{0, 0, Width(), Height()};
  FillControlRect(g, r, clBtnFace);
  DrawFrame3D(g, r, true);
  if (default_) DrawFrame3D(g, {1, 1, Width() - 1, Height() - 1}, true);
  DrawControlText(g, *Font(), Caption(), r, taCenter, Enabled() ? Font()->GetColor() : clGrayText);
}

// TCustomEdit

namespace {
constexpr int kEditTextLeft = 3;
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
  SetCursor(crIBeam);
}

void TCustomEdit::TextChanged() {
  // Text set by code puts the caret at its end, so typing goes on after it.
  if (!editing_) caret_ = anchor_ = static_cast<int>(platform::utf8ToUtf16(Text()).size());
  if (OnChange) OnChange(this);
}

void TCustomEdit::setTextKeepingCaret(const std::string& text, int caret) {
  editing_ = true;
  caret_ = anchor_ = caret;
  SetText(text);
  editing_ = false;
  Invalidate();
}

void TCustomEdit::SetSelStart(int v) {
  const int n = static_cast<int>(platform::utf8ToUtf16(Text()).size());
  caret_ = anchor_ = std::clamp(v, 0, n);
  Invalidate();
}

void TCustomEdit::SetSelLength(int v) {
  const int n = static_cast<int>(platform::utf8ToUtf16(Text()).size());
  anchor_ = SelStart();
  caret_ = std::clamp(anchor_ + std::max(0, v), 0, n);
  Invalidate();
}

std::string TCustomEdit::SelText() const {
  const std::u16string text = platform::utf8ToUtf16(Text());
  const int start = std::min(SelStart(), static_cast<int>(text.size()));
  return platform::utf16ToUtf8(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength())));
}

void TCustomEdit::SetSelText(const std::string& utf8) {
  std::u16string text = platform::utf8ToUtf16(Text());
  const int start = std::min(SelStart(), static_cast<int>(text.size()));
  const int length = std::min(SelLength(), static_cast<int>(text.size()) - start);
  std::u16string insert = platform::utf8ToUtf16(utf8);
  // Only what fits within MaxLength goes in; line breaks end a one-line edit's text.
  if (HasCaret()) insert = insert.substr(0, std::min(insert.find(u'\r'), insert.find(u'\n')));
  if (maxLength_ > 0) {
    const int room = std::max(0, maxLength_ - (static_cast<int>(text.size()) - length));
    if (static_cast<int>(insert.size()) > room) insert.resize(static_cast<std::size_t>(room));
  }
  if (length == 0 && insert.empty()) return;
  text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), insert);
  setTextKeepingCaret(platform::utf16ToUtf8(text), start + static_cast<int>(insert.size()));
}

void TCustomEdit::SelectAll() {
  anchor_ = 0;
  caret_ = static_cast<int>(platform::utf8ToUtf16(Text()).size());
  Invalidate();
}

void TCustomEdit::CopyToClipboard() {
  if (SelLength() > 0) platform::win::SetClipboardText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (readOnly_ || SelLength() == 0) return;
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (!readOnly_) SetSelText(platform::win::GetClipboardText());
}

void TCustomEdit::moveCaret(int to, bool extend) {
  const int n = static_cast<int>(platform::utf8ToUtf16(Text()).size());
  caret_ = std::clamp(to, 0, n);
  if (!extend) anchor_ = caret_;
  Invalidate();
}

void TCustomEdit::KeyDown(std::uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == 0 || !HasCaret()) return;
  const bool ctrl = shift.Contains(ssCtrl), shifted = shift.Contains(ssShift);
  const int n = static_cast<int>(platform::utf8ToUtf16(Text()).size());
  constexpr std::uint16_t VK_INSERT = 0x2D;
  switch (key) {
    case VK_LEFT:
      // Without Shift a selection collapses to its start.
      moveCaret(!shifted && SelLength() > 0 ? SelStart() : caret_ - 1, shifted);
      break;
    case VK_RIGHT: moveCaret(!shifted && SelLength() > 0 ? SelStart() + SelLength() : caret_ + 1, shifted); break;
    case VK_HOME: moveCaret(0, shifted); break;
    case VK_END: moveCaret(n, shifted); break;
    case VK_DELETE:
      if (shifted) {
        CutToClipboard();
      } else if (!readOnly_) {
        if (SelLength() == 0) moveCaret(caret_ + 1, true);
        ClearSelection();
      }
      break;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      else if (shifted) PasteFromClipboard();
      else return;
      break;
    default:
      if (!ctrl || shift.Contains(ssAlt)) return;
      switch (key) {
        case 'A': SelectAll(); break;
        case 'C': CopyToClipboard(); break;
        case 'X': CutToClipboard(); break;
        case 'V': PasteFromClipboard(); break;
        default: return;
      }
  }
  key = 0;
}

void TCustomEdit::KeyPress(char16_t& key) {
  TWinControl::KeyPress(key);
  if (key == 0 || readOnly_) return;
  if (TypeChar(key)) key = 0;
}

bool TCustomEdit::TypeChar(char16_t key) {
  if (!HasCaret()) {
    std::string text = Text();
    switch (typeInto(text, key, maxLength_)) {
      case TTyped::Ignored: return false;
      case TTyped::Kept: return true;
      case TTyped::Changed: break;
    }
    SetText(text);
    return true;
  }
  if (key == u'\b') {
    if (SelLength() == 0) moveCaret(caret_ - 1, true);
    ClearSelection();
    return true;
  }
  if (key < 0x20) return false;
  SetSelText(platform::utf16ToUtf8(std::u16string(1, key)));
  return true;
}

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);  // takes the focus first
  if (button == mbLeft && HasCaret()) moveCaret(indexAt(x), shift.Contains(ssShift));
}

void TCustomEdit::MouseMove(TShiftState shift, int x, int y) {
  TWinControl::MouseMove(shift, x, y);
  if (shift.Contains(ssLeft) && HasCaret() && Focused()) moveCaret(indexAt(x), true);
}

platform::win::LRESULT TCustomEdit::WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                            platform::win::LPARAM lParam) {
  // The focus by Tab or by the program selects the whole text (a click then places the caret).
  if (msg == platform::win::WM_SETFOCUS && HasCaret()) SelectAll();
  if (msg == platform::win::WM_KILLFOCUS) Invalidate();
  return TWinControl::WndProc(msg, wParam, lParam);
}

int TCustomEdit::xOf(int index) const {
  const std::u16string text = platform::utf8ToUtf16(Text());
  const auto prefix = text.substr(0, static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(text.size()))));
  return kEditTextLeft - scroll_ + VerbatimTextWidth(*Font(), platform::utf16ToUtf8(prefix));
}

int TCustomEdit::indexAt(int x) const {
  const int n = static_cast<int>(platform::utf8ToUtf16(Text()).size());
  int best = 0, bestDistance = std::abs(x - xOf(0));
  for (int i = 1; i <= n; ++i) {
    const int d = std::abs(x - xOf(i));
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

void TCustomEdit::Paint(gdip::Graphics& g) {
  const TRect r{0, 0, Width(), Height()};
  FillControlRect(g, r, Color());
  DrawFrame3D(g, r, false);
  if (!HasCaret()) {
    DrawControlText(g, *Font(), Text(), {3, 1, Width() - 3, Height() - 1}, taLeftJustify, Font()->GetColor());
    return;
  }
  // The caret stays within the field: the text scrolls under it.
  const int right = Width() - kEditTextLeft;
  if (const int at = xOf(caret_); at > right - 1) scroll_ += at - (right - 1);
  else if (at < kEditTextLeft) scroll_ = std::max(0, scroll_ - (kEditTextLeft - at));
  const std::u16string text = platform::utf8ToUtf16(Text());
  const bool focused = Focused();
  const int start = focused ? SelStart() : 0, end = focused ? SelStart() + SelLength() : 0;
  auto part = [&](int from, int to) {
    return platform::utf16ToUtf8(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
  };
  g.setClip(gdip::RectF{float(kEditTextLeft - 1), 1.0f, float(right - kEditTextLeft + 2), float(Height() - 2)},
            gdip::CombineModeIntersect);
  const TColor ink = Enabled() ? Font()->GetColor() : clGrayText;
  const int n = static_cast<int>(text.size());
  DrawControlText(g, *Font(), part(0, start), {xOf(0), 1, xOf(start) + 4, Height() - 1}, taLeftJustify, ink,
                  TTextLayout::Verbatim);
  if (end > start) {
    FillControlRect(g, {xOf(start), 2, xOf(end), Height() - 2}, clHighlight);
    DrawControlText(g, *Font(), part(start, end), {xOf(start), 1, xOf(end) + 4, Height() - 1}, taLeftJustify,
                    clHighlightText, TTextLayout::Verbatim);
  }
  DrawControlText(g, *Font(), part(end, n), {xOf(end), 1, xOf(n) + 4, Height() - 1}, taLeftJustify, ink,
                  TTextLayout::Verbatim);
  if (focused) FillControlRect(g, {xOf(caret_), 3, xOf(caret_) + 1, Height() - 3}, clWindowText);
}

// TMemo

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 185, 89);
  lines_->OnChange = [this](platform::TObject*) {
    if (syncing_) return;
    syncing_ = true;
    std::string text;
    for (int i = 0; i < lines_->Count(); ++i) text += (i ? "\r\n" : "") + (*lines_)[i];
    SetText(text);
    syncing_ = false;
  };
}

TMemo::~TMemo() = default;

void TMemo::SetLines(TStrings* lines) {
  if (lines && lines != lines_.get()) lines_->Assign(lines);
}

void TMemo::TextChanged() {
  if (!syncing_) {
    syncing_ = true;
    lines_->SetText(Text());
    syncing_ = false;
  }
  TCustomEdit::TextChanged();
}

bool TMemo::TypeChar(char16_t key) {
  if (key == u'\r') {
    if (!wantReturns_) return false;
    SetText(Text() + "\r\n");
    return true;
  }
  return TCustomEdit::TypeChar(key);
}

void TMemo::Paint(gdip::Graphics& g) {
  const TRect r{0, 0, Width(), Height()};
  FillControlRect(g, r, Color());
  DrawFrame3D(g, r, false);
  const int lineHeight = std::max(1, std::abs(Font()->GetHeight()) + 3);
  for (int i = 0; i < lines_->Count(); ++i) {
    const int top = 2 + i * lineHeight;
    if (top >= Height()) break;
    DrawControlText(g, *Font(), (*lines_)[i], {3, top, Width() - 3, top + lineHeight}, taLeftJustify,
                    Font()->GetColor());
  }
}

// TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetParentColor(true);
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment v) {
  alignment_ = v;
  Invalidate();
}

void TLabel::SetTransparent(bool v) {
  transparent_ = v;
  Invalidate();
}

void TLabel::SetFocusControl(TWinControl* control) {
  if (focusControl_) RemoveFreeNotification(focusControl_);
  focusControl_ = control;
  if (focusControl_) FreeNotification(focusControl_);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TLabel::Paint(gdip::Graphics& g) {
  if (!transparent_) FillControlRect(g, {0, 0, Width(), Height()}, Color());
  DrawControlText(g, *Font(), Caption(), {0, 0, Width(), Height()}, alignment_,
                  Enabled() ? Font()->GetColor() : clGrayText);
}

// TButtonControl

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TButtonControl::PaintMark(gdip::Graphics& g, bool round) {
  FillControlRect(g, {0, 0, Width(), Height()}, Color());
  const int size = 13;
  drawCheckMark(g, 0, (Height() - size) / 2, size, round, checked_, Enabled());
  DrawControlText(g, *Font(), Caption(), {size + 4, 0, Width(), Height()}, taLeftJustify,
                  Enabled() ? Font()->GetColor() : clGrayText);
}

// TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Invalidate();
  if (!toggling_) TButtonControl::Click();
}

void TCheckBox::Click() {
  // A user's click toggles, then the click event fires once.
  toggling_ = true;
  SetChecked(!checked_);
  toggling_ = false;
  TButtonControl::Click();
}

// TRadioButton

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Invalidate();
  if (!v) return;
  if (TWinControl* p = Parent())
    for (TControl* c : p->ControlList())
      if (auto* other = dynamic_cast<TRadioButton*>(c); other && other != this) other->SetChecked(false);
  TButtonControl::Click();
}

void TRadioButton::Click() {
  if (!checked_)
    SetChecked(true);  // fires the click
  else
    TButtonControl::Click();
}

// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner), items_(std::make_unique<TStringList>()) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 145, 21);
  items_->OnChange = [this](platform::TObject*) {
    if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
    Invalidate();
  };
}

TCustomComboBox::~TCustomComboBox() { items_->OnChange = nullptr; }

void TCustomComboBox::SetItems(TStrings* items) {
  if (items && items != items_.get()) items_->Assign(items);
}

void TCustomComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_->Count()) index = -1;
  itemIndex_ = index;
  SetText(index >= 0 ? (*items_)[index] : std::string());
  Invalidate();
}

void TCustomComboBox::SelectItem(int index) {
  if (index < 0 || index >= items_->Count()) return;
  SetItemIndex(index);
  Click();
  if (OnSelect)
    OnSelect(this);
  else if (OnChange)
    OnChange(this);
}

bool TCustomComboBox::DroppedDown() const { return list_ && list_->Visible(); }

void TCustomComboBox::SetDroppedDown(bool v) {
  if (v == DroppedDown()) return;
  if (!v) return CloseUp(-1);
  if (!Showing() || !Enabled() || items_->Count() == 0) return;
  if (!list_) list_ = new detail::TComboListWindow(this);
  list_->Open();
  Invalidate();
}

void TCustomComboBox::CloseUp(int chosen) {
  if (list_) list_->Dismiss();
  Invalidate();
  // A choice of the item already there changes nothing.
  if (chosen >= 0 && chosen != itemIndex_) SelectItem(chosen);
}

int TCustomComboBox::LitItem() const { return DroppedDown() ? list_->Lit() : -1; }

int TCustomComboBox::itemAfterKey(std::uint16_t key, int from) const {
  const int last = items_->Count() - 1;
  const int page = std::max(1, (DroppedDown() ? list_->PageRows() : dropDownCount_) - 1);
  switch (key) {
    case VK_UP: return from < 0 ? 0 : std::max(0, from - 1);
    case VK_DOWN: return std::min(last, from + 1);
    case VK_HOME: return 0;
    case VK_END: return last;
    case VK_PRIOR: return std::max(0, from - page);
    case VK_NEXT: return std::min(last, std::max(0, from) + page);
  }
  return -2;
}

void TCustomComboBox::moveTo(int index) {
  if (index < 0 || index >= items_->Count()) return;
  if (DroppedDown())
    list_->Light(index);
  else if (index != itemIndex_)
    SelectItem(index);
}

void TCustomComboBox::KeyDown(std::uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == 0 || !Enabled()) return;
  const bool alt = shift.Contains(ssAlt);
  if ((key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP))) {
    if (DroppedDown())
      CloseUp(list_->Lit());
    else
      SetDroppedDown(true);
    key = 0;
    return;
  }
  if (alt || items_->Count() == 0) return;
  // Home and End of a closed editable combo box are its edit part's.
  if (!DroppedDown() && style_ != csDropDownList && (key == VK_HOME || key == VK_END)) return;
  const int next = itemAfterKey(key, DroppedDown() ? list_->Lit() : itemIndex_);
  if (next == -2) return;
  moveTo(next);
  key = 0;
}

void TCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  // The whole field of a drop-down list opens it; an editable combo box opens at its arrow.
  if (button == mbLeft && Enabled() && (style_ == csDropDownList || x >= Width() - 19))
    SetDroppedDown(!DroppedDown());
}

platform::win::LRESULT TCustomComboBox::WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                                platform::win::LPARAM lParam) {
  // While the list is down Enter and Esc are the list's, not the form's buttons'.
  if (msg == CN_KEYDOWN && DroppedDown() && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    CloseUp(wParam == VK_RETURN ? list_->Lit() : -1);
    return 1;
  }
  if (msg == platform::win::WM_KILLFOCUS) SetDroppedDown(false);
  return TWinControl::WndProc(msg, wParam, lParam);
}

void TCustomComboBox::KeyPress(char16_t& key) {
  TWinControl::KeyPress(key);
  if (key == 0) return;
  if (style_ == csDropDownList) {
    // The next item after the current one that starts with the character (ASCII letters
    // without case).
    if (key < 0x20 || items_->Count() == 0) return;
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    const int n = items_->Count();
    const int from = DroppedDown() ? list_->Lit() : itemIndex_;
    for (int step = 1; step <= n; ++step) {
      const int i = ((from < 0 ? -1 : from) + step) % n;
      const std::u16string text = platform::utf8ToUtf16((*items_)[i]);
      if (!text.empty() && fold(text.front()) == fold(key)) {
        moveTo(i);
        key = 0;
        break;
      }
    }
    return;
  }
  std::string text = Text();
  const TTyped typed = typeInto(text, key, 0);
  if (typed == TTyped::Ignored) return;
  key = 0;
  if (typed == TTyped::Kept) return;
  SetText(text);
  Invalidate();
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Paint(gdip::Graphics& g) {
  const TRect r{0, 0, Width(), Height()};
  FillControlRect(g, r, Color());
  DrawFrame3D(g, r, false);
  const int button = std::min(17, Width());
  const TRect arrow{Width() - button - 2, 2, Width() - 2, Height() - 2};
  FillControlRect(g, arrow, clBtnFace);
  DrawFrame3D(g, arrow, true);
  const float cx = (arrow.Left + arrow.Right) / 2.0f, cy = (arrow.Top + arrow.Bottom) / 2.0f;
  const gdip::PointF tri[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  g.fillPolygon(gdip::Brush::solid(ColorToArgb(clBtnText)), tri);
  DrawControlText(g, *Font(), Text(), {3, 1, arrow.Left - 1, Height() - 1}, taLeftJustify, Font()->GetColor());
}

}  // namespace vcl
