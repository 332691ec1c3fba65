#pragma once
// The canvas's editing of a table cell, for tests: while the table's container is the single
// selection and one of its cells is edited (EditingCellIndex set, CellEditing on), the canvas
// keeps a system caret 13 pixels high on its window (platform/win/caret.h; the table's Draw
// moves it); Backspace and Delete go to the table, typed characters, input-method strings and
// pasted text go in at the caret as CP936 bytes, and each change is painted.
//
//   TContainer& table = *Mouse().Drag({10, 10}, {113, 55}).Container;
//   Selection().Select({&table});
//   DragAdjustPoint(table, {15, 15}, {15, 15});   // a click in the first cell
//   CellEditing().Type(table, "中文");

#include <string_view>

#include "boardctrl/testing/table_cells.h"

namespace boardctrl {
class TContainer;
class TTableMeta;
}  // namespace boardctrl

namespace boardctrl::testing {

class BoardTest;

class CellEditor {
 public:
  explicit CellEditor(BoardTest& board) : board_(board) {}

  // Creates or destroys the caret as the table's state asks; true while it is kept.
  bool UpdateCaret(TContainer& table);
  // Typed characters or a finished input-method string (UTF-8), converted to CP936.
  void Type(TContainer& table, std::string_view utf8);
  void Backspace(TContainer& table);
  void Delete(TContainer& table);
  // The edited cell's text onto the clipboard when the cell is selected; false otherwise.
  bool Copy(TContainer& table);
  // The clipboard's text in at the caret, as typing.
  void Paste(TContainer& table);

 private:
  // The table when the container holds one that edits a cell, else null.
  TTableMeta* EditingTable(TContainer& table);
  // The canvas repaints the table: its Draw moves the caret.
  void Repaint(TContainer& table);
  BoardTest& board_;
};

}  // namespace boardctrl::testing
