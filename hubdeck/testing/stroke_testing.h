#pragma once
// Strokes and a screen-marking overlay of pictures only, for tests and the demo.

#include <initializer_list>
#include <memory>
#include <utility>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "screen_mark_info.h"
#include "stroke_overlay.h"

namespace hubdeck::testing {

// The overlay's key colour, clSkyBlue, as a COLORREF (how strokes store it) and as ARGB.
constexpr int kKeyColorRef = 0xF0CAA6;
constexpr platform::gdiplus::ARGB kKeyArgb = 0xFFA6CAF0;

inline platform::gdiplus::Bitmap FilledPicture(int w, int h, platform::gdiplus::ARGB color) {
  return std::move(*hubdeck::FilledPicture(w, h, color));
}

inline std::unique_ptr<TOneStrokeInfo> MakeStroke(TPenTypeScreenMark type, int width, int colorRef,
                                                  std::initializer_list<std::pair<float, float>> points) {
  auto s = std::make_unique<TOneStrokeInfo>();
  s->PenType = type;
  s->PenWidth = width;
  s->PenColor = colorRef;
  for (auto [x, y] : points) s->Points()->AddXY(x, y);
  return s;
}

// The overlay's drawing picture (key colour where nothing is drawn) and a copy of what was
// last put on its surface.
class TPictureOverlay : public TStrokeOverlay {
 public:
  TPictureOverlay(int w, int h) : drawing(FilledPicture(w, h, kKeyArgb)) {}
  TOneStrokeInfoList* StrokeList() const override { return list; }
  void SetStrokeList(TOneStrokeInfoList* l) override { list = l; }
  platform::gdiplus::Bitmap& DrawingPicture() override { return drawing; }
  platform::gdiplus::ARGB KeyColor() const override { return kKeyArgb; }
  void CopyToSurface(const platform::gdiplus::Bitmap& picture) override {
    surface = picture.isEmpty() ? platform::gdiplus::Bitmap(0, 0) : platform::gdiplus::Bitmap::copyOf(picture);
    ++surfaceCopies;
  }

  TOneStrokeInfoList* list = nullptr;
  platform::gdiplus::Bitmap drawing;
  platform::gdiplus::Bitmap surface{0, 0};
  int surfaceCopies = 0;
};

}  // namespace hubdeck::testing
