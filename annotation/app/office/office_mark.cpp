#include "annotation/app/office/office_mark.h"

#include <cmath>

#include "annotation/app/logic/office_line.h"
#include "platform/class_info.h"
#include "platform/win/screen.h"

namespace annotation {

namespace office = platform::office;

std::uint32_t WindowsColorOf(std::uint32_t argb) {
  const std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r | (g << 8) | (b << 16);
}

bool WindowClassIs(platform::win::HWND window, const std::string& className) {
  return platform::SameText(platform::win::GetClassName(window), className);
}

std::shared_ptr<office::Shape> BuildStrokeFreeform(office::Shapes& shapes, const std::vector<zorv::PointF>& points) {
  const std::size_t n = points.size();
  auto builder = shapes.BuildFreeform(office::msoEditingCorner, points[0].X, points[0].Y);
  std::size_t i = 0;
  for (; i + 2 <= n - 1; i += 3)
    builder->AddNodes(office::msoSegmentCurve, office::msoEditingCorner, points[i].X, points[i].Y, points[i + 1].X,
                      points[i + 1].Y, points[i + 2].X, points[i + 2].Y);
  // The points after the last complete triple still belong to the stroke.
  for (; i < n; ++i)
    if (i > 0) builder->AddNodes(office::msoSegmentLine, office::msoEditingCorner, points[i].X, points[i].Y);
  // A freeform needs a segment: a tap is a zero-length line, drawn as a dot.
  if (n == 1) builder->AddNodes(office::msoSegmentLine, office::msoEditingCorner, points[0].X, points[0].Y);
  return builder->ConvertToShape();
}

std::vector<zorv::PointF> StrokeToDocumentPoints(const TLine& line, int originX, int originY, float factor) {
  // A point's place from the origin is the same in the window's client pixels as on the
  // screen: no conversion per point (each one asks the window system).
  std::vector<zorv::PointF> out;
  out.reserve(static_cast<std::size_t>(line.Points()->Count()));
  for (const zorv::PointF& p : line.Points()->GetPointArray()) {
    // Nearest integers, halves to the even neighbour.
    const long x = std::lrint(p.X), y = std::lrint(p.Y);
    out.push_back({static_cast<float>(x - originX) * factor, static_cast<float>(y - originY) * factor});
  }
  return out;
}

void FormatStrokeLine(office::Shape& shape, double weight, std::uint32_t windowsColor) {
  shape.SetProperty("Line.Weight", weight);
  shape.SetProperty("Line.DashStyle", office::msoLineSolid);
  shape.SetProperty("Line.Style", office::msoLineSingle);
  shape.SetProperty("Line.Transparency", 0);
  shape.SetProperty("Line.ForeColor.RGB", windowsColor);
  shape.SetProperty("Line.BeginArrowheadLength", office::msoArrowheadLengthMedium);
  shape.SetProperty("Line.BeginArrowheadWidth", office::msoArrowheadWidthMedium);
  shape.SetProperty("Line.BeginArrowheadStyle", office::msoArrowheadNone);
  shape.SetProperty("Line.EndArrowheadLength", office::msoArrowheadLengthMedium);
  shape.SetProperty("Line.EndArrowheadWidth", office::msoArrowheadWidthMedium);
  shape.SetProperty("Line.EndArrowheadStyle", office::msoArrowheadNone);
  shape.SetProperty("Line.Visible", office::msoTrue);
}

void TOfficeScrollReplay::ReplayDown(int x, int y) {
  lastX_ = x;
  lastY_ = y;
}

void TOfficeScrollReplay::ReplayMove(int x, int y) {
  // Integer division toward zero: a step counts once its 32 pixels are full.
  const int dx = (lastX_ - x) / 32, dy = (lastY_ - y) / 32;
  if (dx == 0 && dy == 0) return;
  try {
    if (!SmallScroll(dy, dx)) return;
    lastX_ = x;
    lastY_ = y;
  } catch (const office::OfficeError&) {
    // The drag goes on from the same point.
  }
}

}  // namespace annotation
