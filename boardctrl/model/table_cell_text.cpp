#include "boardctrl/model/table_cell_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/code_page.h"

namespace boardctrl {

using platform::AnsiByteType;

namespace {

// Whether the line starting at `pos` ends one byte early: its last slot would take a lead byte.
bool EndsEarly(const std::vector<AnsiByteType>& types, std::size_t pos, int slots) {
  const std::size_t last = pos + static_cast<std::size_t>(slots) - 1;
  return last < types.size() && types[last] == AnsiByteType::Lead;
}

}  // namespace

int CellSlotsPerLine(float width) {
  // Widths from documents may be anything; a line of more than a million bytes is never needed.
  if (!std::isfinite(width)) return 0;
  const float slots = std::floor((width - 2 * kCellTextInset) / kCellSlotWidth);
  return static_cast<int>(std::clamp(slots, -1.0f, 1e6f));
}

std::vector<TCellTextLine> LayoutCellText(std::string_view text, int slots) {
  std::vector<TCellTextLine> lines;
  if (slots <= 0) return lines;
  const std::vector<AnsiByteType> types = platform::ansiByteTypes(text);
  std::size_t pos = 0;
  while (pos < text.size()) {
    TCellTextLine line{pos, std::min(static_cast<std::size_t>(slots), text.size() - pos), false};
    if (EndsEarly(types, pos, slots)) {
      line.Length = static_cast<std::size_t>(slots) - 1;
      line.EndsEarly = true;
    }
    lines.push_back(line);
    if (line.Length == 0) break;  // one slot cannot hold a two-byte character
    pos += line.Length;
  }
  return lines;
}

TCellCaretLine ComputeCellCaretLine(std::string_view text, int slots, int caretIndex) {
  const int length = static_cast<int>(text.size());
  const int a = std::max(caretIndex, 0);
  if (slots <= 0) return {std::min(a, length), 0};
  const std::vector<AnsiByteType> types = platform::ansiByteTypes(text);
  int skipped = 0;
  std::size_t pos = 0;
  // The lines before the caret's own; a caret at a multiple of the slots stands at the end of
  // the last of them, whose empty slot lies before it too.
  for (int line = 0; line < a / slots && pos < text.size(); ++line) {
    if (EndsEarly(types, pos, slots)) {
      ++skipped;
      pos += static_cast<std::size_t>(slots) - 1;
    } else {
      pos += static_cast<std::size_t>(slots);
    }
  }
  return {std::clamp(a - skipped, 0, length), skipped};
}

platform::gdiplus::Point CellCaretFromIndex(std::string_view text, int slots, platform::gdiplus::Point cell,
                                            int caretIndex) {
  if (caretIndex <= 0 || text.empty() || slots <= 0) return {cell.X + kCellTextInset, cell.Y + kCellTextInset};
  const int h = (caretIndex + slots - 1) / slots;  // lines up to the caret's, rounded up
  return {cell.X + kCellTextInset + kCellSlotWidth * (caretIndex - slots * (h - 1)),
          cell.Y + kCellTextInset + kCellLineHeight * (h - 1)};
}

int CellCaretAt(std::string_view text, int slots, platform::gdiplus::Point cell, int x, int y) {
  if (slots <= 0 || text.empty()) return 0;
  const std::vector<TCellTextLine> lines = LayoutCellText(text, slots);
  int column = -1;
  const int columns = std::min(slots, static_cast<int>(text.size()));
  for (int i = 0; i < columns && column < 0; ++i)
    if (std::abs(cell.X + kCellTextInset + kCellSlotWidth * i - x) < kCellSlotWidth) column = i;
  if (column < 0) return 0;
  int line = 0;
  for (int t = 0; t < static_cast<int>(lines.size()); ++t)
    if (std::abs(cell.Y + kCellTextInset + kCellLineHeight * t - y) < kCellLineHeight) {
      line = t;
      break;
    }
  const int slot = slots * line + column;
  const TCellTextLine& held = lines[static_cast<std::size_t>(line)];
  if (static_cast<std::size_t>(column) >= held.Length) return slot;  // no character there
  const std::size_t byte = held.Start + static_cast<std::size_t>(column);
  switch (platform::ansiByteTypes(text)[byte]) {
    case AnsiByteType::Lead:
      return slot;
    case AnsiByteType::Trail:
      return slot + 1;
    case AnsiByteType::Single:
      break;
  }
  const int left = cell.X + kCellTextInset + kCellSlotWidth * column;
  return x - left > left + kCellSlotWidth - x ? slot + 1 : slot;
}

int CellSlotOfByte(std::string_view text, int slots, std::size_t pos) {
  if (slots <= 0) return static_cast<int>(std::min(pos, text.size()));
  const std::vector<TCellTextLine> lines = LayoutCellText(text, slots);
  for (std::size_t l = 0; l < lines.size(); ++l)
    if (pos <= lines[l].Start + lines[l].Length)
      return static_cast<int>(l) * slots + static_cast<int>(pos - std::min(pos, lines[l].Start));
  return static_cast<int>(lines.size()) * slots;
}

void CellDeleteCharBefore(std::string& text, int slots, int& caretIndex) {
  caretIndex = std::max(caretIndex, 0);
  if (slots > 0 && caretIndex > 0) {
    const std::vector<TCellTextLine> lines = LayoutCellText(text, slots);
    const int before = caretIndex - 1;
    const auto line = static_cast<std::size_t>(before / slots);
    if (before % slots == slots - 1 && line < lines.size() && lines[line].EndsEarly) {
      --caretIndex;  // over the empty line-end slot
      return;
    }
  }
  const auto b = static_cast<std::size_t>(ComputeCellCaretLine(text, slots, caretIndex).InsertIndex);
  if (b == 0) return;
  // The character removed starts here; the caret stands before what followed it, counted in
  // the slots of the text as it now wraps (a wrap before the caret may have gone with it).
  std::size_t start = b - 1;
  switch (platform::ansiByteTypes(text)[b - 1]) {
    case AnsiByteType::Trail:
      start = b - 2;
      text.erase(start, 2);
      break;
    case AnsiByteType::Lead:  // the caret stood inside the character
      text.erase(start, 2);
      break;
    case AnsiByteType::Single:
      text.erase(start, 1);
      break;
  }
  caretIndex = CellSlotOfByte(text, slots, start);
}

void CellDeleteCharAt(std::string& text, int slots, int& caretIndex) {
  const auto at = static_cast<std::size_t>(ComputeCellCaretLine(text, slots, caretIndex).InsertIndex);
  if (at >= text.size()) return;
  caretIndex = std::max(caretIndex, 0) + (platform::ansiByteTypes(text)[at] == AnsiByteType::Lead ? 2 : 1);
  CellDeleteCharBefore(text, slots, caretIndex);
}

void CellInsertAtCaret(std::string& text, int slots, int& caretIndex, std::string_view bytes) {
  const auto at = static_cast<std::size_t>(ComputeCellCaretLine(text, slots, caretIndex).InsertIndex);
  text.insert(at, bytes);
  caretIndex = CellSlotOfByte(text, slots, at + bytes.size());
}

}  // namespace boardctrl
