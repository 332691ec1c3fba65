#pragma once
// TTTFToVectorConverter: the outline of one character of a font, cut into straight segments
// (TStrokeCollection): line records as they are, quadratic arcs flattened in `Precision`
// steps, every contour closed back to its start. The outline comes from platform/fonts at
// 1024 points whatever the font's size.

#include <memory>
#include <string>

#include "boardctrl/metas/stroke_collection.h"
#include "platform/fonts/glyph_outline.h"
#include "platform/gdiplus/types.h"

namespace vcl {
class TFont;
}

namespace boardctrl {

class TTTFToVectorConverter {
 public:
  // "Arial" 28, precision 8, UTF-16 codes.
  TTTFToVectorConverter() = default;
  virtual ~TTTFToVectorConverter() = default;
  TTTFToVectorConverter(const TTTFToVectorConverter&) = delete;
  TTTFToVectorConverter& operator=(const TTTFToVectorConverter&) = delete;

  std::string FontName = "Arial";
  float FontSize = 28;
  // True: character codes are UTF-16 units; false: codes of the ANSI code page (CP936; a
  // double-byte character with its lead byte high).
  bool UseWideChar = true;

  // Takes the font's name and size.
  virtual void SetFont(const vcl::TFont& font);
  int GetPrecision() const { return precision_; }
  // Taken only within 1..100; other values are ignored.
  void SetPrecision(int value);

  // The segments of the character's outline in the face of FontName, owned by the caller;
  // none when there is no face name, no face has the character, or its glyph has no contour
  // (a blank).
  std::unique_ptr<TStrokeCollection> GetCharOutline(char16_t code) const;
  // The walk over an outline's records: none when it has no contour or its first contour is
  // not of the TrueType polygon type. Contours are numbered from 0 in their order; records of
  // an unknown type (cubic arcs) are stepped over.
  std::unique_ptr<TStrokeCollection> WalkOutline(const platform::fonts::GlyphOutline& outline) const;

 private:
  // The arc from a via control b to c in Precision steps; returns the last point reached.
  platform::gdiplus::PointF FlattenSpline(TStrokeCollection& strokes, int contour, platform::gdiplus::PointF a,
                                          platform::gdiplus::PointF b, platform::gdiplus::PointF c) const;
  // Rounded half to even; nothing when the two ends are equal.
  static void AddSegment(TStrokeCollection& strokes, int contour, platform::gdiplus::PointF from,
                         platform::gdiplus::PointF to);
  int precision_ = 8;
};

}  // namespace boardctrl
