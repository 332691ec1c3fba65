#pragma once
// The stand-in for the board canvas in tests: in-memory pages answering the design data's
// events, the choice of the creating class, a mouse driver running the creation protocol,
// adjust-point drags, offsets and deletes with their undo, drawing onto off-screen bitmaps
// with pixel probes and PNGs, and XML round trips.
//
//   class MyMetaTest : public boardctrl::testing::BoardTest {};
//   TEST_F(MyMetaTest, DragsABox) {
//     SetCommandType("TTestPathMeta");
//     TContainer* box = Mouse().Drag({10, 10}, {50, 40}).Container;
//     EXPECT_TRUE(Ink(Render(Page(), 64, 64), 30, 10));
//   }
//
// Every test starts from a board of its own, the host of its pages: pen id 0 current, every
// pen's formats as a new TRuvoFormats has them, no creation points, an empty insert template,
// and the design-data list's events pointing at this test's current page.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/selection.h"
#include "boardctrl/testing/cell_editor.h"
#include "boardctrl/testing/page_drawing.h"
#include "boardctrl/testing/scoped_media_players.h"
#include "boardctrl/testing/scoped_multi_pen_list.h"
#include "boardctrl/testing/selection_driver.h"
#include "platform/gdiplus/image.h"

namespace vcl {
class TForm;
}

namespace boardctrl::testing {

// How a tool chooses its pen set: lines and shapes draw with the formats' ShapePenData.
enum class TToolKind { Pen, Line, Shape, Other };

struct TCreationResult {
  TContainer* Container = nullptr;  // the new container on the page, when finished
  bool Cancelled = false;
};

class BoardTest;

// Mouse events of one pen, delivered to the creating class as the canvas does.
class MouseDriver {
 public:
  explicit MouseDriver(BoardTest& board) : board_(board) {}

  MouseDriver& Pen(int penId) { penId_ = penId; return *this; }
  MouseDriver& Shift(std::uint8_t shift) { shift_ = shift; return *this; }
  MouseDriver& Button(std::uint8_t button) { button_ = button; return *this; }

  void Press(platform::gdiplus::PointF at);
  void Move(platform::gdiplus::PointF to);
  // Mouse up: cancelled, finished (the container is made and added to the current page) or
  // neither (a multi-click creation goes on).
  TCreationResult Release(platform::gdiplus::PointF at);
  // The canvas ends a multi-click creation (another tool chosen): finished when the class's
  // CreatingFinish says the points are complete.
  TCreationResult Finish();
  TCreationResult Click(platform::gdiplus::PointF at);
  // Press, moves in `steps` even steps, release.
  TCreationResult Drag(platform::gdiplus::PointF from, platform::gdiplus::PointF to, int steps = 4);
  // The pen's last mouse event (at (0, 0) on this board before any).
  TMouseRecord LastMouse(int penId) const;

 private:
  TMouseRecord Record(platform::gdiplus::PointF at);
  std::map<int, TMouseRecord> last_;
  BoardTest& board_;
  int penId_ = 0;
  std::uint8_t shift_ = 0;
  std::uint8_t button_ = mbLeft;
};

class BoardTest : public ::testing::Test, public TBoardHost {
 protected:
  BoardTest();
  ~BoardTest() override;

  // --- Pages
  TContainerList& Page() { return *pages_[static_cast<std::size_t>(current_)]; }
  TContainerList& SecondPage() { return *pages_[1]; }
  // 0 or 1: which page the events answer from; the selections are cleared, the media frames
  // of the page left hidden and those of the page shown shown (SetShown; ShowFrame for a meta
  // whose frame is gone), as the canvas does.
  void SetCurrentPage(int index);
  TRuvoDesignData& DesignData(int penId = 0);
  // The board's pens: their design data and creation state.
  TPenStates& PenStates() { return penStates_; }
  TRuvoDesignDataList& Designs() { return penStates_.Designs(); }
  // The canvas the design data's GetCanvas answers, made on first use.
  vcl::TForm& Canvas();

  // --- Tools and creation
  // The class of the registry name creates next for the pen; lines and shapes take the
  // formats' ShapePenData.
  void SetCommandType(std::string_view className, TToolKind kind = TToolKind::Other, int penId = 0);
  // The same for a class the registry does not hold (the laser pen).
  void SetCommandClass(const TMetaClass& metaClass, TToolKind kind = TToolKind::Other, int penId = 0);
  MouseDriver& Mouse() { return mouse_; }
  // A container of the class, made as the canvas makes it from these creation points.
  TContainer& Create(std::string_view className, std::initializer_list<platform::gdiplus::PointF> points,
                     int penId = 0);
  // The creation preview of the pen, drawn as the canvas's creation layer draws it: art pens
  // fill their newest segment, the air brush draws its sprays in progress, pen erasers and the
  // fill show nothing, other freehand classes their polyline, the compasses stand on the pen's
  // last mouse position.
  void DrawCreationPreview(platform::gdiplus::Graphics& graphics, int penId = 0);
  // The document's fill: the outline's points become the pen's creation points, each with its
  // path point type as Time, and a TRuvoFillMeta is added with them.
  TContainer& AddFill(const platform::gdiplus::Path& outline, int penId = 0);

