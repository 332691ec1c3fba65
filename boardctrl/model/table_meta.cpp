#include "boardctrl/model/table_meta.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/brush_ex.h"
#include "base/font_ex.h"
#include "base/gdip_fn.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/table_cell_text.h"
#include "platform/assert.h"
#include "platform/code_page.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pen.h"
#include "platform/utf.h"
#include "platform/win/caret.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TCellRec,
               prop("Text", &Self::GetTextUtf8, &Self::SetTextUtf8),
               prop("IncludedNo", &Self::IncludedNo),
               prop("Tag", &Self::Tag),
               prop("Merge", &Self::Merge),
               prop("NeedMerge", &Self::NeedMerge))
ZORV_PUBLISHED(TCellRecord)
ZORV_PUBLISHED(TTableMeta,
               prop("CellWith", &Self::GetCellWith),
               prop("CellHeight", &Self::GetCellHeight),
               prop("Rows", &Self::Rows),
               prop("Columns", &Self::Columns),
               prop("RowIndex", &Self::RowIndex),
               prop("ColumnIndex", &Self::ColumnIndex),
               prop("CellIndex", &Self::CellIndex),
               prop("EditingCellIndex", &Self::EditingCellIndex),
               prop("CellEditing", &Self::CellEditing),
               prop("CanMergeCells", &Self::CanMergeCells),
               prop("CanSplitCell", &Self::CanSplitCell),
               prop("CellContent", &Self::CellContent),
               prop("LineNo", &Self::LineNo),
               prop("ExpelLineNo1", &Self::ExpelLineNo1),
               prop("ExpelLineNo2", &Self::ExpelLineNo2),
               prop("MaylostText", &Self::MaylostText),
               prop("OnlyOneCellOfMerge", &Self::OnlyOneCellOfMerge))
BOARD_META_CLASS(TTableMeta, TTableMetaClass)

namespace {

constexpr gp::ARGB kSelectedCellColor = 0xFFC0C0C0;
// Grid lines never come closer than this to the line before them.
constexpr float kMinColumnGap = 14;
constexpr float kMinRowGap = 13;
// Marks the first selected text as "an empty cell": equals no real text.
constexpr const char* kEmptyCellMark = "000000000000000000000000";
// Pixels are kept well inside int, whatever a document's points say.
constexpr float kPixelLimit = 1e8f;

int ToPixel(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -kPixelLimit, kPixelLimit));
}

// The lattice a point list is: C and R read from its first point, when it has (C + 1) x (R + 1)
// points with both at least 1.
struct TLattice {
  int C = 0;
  int R = 0;
  int Count = 0;

  bool Valid() const { return C > 0; }
  int RowOf(int i) const { return i % (R + 1); }
  int ColumnOf(int i) const { return i / (R + 1); }
  bool IsCell(int i) const { return Valid() && i >= 0 && i < Count - R - 1 && RowOf(i) != R; }
  // A master's block end: a cell at or right of and below it.
  bool IsBlockEnd(int master, int end) const {
    return IsCell(end) && ColumnOf(end) >= ColumnOf(master) && RowOf(end) >= RowOf(master);
  }
};

TLattice LatticeOf(const zorv::TZorvPointFList& points) {
  if (points.Count() == 0) return {};
  const zorv::TZorvPointF& first = *points.GetItems(0);
  const std::int64_t c = first.GetColumns(), r = first.GetRows();
  if (c < 1 || r < 1 || (c + 1) * (r + 1) != points.Count()) return {};
  return {static_cast<int>(c), static_cast<int>(r), points.Count()};
}

// The cell whose far corner bounds the cell's rectangle: a valid master's block end, the
// cell itself otherwise. Covered cells (IncludedNo naming a master) have none (-1).
template <class Cell>
int FarCell(const TLattice& lattice, int q, const Cell& cell) {
  if (!cell.GetMerge()) return q;
  if (cell.GetIncludedNo() == -1) return lattice.IsBlockEnd(q, cell.GetTag()) ? cell.GetTag() : q;
  return -1;
}

