#include "boardctrl/metas/func_curve_meta.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "base/font_ex.h"
#include "base/gdip_fn.h"
#include "boardctrl/expression/errors.h"
#include "boardctrl/foundation/pen_data.h"
#include "boardctrl/metas/func_calc.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/design_data.h"
#include "platform/clock.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/status.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TRuvoFuncCurveMeta,
               prop("AxisPenEx", &Self::AxisPenEx),
               prop("AxisType", &Self::AxisType),
               prop("FuncCurveList", &Self::FuncCurveList),
               prop("XAxisShow", &Self::XAxisShow),
               prop("XBigAxisScale", &Self::XBigAxisScale),
               prop("XBigScaleGrid", &Self::XBigScaleGrid),
               prop("XBigScaleInc", &Self::XBigScaleInc),
               prop("XBigScaleShow", &Self::XBigScaleShow),
               prop("XSamllScaleGrid", &Self::XSamllScaleGrid),
               prop("XSmallScaleCount", &Self::XSmallScaleCount),
               prop("XSmallScaleShow", &Self::XSmallScaleShow),
               prop("YAxisShow", &Self::YAxisShow),
               prop("YBigAxisScale", &Self::YBigAxisScale),
               prop("YBigScaleGrid", &Self::YBigScaleGrid),
               prop("YBigScaleInc", &Self::YBigScaleInc),
               prop("YBigScaleShow", &Self::YBigScaleShow),
               prop("YSamllScaleGrid", &Self::YSamllScaleGrid),
               prop("YSmallScaleCount", &Self::YSmallScaleCount),
               prop("YSmallScaleShow", &Self::YSmallScaleShow))
BOARD_META_CLASS(TRuvoFuncCurveMeta, TBaseRectMetaClass)

namespace {

// Formulas (and ellipses) one paint plots at most: each formula is parsed at every sample, so
// a document listing thousands would stop the board for minutes.
constexpr int kMaxPlots = 256;
// Formula text one paint parses at most, counted as its bytes plus the curve's parameters
// (each reading looks all of them up): a formula past what is left is not plotted. 8192 is
// hundreds of ordinary formulas, and about 0.3 s of parsing in a release build.
constexpr std::size_t kMaxPlotText = 8192;
// Milliseconds one paint samples at most (checked between readings): a short formula can
// still spend long on the language's text functions, which make texts of up to 1 MiB at every
// reading. An ordinary graph takes about one.
constexpr platform::Millis kMaxPlotMs = 250;
// The language's work (steps and text made) all readings of one paint may do together, on top
// of each reading's own budget (TFuncCalc): formulas each just within theirs cannot add up to
// a stall. Parsing the formulas again at every sample counts too, and so does setting up a
// curve's parameters for each reading. The first reading past it ends its formula, and every
// later one at its first step.
constexpr std::int64_t kMaxPaintSteps = 200'000;
constexpr std::int64_t kMaxPaintText = std::int64_t{4} << 20;
// Tick steps and small ticks one paint walks at most, whatever the scales and the rectangle.
constexpr std::size_t kMaxAxisWork = std::size_t{1} << 18;
// Small ticks closer than this on the device (in pixels) would paint their whole step: they
// are left out.
constexpr double kMinSmallTickSpacing = 0.5;
// Chords of an ellipse that reaches beyond the clip box.
constexpr int kEllipseChords = 4096;
// The formula pieces of a curve are cut to this many characters, as they always were.
constexpr std::size_t kMaxPieceChars = 1000;

// Labels in Tahoma 16 point, opaque red (main thread only, as all board drawing).
const zorv::TZorvFontEx& LabelFont() {
  static const std::unique_ptr<zorv::TZorvFontEx> font = [] {
    auto f = std::make_unique<zorv::TZorvFontEx>();
    f->SetFontName("Tahoma");
    f->SetSize(16);
    f->Brush()->SetSolidColor(0xFFFF0000);
    return f;
  }();
  return *font;
}

// At most `count` characters (code points) of the UTF-8 text.
std::string LeadingChars(const std::string& text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t chars = 0; pos < text.size(); ++pos) {
    if ((static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars++ == count) break;
  }
  return text.substr(0, pos);
}

// The formulas of a curve's text in plotting order, each with its place from the first: the
// text after the last "|" (cut to 1000 characters) comes first, the text before the first "|"
// (whole) last.
std::vector<std::pair<int, std::string>> SplitPieces(std::string text, char separator) {
  std::vector<std::string> fromLast;
  for (std::size_t bar; (bar = text.rfind(separator)) != std::string::npos;) {
    fromLast.push_back(LeadingChars(text.substr(bar + 1), kMaxPieceChars));
    text.erase(bar);
  }
  fromLast.push_back(std::move(text));
  std::vector<std::pair<int, std::string>> pieces;
  const int count = static_cast<int>(fromLast.size());
  for (int i = 0; i < count; ++i) pieces.emplace_back(count - 1 - i, std::move(fromLast[static_cast<std::size_t>(i)]));
  return pieces;
}

// The ticks and grid lines of one axis, along the axis from its origin `o` in an extent of
// `extent` pixels; `lo` and `hi` bound the positions that can be seen.
enum class TickRole { Tick, Grid, SmallTick, SmallGrid };

struct AxisTicks {
  double o, extent;
  std::int32_t scale, smallCount;
  bool tick, grid, smallTick, smallGrid;
  double lo, hi;
};

}  // namespace

