#pragma once
// The stroke being drawn on the screen-marking overlay, kept so that any part of the picture
// can be drawn again exactly as the whole stroke drawn once leaves it, at a cost that does not
// grow with the stroke: a move draws again only the part its new segment reaches, with the
// segments whose ink reaches there.
//
// A segment's ink reaches half the pen's width from it, more at a sharp miter join (up to the
// pen's miter limit), and a cap at the stroke's ends; each segment's reach is kept as a pixel
// rectangle, and a grid of cells names the segments whose rectangle meets each cell. Points
// that repeat the one before add no vertex: a segment of no length draws nothing of its own,
// and the join is made between the segments around it.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/types.h"
#include "platform/vcl/types.h"

namespace hubdeck {

class TLiveStroke {
 public:
  // A new stroke at `first`, drawn with `pen` (its width, join and miter limit) over an area
  // of the given size (the picture: nothing beyond it is asked for).
  void Start(const platform::gdiplus::Pen& pen, platform::gdiplus::PointF first, int areaWidth, int areaHeight);
  void Clear();
  bool Started() const { return !vertices_.empty(); }

  // Adds a point; answers where the ink changes (the new segment and its join with the one
  // before), clipped to the area: empty when the point repeats the last.
  vcl::TRect Add(platform::gdiplus::PointF point);

  // The runs of consecutive vertices whose segments' ink can reach `part`, in drawing order,
  // each run going on a segment beyond them: drawn as one path of these figures, clipped to
  // `part`, they give there what the whole stroke gives, but that an edge pixel may be shaded
  // a few steps differently (cairo's scan converter shades a pixel row finely or coarsely by
  // the edges the whole path has in that row).
  std::vector<std::span<const platform::gdiplus::PointF>> FiguresNear(const vcl::TRect& part) const;

  // Where the stroke's ink can reach so far (within the area).
  const vcl::TRect& Bounds() const { return bounds_; }

 private:
  static constexpr int kCell = 32;
  // Segments drawn beyond each end of a figure that reaches a part (see FiguresNear): the
  // figure's own ends, which the whole stroke has not, lie a segment away from the part.
  static constexpr std::size_t kContext = 1;
  // How far from a vertex its join reaches, in half widths.
  float joinReach(std::size_t vertex) const;
  vcl::TRect reachOf(std::size_t segment) const;
  void index(std::size_t segment);

  float halfWidth_ = 0.5f;
  float miterLimit_ = 10.0f;
  bool miterJoins_ = true;
  // A miter past the limit is bevelled (cairo's), not cut at the limit (the layer's own).
  bool bevelPastLimit_ = false;
  int areaWidth_ = 0, areaHeight_ = 0;
  int columns_ = 0, rows_ = 0;
  std::vector<platform::gdiplus::PointF> vertices_;
  // Segment k joins vertices k - 1 and k (segment 0 is none); its ink's rectangle.
  std::vector<vcl::TRect> reach_;
  std::vector<std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> usedCells_;
  vcl::TRect bounds_;
};

}  // namespace hubdeck