// The merge fields of a cell record read as a point's are.
struct TRecMerge {
  const TCellRec& rec;
  bool GetMerge() const { return rec.Merge; }
  std::int32_t GetIncludedNo() const { return rec.IncludedNo; }
  std::int32_t GetTag() const { return rec.Tag; }
};

gp::RectF Normalized(float x, float y, float w, float h) {
  return {std::min(x, x + w), std::min(y, y + h), std::fabs(w), std::fabs(h)};
}

bool Intersect(const gp::RectF& a, const gp::RectF& b) {
  const float left = std::max(a.X, b.X), right = std::min(a.X + a.Width, b.X + b.Width);
  const float top = std::max(a.Y, b.Y), bottom = std::min(a.Y + a.Height, b.Y + b.Height);
  return right - left > 0 && bottom - top > 0;
}

}  // namespace

// --- TCellRec

TCellRec::TCellRec() : cellBrush_(std::make_unique<zorv::TZorvBrushEx>()) {
  cellBrush_->SetBrushType(zorv::BrushTypeNone);
}

TCellRec::~TCellRec() = default;

std::string TCellRec::GetTextUtf8() const { return platform::codePageToUtf8(Text, platform::kAnsiCodePage); }

void TCellRec::SetTextUtf8(const std::string& value) { Text = platform::utf8ToCodePage(value, platform::kAnsiCodePage); }

void TCellRec::Assign(const platform::TPersistent* source) {
  zorv::TXmlPersistent::Assign(source);
  if (const auto* cell = dynamic_cast<const TCellRec*>(source)) Text = cell->Text;
}

// --- Class-level operations

void TTableMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  MoveLastCreationPoint(mouse, points, false);
}

void TTableMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                      bool& finished) const {
  TBasePenPathMetaClass::CreatingMouseUp(mouse, points, cancelled, finished);
  finished = points.Count() == 2 && !zorv::TZorvGDIPfn::SamePoint(points.FirstPoint(), points.LastPoint(), 8);
}

void TTableMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  path.reset();
  const TLattice lattice = LatticeOf(points);
  if (!lattice.Valid()) return;
  const int R = lattice.R;
  for (int q = 0; q < lattice.Count; ++q) {
    if (!lattice.IsCell(q)) continue;
    const int far = FarCell(lattice, q, *points.GetItems(q));
    if (far < 0) continue;  // covered by its master
    const gp::PointF p = points.GetPointAt(q);
    path.addRectangle(Normalized(p.X, p.Y, points.GetPointAt(far + R + 1).X - p.X, points.GetPointAt(far + 1).Y - p.Y));
  }
}

void TTableMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                      const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  const TRuvoFormats& formats = *design.Formats();
  const int columns = std::max(formats.TableColumns, 1), rows = std::max(formats.TableRows, 1);
  const gp::RectF box = creationPoints.GetBounds(-1);
  const float cw = std::trunc(box.Width / static_cast<float>(columns));
  const float ch = std::trunc(box.Height / static_cast<float>(rows));
  for (int a = 0; a <= columns; ++a)
    for (int b = 0; b <= rows; ++b) {
      const int index = paintPoints.AddXY(box.X + static_cast<float>(a) * cw, box.Y + static_cast<float>(b) * ch);
      zorv::TZorvPointF& point = *paintPoints.GetItems(index);
      point.SetColumns(columns);
      point.SetRows(rows);
    }
}

// --- TTableMeta

TTableMeta::TTableMeta(TContainer* owner)
    : TBaseShapePathMeta(owner), cellContent_(std::make_unique<TCellRecord>()) {
  // A table made for a board takes its formats' size; one made off a board keeps its own.
  if (const TRuvoDesignData* design = BoardDesignData()) {
    const TRuvoFormats& formats = *design->Formats();
    Rows = std::max(formats.TableRows, 1);
    Columns = std::max(formats.TableColumns, 1);
  }
}