std::optional<TGraphLine> ClipLineToBox(double x0, double y0, double x1, double y1, const gp::RectF& box) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return std::nullopt;
  // Liang-Barsky: the part of the parameter range [0, 1] inside all four edges.
  const double dx = x1 - x0, dy = y1 - y0;
  const double edges[4] = {box.X, double{box.X} + box.Width, box.Y, double{box.Y} + box.Height};
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - edges[0], edges[1] - x0, y0 - edges[2], edges[3] - y0};
  double t0 = 0, t1 = 1;
  int edge0 = -1, edge1 = -1;  // the edges cutting either end
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0 && t > t0) t0 = t, edge0 = i;
    if (p[i] > 0 && t < t1) t1 = t, edge1 = i;
  }
  if (t0 > t1) return std::nullopt;
  auto at = [&](double t, int edge, double x, double y) {
    // An end inside keeps its exact point; a cut end lies exactly on its edge, its other
    // coordinate taken along the line.
    if (edge < 0) return gp::PointF{static_cast<float>(x), static_cast<float>(y)};
    const double along = edge < 2 ? y0 + t * dy : x0 + t * dx;
    return edge < 2 ? gp::PointF{static_cast<float>(edges[edge]), static_cast<float>(along)}
                    : gp::PointF{static_cast<float>(along), static_cast<float>(edges[edge])};
  };
  return TGraphLine{at(t0, edge0, x0, y0), at(t1, edge1, x1, y1)};
}

TRuvoFuncCurveMeta::TRuvoFuncCurveMeta(TContainer* owner)
    : TBaseRectMeta(owner),
      axisPenEx_(std::make_unique<zorv::TZorvPenEx>()),
      funcCurveList_(std::make_unique<TFuncCurveList>()) {
  const TRuvoDesignData* design = BoardDesignData();
  if (const TRuvoPenData* penData = design ? design->CurrentPenData : nullptr)
    if (const TBoardPenEx* pen = penData->GetPen())
      axisPenEx_->Brush()->SetSolidColor(pen->Brush()->GetSolidColor());
}

float TRuvoFuncCurveMeta::AreaWidth() const { return PaintPoints()->GetBounds(-1).Width; }
float TRuvoFuncCurveMeta::AreaHeight() const { return PaintPoints()->GetBounds(-1).Height; }

void TRuvoFuncCurveMeta::EnsureOrigin() {
  if (AdjustPoints()->Count() > 0) return;
  const gp::RectF r = PaintPoints()->GetBounds(-1);
  AdjustPoints()->AddPoint({r.X + r.Width / 2, r.Y + r.Height / 2});
}

