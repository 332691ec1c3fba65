// The function-graph step of ./do run: a 600 x 400 graph with sin x, x^2/4 and a four-petal
// polar rose, saved as a page's XML and as a board document, read back from the document and
// drawn to PNG, plain and selected (with the origin handle).
//
//   func_curve_demo <output folder>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/metas/canvas_metas.h"
#include "boardctrl/metas/func_curve_meta.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_states.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

namespace {

boardctrl::TRuvoFuncCurveMeta& AddGraph(boardctrl::TContainerList& page, gp::PointF from, gp::PointF to) {
  // Made with the pens of the page's board.
  boardctrl::TRuvoDesignData& data = page.Host()->Pens().Designs().Current();
  data.CreationPoints()->Clear();
  data.CreationPoints()->AddPoint(from);
  data.CreationPoints()->AddPoint(to);
  auto container = std::make_unique<boardctrl::TContainer>();
  container->SetBoard(page.Host());
  container->SetMetaClass(*boardctrl::GetMetaClassList().FindClass("TRuvoFuncCurveMeta"));
  container->Meta()->AssignDesignData(data);
  container->EnsureBounds();
  auto& meta = dynamic_cast<boardctrl::TRuvoFuncCurveMeta&>(*container->Meta());
  page.Add(std::move(container));
  return meta;
}

void AddCurve(boardctrl::TRuvoFuncCurveMeta& meta, const std::string& formula, int format, gp::ARGB color) {
  auto curve = std::make_unique<boardctrl::TFuncCurve>();
  curve->CalcExpr = formula;
  curve->Expression = "y=" + formula;
  curve->FormatID = format;
  curve->CurvePenEx()->SetWidth(2);
  curve->CurvePenEx()->Brush()->SetSolidColor(color);
  meta.FuncCurveList()->Add(std::move(curve));
}

void DrawDocument(boardctrl::TRuvoGraphic& document, std::uint32_t flags, const fs::path& picture) {
  gp::Bitmap bitmap(640, 440);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    document.Draw(graphics, flags, 0);
  }
  bitmap.save(picture, gp::ImageFormat::Png);
}

int Run(const fs::path& out) {
  fs::create_directories(out);
  boardctrl::RegisterBoardClasses();
  boardctrl::TRuvoGraphic document;
  boardctrl::TRuvoFuncCurveMeta& graph = AddGraph(*document.CurrentConts(), {20, 20}, {620, 420});
  graph.XBigAxisScale = 30;
  graph.YBigAxisScale = 30;
  graph.AxisPenEx()->Brush()->SetSolidColor(0xFF404040);
  AddCurve(graph, "SIN(x)", 0, 0xFF1E50C8);
  AddCurve(graph, "x^2/4", 0, 0xFF20A040);
  AddCurve(graph, "4*COS(2*x)", 20, 0xFFD03020);  // polar: the radius of the angle x

  const fs::path xml = out / "function_graph.xml";
  std::ofstream(xml, std::ios::binary) << document.CurrentConts()->SaveToString(zorv::TBaseFlavour::Annotation);
  const fs::path file = out / "function_graph.rvg";
  document.SaveToFile(file.string());

  boardctrl::TRuvoGraphic loaded;
  std::ifstream in(file, std::ios::binary);
  loaded.LoadFromStream(in);
  DrawDocument(loaded, boardctrl::kPaintDraw, out / "function_graph.png");
  loaded.Selection().AddCont(loaded.CurrentConts()->GetCont(0));
  loaded.Selection().UpdateFrame(boardctrl::TFrameRotation::Reset);
  DrawDocument(loaded, boardctrl::kPaintDraw | boardctrl::kGraphicDrawHandles, out / "function_graph_selected.png");

  auto& back = dynamic_cast<boardctrl::TRuvoFuncCurveMeta&>(*loaded.CurrentConts()->GetCont(0)->Meta());
  const boardctrl::TFuncCurveGeometry geometry = back.Geometry();
  int parts[3] = {0, 0, 0};
  for (const boardctrl::TCurvePart& part : geometry.Curves) ++parts[part.Curve];
  std::printf("function graph: %zu axis lines; segments: sin x %d, x^2/4 %d (cut where it leaves the box), rose %d\n",
              geometry.Axes.size(), parts[0], parts[1], parts[2]);
  std::printf("function graph: %s and %s, drawn from the document to %s\n", xml.c_str(), file.c_str(),
              (out / "function_graph.png").c_str());
  loaded.Selection().Clear();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: func_curve_demo <output folder>\n");
    return 2;
  }
  try {
    return Run(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "func_curve_demo: %s\n", error.what());
    return 1;
  }
}