TTableMeta::~TTableMeta() = default;

float TTableMeta::GetCellWith() const {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() == 0 || Columns <= 0) return 0;
  const gp::PointF first = points.FirstPoint(), last = points.LastPoint();
  return zorv::TZorvGDIPfn::Distance(first, {last.X, first.Y}) / static_cast<float>(Columns);
}

float TTableMeta::GetCellHeight() const {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() == 0 || Rows <= 0) return 0;
  const gp::PointF first = points.FirstPoint(), last = points.LastPoint();
  return zorv::TZorvGDIPfn::Distance(last, {last.X, first.Y}) / static_cast<float>(Rows);
}

void TTableMeta::ReadLattice() {
  const TLattice lattice = LatticeOf(*PaintPoints());
  columns_ = lattice.C;
  rows_ = lattice.R;
}

bool TTableMeta::IsCell(int index) const {
  return TLattice{columns_, rows_, PaintPoints()->Count()}.IsCell(index);
}

gp::RectF TTableMeta::CalcShape() {
  ReadLattice();
  const gp::RectF bounds = TBaseShapePathMeta::CalcShape();
  CalcCells();
  return bounds;
}

void TTableMeta::CalcCells() {
  const TShapePointList& points = *PaintPoints();
  const TLattice lattice{columns_, rows_, points.Count()};
  TCellRecord& cells = *cellContent_;
  while (cells.Count() < points.Count()) cells.Add(std::make_unique<TCellRec>());
  for (int i = 0; i < points.Count(); ++i) {
    const gp::PointF p = points.GetPointAt(i);
    const float x = std::trunc(p.X), y = std::trunc(p.Y);
    float w = 0, h = 0;
    if (lattice.IsCell(i)) {
      // Covered cells keep their own single cell.
      int far = FarCell(lattice, i, *points.GetItems(i));
      if (far < 0) far = i;
      w = std::trunc(points.GetPointAt(far + rows_ + 1).X) - x;
      h = std::trunc(points.GetPointAt(far + 1).Y) - y;
    }
    cells.GetCell(i)->CellRect = {x, y, w, h};
  }
}

void TTableMeta::CellAt(float x, float y) {
  CellIndex = -1;
  const TCellRecord& cells = *cellContent_;
  for (int i = 0; i < std::min(cells.Count(), PaintPoints()->Count()); ++i) {
    if (!IsCell(i)) continue;
    const gp::RectF& r = cells.GetCell(i)->CellRect;
    if (x >= r.X && x <= r.X + r.Width && y >= r.Y && y <= r.Y + r.Height) {
      CellIndex = i;
      return;
    }
  }
}

bool TTableMeta::HitAdjustPoint(float x, float y) {
  x = std::trunc(x);
  y = std::trunc(y);
  struct ExpelReset {
    TTableMeta& table;
    ~ExpelReset() { table.ExpelLineNo1 = table.ExpelLineNo2 = -1; }
  } expelReset{*this};
  CellIndex = -1;
  LineNo = -1;
  DragPart = 0;
  if (TBaseShapePathMeta::HitAdjustPoint(x, y)) return true;
  if (columns_ == 0) return false;
  const TShapePointList& points = *PaintPoints();
  const int R = rows_, C = columns_;
  const gp::PointF at{x, y};
  gp::Pen hitPen = PenEx()->GetGPPen();
  hitPen.setWidth(hitPen.width() + 8);
  auto onLine = [&](int k) {
    const bool row = k <= R;
    const gp::PointF a = points.GetPointAt(row ? k : (k - R - 1) * (R + 1));
    const gp::PointF b = points.GetPointAt(row ? C * (R + 1) + k : (k - R - 1) * (R + 1) + R);
    gp::Path line;
    line.addLine(a.X, a.Y, b.X, b.Y);
    return line.isOutlineVisible(at, hitPen);
  };
  try {
    const gp::Path& path = *GetPath();
    if (path.isVisible(at) && !path.isOutlineVisible(at, hitPen)) {
      CellAt(x, y);
      DragPart = 3;
      return true;
    }
    // The top and left borders stay where they are.
    if (onLine(0) || onLine(R + 1)) return false;
    for (int k = 1; k <= R + 1 + C; ++k) {
      if (k == ExpelLineNo1 || k == ExpelLineNo2 || !onLine(k)) continue;
      LineNo = k;
      DragIndex = k;  // what the selection's cursor reads
      DragPart = 4;
      return true;
    }
  } catch (const gp::Error&) {
    // Points from a document that GDI+ refuses (no numbers): nothing is hit.
  }
  return false;
}

