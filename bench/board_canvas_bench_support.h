#pragma once
// The board canvas in the benchmarks: a borderless 1920 x 1080 form filled by a canvas, its
// windows and settings in a scratch folder of the run's own (removed at the end), pen 0
// drawing with its first pen, and pages of freehand strokes.

#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../fuzz/scratch_folder.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_metas.h"
#include "platform/vcl/forms.h"

namespace board_bench {

constexpr int kWidth = 1920, kHeight = 1080;

inline double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// This thread's CPU time in milliseconds: steadier than the wall clock on a loaded machine.
inline double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Stroke `index`: a wandering line of `count` points somewhere on the page (the same every run).
inline std::vector<platform::gdiplus::PointF> strokePoints(int index, int count = 50) {
  std::vector<platform::gdiplus::PointF> points;
  const float cx = 60 + std::fmod(index * 97.0f, kWidth - 120), cy = 60 + std::fmod(index * 53.0f, kHeight - 120);
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / count;
    points.push_back({cx + 50 * std::sin(t * 6 + index), cy + 50 * std::cos(t * 5 + index * 0.3f)});
  }
  return points;
}

// The form and its canvas on the virtual screen, without the page number.
struct CanvasBoard {
  // `name` names the scratch folder.
  explicit CanvasBoard(const std::string& name)
      : folder(name), form(newForm()), canvas(newCanvas(*form)), design(canvas->PenStates().DesignData(0)) {
    form->Show();
    design.CurrentPenData = design.Formats()->PenData1();
  }

  // `count` freehand strokes of 50 points (`strokePoints`) on the current page, drawn with
  // pen 0's pen; `added` hears each stroke's index and container.
  void addStrokes(int count, const std::function<void(int, boardctrl::TContainer&)>& added = {}) {
    for (int s = 0; s < count; ++s) {
      boardctrl::TContainer& stroke = addStroke(strokePoints(s));
      if (added) added(s, stroke);
    }
  }

  // One freehand stroke through `points` on the current page, drawn with pen 0's pen.
  boardctrl::TContainer& addStroke(const std::vector<platform::gdiplus::PointF>& points) {
    design.CreationPoints()->Clear();
    for (const platform::gdiplus::PointF& p : points) design.CreationPoints()->AddPoint(p);
    auto container = std::make_unique<boardctrl::TContainer>();
    container->SetMetaClass(boardctrl::TNormalPenMeta::MetaClassInfo());
    container->Meta()->AssignDesignData(design);
    container->EnsureBounds();
    boardctrl::TContainer& stroke = *container;
    canvas->Graphic()->CurrentConts()->Add(std::move(container));
    design.CreationPoints()->Clear();
    return stroke;
  }

  // One full paint of the canvas, in milliseconds.
  double paintMs() {
    const auto start = std::chrono::steady_clock::now();
    canvas->Invalidate();
    canvas->Repaint();
    return msSince(start);
  }

  fuzzing::ScratchFolder folder;  // first, so the form is gone before its folder
  std::unique_ptr<vcl::TForm> form;
  boardctrl::TRuvoCustomImage* canvas;  // owned by the form
  boardctrl::TRuvoDesignData& design;   // the canvas's pen 0

 private:
  static std::unique_ptr<vcl::TForm> newForm() {
    boardctrl::RegisterPenMetas();
    auto form = std::make_unique<vcl::TForm>();
    form->SetBorderStyle(vcl::bsNone);
    form->SetBounds(0, 0, kWidth, kHeight);
    return form;
  }
  static boardctrl::TRuvoCustomImage* newCanvas(vcl::TForm& form) {
    auto* canvas = new boardctrl::TRuvoCustomImage(&form);
    canvas->SetBounds(0, 0, kWidth, kHeight);
    canvas->ShowPageNumber = false;
    return canvas;
  }
};

}  // namespace board_bench
