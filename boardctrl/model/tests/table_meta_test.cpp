#include "boardctrl/model/table_meta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/testing/board_harness.h"
#include "boardctrl/testing/cell_editor.h"
#include "platform/assert.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/screen_object.h"
#include "platform/win/caret.h"
#include "platform/win/clipboard.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;
using testing::TToolKind;

std::string Ansi(const std::string& utf8) { return platform::utf8ToCodePage(utf8, platform::kAnsiCodePage); }

class Tables : public BoardTest {
 protected:
  Tables() {
    DesignData().Formats()->ShapePenData()->GetPen()->SetWidth(1);
    DesignData().Formats()->BrushEx()->SetBrushType(zorv::BrushTypeNone);
    SetCommandType("TTableMeta", TToolKind::Shape);
  }
  ~Tables() override { platform::win::DestroyCaret(); }

  static TTableMeta& Table(TContainer& container) { return static_cast<TTableMeta&>(*container.Meta()); }
  // 5 x 4 cells of 20 x 11 pixels from (10, 10): column lines at 10, 30, ... 110, row lines at
  // 10, 21, 32, 43, 54.
  TContainer& SmallTable() { return *Mouse().Drag({10, 10}, {113, 55}).Container; }
  // 5 x 4 cells of 40 x 30 pixels from (10, 10), tall enough for two lines of text.
  TContainer& LargeTable() { return *Mouse().Drag({10, 10}, {213, 130}).Container; }
  static TCellRec& Cell(TContainer& table, int index) { return *Table(table).CellContent()->GetCell(index); }
  static void SetText(TContainer& table, int index, const std::string& utf8) { Cell(table, index).Text = Ansi(utf8); }
  static void Merge(TContainer& table, int master, int end) { testing::MergeCells(Table(table), master, end); }
  // The distinct column-line X and row-line Y of the lattice.
  static std::vector<float> ColumnLines(TContainer& table) {
    std::vector<float> xs;
    const TTableMeta& meta = Table(table);
    for (int a = 0; a <= meta.LatticeColumns(); ++a)
      xs.push_back(meta.PaintPoints()->GetPointAt(a * (meta.LatticeRows() + 1)).X);
    return xs;
  }
  static std::vector<float> RowLines(TContainer& table) {
    std::vector<float> ys;
    for (int b = 0; b <= Table(table).LatticeRows(); ++b) ys.push_back(Table(table).PaintPoints()->GetPointAt(b).Y);
    return ys;
  }
  static bool InkIn(const gp::Bitmap& bitmap, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (Ink(bitmap, x, y)) return true;
    return false;
  }
};

TEST_F(Tables, TheRegistryHoldsTheBasicClassesTheTableLastThenTheCompasses) {
  const std::vector<std::string> order = {
      "TPointMeta",       "TBeelineMeta",      "TParentLineMeta",     "THorzVertLineMeta",
      "TBezierLineMeta",  "TCurveLineMeta",    "TFreedomLineMeta",    "TAngleLineMeta",
      "TRectangleMeta",   "TRoundRectangleMeta", "TParallelogramMeta", "TEllipseMeta",
      "TCircleMeta",      "TTriangleMeta",     "TRightTriangleMeta",  "TIsoscelesRightTriangleMeta",
      "TPolygonMeta",     "TTableMeta",        "TPieMeta",            "TArcMeta"};
  const TMetaClassList& list = GetMetaClassList();
  int previous = -1;
  for (const std::string& name : order) {
    SCOPED_TRACE(name);
    int index = -1;
    for (int i = 0; i < list.Count(); ++i)
      if (list.GetClass(i).ClassName() == name) index = index < 0 ? i : -2;  // -2: registered twice
    EXPECT_GT(index, previous);
    previous = index;
  }
  EXPECT_EQ(list.FindClass("TCompassesMeta"), nullptr) << "the compasses' base is never registered";
}