float TRuvoFuncCurveMeta::OriginX() {
  EnsureOrigin();
  return AdjustPoints()->GetPointAt(0).X - PaintPoints()->GetBounds(-1).X;
}

float TRuvoFuncCurveMeta::OriginY() {
  EnsureOrigin();
  return AdjustPoints()->GetPointAt(0).Y - PaintPoints()->GetBounds(-1).Y;
}

void TRuvoFuncCurveMeta::SetAlpha(std::uint8_t alpha) {
  TBaseRectMeta::SetAlpha(alpha);
  alpha_ = alpha;
  axisPenEx_->Brush()->SetAlpha(alpha);
}

void TRuvoFuncCurveMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseRectMeta::AssignDesignData(designData, points);
  AdjustPoints()->Clear();
  EnsureOrigin();
}

void TRuvoFuncCurveMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBaseRectMeta::GetHitRegion(region, includeFill);
  if (PaintPoints()->Count() == 0) return;
  region.combine(PaintPoints()->GetBounds(-1), gp::CombineModeUnion);
}

void TRuvoFuncCurveMeta::AdjustingMouseMove(std::uint8_t shift, float x, float y) {
  TBaseRectMeta::AdjustingMouseMove(shift, x, y);
  EnsureOrigin();
  if (DragMode != 1 || DragIndex != 0) return;
  const gp::RectF r = PaintPoints()->GetBounds(-1);
  const gp::PointF p = AdjustPoints()->GetPointAt(0);
  AdjustPoints()->SetPointAt(0, {std::clamp(p.X, r.X, r.X + r.Width), std::clamp(p.Y, r.Y, r.Y + r.Height)});
  ShapeChanged();
}

void TRuvoFuncCurveMeta::DrawOriginHandle(gp::Graphics& graphics) {
  if (AdjustPoints()->Count() != 1) return;
  GetControlPointImage().Draw(graphics, kOriginHandleImage, AdjustPoints()->GetPointAt(0));
}

gp::RectF TRuvoFuncCurveMeta::OriginHandleBounds() const {
  if (AdjustPoints()->Count() != 1) return {};
  return GetControlPointImage().DrawnBounds(kOriginHandleImage, AdjustPoints()->GetPointAt(0));
}

// --- Geometry

TFuncCurveGeometry TRuvoFuncCurveMeta::Geometry(const gp::RectF* visible, double deviceScale) {
  TFuncCurveGeometry geometry;
  plots_ = 0;
  plotText_ = 0;
  plotDeadline_ = platform::nowMs() + kMaxPlotMs;
  if (PaintPoints()->Count() == 0) return geometry;
  const double w = AreaWidth(), h = AreaHeight(), oX = OriginX(), oY = OriginY();
  if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(oX) || !std::isfinite(oY)) return geometry;
  // The rectangle, and what can be seen of it, widened by the margin.
  double left = -kClipMargin, top = -kClipMargin, right = w + kClipMargin, bottom = h + kClipMargin;
  if (visible) {
    left = std::max(left, double{visible->X} - kClipMargin);
    top = std::max(top, double{visible->Y} - kClipMargin);
    right = std::min(right, double{visible->X} + visible->Width + kClipMargin);
    bottom = std::min(bottom, double{visible->Y} + visible->Height + kClipMargin);
  }
  if (!(left < right && top < bottom)) return geometry;  // nothing of it can be seen
  geometry.Box = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                  static_cast<float>(bottom - top)};
  AddAxes(geometry, deviceScale);
  if (XBigAxisScale <= 0) return geometry;
  TEvaluationBudget paintBudget(kMaxPaintSteps, kMaxPaintText, true);
  for (int i = 0; i < FuncCurveList()->Count(); ++i) AddCurve(geometry, i);
  return geometry;
}

