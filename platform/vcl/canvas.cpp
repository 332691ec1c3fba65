#include "platform/vcl/canvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"
#include "platform/utf.h"
#include "platform/vcl/graphics.h"

namespace vcl {

namespace gp = platform::gdiplus;

namespace {

std::optional<gp::Pen> makePen(const TPen& pen) {
  if (pen.Style == psClear || pen.Width < 0) return std::nullopt;
  gp::Pen result(ColorToArgb(pen.Color), static_cast<float>(pen.Width < 1 ? 1 : pen.Width));
  switch (pen.Style) {
    case psDash: result.setDashStyle(gp::DashStyleDash); break;
    case psDot: result.setDashStyle(gp::DashStyleDot); break;
    case psDashDot: result.setDashStyle(gp::DashStyleDashDot); break;
    case psDashDotDot: result.setDashStyle(gp::DashStyleDashDotDot); break;
    default: break;
  }
  return result;
}

// Hatches draw the brush colour over a transparent background, as the VCL's canvas sets
// transparent background mode for hatched brushes.
std::optional<gp::Brush> makeBrush(const TBrush& brush) {
  const gp::ARGB color = ColorToArgb(brush.Color);
  switch (brush.Style) {
    case bsClear: return std::nullopt;
    case bsSolid: return gp::Brush::solid(color);
    case bsHorizontal: return gp::Brush::hatch(gp::HatchStyleHorizontal, color, 0);
    case bsVertical: return gp::Brush::hatch(gp::HatchStyleVertical, color, 0);
    case bsFDiagonal: return gp::Brush::hatch(gp::HatchStyleBackwardDiagonal, color, 0);
    case bsBDiagonal: return gp::Brush::hatch(gp::HatchStyleForwardDiagonal, color, 0);
    case bsCross: return gp::Brush::hatch(gp::HatchStyleCross, color, 0);
    case bsDiagCross: return gp::Brush::hatch(gp::HatchStyleDiagonalCross, color, 0);
  }
  return std::nullopt;
}

gp::RectF rectF(int left, int top, int width, int height) {
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(width), static_cast<float>(height)};
}

// The GDI+ font of a VCL font: a negative Height is the em size in pixels, a positive one the
// cell height (taken as 1.2 em). A family that is not installed falls back to the default,
// and without the default (a program run from its build tree, a font package missing) to the
// face fontconfig offers for it: drawing text never fails for want of a face.
// Heights come from files (a language file's font line): they are kept within what can be drawn.
gp::Font makeFont(const TFont& font) {
  constexpr float kMaxEm = TFont::kMaxDrawablePoints * kScreenPixelsPerInch / 72.0f;
  const float height = static_cast<float>(font.GetHeight());
  const float em = std::clamp(height < 0 ? -height : height / 1.2f, 1.0f, kMaxEm);
  int style = gp::FontStyleRegular;
  const TFontStyles styles = font.GetStyle();
  if (styles.Contains(fsBold)) style |= gp::FontStyleBold;
  if (styles.Contains(fsItalic)) style |= gp::FontStyleItalic;
  if (styles.Contains(fsUnderline)) style |= gp::FontStyleUnderline;
  if (styles.Contains(fsStrikeOut)) style |= gp::FontStyleStrikeout;
  try {
    return gp::Font(gp::FontFamily::find(platform::utf8ToUtf16(font.GetName())), em, style, gp::UnitPixel);
  } catch (const gp::Error&) {
    return gp::Font(gp::FontFamily::resolve(platform::utf8ToUtf16(TFont::kDefaultName)).family, em, style,
                    gp::UnitPixel);
  }
}

// Text is laid out without GDI+'s extra space around it, as GDI's TextOut places it.
// GDI text (the canvas stands in for GDI): placed exactly where asked, without GDI+'s padding.
gp::StringFormat textFormat(int flags) {
  gp::StringFormat format = gp::StringFormat::genericTypographic();
  format.setFlags(flags);
  return format;
}

}  // namespace

void TCanvas::WithGraphics(const std::function<void(gp::Graphics&)>& draw) {
  gp::Bitmap* bitmap = surface_ ? surface_() : nullptr;
  if (!bitmap || bitmap->isEmpty()) return;
  const TPoint origin = BitmapOrigin();
  gp::Graphics graphics(*bitmap, gp::PointF{float(origin.X), float(origin.Y)});
  if (const TRect clip = ClipRect(); !clip.IsEmpty()) graphics.setClip(rectF(clip.Left, clip.Top, clip.Width(), clip.Height()));
  graphics.setSmoothingMode(gp::SmoothingModeNone);
  draw(graphics);
}

