#include "annotation/app/office/powerpoint_mark.h"

#include "annotation/app/logic/office_line.h"
#include "annotation/app/office/office_mark.h"

namespace annotation {

namespace office = platform::office;

bool TPowerPointMark::IsPowerPointWindow(platform::win::HWND window) {
  return WindowClassIs(window, "paneClassDC") || WindowClassIs(window, "mdiClass");
}

std::unique_ptr<office::PowerPointApplication> TPowerPointMark::ConnectPowerPoint() {
  return AttachRunning(office::officeServer().CreatePowerPoint());
}

bool TPowerPointMark::DrawLine(const TLine& line) {
  if (line.Points()->Count() < kMinStrokePoints) return false;
  const auto app = ConnectPowerPoint();
  if (!app) return false;
  try {
    const auto window = app->ActiveWindow();
    if (!window) return false;
    const auto view = window->View();
    const int zoom = view->Zoom();
    if (zoom <= 0) return false;
    // Pixels to points at the view's zoom.
    const float factor = 100.0f / static_cast<float>(zoom) * 0.75f;
    const auto slide = view->Slide();
    const auto points = StrokeToDocumentPoints(line, window->PointsToScreenPixelsX(0), window->PointsToScreenPixelsY(0),
                                               factor);
    const auto shape = BuildStrokeFreeform(*slide->Shapes(), points);
    shape->SetProperty("Fill.Visible", office::msoFalse);
    FormatStrokeLine(*shape, line.PenEx()->GetWidth() * factor, WindowsColorOf(line.PenEx()->Brush()->GetSolidColor()));
    return true;
  } catch (const office::OfficeError&) {
    return false;
  }
}

}  // namespace annotation
