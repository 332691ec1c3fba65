#include "boardctrl/testing/cell_editor.h"

#include "boardctrl/model/table_meta.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/code_page.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/forms.h"
#include "platform/win/caret.h"
#include "platform/win/clipboard.h"

namespace boardctrl::testing {

namespace gp = platform::gdiplus;

namespace {

constexpr int kCaretHeight = 13;

}  // namespace

TTableMeta* CellEditor::EditingTable(TContainer& table) {
  auto* meta = dynamic_cast<TTableMeta*>(table.Meta());
  const TSelectContList& selection = board_.Selections().Current();
  if (!meta || selection.Count() != 1 || selection.GetCont(0) != &table) return nullptr;
  return meta->EditingCell() ? meta : nullptr;
}

bool CellEditor::UpdateCaret(TContainer& table) {
  if (!EditingTable(table)) {
    platform::win::DestroyCaret();
    return false;
  }
  platform::win::CaretInfo caret;
  const platform::win::HWND window = board_.Canvas().Handle();
  if (!platform::win::GetCaretInfo(caret) || caret.window != window)
    platform::win::CreateCaret(window, 0, kCaretHeight);
  Repaint(table);
  return true;
}

void CellEditor::Repaint(TContainer& table) {
  gp::Bitmap bitmap(1, 1);
  gp::Graphics graphics(bitmap);
  // The pixel shows the table's corner: a paint apart from a table leaves it undrawn.
  const auto& box = table.BoundsQuad().GetBounds();
  graphics.translateTransform(-box.GetX(), -box.GetY());
  table.Draw(graphics, false, kPaintDraw);
}

void CellEditor::Type(TContainer& table, std::string_view utf8) {
  TTableMeta* meta = EditingTable(table);
  if (!meta) return;
  meta->InsertTextAtCaret(platform::utf8ToCodePage(utf8, platform::kAnsiCodePage));
  Repaint(table);
}

void CellEditor::Backspace(TContainer& table) {
  TTableMeta* meta = EditingTable(table);
  if (!meta) return;
  meta->DeleteCharBeforeCaret();
  Repaint(table);
}

void CellEditor::Delete(TContainer& table) {
  TTableMeta* meta = EditingTable(table);
  if (!meta) return;
  meta->DeleteCharAtCaret();
  Repaint(table);
}

bool CellEditor::Copy(TContainer& table) {
  TTableMeta* meta = EditingTable(table);
  if (!meta || !meta->EditingCell()->NeedMerge) return false;
  return platform::win::SetClipboardText(platform::codePageToUtf8(meta->EditingCell()->Text, platform::kAnsiCodePage));
}

void CellEditor::Paste(TContainer& table) {
  if (!EditingTable(table)) return;
  const std::string text = platform::win::GetClipboardText();
  if (!text.empty()) Type(table, text);
}

}  // namespace boardctrl::testing