void TCanvas::DrawFigure(const TRect& bounds, const std::function<void(gp::Graphics&)>& draw) {
  if (Pen.Mode == pmCopy) {
    WithGraphics(draw);
    return;
  }
  gp::Bitmap* bitmap = surface_ ? surface_() : nullptr;
  if (!bitmap || bitmap->isEmpty()) return;
  // Only the figure's part of the bitmap (within the clip) is masked and inverted.
  const TPoint origin = BitmapOrigin();
  TRect area = IntersectRect(bounds, {origin.X, origin.Y, origin.X + bitmap->width(), origin.Y + bitmap->height()});
  if (const TRect clip = ClipRect(); !clip.IsEmpty()) area = IntersectRect(area, clip);
  if (area.IsEmpty()) return;
  gp::Bitmap mask(area.Width(), area.Height());
  {
    gp::Graphics g(mask);
    g.clear(0);
    g.setSmoothingMode(gp::SmoothingModeNone);
    g.translateTransform(float(-area.Left), float(-area.Top));
    draw(g);
  }
  // The mask read in one lock: a pixel at a time through GDI+ cost more than the figure.
  const gp::BitmapLock covered = mask.lockBits(gp::Bitmap::LockRead);
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x)
      if (covered.at(x, y) >> 24) {
        const int bx = area.Left - origin.X + x, by = area.Top - origin.Y + y;
        bitmap->setPixel(bx, by, bitmap->pixel(bx, by) ^ 0x00FFFFFFu);
      }
}

