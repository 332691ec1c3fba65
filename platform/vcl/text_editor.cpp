#include "text_editor.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/utf.h"
#include "platform/vcl/forms.h"
#include "platform/win/caret.h"
#include "platform/win/clipboard.h"

namespace vcl::detail {

namespace {

// The places a caret may stand in a text: between grapheme clusters (ICU's character breaks:
// surrogate pairs, combining marks, CR LF and emoji sequences stay whole).
class TCaretStops {
 public:
  explicit TCaretStops(const std::u16string& text) : length_(static_cast<int>(text.size())) {
    UErrorCode status = U_ZERO_ERROR;
    iterator_.reset(ubrk_open(UBRK_CHARACTER, "", text.data(), length_, &status));
    if (U_FAILURE(status)) iterator_.reset();
  }
  int following(int i) const {
    if (i >= length_) return length_;
    if (!iterator_) return i + 1;
    const int next = ubrk_following(iterator_.get(), std::max(0, i));
    return next == UBRK_DONE ? length_ : next;
  }
  int preceding(int i) const {
    if (i <= 0) return 0;
    if (!iterator_) return i - 1;
    const int previous = ubrk_preceding(iterator_.get(), std::min(i, length_));
    return previous == UBRK_DONE ? 0 : previous;
  }
  // The stop at or before `i`.
  int atOrBefore(int i) const {
    if (i <= 0) return 0;
    if (i >= length_) return length_;
    if (iterator_ && !ubrk_isBoundary(iterator_.get(), i)) return preceding(i);
    return i;
  }
  // Every stop from `from` to `to`, both ends included.
  std::vector<int> between(int from, int to) const {
    std::vector<int> stops{from};
    for (int i = following(from); i < to; i = following(i)) stops.push_back(i);
    if (to > from) stops.push_back(to);
    return stops;
  }

 private:
  struct Close {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
  };
  int length_;
  std::unique_ptr<UBreakIterator, Close> iterator_;
};

std::u16string oneLine(std::u16string text) {
  return text.substr(0, std::min(text.find(u'\r'), text.find(u'\n')));
}

// Line breaks of a memo as CR LF, whatever the pasted text used.
std::u16string withCrLf(const std::u16string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      out += u"\r\n";
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (text[i] == u'\n') {
      out += u"\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

TTextEditor::TTextEditor(TWinControl& host, bool multiline, std::function<TRect()> area, std::function<void()> edited)
    : host_(host), multiline_(multiline), area_(std::move(area)), edited_(std::move(edited)) {}

std::u16string TTextEditor::text() const { return platform::utf8ToUtf16(host_.Text()); }
int TTextEditor::length() const { return static_cast<int>(text().size()); }

int TTextEditor::SelStart() const { return std::min(anchor_, caret_); }
int TTextEditor::SelLength() const { return std::abs(caret_ - anchor_); }

int TTextEditor::nextStop(int i) const { return TCaretStops(text()).following(i); }
int TTextEditor::previousStop(int i) const { return TCaretStops(text()).preceding(i); }

void TTextEditor::TextChanged() {
  // Text set by code puts the caret at its end, so typing goes on after it.
  if (!editing_) caret_ = anchor_ = length();
}

void TTextEditor::setTextKeepingCaret(const std::string& utf8, int caret) {
  editing_ = true;
  caret_ = anchor_ = caret;
  host_.SetText(utf8);
  editing_ = false;
  host_.Invalidate();
  if (edited_) edited_();
}

void TTextEditor::SetSelStart(int v) {
  const std::u16string t = text();
  caret_ = anchor_ = TCaretStops(t).atOrBefore(std::clamp(v, 0, static_cast<int>(t.size())));
  host_.Invalidate();
}

void TTextEditor::SetSelLength(int v) {
  const std::u16string t = text();
  const TCaretStops stops(t);
  anchor_ = SelStart();
  const int end = std::clamp(anchor_ + std::max(0, v), 0, static_cast<int>(t.size()));
  // A selection ending inside a character takes the whole character.
  caret_ = stops.atOrBefore(end) == end ? end : stops.following(end);
  host_.Invalidate();
}

std::string TTextEditor::SelText() const {
  const std::u16string t = text();
  const int start = std::min(SelStart(), static_cast<int>(t.size()));
  return platform::utf16ToUtf8(t.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength())));
}

void TTextEditor::SetSelText(const std::string& utf8) {
  std::u16string t = text();
  const int start = std::min(SelStart(), static_cast<int>(t.size()));
  const int length = std::min(SelLength(), static_cast<int>(t.size()) - start);
  // Line breaks end a one-line edit's text; a memo keeps them as CR LF.
  std::u16string insert = multiline_ ? withCrLf(platform::utf8ToUtf16(utf8)) : oneLine(platform::utf8ToUtf16(utf8));
  // Only whole characters that fit within MaxLength go in.
  if (maxLength_ > 0) {
    const int room = std::max(0, maxLength_ - (static_cast<int>(t.size()) - length));
    if (static_cast<int>(insert.size()) > room) insert.resize(static_cast<std::size_t>(TCaretStops(insert).atOrBefore(room)));
  }
  if (length == 0 && insert.empty()) return;
  t.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), insert);
  setTextKeepingCaret(platform::utf16ToUtf8(t), start + static_cast<int>(insert.size()));
}