void TRuvoFuncCurveMeta::AddAxes(TFuncCurveGeometry& geometry, double deviceScale) {
  const double w = AreaWidth(), h = AreaHeight(), oX = OriginX(), oY = OriginY();
  const gp::RectF& box = geometry.Box;
  std::size_t work = 0;  // steps walked, lines made or not
  auto add = [&](TAxisLineKind kind, double x0, double y0, double x1, double y1) {
    if (auto line = ClipLineToBox(x0, y0, x1, y1, box)) geometry.Axes.push_back({kind, *line});
  };
  auto label = [&](const char16_t* text, double x, double y, float width, float height) {
    const gp::RectF rect{static_cast<float>(x), static_cast<float>(y), width, height};
    if (zorv::TZorvGDIPfn::RectsTouch(rect, box)) geometry.Labels.push_back({text, rect, geometry.Axes.size()});
  };
  // The ticks of one side of an axis: steps s = 1 .. count at o + sign * scale * s, each with its
  // tick, grid line, small ticks and small grid lines. Only the steps reaching into [lo, hi] are
  // walked: the lines of every other step would be clipped away.
  auto side = [&](const AxisTicks& axis, int sign, auto&& line) {
    const double b = axis.scale;
    const double count = std::trunc(sign < 0 ? axis.o / b : (axis.extent - axis.o) / b);
    const double nearer = sign < 0 ? (axis.o - axis.hi) / b : (axis.lo - axis.o) / b;
    const double farther = sign < 0 ? (axis.o - axis.lo) / b + 1 : (axis.hi - axis.o) / b + 1;
    const double parts = static_cast<double>(axis.smallCount) + 1;
    const bool small = axis.smallCount > 0 && b / parts * deviceScale >= kMinSmallTickSpacing;
    for (double s = std::max(1.0, std::ceil(nearer)); s <= std::min(count, std::floor(farther)) && work < kMaxAxisWork;
         ++s, ++work) {
      const double p = axis.o + sign * b * s;
      if (axis.tick) line(TickRole::Tick, p);
      if (axis.grid) line(TickRole::Grid, p);
      if (!small) continue;
      // The small ticks divide the step into smallCount + 1 parts, counted back from the step's
      // end nearer the origin on the left (upper) side and from its far end on the other.
      const double from = sign < 0 ? axis.o - b * (s - 1) : axis.o + b * s;
      const double jFirst = std::max(1.0, std::ceil((from - axis.hi) * parts / b));
      const double jLast = std::min(static_cast<double>(axis.smallCount), std::floor((from - axis.lo) * parts / b));
      for (const auto& [role, shown] : {std::pair{TickRole::SmallTick, axis.smallTick},
                                        std::pair{TickRole::SmallGrid, axis.smallGrid}})
        for (double j = jFirst; shown && j <= jLast && work < kMaxAxisWork; ++j, ++work)
          line(role, from - b * j / parts);
    }
  };

  // The axes, with their arrows at the right and the top.
  if (XAxisShow) add(TAxisLineKind::XAxis, 0, oY, w, oY);
  if (YAxisShow) add(TAxisLineKind::YAxis, oX, h, oX, 0);
  if (XAxisShow) {
    label(u"X", w - 15, oY - 5, 25, 25);
    if (XBigAxisScale > 0) {
      const AxisTicks axis{oX, w, XBigAxisScale, XSmallScaleCount, XBigScaleShow, XBigScaleGrid,
                           XSmallScaleShow, XSamllScaleGrid, box.X, double{box.X} + box.Width};
      auto line = [&](TickRole role, double x) {
        switch (role) {
          case TickRole::Tick: add(TAxisLineKind::XTick, x, oY, x, oY - 5); break;
          case TickRole::Grid: add(TAxisLineKind::XGrid, x, 0, x, h); break;
          case TickRole::SmallTick: add(TAxisLineKind::XSmallTick, x, oY, x, oY - 2); break;
          case TickRole::SmallGrid: add(TAxisLineKind::XSmallGrid, x, 0, x, h); break;
        }
      };
      side(axis, -1, line);
      side(axis, +1, line);
    }
  }
  if (YAxisShow) {
    label(u"Y", oX, -10, 25, 35);
    if (YBigAxisScale > 0) {
      const AxisTicks axis{oY, h, YBigAxisScale, YSmallScaleCount, YBigScaleShow, YBigScaleGrid,
                           YSmallScaleShow, YSamllScaleGrid, box.Y, double{box.Y} + box.Height};
      auto line = [&](TickRole role, double y) {
        switch (role) {
          case TickRole::Tick: add(TAxisLineKind::YTick, oX, y, oX + 5, y); break;
          case TickRole::Grid: add(TAxisLineKind::YGrid, 0, y, w, y); break;
          case TickRole::SmallTick: add(TAxisLineKind::YSmallTick, oX, y, oX + 2, y); break;
          case TickRole::SmallGrid: add(TAxisLineKind::YSmallGrid, 0, y, w, y); break;
        }
      };
      side(axis, -1, line);
      side(axis, +1, line);
    }
  }
  if (XAxisShow || YAxisShow) label(u"O", oX, oY, 25, 35);
}

