#pragma once
// TContainer: everything on a board page sits in one. A container holds one meta or, for a
// group, child containers; it carries the object's identity (GUID), rotation, locking and
// visibility, a hyperlink and the link points where lines attach, and keeps the bounding
// quadrilateral and the hit region in page coordinates. The meta's points stay unrotated: the
// container's Degree turns it when drawing and hit testing, about the centre of the bounds of
// the meta's PaintPoints.
//
// Documents are outside input: a container naming a class that is not registered, or naming
// one without its "Meta" child, fails to load with platform::AssertionFailed. A container list
// leaves such a container out (and one whose values do not fit its properties), logs it and
// loads the rest; a save then no longer holds it. Groups nest at most kMaxGroupDepth deep:
// a group deeper than that is left out the same way.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/degree.h"
#include "base/quadrilateral_f.h"
#include "base/xml_object_list.h"
#include "boardctrl/foundation/ruvo_types.h"
#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/link_points.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/region.h"

namespace boardctrl {

class TBoardHost;
class TContainerList;
class TRuvoPage;

class TContainerProp : public zorv::TXmlPersistent {
  ZORV_CLASS(TContainerProp, zorv::TXmlPersistent)

 public:
  // A new GUID.
  TContainerProp();
  ~TContainerProp() override;

  bool CanSelect = true;
  std::string ContName;
  zorv::TZorvDegree* Degree() const { return degree_.get(); }
  std::string GUID;
  bool Locked = false;
  std::string MetaClassName;  // written on save; empty for a group
  bool NeedHide = false;
  bool Perspective = false;   // in the page's see-through layer
  TContainerUrlType UrlType = cutNone;
  // Stored relative to the design data's DocFileName, held absolute.
  std::string UrlValueFileName;
  std::string UrlValueGotoPageGUID;
  std::string UrlValueWebsite;

  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 private:
  std::unique_ptr<zorv::TZorvDegree> degree_;
};

class TContainerInnerOp : public zorv::TXmlPersistent {
  ZORV_CLASS(TContainerInnerOp, zorv::TXmlPersistent)

 public:
  TContainerInnerOp() = default;
  bool CanOffsetX = false;
  bool CanOffsetY = false;
  bool CanZoom = false;
};

// Handle codes of the inner operations: corners 0-3 (symmetric resize), 4 the move handle.
inline constexpr int kInnerOpMove = 4;

class TContainer : public zorv::TXmlPersistent {
  ZORV_CLASS(TContainer, zorv::TXmlPersistent)

 public:
  static constexpr int kMaxGroupDepth = 64;

  TContainer();
  ~TContainer() override;

  TContainerList* ChildConts() const { return childConts_.get(); }
  TContainerInnerOp* InnerOp() const { return innerOp_.get(); }
  TRuvoLinkPointList* LinkPoints() const { return linkPoints_.get(); }
  TContainerProp* Prop() const { return prop_.get(); }
  TBaseMeta* Meta() const { return meta_.get(); }
  // The list that owns the container (a page's or a group's), none outside one.
  TContainerList* OwnerList() const { return ownerList_; }
  // The board whose page holds the container (boardctrl/model/board_host.h); off a board's
  // page, the board it was made or read for, or whose container it copies (SetBoard, Assign):
  // its meta reaches that board's pens while it is made. None otherwise.
  TBoardHost* Host() const;
  // Set before the meta is made, by what makes or reads the container for a board.
  void SetBoard(TBoardHost* board) { board_ = board; }
  const zorv::TZorvQuadRightAngle& BoundsQuad() const { return boundsQuad_; }
  // The hit area in page coordinates, built on the first read after the geometry changed: an
  // interactive zoom or turn recomputes the bounds on every move and is hit only after it.
  // GDI+ errors of the geometry reach the caller.
  const platform::gdiplus::Region& HitRegion() const;
  bool BoundsReady() const { return boundsReady_; }

  platform::gdiplus::PointF RotationCentre{-1000, 0};  // X -1000: unset
  bool Selected = false;
  bool ConstructionFlag = false;
  const void* AddUndo = nullptr;  // the canvas's undo record that added it; not owned

  // A meta of exactly that class is kept; otherwise a new one from the class's factory.
  void SetMetaClass(const TMetaClass& metaClass);
  // Null frees the meta; otherwise a meta of the source's class Assigned from it.
  void SetMeta(const TBaseMeta* source);

