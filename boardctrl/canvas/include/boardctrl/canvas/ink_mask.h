#pragma once
// TInkMask: what a translucent freehand stroke in progress covers, in client pixels, one byte a
// pixel (255 inked, 0 not), over the part of the client its ink has reached, grown as the
// stroke grows. Each new segment is united into it, and only the pixels it newly covers take
// the ink on the control: where the stroke crosses its own ink, the ink is laid once, as the
// finished stroke lays it.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/types.h"
#include "platform/vcl/types.h"

namespace platform::gdiplus {
class Graphics;
class Pen;
}  // namespace platform::gdiplus

namespace boardctrl {

class TInkMask {
 public:
  // The view the coverage was drawn in: page units to client pixels (a GDI+ matrix's
  // elements) and the client area. Drawn in another view, the coverage must be drawn again.
  struct TView {
    std::array<float, 6> pageToClient{1, 0, 0, 1, 0, 0};
    vcl::TRect client;
    bool operator==(const TView&) const = default;
  };

  // Drawn in a view since the last Clear: the stroke's ink goes through the mask.
  bool InUse() const { return !view_.client.IsEmpty(); }
  bool IsEmpty() const { return bounds_.IsEmpty(); }
  const TView& View() const { return view_; }
  // Forgets all coverage: what is added next is drawn in `view`, in the ink `colour`.
  void Reset(const TView& view, platform::gdiplus::ARGB colour);
  void Clear() { Reset({}, 0); }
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
  // Makes the coverage hold `area` besides what it holds, with room for the stroke to go on.
  void grow(const vcl::TRect& area);

  TView view_;
  platform::gdiplus::ARGB colour_ = 0;
  vcl::TRect bounds_;                  // the client pixels `coverage_` holds
  std::vector<std::uint8_t> coverage_;  // rows of bounds_.Width() bytes
  // The last Add: its lines drawn over its reach (premultiplied pixels), and the pixels they
  // newly covered there.
  std::vector<std::uint32_t> lines_;
  vcl::TRect addedWithin_, added_;
  std::vector<std::uint8_t> newCoverage_;
};

}  // namespace boardctrl