void TTableMeta::AdjustingMouseDown(std::uint8_t button, std::uint8_t shift, float x, float y) {
  TBaseShapePathMeta::AdjustingMouseDown(button, shift, x, y);
  SelectionDone = false;
  DragStart = {x, y};
  TShapePointList& points = *PaintPoints();
  TCellRecord& cells = *cellContent_;
  for (int i = 0; i < std::min(cells.Count(), points.Count()); ++i) {
    TCellRec& cell = *cells.GetCell(i);
    zorv::TZorvPointF& point = *points.GetItems(i);
    if (cell.NeedMerge && !cell.Merge && cell.Tag != -1) {
      cell.Tag = cell.IncludedNo = -1;
      point.SetTag(-1);
      point.SetIncludedNo(-1);
    } else if (cell.NeedMerge && cell.Merge) {
      cell.NeedMerge = false;
      point.SetNeedMerge(false);
    }
  }
  if (CellIndex != -1 && IsCell(CellIndex)) {
    EditingCellIndex = CellIndex;
    CellEditing = true;
    PlaceCaretAt(x, y);
  }
}

void TTableMeta::AdjustingMouseMove(std::uint8_t shift, float x, float y) {
  TShapePointList& points = *PaintPoints();
  TCellRecord& cells = *cellContent_;
  const int R = rows_, C = columns_;
  if (C == 0) return;
  if (LineNo == -1) {
    if (SelectionDone || EditingCellIndex == -1) return;
    const gp::RectF band = Normalized(DragStart.X, DragStart.Y, x - DragStart.X, y - DragStart.Y);
    for (int i = 0; i < std::min(cells.Count(), points.Count()); ++i) {
      if (!IsCell(i)) continue;
      TCellRec& cell = *cells.GetCell(i);
      zorv::TZorvPointF& point = *points.GetItems(i);
      if (Intersect(cell.CellRect, band)) {
        if (!cell.Merge) {
          cell.Tag = EditingCellIndex;
          point.SetTag(EditingCellIndex);
        }
        cell.NeedMerge = true;
        point.SetNeedMerge(true);
      } else if (!cell.Merge) {
        cell.Tag = -1;
        point.SetTag(-1);
        cell.NeedMerge = false;
        point.SetNeedMerge(false);
      } else if (cell.IncludedNo != -1) {
        // A covered cell follows its master (an earlier index); documents may name none.
        const bool masterSelected = IsCell(cell.IncludedNo) && cells.GetCell(cell.IncludedNo)->NeedMerge;
        cell.NeedMerge = masterSelected;
        point.SetNeedMerge(masterSelected);
      } else {
        cell.NeedMerge = false;
        point.SetNeedMerge(false);
      }
    }
    return;
  }
  const int k = LineNo;
  const bool vertical = k > R;
  // The top and left borders never move; a stored line number may be anything.
  if (vertical ? (k < R + 2 || k > R + 1 + C) : (k < 1 || k > R)) return;
  const gp::PointF reference = points.GetPointAt(vertical ? (k - R - 1) * (R + 1) : k);
  const gp::PointF previous = points.GetPointAt(vertical ? (k - R - 2) * (R + 1) : k - 1);
  const float d = vertical ? x - reference.X : y - reference.Y;
  TBaseShapePathMeta::AdjustingMouseMove(shift, x, y);
  const float limit = vertical ? std::trunc(previous.X + kMinColumnGap) : std::trunc(previous.Y + kMinRowGap);
  for (int i = 0; i < points.Count(); ++i) {
    zorv::TZorvPointF& point = *points.GetItems(i);
    const float at = vertical ? point.GetX() : point.GetY();
    if (at < (vertical ? reference.X : reference.Y)) continue;
    if (!(at + d > limit)) break;
    if (vertical)
      point.SetX(at + d);
    else
      point.SetY(at + d);
  }
  ShapeChanged();
}

