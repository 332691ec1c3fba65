// The board document's edits of the selection: delete, group, ungroup, lock, unlock, alpha,
// and the move, turn and stretch that run live while the pointer drags and record once when
// it ends. Each edit is one undo record unless NoUndo, added before the edit with the
// selection as SelsBefore and given SelsAfter once it is done.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>

#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/eraser_point_list.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/line_metas.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

template <class R>
R* startRecord(TRuvoGraphic& doc) {
  if (doc.NoUndo) return nullptr;
  TReUndoChain& chain = *doc.ReUndoChain();
  R* record = chain.Add(std::make_unique<R>(&chain));
  record->StoreSelsBefore();
  return record;
}

std::vector<TContainer*> selectedWhere(const TSelectContList& selection, bool locked) {
  std::vector<TContainer*> found;
  for (int i = 0; i < selection.Count(); ++i)
    if (selection.GetCont(i)->Prop()->Locked == locked) found.push_back(selection.GetCont(i));
  return found;
}

std::vector<TContainer*> unlocked(const TSelectContList& selection) { return selectedWhere(selection, false); }

// What a move or a stretch changes: the unlocked containers, constructions only alone (with
// others they follow the objects they are built from).
std::vector<TContainer*> transformed(const TSelectContList& selection) {
  std::vector<TContainer*> found = unlocked(selection);
  if (selection.Count() > 1) std::erase_if(found, [](const TContainer* c) { return c->IsConstruction(); });
  return found;
}

std::unique_ptr<TContainerList> copiesOfAll(const std::vector<TContainer*>& containers) {
  auto copies = std::make_unique<TContainerList>();
  for (const TContainer* container : containers) copies->Add(container->Clone());
  return copies;
}

std::vector<std::string> guidsOf(const std::vector<TContainer*>& containers) {
  std::vector<std::string> guids;
  for (const TContainer* c : containers) guids.push_back(c->Prop()->GUID);
  return guids;
}

void putFloat(std::string& bytes, float value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }

void putPoints(std::string& bytes, const zorv::TZorvPointFList& points) {
  putFloat(bytes, static_cast<float>(points.Count()));
  for (int i = 0; i < points.Count(); ++i) {
    const gp::PointF point = points.GetPointAt(i);
    putFloat(bytes, point.X);
    putFloat(bytes, point.Y);
  }
}

void putGeometry(std::string& bytes, const TContainer& container) {
  const TRuvoLinkPointList& links = *container.LinkPoints();
  putFloat(bytes, static_cast<float>(links.Count()));
  for (int i = 0; i < links.Count(); ++i) {
    putFloat(bytes, links.GetPoint(i)->GetX());
    putFloat(bytes, links.GetPoint(i)->GetY());
  }
  if (const TBaseMeta* meta = container.Meta()) {
    putPoints(bytes, *meta->PaintPoints());
    putPoints(bytes, *meta->AdjustPoints());
    const TEraserPointListStack& erased = *meta->ExcludePoints();
    putFloat(bytes, static_cast<float>(erased.Count()));
    for (int i = 0; i < erased.Count(); ++i) putPoints(bytes, erased.Items(i).Points);
  }
  const TContainerList& children = *container.ChildConts();
  for (int i = 0; i < children.Count(); ++i) putGeometry(bytes, *children.GetCont(i));
}

// A digest of where the containers' points lie: a live step's result is told from any later
// move, turn, stretch or erasing of them, whoever made it.
std::size_t geometryOf(const std::vector<TContainer*>& containers) {
  std::string bytes;
  for (const TContainer* container : containers) putGeometry(bytes, *container);
  return std::hash<std::string>{}(bytes);
}

// Whether an end of a moved line lies on a link point without being bound to one: the move's
// binding changes it. Owners gets the page containers holding those link points that did
// not move themselves.
bool bindsAnew(const TContainerList& page, const std::vector<TContainer*>& moved, std::vector<TContainer*>& owners) {
  bool anew = false;
  const auto ownerAt = [&page](gp::PointF end) -> TContainer* {
    for (int i = page.Count() - 1; i >= 0; --i)
      if (page.GetCont(i)->FindLinkPointAt(end)) return page.GetCont(i);
    return nullptr;
  };
  for (const TContainer* container : moved) {
    const auto* line = dynamic_cast<const TBaseLineMeta*>(container->Meta());
    if (!line || line->PaintPoints()->Count() == 0) continue;
    const TShapePointList& points = *line->PaintPoints();
    for (const auto& [guid, end] : {std::pair{&line->StartLinkPtGUID, points.FirstPoint()},
                                    std::pair{&line->EndLinkPtGUID, points.LastPoint()}}) {
      TContainer* owner = guid->empty() ? ownerAt(end) : nullptr;
      if (!owner) continue;
      anew = true;
      if (std::find(moved.begin(), moved.end(), owner) == moved.end() &&
          std::find(owners.begin(), owners.end(), owner) == owners.end())
        owners.push_back(owner);
    }
  }
  return anew;
}

