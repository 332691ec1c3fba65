// The fill tool step of ./do run: closed shapes (a rectangle, a dashed ellipse, a circle drawn
// by hand) and an open one (a cup) on a board page; the fill tool clicked inside each, then
// once more inside the rectangle's fill with a hatch brush; the page saved to PNG.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/image.h"

namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;
using boardctrl::TRuvoGraphic;

// The pens of the document's own board.
boardctrl::TRuvoDesignData& Design(TRuvoGraphic& doc) { return doc.Pens().Designs().Current(); }

// An outline of the class through the points, drawn as the canvas finishes one.
void AddOutline(TRuvoGraphic& doc, const boardctrl::TMetaClass& metaClass, std::initializer_list<gp::PointF> points,
                gp::DashStyle dash = gp::DashStyleSolid) {
  boardctrl::TRuvoDesignData& data = Design(doc);
  data.CurrentPenData->GetPen()->SetWidth(4);
  data.CurrentPenData->GetPen()->SetDashStyle(dash);
  data.CurrentPenData->GetPen()->Brush()->SetMainColor(0xFF303030);
  data.Formats()->BrushEx()->SetBrushType(zorv::BrushTypeNone);
  data.InsertTemplate()->MetaClass = &metaClass;
  data.CreationPoints()->Clear();
  for (gp::PointF p : points) data.CreationPoints()->AddPoint(p);
  doc.AddMeta(data);
  data.CreationPoints()->Clear();
}

// The fill tool clicked at the point (on white) with a solid or hatched brush of the colour.
void Fill(TRuvoGraphic& doc, const char* what, float x, float y, gp::ARGB colour, bool hatch = false) {
  zorv::TZorvBrushEx& brush = *Design(doc).Formats()->BrushEx();
  brush.SetBrushType(hatch ? gp::BrushTypeHatchFill : gp::BrushTypeSolidColor);
  brush.SetHatchStyle(gp::HatchStyleDiagonalCross);
  brush.SetHatchBgColor(0xFFFFFFFF);
  brush.SetMainColor(colour);
  const int objects = doc.CurrentConts()->Count();
  const int records = doc.ReUndoChain()->Count();
  doc.FillAt(x, y, 0xFFFFFF);
  const char* result = doc.CurrentConts()->Count() > objects   ? "a new fill object"
                       : doc.ReUndoChain()->Count() > records ? "the fill object recoloured"
                                                              : "nothing (the area is open)";
  std::printf("  fill inside the %s at (%.0f, %.0f): %s\n", what, x, y, result);
}

void Run(const fs::path& folder) {
  fs::create_directories(folder);
  boardctrl::RegisterBoardClasses();

  TRuvoGraphic doc;
  AddOutline(doc, boardctrl::TRectangleMeta::MetaClassInfo(), {{60, 60}, {360, 260}});
  AddOutline(doc, boardctrl::TEllipseMeta::MetaClassInfo(), {{420, 60}, {760, 260}}, gp::DashStyleDash);
  // A circle drawn by hand, its ends overlapping.
  Design(doc).CurrentPenData->GetPen()->SetDashStyle(gp::DashStyleSolid);
  Design(doc).InsertTemplate()->MetaClass = &boardctrl::TNormalPenMeta::MetaClassInfo();
  Design(doc).CreationPoints()->Clear();
  for (int i = 0; i <= 66; ++i) {
    const float a = static_cast<float>(i) * 0.1f;
    Design(doc).CreationPoints()->AddXY(210 + 100 * std::cos(a) + 4 * std::sin(5 * a), 430 + 95 * std::sin(a));
  }
  Design(doc).Formats()->BrushEx()->SetBrushType(zorv::BrushTypeNone);
  doc.AddMeta(Design(doc));
  // A cup open at the top.
  AddOutline(doc, boardctrl::TFreedomLineMeta::MetaClassInfo(),
             {{460, 330}, {500, 520}, {680, 520}, {720, 330}});
  std::printf("board fill: %d outlines on the page (the cup is open at the top)\n", doc.CurrentConts()->Count());

  Fill(doc, "rectangle", 210, 160, 0xFF9CC8F0);
  Fill(doc, "dashed ellipse", 590, 160, 0xFFF5D76E);
  Fill(doc, "hand-drawn circle", 210, 430, 0xFFF2A0B8);
  Fill(doc, "open cup", 590, 450, 0xFF90D090);
  Fill(doc, "rectangle's fill", 120, 100, 0xFF2060C0, true);
  std::printf("  %d objects on the page, %d undo steps\n", doc.CurrentConts()->Count(), doc.ReUndoChain()->Count());

  // The fills lie under the outlines, as a user sends them back to see the lines.
  boardctrl::TContainerList& page = *doc.CurrentConts();
  for (int i = 0, moved = 0; i < page.Count(); ++i)
    if (dynamic_cast<boardctrl::TRuvoFillMeta*>(page.GetCont(i)->Meta())) page.Move(i, moved++);
  gp::Bitmap bitmap = boardctrl::testing::RenderPage(*doc.CurrentPage(), 820, 580);
  const fs::path png = folder / "fills.png";
  bitmap.save(png, gp::ImageFormat::Png);
  std::printf("  %s\n", png.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: board_fill_demo <output folder>\n");
    return 2;
  }
  try {
    Run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "board fill demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
