// Shows strokes over Office windows becoming native shapes, against the in-memory Office:
// annotation_office_demo. A presentation's slide show and a Visio drawing are open; one stroke
// finished over the show window and one over the drawing area wait in the overlay's line list;
// the line thread has the main thread draw them; each shape's nodes and formatting are printed.

#include <cstdio>
#include <exception>
#include <string>

#include "annotation/app/office/office_threads.h"
#include "platform/clock.h"
#include "platform/main_loop.h"
#include "platform/office/office_model.h"

using namespace annotation;

namespace {

class PrintingOverlay : public TOfficeOverlayHost {
 public:
  void Invalidate() override { std::printf("overlay repainted without the stroke just drawn\n"); }
};

std::unique_ptr<TLine> Stroke(platform::win::HWND window, TWndTypeEnum kind, std::uint32_t argb, float width,
                              std::initializer_list<zorv::PointF> points) {
  auto line = std::make_unique<TLine>();
  line->DownWnd = window;
  line->WndType = kind;
  line->PenEx()->SetWidth(width);
  line->PenEx()->Brush()->SetSolidColor(argb);
  for (const auto& p : points) line->Points()->AddXY(p.X, p.Y);
  return line;
}

}  // namespace

int main() {
  try {
    platform::office::OfficeModel office;
    platform::office::ScopedOfficeServer useOffice(office);
    platform::MainLoop loop;
    PrintingOverlay overlay;

    office.OpenPresentation("/lessons/第一课.pptx", 5);
    office.StartSlideShow("/lessons/第一课.pptx");
    office.OpenVisioDocument("/lessons/plan.vsdx");
    const platform::win::HWND show = office.SlideShowWindowOf("/lessons/第一课.pptx");
    const platform::win::HWND drawing = office.PaneOf("/lessons/plan.vsdx");

    TOverlayOfficeWork work(overlay, loop);
    std::printf("stroke 1: 7 points over the slide show (red, 8 px)\n");
    work.AddLine(Stroke(show, wtePowerPoint, 0xFFFF0000, 8,
                        {{48, 160}, {68, 170}, {88, 190}, {108, 220}, {128, 260}, {148, 310}, {168, 370}}));
    std::printf("stroke 2: 3 points over the Visio drawing (blue, 4 px)\n");
    work.AddLine(Stroke(drawing, wteVisio, 0xFF0000FF, 4, {{104, 312}, {200, 216}, {296, 312}}));

    loop.setTimer(1, 10, [&] {
      std::lock_guard g(work.Lines().Mutex());
      if (work.Lines().Count() == 0) loop.quit();
    });
    loop.setTimer(2, 5000, [&] {
      std::printf("the line thread did not finish in 5 s\n");
      loop.quit(1);
    });
    const int code = loop.run();

    for (const auto& shape : office.Shapes()) {
      std::printf("%s shape \"%s\" in %s", shape.application.c_str(), shape.name.c_str(), shape.document.c_str());
      if (shape.slide) std::printf(", slide %d", shape.slide);
      std::printf("\n  nodes:");
      for (const auto& n : shape.nodes) std::printf(" (%g, %g)", n.x, n.y);
      std::printf("\n  segments:");
      for (int s : shape.segments) std::printf(" %s", s == platform::office::msoSegmentCurve ? "curve" : "line");
      std::printf("\n");
      for (const auto& [path, value] : shape.properties) std::printf("  %s = %g\n", path.c_str(), value);
      for (const auto& [cell, formula] : shape.formulas) std::printf("  cell %s: %s\n", cell.c_str(), formula.c_str());
    }
    return code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "annotation_office_demo: %s\n", e.what());
    return 1;
  }
}
