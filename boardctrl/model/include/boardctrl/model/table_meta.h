#pragma once
// TTableMeta: a ruled table of Columns x Rows cells. Its geometry lives in its paint points,
// one per lattice corner, so moving, stretching and saving go through the ordinary point
// machinery: for C columns and R rows (C + 1) x (R + 1) points in column-major order, the point
// of lattice column a and row b at index a x (R + 1) + b. A point is the top-left corner of a
// cell unless it lies on the last lattice row or column. The points also carry the table's
// merge state (TZorvPointF's Columns, Rows, Merge, IncludedNo, Tag, NeedMerge), and the cell
// contents live in a parallel list of cell records, one per lattice point.
//
// Merged blocks: a block's master (its top-left cell, IncludedNo -1) names its bottom-right
// cell by Tag; the block's other cells name the master by IncludedNo and are covered by the
// master's rectangle. This program only computes whether the current selection could be merged
// or split and draws the blocks documents hold; it has no operation that merges or splits.
//
// Documents are outside input: a lattice that is not (C + 1) x (R + 1) points with C and R of
// at least 1 (read from the first point) is refused as a bad document; a master whose Tag is
// no cell at or right of and below it, or a covered cell whose IncludedNo names no such master,
// reads as unmerged; an editing cell outside the cells reads as none.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/xml_object_list.h"
#include "boardctrl/model/path_metas.h"

namespace boardctrl {

// The content of the cell at the same index as its lattice point.
class TCellRec : public zorv::TXmlPersistent {
  ZORV_CLASS(TCellRec, zorv::TXmlPersistent)

 public:
  TCellRec();
  ~TCellRec() override;

  // Bytes of the ANSI code page (CP936); stored as UTF-8 in the document's attribute.
  std::string Text;
  std::int32_t IncludedNo = 0;
  std::int32_t Tag = 0;
  bool Merge = false;
  bool NeedMerge = false;  // selected

  // Not stored.
  platform::gdiplus::RectF CellRect{0, 0, 0, 0};  // whole pixels
  zorv::TZorvBrushEx* CellBrush() const { return cellBrush_.get(); }  // kind none unless set
  int CaretX = 0;
  int CaretY = 0;
  int CaretIndex = 0;  // in slots (table_cell_text.h)
  int InsertIndex = 0;
  int SkippedSlots = 0;

  // The published values, and the text's bytes as they are.
  void Assign(const platform::TPersistent* source) override;

 private:
  std::string GetTextUtf8() const;
  void SetTextUtf8(const std::string& value);
  std::unique_ptr<zorv::TZorvBrushEx> cellBrush_;
};

class TCellRecord : public zorv::TXmlObjectListOf<TCellRec> {
  ZORV_CLASS(TCellRecord, zorv::TXmlObjectListOf<TCellRec>)