void TRuvoFuncCurveMeta::AddCurve(TFuncCurveGeometry& geometry, int index) {
  const TFuncCurve& curve = *FuncCurveList()->GetCurve(index);
  if (curve.FormatID == 13) {
    AddEllipse(geometry, index);
    return;
  }
  for (auto& [formula, text] : SplitPieces(curve.CalcExpr, '|')) PlotFormula(geometry, index, formula, text);
}

void TRuvoFuncCurveMeta::AddEllipse(TFuncCurveGeometry& geometry, int index) {
  if (plots_++ >= kMaxPlots) return;
  const TFuncCurve& curve = *FuncCurveList()->GetCurve(index);
  const TParamValueList& params = *curve.ParamValueList();
  // Centre (p0, p1), semi-axes p2 and p3: a curve with fewer parameters has no ellipse.
  if (params.Count() < 4) return;
  const long double s = XBigAxisScale, oX = OriginX(), oY = OriginY();
  const long double cx = oX + params.GetItem(0)->ParamValue * s, cy = oY - params.GetItem(1)->ParamValue * s;
  const long double rx = std::fabs(params.GetItem(2)->ParamValue * s), ry = std::fabs(params.GetItem(3)->ParamValue * s);
  if (!std::isfinite(static_cast<double>(cx - rx)) || !std::isfinite(static_cast<double>(cy - ry)) ||
      !std::isfinite(static_cast<double>(cx + rx)) || !std::isfinite(static_cast<double>(cy + ry)))
    return;
  const gp::RectF rect{static_cast<float>(cx - rx), static_cast<float>(cy - ry), static_cast<float>(2 * rx),
                       static_cast<float>(2 * ry)};
  if (zorv::TZorvGDIPfn::RectContains(geometry.Box, rect)) {
    TCurvePart part{index, 0, TCurvePartKind::Ellipse};
    part.Rect = rect;
    geometry.Curves.push_back(part);
    return;
  }
  // Reaching beyond the box: chords, each clipped like the curves' segments.
  const double pi = std::acos(-1.0);
  auto point = [&](int k) {
    const double angle = 2 * pi * k / kEllipseChords;
    return std::pair{static_cast<double>(cx + rx * std::cos(angle)), static_cast<double>(cy - ry * std::sin(angle))};
  };
  auto [x0, y0] = point(0);
  for (int k = 1; k <= kEllipseChords; ++k) {
    const auto [x1, y1] = point(k);
    if (auto line = ClipLineToBox(x0, y0, x1, y1, geometry.Box))
      geometry.Curves.push_back({index, 0, TCurvePartKind::Segment, *line});
    x0 = x1, y0 = y1;
  }
}

