#pragma once
// The art pens: a writing brush (TMaobiPenMeta), a flat brush (TPaibiPenMeta) and a soft pen
// (TSoftPenMeta). An art stroke is a filled region, built while the pointer moves by stamping
// a nib along the stroke and sweeping it between stamps; the writing brush and the soft pen
// thin with speed. The region is stored with the meta as Base64 of the GDI+ layer's region
// data, and rebuilt from the stroke's timed points when the pen width changes, when the
// stroke is stretched, or when the stored data is refused (data of another GDI+, a cut copy,
// junk), so a stroke never loads empty while its points are there.
//
// During creation every pen id has its own region object and its own last-segment region, so
// that several pens write at once and the canvas paints only the newest segment.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/point_f.h"
#include "boardctrl/model/path_metas.h"
#include "platform/gdiplus/region.h"

namespace boardctrl {

// Nib position and width; width -1 means none yet.
struct TNibState {
  float X = 0;
  float Y = 0;
  float Width = -1;
};

class TBaseArtPenRegion : public zorv::TXmlPersistent {
  ZORV_CLASS(TBaseArtPenRegion, zorv::TXmlPersistent)

 public:
  ~TBaseArtPenRegion() override;

  TNibState NibState;
  float NibWidth = 8.0f;
  // Nib outline in nib units: a nib point at state (x, y, w) is (x + w * X, y + w * Y).
  const std::vector<platform::gdiplus::PointF>& NibPoints() const { return nibPoints_; }
  // The last stroke point added (Time 0: none yet).
  zorv::TZorvPointF* LastPoint() const { return lastPoint_.get(); }
  // The union of everything stamped so far. Segments are united on the first read after they
  // were added, so the cost of a pointer move does not grow with the stroke.
  platform::gdiplus::Region& StrokeRegion();
  const platform::gdiplus::Region& StrokeRegion() const;

  virtual void SetNibWidth(float value) { NibWidth = value; }
  // Adds a stroke point stamped `time` (ms); afterwards `segment` holds exactly the area this
  // point added, which is also united (snapped to pixels) into StrokeRegion.
  void AddPoint(std::uint32_t time, platform::gdiplus::Region& segment, float x, float y);
  // Empty, with the nib width; the next point starts a stroke.
  void Reset(float width);
  // The stroke again from timed points (the widths come out as captured).
  void Rebuild(const zorv::TZorvPointFList& points);

  // From another region: an exact copy of its region, last point, nib state and width.
  void Assign(const platform::TPersistent* source) override;
  std::unique_ptr<zorv::TXmlPersistent> Clone() const override;
  // Stored form: no attributes, the region data as Base64 content (none for an empty region).
  // Loading reads the content back; content that is no Base64, that the GDI+ layer refuses,
  // or a region that is infinite, empty or reaches beyond the farthest point a stroke may have loads
  // as an empty region and LoadedDataRefused() answers true (the meta then rebuilds).
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;
  bool LoadedDataRefused() const { return loadRefused_; }

  // One step of the nib towards (dx, dy) so that successive nib boxes abut.
  static TNibState NextNibState(const TNibState& a, float w, float dx, float dy);

 protected:
  TBaseArtPenRegion();
  virtual void AddSegment(std::uint32_t elapsed, platform::gdiplus::PointF previous, platform::gdiplus::Region& segment,
                          platform::gdiplus::PointF next) = 0;
  // What the nib covers moving straight from a to b, its width changing evenly on the way, as
  // one more part of the segment. Every nib is convex, so that is the convex hull of the nib
  // at a and at b (at a alone when they are the same).
  void AddSweep(const TNibState& a, const TNibState& b, std::vector<platform::gdiplus::Region>& parts) const;
  // The writing brush's and soft pen's stamping along a segment at a width that follows speed.
  void AddSpeedSegment(std::uint32_t elapsed, platform::gdiplus::PointF previous, platform::gdiplus::Region& segment,
                       platform::gdiplus::PointF next, float speedDivisor);
  std::vector<platform::gdiplus::PointF> nibPoints_;