  // Once: BoundsReady, UpdateBounds, and the rotation centre when unset.
  void EnsureBounds();
  // Bounds, quadrilateral and hit region again; nothing before BoundsReady.
  platform::gdiplus::RectF UpdateBounds();
  bool Draw(platform::gdiplus::Graphics& graphics, bool outlineOnly, std::uint32_t flags);
  // Where Draw paints the container (page coordinates, its turn included) when its meta, or
  // every child's, can tell; nullopt: anywhere. A rectangle of no size: nothing.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const;
  // A rectangle of the meta's own frame where it shows on the page: the box of its corners
  // turned with the container (the rectangle itself when unturned).
  platform::gdiplus::RectF TurnedBounds(const platform::gdiplus::RectF& own) const;
  // Where Draw paints the outline alone (outlineOnly), as a dragged selection shows.
  platform::gdiplus::RectF OutlineBounds() const;
  // The inner operations' corner handles (left-top, right-top, right-bottom, left-bottom), in
  // the container's unturned frame: its width and height about the centre of its bounds, which
  // is the move handle. That frame shows turned about the same centre (UnturnedFrameBounds).
  std::array<platform::gdiplus::PointF, 4> InnerOpCorners() const;
  // A rectangle of the unturned frame where it shows on the page: the box of its corners turned
  // about the centre of the bounds (the rectangle itself when unturned).
  platform::gdiplus::RectF UnturnedFrameBounds(const platform::gdiplus::RectF& unturned) const;
  // Where DrawLinkPoints paints the container's link points and its children's, hot or not.
  platform::gdiplus::RectF LinkPointBounds() const;
  void DrawLinkPoints(platform::gdiplus::Graphics& graphics, const TRuvoLinkPoint* hot);
  bool HitTest(platform::gdiplus::PointF point, bool includeFill);
  bool IntersectsRect(const platform::gdiplus::RectF& rect) const;
  TContainer* FindContAt(platform::gdiplus::PointF point);
  TRuvoLinkPoint* FindLinkPointAt(platform::gdiplus::PointF point) const;
  TRuvoLinkPoint* FindLinkPointByGUID(std::string_view guid) const;
  // The cursor of the inner-operation handle under (x, y) in the unturned frame, the container's
  // own or a child's, 0 when none. The canvas draws the handles and drags them.
  int HitInnerOpPoint(float x, float y, int& handleCode, TContainer*& container);

  void Offset(float dx, float dy);
  // Radians; line metas never turn.
  void Rotate(platform::gdiplus::PointF centre, float angle);
  void ZoomBy(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2, bool backup);
  // Forgets where a live zoom (steps with backup) started, the points staying as they are: the
  // next live step starts from them. For a drag that never got its last call.
  void DropZoomBackup();
  float GetLeft() const;
  float GetTop() const;
  float GetWidth() const { return boundsQuad_.GetSideWidth(); }
  float GetHeight() const { return boundsQuad_.GetSideHeight(); }
  void SetLeft(float value);
  void SetTop(float value);
  void SetWidth(float value);
  void SetHeight(float value);
  float GetDegree() const { return prop_->Degree()->GetDegree(); }
  // The meta's alpha; a group's is its second child's, or its first's when it has one child
  // (255 when empty).
  std::uint8_t GetAlpha() const;
  void SetAlpha(std::uint8_t alpha);
  TBaseMeta* GetGraphicMeta() const { return meta_ ? meta_->GetGraphicMeta() : nullptr; }
  bool IsConstruction() const { return meta_ ? meta_->IsConstruction() : ConstructionFlag; }
  // Selectable, unlocked and holding a pen stroke (or a text while the design data says
  // texts are strokes); with a rectangle, also touching it.
  bool IsPenStroke(const platform::gdiplus::RectF* rect) const;
  // Dependants of the meta (or of every child) hidden and unselectable, or shown again.
  void SetOwnedHidden(bool hide);

  void Assign(const platform::TPersistent* source) override;
  std::unique_ptr<zorv::TXmlPersistent> Clone() const override;
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 private:
  // The centre of the bounds of the meta's PaintPoints, about which it turns.
  platform::gdiplus::PointF MetaCentre() const;
  platform::gdiplus::Matrix RotationMatrix() const;
  // HitTest of a container with a meta; GDI+ errors reach the caller.
  bool MetaHitTest(platform::gdiplus::PointF point, bool includeFill) const;