  // --- Erasing (as the document does when an eraser meta is made)
  // Pen, rectangle and polygon erasers stay on the page unselectable, after their points were
  // pushed as an eraser stroke (mode 0 with the eraser pen's width, 1 or 2 with width 0) onto
  // every other meta whose container touches the eraser's bounds (a pen eraser's widened by
  // its pen). The object eraser leaves no meta: the containers hit at every pixel step from its
  // first to its last point are deleted (UndoDelete brings them back one by one).
  // Takes back the last erase: its strokes popped, its eraser container taken off the page.
  void UndoErase();

  // --- Editing
  // Grabs the meta's handle at `from` and drags it to `to` (page points, turned into the
  // container's unrotated frame); false when no handle is there.
  bool DragAdjustPoint(TContainer& container, platform::gdiplus::PointF from, platform::gdiplus::PointF to);
  // Moves the containers as the document moves a selection: locked ones stay, and during a
  // live drag a construction moves only when it is the only container moved.
  void Offset(const std::vector<TContainer*>& containers, float dx, float dy, bool liveDrag = false);
  // Deletes as the document does: dependants hidden, the container taken off the page.
  void Delete(TContainer& container);
  // Puts the last deleted container back at its index and shows its dependants.
  void UndoDelete();

  // --- Selections
  // The document's selection lists (pen ids 0-5 and more on demand).
  TSelectContListList& Selections() { return *selections_; }
  // The canvas's use of them: picking, the frame, the cursor and the frame's drags.
  SelectionDriver& Selection() { return selection_; }
  // The canvas's editing of a table cell: caret, keys, typing, copy and paste.
  CellEditor& CellEditing() { return cellEditor_; }

  // --- Line ends on link points (as the document does)
  // Each end of the line (with grabbedOnly, only the end being dragged) attaches to the link
  // point of the current page under it, or is let go when none is there; an elbow connector
  // is rebuilt; then ShapeChanged.
  void AttachLineEnds(TBaseLineMeta& line, bool grabbedOnly);
  // Every line of the current page (skipping selected containers when asked) moves its
  // attached ends onto their link points, then recalculates and updates its bounds.
  void UpdateLinkedLines(bool skipSelected = false);

  // --- Drawing
  // The page (or one container) drawn with the flags on white.
  platform::gdiplus::Bitmap Render(const TContainerList& page, int width, int height, std::uint32_t flags = kPaintDraw);
  platform::gdiplus::Bitmap Render(TContainer& container, int width, int height, std::uint32_t flags = kPaintDraw);
  // The list holds exactly these points, each coordinate within the tolerance.
  static void ExpectPoints(const zorv::TZorvPointFList& list, std::initializer_list<platform::gdiplus::PointF> expected,
                           float tolerance = 0.05f);
  // The pixel is not white.
  static bool Ink(const platform::gdiplus::Bitmap& bitmap, int x, int y);
  // Writes the bitmap as <pictures folder>/<name>.png for people to look at; returns the path.
  static std::filesystem::path SavePicture(const platform::gdiplus::Bitmap& bitmap, const std::string& name);

  // --- Documents
  // As the document writes and reads: names of files relative to the document its board's
  // design data names (TDocumentFileScope).
  static std::string SavePageXml(TContainerList& page);
  // As the document loads: the selections are cleared first; a list no page holds is read
  // for this board.
  void LoadPageXml(TContainerList& page, std::string_view xml);

 private:
  friend class MouseDriver;
  friend class SelectionDriver;
  friend class CellEditor;
  // A container of the class made from the pen's creation points (then cleared), added to the
  // current page. A new line whose end lies on a link point is attached to it and left
  // grabbed there (drag mode 3).
  TContainer& AddCreated(const TMetaClass& metaClass, TRuvoDesignData& data);
  // The document's part of a new eraser container (see UndoErase).
  void ApplyEraser(TContainer& eraser);
  // The object eraser's deletion along its line; the creation points are cleared.
  void EraseObjectsAlong(TRuvoDesignData& data);
  // TBoardHost: the pages' board has no view to repaint.
  TPenStates& Pens() override { return penStates_; }
  void RepaintPageRect(const std::optional<platform::gdiplus::RectF>&) override {}
  // What a test changes of the process's board state goes back after the board.
  ScopedMultiPenList multiPens_;
  ScopedMediaPlayers mediaPlayers_;
  // The board's pens, fresh for each test.
  TPenStates penStates_;
  std::vector<std::unique_ptr<TContainerList>> pages_;
  int current_ = 0;
  std::unique_ptr<vcl::TForm> canvas_;
  MouseDriver mouse_{*this};
  std::unique_ptr<TSelectContListList> selections_;
  SelectionDriver selection_{*this};
  CellEditor cellEditor_{*this};
  struct Deleted {
    std::unique_ptr<TContainer> container;
    int index;
  };
  std::vector<Deleted> deleted_;
  struct Erase {
    TContainer* eraser;
    std::vector<TContainer*> touched;
  };
  std::vector<Erase> erases_;
};

}  // namespace boardctrl::testing