void TTableMeta::AdjustingMouseUp(std::uint8_t button, std::uint8_t shift, float x, float y) {
  TBaseShapePathMeta::AdjustingMouseUp(button, shift, x, y);
  MaylostText = CanMergeCells = CanSplitCell = false;
  const TShapePointList& points = *PaintPoints();
  const TCellRecord& cells = *cellContent_;
  const int R = rows_;
  if (columns_ == 0) return;
  int selected = 0, columns = 0, first = 0, current = 0, masterTag = 0;
  bool allMerged = true;
  std::string firstText;
  for (int i = 0; i < std::min(cells.Count(), points.Count()); ++i) {
    if (i % (R + 1) == R) {  // the end of a lattice column
      if (current != 0 && first == 0) first = current;
      if (current != 0) ++columns;
      current = 0;
      continue;
    }
    if (!IsCell(i)) continue;
    const TCellRec& cell = *cells.GetCell(i);
    if (!cell.NeedMerge || cell.Tag == -1) continue;
    if (masterTag == 0 && cell.IncludedNo != -1) masterTag = cell.Tag;
    if (!cell.Merge)
      allMerged = false;
    else if (masterTag != 0 && cell.IncludedNo != -1)
      allMerged = allMerged && masterTag == cell.Tag;
    const bool ownsText = !cell.Merge || cell.IncludedNo == -1;  // unmerged or a master
    if (firstText.empty()) {
      if (!cell.Text.empty() && ownsText)
        firstText = cell.Text;
      else if (cell.Text.empty())
        firstText = kEmptyCellMark;
    }
    ++selected;
    ++current;
    if (!firstText.empty() && !cell.Text.empty() && ownsText && cell.Text != firstText) MaylostText = true;
  }
  CanMergeCells = first != 0 && selected > 1 && columns != 0 && selected == columns * first && !allMerged;
  CanSplitCell = allMerged && selected > 1;
  SelectionDone = true;
}

void TTableMeta::RepairMerges() {
  TShapePointList& points = *PaintPoints();
  TCellRecord& cells = *cellContent_;
  const TLattice lattice{columns_, rows_, points.Count()};
  const int count = std::min(cells.Count(), points.Count());
  // Masters first: the covered cells' test reads them.
  for (int i = 0; i < points.Count(); ++i) {
    if (!lattice.IsCell(i)) continue;
    zorv::TZorvPointF& point = *points.GetItems(i);
    if (point.GetMerge() && point.GetIncludedNo() == -1 && !lattice.IsBlockEnd(i, point.GetTag()))
      point.SetMerge(false);
    if (i >= count) continue;
    TCellRec& cell = *cells.GetCell(i);
    if (cell.Merge && cell.IncludedNo == -1 && !lattice.IsBlockEnd(i, cell.Tag)) cell.Merge = false;
  }
  for (int i = 0; i < points.Count(); ++i) {
    if (!lattice.IsCell(i)) continue;
    zorv::TZorvPointF& point = *points.GetItems(i);
    if (point.GetMerge() && point.GetIncludedNo() != -1) {
      const int m = point.GetIncludedNo();
      const bool named = lattice.IsCell(m) && points.GetItems(m)->GetMerge() && points.GetItems(m)->GetIncludedNo() == -1;
      if (!named) point.SetMerge(false);
    }
    if (i >= count) continue;
    TCellRec& cell = *cells.GetCell(i);
    if (cell.Merge && cell.IncludedNo != -1) {
      const int m = cell.IncludedNo;
      const bool named = lattice.IsCell(m) && m < count && cells.GetCell(m)->Merge && cells.GetCell(m)->IncludedNo == -1;
      if (!named) cell.Merge = false;
    }
  }
}

