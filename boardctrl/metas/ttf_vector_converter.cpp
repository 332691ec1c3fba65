#include "boardctrl/metas/ttf_vector_converter.h"

#include <string_view>

#include "base/float_compare.h"
#include "platform/code_page.h"
#include "platform/utf.h"
#include "platform/vcl/font.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
namespace fonts = platform::fonts;

namespace {

// 16.16 fixed point as integer part plus fraction: the raw value over 65536.
gp::PointF toPoint(const fonts::FixedPoint& p) {
  return {static_cast<float>(p.x / 65536.0), static_cast<float>(p.y / 65536.0)};
}

gp::PointF midpoint(gp::PointF a, gp::PointF b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

bool samePoint(gp::PointF a, gp::PointF b) { return a.X == b.X && a.Y == b.Y; }

// The character a code names: a UTF-16 unit, or a single- or double-byte code of CP936.
char32_t characterOf(char16_t code, bool wide) {
  if (wide) return code;
  std::string ansi;
  if (code > 0xFF) ansi.push_back(static_cast<char>(code >> 8));
  ansi.push_back(static_cast<char>(code & 0xFF));
  const std::u16string unicode = platform::utf8ToUtf16(platform::codePageToUtf8(ansi, "CP936"));
  return unicode.size() == 1 ? unicode[0] : 0;
}

}  // namespace

void TTTFToVectorConverter::SetFont(const vcl::TFont& font) {
  FontName = font.GetName();
  FontSize = static_cast<float>(font.GetSize());
}

void TTTFToVectorConverter::SetPrecision(int value) {
  if (value >= 1 && value <= 100) precision_ = value;
}

std::unique_ptr<TStrokeCollection> TTTFToVectorConverter::GetCharOutline(char16_t code) const {
  if (FontName.empty()) return nullptr;
  const char32_t character = characterOf(code, UseWideChar);
  if (character == 0) return nullptr;
  const std::optional<fonts::GlyphOutline> outline = fonts::GetGlyphOutline(FontName, character);
  if (!outline) return nullptr;
  return WalkOutline(*outline);
}

std::unique_ptr<TStrokeCollection> TTTFToVectorConverter::WalkOutline(const fonts::GlyphOutline& outline) const {
  if (outline.contours.empty() || outline.contours.front().type != fonts::kPolygonType) return nullptr;
  auto strokes = std::make_unique<TStrokeCollection>();
  int contour = 0;
  for (const fonts::OutlineContour& polygon : outline.contours) {
    const gp::PointF start = toPoint(polygon.start);
    gp::PointF current = start;
    for (const fonts::OutlineCurve& curve : polygon.curves) {
      if (curve.type == fonts::kCurveLine) {
        for (const fonts::FixedPoint& p : curve.points) {
          const gp::PointF to = toPoint(p);
          AddSegment(*strokes, contour, current, to);
          current = to;
        }
      } else if (curve.type == fonts::kCurveQSpline) {
        // Each control's arc ends halfway to the next control; the last one at the last point.
        const std::size_t n = curve.points.size();
        for (std::size_t k = 0; k + 1 < n; ++k) {
          const gp::PointF control = toPoint(curve.points[k]);
          const gp::PointF end =
              k + 2 == n ? toPoint(curve.points[n - 1]) : midpoint(control, toPoint(curve.points[k + 1]));
          current = FlattenSpline(*strokes, contour, current, control, end);
        }
      }
    }
    AddSegment(*strokes, contour, current, start);
    ++contour;
  }
  return strokes;
}

gp::PointF TTTFToVectorConverter::FlattenSpline(TStrokeCollection& strokes, int contour, gp::PointF a, gp::PointF b,
                                                gp::PointF c) const {
  const float d = 1.0f / static_cast<float>(precision_);
  gp::PointF previous = a;
  // t = d, 2d, ... up to 1, each a multiple of d rather than a running sum: ten float steps
  // of 1/10 add up to just over 1, and the arc would stop one step short of its end.
  for (int step = 1; step <= precision_; ++step) {
    float t = static_cast<float>(step) * d;
    if (t > 1 - d / 2) t = 1;
    const gp::PointF p{a.X + t * (2 * b.X - 2 * a.X) + t * t * (a.X - 2 * b.X + c.X),
                       a.Y + t * (2 * b.Y - 2 * a.Y) + t * t * (a.Y - 2 * b.Y + c.Y)};
    AddSegment(strokes, contour, previous, p);
    previous = p;
  }
  return previous;
}

void TTTFToVectorConverter::AddSegment(TStrokeCollection& strokes, int contour, gp::PointF from, gp::PointF to) {
  if (samePoint(from, to)) return;
  auto round = [](float v) { return static_cast<std::int32_t>(zorv::RoundHalfEven(v)); };
  strokes.Add({contour, round(from.X), round(from.Y), round(to.X), round(to.Y)});
}

}  // namespace boardctrl
