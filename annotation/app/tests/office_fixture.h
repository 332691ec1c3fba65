#pragma once
// Annotation's Office tests: the in-memory Office in place of Office, a registry of the test's
// own (the screen's pixels per inch) and strokes made in screen pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "annotation/app/logic/office_line.h"
#include "platform/core_testing/test_folder.h"
#include "platform/office/office_model.h"
#include "platform/win/screen.h"
#include "platform/win_testing/runtime_fixture.h"

namespace annotation::testing {

class OfficeFixture : public platform::win::testing::FreshRuntime {
 protected:
  OfficeFixture() { env_.set("XDG_CONFIG_HOME", config_.path().string()); }

  // A stroke over `window` through the points (screen pixels), with a pen of that width and
  // ARGB colour.
  static std::unique_ptr<TLine> Stroke(platform::win::HWND window, TWndTypeEnum kind,
                                       const std::vector<zorv::PointF>& points, float width = 8,
                                       std::uint32_t argb = 0xFFFF0000) {
    auto line = std::make_unique<TLine>();
    line->DownWnd = window;
    line->WndType = kind;
    line->PenEx()->SetWidth(width);
    line->PenEx()->Brush()->SetSolidColor(argb);
    for (const auto& p : points) line->Points()->AddXY(p.X, p.Y);
    return line;
  }
  // `count` points from (x, y) in steps of (dx, dy) pixels.
  static std::vector<zorv::PointF> Steps(float x, float y, float dx, float dy, int count) {
    std::vector<zorv::PointF> out;
    for (int i = 0; i < count; ++i) out.push_back({x + dx * i, y + dy * i});
    return out;
  }
  std::vector<platform::office::OfficeModel::ShapeRecord> Shapes() const { return model_.Shapes(); }
  bool Called(const std::string& call) const {
    for (const auto& c : model_.Calls())
      if (c == call) return true;
    return false;
  }

  platform::office::OfficeModel model_;
  platform::office::ScopedOfficeServer useModel_{model_};

 private:
  platform::testing::TestFolder config_{"office-config"};
  platform::testing::ScopedEnv env_;
};

}  // namespace annotation::testing
