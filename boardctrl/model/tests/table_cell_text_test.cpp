#include "boardctrl/model/table_cell_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page.h"

namespace boardctrl {
namespace {

std::string Ansi(const std::string& utf8) { return platform::utf8ToCodePage(utf8, platform::kAnsiCodePage); }

// "12345678" and a two-byte character: with 9 slots the character does not fit the first
// line's last slot and opens the second line.
const std::string kWrapped = "12345678" + Ansi("中");

TEST(TableCellText, SlotsPerLine) {
  struct Row {
    float width;
    int slots;
  } rows[] = {{86, 10}, {85, 9}, {14, 1}, {13, 0}, {6, 0}, {5, -1}, {2, -1}, {0, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.width);
    EXPECT_EQ(CellSlotsPerLine(row.width), row.slots);
  }
}

TEST(TableCellText, Layout) {
  struct Row {
    const char* name;
    std::string text;
    int slots;
    std::vector<std::size_t> lengths;  // bytes per line
    std::vector<bool> early;           // lines ending in an empty slot
  } rows[] = {
      {"25 bytes at 10 slots", std::string(25, 'a'), 10, {10, 10, 5}, {false, false, false}},
      {"the wrap before a two-byte character", kWrapped, 9, {8, 2}, {true, false}},
      {"a character that fits the last slot", "1234567" + Ansi("中") + "9", 9, {9, 1}, {false, false}},
      {"no slots", "abc", 0, {}, {}},
      {"negative slots", "abc", -1, {}, {}},
      {"one slot never holds a two-byte character", "a" + Ansi("中") + "b", 1, {1, 0}, {false, true}},
      {"empty", "", 10, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<TCellTextLine> lines = LayoutCellText(row.text, row.slots);
    ASSERT_EQ(lines.size(), row.lengths.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].Start, start) << "line " << i;
      EXPECT_EQ(lines[i].Length, row.lengths[i]) << "line " << i;
      EXPECT_EQ(lines[i].EndsEarly, row.early[i]) << "line " << i;
      start += lines[i].Length;
    }
  }
}

TEST(TableCellText, CaretLinesAndPixels) {
  struct Row {
    const char* name;
    std::string text;
    int slots;
    int caret;
    int insert, skipped;
    int caretX, caretY;  // in a cell at (100, 50)
  } rows[] = {
      {"at the start", "abc", 10, 0, 0, 0, 103, 53},
      {"inside the first line", "abcdef", 10, 4, 4, 0, 135, 53},
      {"at the end of a full line", std::string(12, 'a'), 10, 10, 10, 0, 183, 53},
      {"on the second line", std::string(12, 'a'), 10, 12, 12, 0, 119, 66},
      {"after the wrapped character", kWrapped, 9, 11, 10, 1, 119, 66},
      {"at the wrapped line's end", kWrapped, 9, 9, 8, 1, 175, 53},
      {"before the empty slot", kWrapped, 9, 8, 8, 0, 167, 53},
      {"beyond the text: the byte position stays in it", "abc", 10, 7, 3, 0, 159, 53},
      {"an empty text", "", 10, 5, 0, 0, 103, 53},
      {"no slots: the caret index is the byte position", "abcdef", 0, 4, 4, 0, 103, 53},
      {"negative slots, beyond the text", "abc", -1, 9, 3, 0, 103, 53},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TCellCaretLine line = ComputeCellCaretLine(row.text, row.slots, row.caret);
    EXPECT_EQ(line.InsertIndex, row.insert);
    EXPECT_EQ(line.SkippedSlots, row.skipped);
    const platform::gdiplus::Point at = CellCaretFromIndex(row.text, row.slots, {100, 50}, row.caret);
    EXPECT_EQ(at.X, row.caretX);
    EXPECT_EQ(at.Y, row.caretY);
  }
}

TEST(TableCellText, ClicksPlaceTheCaret) {
  // A cell at (100, 50); slot i of line t has its left edge at 103 + 8 i and its top at 53 + 13 t.
  const std::string mixed = "ab" + Ansi("中") + "cdefghij";  // a b L T c d e f g | h i j
  struct Row {
    const char* name;
    std::string text;
    int slots;
    int x, y;
    int caret;
  } rows[] = {
      {"the left half of a single byte", "abc", 9, 105, 55, 0},
      {"the right half of a single byte", "abc", 9, 109, 55, 1},
      {"the first byte of a two-byte character", mixed, 9, 120, 55, 2},
      {"its second byte", mixed, 9, 128, 55, 4},
      {"the second line", mixed, 9, 113, 67, 10},
      {"below the last line: the column on the first line", "abc", 9, 113, 120, 1},
      {"right of the text: nothing found", "abc", 9, 160, 55, 0},
      {"on the wrapped character's line", kWrapped, 9, 103, 66, 9},
      {"the empty line-end slot", kWrapped, 9, 167, 54, 8},
      {"no slots", "abc", 0, 105, 55, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CellCaretAt(row.text, row.slots, {100, 50}, row.x, row.y), row.caret);
  }
}

TEST(TableCellText, Editing) {
  enum Op { Backspace, Delete, Insert };
  struct Row {
    const char* name;
    std::string text;
    int slots;
    int caret;
    Op op;
    std::string typed;
    std::string after;
    int caretAfter;
  } rows[] = {
      {"Backspace at 0 changes nothing", "abc", 9, 0, Backspace, "", "abc", 0},
      {"Backspace after a single byte", "abc", 9, 2, Backspace, "", "ac", 1},
      {"Backspace after a two-byte character removes both bytes", "a" + Ansi("中") + "b", 9, 3, Backspace, "",
       "ab", 1},
      {"Backspace after the wrapped character", kWrapped, 9, 11, Backspace, "", "12345678", 8},
      // Removing the wrapped character lets "a" move up into the first line's last slot: the
      // caret stays after "8", so the next Backspace removes "8", not "a".
      {"Backspace after a wrapped character that undoes the wrap", kWrapped + "ab", 9, 11, Backspace, "",
       "12345678ab", 8},
      {"Backspace right after an empty line-end slot steps over it", kWrapped, 9, 9, Backspace, "", kWrapped, 8},
      {"Backspace inside a character removes it", "a" + Ansi("中"), 9, 2, Backspace, "", "a", 1},
      {"Delete before a single byte", "abc", 9, 1, Delete, "", "ac", 1},
      {"Delete before a two-byte character", "a" + Ansi("中") + "b", 9, 1, Delete, "", "ab", 1},
      {"Delete before the wrapped character", kWrapped, 9, 8, Delete, "", "12345678", 8},
      {"Delete after the empty slot before a wrapped character that undoes the wrap", kWrapped + "ab", 9, 9,
       Delete, "", "12345678ab", 8},
      {"Delete at the end changes nothing", "abc", 9, 3, Delete, "", "abc", 3},
      {"Delete beyond the end changes nothing", "abc", 9, 7, Delete, "", "abc", 7},
      {"typing a character that wraps", "12345678", 9, 8, Insert, Ansi("中"), kWrapped, 11},
      {"typing after the wrapped character", kWrapped, 9, 11, Insert, "a", kWrapped + "a", 12},
      {"typing in the middle", "ad", 9, 1, Insert, "bc", "abcd", 3},
      {"typing beyond the text appends", "ab", 9, 6, Insert, "c", "abc", 3},
      {"no slots: Backspace by bytes", "a" + Ansi("中"), 0, 3, Backspace, "", "a", 1},
      {"no slots: Delete at the end", "abc", 0, 3, Delete, "", "abc", 3},
      {"negative slots: typing", "ab", -1, 1, Insert, Ansi("中"), "a" + Ansi("中") + "b", 3},
      {"one slot: Backspace", "ab", 1, 2, Backspace, "", "a", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    int caret = row.caret;
    switch (row.op) {
      case Backspace: CellDeleteCharBefore(text, row.slots, caret); break;
      case Delete: CellDeleteCharAt(text, row.slots, caret); break;
      case Insert: CellInsertAtCaret(text, row.slots, caret, row.typed); break;
    }
    EXPECT_EQ(text, row.after);
    EXPECT_EQ(caret, row.caretAfter);
  }
}

}  // namespace
}  // namespace boardctrl
