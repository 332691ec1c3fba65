// The editing step of the canvas demo: a new page with two boxes and a table; the boxes are
// copied and pasted three times, Chinese is typed into a table cell through the input method
// and the keyboard, and two steps are undone; the screen is saved as PNG after each step.
#include <cstdio>
#include <memory>
#include <string>

#include "annotation/common/multi_pen_list.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/basic_metas.h"
#include "base/brush_ex.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/formats.h"
#include "boardctrl/model/rect_metas.h"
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
  boardctrl::TRuvoDesignData& design = boardctrl::GetDesignDataList().GetItem(0);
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

void select(boardctrl::TRuvoGraphic& doc, std::initializer_list<TContainer*> containers) {
  boardctrl::TSelectContList& selection = doc.Selection();
  selection.Clear();
  for (TContainer* c : containers) selection.AddCont(c);
  selection.UpdateFrame(boardctrl::TFrameRotation::Reset);
}

}  // namespace

void RunEditingDemo(TRuvoCustomImage& canvas, const fs::path& out, int screenWidth, int screenHeight) {
  boardctrl::RegisterBasicMetas();
  annotation::GetMultiPenList().SetEnabled(false);
  annotation::GetMultiPenList().SetCurrentPenId(0);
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
                doc.ReUndoChain()->Position + 1, file.c_str());
  };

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
