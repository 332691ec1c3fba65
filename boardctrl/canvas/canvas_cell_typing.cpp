// Text into the edited cell of a table: typed characters, finished input-method texts and
// pasted text, as the cell's CP936 bytes at its caret; Delete, and copying the marked cell.
//
// Characters arrive as UTF-16 units (WM_CHAR): a surrogate pair's first unit waits for its
// second, and the character then goes in whole. The cell has no line breaks, so Backspace,
// Esc, Ctrl+V and the other control characters are never typed; characters CP936 lacks are
// left out rather than stored as a character the person did not type.
#include <functional>
#include <optional>
#include <string>

#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/board_clipboard.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/model/table_meta.h"
#include "platform/code_page.h"
#include "platform/utf.h"
#include "platform/vcl/font.h"
#include "platform/win/caret.h"
#include "platform/win/clipboard.h"
#include "platform/win/ime.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
namespace win = platform::win;

namespace {

bool isControl(unsigned c) { return c < 32 || c == 127; }

// Bytes of the code page with the control characters taken out. In CP936 no byte below 0x40
// and no 0x7F is part of a two-byte character, so they are single controls.
std::string withoutControls(std::string bytes) {
  std::erase_if(bytes, [](char c) { return isControl(static_cast<unsigned char>(c)); });
  return bytes;
}

// UTF-8 text as the cell's bytes.
std::string cellBytes(std::string_view utf8) {
  return withoutControls(platform::utf8ToCodePageDropping(utf8, platform::kAnsiCodePage));
}

}  // namespace

TTableMeta* TRuvoCustomImage::EditingTable() const {
  if (!hasPages()) return nullptr;
  const TSelectContList& selection = currentPen_->selection;
  if (selection.Count() != 1) return nullptr;
  auto* table = dynamic_cast<TTableMeta*>(selection.GetCont(0)->Meta());
  return table && table->EditingCell() ? table : nullptr;
}

std::optional<vcl::TRect> TRuvoCustomImage::editedCellRect(const TTableMeta& table) const {
  const TContainer* container = table.Owner();
  const std::optional<gp::RectF> cell = table.EditingCellDrawnBounds();
  if (!cell || !container) return std::nullopt;
  if (!container->Prop()->Degree()->NonZero()) return PageToClientRect(*cell);
  // A turned table's lines cross its cell's turned box: a part cut through them smooths their
  // edges a level apart from a whole paint's. The table is painted again whole.
  const std::optional<gp::RectF> whole = container->DrawnBounds();
  if (!whole) return std::nullopt;
  return PageToClientRect(UniteRects(*whole, container->TurnedBounds(*cell)));
}

void TRuvoCustomImage::editCell(TTableMeta& table, const std::function<void()>& edit) {
  const std::optional<vcl::TRect> before = editedCellRect(table);
  edit();
  InvalidateBeforeAndAfter(before, editedCellRect(table));
}

void TRuvoCustomImage::insertIntoCell(TTableMeta& table, const std::string& bytes) {
  if (bytes.empty()) return;
  editCell(table, [&] { table.InsertTextAtCaret(bytes); });
}

void TRuvoCustomImage::typeIntoCell(char16_t unit) {
  if (platform::isHighSurrogate(unit)) {
    pendingHighSurrogate_ = unit;
    return;
  }
  std::u16string character(1, unit);
  if (platform::isLowSurrogate(unit)) {
    if (pendingHighSurrogate_ == 0) return;  // half a pair
    character.insert(character.begin(), pendingHighSurrogate_);
  }
  pendingHighSurrogate_ = 0;
  // A read-only canvas takes no keyboard input, characters no more than keys.
  if (isControl(unit) || ReadOnly) return;
  if (TTableMeta* table = EditingTable()) insertIntoCell(*table, cellBytes(platform::utf16ToUtf8(character)));
}

void TRuvoCustomImage::imeComposition(bool finished) {
  const win::HWND window = Handle();
  const win::HIMC context = win::ImmGetContext(window);
  if (!context) return;
  struct Release {
    win::HWND window;
    win::HIMC context;
    ~Release() { win::ImmReleaseContext(window, context); }
  } release{window, context};
  // The input method shows what is being typed at the caret, in the canvas's font.
  win::LOGFONT font;
  font.lfHeight = Font()->GetHeight();
  font.lfFaceName = Font()->GetName();
  win::ImmSetCompositionFont(context, font);
  win::COMPOSITIONFORM form;
  form.dwStyle = win::CFS_POINT;
  win::GetCaretPos(form.x, form.y);
  win::ImmSetCompositionWindow(context, form);

  if (!finished || ReadOnly) return;
  const long size = win::ImmGetCompositionString(context, win::GCS_RESULTSTR, nullptr, 0);
  if (size <= 0) return;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const long read = win::ImmGetCompositionString(context, win::GCS_RESULTSTR, bytes.data(), static_cast<std::uint32_t>(size));
  bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  if (TTableMeta* table = EditingTable()) insertIntoCell(*table, withoutControls(std::move(bytes)));
}

void TRuvoCustomImage::editCopy() {
  TTableMeta* table = EditingTable();
  // A marked cell copies its text; anything else copies the selection.
  if (table && table->EditingCell()->NeedMerge) {
    win::SetClipboardText(platform::codePageToUtf8(table->EditingCell()->Text, platform::kAnsiCodePage));
    return;
  }
  graphic_->CopySelection();
}

void TRuvoCustomImage::editClear(bool shiftHeld) {
  if (!shiftHeld)
    if (TTableMeta* table = EditingTable()) {
      editCell(*table, [&] { table->DeleteCharAtCaret(); });
      return;
    }
  graphic_->DeleteSelection();
}

void TRuvoCustomImage::editPaste() {
  TTableMeta* table = EditingTable();
  if (!table) {
    Paste();
    return;
  }
  std::string text;
  {
    const TClipboardOpen open;  // closed on every path
    text = win::GetClipboardText();
  }
  insertIntoCell(*table, cellBytes(text));
}

}  // namespace boardctrl
