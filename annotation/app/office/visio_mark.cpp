#include "annotation/app/office/visio_mark.h"

#include <charconv>
#include <cstdlib>

#include "annotation/app/logic/office_line.h"
#include "platform/win/touch.h"

namespace annotation {

namespace office = platform::office;
namespace win = platform::win;

namespace {

// Drawing inside Visio's undo scope; false when there is nothing to draw into.
bool drawPolyline(office::VisioApplication& app, const TLine& line) {
  const auto window = app.ActiveWindow();
  const auto page = app.ActivePage();
  if (!window || !page) return false;
  double viewLeft = 0, viewTop = 0, viewWidth = 0, viewHeight = 0;
  window->GetViewRect(viewLeft, viewTop, viewWidth, viewHeight);
  int left = 0, top = 0, w = 0, h = 0;
  window->GetWindowRect(left, top, w, h);
  // Pixels per page unit would be zero or infinite: no polyline at impossible coordinates.
  if (w <= 0 || h <= 0 || !(viewWidth > 0) || !(viewHeight > 0)) return false;
  const double zoom = window->Zoom();
  if (!(zoom > 0)) return false;

  const win::Rect r = win::GetWindowRect(line.DownWnd);
  const int x0 = r.left + (r.width() - w) / 2, y0 = r.top + (r.height() - h) / 2;
  const double unitsX = w / viewWidth, unitsY = h / viewHeight;
  std::vector<double> xy;
  for (const zorv::PointF& p : line.Points()->GetPointArray()) {
    xy.push_back((p.X - x0) / unitsX + viewLeft);
    xy.push_back(viewTop - (p.Y - y0) / unitsY);  // page y grows upward
  }
  // A polyline needs two points: a tap is a zero-length line, drawn as a dot.
  if (xy.size() == 2) xy.insert(xy.end(), {xy[0], xy[1]});
  const auto shape = page->DrawPolyline(xy, 0);
  shape->CellsSRC(office::visSectionObject, office::visRowLine, office::visLineWeight)
      ->SetFormula(TVisioMark::WeightFormula(line.PenEx()->GetWidth(), win::LogPixelsPerInch(), zoom));
  const std::uint32_t argb = line.PenEx()->Brush()->GetSolidColor();
  shape->CellsSRC(office::visSectionObject, office::visRowLine, office::visLineColor)
      ->SetFormula("RGB(" + std::to_string((argb >> 16) & 0xFF) + "," + std::to_string((argb >> 8) & 0xFF) + "," +
                   std::to_string(argb & 0xFF) + ")");
  return true;
}

}  // namespace

bool TVisioMark::IsVisioWindow(win::HWND window) { return WindowClassIs(window, "VISIOG"); }

std::unique_ptr<office::VisioApplication> TVisioMark::ConnectVisio() {
  return AttachRunning(office::officeServer().CreateVisio());
}

std::string TVisioMark::WeightFormula(double penWidth, int pixelsPerInch, double zoom) {
  // to_chars ignores the locale: Visio reads formulas with a period.
  char text[64];
  const double points = penWidth / pixelsPerInch * 72 / zoom;
  const auto end = std::to_chars(text, text + sizeof text, points, std::chars_format::fixed, 2);
  if (end.ec != std::errc()) return "0.00 pt";
  return std::string(text, end.ptr) + " pt";
}

bool TVisioMark::DrawLine(const TLine& line) {
  const auto app = ConnectVisio();
  if (!app) return false;
  try {
    const long scope = app->BeginUndoScope("DrawPolyline");
    bool drawn = false;
    try {
      drawn = drawPolyline(*app, line);
    } catch (const office::OfficeError&) {
      drawn = false;
    }
    app->EndUndoScope(scope, true);
    return drawn;
  } catch (const office::OfficeError&) {
    return false;
  }
}

void TVisioMark::ReplayDown(int x, int y) {
  lastX_ = x;
  lastY_ = y;
  app_.reset();
  app_ = ConnectVisio();
}

void TVisioMark::ReplayMove(int x, int y) {
  if (!app_) return;
  try {
    const auto window = app_->ActiveWindow();
    if (!window) return;
    if (std::abs(lastX_ - x) <= 7 && std::abs(lastY_ - y) <= 7) return;
    double left = 0, top = 0, width = 0, height = 0;
    window->GetViewRect(left, top, width, height);
    int wl = 0, wt = 0, w = 0, h = 0;
    window->GetWindowRect(wl, wt, w, h);
    if (w == 0 || h == 0 || width == 0 || height == 0) return;
    left += (lastX_ - x) / (w / width);
    top += (y - lastY_) / (h / height);
    window->SetViewRect(left, top, width, height);
    lastX_ = x;
    lastY_ = y;
  } catch (const office::OfficeError&) {
    // The drag goes on from the same point.
  }
}

void TVisioMark::ReplayUp() { app_.reset(); }

}  // namespace annotation
