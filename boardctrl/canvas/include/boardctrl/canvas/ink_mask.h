#pragma once
// TInkMask: what a translucent freehand stroke in progress covers, in client pixels, one byte a
// pixel (255 inked, 0 not). Each new segment is united into it, and only the pixels it newly
// covers take the ink on the control: where the stroke crosses its own ink, the ink is laid
// once, as the finished stroke lays it. The bytes span the client and are kept from stroke to
// stroke (a stroke clears only the part it reached): a buffer grown as the stroke grows was
// allocated and copied again and again, each time at the cost of a paint.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdiplus/types.h"
#include "platform/vcl/types.h"

namespace platform::gdiplus {
class Bitmap;
class Graphics;
class Pen;
}  // namespace platform::gdiplus

namespace boardctrl {

class TInkMask {
 public:
  // The view the coverage was drawn in: page units to client pixels (a GDI+ matrix's
  // elements) and the client area (from 0, 0). Drawn in another view, the coverage must be
  // drawn again.
  struct TView {
    std::array<float, 6> pageToClient{1, 0, 0, 1, 0, 0};
    vcl::TRect client;
    bool operator==(const TView&) const = default;
  };

  TInkMask();
  ~TInkMask();
  TInkMask(const TInkMask&) = delete;
  TInkMask& operator=(const TInkMask&) = delete;

  // Drawn in a view since the last Clear: the stroke's ink goes through the mask.
  bool InUse() const { return inUse_; }
  bool IsEmpty() const { return bounds_.IsEmpty(); }
  // The part of the client the coverage may reach (empty: none).
  const vcl::TRect& Bounds() const { return bounds_; }
  const TView& View() const { return view_; }
  // Forgets all coverage: what is added next is drawn in `view`, in the ink `colour` (an
  // empty client: nothing).
  void Reset(const TView& view, platform::gdiplus::ARGB colour);
  // Forgets all coverage; no stroke uses the mask.
  void Clear();
  // Draws the polyline through `points` (page units) with `pen`, aliased, within `reach`
  // (client pixels where its ink may lie), and unites it into the coverage. Answers the client
  // rectangle that holds the pixels it newly covered (empty when there are none).
  vcl::TRect Add(const platform::gdiplus::Pen& pen, std::span<const platform::gdiplus::PointF> points,
                 const vcl::TRect& reach);
  // The ink's colour through the pixels the last Add newly covered, onto `g` (client
  // coordinates, no other transform).
  void FillNew(platform::gdiplus::Graphics& g) const;
  // The ink's colour through all of the coverage, within `g`'s clip.
  void Fill(platform::gdiplus::Graphics& g) const;

 private:
  // The coverage's row of client pixels y.
  std::uint8_t* row(int y);
  const std::uint8_t* row(int y) const;

  TView view_;
  bool inUse_ = false;
  platform::gdiplus::ARGB colour_ = 0;
  int stride_ = 0;  // the client's width when `coverage_` was made
  vcl::TRect bounds_;                  // the part of the client the stroke reached
  std::vector<std::uint8_t> coverage_;  // rows of the client's width, zero outside bounds_
  // A graphics over premultiplied pixels of at least `width` x `height`, where Add draws its
  // lines from the top-left corner.
  platform::gdiplus::Graphics& linesGraphics(int width, int height);

  // Where Add draws its lines before uniting them (rows of `width` pixels).
  struct TLines {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    std::unique_ptr<platform::gdiplus::Bitmap> bitmap;
    std::unique_ptr<platform::gdiplus::Graphics> graphics;
  } lines_;
  // The last Add: where it drew, and the pixels there it newly covered (rows of
  // addedWithin_.Width() bytes).
  vcl::TRect addedWithin_, added_;
  std::vector<std::uint8_t> newCoverage_;
};

}  // namespace boardctrl
