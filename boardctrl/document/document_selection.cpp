// The board document's selection operations: by rectangle, all, by click on the container
// under the pointer, and dropping hidden hand-writing.

#include "boardctrl/document/ruvo_graphic.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// GetAllowedOps bit: the meta may join a rubber-band selection of several containers.
constexpr std::uint8_t kAllowRubberBand = 0x04;

bool joinsRubberBand(const TContainer& container) {
  // A group has no meta of its own and always joins.
  const TBaseMeta* meta = container.Meta();
  return !meta || (meta->GetAllowedOps() & kAllowRubberBand) != 0;
}

}  // namespace

void TRuvoGraphic::selectionChanged() {
  Selection().UpdateFrame(TFrameRotation::Reset);
  DoChange(gcfSelection);
}

void TRuvoGraphic::SelectInRect(bool add, const gp::RectF& rect) {
  TSelectContList& selection = Selection();
  bool changed = false;
  if (!add && selection.Count() > 0) {
    selection.Clear();
    changed = true;
  }
  const TContainerList& page = *CurrentConts();
  for (int i = 0; i < page.Count(); ++i) {
    TContainer* container = page.GetCont(i);
    if (!container->Prop()->CanSelect || selection.IndexOf(container) >= 0) continue;
    if (!container->IntersectsRect(rect)) continue;
    selection.AddCont(container);
    changed = true;
  }
  if (!changed) return;
  if (selection.Count() > 1)
    for (int i = selection.Count() - 1; i >= 0; --i)
      if (!joinsRubberBand(*selection.GetCont(i))) selection.DeleteCont(i);
  selectionChanged();
}

void TRuvoGraphic::SelectAll() {
  TSelectContList& selection = Selection();
  const TContainerList& page = *CurrentConts();
  if (selection.Count() == page.Count()) return;
  selection.Clear();
  for (int i = 0; i < page.Count(); ++i)
    if (page.GetCont(i)->Prop()->CanSelect) selection.AddCont(page.GetCont(i));
  selectionChanged();
}

void TRuvoGraphic::DeselectHiddenHandWriting() {
  TSelectContList& selection = Selection();
  bool changed = false;
  for (int i = selection.Count() - 1; i >= 0; --i) {
    const TBaseMeta* meta = selection.GetCont(i)->Meta();
    if (meta && meta->IsHandWritingHidden()) {
      selection.DeleteCont(i);
      changed = true;
    }
  }
  if (changed) selectionChanged();
}

int TRuvoGraphic::UpdateHotCont(float x, float y, bool skipSelected) {
  const TContainerList& page = *CurrentConts();
  int index = page.IndexAt({x, y}, skipSelected, false);
  if (index < 0) index = page.IndexAt({x, y}, skipSelected, true);
  if (index == HotIndex) return -1;
  HotIndex = index;
  return index >= 0 ? 1 : 0;
}

int TRuvoGraphic::ClickSelect(bool add, bool press) {
  constexpr int kNothing = 0, kRubberBand = 1, kDrag = 5;
  TSelectContList& selection = Selection();
  if (HotIndex < 0) {
    // Empty page under the pointer: a click there leaves nothing selected (with Ctrl the
    // selection stays); a press may start a rubber band.
    if (!add && selection.Count() > 0) {
      selection.Clear();
      selectionChanged();
    }
    return press ? kRubberBand : kNothing;
  }
  // HotIndex may be stale: the page can have lost containers since it was set.
  if (HotIndex >= CurrentConts()->Count()) return kNothing;
  TContainer* hot = CurrentConts()->GetCont(HotIndex);
  const int selected = selection.IndexOf(hot);
  if (!add) {
    // A click on a container outside the selection picks it alone; one on a member keeps
    // the whole selection, so it can be dragged together.
    if (selected < 0) {
      selection.Clear();
      selection.AddCont(hot);
      selectionChanged();
    }
    return press ? kDrag : kNothing;
  }
  if (selected >= 0) {
    // Ctrl on a selected container: the press keeps it for a drag, the release lets it go.
    if (press) return kDrag;
    selection.DeleteCont(selected);
    selectionChanged();
    return kNothing;
  }
  selection.InsertCont(selection.AddCont(hot));
  selectionChanged();
  return press ? kDrag : kNothing;
}

}  // namespace boardctrl
