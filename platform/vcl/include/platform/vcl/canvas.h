#pragma once
// TCanvas: the VCL drawing surface of a bitmap (or of anything that paints into a GDI+
// bitmap, such as a form). Drawing goes through the GDI+ layer without anti-aliasing, with
// GDI's pixel rules: FillRect fills the rectangle without its right and bottom edges,
// Rectangle outlines with the pen inside those edges and fills with the brush, LineTo leaves
// out the end point. A pen in mode pmNot inverts the pixels its outline (and the brush) covers,
// without anti-aliasing, so drawing the same figure twice leaves the surface as it was.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/vcl/color.h"
#include "platform/vcl/font.h"
#include "platform/vcl/types.h"

namespace platform::gdiplus {
class Bitmap;
class Image;
class Graphics;
}  // namespace platform::gdiplus

namespace vcl {

class TGraphic;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// How the pen's pixels combine with the surface: pmCopy draws the colour, pmNot inverts what is
// there (red, green and blue; alpha kept).
enum TPenMode { pmCopy, pmNot };
// How TextRect lays out and whether it only measures (DrawText's DT_WORDBREAK, DT_CALCRECT).
enum TTextFormatItem { tfWordBreak, tfCalcRect };
using TTextFormat = std::initializer_list<TTextFormatItem>;

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

class TCanvas {
 public:
  // The surface is asked for its bitmap before each drawing call; a null or empty bitmap
  // makes the call do nothing.
  using Surface = std::function<platform::gdiplus::Bitmap*()>;
  // The part of the bitmap drawing may change, asked before each call; empty: all of it (a
  // control's canvas is clipped to what its paint covers while it paints).
  using Clip = std::function<TRect()>;
  // Where the bitmap's top-left pixel lies in the canvas's coordinates, asked before each
  // call; unset: at (0, 0) (a control's bitmap may cover only the part of it that can be seen).
  using Origin = std::function<TPoint()>;
  explicit TCanvas(Surface surface, Clip clip = {}, Origin origin = {})
      : surface_(std::move(surface)), clip_(std::move(clip)), origin_(std::move(origin)) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;

  void FillRect(const TRect& rect);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  void Ellipse(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y) { PenPos = {x, y}; }
  void LineTo(int x, int y);

  // UTF-8 text with its top-left corner at (x, y), in Font, over a box of Brush.Color unless
  // the brush is bsClear; the pen moves to the text's right end.
  void TextOut(int x, int y, const std::string& text);
  // The size of the text in Font, in pixels.
  TPoint TextExtent(const std::string& text) const;
  int TextWidth(const std::string& text) const { return TextExtent(text).X; }
  int TextHeight(const std::string& text) const { return TextExtent(text).Y; }
  // Text in Font from the rectangle's top-left corner, on one line or (tfWordBreak) broken at
  // words into the rectangle's width, clipped to the rectangle; no background is drawn. With
  // tfCalcRect nothing is drawn: the rectangle's right and bottom become those of the text
  // laid out so (the width kept for word-broken text).
  void TextRect(TRect& rect, const std::string& text, TTextFormat format);

  // The graphic at its own size with its top-left corner at (x, y).
  void Draw(int x, int y, const TGraphic& graphic);
  void StretchDraw(const TRect& rect, const TGraphic& graphic);
  // A GDI+ image stretched into the rectangle (nearest neighbour, exact at 1:1); graphics use it
  // to draw themselves.
  void DrawImage(const platform::gdiplus::Image& image, const TRect& rect);

  // The colour (0x00BBGGRR) of a pixel; -1 outside the bitmap.
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor color);

  // Runs `draw` with a GDI+ surface on the canvas's bitmap (nothing when there is none).
  void WithGraphics(const std::function<void(platform::gdiplus::Graphics&)>& draw);

 private:
  // Runs a figure's drawing in the pen's mode: drawn as it is (pmCopy), or drawn opaque onto a
  // mask whose covered pixels are then inverted on the surface (pmNot); the figure lies within
  // `bounds`.
  void DrawFigure(const TRect& bounds, const std::function<void(platform::gdiplus::Graphics&)>& draw);
  // The clip's rectangle, empty when drawing is not clipped.
  TRect ClipRect() const { return clip_ ? clip_() : TRect{}; }
  TPoint BitmapOrigin() const { return origin_ ? origin_() : TPoint{0, 0}; }

  Surface surface_;
  Clip clip_;
  Origin origin_;
};

}  // namespace vcl
