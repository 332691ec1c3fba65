#include "boardctrl/model/page_prop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/gdip_fn.h"
#include "base/sys_fn.h"
#include "boardctrl/model/zoomer.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// How many spacings one period of the style spans.
std::int64_t repeatOf(TGridStyleEnum style) {
  switch (style) {
    case gseMusicSheet: return 6;
    case gseTianWordGrid: return 28;
    case gseCursive: return 3;
    case gseFourSheet: return 5;
    default: return 1;
  }
}

// A float from the view to a 64-bit integer; values beyond it saturate, NaN counts as 0.
std::int64_t saturate(double value) {
  if (std::isnan(value)) return 0;
  constexpr double limit = 9.2e18;
  return static_cast<std::int64_t>(std::clamp(value, -limit, limit));
}

// How many steps of a spacing fall between two coordinates.
double stepsIn(double from, double to, double step) { return to < from ? 0 : std::floor((to - from) / step) + 1; }

// How many lines or dots the style draws over the spans (the grid's part on the screen).
double gridShapes(TGridStyleEnum style, double xFrom, double xTo, double yFrom, double yTo, double GW, double GH) {
  const double columns = stepsIn(xFrom, xTo, GW), rows = stepsIn(yFrom, yTo, GH);
  switch (style) {
    case gseDot: return columns * rows;
    case gseLine: return columns + rows;
    case gseVertical: return columns;
    case gseTianWordGrid: return (stepsIn(yFrom, yTo, 7 * GH) + 1) * (5 + 2 * stepsIn(xFrom, xTo, 4 * GW));
    default: return rows;
  }
}

// Beyond this many shapes on the screen a grid is far denser than its pixels (spacings of a
// pixel or two from a document): it is left out rather than hold up every repaint.
constexpr double kMaxGridShapes = 1 << 18;

// Rounded to nearest, halves to even.
std::int64_t roundEven(double value) { return saturate(std::nearbyint(value)); }

}  // namespace

ZORV_PUBLISHED(TRuvoPageProp,
               prop("GridColor", &Self::GetGridColor, &Self::SetGridColor),
               prop("GridHeight", &Self::GridHeight),
               prop("GridLineWidth", &Self::GetGridLineWidth, &Self::SetGridLineWidth),
               prop("GridStyle", &Self::GridStyle),
               prop("GridWidth", &Self::GridWidth),
               prop("PageColor", &Self::PageColor),
               prop("PageSchemeName", &Self::GetPageSchemeName, &Self::SetPageSchemeName),
               prop("PicDrawStyle", &Self::PicDrawStyle),
               prop("Picture", &Self::Picture, &Self::SetPicture),
               prop("PageExtend", &Self::PageExtend),
               prop("PView", &Self::PView),
               prop("Reveal", &Self::Reveal))

ZORV_PUBLISHED(TRuvoPagePropList)

TRuvoPageProp::TRuvoPageProp()
    : scheme_(&PageSchemeClassOf<TDefaultPageScheme>()),
      picture_(std::make_unique<zorv::TZorvImageEx>()),
      reveal_(std::make_unique<TPicBkReveal>()),
      pview_(std::make_unique<TRuvoPView>()) {}

TRuvoPageProp::~TRuvoPageProp() = default;

void TRuvoPageProp::SetGridColor(ARGB value) {
  if (value == gridColor_) return;
  gridColor_ = value;
  penDirty_ = true;
}

void TRuvoPageProp::SetGridLineWidth(std::int32_t value) {
  if (value == gridLineWidth_) return;
  gridLineWidth_ = value;
  penDirty_ = true;
}

void TRuvoPageProp::SetPageSchemeName(const std::string& name) {
  const TPageSchemeClassList& list = PageSchemeClassList();
  const TPageSchemeClass* found = list.GetItems(list.IndexOfName(name));
  scheme_ = found ? found : list.GetItems(0);
}

void TRuvoPageProp::SetPicture(const zorv::TZorvImageEx* value) {
  if (!value)
    picture_->Clear();
  else if (value != picture_.get())
    picture_->Assign(value);
  textureDirty_ = true;
}

std::unique_ptr<zorv::TXmlPersistent> TRuvoPageProp::Clone() const {
  auto copy = std::make_unique<TRuvoPageProp>();
  copy->Assign(this);
  return copy;
}

void TRuvoPageProp::LoadFromXmlNode(platform::XmlNode node) {
  textureDirty_ = true;  // the picture is read in place
  zorv::TXmlPersistent::LoadFromXmlNode(node);
}

const zorv::TZorvPenEx& TRuvoPageProp::GridPen() {
  if (penDirty_ || !gridPen_) {
    gridPen_ = std::make_unique<zorv::TZorvPenEx>();
    gridPen_->Brush()->SetSolidColor(gridColor_);
    gridPen_->SetWidth(static_cast<float>(gridLineWidth_));
    penDirty_ = false;
  }
  return *gridPen_;
}

