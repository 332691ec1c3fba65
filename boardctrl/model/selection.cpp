#include "boardctrl/model/selection.h"

#include <cmath>
#include <exception>
#include <span>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "boardctrl/model/cursor_shapes.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/table_meta.h"
#include "platform/assert.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/status.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
using zorv::TZorvGDIPfn;

namespace {

constexpr int kPointDragCursor = 314;
// DragPart values a meta's HitAdjustPoint may report.
constexpr std::uint8_t kPartText = 3;
constexpr std::uint8_t kPartGridLine = 4;
// GetAllowedOps bit: the frame offers rotation.
constexpr std::uint8_t kAllowRotate = 0x02;
// A picture side beyond this is refused: the union comes from document geometry.
constexpr float kMaxPictureSide = 16384;

// A point whose construction has no solution has no place to frame.
bool leftOutOfFrame(const TContainer& container) {
  const TBaseMeta* meta = container.Meta();
  return meta && meta->IsPointMeta() && !meta->IsValid();
}

// The box of the containers' quadrilaterals in a frame turned by the angle, turned back into
// place; for angle 0 the union of their bounds. A selection or a group's children.
template <class List>
void fitTurnedBox(const List& containers, float angle, zorv::TZorvQuadRightAngle& quad) {
  std::vector<gp::PointF> corners;
  for (int i = 0; i < containers.Count(); ++i) {
    const TContainer& container = *containers.GetCont(i);
    if (leftOutOfFrame(container)) continue;
    for (gp::PointF p : container.BoundsQuad().GetPoints()) corners.push_back(p);
  }
  const gp::RectF bounds = TZorvGDIPfn::PointsBounds(corners);
  if (zorv::IsZeroSingle(angle)) {
    quad.SetRect(bounds);
    return;
  }
  // Any pivot gives the same box; one amid the corners keeps the rounding small.
  const gp::PointF pivot{bounds.X + bounds.Width / 2, bounds.Y + bounds.Height / 2};
  for (gp::PointF& p : corners) p = TZorvGDIPfn::RotatePointAbout(pivot, p, -angle);
  quad.SetRect(TZorvGDIPfn::PointsBounds(corners));
  quad.RotateAboutPoint(pivot, angle);
}

bool holdsCompasses(const TContainer& container) {
  if (const TBaseMeta* meta = container.Meta()) return meta->IsCompassesMeta();
  const TContainerList& children = *container.ChildConts();
  for (int i = 0; i < children.Count(); ++i)
    if (holdsCompasses(*children.GetCont(i))) return true;
  return false;
}

const std::string& linkValue(const TContainerProp& prop) {
  static const std::string none;
  switch (prop.UrlType) {
    case cutWebsite: return prop.UrlValueWebsite;
    case cutFileName: return prop.UrlValueFileName;
    case cutGotoPage: return prop.UrlValueGotoPageGUID;
    default: return none;
  }
}

// A container the selection lets go of; a table stops editing its cell, so that of two tables
// edited in turn only the selected one shows the caret.
void unselect(TContainer& container) {
  container.Selected = false;
  if (auto* table = dynamic_cast<TTableMeta*>(container.Meta())) table->CellEditing = false;
}

}  // namespace

// --- TSelectContList

ZORV_PUBLISHED(TSelectContList)


TSelectContList::TSelectContList(int penId) : frame_(std::make_unique<TStretchRotatePoints>()), penId_(penId) {
  SetOwnsObjects(false);
}

TSelectContList::~TSelectContList() = default;

int TSelectContList::AddCont(TContainer* container) {
  ZORV_ASSERT(container != nullptr, "no container to select");
  // The list would take the container's change hook; the page that owns it keeps it.
  platform::TNotifyEvent hook = container->OnChange;
  container->Selected = true;
  const int index = Add(container);
  container->OnChange = std::move(hook);
  return index;
}

void TSelectContList::DeleteCont(int index) {
  unselect(*GetCont(index));
  Delete(index);
}

void TSelectContList::RemoveCont(TContainer* container) {
  if (!container) return;
  unselect(*container);
  platform::TNotifyEvent hook = container->OnChange;
  if (Extract(container)) container->OnChange = std::move(hook);
}

void TSelectContList::InsertCont(int index) { Move(index, 0); }