namespace {

// Where a figure between two corners drawn with a pen of `width` can reach.
TRect figureBounds(int x1, int y1, int x2, int y2, int width) {
  const int grow = std::max(width, 1) + 1;
  return {std::min(x1, x2) - grow, std::min(y1, y2) - grow, std::max(x1, x2) + grow, std::max(y1, y2) + grow};
}

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
  const auto brush = makeBrush(Brush);
  if (!brush || rect.IsEmpty()) return;
  WithGraphics([&](gp::Graphics& g) { g.fillRectangle(*brush, rectF(rect.Left, rect.Top, rect.Width(), rect.Height())); });
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  const auto brush = makeBrush(Brush);
  const auto pen = makePen(Pen);
  DrawFigure(figureBounds(x1, y1, x2, y2, Pen.Width), [&](gp::Graphics& g) {
    if (brush) g.fillRectangle(*brush, rectF(x1, y1, x2 - x1, y2 - y1));
    if (!pen) return;
    // The pen covers the outer Width pixels of the rectangle: its middle runs (Width-1)/2
    // pixels inside the first and last pixel of each side.
    const float w = static_cast<float>(Pen.Width > 1 ? Pen.Width : 1);
    const float inset = (w - 1) / 2;
    g.drawRectangle(*pen, {x1 + inset, y1 + inset, x2 - 1 - x1 - 2 * inset, y2 - 1 - y1 - 2 * inset});
  });
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  const auto brush = makeBrush(Brush);
  const auto pen = makePen(Pen);
  DrawFigure(figureBounds(x1, y1, x2, y2, Pen.Width), [&](gp::Graphics& g) {
    if (brush) g.fillEllipse(*brush, rectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    if (pen) g.drawEllipse(*pen, rectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
  });
}

void TCanvas::LineTo(int x, int y) {
  const TPoint from = PenPos;
  PenPos = {x, y};
  const auto pen = makePen(Pen);
  if (!pen || (from.X == x && from.Y == y)) return;
  if (Pen.Mode == pmNot) {
    DrawFigure(figureBounds(from.X, from.Y, x, y, Pen.Width), [&](gp::Graphics& g) {
      g.drawLine(*pen, {static_cast<float>(from.X), static_cast<float>(from.Y)},
                 {static_cast<float>(x), static_cast<float>(y)});
    });
    return;
  }
  gp::Bitmap* bitmap = surface_ ? surface_() : nullptr;
  if (!bitmap || bitmap->isEmpty()) return;
  // GDI leaves out the end point of a line: keep the pixel under it for thin pens.
  const TPoint origin = BitmapOrigin();
  const int ex = x - origin.X, ey = y - origin.Y;
  const bool keepEnd = Pen.Width <= 1 && ex >= 0 && ey >= 0 && ex < bitmap->width() && ey < bitmap->height();
  const gp::ARGB endPixel = keepEnd ? bitmap->pixel(ex, ey) : 0;
  WithGraphics([&](gp::Graphics& g) {
    g.drawLine(*pen, {static_cast<float>(from.X), static_cast<float>(from.Y)},
               {static_cast<float>(x), static_cast<float>(y)});
  });
  if (keepEnd) bitmap->setPixel(ex, ey, endPixel);
}

TPoint TCanvas::TextExtent(const std::string& text) const {
  if (text.empty()) return {0, 0};
  const gp::Font font = makeFont(Font);
  const gp::StringFormat format = textFormat(gp::StringFormatFlagsNoWrap | gp::StringFormatFlagsMeasureTrailingSpaces);
  gp::Bitmap scratch(1, 1);
  gp::Graphics g(scratch);
  const auto metrics = g.measureString(platform::utf8ToUtf16(text), font, {0, 0, 0, 0}, &format);
  return {static_cast<int>(std::ceil(metrics.bounds.Width)), static_cast<int>(std::ceil(metrics.bounds.Height))};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const TPoint extent = TextExtent(text);
  PenPos = {x + extent.X, y};
  if (text.empty()) return;
  const gp::Font font = makeFont(Font);
  const gp::StringFormat format = textFormat(gp::StringFormatFlagsNoWrap | gp::StringFormatFlagsMeasureTrailingSpaces);
  const gp::Brush ink = gp::Brush::solid(ColorToArgb(Font.GetColor()));
  WithGraphics([&](gp::Graphics& g) {
    if (Brush.Style != bsClear)
      g.fillRectangle(gp::Brush::solid(ColorToArgb(Brush.Color)), rectF(x, y, extent.X, extent.Y));
    g.setTextRenderingHint(gp::TextRenderingHintAntiAliasGridFit);
    g.drawString(platform::utf8ToUtf16(text), font, rectF(x, y, 0, 0), &format, ink);
  });
}

void TCanvas::TextRect(TRect& rect, const std::string& text, TTextFormat format) {
  bool wordBreak = false, calcRect = false;
  for (TTextFormatItem item : format) (item == tfWordBreak ? wordBreak : calcRect) = true;
  const gp::Font font = makeFont(Font);
  const gp::StringFormat layout = textFormat(wordBreak ? gp::StringFormatFlagsMeasureTrailingSpaces
                                                        : gp::StringFormatFlagsNoWrap | gp::StringFormatFlagsMeasureTrailingSpaces);
  const std::u16string wide = platform::utf8ToUtf16(text);
  if (calcRect) {
    if (text.empty()) {
      rect.Right = rect.Left;
      rect.Bottom = rect.Top;
      return;
    }
    gp::Bitmap scratch(1, 1);
    gp::Graphics g(scratch);
    const float width = wordBreak ? static_cast<float>(std::max(1, rect.Width())) : 0.0f;
    const auto metrics = g.measureString(wide, font, {0, 0, width, 0}, &layout);
    if (!wordBreak) rect.Right = rect.Left + static_cast<int>(std::ceil(metrics.bounds.Width));
    rect.Bottom = rect.Top + static_cast<int>(std::ceil(metrics.bounds.Height));
    return;
  }
  if (text.empty() || rect.IsEmpty()) return;
  const gp::Brush ink = gp::Brush::solid(ColorToArgb(Font.GetColor()));
  WithGraphics([&](gp::Graphics& g) {
    g.setTextRenderingHint(gp::TextRenderingHintAntiAliasGridFit);
    g.drawString(wide, font, rectF(rect.Left, rect.Top, rect.Width(), rect.Height()), &layout, ink);
  });
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) { graphic.Draw(*this, rect); }

void TCanvas::DrawImage(const gp::Image& image, const TRect& rect) {
  if (image.isEmpty() || rect.IsEmpty()) return;
  WithGraphics([&](gp::Graphics& g) {
    g.setInterpolationMode(gp::InterpolationModeNearestNeighbor);
    g.setPixelOffsetMode(gp::PixelOffsetModeHalf);
    g.drawImage(image, rectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
  });
}

TColor TCanvas::Pixels(int x, int y) const {
  gp::Bitmap* bitmap = surface_ ? surface_() : nullptr;
  const TPoint origin = BitmapOrigin();
  const int bx = x - origin.X, by = y - origin.Y;
  if (!bitmap || bx < 0 || by < 0 || bx >= bitmap->width() || by >= bitmap->height()) return -1;
  const gp::ARGB argb = bitmap->pixel(bx, by);
  return static_cast<TColor>(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  gp::Bitmap* bitmap = surface_ ? surface_() : nullptr;
  const TPoint origin = BitmapOrigin();
  const int bx = x - origin.X, by = y - origin.Y;
  if (!bitmap || bx < 0 || by < 0 || bx >= bitmap->width() || by >= bitmap->height()) return;
  if (const TRect clip = ClipRect(); !clip.IsEmpty() && !clip.Contains({x, y})) return;
  bitmap->setPixel(bx, by, ColorToArgb(color));
}

}  // namespace vcl