void TRuvoFuncCurveMeta::PlotFormula(TFuncCurveGeometry& geometry, int index, int formula, const std::string& text) {
  const TFuncCurve& curve = *FuncCurveList()->GetCurve(index);
  const std::size_t cost = text.size() + static_cast<std::size_t>(curve.ParamValueList()->Count());
  if (plots_ >= kMaxPlots || cost > kMaxPlotText - plotText_) return;
  ++plots_;
  plotText_ += cost;
  const int format = curve.FormatID;
  const bool parametric = format == 23 || format == 24;
  const bool polar = format >= 20 && format <= 22;
  const bool jumps = format == 8 || format == 9 || format == 17 || format == 18;
  const bool inverse = curve.InverseFunc;
  const long double s = XBigAxisScale, oX = OriginX(), oY = OriginY(), w = AreaWidth();
  // The whole units left and right of the origin.
  const long double unitsLeft = std::trunc(oX / s), unitsRight = std::trunc((w - oX) / s);

  TFuncCalc a, b;
  std::string first = text;
  if (parametric) {
    // Split at the commas from the last: B keeps the part after the first comma (up to a second
    // one), A the part before it.
    for (std::size_t comma; (comma = first.rfind(',')) != std::string::npos;) {
      b.SetFormula(LeadingChars(first.substr(comma + 1), kMaxPieceChars));
      first.erase(comma);
    }
  }
  a.SetFormula(first);
  if (format == 18) a.VarName = "y";
  a.SetParamList(curve.ParamValueList());

  // The limit pairs trade places for inverse curves of these two formats only; the jump rule
  // below takes MinX and MaxX for every inverse curve.
  const bool swapLimits = inverse && (format == -15 || format == -20);
  const long double minT = swapLimits ? curve.MinY : curve.MinX, maxT = swapLimits ? curve.MaxY : curve.MaxX;
  const long double minV = swapLimits ? curve.MinX : curve.MinY, maxV = swapLimits ? curve.MaxX : curve.MaxY;
  const long double jumpMin = inverse ? curve.MinX : curve.MinY, jumpMax = inverse ? curve.MaxX : curve.MaxY;
  auto nearestLimit = [&](long double value) {
    return std::fabs(value - jumpMin) <= std::fabs(value - jumpMax) ? jumpMin : jumpMax;
  };
  auto add = [&](TCurvePartKind kind, double x0, double y0, double x1, double y1) {
    if (auto line = ClipLineToBox(x0, y0, x1, y1, geometry.Box)) geometry.Curves.push_back({index, formula, kind, *line});
  };

  struct Sample {
    long double u = 0, v = 0;
    double sx = 0, sy = 0;
  };
  // The last sample kept; the next one joins it unless it is the first or one fell outside a limit.
  Sample previous;
  bool joined = false;
  const long double step = (unitsLeft + unitsRight) / kSampleCount;
  for (int i = 1; i <= kSampleCount && platform::nowMs() <= plotDeadline_; ++i) {
    const long double t = i * step - unitsLeft;
    if (curve.LimitX && !(t > minT && t < maxT)) {
      joined = false;
      continue;
    }
    long double u = 0, v = 0;
    try {
      if (parametric) {
        v = b.Calc(t);
        u = a.Calc(t);
      } else {
        v = a.Calc(t);
        u = t;
      }
    } catch (const EExpressionBudget&) {
      return;  // every reading would take as long: the formula draws no more
    } catch (const std::exception&) {
      continue;  // undefined here: the next point is joined to the last one
    }
    if (!std::isfinite(u) || !std::isfinite(v)) continue;
    if (curve.LimitY && !(v > minV && v < maxV)) {
      joined = false;
      continue;
    }
    if (polar) {
      const long double angle = u;
      u = std::cos(angle) * v;
      v = std::sin(angle) * v;
    }
    Sample current{u, v, static_cast<double>(oX + u * s), static_cast<double>(oY - v * s)};
    if (inverse) current.sx = static_cast<double>(oX + v * s), current.sy = static_cast<double>(oY - u * s);
    if (joined) {
      const long double jump = inverse ? std::fabs(u - previous.u) : std::fabs(v - previous.v);
      if (jumps && jump > kJumpUnits) {
        if (format == 8 || format == 9) {
          add(TCurvePartKind::Jump, previous.sx, previous.sy, previous.sx,
              static_cast<double>(oY - nearestLimit(previous.v) * s));
          add(TCurvePartKind::Jump, current.sx, current.sy, current.sx, static_cast<double>(oY - nearestLimit(v) * s));
        }
      } else {
        add(TCurvePartKind::Segment, previous.sx, previous.sy, current.sx, current.sy);
      }
    }
    previous = current;
    joined = true;
  }
}

