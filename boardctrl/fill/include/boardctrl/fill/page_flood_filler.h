#pragma once
// TQueueLinearFloodFiller: the fill tool's flood fill of a page. The closed area around a
// point is found on a rendering of the page's content, not on the objects' geometry: every
// container is drawn into a mask of drawn and empty pixels the size of the content box, the
// mask is scan-line filled from the point (flood_fill.h), and the filled area comes back as an
// outline path. A filler is made for one fill on the current page and freed after its path
// was used.

#include <optional>

#include "boardctrl/fill/flood_fill.h"
#include "platform/gdiplus/path.h"

namespace boardctrl {

class TRuvoPage;

// A content box larger than this on a side, or in all, gets no mask (its bitmaps could not be
// drawn) and no fill.
inline constexpr int kMaxFloodFillSide = 32767;
inline constexpr long long kMaxFloodFillCells = 1LL << 26;

class TQueueLinearFloodFiller {
 public:
  // The mask covers every pixel the page's content box (TRuvoPage::GetContentBounds) touches,
  // so a thin outline on the box's edge is in the mask whatever its position. A box that is
  // not finite or too large gives a 0 x 0 mask.
  explicit TQueueLinearFloodFiller(TRuvoPage& page);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Page coordinates of mask cell (0, 0).
  int OriginX() const { return originX_; }
  int OriginY() const { return originY_; }

  // The outline of the closed area around the page point, in mask coordinates: the caller
  // translates it by the origin. Nothing when the point lies outside the mask or on ink, the
  // mask is at most 3 x 3, or the area is open to the left or right of the content box; an
  // area open only at the top or bottom is filled up to the second row from that edge.
  // Throws platform::gdiplus::Error when the page's bitmaps cannot be made.
  std::optional<platform::gdiplus::Path> FloodFill(int x, int y);

  // The page's content drawn into a fresh mask: a cell is 1 where drawing on a transparent
  // ground left a pixel other than 0 or drawing on opaque white left one other than white,
  // so white and translucent ink count as drawn. The containers are drawn with anti-aliasing
  // off and dashed pens solid (kPaintSolidPens), so a dashed outline holds a fill like a
  // solid one.
  TFloodFillMask BuildMask() const;

 private:
  TRuvoPage& page_;
  int width_ = 0;
  int height_ = 0;
  int originX_ = 0;
  int originY_ = 0;
};

}  // namespace boardctrl