// Lock or unlock: the selected containers in the other state are switched and listed.
template <class R>
void switchLock(TRuvoGraphic& doc, bool locked) {
  const std::vector<TContainer*> members = selectedWhere(doc.Selection(), !locked);
  if (members.empty()) return;
  auto* record = startRecord<R>(doc);
  for (TContainer* container : members) container->Prop()->Locked = locked;
  if (record) {
    record->SetSourceGUIDs(guidsOf(members));
    record->StoreSelsAfter();
  }
  doc.DoChange(gcfContent);
}

}  // namespace

TContainerList* TRuvoGraphic::ZoomSnapshot() const {
  const auto found = zoomStarts_.find(Selections()->CurrentPenId());
  return found == zoomStarts_.end() ? nullptr : found->second.copies.get();
}

bool TRuvoGraphic::dragContinues(const TDragStart& start, const std::vector<TContainer*>& containers) const {
  return !start.guids.empty() && start.guids == guidsOf(containers) && start.leftAs == geometryOf(containers) &&
         start.changesAt == changesOfCurrentPen();
}

TRuvoGraphic::TDragStart TRuvoGraphic::newDragStart(const std::vector<TContainer*>& containers) const {
  return {guidsOf(containers), NoUndo ? nullptr : copiesOfAll(containers), 0, changesOfCurrentPen()};
}

std::uint64_t TRuvoGraphic::changesOfCurrentPen() const {
  const auto changes = changesByPen_.find(Selections()->CurrentPenId());
  return changes == changesByPen_.end() ? 0 : changes->second;
}

void TRuvoGraphic::forgetCont(TContainer* container) { ForgetConts({container}); }

void TRuvoGraphic::takeOffPage(int index, TContReUndoDelete* record) {
  TContainerList& page = *CurrentConts();
  TContainer* container = page.GetCont(index);
  if (auto* media = dynamic_cast<TBaseFrameMeta*>(container->Meta()); media && media->Frame())
    media->Frame()->CloseFrame();
  // What the container owns goes with it; the record's undo shows it again.
  container->SetOwnedHidden(true);
  // The pieces of an eraser pass held over it are no erasure of its own: undone or saved, it
  // shows whole.
  if (TBaseMeta* meta = container->Meta()) meta->CancelTempErase();
  forgetCont(container);
  page.Extract(container);
  std::unique_ptr<TContainer> extracted(container);
  if (record) {
    record->AddTaken(std::move(extracted), index);
  } else {
    freeCont(std::move(extracted));
  }
}

void TRuvoGraphic::freeCont(std::unique_ptr<TContainer> container) {
  TContSet freed;
  AddWithChildren(freed, container.get());
  chain_->ForgetConts(freed);
}

void TRuvoGraphic::DeleteSelection() {
  TSelectContList& selection = Selection();
  if (!selection.HasUnlocked()) return;
  std::unordered_set<const TContainer*> selected;
  for (int i = 0; i < selection.Count(); ++i) selected.insert(selection.GetCont(i));
  auto* record = startRecord<TContReUndoDelete>(*this);
  TContainerList& page = *CurrentConts();
  // From the last to the first: the record's indexes put them back in reverse.
  for (int i = page.Count() - 1; i >= 0; --i) {
    TContainer* container = page.GetCont(i);
    if (container->Prop()->Locked || !selected.contains(container)) continue;
    takeOffPage(i, record);
  }
  selection.Clear();
  HotIndex = -2;
  if (record) record->StoreSelsAfter();
  DoChange(gcfContent | gcfSelection);
}