void TSelectContList::Clear() {
  FrameFlags = 0;
  for (int i = 0; i < Count(); ++i) unselect(*GetCont(i));
  zorv::TXmlObjectListOf<TContainer>::Clear();
}

std::vector<std::string> TSelectContList::GetGUIDs() const {
  std::vector<std::string> guids;
  for (int i = 0; i < Count(); ++i) guids.push_back(GetCont(i)->Prop()->GUID);
  return guids;
}

int TSelectContList::GroupableCount() const {
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    const TContainer& container = *GetCont(i);
    // A table is never grouped with anything.
    if (container.Meta() && container.Meta()->IsTableMeta()) return 1;
    if (!container.Prop()->Locked) ++count;
  }
  return count;
}

int TSelectContList::GroupState() const {
  // The formats of the board the selected containers lie on.
  TBoardHost* board = Count() > 0 ? GetCont(0)->Host() : nullptr;
  if (!board || !board->Pens().Designs().Current().Formats()->GroupIconEnabled) return 0;
  if (Count() == 1 && !GetCont(0)->Meta()) return 1;
  return CanGroup() ? 2 : 0;
}

bool TSelectContList::HasCompasses() const {
  for (int i = 0; i < Count(); ++i)
    if (holdsCompasses(*GetCont(i))) return true;
  return false;
}

bool TSelectContList::HasLocked() const {
  for (int i = 0; i < Count(); ++i)
    if (GetCont(i)->Prop()->Locked) return true;
  return false;
}

bool TSelectContList::HasUnlocked() const {
  for (int i = 0; i < Count(); ++i)
    if (!GetCont(i)->Prop()->Locked) return true;
  return false;
}

bool TSelectContList::HasUrl() const { return Count() == 1 && !linkValue(*GetCont(0)->Prop()).empty(); }

TFrameSelectionState TSelectContList::FrameState() const {
  return {GroupState(), !HasUnlocked(), HasUrl()};
}

int TSelectContList::GetHitOperation() const { return frame_->HandleHit ? frame_->GetHitOperation() : kOpNone; }

int TSelectContList::CursorAt(float x, float y) {
  // GetHitOperation answers for this point only, also where the frame is not asked.
  frame_->HandleHit = false;
  // A locked entry offers nothing of its own; its frame still offers the menu and the padlock
  // it draws (and nothing else), or a locked container could not be unlocked from its frame.
  if (Count() == 1 && !GetCont(0)->Prop()->Locked) {
    TContainer& container = *GetCont(0);
    // Handles live in the container's unturned frame.
    const gp::PointF turned = TZorvGDIPfn::RotatePointAbout(container.BoundsQuad().GetBounds().GetCenter(), {x, y},
                                                            -container.Prop()->Degree()->GetRadian());
    if (TBaseMeta* meta = container.Meta()) {
      if (meta->HitAdjustPoint(turned.X, turned.Y)) {
        if (meta->DragMode != 0) return kPointDragCursor;
        if (meta->DragPart == kPartText) return kCursorIBeam;
        if (meta->DragPart == kPartGridLine) {
          const int cursor = frame_->MouseDown(FrameState(), x, y);
          if (cursor != kCursorDefault) return cursor;
          // Row lines come first in a table's line numbering.
          return meta->DragIndex <= meta->TableRows() ? kCursorVSplit : kCursorHSplit;
        }
        if (meta->DragPart != 0) return kCursorHandPoint;
      }
      // Lines other than straight ones are changed through their own handles only.
      if (meta->IsLineMeta() && !meta->IsBeelineMeta()) return kCursorDefault;
    }
    int handleCode = -1;
    TContainer* innerOpContainer = nullptr;
    const int cursor = container.HitInnerOpPoint(turned.X, turned.Y, handleCode, innerOpContainer);
    if (cursor != kCursorDefault) return cursor;
  }
  return frame_->MouseDown(FrameState(), x, y);
}

