// The canvas's keyboard and the routing of its keyboard, edit and context messages: arrows move
// the selection; the keys that act at the pointer while creating and dragging (the handlers'
// PointerKey).
#include "base/sys_fn.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/canvas/selection_repaint.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/table_meta.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/caret.h"
#include "platform/win/ime.h"
#include "platform/win/input.h"
#include "platform/win/screen.h"

namespace boardctrl {

namespace win = platform::win;

namespace {

// Edit messages the canvas answers (the standard ones of edit controls).
constexpr win::UINT WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304,
                    EM_SETSEL = 0x00B1;
// The caret of a table cell's text: as high as a line of it.
constexpr int kCaretHeight = 13;
// Keys that keep the paste cascade going: Ctrl, V and the key code 118.
constexpr std::uint16_t kKeyV = 86, kKey118 = 118;

bool isArrow(std::uint16_t key) { return key >= vcl::VK_LEFT && key <= vcl::VK_DOWN; }

// How far an arrow key moves: one unit, with Ctrl the page's grid.
vcl::TPoint arrowStep(std::uint16_t key, vcl::TShiftState shift, const TRuvoPageProp& prop) {
  const bool ctrl = shift.Contains(vcl::ssCtrl);
  const int stepX = ctrl ? prop.GridWidth : 1, stepY = ctrl ? prop.GridHeight : 1;
  switch (key) {
    case vcl::VK_LEFT: return {-stepX, 0};
    case vcl::VK_RIGHT: return {stepX, 0};
    case vcl::VK_UP: return {0, -stepY};
    default: return {0, stepY};
  }
}

}  // namespace

bool TInputHandler::PointerKey(TRuvoCustomImage& canvas, std::uint16_t key, vcl::TShiftState shift, bool clicks) {
  if (key == vcl::VK_RETURN && clicks) {
    // Injected input at the cursor, as a click of the person's.
    vcl::SendMouseInput(vcl::MOUSEEVENTF_LEFTDOWN, 0, 0);
    vcl::SendMouseInput(vcl::MOUSEEVENTF_LEFTUP, 0, 0);
    return true;
  }
  if (key == vcl::VK_ESCAPE && clicks) {
    const win::Point cursor = win::GetCursorPos();
    int x = cursor.x, y = cursor.y;
    canvas.ScreenToClient(x, y);
    canvas.MouseDown(vcl::mbRight, {}, x, y);
    canvas.MouseUp(vcl::mbRight, {}, x, y);
    return true;
  }
  if (!isArrow(key)) return false;
  const vcl::TPoint step = arrowStep(key, shift, *canvas.Graphic()->CurrentPage()->Prop());
  zorv::TZorvSysfn::MoveCursorBy(step.X, step.Y);
  return true;
}

void TRuvoCustomImage::KeyDown(std::uint16_t& key, vcl::TShiftState shift) {
  if (ReadOnly || !hasPages()) return;
  if (key != vcl::VK_CONTROL && key != kKeyV && key != kKey118) PasteCount = 0;
  if (key == vcl::VK_BACK)
    if (TTableMeta* table = EditingTable()) {
      editCell(*table, [&] { table->DeleteCharBeforeCaret(); });
      return;
    }
  if (key == vcl::VK_ESCAPE && anyPenPressed()) {
    // Esc cuts the gesture in progress short.
    CancelGesture();
  } else if (InputHandlerOf(commandType_).Key(*this, key, shift)) {
    // The command type took it.
  } else if (isArrow(key) && currentPen_->selection.Count() > 0) {
    nudgeSelection(arrowStep(key, shift, *graphic_->CurrentPage()->Prop()));
  }
  vcl::TCustomControl::KeyDown(key, shift);
}

void TRuvoCustomImage::nudgeSelection(vcl::TPoint step) {
  TSelectContList& selection = currentPen_->selection;
  // Lines bound to it and constructions follow it.
  const std::optional<vcl::TRect> before = SelectionAndFollowersShownRect(*this, selection);
  // One undo step per key: the live step, then its record.
  changeUnrepainted([&] {
    graphic_->OffsetSelection(true, float(step.X), float(step.Y));
    graphic_->OffsetSelection(false, float(step.X), float(step.Y));
    graphic_->RebindLines(true);
  });
  InvalidateBeforeAndAfter(before, SelectionAndFollowersShownRect(*this, selection));
}

bool TRuvoCustomImage::editMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT& result) {
  const auto base = [&] { result = vcl::TCustomControl::WndProc(msg, wParam, lParam); };
  switch (msg) {
    case vcl::CN_KEYDOWN:
      // Tab and the arrows are the canvas's keys, never dialog navigation: they reach KeyDown.
      if (wParam != vcl::VK_TAB && !isArrow(static_cast<std::uint16_t>(wParam))) return false;
      result = 0;
      return true;
    case win::WM_SETFOCUS:
      base();
      win::CreateCaret(Handle(), 0, kCaretHeight);
      return true;
    case win::WM_KILLFOCUS:
      base();
      win::DestroyCaret();
      return true;
    case win::WM_CHAR:
      // What the key handlers left of the character (0 when one took it).
      base();
      typeIntoCell(static_cast<char16_t>(result));
      return true;
    case win::WM_IME_COMPOSITION:
      base();
      // Every step of composing places the input method at the caret; only a finished text
      // goes in.
      imeComposition((lParam & win::GCS_RESULTSTR) != 0);
      return true;
    case win::WM_LBUTTONDBLCLK:
      base();
      doubleClick(win::GetXLParam(lParam), win::GetYLParam(lParam));
      return true;
    // A clipboard another thread holds, bad pasted data or an undo record that does not fit
    // is logged.
    case WM_COPY: runSwallowing("copy", [&] { editCopy(); }); break;
    case WM_CUT:
      // Nothing leaves the page unless it reached the clipboard.
      runSwallowing("cut", [&] {
        graphic_->CopySelection();
        graphic_->DeleteSelection();
      });
      break;
    case WM_CLEAR: runSwallowing("clear", [&] { editClear(vcl::IsKeyDown(vcl::VK_SHIFT)); }); break;
    case WM_UNDO:
      runSwallowing("undo", [&] {
        EndDragBeforeUndo();
        graphic_->ReUndoChain()->Undo();
      });
      break;
    case WM_PASTE: runSwallowing("paste", [&] { editPaste(); }); break;
    case EM_SETSEL: selectAllMessage(lParam); break;
    default: return false;
  }
  result = 0;
  return true;
}

void TRuvoCustomImage::EndDragBeforeUndo() {
  if (InputHandlerOf(commandType_).Traits().endsBeforeUndo)
    endPressedPens(-1);
  else
    endEraserPasses();
}

void TRuvoCustomImage::selectAllMessage(win::LPARAM lParam) {
  if (lParam == 0) {
    graphic_->ClearSelection();
  } else if (lParam == 2147483647) {
    graphic_->SelectAll();
    CancelCreating();
    if (CanFocus()) SetFocus();
  }
}

}  // namespace boardctrl