void TTextEditor::SelectAll() {
  anchor_ = 0;
  caret_ = length();
  host_.Invalidate();
}

void TTextEditor::CopyToClipboard() {
  if (SelLength() > 0) platform::win::SetClipboardText(SelText());
}

void TTextEditor::CutToClipboard() {
  if (readOnly_ || SelLength() == 0) return;
  CopyToClipboard();
  SetSelText("");
}

void TTextEditor::PasteFromClipboard() {
  if (!readOnly_) SetSelText(platform::win::GetClipboardText());
}

void TTextEditor::moveCaret(int to, bool extend) {
  caret_ = std::clamp(to, 0, length());
  if (!extend) anchor_ = caret_;
  host_.Invalidate();
}

// Lines

int TTextEditor::lineCount() const {
  if (!multiline_) return 1;
  const std::u16string t = text();
  int lines = 1;
  for (std::size_t at = t.find(u"\r\n"); at != std::u16string::npos; at = t.find(u"\r\n", at + 2)) ++lines;
  return lines;
}

int TTextEditor::lineStart(int line) const {
  if (!multiline_ || line <= 0) return 0;
  const std::u16string t = text();
  std::size_t at = 0;
  for (int i = 0; i < line; ++i) {
    at = t.find(u"\r\n", at);
    if (at == std::u16string::npos) return static_cast<int>(t.size());
    at += 2;
  }
  return static_cast<int>(at);
}

int TTextEditor::lineEnd(int line) const {
  const std::u16string t = text();
  if (!multiline_) return static_cast<int>(t.size());
  const std::size_t end = t.find(u"\r\n", static_cast<std::size_t>(lineStart(line)));
  return end == std::u16string::npos ? static_cast<int>(t.size()) : static_cast<int>(end);
}

int TTextEditor::lineOf(int index) const {
  if (!multiline_) return 0;
  const std::u16string t = text();
  int line = 0;
  for (std::size_t at = t.find(u"\r\n"); at != std::u16string::npos && static_cast<int>(at) + 2 <= index;
       at = t.find(u"\r\n", at + 2))
    ++line;
  return line;
}

int TTextEditor::lineHeight() const { return std::max(1, std::abs(host_.Font()->GetHeight()) + 3); }

int TTextEditor::xOf(int index) const {
  const std::u16string t = text();
  const int start = lineStart(lineOf(index));
  const auto from = static_cast<std::size_t>(std::clamp(start, 0, static_cast<int>(t.size())));
  const auto to = static_cast<std::size_t>(std::clamp(index, static_cast<int>(from), static_cast<int>(t.size())));
  return area_().Left - scrollX_ + VerbatimTextWidth(*host_.Font(), platform::utf16ToUtf8(t.substr(from, to - from)));
}

int TTextEditor::yOf(int line) const { return area_().Top + 1 + (line - topLine_) * lineHeight(); }

