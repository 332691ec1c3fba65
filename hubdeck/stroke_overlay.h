#pragma once
// What a page's strokes need of the screen-marking overlay: the stroke list it appends the
// strokes drawn on it to (not owned), its drawing picture (the committed strokes, in its paint
// box's size, key colour where nothing is drawn), its key colour (the colour that lets the
// screen show through) and its visible surface. The overlay form implements it; tests use a
// picture-only overlay.

#include <memory>

#include "platform/gdiplus/image.h"
#include "platform/gdiplus/types.h"

namespace hubdeck {

class TOneStrokeInfoList;

class TStrokeOverlay {
 public:
  virtual ~TStrokeOverlay() = default;

  virtual TOneStrokeInfoList* StrokeList() const = 0;
  virtual void SetStrokeList(TOneStrokeInfoList* list) = 0;
  virtual platform::gdiplus::Bitmap& DrawingPicture() = 0;
  virtual platform::gdiplus::ARGB KeyColor() const = 0;
  // Puts the picture on the visible surface, its top-left corner at the surface's.
  virtual void CopyToSurface(const platform::gdiplus::Bitmap& picture) = 0;
};

// A new picture of the given size (empty for sizes below 1) filled with `fill`: how the
// overlay's pictures and the stroke picture start.
std::unique_ptr<platform::gdiplus::Bitmap> FilledPicture(int width, int height, platform::gdiplus::ARGB fill);

}  // namespace hubdeck