void TSelectContList::UpdateFrame(TFrameRotation rotation) {
  if (Count() == 0) return;
  const bool showRotateCentre = rotation == TFrameRotation::Keep && frame_->ShowRotateCenter();
  FrameFlags = kFrameOutline;
  zorv::TZorvQuadRightAngle quad;
  float angle = 0;
  if (Count() > 1) {
    FrameFlags |= kFrameSides | kFrameRotate | kFrameCorners;
    if (rotation == TFrameRotation::Keep && !zorv::IsZeroSingle(frame_->RotationAngle)) angle = frame_->RotationAngle;
    fitTurnedBox(*this, angle, quad);
  } else if (const TContainer& single = *GetCont(0); single.Meta() || single.ChildConts()->Count() == 0) {
    FrameFlags |= kFrameSides | kFrameRotate | kFrameSingle | kFrameCorners;
    if (single.Meta() && !(single.Meta()->GetAllowedOps() & kAllowRotate)) FrameFlags &= ~kFrameRotate;
    const auto& c = single.BoundsQuad().GetPoints();
    quad.SetCorners(c[0], c[1], c[2], c[3]);
    angle = single.Prop()->Degree()->GetRadian();
  } else {
    // A group: the box of its children, turned with it.
    FrameFlags |= kFrameSides | kFrameRotate | kFrameCorners;
    angle = single.Prop()->Degree()->GetRadian();
    fitTurnedBox(*single.ChildConts(), angle, quad);
  }
  frame_->RotationAngle = angle;
  frame_->SetFrame(quad, TRotateCentre::Hide);
  frame_->SetShowRotateCenter(showRotateCentre);
}

bool TSelectContList::DrawToImage(gp::Bitmap& picture) const {
  if (Count() == 0) return false;
  std::vector<gp::PointF> corners;
  for (int i = 0; i < Count(); ++i) {
    gp::RectF r;
    try {
      const gp::Region& region = GetCont(i)->HitRegion();
      if (region.isEmpty()) continue;
      r = region.bounds();
    } catch (const gp::Error&) {
      continue;  // geometry that GDI+ refuses is left out of the drawing too
    }
    corners.push_back({r.X, r.Y});
    corners.push_back({r.X + r.Width, r.Y + r.Height});
  }
  const gp::RectF bounds = TZorvGDIPfn::PointsBounds(corners);
  if (!std::isfinite(bounds.X) || !std::isfinite(bounds.Y) || !(bounds.Width < kMaxPictureSide) ||
      !(bounds.Height < kMaxPictureSide)) {
    platform::debugOutput("TSelectContList.DrawToImage: the selection is too large to draw");
    return false;
  }
  picture = gp::Bitmap(static_cast<int>(std::ceil(bounds.Width)) + 1, static_cast<int>(std::ceil(bounds.Height)) + 1);
  gp::Graphics graphics(picture);
  graphics.clear(0x00000000);
  graphics.translateTransform(-bounds.X, -bounds.Y);
  for (int i = 0; i < Count(); ++i) GetCont(i)->Draw(graphics, false, kPaintDraw);
  return true;
}

// --- TSelectContListList

ZORV_PUBLISHED(TSelectContListList)

TSelectContListList::TSelectContListList() {
  for (int id = 0; id < kFirstPens; ++id) AddList(id);
}

TSelectContListList::~TSelectContListList() = default;

TSelectContList& TSelectContListList::Current() { return Of(currentPenId_); }

TSelectContList& TSelectContListList::Of(int penId) {
  if (TSelectContList* list = FindByPenId(penId)) return *list;
  TSelectContList* added = AddList(penId);
  ZORV_ASSERT(added != nullptr, "no selection list for the pen");
  return *added;
}

TSelectContList* TSelectContListList::FindByPenId(int penId) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItems(i)->PenId() == penId) return GetItems(i);
  return nullptr;
}

void TSelectContListList::SetCurrent(int penId) {
  if (penId == currentPenId_) return;
  currentPenId_ = penId;
  if (!FindByPenId(penId)) AddList(penId);
}

TSelectContList* TSelectContListList::AddList(int penId) {
  // A pen change must never fail over the list of a new pen: the error is logged and the
  // pen goes on without a selection of its own until asked again.
  try {
    auto list = std::make_unique<TSelectContList>(penId);
    TSelectContList* added = list.get();
    Add(std::move(list));
    return added;
  } catch (const std::exception& e) {
    platform::debugOutput(std::string("TSelectContListList: no selection for pen ") + std::to_string(penId) + ": " +
                          e.what());
    return nullptr;
  }
}

}  // namespace boardctrl
