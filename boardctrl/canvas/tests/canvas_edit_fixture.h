#pragma once
// The canvas's keyboard, cell-typing, clipboard and context tests: the canvas fixture with the
// image and text metas registered, an empty clipboard, the canvas focused, and helpers that
// put objects on the page the way the document adds them.

#include <initializer_list>
#include <string>

#include "boardctrl/document/reundo_chain.h"
#include "boardctrl/model/container.h"
#include "boardctrl/testing/canvas_fixture.h"

namespace boardctrl {
class TTableMeta;
}

namespace boardctrl::testing {

class CanvasEditTest : public CanvasTest {
 protected:
  CanvasEditTest();
  ~CanvasEditTest() override;

  TReUndoChain& Chain() { return *Document().ReUndoChain(); }
  TContainerList& Page() { return *Document().CurrentConts(); }
  // A container of the class over the points on the current page (no undo record).
  TContainer& AddShape(const TMetaClass& metaClass, std::initializer_list<platform::gdiplus::PointF> points);
  // A line drawn from the first to the last point as the document adds it: ends on link
  // points are bound (one add record).
  TContainer& AddLine(std::initializer_list<platform::gdiplus::PointF> points);
  // A table over the box, the only selection, editing its first cell.
  TTableMeta& AddEditingTable(platform::gdiplus::RectF box);
  void Select(std::initializer_list<TContainer*> containers);
  // An empty page: no selection, no undo records naming what was there.
  void ClearPage();
  // A window message run through the canvas, as SendMessage to its window runs it.
  platform::win::LRESULT Send(platform::win::UINT msg, platform::win::WPARAM wParam = 0,
                              platform::win::LPARAM lParam = 0);
  // The board format's bytes on the clipboard, nothing else.
  static void PutBoardBytes(const std::string& bytes);
  static std::string ReadFixture(const std::string& name);
};

// The standard edit messages.
inline constexpr platform::win::UINT kWmCut = 0x0300, kWmCopy = 0x0301, kWmPaste = 0x0302, kWmClear = 0x0303,
                                     kWmUndo = 0x0304, kEmSetSel = 0x00B1;

}  // namespace boardctrl::testing