  std::unique_ptr<TContainerList> childConts_;
  mutable platform::gdiplus::Region hitRegion_ = platform::gdiplus::Region::empty();
  // The box of hitRegion_: hit tests of a page ask every container, and most are far away.
  mutable platform::gdiplus::RectF hitBounds_{0, 0, 0, 0};
  mutable bool hitStale_ = false;  // the geometry changed since hitRegion_ was built
  bool boundsReady_ = false;
  std::unique_ptr<TContainerInnerOp> innerOp_;
  std::unique_ptr<TRuvoLinkPointList> linkPoints_, linkPointsBackup_;
  std::unique_ptr<TBaseMeta> meta_;
  std::unique_ptr<TContainerProp> prop_;
  zorv::TZorvQuadRightAngle boundsQuad_;
  TContainerList* ownerList_ = nullptr;
  TBoardHost* board_ = nullptr;
  friend class TContainerList;
};

class TContainerList : public zorv::TXmlObjectListOf<TContainer> {
  ZORV_CLASS(TContainerList, zorv::TXmlObjectListOf<TContainer>)

 public:
  TContainerList() = default;
  // What holds the list: a group (its children) or a page (its containers); set once by the
  // holder.
  void SetHolder(TContainer* group) { holderGroup_ = group; }
  void SetHolder(TRuvoPage* page) { holderPage_ = page; }
  // The board of the page the list lies on; a list no page or group holds (one read or
  // built aside for a board) may be given its board. None off a board.
  TBoardHost* Host() const;
  void SetHost(TBoardHost* board) { board_ = board; }

  TContainer* GetCont(int index) const { return GetItems(index); }
  TContainer* Last() const { return Count() == 0 ? nullptr : GetItems(Count() - 1); }
  // Appends every container of the other list: when both own, the other list gives them up;
  // otherwise it keeps them (a non-owning list only names containers). Itself: nothing.
  void AddList(TContainerList& list);
  // Exact GUID compare, each container then its children, first to last.
  TContainer* FindByGUID(std::string_view guid) const;
  // The first container of this list (not its children) with the GUID, -1 when none; answered
  // through the index while a TGUIDIndexScope of the list is open.
  int IndexOfGUID(std::string_view guid) const;
  TContainer* FindContAt(platform::gdiplus::PointF point) const;
  TRuvoLinkPoint* FindLinkPointByGUID(std::string_view guid) const;
  TRuvoLinkPoint* FindLinkPointAt(platform::gdiplus::PointF point) const;
  // The union of every container's bounds; (0, 0, 0, 0) for an empty list.
  platform::gdiplus::RectF GetUnionBounds() const;
  // The topmost selectable container hit at the point, -1 when none.
  int IndexAt(platform::gdiplus::PointF point, bool skipSelected, bool includeFill) const;
  void DrawLinkPoints(platform::gdiplus::Graphics& graphics, const TRuvoLinkPoint* hot) const;
  bool HasFrameMeta() const;
  // Changes whenever a container joins the list or one of its containers takes a meta of another
  // class, and is never the same for two lists: what a walk found of the kinds of the
  // containers holds while it stays.
  std::uint64_t Revision() const { return revision_; }

  // Whether both lists hold containers of the same GUIDs in the same order.
  bool SameGUIDs(const TContainerList& other) const;
  // Containers of the same GUIDs in the same order take the source's state in place, their
  // children likewise, so whoever holds one of them (an undo record, a selection) keeps it;
  // otherwise the list becomes copies of the source's containers.
  void Assign(const platform::TPersistent* source) override;
  // Every element of "Items", whatever its name, is a container.
  void LoadFromXmlNode(platform::XmlNode node) override;

  // While open, IndexOfGUID of the list answers through a GUID index instead of a search: for
  // passes that look up many containers (rebinding a page's lines). The index keeps positions,
  // never containers: an answer is the list's current item at that position and only when it
  // still has the GUID; otherwise, or for a GUID the index lacks, the list is searched and the
  // index rebuilt, so containers added, removed or replaced during the pass are answered right.
  class TGUIDIndexScope {
   public:
    explicit TGUIDIndexScope(const TContainerList& list);
    ~TGUIDIndexScope();
    TGUIDIndexScope(const TGUIDIndexScope&) = delete;
    TGUIDIndexScope& operator=(const TGUIDIndexScope&) = delete;

    int IndexOfGUID(std::string_view guid);

   private:
    void rebuild();
    const TContainerList& list_;
    std::unordered_map<std::string, int> positions_;
    bool owns_ = false;  // false inside another open scope of the same list, which answers
    bool built_ = false;
  };

 private:
  void ItemAdopted(zorv::TXmlPersistent& item) override;
  void ItemLetGo(zorv::TXmlPersistent& item) override;
  int searchGUID(std::string_view guid) const;
  mutable TGUIDIndexScope* guidIndex_ = nullptr;
  TContainer* holderGroup_ = nullptr;
  TRuvoPage* holderPage_ = nullptr;
  TBoardHost* board_ = nullptr;
  static std::uint64_t nextRevision();
  std::uint64_t revision_ = nextRevision();
  friend class TContainer;
};

}  // namespace boardctrl
