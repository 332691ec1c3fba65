#pragma once
// TBaseMeta: one drawable object of a board page (a stroke, a line, a shape, a picture, ...).
// A meta is always owned by one container (container.h), which adds identity, rotation and
// the hit region in page coordinates; the meta keeps its own geometry unrotated, in page
// pixels. Each meta class has a descriptor (meta_class.h) for what is done before an
// instance exists; a class declares it with BOARD_META and defines it with
// BOARD_META_CLASS / BOARD_META_BASE_CLASS in its source file.
//
// Classes built later are told apart through the kind queries (IsLineMeta, IsTableMeta...),
// false here and overridden by each class for itself and its descendants, so nothing in the
// model names a class that comes after it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/point_f_list.h"
#include "base/xml_object_list.h"
#include "boardctrl/foundation/ruvo_types.h"
#include "boardctrl/model/eraser_point_list.h"
#include "boardctrl/model/meta_class.h"
#include "boardctrl/model/shape_point_list.h"
#include "platform/gdiplus/region.h"

namespace zorv {
class TZorvBrushEx;
class TZorvLineF;
class TZorvPenEx;
}  // namespace zorv
namespace platform::gdiplus {
class Path;
}

// In the class body of every meta class, first thing: its property table and its descriptor.
#define BOARD_META(Class, Parent)                                   \
  ZORV_CLASS(Class, Parent)                                         \
 public:                                                            \
  static const ::boardctrl::TMetaClass& MetaClassInfo();            \
  const ::boardctrl::TMetaClass& MetaClass() const override { return Class::MetaClassInfo(); }

// In the source file: the descriptor of a concrete class (Descriptor is the class holding its
// class-level operations, usually its parent's descriptor class) ...
#define BOARD_META_CLASS(Class, Descriptor)                                                           \
  const ::boardctrl::TMetaClass& Class::MetaClassInfo() {                                             \
    static const ::boardctrl::TMetaClassOf<Class, Descriptor> info(Class::ClassInfo(),                \
                                                                   &inherited::MetaClassInfo());      \
    return info;                                                                                      \
  }
// ... and of a base class, which is never instantiated.
#define BOARD_META_BASE_CLASS(Class, Descriptor)                                            \
  const ::boardctrl::TMetaClass& Class::MetaClassInfo() {                                   \
    static const Descriptor info(Class::ClassInfo(), &inherited::MetaClassInfo());          \
    return info;                                                                            \
  }

namespace boardctrl {

class TBoardHost;
class TPenStates;

class TRuvoDesignData;

ZORV_ENUM(TOwnedModeEnum, omePointJoinLine, omePointRayLine, omeLineNodalPoint, omeLineSplittePoint,
          omeLineMidPoint, omeLinePlumb, omeLineParallel, omeLineExtLineStart, omeLineExtLineEnd, omeCirclePoint,
          omeCircleRadius, omeCircleDiameter, omeCircleSubtense, omeCircleTangentLine, omeCircleTangentOuter,
          omeCircleTangentInner, omeTriangleOuterCircle, omeTrianglerInnerCircle, omeTriangleAngleBisector,
          omeTriangleHeightLine, omeTriangleMidLine, omeTriangleMedianLine)

// A container constructed from a meta (a midpoint of a line, a tangent of a circle...), by GUID.
class TOwnedCont : public zorv::TXmlPersistent {
  ZORV_CLASS(TOwnedCont, zorv::TXmlPersistent)

 public:
  TOwnedCont() = default;
  std::string GUID;
  TOwnedModeEnum Mode = omePointJoinLine;
};

class TOwnedContList : public zorv::TXmlObjectListOf<TOwnedCont> {
  ZORV_CLASS(TOwnedContList, zorv::TXmlObjectListOf<TOwnedCont>)