TEST_F(Tables, ADragMakesTheFormatsLatticeOfWholePixelCells) {
  EXPECT_EQ(Mouse().Drag({10, 10}, {18, 18}).Container, nullptr) << "8 pixels each way is no table";
  TContainer& table = SmallTable();
  TTableMeta& meta = Table(table);
  EXPECT_TRUE(meta.IsTableMeta());
  EXPECT_EQ(meta.Columns, 5);
  EXPECT_EQ(meta.Rows, 4);
  EXPECT_EQ(meta.TableRows(), 4);
  ASSERT_EQ(meta.PaintPoints()->Count(), 30);
  EXPECT_EQ(ColumnLines(table), (std::vector<float>{10, 30, 50, 70, 90, 110}));
  EXPECT_EQ(RowLines(table), (std::vector<float>{10, 21, 32, 43, 54}));
  EXPECT_FLOAT_EQ(meta.GetCellWith(), 20);
  EXPECT_FLOAT_EQ(meta.GetCellHeight(), 11);
  const gp::RectF cell = Cell(table, 6).CellRect;  // lattice column 1, row 1
  EXPECT_EQ(cell.X, 30);
  EXPECT_EQ(cell.Y, 21);
  EXPECT_EQ(cell.Width, 20);
  EXPECT_EQ(cell.Height, 11);
  EXPECT_EQ(Cell(table, 4).CellRect.Width, 0) << "an edge point is no cell";
  EXPECT_EQ(meta.GetAllowedOps() & 1, 0) << "no rotation handle";
}

