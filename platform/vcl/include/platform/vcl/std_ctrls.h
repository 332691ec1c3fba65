#pragma once
// Standard controls: button, edit, memo, label, check box, radio button, combo box. Edits,
// memos and the edit part of combo boxes share one editing of their text (caret, selection,
// clipboard); an edit's OnChange follows every change of its text.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/vcl/controls.h"
#include "platform/vcl/strings.h"

namespace vcl {

class TButton : public TWinControl {
  ZORV_CLASS(TButton, TWinControl)
 public:
  explicit TButton(TComponent* owner = nullptr);

  // Enter on the form presses the default button, Esc the cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool v) { default_ = v; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  // A click sets the form's ModalResult to this (when not mrNone) before OnClick.
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int v) { modalResult_ = v; }

  void Click() override;
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  bool DialogChar(char16_t key) override;
  TRect FocusRect() const override { return {4, 4, Width() - 4, Height() - 4}; }

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
};

namespace detail {
class TComboListWindow;
class TTextEditor;
}  // namespace detail

// An edit has a caret and a selection, in characters (UTF-16 units) of its text, that stand
// only between whole characters: a click places the caret, a drag or Shift with Left, Right,
// Home or End selects, Delete and Backspace remove the selection or a character, typing
// replaces the selection, Ctrl+A selects all, Ctrl+C, Ctrl+X and Ctrl+V (Ctrl+Insert,
// Shift+Delete, Shift+Insert) go through the clipboard. The whole text is selected when a
// one-line edit takes the focus by Tab or by the program. Setting the text by code puts the
// caret at its end. A memo edits the same way over its lines (Up and Down move between them,
// Enter breaks a line).
class TCustomEdit : public TWinControl {
  ZORV_CLASS(TCustomEdit, TWinControl)
 public:
  explicit TCustomEdit(TComponent* owner = nullptr) : TCustomEdit(owner, false) {}
  ~TCustomEdit() override;

  bool ReadOnly() const;
  void SetReadOnly(bool v);
  // Longest text typed in, in characters; 0 for no limit.
  int MaxLength() const;
  void SetMaxLength(int v);
  void Clear() { SetText(""); }

  // The selection: where it starts and how long it is; the caret is at its end that moved last.
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int v);
  void SetSelLength(int v);
  std::string SelText() const;
  // Replaces the selection (typing, pasting), within MaxLength; the caret after it.
  void SetSelText(const std::string& text);
  int CaretPos() const;
  void SelectAll();
  void ClearSelection() { SetSelText(""); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

  TNotifyEvent OnChange;

  TRect FocusRect() const override { return {}; }  // the caret shows the focus

 protected:
  TCustomEdit(TComponent* owner, bool multiline);
  void TextChanged() override;
  void Paint(platform::gdiplus::Graphics& g) override;
  platform::win::LRESULT WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                 platform::win::LPARAM lParam) override;
  // Applies a typed character; false when the control does not take it.
  virtual bool TypeChar(char16_t key);

 private:
  const bool multiline_;
  std::unique_ptr<detail::TTextEditor> editor_;
};

class TEdit : public TCustomEdit {
  ZORV_CLASS(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* owner = nullptr) : TCustomEdit(owner) {}
};

// The memo's text is its lines joined by CR LF; Lines and Text follow each other.
class TMemo : public TCustomEdit {
  ZORV_CLASS(TMemo, TCustomEdit)
 public:
  explicit TMemo(TComponent* owner = nullptr);
  ~TMemo() override;

  TStrings* Lines() const { return lines_.get(); }
  void SetLines(TStrings* lines);
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool v) { wantReturns_ = v; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; }

 protected:
  void TextChanged() override;
  bool TypeChar(char16_t key) override;

 private:
  std::unique_ptr<TStringList> lines_;
  bool syncing_ = false;
  bool wantReturns_ = true;
  bool wordWrap_ = true;
};

class TLabel : public TGraphicControl {
  ZORV_CLASS(TLabel, TGraphicControl)
 public:
  explicit TLabel(TComponent* owner = nullptr);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  // A transparent label leaves its parent's pixels around the text.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* control);
  bool DialogChar(char16_t key) override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TAlignment alignment_ = taLeftJustify;
  bool transparent_ = false;
  TWinControl* focusControl_ = nullptr;
};

// Check boxes and radio buttons: a mark and a caption.
class TButtonControl : public TWinControl {
  ZORV_CLASS(TButtonControl, TWinControl)
 public:
  bool Checked() const { return checked_; }
  // Around the caption, beside the mark.
  TRect FocusRect() const override { return {15, 0, Width(), Height()}; }
  // Takes the focus and clicks (a check box toggles, a radio button checks).
  bool DialogChar(char16_t key) override;

