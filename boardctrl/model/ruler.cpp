#include "boardctrl/model/ruler.h"

#include <cmath>
#include <numbers>

#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "boardctrl/expression/format_float.h"
#include "boardctrl/model/screen_units.h"
#include "platform/gdiplus/graphics.h"
#include "platform/locale.h"
#include "platform/utf.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

constexpr gp::ARGB argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Bounds ticks of a band: a band longer than a screen could ever need is not graduated past
// this many millimetres (a point from a broken document may lie anywhere).
constexpr int kMaxTicks = 100000;

// One band whose ticks stand on the edge `edge` (y of a horizontal band, x of a vertical one),
// run along the other axis from `start` in direction `step` (+1 or -1) while they have not
// passed `limit`, and point into the band (`into`: +1 or -1).
TRulerBand MakeBand(bool horizontal, float edge, float start, float end, int step, int into) {
  const float s = TRuvoRuler::MillimetrePixels();
  const float limit = end + static_cast<float>(step) * TRuvoRuler::kOverrun;
  TRulerBand band;
  const float lo = std::min(start, limit), length = std::fabs(limit - start);
  const float across = into > 0 ? edge : edge - TRuvoRuler::kBandWidth;
  band.Band = horizontal ? gp::RectF{lo, across, length, TRuvoRuler::kBandWidth}
                         : gp::RectF{across, lo, TRuvoRuler::kBandWidth, length};
  for (int i = 0; i < kMaxTicks; ++i) {
    const float at = start + static_cast<float>(step * i) * s;
    if (step > 0 ? at >= limit : at <= limit) break;
    const float tip = edge + static_cast<float>(into * TRuvoRuler::TickLength(i));
    band.Ticks.push_back(horizontal ? TRulerSegment{{at, edge}, {at, tip}} : TRulerSegment{{edge, at}, {tip, at}});
    if (i > 0 && TRuvoRuler::TickLength(i) == 12) {
      const float centre = edge + static_cast<float>(into) * 16;
      band.Labels.push_back({std::to_string(i / 10), horizontal ? gp::PointF{at, centre} : gp::PointF{centre, at}});
    }
  }
  const float far = edge + static_cast<float>(into) * TRuvoRuler::kBandWidth;
  band.EndMark = horizontal ? TRulerSegment{{end, edge}, {end, far}} : TRulerSegment{{edge, end}, {far, end}};
  return band;
}

}  // namespace

TRuvoRuler::TRuvoRuler()
    : bandBrush_(gp::Brush::solid(argb(100, 51, 177, 255))),
      tickPen_(argb(100, 0, 0, 0), 1.0f),
      endPen_(argb(100, 255, 0, 0), 1.0f) {
  font_.SetFontName("Tahoma");
  font_.SetSize(8.0f);
  font_.Brush()->SetSolidColor(0xFF000000);
}

float TRuvoRuler::MillimetrePixels() { return static_cast<float>(kBoardPixelsPerInch) / 2.54f / 10.0f; }

int TRuvoRuler::TickLength(int i) { return i % 10 == 0 ? 12 : i % 5 == 0 ? 8 : 4; }

std::vector<TRulerBand> TRuvoRuler::LayoutForRect(gp::PointF o, gp::PointF e) {
  // The four layouts differ only in the sides: each band lies on the side of the origin's
  // line away from the end and runs towards the end. Tested in this order: right and above,
  // left and above, left and below, right and below.
  int stepX, stepY;
  if (e.X >= o.X && e.Y <= o.Y) {
    stepX = 1, stepY = -1;
  } else if (e.X <= o.X && e.Y <= o.Y) {
    stepX = -1, stepY = -1;
  } else if (e.X <= o.X && e.Y >= o.Y) {
    stepX = -1, stepY = 1;
  } else {
    stepX = 1, stepY = 1;
  }
  std::vector<TRulerBand> bands;
  // The horizontal band lies below y = O.y when the end is above, ticks pointing down.
  bands.push_back(MakeBand(true, o.Y, o.X, e.X, stepX, -stepY));
  // The vertical band lies left of x = O.x when the end is to the right.
  bands.push_back(MakeBand(false, o.X, o.Y, e.Y, stepY, -stepX));
  return bands;
}

TRulerBand TRuvoRuler::HorizontalBand(gp::PointF o, gp::PointF e) { return MakeBand(true, o.Y, o.X, e.X, 1, 1); }

void TRuvoRuler::DrawLabel(gp::Graphics& graphics, const std::string& text, gp::PointF centre) {
  const std::u16string wide = platform::utf8ToUtf16(text);
  const gp::StringFormat& format = labelFormat_.GetGPStringFormat();
  const gp::SizeF size = zorv::TZorvGDIPfn::MeasureText(wide, graphics, font_.GetGPFont(), &format);
  graphics.drawString(wide, font_.GetGPFont(),
                      {centre.X - size.Width / 2, centre.Y - size.Height / 2, size.Width, size.Height}, &format,
                      font_.Brush()->GetGPBrush());
}

void TRuvoRuler::DrawBand(gp::Graphics& graphics, const TRulerBand& band) {
  graphics.fillRectangle(bandBrush_, band.Band);
  graphics.drawRectangle(tickPen_, band.Band);
  for (const TRulerSegment& tick : band.Ticks) graphics.drawLine(tickPen_, tick.From, tick.To);
  for (const TRulerLabel& label : band.Labels) DrawLabel(graphics, label.Text, label.Centre);
  graphics.drawLine(endPen_, band.EndMark.From, band.EndMark.To);
}

void TRuvoRuler::DrawForRect(gp::Graphics& graphics, gp::PointF origin, gp::PointF end) {
  zorv::TZorvGDIPfn::SetTextHint(graphics, true);
  for (const TRulerBand& band : LayoutForRect(origin, end)) DrawBand(graphics, band);
}

std::string TRuvoRuler::AngleText(double directionRadians) {
  const double degrees = directionRadians * 180.0 / std::numbers::pi;
  const platform::FormatSettings& settings = platform::formatSettings();
  return FormatFloat("0.##", 360.0 - degrees, settings.decimalSeparator, settings.thousandSeparator);
}

void TRuvoRuler::DrawForLine(gp::Graphics& graphics, const zorv::TZorvLineF& line, bool showAngle) {
  zorv::TZorvGDIPfn::SetTextHint(graphics, true);
  const double angle = line.GetDirectionAngle();
  const gp::PointF o = line.GetOriginPoint();
  // The band is laid out unturned, along +X from the origin, and the graphics turned onto the
  // line.
  const gp::PointF e = zorv::TZorvGDIPfn::RotatePointAbout(o, line.GetDirectionPoint(), static_cast<float>(-angle));
  gp::GraphicsStateGuard state(graphics);
  gp::Matrix turn;
  turn.rotateAt(static_cast<float>(angle * 180.0 / std::numbers::pi), o);
  graphics.multiplyTransform(turn);
  DrawBand(graphics, HorizontalBand(o, e));
  if (showAngle) {
    const std::string text = AngleText(angle);
    const std::u16string wide = platform::utf8ToUtf16(text);
    const gp::SizeF size = zorv::TZorvGDIPfn::MeasureText(wide, graphics, font_.GetGPFont(),
                                                          &labelFormat_.GetGPStringFormat());
    DrawLabel(graphics, text, {e.X + kOverrun + 8 + size.Width / 2, e.Y + 12});
  }
}

TRuvoRuler& Ruler() {
  static TRuvoRuler ruler;
  return ruler;
}

}  // namespace boardctrl