void TRuvoPageProp::DrawBackground(gp::Graphics& graphics, const TZoomer* zoomer, float offsetX, float offsetY,
                                   int width, int height, bool useDestination) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  gp::GraphicsStateGuard state(graphics);
  graphics.clear(PageColor);
  if (!picture_->IsEmpty()) DrawPicture(graphics, zoomer, offsetX, offsetY, width, height, useDestination);
  // Spacings below 1 (and a negative pen) come only from documents: no grid for them, and the
  // stored values stay as they are.
  if (GridStyle != gseNone && GridWidth >= 1 && GridHeight >= 1 && gridLineWidth_ >= 0)
    DrawGridLines(graphics, zoomer, offsetX, offsetY, width, height);
}

void TRuvoPageProp::DrawPicture(gp::Graphics& graphics, const TZoomer* zoomer, float offsetX, float offsetY,
                                int width, int height, bool useDestination) {
  const gp::Image& image = picture_->GetGPImage();
  const float pw = static_cast<float>(picture_->GetWidth()), ph = static_cast<float>(picture_->GetHeight());
  const gp::RectF source{0, 0, pw, ph};
  switch (PicDrawStyle) {
    case pdsLeftTop:
      TZoomer::ApplyToGraphics(graphics, zoomer, offsetX, offsetY);
      graphics.drawImage(image, gp::RectF{0, 0, pw, ph}, source);
      break;
    case pdsCenter:
    case pdsStretch: {
      gp::RectF bounds = PicDestRect;
      if (!useDestination) {
        TZoomer::ApplyToGraphics(graphics, zoomer, offsetX, offsetY);
        const float f = zoomer ? zoomer->ZoomRate() / 100.0f : 1.0f;
        bounds = {0, 0, static_cast<float>(width) * f, static_cast<float>(height) * f};
      }
      const gp::RectF target = PicDrawStyle == pdsCenter ? zorv::TZorvGDIPfn::CenterFitRectF(source, bounds) : bounds;
      if (target.Width > 0 && target.Height > 0) graphics.drawImage(image, target, source);
      break;
    }
    case pdsTile: {
      if (textureDirty_ || !tileBrush_) {
        tileBrush_ = std::make_unique<gp::Brush>(gp::Brush::texture(image, gp::WrapModeTile));
        textureDirty_ = false;
      }
      TZoomer::ApplyToBrush(*tileBrush_, zoomer, offsetX, offsetY);
      const zorv::TZorvSize screen = zorv::TZorvSysfn::GetScreenSize();
      graphics.fillRectangle(*tileBrush_, {0, 0, static_cast<float>(screen.cx), static_cast<float>(screen.cy)});
      break;
    }
  }
}