void TTableMeta::LoadFromXmlNode(platform::XmlNode node) {
  TBaseShapePathMeta::LoadFromXmlNode(node);
  ZORV_ASSERT(columns_ > 0, "TTableMeta: the points are no lattice of its columns and rows");
  Columns = columns_;
  Rows = rows_;
  RepairMerges();
  if (!IsCell(EditingCellIndex)) {
    EditingCellIndex = -1;
    CellEditing = false;
  }
  if (!IsCell(CellIndex)) CellIndex = -1;
  if (LineNo < 0 || LineNo > rows_ + 1 + columns_) LineNo = -1;
  ShapeChanged();
}

// --- Cell text

TCellRec* TTableMeta::EditingCell() const {
  if (!CellEditing || !IsCell(EditingCellIndex) || EditingCellIndex >= cellContent_->Count()) return nullptr;
  return cellContent_->GetCell(EditingCellIndex);
}

int TTableMeta::SlotsPerLine(const TCellRec& cell) const { return CellSlotsPerLine(cell.CellRect.Width); }

void TTableMeta::CaretFromIndex(int index) {
  TCellRec* cell = EditingCell();
  if (!cell) return;
  const gp::Point at = CellCaretFromIndex(cell->Text, SlotsPerLine(*cell),
                                         {ToPixel(cell->CellRect.X), ToPixel(cell->CellRect.Y)}, index);
  cell->CaretX = at.X;
  cell->CaretY = at.Y;
}

void TTableMeta::ComputeCaretLine() {
  TCellRec* cell = EditingCell();
  if (!cell) return;
  const TCellCaretLine line = ComputeCellCaretLine(cell->Text, SlotsPerLine(*cell), cell->CaretIndex);
  cell->InsertIndex = line.InsertIndex;
  cell->SkippedSlots = line.SkippedSlots;
}

void TTableMeta::PlaceCaretAt(float x, float y) {
  TCellRec* cell = EditingCell();
  if (!cell) return;
  cell->CaretIndex = CellCaretAt(cell->Text, SlotsPerLine(*cell),
                                 {ToPixel(cell->CellRect.X), ToPixel(cell->CellRect.Y)}, ToPixel(x), ToPixel(y));
}

void TTableMeta::DeleteCharBeforeCaret() {
  TCellRec* cell = EditingCell();
  if (!cell) return;
  CellDeleteCharBefore(cell->Text, SlotsPerLine(*cell), cell->CaretIndex);
  CaretFromIndex(cell->CaretIndex);
}

void TTableMeta::DeleteCharAtCaret() {
  TCellRec* cell = EditingCell();
  if (!cell) return;
  CellDeleteCharAt(cell->Text, SlotsPerLine(*cell), cell->CaretIndex);
  CaretFromIndex(cell->CaretIndex);
}

void TTableMeta::InsertTextAtCaret(std::string_view bytes) {
  TCellRec* cell = EditingCell();
  if (!cell) return;
  CellInsertAtCaret(cell->Text, SlotsPerLine(*cell), cell->CaretIndex, bytes);
  CaretFromIndex(cell->CaretIndex);
  ComputeCaretLine();
}

void TTableMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  const TCellRecord& cells = *cellContent_;
  const int count = std::min(cells.Count(), PaintPoints()->Count());
  if (EditingCellIndex != -1) {
    const gp::Brush grey = gp::Brush::solid(kSelectedCellColor);
    for (int i = 0; i < count; ++i) {
      const TCellRec& cell = *cells.GetCell(i);
      if (IsCell(i) && cell.NeedMerge && cell.Tag != -1 && cell.CellRect.Width > 0 && cell.CellRect.Height > 0)
        graphics.fillRectangle(grey, cell.CellRect);
    }
  }
  TBaseShapePathMeta::Draw(graphics, flags);
  if (TCellRec* cell = EditingCell()) {
    CaretFromIndex(cell->CaretIndex);
    platform::win::SetCaretPos(cell->CaretX, cell->CaretY);
    ComputeCaretLine();
  }
  DrawCellTexts(graphics);
}

std::optional<gp::RectF> TTableMeta::DrawnBounds() const {
  std::optional<gp::RectF> drawn = TBaseShapePathMeta::DrawnBounds();
  if (!drawn) return drawn;
  const TCellRecord& cells = *cellContent_;
  const int count = std::min(cells.Count(), PaintPoints()->Count());
  for (int i = 0; i < count; ++i) {
    const TCellRec& cell = *cells.GetCell(i);
    if (IsCell(i) && !cell.Text.empty()) drawn = UniteRects(*drawn, GrowRect(cell.CellRect, kCellLineHeight));
  }
  return drawn;
}

std::optional<gp::RectF> TTableMeta::EditingCellDrawnBounds() const {
  const TCellRec* cell = EditingCell();
  if (!cell) return std::nullopt;
  return GrowRect(cell->CellRect, kCellLineHeight);
}

void TTableMeta::DrawCellTexts(gp::Graphics& graphics) {
  const zorv::TZorvFontEx font;
  const gp::Brush& textBrush = font.Brush()->GetGPBrush();
  const float pen = PenEx()->GetWidth();
  const TCellRecord& cells = *cellContent_;
  const int count = std::min(cells.Count(), PaintPoints()->Count());
  for (int i = 0; i < count; ++i) {
    if (!IsCell(i)) continue;
    const TCellRec& cell = *cells.GetCell(i);
    if (cell.Merge && cell.IncludedNo != -1) continue;  // covered by its master
    const gp::RectF& r = cell.CellRect;
    if (cell.CellBrush()->GetBrushType() != zorv::BrushTypeNone && r.Width - pen > 0 && r.Height - pen > 0)
      graphics.fillRectangle(cell.CellBrush()->GetGPBrush(), {r.X + pen / 2, r.Y + pen / 2, r.Width - pen, r.Height - pen});
    if (cell.Text.empty() || !(r.Width >= 2 && r.Height >= 2)) continue;
    const std::vector<TCellTextLine> lines = LayoutCellText(cell.Text, SlotsPerLine(cell));
    const float x = r.X + kCellTextInset;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const float top = r.Y + kCellTextInset + kCellLineHeight * static_cast<float>(k);
      // Lines that do not fit are not drawn (and those below them neither).
      if (!(top + kCellLineHeight <= r.Y + r.Height)) break;
      const std::string_view line = std::string_view(cell.Text).substr(lines[k].Start, lines[k].Length);
      for (std::size_t j = 0; j < line.size();) {
        const std::size_t length = platform::ansiCharLength(line, j);
        const std::u16string glyph =
            platform::utf8ToUtf16(platform::codePageToUtf8(line.substr(j, length), platform::kAnsiCodePage));
        graphics.drawString(glyph, font.GetGPFont(), {x + kCellSlotWidth * static_cast<float>(j), top, 0, 0}, nullptr,
                            textBrush);
        j += length;
      }
    }
  }
}

}  // namespace boardctrl