// --- Drawing

std::optional<gp::RectF> TRuvoFuncCurveMeta::DrawnBounds() const {
  if (PaintPoints()->Count() == 0) return gp::RectF{};
  // Draw clips everything to the rectangle; a smoothed clip edge may reach a pixel past it.
  return GrowRect(PaintPoints()->GetBounds(-1), 1);
}

void TRuvoFuncCurveMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TBaseRectMeta::Draw(graphics, flags);
  if (PaintPoints()->Count() == 0) return;
  gp::GraphicsStateGuard state(graphics);
  const gp::RectF r = PaintPoints()->GetBounds(-1);
  // The rectangle, less what erasers took from the meta, within the paint's clip: a paint of a
  // part draws there alone (objects above are drawn again only there).
  gp::Region clip(r);
  if (ExcludePoints()->Count() > 0) clip.exclude(ExcludePoints()->GetRegion());
  graphics.setClip(clip, gp::CombineModeIntersect);
  graphics.translateTransform(r.X, r.Y);
  const gp::RectF visible = graphics.visibleClipBounds();
  // Pixels per local unit: the board's zoom (a rotation keeps it).
  const std::array<float, 6> m = graphics.transform().elements();
  const TFuncCurveGeometry geometry = Geometry(&visible, std::sqrt(std::fabs(double{m[0]} * m[3] - double{m[1]} * m[2])));

  // The axes with the arrow cap, everything else without (the cap is set back to 0 also when
  // drawing fails, so the stored pen never keeps the arrow).
  zorv::TZorvPenEx& axisPen = *AxisPenEx();
  std::size_t next = 0;
  {
    axisPen.SetEndCap(zorv::TZorvPenEx::ArrowCapCode);
    struct CapReset {
      zorv::TZorvPenEx& pen;
      ~CapReset() { pen.SetEndCap(0); }
    } reset{axisPen};
    for (; next < geometry.Axes.size() && (geometry.Axes[next].Kind == TAxisLineKind::XAxis ||
                                           geometry.Axes[next].Kind == TAxisLineKind::YAxis);
         ++next)
      graphics.drawLine(axisPen.GetGPPen(), geometry.Axes[next].Line.From, geometry.Axes[next].Line.To);
  }
  const gp::Pen& pen = axisPen.GetGPPen();
  auto drawLabelsBefore = [&, label = std::size_t{0}](std::size_t lines) mutable {
    for (; label < geometry.Labels.size() && geometry.Labels[label].LinesBefore <= lines; ++label)
      graphics.drawString(geometry.Labels[label].Text, LabelFont().GetGPFont(), geometry.Labels[label].Rect, nullptr,
                          LabelFont().Brush()->GetGPBrush());
  };
  for (; next < geometry.Axes.size(); ++next) {
    drawLabelsBefore(next);
    graphics.drawLine(pen, geometry.Axes[next].Line.From, geometry.Axes[next].Line.To);
  }
  drawLabelsBefore(geometry.Axes.size());

  for (const TCurvePart& part : geometry.Curves) {
    const gp::Pen& curvePen = FuncCurveList()->GetCurve(part.Curve)->CurvePenEx()->GetGPPen();
    try {
      if (part.Kind == TCurvePartKind::Ellipse)
        graphics.drawEllipse(curvePen, part.Rect);
      else
        graphics.drawLine(curvePen, part.Line.From, part.Line.To);
    } catch (const gp::Error&) {
      // A part GDI+ refuses is left out; the rest of the graph is drawn.
    }
  }
}

}  // namespace boardctrl
