// Text into the edited cell of a table: characters, input-method results, pasted text, the
// edit messages on the cell, and the caret.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "boardctrl/model/board_clipboard.h"
#include "boardctrl/model/table_meta.h"
#include "canvas_edit_fixture.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/caret.h"
#include "platform/win/clipboard.h"
#include "platform/win/ime.h"
#include "platform/win/input.h"

namespace boardctrl::testing {
namespace {

namespace win = platform::win;

class CanvasCellTyping : public CanvasEditTest {};

TEST_F(CanvasCellTyping, CharactersInputMethodTextAndPastedTextGoInAsCp936Bytes) {
  struct Row {
    const char* name;
    std::function<void()> input;
    std::string bytes;
  };
  const Row rows[] = {
      {"a full stop is typed", [] { vcl::SendText("."); }, "."},
      {"a Chinese character is two bytes", [] { vcl::SendText("中"); }, "\xD6\xD0"},
      {"an emoji (a surrogate pair) CP936 lacks is left out", [] { vcl::SendText("a😀b"); }, "ab"},
      {"Esc types nothing", [] { vcl::SendKey(vcl::VK_ESCAPE, {}, u'\x1B'); }, ""},
      {"Ctrl+V types nothing", [] { vcl::SendKey(86, {vcl::ssCtrl}, u'\x16'); }, ""},
      {"Backspace deletes the character before the caret",
       [] {
         vcl::SendText("a中");
         vcl::SendKey(vcl::VK_BACK, {}, u'\b');
         vcl::SendText("b");
       },
       "ab"},
      {"half a surrogate pair is no character",
       [] {
         vcl::SendChar(u'\xDC00');
         vcl::SendChar(u'\xD83D');
         vcl::SendChar(u'x');
       },
       "x"},
      {"a finished input-method text", [] { vcl::SendImeResult("你好"); }, "\xC4\xE3\xBA\xC3"},
      {"pasted text without its line break",
       [this] {
         win::SetClipboardText("x中\r\ny");
         Send(kWmPaste);
       },
       "x\xD6\xD0y"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearPage();
    TTableMeta& table = AddEditingTable({20, 20, 300, 100});
    row.input();
    EXPECT_EQ(table.EditingCell()->Text, row.bytes);
    EXPECT_EQ(table.EditingCell()->CaretIndex, int(row.bytes.size())) << "the caret after what went in";
    EXPECT_EQ(Page().Count(), 1) << "the table stays";
    EXPECT_EQ(win::ImeContextsInUse(), 0);
  }
}

TEST_F(CanvasCellTyping, TheInputMethodWritesAtTheCaretAndNothingGoesInWithoutAnEditedCell) {
  TTableMeta& table = AddEditingTable({20, 20, 300, 100});
  vcl::SendText("ab");
  Paint();  // the table's drawing moves the caret
  int x = 0, y = 0;
  ASSERT_TRUE(win::GetCaretPos(x, y));
  const auto compositionWindow = [&] {
    const win::HIMC context = win::ImmGetContext(Canvas().Handle());
    win::COMPOSITIONFORM form;
    EXPECT_TRUE(win::ImmGetCompositionWindow(context, form));
    win::ImmReleaseContext(Canvas().Handle(), context);
    return form;
  };
  // While the person composes, before any result, the input method already shows at the caret.
  Send(win::WM_IME_COMPOSITION, 0, win::GCS_COMPSTR);
  win::COMPOSITIONFORM form = compositionWindow();
  EXPECT_EQ(form.dwStyle, win::CFS_POINT);
  EXPECT_EQ(form.x, x);
  EXPECT_EQ(form.y, y);
  EXPECT_EQ(table.EditingCell()->Text, "ab") << "nothing is finished yet";

  vcl::SendImeResult("中");
  form = compositionWindow();
  EXPECT_EQ(form.dwStyle, win::CFS_POINT);
  EXPECT_EQ(form.x, x);
  EXPECT_EQ(form.y, y);
  EXPECT_EQ(table.EditingCell()->Text, "ab\xD6\xD0");

  // A cell no longer edited takes nothing; nor does a table among others.
  table.CellEditing = false;
  vcl::SendText("c");
  vcl::SendImeResult("好");
  EXPECT_EQ(table.CellContent()->GetCell(0)->Text, "ab\xD6\xD0");
  // (Selecting lets an edited table go, so the cell is edited again once both are selected.)
  Select({table.Owner(), AddCountingBox({200, 200, 10, 10}).Owner()});
  table.CellEditing = true;
  ASSERT_NE(table.EditingCell(), nullptr);
  vcl::SendText("c");
  vcl::SendImeResult("好");
  EXPECT_EQ(table.CellContent()->GetCell(0)->Text, "ab\xD6\xD0");
  EXPECT_EQ(win::ImeContextsInUse(), 0);
}

TEST_F(CanvasCellTyping, AReadOnlyCanvasTypesNothingIntoTheEditedCell) {
  TTableMeta& table = AddEditingTable({20, 20, 300, 100});
  vcl::SendText("ab");
  Canvas().ReadOnly = true;
  vcl::SendText("c");
  vcl::SendImeResult("中");
  vcl::SendKey(vcl::VK_BACK, {}, u'\b');
  EXPECT_EQ(table.EditingCell()->Text, "ab");
  EXPECT_EQ(win::ImeContextsInUse(), 0);
}

TEST_F(CanvasCellTyping, CopyTakesAMarkedCellsTextAndClearDeletesInTheCellUnlessShiftIsHeld) {
  TTableMeta& table = AddEditingTable({20, 20, 300, 100});
  vcl::SendText("中ab");

  table.EditingCell()->NeedMerge = true;  // the cell is marked
  Send(kWmCopy);
  EXPECT_EQ(win::GetClipboardText(), "中ab");
  EXPECT_FALSE(TRuvoMetaClipboard::HasData());
  table.EditingCell()->NeedMerge = false;
  Send(kWmCopy);
  EXPECT_TRUE(TRuvoMetaClipboard::HasData()) << "an unmarked cell copies the selection";

  table.EditingCell()->CaretIndex = 2;  // after the Chinese character
  table.ComputeCaretLine();
  Send(kWmClear);
  EXPECT_EQ(table.EditingCell()->Text, "\xD6\xD0" "b");
  const int records = Chain().Count();
  vcl::SendKeyDown(vcl::VK_SHIFT);
  Send(kWmClear);
  vcl::SendKeyUp(vcl::VK_SHIFT);
  EXPECT_EQ(Page().Count(), 0) << "Shift+Delete deletes the selected table";
  EXPECT_EQ(Chain().Count(), records + 1);
}

TEST_F(CanvasCellTyping, FocusMakesTheCaretAndLosingItDestroysIt) {
  Send(win::WM_KILLFOCUS);
  win::CaretInfo caret;
  EXPECT_FALSE(win::GetCaretInfo(caret));
  Send(win::WM_SETFOCUS);
  ASSERT_TRUE(win::GetCaretInfo(caret));
  EXPECT_EQ(caret.window, Canvas().Handle());
  EXPECT_EQ(caret.height, 13);
  Send(win::WM_KILLFOCUS);
  EXPECT_FALSE(win::GetCaretInfo(caret));
}

}  // namespace
}  // namespace boardctrl::testing