 protected:
  explicit TButtonControl(TComponent* owner);
  // Space clicks a focused check box or radio button, as a press of the mouse would.
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  // The mark (a box or, with round, a circle) at the left, the caption beside it.
  void PaintMark(platform::gdiplus::Graphics& g, bool round);
  bool checked_ = false;
};

// A check box: a click toggles Checked; setting Checked fires OnClick, as in the VCL.
class TCheckBox : public TButtonControl {
  ZORV_CLASS(TCheckBox, TButtonControl)
 public:
  explicit TCheckBox(TComponent* owner = nullptr);
  void SetChecked(bool v);
  void Click() override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override { PaintMark(g, false); }

 private:
  bool toggling_ = false;
};

// Radio buttons of one parent are a group: Tab visits the group once (at its checked button),
// the arrows move the focus within the group and check the button they reach.
class TRadioButton : public TButtonControl {
  ZORV_CLASS(TRadioButton, TButtonControl)
 public:
  explicit TRadioButton(TComponent* owner = nullptr);
  // Checking a radio button unchecks its siblings and fires OnClick.
  void SetChecked(bool v);
  void Click() override;

 protected:
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void Paint(platform::gdiplus::Graphics& g) override { PaintMark(g, true); }
};

ZORV_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)

// A combo box drops its list down at a click on the field (on the arrow for csDropDown), with
// Alt+Down, Alt+Up or F4; while it is down, Up, Down, Home, End and the Page keys and typed
// letters light an item, Enter or a click chooses it (the change fires), Esc or a press
// elsewhere closes it without a change. While it is closed those keys choose at once, except
// that an editable combo box (csDropDown) edits its text as an edit does: a caret and a
// selection placed by the mouse, Left, Right, Home and End, the clipboard keys, its whole text
// selected when it takes the focus.
class TCustomComboBox : public TWinControl {
  ZORV_CLASS(TCustomComboBox, TWinControl)
 public:
  explicit TCustomComboBox(TComponent* owner = nullptr);
  ~TCustomComboBox() override;

  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* items);
  int ItemIndex() const { return itemIndex_; }
  // Set by code: the text follows; no event fires, as in the VCL.
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle v) { style_ = v; }
  // Rows the dropped-down list shows at a time.
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int v) { dropDownCount_ = std::max(1, v); }
  bool DroppedDown() const;
  void SetDroppedDown(bool v);
  // Closes the list choosing a row (-1: no change).
  void CloseUp(int chosen);
  // The row the dropped-down list lights; -1 while it is closed.
  int LitItem() const;

  // A user's choice from the list: ItemIndex and Text change, then OnClick and OnSelect (or
  // OnChange when OnSelect is not assigned), as the VCL handles CBN_SELCHANGE.
  void SelectItem(int index);
  // Typing into the edit part (not in csDropDownList) replaces its selection, as in an edit;
  // each change fires OnChange. OnKeyPress sees the key first and may drop it. In a
  // csDropDownList a typed character lights or chooses the next item starting with it.
  void KeyPress(char16_t& key) override;
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  // The edit part's selection (csDropDown), as an edit's.
  int SelStart() const;
  int SelLength() const;
  std::string SelText() const;
  void SelectAll();

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

  // Around the field's text; none for an editable one (its caret shows the focus).
  TRect FocusRect() const override;

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;
  void TextChanged() override;
  platform::win::LRESULT WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                 platform::win::LPARAM lParam) override;

 private:
  bool editable() const { return style_ != csDropDownList; }
  // Where the arrow button lies; the edit part is left of it.
  TRect arrowRect() const;
  // The item `key` moves to from `from` (arrows, Home, End, Page keys); -2 for another key.
  int itemAfterKey(std::uint16_t key, int from) const;
  // Lights the row while the list is down, else chooses it.
  void moveTo(int index);

  std::unique_ptr<TStringList> items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = csDropDown;
  int dropDownCount_ = 8;
  detail::TComboListWindow* list_ = nullptr;  // owned by the combo box, made on first drop
  std::unique_ptr<detail::TTextEditor> editor_;  // the edit part's editing
};

class TComboBox : public TCustomComboBox {
  ZORV_CLASS(TComboBox, TCustomComboBox)
 public:
  explicit TComboBox(TComponent* owner = nullptr) : TCustomComboBox(owner) {}
};

}  // namespace vcl
