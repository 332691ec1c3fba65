// The two text metas that draw plain text themselves: the subject formula and the
// handwriting-recognition result.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "base/float_compare.h"
#include "base/font_ex.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/model/text_metas.h"
#include "platform/code_page.h"
#include "platform/gdiplus/graphics.h"
#include "platform/utf.h"
#include "platform/win/sys_colors.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The sizes the formula is set in.
constexpr float kNormalSize = 18;
constexpr float kSubscriptSize = 13;
constexpr float kBracketRowSize = 10;

// Where text drawn from `origin` in a font of `points` can ink: from an em before and above
// the origin (the layout's padding, overhangs) to `ems` ems past it and two ems below each of
// its lines.
gp::RectF TextReach(gp::PointF origin, float points, float ems, float lines = 1) {
  const float em = std::fabs(points) * 96 / 72;  // the font is set in points, the page is at 96 dpi
  return {origin.X - em, origin.Y - em, (ems + 2) * em, (2 * lines + 1) * em};
}

void DrawGlyph(gp::Graphics& graphics, zorv::TZorvFontEx& font, const TFormulaGlyph& glyph) {
  font.SetSize(glyph.Size);
  graphics.drawString(platform::utf8ToUtf16(glyph.Text), font.GetGPFont(), {glyph.X, glyph.Y, 0, 0}, nullptr,
                      font.Brush()->GetGPBrush());
}

}  // namespace

// --- TSubjectSymbolMeta

ZORV_PUBLISHED(TSubjectSymbolMeta, prop("ValueStr", &Self::ValueStr), prop("ConcealValueStr", &Self::ConcealValueStr))
BOARD_META_CLASS(TSubjectSymbolMeta, TSubjectSymbolMetaClass)

TSubjectSymbolMeta::TSubjectSymbolMeta(TContainer* owner) : TTextMeta(owner) {}

void TSubjectSymbolMeta::Typeset(const std::string& value, gp::PointF origin, float startSize,
                                 const TFormulaGlyphSink& sink) {
  using platform::AnsiByteType;
  const std::string ansi = platform::utf8ToCodePage(value, platform::kAnsiCodePage);
  float x = origin.X, y = origin.Y, size = startSize;
  const float top = origin.Y;
  bool inBracket = false;
  int row = 0;
  float bracketStart = x;
  const std::vector<AnsiByteType> types = platform::ansiByteTypes(ansi);
  auto type = [&](std::size_t i) { return types[i]; };
  auto draw = [&](std::string_view bytes) {
    sink({platform::codePageToUtf8(bytes, platform::kAnsiCodePage), x, y, size});
  };
  // One character inside brackets: a space starts the next stacked row at the bracket start.
  auto bracketStep = [&](std::string_view c) {
    if (c == " ") {
      ++row;
      size = kBracketRowSize;
      x = bracketStart;
    }
    if (row == 0) {
      y = top;
    } else if (row == 1) {
      x -= 2;
      y = top - 4;
    } else if (row == 2) {
      y = top + 21;
    }
    draw(c);
    x += row == 0 ? size - 5 : size + 4;
  };
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    const AnsiByteType t = type(i);
    if (t == AnsiByteType::Trail) continue;
    const bool afterSingle = i > 0 && type(i - 1) == AnsiByteType::Single;
    if (t == AnsiByteType::Lead) {
      const std::string_view c(ansi.data() + i, 2);
      if (inBracket) {
        bracketStep(c);
      } else {
        x += afterSingle ? size + 15 : size + 4;
        draw(c);
      }
      continue;
    }
    const char c = ansi[i];
    if (c == '[') {
      x += size + 15;
      bracketStart = x;
      size = kNormalSize;
      inBracket = true;
    } else if (c == ']') {
      row = 0;
      x += size + 15;
      y = top;
      inBracket = false;
    } else if (inBracket) {
      bracketStep(std::string_view(&ansi[i], 1));
    } else {
      const bool startsWord = i == 0 || ansi[i - 1] == ' ';
      if (i > 0) x += type(i - 1) == AnsiByteType::Trail ? size + 15 : size - size / 3;
      if (!startsWord && c >= '0' && c <= '9') {
        size = kSubscriptSize;
        y = top + 6;
        x += 4;
      } else {
        size = kNormalSize;
        y = top;
      }
      draw(std::string_view(&ansi[i], 1));
    }
  }
}

