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
#include "text_editor.h"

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

bool TButton::DialogChar(char16_t key) {
  if (CaptionAccelerator(Caption()) != key || !CanFocus()) return false;
  Click();
  return true;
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
// The text lies within the frame, a little in from its left.
TRect editTextArea(const TControl& c) { return {3, 1, c.Width() - 3, c.Height() - 1}; }
}  // namespace

TCustomEdit::TCustomEdit(TComponent* owner, bool multiline)
    : TWinControl(owner),
      multiline_(multiline),
      editor_(std::make_unique<detail::TTextEditor>(*this, multiline, [this] { return editTextArea(*this); })) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
  SetCursor(crIBeam);
}

TCustomEdit::~TCustomEdit() = default;

bool TCustomEdit::ReadOnly() const { return editor_->ReadOnly(); }
void TCustomEdit::SetReadOnly(bool v) { editor_->SetReadOnly(v); }
int TCustomEdit::MaxLength() const { return editor_->MaxLength(); }
void TCustomEdit::SetMaxLength(int v) { editor_->SetMaxLength(v); }
int TCustomEdit::SelStart() const { return editor_->SelStart(); }
int TCustomEdit::SelLength() const { return editor_->SelLength(); }
void TCustomEdit::SetSelStart(int v) { editor_->SetSelStart(v); }
void TCustomEdit::SetSelLength(int v) { editor_->SetSelLength(v); }
std::string TCustomEdit::SelText() const { return editor_->SelText(); }
void TCustomEdit::SetSelText(const std::string& text) { editor_->SetSelText(text); }
int TCustomEdit::CaretPos() const { return editor_->CaretPos(); }
void TCustomEdit::SelectAll() { editor_->SelectAll(); }
void TCustomEdit::CopyToClipboard() { editor_->CopyToClipboard(); }
void TCustomEdit::CutToClipboard() { editor_->CutToClipboard(); }
void TCustomEdit::PasteFromClipboard() { editor_->PasteFromClipboard(); }

void TCustomEdit::TextChanged() {
  editor_->TextChanged();
  if (OnChange) OnChange(this);
}

void TCustomEdit::KeyDown(std::uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key != 0 && editor_->KeyDown(key, shift)) key = 0;
}

void TCustomEdit::KeyPress(char16_t& key) {
  TWinControl::KeyPress(key);
  if (key != 0 && TypeChar(key)) key = 0;
}

bool TCustomEdit::TypeChar(char16_t key) { return editor_->TypeChar(key); }

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);  // takes the focus first
  if (button == mbLeft) editor_->MouseDown(shift, x, y);
}

void TCustomEdit::MouseMove(TShiftState shift, int x, int y) {
  TWinControl::MouseMove(shift, x, y);
  editor_->MouseMove(shift, x, y);
}

platform::win::LRESULT TCustomEdit::WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                            platform::win::LPARAM lParam) {
  // The focus by Tab or by the program selects a one-line edit's whole text (a click then
  // places the caret).
  if (msg == platform::win::WM_SETFOCUS) {
    if (!multiline_) editor_->SelectAll();
    editor_->FocusChanged(true);
  }
  if (msg == platform::win::WM_KILLFOCUS) editor_->FocusChanged(false);
  return TWinControl::WndProc(msg, wParam, lParam);
}

void TCustomEdit::Paint(gdip::Graphics& g) {
  const TRect r{0, 0, Width(), Height()};
  FillControlRect(g, r, Color());
  DrawFrame3D(g, r, false);
  editor_->Paint(g, Enabled() ? Font()->GetColor() : clGrayText);
}

// TMemo

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner, true), lines_(std::make_unique<TStringList>()) {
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
  if (key == u'\r' && !wantReturns_) return false;
  return TCustomEdit::TypeChar(key);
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

bool TLabel::DialogChar(char16_t key) {
  if (!focusControl_ || CaptionAccelerator(Caption()) != key || !focusControl_->CanFocus()) return false;
  focusControl_->SetFocus();
  return true;
}

void TLabel::Paint(gdip::Graphics& g) {
  if (!transparent_) FillControlRect(g, {0, 0, Width(), Height()}, Color());
  DrawControlText(g, *Font(), Caption(), {0, 0, Width(), Height()}, alignment_,
                  Enabled() ? Font()->GetColor() : clGrayText);
}

// TButtonControl

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TButtonControl::KeyDown(std::uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == VK_SPACE) {
    key = 0;
    Click();
  }
}

bool TButtonControl::DialogChar(char16_t key) {
  if (CaptionAccelerator(Caption()) != key || !CanFocus()) return false;
  SetFocus();
  Click();
  return true;
}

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

