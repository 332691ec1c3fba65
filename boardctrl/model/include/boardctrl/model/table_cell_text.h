#pragma once
// The text of a table cell on a fixed grid: the cell texts are byte strings of the ANSI code
// page (CP936, platform::kAnsiCodePage), where a character is one byte or a lead byte and a
// trail byte. Every byte takes a slot 8 pixels wide, every line 13 pixels, the text starts 3
// pixels inside the cell, and a line holds SlotsPerLine bytes, but ends one byte earlier when
// its last slot would take a lead byte: the two-byte character opens the next line and that
// slot stays empty (an empty line-end slot).
//
// The caret lives in slots (line x SlotsPerLine + column, empty line-end slots counted; a
// multiple of SlotsPerLine other than 0 stands at the end of the line before), and converts to
// a byte position for inserting (InsertIndex) and to pixels for the system caret. These are
// plain functions over the bytes, so they are tested without drawing; the table meta runs them
// on its editing cell.
//
// A cell narrower than 14 pixels has no slot (SlotsPerLine 0 or less): it lays out no text,
// its caret stands at the text's origin, and its caret index is the byte position itself.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdiplus/types.h"

namespace boardctrl {

inline constexpr int kCellTextInset = 3;
inline constexpr int kCellSlotWidth = 8;
inline constexpr int kCellLineHeight = 13;

// Floor((width - 6) / 8), kept within -1 .. 1,000,000 (0 for a width that is no number).
int CellSlotsPerLine(float width);

struct TCellTextLine {
  std::size_t Start = 0;       // first byte
  std::size_t Length = 0;      // bytes on the line
  bool EndsEarly = false;      // its last slot is an empty line-end slot
};

// The lines of the text, in order. None without slots. With a single slot a two-byte character
// never fits: the layout ends at it with an empty line.
std::vector<TCellTextLine> LayoutCellText(std::string_view text, int slots);

struct TCellCaretLine {
  int InsertIndex = 0;   // byte position of the caret, within the text
  int SkippedSlots = 0;  // empty line-end slots before the caret
};
// The caret's byte position: the caret index less the empty line-end slots on the lines
// before it, never past the end of the text.
TCellCaretLine ComputeCellCaretLine(std::string_view text, int slots, int caretIndex);

// The caret's top-left pixel in the cell whose top-left corner is `cell`: the text's origin
// for index 0, an empty text or a cell without slots.
platform::gdiplus::Point CellCaretFromIndex(std::string_view text, int slots, platform::gdiplus::Point cell,
                                            int caretIndex);

// The caret index of a click at (x, y) in the cell whose top-left corner is `cell`: the column
// under the click (within 8 pixels of a slot's left edge, among the first line's bytes) on the
// line under it (within 13 pixels of a line's top). A click on a two-byte character's first
// byte goes before it, on its second byte after it, on a single byte to the nearer edge.
// Without a column the index is 0; without a line the column is taken on the first line.
int CellCaretAt(std::string_view text, int slots, platform::gdiplus::Point cell, int x, int y);

// The slot index of the caret standing before byte `pos` (after the last byte of a line when
// it ends there).
int CellSlotOfByte(std::string_view text, int slots, std::size_t pos);

// Backspace: right after an empty line-end slot the caret only steps back over it; otherwise
// the character before the caret is removed (a caret inside a two-byte character removes that
// character) and the caret stands where it began, in the slots of the text as it now wraps
// (removing a character can undo a wrap before the caret). Nothing at the start of the text.
void CellDeleteCharBefore(std::string& text, int slots, int& caretIndex);
// Delete: the caret steps over the character after it, then Backspace removes it. Nothing at
// the end of the text.
void CellDeleteCharAt(std::string& text, int slots, int& caretIndex);
// Typing and pasting: the bytes go in at the caret's byte position and the caret stands after
// them (the slots a wrap leaves empty counted).
void CellInsertAtCaret(std::string& text, int slots, int& caretIndex, std::string_view bytes);

}  // namespace boardctrl
