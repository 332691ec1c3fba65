#pragma once
// TTTFChar: one character of a font as its contour lines (TTTFLine, one per contour, in
// contour order), rebuilt when the character or the face changes, and drawn scaled into a
// square: glyph coordinates (y upward) become screen coordinates (y downward) centred in the
// target, the larger side filling it.

#include <memory>
#include <string>
#include <vector>

#include "base/gdip_types.h"
#include "base/point_f_list.h"
#include "boardctrl/metas/stroke_collection.h"

namespace platform::gdiplus {
class Brush;
class Graphics;
class Pen;
}  // namespace platform::gdiplus

namespace boardctrl {

class TTTFLine {
 public:
  explicit TTTFLine(int id) : ID(id) {}
  int ID;  // the contour's index
  zorv::TZorvPointFList Points;
};

using TTTFLineList = std::vector<std::unique_ptr<TTTFLine>>;

class TTTFChar {
 public:
  TTTFChar() = default;
  TTTFChar(const TTTFChar&) = delete;
  TTTFChar& operator=(const TTTFChar&) = delete;

  const zorv::TRect& Bounds() const { return bounds_; }
  char16_t GetChar() const { return char_; }
  // Stores the code and rebuilds when it changed.
  void SetChar(char16_t value);
  const std::string& GetFontName() const { return fontName_; }
  void SetFontName(const std::string& value);

  int LineCount() const { return static_cast<int>(lines_.size()); }
  const TTTFLine& GetLine(int index) const { return *lines_.at(static_cast<std::size_t>(index)); }
  // The index of the line with the ID, -1 when none.
  int IndexOfID(int id) const;

  // The lines of the character in FontName's face, its precision-1 outline (every arc one
  // segment to its end); without an outline there are no lines and the bounds are all 0.
  // Character 0 leaves no lines and the bounds as they were.
  void Rebuild();
  // The lines of a collection: each segment's two ends appended to the line of its contour
  // (made when first met), the bounds the collection's.
  void Build(const TStrokeCollection& strokes);

  // A copy of the line scaled into the target (see the file comment); null when the index is
  // outside the lines, the line has no points, or the glyph's bounds are empty both ways. A
  // glyph with no width (or no height) is scaled by its other side alone.
  std::unique_ptr<TTTFLine> ScaledLine(int index, const zorv::TRect& target) const;
  // One contour: its polygon filled with the brush (alternate rule), then drawn with the pen.
  void DrawStroke(platform::gdiplus::Graphics& graphics, const platform::gdiplus::Pen& pen,
                  const platform::gdiplus::Brush& brush, int index, const zorv::TRect& target) const;
  // The whole character: every contour filled as one path under the winding rule, so the
  // inner contour of a closed shape (the hole of 口) stays open, then each contour drawn with
  // the pen. Where each contour is a stroke of its own it looks as DrawStroke for every line.
  void DrawChar(platform::gdiplus::Graphics& graphics, const platform::gdiplus::Pen& pen,
                const platform::gdiplus::Brush& brush, const zorv::TRect& target) const;

 private:
  zorv::TRect bounds_;
  char16_t char_ = 0;
  std::string fontName_;
  TTTFLineList lines_;
};

}  // namespace boardctrl
