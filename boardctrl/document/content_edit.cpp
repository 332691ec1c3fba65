// The board document's content operations behind the canvas's creating tools: adding a
// finished meta (erasers erase, line ends attach to link points) and the object eraser.

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/model/meta_class.h"
#include "platform/gdiplus/status.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// Geometry that GDI+ refuses cannot be hit (and is not erased by a stroke that passes it).
bool hitAt(TContainer& container, gp::PointF at) {
  try {
    return container.HitTest(at, false);
  } catch (const gp::Error&) {
    return false;
  }
}

// Where the page changes when the container leaves it: where it and what it owns (hidden
// with it) draw. Nullopt when one of them cannot tell, or a media frame's window closes.
std::optional<gp::RectF> leavingBounds(const TContainer& container) {
  if (const auto* media = dynamic_cast<const TBaseFrameMeta*>(container.Meta()); media && media->Frame())
    return std::nullopt;
  std::optional<gp::RectF> all = container.DrawnBounds();
  if (!all) return std::nullopt;
  const TContainerList& children = *container.ChildConts();
  for (int i = 0; i < children.Count() && all; ++i) {
    const std::optional<gp::RectF> child = leavingBounds(*children.GetCont(i));
    all = child ? std::optional(UniteRects(*all, *child)) : std::nullopt;
  }
  const TBaseMeta* meta = container.Meta();
  if (!meta || !all) return all;
  const TOwnedContList& owned = *meta->OwnedConts();
  TRuvoDesignData* design = meta->BoardDesignData();
  for (int i = 0; design && i < owned.Count() && all; ++i) {
    const TContainer* dependant = design->FindContByGUID(owned.GetItem(i)->GUID);
    if (!dependant) continue;
    const std::optional<gp::RectF> drawn = dependant->DrawnBounds();
    all = drawn ? std::optional(UniteRects(*all, *drawn)) : std::nullopt;
  }
  return all;
}

}  // namespace

TContainer* TRuvoGraphic::AddMeta(TRuvoDesignData& design) {
  return AddMeta(design, std::move(*design.CreationPoints()));
}

TContainer* TRuvoGraphic::AddMeta(TRuvoDesignData& design, TShapePointList&& points) {
  const TRuvoMetaXmlData& insert = *design.InsertTemplate();
  if (!insert.CreatesMeta()) return nullptr;
  std::unique_ptr<TContReUndoAdd> record;
  if (!NoUndo) {
    record = std::make_unique<TContReUndoAdd>(chain_.get());
    record->StoreSelsBefore();
  }

  auto made = std::make_unique<TContainer>();
  made->SetBoard(Host());
  made->SetMetaClass(*insert.MetaClass);
  made->Meta()->AssignDesignData(design, points);
  made->EnsureBounds();
  TContainer* container = made.get();
  TBaseMeta* meta = container->Meta();
  if (auto* penEraser = dynamic_cast<TBasePenEraserMeta*>(meta)) {
    container->Prop()->CanSelect = false;
    EraseByPenStroke(*penEraser);
  } else if (auto* rectEraser = dynamic_cast<TRectangleEraserMeta*>(meta)) {
    container->Prop()->CanSelect = false;
    EraseByRect(*rectEraser);
  } else if (auto* polygonEraser = dynamic_cast<TPolygonEraserMeta*>(meta)) {
    container->Prop()->CanSelect = false;
    EraseByPolygon(*polygonEraser);
  } else if (auto* line = dynamic_cast<TBaseLineMeta*>(meta)) {
    // Each end on a link point is attached as if the user had dragged it there.
    TShapePointList& points = *line->PaintPoints();
    const TContainerList& page = *CurrentConts();
    if (points.Count() > 0 && page.FindLinkPointAt(points.FirstPoint())) {
      line->DragMode = 3;
      line->DragIndex = 0;
      BindLineEnds(*line, true);
    }
    if (points.Count() > 0 && page.FindLinkPointAt(points.LastPoint())) {
      line->DragMode = 3;
      line->DragIndex = points.Count() - 1;
      BindLineEnds(*line, true);
    }
    container->UpdateBounds();
  }
  // Where the page changes, when the new meta can tell (a container is made unturned).
  const std::optional<gp::RectF> drawn = meta->DrawnBounds();
  CurrentConts()->Add(std::move(made));

  if (record) {
    NameCont(*record->Conts(), container);
    TContReUndoAdd* added = chain_->Add(std::move(record));
    added->StoreSelsAfter();
  }
  if (drawn)
    DoChange(gcfContent, *drawn);
  else
    DoChange(gcfContent);
  return container;
}

void TRuvoGraphic::EraseAlongSegment(gp::PointF p1, gp::PointF p2) {
  const double dx = static_cast<double>(p2.X) - p1.X, dy = static_cast<double>(p2.Y) - p1.Y;
  const double length = std::hypot(dx, dy);
  // A segment of no length (or none at all) erases nothing.
  if (!(length > 0) || !std::isfinite(length)) return;
  std::unique_ptr<TContReUndoDelete> record;
  if (!NoUndo) {
    record = std::make_unique<TContReUndoDelete>(chain_.get());
    record->StoreSelsBefore();
  }
  TContainerList& page = *CurrentConts();
  // (Every pen's selection: an erased object leaves them all.)
  const auto selectedCount = [this] {
    int n = 0;
    for (int i = 0; i < selections_->Count(); ++i) n += selections_->GetItem(i)->Count();
    return n;
  };
  const int selected = selectedCount();
  bool erased = false;
  // Where the page changes: where what is erased drew.
  std::optional<gp::RectF> changed = gp::RectF{};
  for (double d = 1; d - 1 <= length && page.Count() > 0; d += 1) {
    const gp::PointF at{static_cast<float>(p1.X + dx * d / length), static_cast<float>(p1.Y + dy * d / length)};
    for (int i = page.Count() - 1; i >= 0; --i) {
      TContainer* container = page.GetCont(i);
      if (container->Prop()->Locked || !container->Prop()->CanSelect || !hitAt(*container, at)) continue;
      if (changed) {
        const std::optional<gp::RectF> leaving = leavingBounds(*container);
        changed = leaving ? std::optional(UniteRects(*changed, *leaving)) : std::nullopt;
      }
      takeOffPage(i, record.get());
      erased = true;
    }
  }
  if (!erased) return;
  // The container under the pointer may be gone or at another index.
  HotIndex = -2;
  Selection().UpdateFrame(TFrameRotation::Keep);
  if (record) {
    TContReUndoDelete* added = chain_->Add(std::move(record));
    added->StoreSelsAfter();
  }
  // A selected object erased takes its frame along: the selection changed too.
  if (changed && selectedCount() == selected)
    DoChange(gcfContent, *changed);
  else
    DoChange(gcfContent | gcfSelection);
}

}  // namespace boardctrl
