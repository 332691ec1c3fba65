#include "annotation/app/office/excel_mark.h"


#include "annotation/app/logic/office_line.h"

namespace annotation {

namespace office = platform::office;

bool TExcelMark::IsExcelWindow(platform::win::HWND window) { return WindowClassIs(window, "EXCEL7"); }

std::unique_ptr<office::ExcelApplication> TExcelMark::ConnectExcel() {
  return AttachRunning(office::officeServer().CreateExcel());
}

bool TExcelMark::DrawLine(const TLine& line) {
  if (line.Points()->Count() < kMinStrokePoints) return false;
  const auto app = ConnectExcel();
  if (!app) return false;
  try {
    const auto window = app->ActiveWindow();
    if (!window) return false;
    const double zoom = window->Zoom();
    if (!(zoom > 0)) return false;
    const auto factor = static_cast<float>(100.0 / zoom * 0.75);
    const auto sheet = app->ActiveSheet();
    const auto points = StrokeToDocumentPoints(line, window->PointsToScreenPixelsX(0), window->PointsToScreenPixelsY(0),
                                               factor);
    const auto shape = BuildStrokeFreeform(*sheet->Shapes(), points);
    FormatStrokeLine(*shape, line.PenEx()->GetWidth() * factor, WindowsColorOf(line.PenEx()->Brush()->GetSolidColor()));
    return true;
  } catch (const office::OfficeError&) {
    return false;
  }
}

bool TExcelMark::SmallScroll(int down, int toRight) {
  return SmallScrollActiveWindow(ConnectExcel(), down, toRight);
}

}  // namespace annotation
