// The board's step of ./do run: a page made as the canvas makes it (containers from creation
// points, a turned group, a turn, an erase stroke), saved as XML, read back from that file and
// drawn to PNG with the selection frame around the group. Later board modules add their metas
// to the page.
//
//   board_demo <output folder>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/selection.h"
#include "boardctrl/testing/test_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

namespace {

boardctrl::TContainer& Add(boardctrl::TContainerList& page, const boardctrl::TMetaClass& metaClass,
                           std::initializer_list<gp::PointF> points) {
  boardctrl::TRuvoDesignData& data = boardctrl::CurrentDesignData();
  data.CreationPoints()->Clear();
  for (gp::PointF p : points) data.CreationPoints()->AddPoint(p);
  auto cont = std::make_unique<boardctrl::TContainer>();
  cont->SetMetaClass(metaClass);
  cont->Meta()->AssignDesignData(data);
  cont->EnsureBounds();
  boardctrl::TContainer& result = *cont;
  page.Add(std::move(cont));
  return result;
}

void Run(const fs::path& dir) {
  using namespace boardctrl::testing;
  RegisterTestMetas();
  fs::create_directories(dir);
  boardctrl::TRuvoDesignData& data = boardctrl::CurrentDesignData();
  boardctrl::TRuvoFormats& formats = *data.Formats();
  data.CurrentPenData = formats.ShapePenData();
  formats.ShapePenData()->NormalPenEx()->SetWidth(3);
  formats.BrushEx()->SetSolidColor(0xFF4080D0);

  boardctrl::TContainerList page;
  boardctrl::TContainer& box = Add(page, TTestPathMeta::MetaClassInfo(), {{40, 40}, {160, 110}});
  box.Rotate({100, 75}, 0.35f);
  formats.BrushEx()->SetSolidColor(0xFFE0A030);
  Add(page, TTestPathMeta::MetaClassInfo(), {{200, 50}, {260, 90}});
  Add(page, TTestPathMeta::MetaClassInfo(), {{210, 110}, {280, 150}});
  auto group = std::make_unique<boardctrl::TContainer>();
  group->ChildConts()->Add(page.Extract(page.GetCont(2)));
  group->ChildConts()->Add(page.Extract(page.GetCont(1)));
  group->EnsureBounds();
  group->Rotate({240, 100}, -0.2f);
  page.Add(std::move(group));
  data.CurrentPenData->GetPen()->SetWidth(5);
  Add(page, TTestLineMeta::MetaClassInfo(), {{30, 170}, {90, 140}, {150, 180}, {210, 150}, {290, 185}});
  zorv::TZorvPointFList stroke;
  stroke.AddXY(60, 60);
  stroke.AddXY(140, 95);
  box.Meta()->AddEraseStroke(stroke, boardctrl::emPen, 10);
  box.UpdateBounds();

  const fs::path xmlFile = dir / "page.xml";
  page.SaveToFile(xmlFile.string(), zorv::TBaseFlavour::Annotation);
  boardctrl::TContainerList loaded;
  loaded.LoadFromFile(xmlFile.string());

  gp::Bitmap bitmap(400, 210);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    for (int i = 0; i < loaded.Count(); ++i) loaded.GetCont(i)->Draw(graphics, false, boardctrl::kPaintDraw);
    // The group picked as the canvas picks it, its frame drawn as the canvas draws it.
    boardctrl::TSelectContList selection;
    selection.AddCont(loaded.GetCont(1));
    selection.UpdateFrame(boardctrl::TFrameRotation::Reset);
    selection.Frame()->Draw(graphics, selection.FrameState(), selection.FrameFlags & selection.HandleSet, false);
  }
  const fs::path png = dir / "page.png";
  bitmap.save(png, gp::ImageFormat::Png);
  std::printf("board page: %d containers saved to %s, read back and drawn to %s\n", loaded.Count(),
              xmlFile.c_str(), png.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: board_demo <output folder>\n");
    return 2;
  }
  try {
    Run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "board_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