 public:
  TOwnedContList() = default;
  TOwnedCont* GetItem(int index) const { return GetItems(index); }
  // The number of dependants hanging on the meta in that mode.
  int CountMode(TOwnedModeEnum mode) const;
};

// Paint flags.
inline constexpr std::uint32_t kPaintDraw = 0x0001;          // draw at all
inline constexpr std::uint32_t kPaintAntiAlias = 0x0002;     // smoothing on whatever AntiAlias says
inline constexpr std::uint32_t kPaintSelectedOutline = 0x0040;  // container outline (containers only)
inline constexpr std::uint32_t kPaintNoQuality = 0x0200;     // quality off (flood-fill rendering)
// Dashed pens draw solid (the flood filler's drawing of a page, so the traced areas have no gaps).
inline constexpr std::uint32_t kPaintSolidPens = 0x0400;

class TBaseMeta : public zorv::TXmlPersistent {
  ZORV_CLASS(TBaseMeta, zorv::TXmlPersistent)

 public:
  static const TMetaClass& MetaClassInfo();
  // The descriptor of the object's own class.
  virtual const TMetaClass& MetaClass() const { return MetaClassInfo(); }

  explicit TBaseMeta(TContainer* owner);
  ~TBaseMeta() override;

  TContainer* Owner() const { return owner_; }
  // The board whose page holds the meta (through its container, or the board its container
  // was made or read for), none off a board.
  TBoardHost* Host() const;
  // The pens of that board; none off a board.
  TPenStates* BoardPens() const;
  // The current design data of those pens; none off a board.
  TRuvoDesignData* BoardDesignData() const;

  // Published objects.
  zorv::TZorvPointFList* AdjustPoints() const { return adjustPoints_.get(); }
  TEraserPointListStack* ExcludePoints() const { return excludePoints_.get(); }
  TOwnedContList* OwnedConts() const { return ownedConts_.get(); }
  TShapePointList* PaintPoints() const { return paintPoints_.get(); }

  bool AntiAlias = true;
  bool GetShowScaleValue() const { return showScaleValue_; }
  void SetShowScaleValue(bool value) { showScaleValue_ = value; }
  // Persisted presentation effects; nothing here acts on them.
  TEffectControlsEnum EffectControlsType = eceToNone;
  std::int32_t EffectControlsSpeed = 5;
  bool SwitchEffectControls = true;
  bool FadeIn = false;
  bool FadeOut = false;

  // Point dragging state.
  int TempEraseLevel = 0;
  bool TempEraseActive = false;
  int DragIndex = -1;
  std::uint8_t DragMode = 0;  // 0 none, 1 an adjust point, 2 or 3 a paint point
  std::uint8_t DragPart = 0;  // sub-part found by a class's HitAdjustPoint
  platform::gdiplus::PointF DragStartMouse{0, 0};
  platform::gdiplus::PointF DragStartPoint{0, 0};