void TRuvoGraphic::GroupSelection() {
  TSelectContList& selection = Selection();
  if (selection.GroupableCount() < 2) return;
  TContainerList& page = *CurrentConts();
  // In page order, so that undoing puts each back at its index.
  std::vector<TContainer*> members;
  std::vector<int> indexes;
  for (int i = 0; i < page.Count(); ++i) {
    TContainer* container = page.GetCont(i);
    if (!container->Prop()->Locked && selection.IndexOf(container) >= 0) {
      members.push_back(container);
      indexes.push_back(i);
    }
  }
  auto* record = startRecord<TContReUndoGroup>(*this);
  auto made = std::make_unique<TContainer>();
  TContainer* group = made.get();
  page.Add(std::move(made));
  if (record) {
    record->SetRoot(group);
    record->SetSourceGUIDs(guidsOf(members));
    for (int index : indexes) record->SourceIndexes()->Add(std::make_unique<zorv::TIntObj>(index));
  }
  selection.Clear();
  for (TContainer* member : members) {
    forgetCont(member);
    page.Extract(member);
    group->ChildConts()->Add(member);
  }
  group->EnsureBounds();
  selection.AddCont(group);
  selection.UpdateFrame(TFrameRotation::Reset);
  if (record) record->StoreSelsAfter();
  DoChange(gcfContent);
}

void TRuvoGraphic::UngroupSelection() {
  TSelectContList& selection = Selection();
  ZORV_ASSERT(selection.Count() == 1 && selection.GetCont(0)->ChildConts()->Count() > 1,
              "ungroup: the selection is not one group");
  TContainer* group = selection.GetCont(0);
  if (group->Prop()->Locked) return;
  TContainerList& page = *CurrentConts();
  const int index = page.IndexOf(group);
  ZORV_ASSERT(index >= 0, "ungroup: the group is not on the current page");
  auto* record = startRecord<TContReUndoUngroup>(*this);
  forgetCont(group);
  std::vector<TContainer*> children;
  TContainerList& childList = *group->ChildConts();
  while (childList.Count() > 0) {
    auto* child = static_cast<TContainer*>(childList.Extract(childList.GetCont(0)));
    page.Add(child);
    selection.AddCont(child);
    children.push_back(child);
  }
  page.Extract(group);
  std::unique_ptr<TContainer> extracted(group);
  if (record) {
    record->RootContIndex = index;
    record->SetSourceGUIDs(guidsOf(children));
    record->HoldRoot(std::move(extracted));
  } else {
    freeCont(std::move(extracted));
  }
  selection.UpdateFrame(TFrameRotation::Reset);
  if (record) record->StoreSelsAfter();
  DoChange(gcfContent);
}

void TRuvoGraphic::LockSelection() { switchLock<TContReUndoLock>(*this, true); }
void TRuvoGraphic::UnlockSelection() { switchLock<TContReUndoUnlock>(*this, false); }

void TRuvoGraphic::SetSelectionAlpha(std::uint8_t alpha) {
  TSelectContList& selection = Selection();
  const std::vector<TContainer*> members = unlocked(selection);
  if (members.empty()) return;
  auto* record = startRecord<TContReUndoAll>(*this);
  for (TContainer* container : members) {
    if (record) record->OldContList()->Add(container->Clone());
    container->SetAlpha(alpha);
    if (record) record->NewContList()->Add(container->Clone());
  }
  selection.UpdateFrame(TFrameRotation::Keep);
  if (record) record->StoreSelsAfter();
  DoChange(gcfContent);
}

void TRuvoGraphic::OffsetSelection(bool dragging, float dx, float dy, bool bindLineEnds) {
  TSelectContList& selection = Selection();
  if (!selection.HasUnlocked()) return;
  const std::vector<TContainer*> moved = transformed(selection);
  if (dragging) {
    for (TContainer* container : moved) container->Offset(dx, dy);
    return;
  }
  // The record names what the drag moved, so its undo moves back a construction moved alone
  // and leaves one that stayed beside others.
  if (moved.empty()) return;
  if (bindLineEnds) {
    std::vector<TContainer*> owners;
    if (!NoUndo && bindsAnew(*CurrentConts(), moved, owners)) {
      recordOffsetBinding(moved, owners, dx, dy);
      return;
    }
    for (TContainer* container : moved)
      if (auto* line = dynamic_cast<TBaseLineMeta*>(container->Meta())) BindLineEnds(*line, false);
  }
  if (auto* record = startRecord<TContReUndoOffset>(*this)) {
    record->OffsetX = dx;
    record->OffsetY = dy;
    for (TContainer* container : moved) NameCont(*record->Conts(), container);
    record->StoreSelsAfter();
  }
  selection.UpdateFrame(TFrameRotation::Keep);
  DoChange(gcfContent);
}

