#include "boardctrl/metas/ttf_char.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/float_compare.h"
#include "boardctrl/metas/ttf_vector_converter.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/path.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// A contour of fewer than three points encloses nothing (GDI+ refuses such polygons): its
// outline is a line.
void outline(gp::Graphics& graphics, const gp::Pen& pen, const std::vector<gp::PointF>& points) {
  if (points.size() >= 3) {
    graphics.drawPolygon(pen, points);
  } else if (points.size() == 2) {
    graphics.drawLines(pen, points);
  }
}

}  // namespace

void TTTFChar::SetChar(char16_t value) {
  if (value == char_) return;
  char_ = value;
  Rebuild();
}

void TTTFChar::SetFontName(const std::string& value) {
  if (value == fontName_) return;
  fontName_ = value;
  Rebuild();
}

int TTTFChar::IndexOfID(int id) const {
  for (int i = 0; i < LineCount(); ++i)
    if (lines_[static_cast<std::size_t>(i)]->ID == id) return i;
  return -1;
}

void TTTFChar::Rebuild() {
  lines_.clear();
  if (char_ == 0) return;
  TTTFToVectorConverter converter;
  converter.UseWideChar = true;
  converter.FontName = fontName_;
  converter.SetPrecision(1);
  const std::unique_ptr<TStrokeCollection> strokes = converter.GetCharOutline(char_);
  if (!strokes) {
    bounds_ = {};
    return;
  }
  Build(*strokes);
}

void TTTFChar::Build(const TStrokeCollection& strokes) {
  lines_.clear();
  bounds_ = strokes.GetBounds();
  for (int i = 0; i < strokes.Count(); ++i) {
    const TStrokeSegment s = strokes.GetSegment(i);
    int index = IndexOfID(s.ContourIndex);
    if (index < 0) {
      lines_.push_back(std::make_unique<TTTFLine>(s.ContourIndex));
      index = LineCount() - 1;
    }
    zorv::TZorvPointFList& points = lines_[static_cast<std::size_t>(index)]->Points;
    points.AddXY(static_cast<float>(s.X1), static_cast<float>(s.Y1));
    points.AddXY(static_cast<float>(s.X2), static_cast<float>(s.Y2));
  }
}

std::unique_ptr<TTTFLine> TTTFChar::ScaledLine(int index, const zorv::TRect& target) const {
  if (index < 0 || index >= LineCount()) return nullptr;
  const TTTFLine& line = *lines_[static_cast<std::size_t>(index)];
  if (line.Points.Count() == 0) return nullptr;
  const float sw = static_cast<float>(bounds_.Right - bounds_.Left);
  const float sh = static_cast<float>(bounds_.Bottom - bounds_.Top);
  // In 64 bits: a target may span the whole integer range.
  const float tw = static_cast<float>(std::int64_t{target.Right} - target.Left);
  const float th = static_cast<float>(std::int64_t{target.Bottom} - target.Top);
  // A glyph of one straight line (no width or no height) would divide by zero: its other side
  // alone sets the scale; with neither there is nothing to draw.
  float f = 0;
  if (sw > 0 && sh > 0) {
    f = std::min(tw / sw, th / sh);
  } else if (sh > 0) {
    f = th / sh;
  } else if (sw > 0) {
    f = tw / sw;
  } else {
    return nullptr;
  }
  const std::int64_t cx = (std::int64_t{target.Left} + target.Right) / 2;
  const std::int64_t cy = (std::int64_t{target.Top} + target.Bottom) / 2;
  const std::int64_t gw = zorv::RoundHalfEven(sw * f);
  const std::int64_t gh = zorv::RoundHalfEven(sh * f);
  const float ox = static_cast<float>(cx - gw / 2);
  const float oy = static_cast<float>(cy - gh / 2);
  auto scaled = std::make_unique<TTTFLine>(line.ID);
  for (int i = 0; i < line.Points.Count(); ++i) {
    const gp::PointF p = line.Points.GetPointAt(i);
    scaled->Points.AddXY(ox + (p.X - static_cast<float>(bounds_.Left)) * f,
                         oy + static_cast<float>(gh) - (p.Y - static_cast<float>(bounds_.Top)) * f);
  }
  return scaled;
}

void TTTFChar::DrawStroke(gp::Graphics& graphics, const gp::Pen& pen, const gp::Brush& brush, int index,
                          const zorv::TRect& target) const {
  const std::unique_ptr<TTTFLine> scaled = ScaledLine(index, target);
  if (!scaled) return;
  const std::vector<gp::PointF>& points = scaled->Points.GetPointArray();
  if (points.size() >= 3) graphics.fillPolygon(brush, points, gp::FillModeAlternate);
  outline(graphics, pen, points);
}

void TTTFChar::DrawChar(gp::Graphics& graphics, const gp::Pen& pen, const gp::Brush& brush,
                        const zorv::TRect& target) const {
  std::vector<std::unique_ptr<TTTFLine>> scaled;
  gp::Path shape(gp::FillModeWinding);
  for (int i = 0; i < LineCount(); ++i) {
    std::unique_ptr<TTTFLine> line = ScaledLine(i, target);
    if (!line) continue;
    if (line->Points.Count() >= 3) shape.addPolygon(line->Points.GetPointArray());
    scaled.push_back(std::move(line));
  }
  if (scaled.empty()) return;
  if (shape.pointCount() > 0) graphics.fillPath(brush, shape);
  for (const std::unique_ptr<TTTFLine>& line : scaled) outline(graphics, pen, line->Points.GetPointArray());
}

}  // namespace boardctrl