 private:
  std::unique_ptr<zorv::TZorvPointF> lastPoint_;
  void uniteAdded() const;
  mutable platform::gdiplus::Region strokeRegion_ = platform::gdiplus::Region::empty();
  // Pixel-snapped segments added since the last read.
  mutable std::vector<platform::gdiplus::Region> added_;
  bool loadRefused_ = false;
};

// The writing brush: an 11-point nib hanging below and right of the point; thins with speed.
class TMaobiRegion : public TBaseArtPenRegion {
  ZORV_CLASS(TMaobiRegion, TBaseArtPenRegion)
 public:
  TMaobiRegion();
 protected:
  void AddSegment(std::uint32_t elapsed, platform::gdiplus::PointF previous, platform::gdiplus::Region& segment,
                  platform::gdiplus::PointF next) override;
};

// The flat brush: a slanted bar centred on the point, of the rounded nib width at any speed.
class TPaibiRegion : public TBaseArtPenRegion {
  ZORV_CLASS(TPaibiRegion, TBaseArtPenRegion)
 public:
  TPaibiRegion();
 protected:
  void AddSegment(std::uint32_t elapsed, platform::gdiplus::PointF previous, platform::gdiplus::Region& segment,
                  platform::gdiplus::PointF next) override;
};

// The soft pen: a disc of radius w; thins with speed 1.5 times more than the writing brush.
class TSoftPenRegion : public TBaseArtPenRegion {
  ZORV_CLASS(TSoftPenRegion, TBaseArtPenRegion)
 public:
  TSoftPenRegion();
 protected:
  void AddSegment(std::uint32_t elapsed, platform::gdiplus::PointF previous, platform::gdiplus::Region& segment,
                  platform::gdiplus::PointF next) override;
};

// The creation region object of a pen id of the board's pens (null before its first art stroke).
TBaseArtPenRegion* GetArtPenRegion(TPenStates& pens, int penId);
// Replaces the pen id's creation region object.
void SetArtPenRegion(TPenStates& pens, int penId, std::unique_ptr<TBaseArtPenRegion> region);
// The region of the pen id's newest segment (null for a negative pen id).
platform::gdiplus::Region* GetLastAddRegion(TPenStates& pens, int penId);
// The pen id's stroke is over: its creation region object and newest segment go, so no later
// preview of the pen shows them (a class driving the art class's creation starts none).
void EndArtPenStroke(TPenStates& pens, int penId);

class TBaseArtPenMeta;

// The class-level operations of the art pens; each art pen's descriptor names its region class.
class TBaseArtPenMetaClass : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  bool IsFreehand() const override { return false; }
  TCreationDraw CreationDraw() const override { return TCreationDraw::ArtPenSegment; }
  TCreationPreview CreationPreview() const override { return TCreationPreview::ArtPenSegment; }
  bool PreviewRendersPage() const override { return true; }
  bool CreatesWithPenCursor() const override { return true; }
  // A new creation region for the pen id, reset to its pen's width, started at the mouse.
  void CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const override;
  // The mouse position appended and added to the pen id's region.
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // Right button: cancelled. Fewer than 2 points: cleared, neither flag. Otherwise the press's
  // duplicate point is dropped, Ctrl closes the figure, and the stroke is finished.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // A new, empty region of the class's nib; none for the base.
  virtual std::unique_ptr<TBaseArtPenRegion> NewPenRegion() const { return nullptr; }
  // The pen id's creation region (snapped to pixels) filled with its design data's pen brush.
  static void DrawCreatingRegion(platform::gdiplus::Graphics& graphics, const TMouseRecord& mouse);
};

