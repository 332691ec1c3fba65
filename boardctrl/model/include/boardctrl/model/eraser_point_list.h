#pragma once
// Erasing never changes a meta's own geometry: the eraser's strokes are kept with the meta
// (its ExcludePoints) and the meta is drawn with their area clipped away. TEraserPointList is
// one such stroke and TEraserPointListStack the meta's stack of them, with the union of their
// areas cached as a region snapped to whole pixels. Strokes live in the meta's unrotated frame
// and follow the meta when it moves, zooms or turns.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/xml_persistent.h"
#include "boardctrl/model/erased_rows.h"
#include "boardctrl/model/shape_point_list.h"
#include "platform/gdiplus/region.h"

namespace zorv {
class TZorvLineF;
}

namespace boardctrl {

// How a stroke's points erase. Values beyond these may come from newer documents: they are
// kept and saved again, and erase nothing.
enum TEraseMode : std::uint8_t {
  emPen = 0,        // a stroke of the eraser pen's width along the points
  emRectangle = 1,  // the rectangle given by its four corners
  emPolygon = 2,    // the polygon through the points
};

class TEraserPointList {
 public:
  float Width = 0;  // the eraser pen's width in pixels (pen strokes only)
  TShapePointList Points;
  std::uint8_t EraseMode = emPen;

  // Width from "PenWidth" (24.0 when missing or no number), the mode from "EraseMode" (pen
  // stroke when missing), the points from the element's own point data.
  void LoadFromXmlNode(platform::XmlNode node);
  // The points, "PenWidth", and "EraseMode" for every mode but the pen's, so pen strokes are
  // written exactly as documents without modes hold them.
  void SaveToXmlNode(platform::XmlNode node);
  std::unique_ptr<TEraserPointList> Clone() const;
};

// Whether Zoom scales the eraser widths with the points.
enum class TEraserWidthZoom { KeepWidth, ScaleWidth };

// The pixels of the last few eraser segments (two points or one) pushed through it: an
// eraser's move pushes its segment onto every stroke under it, widened once for all of them.
// Whoever pushes the same segment onto many stacks keeps one (a canvas for its eraser).
// A segment is widened where its first point lies within its whole unit, so a segment moved by
// whole units (a pointer's moves repeat their steps) takes the pixels of one widened before,
// moved along; a turned stroke's segment keeps an entry of its own beside the upright one's.
class TEraserSegmentCache {
 public:
  // `entries`: how many segments it keeps (at least one).
  explicit TEraserSegmentCache(std::size_t entries = 1) : capacity_(entries > 0 ? entries : 1) {}
  // Enough for the steps of a pointer's moves, which repeat while it keeps its way.
  static constexpr std::size_t kPointerSteps = 8;

  // The rows of pixels the pen stroke of `width` along the one or two points erases (those
  // whose centres its area holds), with their bounds; none for widths that erase nothing.
  // The rows stay as they are until the next call.
  const std::vector<platform::gdiplus::RectF>& Pixels(const std::vector<platform::gdiplus::PointF>& points,
                                                      float width, platform::gdiplus::RectF& bounds);

 private:
  struct TEntry {
    std::vector<platform::gdiplus::PointF> local;  // the points less `origin`
    float width = 0;
    platform::gdiplus::PointF origin;  // whole units: where the pixels lie now
    std::vector<platform::gdiplus::RectF> pixels;
    platform::gdiplus::RectF bounds;
    std::uint64_t used = 0;
  };
  // The entry for `local` and `width`, widened anew in the least recently used one when none is.
  TEntry& Find(const std::vector<platform::gdiplus::PointF>& local, float width);
  std::size_t capacity_;
  std::vector<TEntry> entries_;
  std::uint64_t uses_ = 0;
  std::vector<platform::gdiplus::PointF> local_;  // the points asked for, less their origin
};

class TEraserPointListStack : public zorv::TXmlPersistent {
  ZORV_CLASS(TEraserPointListStack, zorv::TXmlPersistent)

 public:
  TEraserPointListStack();
  ~TEraserPointListStack() override;

  // A new stroke on top, holding a copy of the points. `segments` (when given) widens a
  // stroke of one or two points once for every stack it is pushed onto.
  void Push(const zorv::TZorvPointFList& points, std::uint8_t mode, float width,
            TEraserSegmentCache* segments = nullptr);
  // Removes the newest stroke; nothing when empty.
  void Pop();
  int Count() const { return static_cast<int>(strokes_.size()); }
  // Asserts 0 <= index < Count(); 0 is the oldest stroke.
  const TEraserPointList& Items(int index) const;
  void Clear();