  // --- Virtual operations
  // Recomputes derived geometry; returns the bounds (here those of PaintPoints).
  virtual platform::gdiplus::RectF CalcShape();
  // A creation that spans less than a drag (|dx * dy| of the last two points below 6) gets
  // the default size: first point + (57, 57) when wide is true, + (95, 57) when false.
  virtual void ApplyDefaultSize(TShapePointList& points, bool wide) { ApplyBaseDefaultSize(points, wide); }
  // The base rule, for class-level creation that has no instance yet.
  static void ApplyBaseDefaultSize(TShapePointList& points, bool wide);
  // The labels of the meta's measures (lengths, angles), drawn with ShowScaleValue; none here.
  virtual void DrawScaleValue(platform::gdiplus::Graphics& graphics);
  // Where the labels DrawScaleValue draws lie (own unturned frame, measured as a paint
  // measures their text); an empty rectangle here, where none is drawn. A class that draws
  // labels tells their box with them.
  virtual std::optional<platform::gdiplus::RectF> ScaleValueBounds() const { return platform::gdiplus::RectF{}; }
  // The lower of the pen's and the fill brush's alpha; 255 without either.
  virtual std::uint8_t GetAlpha() const;
  virtual void SetAlpha(std::uint8_t alpha);
  virtual void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags);
  // Whether a point of the meta's hit area lies well inside `area` (own frame), told without
  // building the area: then the hit area meets it. False here: not known.
  virtual bool HitAreaPointWithin(const platform::gdiplus::RectF& /*area*/) const { return false; }
  // Whether the hit area (own frame) meets `area` (a rectangle with size), when the meta can
  // tell without building the area; nullopt here: not known.
  virtual std::optional<bool> HitAreaMeetsClearly(const platform::gdiplus::RectF& /*area*/) const {
    return std::nullopt;
  }
  // Where the page's pixels can change when the meta joins or leaves a page (own unturned
  // frame, pen and antialiasing included), when the meta can tell; nullopt here: anywhere.
  virtual std::optional<platform::gdiplus::RectF> DrawnBounds() const { return std::nullopt; }
  // Whether the meta's pixels can change within `part` (own frame) where its DrawnBounds meet
  // it, told more finely when the meta can (a curled stroke misses most of its box); true here.
  virtual bool MayDrawIn(const platform::gdiplus::RectF& /*part*/) const { return true; }
  // Whether every pixel the meta draws lies within half a pixel of its hit area (own frame), so
  // an area that its hit area keeps that far from shows nothing of it; false here: not known.
  virtual bool DrawsWithinHitArea() const { return false; }
  // Scaling perpendicular to two reference lines; see base_meta.cpp.
  virtual void Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
                    bool backup);
  // Forgets the points a live zoom started from (see TContainer::DropZoomBackup).
  virtual void DropZoomBackup();
  // CalcShape, result dropped; every change of the points ends here.
  virtual void ShapeChanged();
  virtual bool HasScaleValue() const { return false; }
  virtual bool IsPicture() const { return true; }
  virtual bool IsConstruction() const { return false; }
  virtual void SetBackColor(platform::gdiplus::ARGB /*color*/) {}
  virtual zorv::TZorvBrushEx* GetBrushEx() const { return nullptr; }
  virtual zorv::TZorvPenEx* GetPenEx() const { return nullptr; }
  // A meta made by mouse starts from its pen's design data and the points it was drawn
  // through, which it may take (they are left in no particular state): here PaintPoints :=
  // the points.
  virtual void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points);
  // The same from the design data's own creation points.
  void AssignDesignData(TRuvoDesignData& designData);
  virtual bool IsHandWritingHidden() const { return false; }
  // The last adjust point whose 32 x 32 box holds (x, y), edges included.
  virtual bool HitAdjustPoint(float x, float y);
  virtual void Offset(float dx, float dy);
  virtual TBaseMeta* GetGraphicMeta() { return nullptr; }
  // The hit area in the meta's own (unrotated) frame; empty here.
  virtual void GetHitRegion(platform::gdiplus::Region& region, bool includeFill);
  // That area where it meets `area` (own frame; a point is an area without size), built from
  // the geometry near it when the meta can do so without building the whole area (a long
  // stroke's is dear): within `area` the same as GetHitRegion. Nullopt here: the caller builds
  // the whole area.
  virtual std::optional<platform::gdiplus::Region> HitRegionNear(const platform::gdiplus::RectF& /*area*/,
                                                                 bool /*includeFill*/) const {
    return std::nullopt;
  }
  virtual void AdjustingMouseDown(std::uint8_t button, std::uint8_t shift, float x, float y);
  virtual void AdjustingMouseMove(std::uint8_t shift, float x, float y);
  virtual void AdjustingMouseUp(std::uint8_t button, std::uint8_t shift, float x, float y);
  // Bit 1: the selection frame offers rotation; bit 4: may join a rubber-band selection.
  virtual std::uint8_t GetAllowedOps() const { return 15; }
  // The cached outline of path metas (line hit tests); none here.
  virtual const platform::gdiplus::Path* GetPath() const { return nullptr; }

  // --- Kind queries of classes built on this one.
  virtual bool IsLineMeta() const { return false; }
  virtual bool IsBeelineMeta() const { return false; }
  virtual bool IsPointMeta() const { return false; }
  // A point meta may be invalid (its construction has no solution).
  virtual bool IsValid() const { return true; }
  virtual bool IsPenStrokeMeta() const { return false; }
  virtual bool IsTextMeta() const { return false; }
  virtual bool IsFrameMeta() const { return false; }
  virtual bool IsCompassesMeta() const { return false; }
  virtual bool IsTableMeta() const { return false; }
  virtual bool IsFuncCurveMeta() const { return false; }
  // The handle a function curve shows on its origin while it is the only selected object;
  // nothing for every other meta.
  virtual void DrawOriginHandle(platform::gdiplus::Graphics& /*graphics*/) {}
  // Where DrawOriginHandle paints (the meta's unturned frame).
  virtual platform::gdiplus::RectF OriginHandleBounds() const { return {}; }
  // Rows of a table meta; 0 for every other meta.
  virtual int TableRows() const { return 0; }

  // --- Interfaces
  // Draws the meta for its container (see base_meta.cpp); always true.
  bool Paint(platform::gdiplus::Graphics& graphics, bool outlineOnly, std::uint32_t flags);
  // Pushes an eraser stroke, stored in the meta's unrotated frame. Mode 0 with the eraser
  // pen's width, 1 (a rectangle from its first two points) or 2 (a polygon) with width 0.
  // While a temporary erase is active, the strokes above TempEraseLevel are replaced.
  void AddEraseStroke(const zorv::TZorvPointFList& points, std::uint8_t mode, float width);
  // Pushes one piece of an erase still being drawn: the pieces pile up above the level the
  // first one opened, until CancelTempErase drops them all. `segments`: see
  // TEraserPointListStack::Push.
  void AddTempEraseStroke(const zorv::TZorvPointFList& points, std::uint8_t mode, float width,
                          TEraserSegmentCache* segments = nullptr);
  void PopEraseStroke();
  void CancelTempErase();
  // Dependants are recalculated, each once and after its owners (construction_links.h):
  // each found container gets ConstructionFlag and UpdateBounds.
  void RecalcOwned();
  // The rotation of the owning container in radians (0 without owner).
  float OwnerRadian() const;

  // Published properties, then ShapeChanged.
  void Assign(const platform::TPersistent* source) override;
  // A new meta of the same class and owner, Assigned from this one.
  std::unique_ptr<zorv::TXmlPersistent> Clone() const override;
  // Older documents kept the paint points in a child "TShapePointList": read when
  // PaintPoints is empty after the published properties.
  void LoadFromXmlNode(platform::XmlNode node) override;

 private:
  void pushEraseStroke(const zorv::TZorvPointFList& points, std::uint8_t mode, float width,
                       TEraserSegmentCache* segments = nullptr);
  // The erased area (where the meta draws) when its bounds meet the part of the surface
  // `graphics` can still reach; null otherwise.
  const platform::gdiplus::Region* ErasedAreaMeetingClip(const platform::gdiplus::Graphics& graphics);
  std::uint8_t getAlphaProp() const { return GetAlpha(); }
  void setAlphaProp(std::uint8_t value) { SetAlpha(value); }

  TContainer* owner_;
  std::unique_ptr<zorv::TZorvPointFList> adjustPoints_, adjustBackup_;
  std::unique_ptr<TEraserPointListStack> excludePoints_, excludeBackup_;
  std::unique_ptr<TOwnedContList> ownedConts_;
  std::unique_ptr<TShapePointList> paintPoints_, paintBackup_;
  bool showScaleValue_ = false;
};

// The placeholder class of a container without meta: never created, never registered.
class TInsertNoneMeta : public TBaseMeta {
  BOARD_META(TInsertNoneMeta, TBaseMeta)
 public:
  using TBaseMeta::TBaseMeta;
};

// The rectangle spanned by points[index] and points[index + 1], normalised, drawn with the
// default locus pen unless computeOnly. A single point gives nothing (false); an index whose
// successor is outside the list fails with an assertion.
bool DrawDragRect(const zorv::TZorvPointFList& points, platform::gdiplus::Graphics& graphics, bool computeOnly,
                  int index, platform::gdiplus::RectF& rect);

}  // namespace boardctrl
