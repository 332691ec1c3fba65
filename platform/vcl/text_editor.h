#pragma once
// The caret, the selection and the editing keys of a control's text, shared by edits, memos and
// the edit part of combo boxes. Positions count UTF-16 units of the text (as the VCL's SelStart
// does), but the caret only ever stands between whole characters as a person sees them: a
// character outside the BMP and a base letter with its combining marks move and go as one. A
// memo's lines are its text split at CR LF; the caret walks over a line break as one step.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdiplus/graphics.h"
#include "platform/vcl/controls.h"

namespace vcl::detail {

class TTextEditor {
 public:
  // `host` holds the text (its Text and SetText) and is drawn into; `area` answers the part of
  // the host the text lies in; `edited` runs after each change the person made (not after
  // changes by code).
  TTextEditor(TWinControl& host, bool multiline, std::function<TRect()> area, std::function<void()> edited = {});

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v) { maxLength_ = v; }

  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int v);
  void SetSelLength(int v);
  std::string SelText() const;
  // Replaces the selection (typing, pasting), within MaxLength; the caret after it.
  void SetSelText(const std::string& text);
  int CaretPos() const { return caret_; }
  void SelectAll();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  // The host's text was set: by code the caret goes to its end; an edit of ours keeps it.
  void TextChanged();
  // The editing keys; true when the key was taken.
  bool KeyDown(std::uint16_t key, TShiftState shift);
  // A typed character (Backspace included); false when it is not one the editor takes.
  bool TypeChar(char16_t key);
  // A press places the caret (Shift extends the selection); a move with the button held
  // selects.
  void MouseDown(TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);
  // The host took or lost the keyboard focus: the system caret follows (an input method
  // places its window there).
  void FocusChanged(bool focused);

  // Draws the text, the selection and the caret (while the host has the focus) into the area.
  void Paint(platform::gdiplus::Graphics& g, TColor ink);

 private:
  std::u16string text() const;
  int length() const;
  // Where the caret may stand next to `i` (a whole character or line break further).
  int nextStop(int i) const;
  int previousStop(int i) const;
  // Lines: the index each line starts at, and where its text ends (before CR LF).
  int lineOf(int index) const;
  int lineStart(int line) const;
  int lineEnd(int line) const;
  int lineCount() const;
  int lineHeight() const;
  // Where a position is drawn, in the host's coordinates.
  int xOf(int index) const;
  int yOf(int line) const;
  // The stop nearest to a point of the host.
  int indexAt(int x, int y) const;
  void moveCaret(int to, bool extend);
  void setTextKeepingCaret(const std::string& text, int caret);
  void placeSystemCaret();

  TWinControl& host_;
  const bool multiline_;
  std::function<TRect()> area_;
  std::function<void()> edited_;
  bool readOnly_ = false;
  int maxLength_ = 0;
  int caret_ = 0, anchor_ = 0;
  mutable int scrollX_ = 0;  // pixels of the text scrolled out at the left (one line)
  mutable int topLine_ = 0;  // the first line shown (lines)
  bool editing_ = false;
  bool hasSystemCaret_ = false;
};

}  // namespace vcl::detail