TEST_F(Tables, GridLineDrags) {
  struct Row {
    const char* name;
    gp::PointF from, to;
    bool grabbed;
    std::vector<float> columns, rows;
  } rows[] = {
      {"an inner column line stops 14 pixels after the one before", {50, 16}, {40, 16}, true,
       {10, 30, 45, 65, 85, 105}, {10, 21, 32, 43, 54}},
      {"the columns right of the line follow it", {50, 16}, {60, 16}, true, {10, 30, 60, 80, 100, 120},
       {10, 21, 32, 43, 54}},
      {"the right border", {110, 16}, {130, 16}, true, {10, 30, 50, 70, 90, 130}, {10, 21, 32, 43, 54}},
      {"a row line moves down with the rows below", {20, 32}, {20, 40}, true, {10, 30, 50, 70, 90, 110},
       {10, 21, 40, 51, 62}},
      {"a row line never comes within 13 pixels of the one before", {20, 32}, {20, 25}, true,
       {10, 30, 50, 70, 90, 110}, {10, 21, 32, 43, 54}},
      {"the bottom border", {20, 54}, {20, 70}, true, {10, 30, 50, 70, 90, 110}, {10, 21, 32, 43, 70}},
      {"the top border cannot be grabbed", {20, 10}, {20, 0}, false, {10, 30, 50, 70, 90, 110},
       {10, 21, 32, 43, 54}},
      {"nor the left border", {10, 16}, {0, 16}, false, {10, 30, 50, 70, 90, 110}, {10, 21, 32, 43, 54}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Page().Clear();
    TContainer& table = SmallTable();
    EXPECT_EQ(DragAdjustPoint(table, row.from, row.to), row.grabbed);
    EXPECT_EQ(ColumnLines(table), row.columns);
    EXPECT_EQ(RowLines(table), row.rows);
    EXPECT_EQ(Table(table).ExpelLineNo1, -1);
  }
}

TEST_F(Tables, TheCursorTellsCellsFromGridLines) {
  TContainer& table = LargeTable();
  Selection().Select({&table});
  EXPECT_EQ(Selection().Hover({30, 25}), vcl::crIBeam);
  EXPECT_EQ(Selection().Hover({70, 40}), vcl::crVSplit) << "a row line";
  EXPECT_EQ(Selection().Hover({90, 55}), vcl::crHSplit) << "a column line";
  Selection().Clear();
}

TEST_F(Tables, SelectionFlags) {
  struct Row {
    const char* name;
    gp::PointF from, to;
    std::vector<std::pair<int, const char*>> texts;
    bool merged;  // cells 0, 1, 5, 6 a block
    bool canMerge, canSplit, mayLoseText;
  } rows[] = {
      {"2 x 2 cells", {15, 15}, {35, 27}, {}, false, true, false, false},
      {"one cell", {15, 15}, {18, 18}, {}, false, false, false, false},
      {"a row of two", {15, 15}, {35, 16}, {}, false, true, false, false},
      {"two texts", {15, 15}, {35, 16}, {{0, "甲"}, {5, "乙"}}, false, true, false, true},
      {"the same text twice", {15, 15}, {35, 16}, {{0, "甲"}, {5, "甲"}}, false, true, false, false},
      {"an empty cell first, then a text", {15, 15}, {35, 16}, {{5, "乙"}}, false, true, false, true},
      {"one merged block", {15, 15}, {45, 28}, {}, true, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Page().Clear();
    TContainer& table = SmallTable();
    for (const auto& [index, text] : row.texts) SetText(table, index, text);
    if (row.merged) Merge(table, 0, 6);
    ASSERT_TRUE(DragAdjustPoint(table, row.from, row.to));
    const TTableMeta& meta = Table(table);
    EXPECT_EQ(meta.EditingCellIndex, 0);
    EXPECT_TRUE(meta.CellEditing);
    EXPECT_EQ(meta.CanMergeCells, row.canMerge);
    EXPECT_EQ(meta.CanSplitCell, row.canSplit);
    EXPECT_EQ(meta.MaylostText, row.mayLoseText);
    EXPECT_TRUE(meta.SelectionDone);
  }
}

TEST_F(Tables, ANewPressClearsTheSelectionTheBandOnlyCovers) {
  TContainer& table = SmallTable();
  ASSERT_TRUE(DragAdjustPoint(table, {15, 15}, {55, 27}));
  const gp::Bitmap selected = Render(table, 130, 70);
  EXPECT_EQ(selected.pixel(60, 26), 0xFFC0C0C0) << "a selected cell is light grey";
  ASSERT_TRUE(DragAdjustPoint(table, {95, 48}, {96, 49}));
  const gp::Bitmap after = Render(table, 130, 70);
  EXPECT_FALSE(Ink(after, 60, 26));
  EXPECT_EQ(after.pixel(100, 50), 0xFFC0C0C0);
  EXPECT_EQ(Table(table).EditingCellIndex, 4 * 5 + 3);
}

TEST_F(Tables, AMergedBlockIsOneRectangleItsCoveredCellsShowNothing) {
  TContainer& made = LargeTable();  // cells 40 x 30 from (10, 10)
  SetText(made, 0, "AB");
  SetText(made, 1, "X");   // covered: lattice column 0, row 1
  SetText(made, 11, "Y");  // not covered: column 2, row 1
  Merge(made, 0, 6);       // columns 0-1, rows 0-1
  LoadPageXml(SecondPage(), SavePageXml(Page()));
  TContainer& table = *SecondPage().GetCont(0);
  const gp::Bitmap bitmap = Render(table, 230, 150);
  SavePicture(bitmap, "table_merged_block");
  EXPECT_FALSE(Ink(bitmap, 50, 25)) << "no column line inside the block";
  EXPECT_FALSE(Ink(bitmap, 30, 40)) << "no row line inside the block";
  EXPECT_TRUE(Ink(bitmap, 130, 25)) << "a column line outside the block";
  EXPECT_TRUE(Ink(bitmap, 90, 40)) << "the block's own right edge";
  EXPECT_TRUE(InkIn(bitmap, 13, 13, 30, 26)) << "the master's text";
  EXPECT_FALSE(InkIn(bitmap, 13, 43, 30, 56)) << "a covered cell's text";
  EXPECT_TRUE(InkIn(bitmap, 93, 43, 110, 56)) << "an unmerged cell's text";
  const gp::RectF master = Cell(table, 0).CellRect;
  EXPECT_EQ(master.Width, 80);
  EXPECT_EQ(master.Height, 60);
  EXPECT_EQ(Cell(table, 1).CellRect.Height, 30) << "a covered cell keeps its own rectangle";
}

TEST_F(Tables, CellTextsDrawOnTheirGrid) {
  TContainer& table = LargeTable();  // 4 slots per line, 2 lines fit a 30-pixel cell
  SetText(table, 0, std::string(20, 'l'));
  const std::string stored = Cell(table, 0).Text;
  const gp::Bitmap bitmap = Render(table, 230, 150);
  EXPECT_TRUE(InkIn(bitmap, 13, 13, 45, 26)) << "line 1";
  EXPECT_TRUE(InkIn(bitmap, 13, 26, 45, 39)) << "line 2";
  EXPECT_FALSE(InkIn(bitmap, 13, 42, 45, 52)) << "line 3 does not fit";
  EXPECT_FALSE(InkIn(bitmap, 44, 13, 49, 39)) << "4 slots of 8 pixels";
  EXPECT_EQ(Cell(table, 0).Text, stored) << "lines that do not fit stay in the text";

  // Cells narrower than 14 pixels have no slot and draw no text.
  Page().Clear();
  TContainer& narrow = *Mouse().Drag({10, 10}, {20, 200}).Container;  // cells 2 x 47
  SetText(narrow, 0, "ABCDEFG");
  EXPECT_EQ(Table(narrow).SlotsPerLine(Cell(narrow, 0)), -1);
  EXPECT_FALSE(InkIn(Render(narrow, 60, 220), 22, 10, 60, 40));
}

TEST_F(Tables, BadDocumentsLoadSafelyOrLeaveTheTableOut) {
  struct Row {
    const char* name;
    std::function<void(TContainer&)> spoil;
    bool loads;
    std::function<void(TTableMeta&)> check;
  } rows[] = {
      {"a point missing", [](TContainer& t) { Table(t).PaintPoints()->Delete(29); }, false, nullptr},
      {"no columns in the first point", [](TContainer& t) { Table(t).PaintPoints()->GetItems(0)->SetColumns(0); },
       false, nullptr},
      {"rows that do not match the points", [](TContainer& t) { Table(t).PaintPoints()->GetItems(0)->SetRows(5); },
       false, nullptr},
      {"huge counts", [](TContainer& t) {
         Table(t).PaintPoints()->GetItems(0)->SetColumns(0x7FFFFFFF);
         Table(t).PaintPoints()->GetItems(0)->SetRows(0x7FFFFFFF);
       }, false, nullptr},
      {"published counts that differ from the lattice", [](TContainer& t) {
         Table(t).Rows = 9;
         Table(t).Columns = 1;
       }, true, [](TTableMeta& m) {
         EXPECT_EQ(m.Rows, 4);
         EXPECT_EQ(m.Columns, 5);
       }},
      {"a master's tag beyond the cells", [](TContainer& t) {
         Merge(t, 0, 6);
         Table(t).PaintPoints()->GetItems(0)->SetTag(1000);
         Cell(t, 0).Tag = 1000;
       }, true, [](TTableMeta& m) {
         EXPECT_FALSE(m.PaintPoints()->GetItems(0)->GetMerge());
         EXPECT_FALSE(m.CellContent()->GetCell(0)->Merge);
         EXPECT_FALSE(m.CellContent()->GetCell(6)->Merge) << "its covered cells name no master any more";
       }},
      {"a master's tag left of it", [](TContainer& t) {
         Merge(t, 6, 12);
         Table(t).PaintPoints()->GetItems(6)->SetTag(1);
         Cell(t, 6).Tag = 1;
       }, true, [](TTableMeta& m) { EXPECT_FALSE(m.PaintPoints()->GetItems(6)->GetMerge()); }},
      {"a master's tag on an edge point", [](TContainer& t) {
         Merge(t, 0, 6);
         Cell(t, 0).Tag = 4;
         Table(t).PaintPoints()->GetItems(0)->SetTag(4);
       }, true, [](TTableMeta& m) { EXPECT_FALSE(m.CellContent()->GetCell(0)->Merge); }},
      {"a covered cell naming no master", [](TContainer& t) {
         Merge(t, 0, 6);
         Table(t).PaintPoints()->GetItems(1)->SetIncludedNo(-7);
         Cell(t, 1).IncludedNo = 28;
       }, true, [](TTableMeta& m) {
         EXPECT_FALSE(m.PaintPoints()->GetItems(1)->GetMerge());
         EXPECT_FALSE(m.CellContent()->GetCell(1)->Merge);
         EXPECT_TRUE(m.CellContent()->GetCell(6)->Merge);
       }},
      {"an editing cell outside the cells", [](TContainer& t) {
         Table(t).EditingCellIndex = 99;
         Table(t).CellEditing = true;
       }, true, [](TTableMeta& m) {
         EXPECT_EQ(m.EditingCellIndex, -1);
         EXPECT_FALSE(m.CellEditing);
         EXPECT_EQ(m.EditingCell(), nullptr);
       }},
      {"an editing cell on an edge point", [](TContainer& t) {
         Table(t).EditingCellIndex = 4;
         Table(t).CellEditing = true;
       }, true, [](TTableMeta& m) { EXPECT_EQ(m.EditingCellIndex, -1); }},
      {"a grabbed line that does not exist", [](TContainer& t) { Table(t).LineNo = 77; }, true,
       [](TTableMeta& m) {
         m.AdjustingMouseMove(0, 5, 5);
         EXPECT_EQ(m.LineNo, -1);
       }},
      {"fewer cell records than points", [](TContainer& t) {
         while (Table(t).CellContent()->Count() > 3) Table(t).CellContent()->Delete(3);
       }, true, [](TTableMeta& m) { EXPECT_EQ(m.CellContent()->Count(), 30); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Page().Clear();
    SecondPage().Clear();
    TContainer& table = SmallTable();
    row.spoil(table);
    const std::string document = SavePageXml(Page());
    if (!row.loads) {
      EXPECT_NO_THROW(LoadPageXml(SecondPage(), document)) << "the page loads without the table";
      EXPECT_EQ(SecondPage().Count(), 0);
      continue;
    }
    ASSERT_NO_THROW(LoadPageXml(SecondPage(), document));
    ASSERT_EQ(SecondPage().Count(), 1);
    TContainer& loaded = *SecondPage().GetCont(0);
    row.check(Table(loaded));
    Render(loaded, 130, 70);
    DragAdjustPoint(loaded, {15, 15}, {45, 28});
  }
}

// A page of ten objects with one of each kind that cannot load: a broken lattice, a count that
// does not fit 32 bits, a class the registry does not hold. Each is left out with a log line
// naming it; the other seven load in their order, and a save no longer holds the three.
TEST_F(Tables, APageKeepsEveryObjectButThoseThatCannotLoad) {
  std::vector<std::string> guids;
  for (int i = 0; i < 5; ++i) guids.push_back(Mouse().Drag({10, 10.f + 60 * i}, {113, 55.f + 60 * i}).Container->Prop()->GUID);
  for (int i = 0; i < 5; ++i)
    guids.push_back(Create("TRectangleMeta", {{200, 10.f + 40 * i}, {240, 40.f + 40 * i}}).Prop()->GUID);
  Table(*Page().GetCont(1)).PaintPoints()->Delete(29);
  std::string xml = SavePageXml(Page());
  // Within the object of the GUID, the first `from` after it becomes `to`.
  const auto spoil = [&xml](const std::string& guid, const std::string& from, const std::string& to) {
    const std::size_t at = xml.find(from, xml.find(guid));
    ASSERT_NE(at, std::string::npos) << from;
    xml.replace(at, from.size(), to);
  };
  spoil(guids[3], " Rows=\"4\"", " Rows=\"4294967296\"");
  spoil(guids[7], "\"TRectangleMeta\"", "\"TNoSuchMeta\"");

  std::vector<std::string> log;
  platform::setDebugOutputSink([&log](std::string_view line) { log.emplace_back(line); });
  EXPECT_NO_THROW(LoadPageXml(SecondPage(), xml));
  platform::setDebugOutputSink({});

  const std::vector<int> bad = {1, 3, 7};
  std::vector<std::string> kept;
  for (int i = 0; i < 10; ++i)
    if (std::find(bad.begin(), bad.end(), i) == bad.end()) kept.push_back(guids[static_cast<std::size_t>(i)]);
  std::vector<std::string> loaded;
  for (int i = 0; i < SecondPage().Count(); ++i) loaded.push_back(SecondPage().GetCont(i)->Prop()->GUID);
  EXPECT_EQ(loaded, kept);
  ASSERT_EQ(log.size(), bad.size());
  for (std::size_t k = 0; k < bad.size(); ++k) {
    EXPECT_NE(log[k].find(guids[static_cast<std::size_t>(bad[k])]), std::string::npos) << log[k];
    EXPECT_NE(log[k].find("left out"), std::string::npos) << log[k];
  }
  EXPECT_NE(log[2].find("TNoSuchMeta"), std::string::npos) << log[2];
  const std::string resaved = SavePageXml(SecondPage());
  for (int i : bad) EXPECT_EQ(resaved.find(guids[static_cast<std::size_t>(i)]), std::string::npos);
}

// Of two tables edited in turn, the one the selection let go of stops editing: the caret
// stays in the selected table's cell even where the other one is drawn later.
TEST_F(Tables, ATableLeftOutOfTheSelectionStopsEditingItsCell) {
  TContainer& lower = *Mouse().Drag({10, 100}, {113, 145}).Container;
  TContainer& upper = SmallTable();  // drawn after the lower one
  Selection().Select({&upper});
  ASSERT_TRUE(DragAdjustPoint(upper, {15, 15}, {15, 15}));
  ASSERT_TRUE(Table(upper).CellEditing);
  Selection().Select({&lower});
  ASSERT_TRUE(DragAdjustPoint(lower, {15, 105}, {15, 105}));
  EXPECT_TRUE(Table(lower).CellEditing);
  EXPECT_FALSE(Table(upper).CellEditing);
  ASSERT_TRUE(CellEditing().UpdateCaret(lower));
  Render(Page(), 130, 160);
  platform::win::CaretInfo caret;
  ASSERT_TRUE(platform::win::GetCaretInfo(caret));
  EXPECT_GE(caret.y, 100) << "the caret is in the lower table";

  // Any way out of the selection ends the editing.
  for (const bool remove : {true, false}) {
    Selection().Select({&lower});
    ASSERT_TRUE(DragAdjustPoint(lower, {15, 105}, {15, 105}));
    if (remove) {
      Selection().Current().RemoveCont(&lower);
    } else {
      Selection().Current().DeleteCont(0);
    }
    EXPECT_FALSE(Table(lower).CellEditing) << remove;
  }
}

TEST_F(Tables, ChineseCellTextRoundTripsByteForByte) {
  TContainer& table = SmallTable();
  SetText(table, 0, "中文表格");
  SetText(table, 7, "a&b<c>\"d\"");
  const std::string saved = SavePageXml(Page());
  EXPECT_NE(saved.find("Text=\"中文表格\""), std::string::npos) << "UTF-8 in the document";
  LoadPageXml(SecondPage(), saved);
  TContainer& loaded = *SecondPage().GetCont(0);
  EXPECT_EQ(Cell(loaded, 0).Text, Ansi("中文表格")) << "CP936 bytes inside";
  EXPECT_EQ(Cell(loaded, 7).Text, "a&b<c>\"d\"");
  EXPECT_EQ(SavePageXml(SecondPage()), saved);
  EXPECT_EQ(Table(loaded).LatticeColumns(), 5);
}

TEST_F(Tables, EditingACellMovesTheSystemCaret) {
  TContainer& table = LargeTable();
  Selection().Select({&table});
  ASSERT_TRUE(DragAdjustPoint(table, {55, 15}, {55, 15}));  // a click in lattice column 1, row 0
  const int cell = 5;
  ASSERT_EQ(Table(table).EditingCellIndex, cell);
  ASSERT_TRUE(CellEditing().UpdateCaret(table));
  platform::win::CaretInfo caret;
  ASSERT_TRUE(platform::win::GetCaretInfo(caret));
  EXPECT_EQ(caret.height, 13);
  EXPECT_EQ(caret.window, Canvas().Handle());
  EXPECT_EQ(caret.x, 53);
  EXPECT_EQ(caret.y, 13);

  CellEditing().Type(table, "中文");
  EXPECT_EQ(Cell(table, cell).Text, Ansi("中文"));
  EXPECT_EQ(Cell(table, cell).CaretIndex, 4);
  EXPECT_EQ(Cell(table, cell).InsertIndex, 4);
  ASSERT_TRUE(platform::win::GetCaretInfo(caret));
  EXPECT_EQ(caret.x, 53 + 4 * 8);
  // 4 slots a line: the next character wraps onto the second line.
  CellEditing().Type(table, "x");
  ASSERT_TRUE(platform::win::GetCaretInfo(caret));
  EXPECT_EQ(caret.x, 53 + 8);
  EXPECT_EQ(caret.y, 26);
  CellEditing().Backspace(table);
  CellEditing().Backspace(table);
  EXPECT_EQ(Cell(table, cell).Text, Ansi("中"));
  ASSERT_TRUE(platform::win::GetCaretInfo(caret));
  EXPECT_EQ(caret.x, 53 + 2 * 8);
  EXPECT_EQ(caret.y, 13);
  CellEditing().Delete(table);  // at the end: nothing
  EXPECT_EQ(Cell(table, cell).Text, Ansi("中"));

  // Copy needs the cell selected; paste goes in at the caret of the cell edited then.
  EXPECT_FALSE(CellEditing().Copy(table));
  ASSERT_TRUE(DragAdjustPoint(table, {55, 15}, {60, 20}));
  ASSERT_TRUE(CellEditing().Copy(table));
  EXPECT_EQ(platform::win::GetClipboardText(), "中");
  ASSERT_TRUE(DragAdjustPoint(table, {15, 45}, {15, 45}));
  CellEditing().Paste(table);
  EXPECT_EQ(Cell(table, 1).Text, Ansi("中"));

  Selection().Clear();
  EXPECT_FALSE(CellEditing().UpdateCaret(table)) << "no single selection: no caret";
  EXPECT_FALSE(platform::win::GetCaretInfo(caret));
}

}  // namespace
}  // namespace boardctrl