int TTextEditor::indexAt(int x, int y) const {
  int line = 0;
  if (multiline_) line = std::clamp(topLine_ + (y - area_().Top - 1) / lineHeight() - (y < area_().Top + 1 ? 1 : 0), 0,
                                    lineCount() - 1);
  // The stops of the line grow to the right: a binary search measures only a few prefixes.
  const std::vector<int> stops = TCaretStops(text()).between(lineStart(line), lineEnd(line));
  std::size_t lo = 0, hi = stops.size() - 1;
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (xOf(stops[mid]) <= x) lo = mid;
    else hi = mid - 1;
  }
  if (lo + 1 < stops.size() && std::abs(xOf(stops[lo + 1]) - x) < std::abs(x - xOf(stops[lo]))) ++lo;
  return stops[lo];
}

// Keys and the mouse

bool TTextEditor::KeyDown(std::uint16_t key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl), shifted = shift.Contains(ssShift);
  constexpr std::uint16_t VK_INSERT = 0x2D;
  const int line = lineOf(caret_);
  switch (key) {
    case VK_LEFT:
      // Without Shift a selection collapses to its start.
      moveCaret(!shifted && SelLength() > 0 ? SelStart() : previousStop(caret_), shifted);
      return true;
    case VK_RIGHT: moveCaret(!shifted && SelLength() > 0 ? SelStart() + SelLength() : nextStop(caret_), shifted); return true;
    case VK_HOME: moveCaret(ctrl ? 0 : lineStart(line), shifted); return true;
    case VK_END: moveCaret(ctrl ? length() : lineEnd(line), shifted); return true;
    case VK_UP:
    case VK_DOWN: {
      if (!multiline_) return false;
      const int to = line + (key == VK_UP ? -1 : 1);
      if (to < 0) moveCaret(0, shifted);
      else if (to >= lineCount()) moveCaret(length(), shifted);
      else moveCaret(indexAt(xOf(caret_), yOf(to) + 1), shifted);
      return true;
    }
    case VK_DELETE:
      if (shifted) {
        CutToClipboard();
      } else if (!readOnly_) {
        if (SelLength() == 0) moveCaret(nextStop(caret_), true);
        SetSelText("");
      }
      return true;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      else if (shifted) PasteFromClipboard();
      else return false;
      return true;
    default:
      if (!ctrl || shift.Contains(ssAlt)) return false;
      switch (key) {
        case 'A': SelectAll(); return true;
        case 'C': CopyToClipboard(); return true;
        case 'X': CutToClipboard(); return true;
        case 'V': PasteFromClipboard(); return true;
      }
      return false;
  }
}

bool TTextEditor::TypeChar(char16_t key) {
  if (readOnly_) return key == u'\b' || key >= 0x20 || (multiline_ && key == u'\r');
  if (key == u'\b') {
    if (SelLength() == 0) moveCaret(previousStop(caret_), true);
    SetSelText("");
    return true;
  }
  if (multiline_ && key == u'\r') {
    SetSelText("\r\n");
    return true;
  }
  if (key < 0x20) return false;
  // A surrogate half is kept until its other half comes (an input method may type a character
  // outside the BMP as two units).
  SetSelText(platform::utf16ToUtf8(std::u16string(1, key)));
  return true;
}

void TTextEditor::MouseDown(TShiftState shift, int x, int y) { moveCaret(indexAt(x, y), shift.Contains(ssShift)); }

void TTextEditor::MouseMove(TShiftState shift, int x, int y) {
  if (shift.Contains(ssLeft) && host_.Focused()) moveCaret(indexAt(x, y), true);
}

void TTextEditor::FocusChanged(bool focused) {
  if (focused) return placeSystemCaret();
  platform::win::CaretInfo caret;
  TCustomForm* form = host_.GetParentForm();
  if (hasSystemCaret_ && form && platform::win::GetCaretInfo(caret) && caret.window == form->Handle())
    platform::win::DestroyCaret();
  hasSystemCaret_ = false;
  host_.Invalidate();
}