  // The union of the strokes' areas snapped to whole pixels, rebuilt first when a change
  // made it stale. Strokes with points or widths that are not finite or lie beyond
  // kMaxEraserCoordinate erase nothing (they stay in the stack and are saved as read).
  const platform::gdiplus::Region& GetRegion();
  // The same pixels as GetRegion() within `reach` (rounded out to whole units), built from the
  // strokes near it: a long eraser stroke across a page of strokes is widened near each stroke
  // it passes, not whole for each. A region built for a reach serves every reach inside it;
  // outside its reach it may hold less than GetRegion().
  const platform::gdiplus::Region& GetRegionWithin(const platform::gdiplus::RectF& reach);
  // The same pixels as GetRegionWithin(reach) within `part` as well: only the strokes' areas
  // that meet `part` are united, so a paint of a small part (an eraser's move) never unites or
  // clips with the whole erased area. Outside `part` it may hold less.
  const platform::gdiplus::Region& GetRegionWithin(const platform::gdiplus::RectF& reach,
                                                   const platform::gdiplus::RectF& part);
  // Whether the next read widens strokes again or unites their areas anew.
  bool RegionDirty() const { return regionDirty_ || unionStale_ || rowsStale_; }

  // Moves every stroke; a region that is up to date moves with them instead of being rebuilt.
  void Offset(float dx, float dy);
  // Every stroke's points stretched from the line by the rate (see
  // TZorvPointFList::StretchFromLine); ScaleWidth also multiplies the widths by |rate|.
  void Zoom(const zorv::TZorvLineF& line, TEraserWidthZoom width, float rate);
  // Every stroke turned by the angle (radians) about the centre of its own bounds.
  void Rotate(float angle);
  // Every stroke turned by the angle (radians) about one point.
  void RotateAbout(platform::gdiplus::PointF centre, float angle);

  // From another stack: copies of its strokes replace these. Other sources: as TXmlPersistent.
  void Assign(const platform::TPersistent* source) override;
  void AssignTo(TEraserPointListStack& destination) const;
  // Every child element, whatever its name, becomes a stroke, in document order.
  void LoadFromXmlNode(platform::XmlNode node) override;
  // One child "Items" per stroke, oldest first.
  void SaveToXmlNode(platform::XmlNode node) override;

  // Points and widths beyond this (in pixels, a hundred screens) are no board geometry: the
  // region leaves such strokes out, since snapping a region to pixels costs memory for every
  // row it spans.
  static constexpr float kMaxEraserCoordinate = 1.0e5f;

 private:
  // One stroke's area near reach_ as the rows of pixels it erases (none: it erases nothing
  // there), with their bounds for the paints of parts.
  struct TPiece {
    std::vector<platform::gdiplus::RectF> pixels;
    platform::gdiplus::RectF bounds;
  };
  // Every stroke's piece widened again for `reach` (or everywhere when none).
  void BuildPieces(const std::optional<platform::gdiplus::RectF>& reach);
  // The pieces up to date for `reach` (rounded out), built again when stale or narrower.
  void EnsurePiecesWithin(const platform::gdiplus::RectF& reach);
  // The stroke's area near `reach` (everywhere when none) as its pixels; nothing for unusable
  // strokes. A stroke that does not come near the reach erases nothing, and of a pen stroke
  // of many points only the runs of segments near it count: within the reach the pixels of
  // the whole area.
  static TPiece Area(const TEraserPointList& stroke, const std::optional<platform::gdiplus::RectF>& reach,
                     TEraserSegmentCache& segments);
  // region_ with every piece united into it.
  const platform::gdiplus::Region& United();
  // rows_ with every piece merged into it; false when they cannot hold them (off their grid).
  bool RowsUpToDate();
  void MarkDirty() { regionDirty_ = true; }

  std::vector<std::unique_ptr<TEraserPointList>> strokes_;
  bool regionDirty_ = true;  // the pieces must be widened again
  // One per stroke while the pieces are up to date. Each stroke's area is snapped to pixels
  // alone, whether it is pushed onto built pieces or they are built again, so a pixel centre
  // on an outline is decided alike both ways; an eraser move's segment then never unites with
  // the whole erased area, and a paint of a part unites only the pieces there.
  std::vector<TPiece> pieces_;
  platform::gdiplus::Region region_;  // the union of pieces_[0, united_)
  std::size_t united_ = 0;
  bool unionStale_ = false;  // region_ holds a piece popped since
  // The pixels of pieces_[0, rowsHeld_) by rows, merged as pieces come: a part reads its rows
  // alone, however many pieces passed there.
  TErasedRows rows_;
  std::size_t rowsHeld_ = 0;
  bool rowsStale_ = false;  // rows_ was emptied of pieces it held, to be merged again
  platform::gdiplus::Region partial_;  // what the last read of a part united
  TEraserSegmentCache segments_;        // for pushes that bring none
  std::optional<platform::gdiplus::RectF> reach_;  // what the pieces cover; none: everywhere
};

}  // namespace boardctrl