void TSubjectSymbolMeta::Draw(gp::Graphics& graphics, std::uint32_t /*flags*/) {
  std::lock_guard lock(RichTextLock());
  if (ValueStr.empty() || PaintPoints()->Count() == 0) return;
  zorv::TZorvFontEx font;
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  Typeset(ValueStr, {bounds.X, bounds.Y}, font.GetSize(),
          [&](const TFormulaGlyph& glyph) { DrawGlyph(graphics, font, glyph); });
}

std::optional<gp::RectF> TSubjectSymbolMeta::DrawnBounds() const {
  std::lock_guard lock(RichTextLock());
  if (ValueStr.empty() || PaintPoints()->Count() == 0) return gp::RectF{};
  const zorv::TZorvFontEx font;
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  gp::RectF drawn{};
  Typeset(ValueStr, {bounds.X, bounds.Y}, font.GetSize(),
          [&](const TFormulaGlyph& glyph) { drawn = UniteRects(drawn, TextReach({glyph.X, glyph.Y}, glyph.Size, 1)); });
  return drawn;
}

// --- THandRecogShowMeta

ZORV_PUBLISHED(THandRecogShowMeta, prop("FontSize", &Self::FontSize), prop("Color", &Self::Color))
BOARD_META_CLASS(THandRecogShowMeta, THandRecogShowMetaClass)

THandRecogShowMeta::THandRecogShowMeta(TContainer* owner) : TSubjectSymbolMeta(owner) {
  ValueStr.clear();
  ConcealValueStr.clear();
}

void THandRecogShowMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                              bool& finished) const {
  if (mouse.Button != mbRight && points.Count() == 4) {
    const gp::PointF p0 = points.GetPointAt(0);
    const float mx = static_cast<float>(mouse.X), my = static_cast<float>(mouse.Y);
    const float bottom = my - p0.Y < 50 ? my + 40 : my;
    points.SetPointAt(1, {mx, p0.Y});
    points.SetPointAt(2, {mx, bottom});
    points.SetPointAt(3, {p0.X, bottom});
  }
  // The text box's rule: the right button cancels; a click with no points makes a box.
  TTextMetaClass::CreatingMouseUp(mouse, points, cancelled, finished);
}

float THandRecogShowMeta::FontSizeFor(float width, std::size_t ansiBytes) {
  if (ansiBytes == 0 || !std::isfinite(width)) return 1;
  return std::max(1.0f, std::trunc(width / static_cast<float>(ansiBytes)));
}

void THandRecogShowMeta::Draw(gp::Graphics& graphics, std::uint32_t /*flags*/) {
  std::lock_guard lock(RichTextLock());
  const std::string ansi = platform::utf8ToCodePage(ValueStr, platform::kAnsiCodePage);
  if (ansi.empty() || PaintPoints()->Count() == 0) return;
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  zorv::TZorvFontEx font;
  font.SetSize(FontSizeFor(bounds.Width, ansi.size()));
  zorv::TZorvBrushEx& brush = *font.Brush();
  brush.SetSolidColor(platform::win::ColorToArgb(static_cast<std::int32_t>(Color), static_cast<std::uint8_t>(brush.GetSolidColor() >> 24)));
  const float left = static_cast<float>(zorv::RoundHalfEven(bounds.X));
  const float top = static_cast<float>(zorv::RoundHalfEven(bounds.Y));
  graphics.drawString(platform::utf8ToUtf16(ValueStr), font.GetGPFont(), {left, top + 5, 0, 0}, nullptr,
                      brush.GetGPBrush());
}

std::optional<gp::RectF> THandRecogShowMeta::DrawnBounds() const {
  std::lock_guard lock(RichTextLock());
  const std::string ansi = platform::utf8ToCodePage(ValueStr, platform::kAnsiCodePage);
  if (ansi.empty() || PaintPoints()->Count() == 0) return gp::RectF{};
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  const float left = static_cast<float>(zorv::RoundHalfEven(bounds.X));
  const float top = static_cast<float>(zorv::RoundHalfEven(bounds.Y));
  const auto lines = static_cast<float>(1 + std::count(ansi.begin(), ansi.end(), '\n'));
  return TextReach({left, top + 5}, FontSizeFor(bounds.Width, ansi.size()), static_cast<float>(ansi.size()), lines);
}

}  // namespace boardctrl