void TRuvoPageProp::DrawGridLines(gp::Graphics& graphics, const TZoomer* zoomer, float offsetX, float offsetY,
                                  int width, int height) {
  const std::int64_t k = repeatOf(GridStyle);
  const std::int64_t periodX = GridWidth * k, periodY = GridHeight * k;
  graphics.resetTransform();
  double extentW = static_cast<double>(width) + 2.0 * static_cast<double>(periodX);
  double extentH = static_cast<double>(height) + 2.0 * static_cast<double>(periodY);
  if (!zoomer || zoomer->ZoomRate() == 100) {
    // C++'s % keeps the dividend's sign, as the grid's first line wants.
    graphics.translateTransform(static_cast<float>(saturate(std::ceil(offsetX)) % periodX - periodX),
                                static_cast<float>(saturate(std::ceil(offsetY)) % periodY - periodY));
  } else {
    const double f = zoomer->Factor();
    TZoomer::ApplyToGraphics(graphics, zoomer, offsetX, offsetY);
    // A period under half a pixel at a low zoom rounds to 0: it counts as one pixel.
    const std::int64_t a = std::max<std::int64_t>(1, roundEven(static_cast<double>(periodX) * f));
    const std::int64_t b = std::max<std::int64_t>(1, roundEven(static_cast<double>(periodY) * f));
    const std::int64_t dx = roundEven(offsetX) / a * a, dy = roundEven(offsetY) / b * b;
    const double inverse = zoomer->InverseFactor();
    graphics.translateTransform(static_cast<float>(-(static_cast<double>(dx) * inverse + static_cast<double>(periodX))),
                                static_cast<float>(-(static_cast<double>(dy) * inverse + static_cast<double>(periodY))));
    if (zoomer->ZoomRate() < 100) {
      extentW *= inverse;
      extentH *= inverse;
    }
  }
  // Only the part of the extent on the screen can show (at a high zoom the extent reaches far
  // beyond it): shapes wholly off the screen are skipped and not counted. Every shape that is
  // drawn keeps its place and length, so dashes keep their phase.
  gp::Matrix toGrid = graphics.transform();
  toGrid.invert();
  gp::PointF screen[2] = {{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};
  toGrid.transformPoints(screen);
  // A shape reaches this far beyond its grid line (its pen or dot, or a hairline's pixel).
  const double scale = graphics.transform().elements()[0];
  const double reach = gridLineWidth_ + 2.0 / (scale > 0 ? scale : 1.0) + 1.0;
  const Span xs{std::max(0.0, screen[0].X - reach), std::min(extentW, screen[1].X + reach)};
  const Span ys{std::max(0.0, screen[0].Y - reach), std::min(extentH, screen[1].Y + reach)};
  if (!(gridShapes(GridStyle, xs.from, xs.to, ys.from, ys.to, GridWidth, GridHeight) <= kMaxGridShapes)) return;
  DrawGrid(graphics, static_cast<float>(extentW), static_cast<float>(extentH), xs, ys);
}

void TRuvoPageProp::DrawGrid(gp::Graphics& graphics, float W, float H, const Span& xs, const Span& ys) {
  const gp::Pen& pen = GridPen().GetGPPen();
  const double GW = GridWidth, GH = GridHeight;
  const float LW = static_cast<float>(gridLineWidth_);
  const auto horizontal = [&](const gp::Pen& with, double y) {
    graphics.drawLine(with, {0, static_cast<float>(y)}, {W, static_cast<float>(y)});
  };
  const auto vertical = [&](const gp::Pen& with, double x, double y1, double y2) {
    graphics.drawLine(with, {static_cast<float>(x), static_cast<float>(y1)}, {static_cast<float>(x), static_cast<float>(y2)});
  };
  // Rows and columns are counted, not summed, so long grids do not drift. They start at the
  // first one within the span (less what one shape reaches down or right, `below`) and end
  // after the span; n stays the row's number from the extent's start.
  const auto steps = [](double step, double first, const Span& span, double limit, double below, auto&& each) {
    std::int64_t n = std::max<std::int64_t>(0, saturate(std::floor((span.from - below - first) / step)));
    for (;; ++n) {
      const double at = first + static_cast<double>(n) * step;
      if (at > limit || at > span.to) break;
      each(n, at);
    }
  };
  const auto rows = [&](double step, double first, auto&& each, double below = 0) { steps(step, first, ys, H, below, each); };
  const auto columns = [&](double step, double first, auto&& each) { steps(step, first, xs, W, 0, each); };
  switch (GridStyle) {
    case gseNone:
      break;
    case gseDot: {
      const gp::Brush& brush = pen.brush();
      columns(GW, 0, [&](std::int64_t, double x) {
        rows(GH, 0, [&](std::int64_t, double y) {
          graphics.fillRectangle(brush, {static_cast<float>(x), static_cast<float>(y), LW, LW});
        });
      });
      break;
    }
    case gseLine:
      rows(GH, 0, [&](std::int64_t, double y) { horizontal(pen, y); });
      columns(GW, 0, [&](std::int64_t, double x) { vertical(pen, x, 0, H); });
      break;
    case gseHorizontal:
      rows(GH, 0, [&](std::int64_t, double y) { horizontal(pen, y); });
      break;
    case gseVertical:
      columns(GW, 0, [&](std::int64_t, double x) { vertical(pen, x, 0, H); });
      break;
    case gseMusicSheet:
      // Staves of five lines with an empty row between them.
      rows(GH, 0, [&](std::int64_t n, double y) {
        if (n % 6 != 0) horizontal(pen, y);
      });
      break;
    case gseFourSheet:
      rows(GH, 0, [&](std::int64_t n, double y) {
        if (n % 5 != 0) horizontal(pen, y);
      });
      break;
    case gseCursive: {
      // Three lines a band: the grid pen's width in blue, a thin dashed blue one, a red one.
      gp::Pen copy = pen;
      for (int pass = 1; pass <= 3; ++pass) {
        if (pass == 1) {
          copy.setColor(0xFF0000FF);
        } else if (pass == 2) {
          copy.setWidth(1.0f);
          copy.setDashStyle(gp::DashStyleDash);
        } else {
          copy.setDashStyle(gp::DashStyleSolid);
          copy.setWidth(LW);
          copy.setColor(0xFFFF0000);
        }
        rows(3 * GH, pass * GH, [&](std::int64_t, double y) { horizontal(copy, y); });
      }
      break;
    }
    case gseTianWordGrid: {
      // Each period of seven rows: a band of four lines, then square cells of 4 x 4 spacings
      // with a dashed guide line down their middle and across at row 5.
      gp::Pen guide = pen;
      guide.setDashStyle(gp::DashStyleDash);
      guide.setColor(0xFF808080);
      const double period = 7 * GH;
      rows(period, 0, [&](std::int64_t, double top) {
        for (int row = 0; row <= 3; ++row)
          if (top + row * GH <= H) horizontal(pen, top + row * GH);
        if (top + 5 * GH <= H) horizontal(guide, top + 5 * GH);
        const double y1 = std::min<double>(top + 3 * GH, H), y2 = std::min<double>(top + 7 * GH, H);
        columns(4 * GW, 2 * GW, [&](std::int64_t, double x) { vertical(guide, x, y1, y2); });
        columns(4 * GW, 4 * GW, [&](std::int64_t, double x) { vertical(pen, x, y1, y2); });
      }, period);  // a band reaches down one period
      break;
    }
  }
}

}  // namespace boardctrl