template <class Region>
class TArtPenMetaClassOf : public TBaseArtPenMetaClass {
 public:
  using TBaseArtPenMetaClass::TBaseArtPenMetaClass;
  std::unique_ptr<TBaseArtPenRegion> NewPenRegion() const override { return std::make_unique<Region>(); }
};

class TBaseArtPenMeta : public TBaseRectMeta {
  BOARD_META(TBaseArtPenMeta, TBaseRectMeta)
 public:
  ~TBaseArtPenMeta() override;

  zorv::TZorvPenEx* PenEx() const { return penEx_.get(); }
  // Copies the pen (without reacting to the copy), then PenChanged.
  void SetPenEx(zorv::TZorvPenEx* value);
  zorv::TZorvPenEx* GetPenEx() const override { return penEx_.get(); }
  virtual TBaseArtPenRegion* GetPenRegion() const = 0;

  // A width other than the region's nib width rebuilds the region from the points; a colour
  // change rebuilds nothing.
  void PenChanged();
  // The points' bounds united with the region's.
  platform::gdiplus::RectF CalcShape() override;
  // The region's bounds and a pixel more for its smoothed edges (nothing drawn: empty).
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  // The region filled with the pen's brush.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The points stretched, then the region rebuilt from them (the nib width is kept).
  void Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
            bool backup) override;
  // The creation points, and a copy of the design data's pen (nothing rebuilt).
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  bool IsHandWritingHidden() const override;
  bool IsPenStrokeMeta() const override { return true; }
  void Offset(float dx, float dy) override;
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;
  // The pen copied without reacting to it.
  void Assign(const platform::TPersistent* source) override;
  // Stored region data the GDI+ layer refuses is rebuilt from the stored points.
  void LoadFromXmlNode(platform::XmlNode node) override;
  // The region stamped along the points at the pen's width, as the pen's creation stamps
  // them: for an object whose points another class's protocol gathered, so the pen has no
  // creation region for it.
  void StampOwnPoints();

 protected:
  explicit TBaseArtPenMeta(TContainer* owner);
  void Rebuild();

 private:
  void hookPen();
  std::unique_ptr<zorv::TZorvPenEx> penEx_;
};

class TMaobiPenMeta : public TBaseArtPenMeta {
  BOARD_META(TMaobiPenMeta, TBaseArtPenMeta)
 public:
  explicit TMaobiPenMeta(TContainer* owner);
  ~TMaobiPenMeta() override;
  TMaobiRegion* PenRegion() const { return region_.get(); }
  TBaseArtPenRegion* GetPenRegion() const override { return region_.get(); }
  // The base's, then the pen id's creation region snapped to pixels (its nib width stays);
  // without one, the region stamped along the points.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;

 private:
  std::unique_ptr<TMaobiRegion> region_;
};

class TPaibiPenMeta : public TBaseArtPenMeta {
  BOARD_META(TPaibiPenMeta, TBaseArtPenMeta)
 public:
  explicit TPaibiPenMeta(TContainer* owner);
  ~TPaibiPenMeta() override;
  TPaibiRegion* PenRegion() const { return region_.get(); }
  TBaseArtPenRegion* GetPenRegion() const override { return region_.get(); }
  // The base's, then the pen id's creation region object copied whole; without one, the
  // region stamped along the points.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;

 private:
  std::unique_ptr<TPaibiRegion> region_;
};

class TSoftPenMeta : public TBaseArtPenMeta {
  BOARD_META(TSoftPenMeta, TBaseArtPenMeta)
 public:
  explicit TSoftPenMeta(TContainer* owner);
  ~TSoftPenMeta() override;
  TSoftPenRegion* PenRegion() const { return region_.get(); }
  TBaseArtPenRegion* GetPenRegion() const override { return region_.get(); }
  // The base's, then the pen id's creation region object copied whole; without one, the
  // region stamped along the points.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;

 private:
  std::unique_ptr<TSoftPenRegion> region_;
};

}  // namespace boardctrl