void TTextEditor::placeSystemCaret() {
  // The system caret stands where ours is drawn, in the client coordinates of the form's
  // window, so an input method can open its window there.
  TCustomForm* form = host_.GetParentForm();
  if (!form || !host_.Focused()) return;
  const platform::win::HWND window = form->Handle();
  platform::win::CaretInfo caret;
  const int height = multiline_ ? lineHeight() : area_().Bottom - area_().Top - 2;
  if (!platform::win::GetCaretInfo(caret) || caret.window != window || caret.height != height)
    platform::win::CreateCaret(window, 1, height);
  hasSystemCaret_ = true;
  int x = xOf(caret_), y = multiline_ ? yOf(lineOf(caret_)) : area_().Top + 1;
  host_.ClientToScreen(x, y);
  int fx = 0, fy = 0;
  form->ClientToScreen(fx, fy);
  platform::win::SetCaretPos(x - fx, y - fy);
}

// Painting

void TTextEditor::Paint(platform::gdiplus::Graphics& g, TColor ink) {
  namespace gdip = platform::gdiplus;
  const TRect area = area_();
  const std::u16string t = text();
  const bool focused = host_.Focused();
  const int caretLine = lineOf(caret_);
  // The caret stays within the area: the text scrolls under it.
  scrollX_ = std::max(0, scrollX_);
  if (const int at = xOf(caret_); at > area.Right - 1) scrollX_ += at - (area.Right - 1);
  else if (at < area.Left) scrollX_ = std::max(0, scrollX_ - (area.Left - at));
  // A text that shrank scrolls back: no room stays empty at the right while its start is hidden.
  if (const int end = xOf(lineEnd(caretLine)); scrollX_ > 0 && end < area.Right - 1)
    scrollX_ = std::max(0, scrollX_ - (area.Right - 1 - end));
  if (multiline_) {
    const int rows = std::max(1, (area.Bottom - area.Top - 1) / lineHeight());
    if (caretLine < topLine_) topLine_ = caretLine;
    else if (caretLine >= topLine_ + rows) topLine_ = caretLine - rows + 1;
  }
  g.setClip(gdip::RectF{float(area.Left - 1), float(area.Top), float(area.Right - area.Left + 2), float(area.Bottom - area.Top)},
            gdip::CombineModeIntersect);
  const int start = focused ? SelStart() : 0, end = focused ? SelStart() + SelLength() : 0;
  auto part = [&](int from, int to) {
    return platform::utf16ToUtf8(t.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(std::max(0, to - from))));
  };
  const int lines = lineCount();
  for (int line = multiline_ ? topLine_ : 0; line < lines; ++line) {
    const int top = multiline_ ? yOf(line) : area.Top, bottom = multiline_ ? top + lineHeight() : area.Bottom;
    if (top >= area.Bottom) break;
    const int from = lineStart(line), to = lineEnd(line);
    const int s = std::clamp(start, from, to), e = std::clamp(end, from, to);
    DrawControlText(g, *host_.Font(), part(from, s), {xOf(from), top, xOf(s) + 4, bottom}, taLeftJustify, ink,
                    TTextLayout::Verbatim);
    // A selected line break shows as a little room after its line.
    const bool breakLit = multiline_ && start <= to && end > to && line + 1 < lines;
    const int lit = xOf(e) + (breakLit ? 4 : 0);
    if (lit > xOf(s)) {
      FillControlRect(g, {xOf(s), top + 1, lit, bottom - 1}, clHighlight);
      DrawControlText(g, *host_.Font(), part(s, e), {xOf(s), top, xOf(e) + 4, bottom}, taLeftJustify, clHighlightText,
                      TTextLayout::Verbatim);
    }
    DrawControlText(g, *host_.Font(), part(e, to), {xOf(e), top, xOf(to) + 4, bottom}, taLeftJustify, ink,
                    TTextLayout::Verbatim);
    if (focused && line == caretLine) FillControlRect(g, {xOf(caret_), top + 2, xOf(caret_) + 1, bottom - 2}, clWindowText);
  }
  if (focused) placeSystemCaret();
}

}  // namespace vcl::detail