void TRadioButton::KeyDown(std::uint16_t& key, TShiftState shift) {
  TButtonControl::KeyDown(key, shift);
  const bool back = key == VK_UP || key == VK_LEFT;
  if (!back && key != VK_DOWN && key != VK_RIGHT) return;
  key = 0;
  TWinControl* p = Parent();
  if (!p) return;
  std::vector<TRadioButton*> group;
  for (TControl* c : p->ControlList())
    if (auto* r = dynamic_cast<TRadioButton*>(c); r && r->Visible() && r->Enabled()) group.push_back(r);
  const auto at = std::find(group.begin(), group.end(), this);
  if (at == group.end()) return;
  const auto n = static_cast<std::ptrdiff_t>(group.size());
  TRadioButton* next = group[static_cast<std::size_t>(((at - group.begin()) + (back ? -1 : 1) + n) % n)];
  next->SetFocus();
  next->Click();
}

// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<TStringList>()),
      editor_(std::make_unique<detail::TTextEditor>(
          *this, false, [this] { return TRect{3, 1, arrowRect().Left - 1, Height() - 1}; },
          [this] {
            if (OnChange) OnChange(this);
          })) {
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
  // An editable combo box edits its text with the keys that do not choose an item (while its
  // list is down, Home and End light the list's ends).
  const bool listKey = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
                       (DroppedDown() && (key == VK_HOME || key == VK_END));
  if (!alt && editable() && !listKey) {
    if (editor_->KeyDown(key, shift)) key = 0;
    return;
  }
  if (alt || items_->Count() == 0) return;
  const int next = itemAfterKey(key, DroppedDown() ? list_->Lit() : itemIndex_);
  if (next == -2) return;
  moveTo(next);
  key = 0;
}

void TCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  // The whole field of a drop-down list opens it; an editable combo box opens at its arrow and
  // places its caret elsewhere.
  if (!editable() || x >= arrowRect().Left) SetDroppedDown(!DroppedDown());
  else editor_->MouseDown(shift, x, y);
}

void TCustomComboBox::MouseMove(TShiftState shift, int x, int y) {
  TWinControl::MouseMove(shift, x, y);
  if (editable()) editor_->MouseMove(shift, x, y);
}

int TCustomComboBox::SelStart() const { return editor_->SelStart(); }
int TCustomComboBox::SelLength() const { return editor_->SelLength(); }
std::string TCustomComboBox::SelText() const { return editor_->SelText(); }
void TCustomComboBox::SelectAll() { editor_->SelectAll(); }

void TCustomComboBox::TextChanged() { editor_->TextChanged(); }

TRect TCustomComboBox::arrowRect() const {
  const int button = std::min(17, Width());
  return {Width() - button - 2, 2, Width() - 2, Height() - 2};
}

platform::win::LRESULT TCustomComboBox::WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                                platform::win::LPARAM lParam) {
  // While the list is down Enter and Esc are the list's, not the form's buttons'.
  if (msg == CN_KEYDOWN && DroppedDown() && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    CloseUp(wParam == VK_RETURN ? list_->Lit() : -1);
    return 1;
  }
  if (msg == platform::win::WM_KILLFOCUS) {
    SetDroppedDown(false);
    editor_->FocusChanged(false);
  }
  // The edit part's whole text is selected when the combo box takes the focus.
  if (msg == platform::win::WM_SETFOCUS && editable()) {
    editor_->SelectAll();
    editor_->FocusChanged(true);
  }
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
  if (!editor_->TypeChar(key)) return;
  key = 0;  // the editor fired OnChange
  // Typed while the list is down: the row of that very text is lit, else none, so Enter keeps
  // the text.
  if (DroppedDown()) list_->Light(items_->IndexOf(Text()));
}

TRect TCustomComboBox::FocusRect() const {
  if (editable()) return {};
  return {2, 2, arrowRect().Left - 1, Height() - 2};
}

void TCustomComboBox::Paint(gdip::Graphics& g) {
  const TRect r{0, 0, Width(), Height()};
  FillControlRect(g, r, Color());
  DrawFrame3D(g, r, false);
  const TRect arrow = arrowRect();
  FillControlRect(g, arrow, clBtnFace);
  DrawFrame3D(g, arrow, true);
  const float cx = (arrow.Left + arrow.Right) / 2.0f, cy = (arrow.Top + arrow.Bottom) / 2.0f;
  const gdip::PointF tri[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  g.fillPolygon(gdip::Brush::solid(ColorToArgb(clBtnText)), tri);
  const TColor ink = Font()->GetColor();
  if (editable()) editor_->Paint(g, ink);
  else DrawControlText(g, *Font(), Text(), {3, 1, arrow.Left - 1, Height() - 1}, taLeftJustify, ink);
}

}  // namespace vcl
