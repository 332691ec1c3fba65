// The editing step of the canvas demo: a new page with two boxes and a table; the mouse
// selects the square, moves it, turns it by its rotate handle and stretches it by its stretch
// handle; the boxes are copied and pasted three times, Chinese is typed into a table cell through the input method
// and the keyboard, and two steps are undone; the screen is saved as PNG after each step.
#include <cstdio>
#include <memory>
#include <string>

#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/basic_metas.h"
#include "base/brush_ex.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/formats.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/selection_frame.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/zoomer.h"
#include "canvas_demo_steps.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/virtual_screen.h"

namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;
using boardctrl::TContainer;
using boardctrl::TRuvoCustomImage;

constexpr platform::win::UINT kWmCopy = 0x0301, kWmPaste = 0x0302, kWmUndo = 0x0304;

TContainer& addShape(boardctrl::TRuvoGraphic& doc, const boardctrl::TMetaClass& metaClass, gp::RectF box,
                     gp::ARGB fill) {
  boardctrl::TRuvoDesignData& design = doc.Pens().Designs().GetItem(0);
  design.CurrentPenData = design.Formats()->ShapePenData();
  design.Formats()->BrushEx()->SetSolidColor(fill);
  design.CreationPoints()->Clear();
  design.CreationPoints()->AddPoint({box.X, box.Y});
  design.CreationPoints()->AddPoint({box.X + box.Width, box.Y + box.Height});
  auto container = std::make_unique<TContainer>();
  container->SetMetaClass(metaClass);
  container->Meta()->AssignDesignData(design);
  container->EnsureBounds();
  design.CreationPoints()->Clear();
  TContainer* added = container.get();
  doc.CurrentConts()->Add(std::move(container));
  return *added;
}

// A mouse drag on the canvas between two page points (the page is at 100 %, not scrolled).
void dragOnPage(const TRuvoCustomImage& canvas, gp::PointF from, gp::PointF to) {
  int x0 = static_cast<int>(from.X), y0 = static_cast<int>(from.Y);
  int x1 = static_cast<int>(to.X), y1 = static_cast<int>(to.Y);
  canvas.ClientToScreen(x0, y0);
  canvas.ClientToScreen(x1, y1);
  vcl::SendMouseDown(vcl::mbLeft, x0, y0);
  for (int step = 1; step <= 8; ++step)
    vcl::SendMouseMove(x0 + (x1 - x0) * step / 8, y0 + (y1 - y0) * step / 8);
  vcl::SendMouseUp(vcl::mbLeft, x1, y1);
}

gp::PointF framePoint(boardctrl::TRuvoGraphic& doc, int index) {
  return doc.Selection().Frame()->PointsCanvas()->GetPointAt(index);
}

void select(boardctrl::TRuvoGraphic& doc, std::initializer_list<TContainer*> containers) {
  boardctrl::TSelectContList& selection = doc.Selection();
  selection.Clear();
  for (TContainer* c : containers) selection.AddCont(c);
  selection.UpdateFrame(boardctrl::TFrameRotation::Reset);
}

}  // namespace

void RunEditingDemo(TRuvoCustomImage& canvas, const fs::path& out, int screenWidth, int screenHeight) {
  boardctrl::RegisterBoardClasses();
  boardctrl::GetMultiPenList().SetEnabled(false);
  boardctrl::TRuvoGraphic& doc = *canvas.Graphic();
  doc.AddPage();
  doc.CurrentPage()->Zoomer().SetZoomRate(100);
  TContainer& square = addShape(doc, boardctrl::TRectangleMeta::MetaClassInfo(), {60, 60, 90, 90}, 0xFFFFD080);
  TContainer& ellipse = addShape(doc, boardctrl::TEllipseMeta::MetaClassInfo(), {170, 80, 120, 70}, 0xFF80C0FF);
  TContainer& table = addShape(doc, boardctrl::TTableMeta::MetaClassInfo(), {60, 420, 400, 120}, 0xFFFFFFFF);
  canvas.SetFocus();

  int shot = 0;
  const auto save = [&](const std::string& what) {
    canvas.Invalidate();
    const fs::path file = out / ("board_edit_" + std::to_string(++shot) + ".png");
    vcl::CaptureScreen(0, 0, screenWidth, screenHeight).save(file, gp::ImageFormat::Png);
    std::printf("%s: %d objects, %d undo steps; screen saved as %s\n", what.c_str(), doc.CurrentConts()->Count(),
                doc.ReUndoChain()->Position() + 1, file.c_str());
  };

  // Pointer gestures: a click selects the square and a drag from it moves it; its frame's
  // rotate handle turns it, and its stretch handle makes it larger.
  // The first step replaced the select press with one that prints the pen id: restore it.
  using boardctrl::TStretchRotatePoints;
  boardctrl::InstallSelectCommands(canvas);
  canvas.ChangeCommandType(boardctrl::cmd::Select);
  int x = 105, y = 105;
  canvas.ClientToScreen(x, y);
  vcl::SendMouseClick(vcl::mbLeft, x, y);
  save("the square selected");
  dragOnPage(canvas, {105, 105}, {125, 245});
  save("the square moved");
  const gp::PointF centre = doc.Selection().Frame()->GetRotatePoint();
  dragOnPage(canvas, framePoint(doc, TStretchRotatePoints::kRotateHandle), {centre.X + 70, centre.Y - 70});
  save("the square turned");
  const gp::PointF corner = framePoint(doc, TStretchRotatePoints::kStretchHandle);
  dragOnPage(canvas, corner, {corner.X + 40, corner.Y + 30});
  save("the square stretched");

  select(doc, {&square, &ellipse});
  canvas.Perform(kWmCopy, 0, 0);
  for (int i = 1; i <= 3; ++i) {
    canvas.Perform(kWmPaste, 0, 0);
    save("paste " + std::to_string(i));
  }

  select(doc, {&table});
  auto& meta = static_cast<boardctrl::TTableMeta&>(*table.Meta());
  meta.EditingCellIndex = 0;
  meta.CellEditing = true;
  vcl::SendImeResult("中文");
  vcl::SendText("板.");
  save("typed into the first cell");

  for (int i = 1; i <= 2; ++i) {
    canvas.Perform(kWmUndo, 0, 0);
    save("undo " + std::to_string(i));
  }
}