void TRuvoGraphic::recordOffsetBinding(const std::vector<TContainer*>& moved, const std::vector<TContainer*>& owners,
                                       float dx, float dy) {
  auto* record = startRecord<TContReUndoAll>(*this);
  for (TContainer* container : moved) {
    // As it was before the drag: shifted back (a bound end is placed again by the undo's
    // rebinding).
    std::unique_ptr<zorv::TXmlPersistent> copy = container->Clone();
    static_cast<TContainer&>(*copy).Offset(-dx, -dy);
    record->OldContList()->Add(std::move(copy));
  }
  for (TContainer* owner : owners) record->OldContList()->Add(owner->Clone());
  for (TContainer* container : moved)
    if (auto* line = dynamic_cast<TBaseLineMeta*>(container->Meta())) BindLineEnds(*line, false);
  for (TContainer* container : moved) record->NewContList()->Add(container->Clone());
  for (TContainer* owner : owners) record->NewContList()->Add(owner->Clone());
  Selection().UpdateFrame(TFrameRotation::Keep);
  record->StoreSelsAfter();
  DoChange(gcfContent);
}

void TRuvoGraphic::RotateSelection(gp::PointF centre, bool dragging, float angle) {
  TSelectContList& selection = Selection();
  // A turn about no point (or by no angle) would make every container and its record no number.
  if (!std::isfinite(centre.X) || !std::isfinite(centre.Y) || !std::isfinite(angle)) return;
  if (!selection.HasUnlocked()) return;
  std::vector<TContainer*> turned = unlocked(selection);
  std::erase_if(turned, [](const TContainer* c) { return c->IsConstruction(); });
  const int pen = Selections()->CurrentPenId();
  if (dragging) {
    // The copies of the first step are what the record's first undo puts back exactly.
    TDragStart& start = turnStarts_[pen];
    if (!dragContinues(start, turned)) start = newDragStart(turned);
    selection.Frame()->Rotate(centre, angle);
    for (TContainer* container : turned) container->Rotate(centre, angle);
    for (int i = 0; i < selection.Count(); ++i) selection.GetCont(i)->UpdateBounds();
    start.leftAs = geometryOf(turned);
    return;
  }
  std::unique_ptr<TContainerList> before;
  if (const auto found = turnStarts_.find(pen); found != turnStarts_.end()) {
    if (dragContinues(found->second, turned)) before = std::move(found->second.copies);
    turnStarts_.erase(found);
  }
  if (auto* record = startRecord<TContReUndoRotate>(*this)) {
    record->RotateCenter = centre;
    record->DiffRadian = angle;
    for (TContainer* container : turned) NameCont(*record->Conts(), container);
    if (before) record->KeepBefore(std::move(before));
    record->StoreSelsAfter();
  }
  selection.UpdateFrame(TFrameRotation::Keep);
  DoChange(gcfContent);
}

void TRuvoGraphic::ZoomSelection(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1,
                                 float rate2, bool dragging) {
  TSelectContList& selection = Selection();
  if (!selection.HasUnlocked()) return;
  const std::vector<TContainer*> zoomed = transformed(selection);
  const int pen = Selections()->CurrentPenId();
  if (dragging) {
    // The first step of a drag keeps what the drag starts from, for the record of its end.
    TDragStart& start = zoomStarts_[pen];
    if (!dragContinues(start, zoomed)) {
      // Each live step starts from the containers' own backups of the first one: those a drag
      // that never ended left are dropped, and this drag starts from the points as they are.
      for (TContainer* container : zoomed) container->DropZoomBackup();
      start = newDragStart(zoomed);
    }
    for (TContainer* container : zoomed) container->ZoomBy(line1, line2, rate1, rate2, true);
    start.leftAs = geometryOf(zoomed);
    return;
  }
  std::unique_ptr<TContainerList> before;
  if (const auto found = zoomStarts_.find(pen); found != zoomStarts_.end()) {
    if (dragContinues(found->second, zoomed)) before = std::move(found->second.copies);
    zoomStarts_.erase(found);
  }
  auto* record = startRecord<TContReUndoAll>(*this);
  if (record) {
    // Without a live step the containers are as they were before.
    if (before)
      record->OldContList()->AddList(*before);
    else
      for (TContainer* container : zoomed) record->OldContList()->Add(container->Clone());
  }
  // Without a backup the model's zoom only ends a drag, keeping its last step; a container
  // that had no live step is zoomed here.
  for (TContainer* container : zoomed) {
    container->ZoomBy(line1, line2, rate1, rate2, false);
    if (record) record->NewContList()->Add(container->Clone());
  }
  selection.UpdateFrame(TFrameRotation::Keep);
  if (record) record->StoreSelsAfter();
  DoChange(gcfContent);
}

}  // namespace boardctrl