 public:
  TCellRecord() = default;
  TCellRec* GetCell(int index) const { return GetItems(index); }
};

class TTableMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool EndsToolAfterCreation() const override { return true; }
  // The last creation point follows the pointer.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // Finished only with exactly two points more than 8 pixels apart on an axis.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // One rectangle per cell, a merged block's master spanning its block, covered cells none.
  // Nothing for points that are no lattice.
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // The lattice of the current formats' columns and rows over the creation points' bounds,
  // cell sizes truncated to whole pixels (so the table may be narrower than the drag).
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TTableMeta : public TBaseShapePathMeta {
  BOARD_META(TTableMeta, TBaseShapePathMeta)
 public:
  // Rows and columns from the formats of the board it is made for (its defaults off a board).
  explicit TTableMeta(TContainer* owner);
  ~TTableMeta() override;

  // Published (all stored).
  float GetCellWith() const;    // average cell width
  float GetCellHeight() const;  // average cell height
  std::int32_t Rows = 4;
  std::int32_t Columns = 5;
  std::int32_t RowIndex = 0;     // stored only
  std::int32_t ColumnIndex = 0;  // stored only
  std::int32_t CellIndex = 0;    // the cell under the last hit test, -1 for none
  std::int32_t EditingCellIndex = 0;  // the cell edited or anchoring the selection, -1 for none
  bool CellEditing = false;
  bool CanMergeCells = false;  // the last selection could be merged
  bool CanSplitCell = false;   // the last selection could be split
  TCellRecord* CellContent() const { return cellContent_.get(); }
  std::int32_t LineNo = 0;  // the grid line grabbed by the last hit test, -1 for none
  std::int32_t ExpelLineNo1 = -1;  // grid lines the next hit test skips
  std::int32_t ExpelLineNo2 = -1;
  bool MaylostText = false;  // merging the last selection would lose cell text
  bool OnlyOneCellOfMerge = false;  // stored only

  // Not stored.
  platform::gdiplus::PointF DragStart{0, 0};  // where the cell selection drag began
  bool SelectionDone = false;

  bool IsTableMeta() const override { return true; }
  int TableRows() const override { return rows_ > 0 ? rows_ : Rows; }
  // No rotation handle.
  std::uint8_t GetAllowedOps() const override { return 14; }

  // The path and bounds, then the cells (CalcCells).
  platform::gdiplus::RectF CalcShape() override;
  // The selected cells in light grey while a cell anchors the selection, the cells filled and
  // outlined, the system caret moved to the editing cell's caret, then the cell texts.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The grid as a shape draws it, and each cell with text grown by a line's height: its glyphs
  // are drawn unclipped from their slots, and the cell font's glyphs reach less than that past
  // a slot or below a line.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  // A grid line (drag part 4, its number in DragIndex and LineNo; row lines 0 to R top to
  // bottom, then column lines R + 1 on; the top and left borders cannot be grabbed) or a cell
  // (drag part 3, CellIndex). Coordinates are truncated first.
  bool HitAdjustPoint(float x, float y) override;
  // A press in a cell edits that cell with the caret at the click and starts a rubber-band
  // selection; the previous selection is cleared.
  void AdjustingMouseDown(std::uint8_t button, std::uint8_t shift, float x, float y) override;
  // The rubber band selects the cells it crosses; a grabbed line moves with everything right
  // of (or below) it, never within 14 pixels of the column line (13 of the row line) before.
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;
  // The merge, split and lost-text flags of the selection.
  void AdjustingMouseUp(std::uint8_t button, std::uint8_t shift, float x, float y) override;
  void LoadFromXmlNode(platform::XmlNode node) override;

  // CellIndex := the first cell in lattice order whose rectangle holds the point (edges
  // included), else -1.
  void CellAt(float x, float y);
  // One cell record per lattice point, each with its rectangle: truncated corners, a merged
  // block's master spanning the block, edge points of no size.
  void CalcCells();
  // Columns and rows of the lattice; 0 when the points are no lattice.
  int LatticeColumns() const { return columns_; }
  int LatticeRows() const { return rows_; }
  // Whether the index is a cell's (a lattice point not on the last row or column).
  bool IsCell(int index) const;

  // --- Editing the text of a cell (table_cell_text.h)
  // The cell being edited, when there is one (EditingCellIndex a cell and CellEditing set).
  TCellRec* EditingCell() const;
  int SlotsPerLine(const TCellRec& cell) const;
  // CaretX and CaretY of the editing cell from a caret index.
  void CaretFromIndex(int index);
  // InsertIndex and SkippedSlots of the editing cell from its CaretIndex.
  void ComputeCaretLine();
  // The editing cell's CaretIndex from a click.
  void PlaceCaretAt(float x, float y);
  // Backspace and Delete on the editing cell.
  void DeleteCharBeforeCaret();
  void DeleteCharAtCaret();
  // Typed or pasted bytes (CP936) into the editing cell at its caret.
  void InsertTextAtCaret(std::string_view bytes);
  // Where the editing cell and its text may draw: the cell grown as DrawnBounds grows a cell
  // with text; none without an editing cell.
  std::optional<platform::gdiplus::RectF> EditingCellDrawnBounds() const;
  // The texts of the unmerged cells and merge masters on their grid; lines that do not fit the
  // cell are not drawn (they stay in the text).
  void DrawCellTexts(platform::gdiplus::Graphics& graphics);

 protected:
  // The table is hit within its pen widened by 8 pixels.
  float HitPenExtraWidth() const override { return 8; }

 private:
  // Columns and rows from the first point, when the points are such a lattice.
  void ReadLattice();
  // Merge states that name no cell of a block read as unmerged (points and records alike).
  void RepairMerges();
  std::unique_ptr<TCellRecord> cellContent_;
  int columns_ = 0;
  int rows_ = 0;
};

}  // namespace boardctrl
