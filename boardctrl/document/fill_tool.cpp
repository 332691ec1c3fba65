// The board document's fill tool: a fill object (or a filled shape) under the pointer takes the
// design brush; elsewhere the closed area around the pointer, as the page is drawn, becomes a
// new fill object.

#include <cmath>
#include <memory>
#include <optional>

#include "base/gdip_fn.h"
#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/fill/page_flood_filler.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/pen_states.h"
#include "platform/gdiplus/matrix.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

constexpr std::uint32_t kRgbMask = 0x00FFFFFF;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// The brush the fill tool recolours under the pointer: a fill object's, or a shape's own fill
// when it paints. A click inside a filled shape lands on its ink, where no area can be flood
// filled; the user means the shape's inside, so the shape's fill takes the colour.
zorv::TZorvBrushEx* fillBrushOf(const TContainer& container) {
  TBaseMeta* meta = container.Meta();
  if (auto* fill = dynamic_cast<TRuvoFillMeta*>(meta)) return fill->BrushEx();
  auto* shape = dynamic_cast<TBaseShapePathMeta*>(meta);
  if (!shape) return nullptr;
  zorv::TZorvBrushEx* brush = shape->BrushEx();
  const bool paints = brush->GetBrushType() != zorv::BrushTypeNone &&
                      !(brush->GetBrushType() == gp::BrushTypeSolidColor && (brush->GetSolidColor() >> 24) == 0);
  return paints ? brush : nullptr;
}

// Puts the design brush back as it was, whatever the fill does.
class BrushKeeper {
 public:
  explicit BrushKeeper(zorv::TZorvBrushEx& brush) : brush_(brush) { saved_.Assign(&brush); }
  ~BrushKeeper() { brush_.Assign(&saved_); }
  BrushKeeper(const BrushKeeper&) = delete;
  BrushKeeper& operator=(const BrushKeeper&) = delete;

 private:
  zorv::TZorvBrushEx& brush_;
  zorv::TZorvBrushEx saved_;
};

// The fill's points go through the design data's creation points and template class, which
// are the canvas's: they are emptied and put back afterwards, whatever AddMeta does.
class FillDesignScope {
 public:
  explicit FillDesignScope(TRuvoDesignData& design)
      : design_(design), metaClass_(design.InsertTemplate()->MetaClass) {
    design.InsertTemplate()->MetaClass = &TRuvoFillMeta::MetaClassInfo();
  }
  ~FillDesignScope() {
    design_.CreationPoints()->Clear();
    design_.InsertTemplate()->MetaClass = metaClass_;
  }
  FillDesignScope(const FillDesignScope&) = delete;
  FillDesignScope& operator=(const FillDesignScope&) = delete;

 private:
  TRuvoDesignData& design_;
  const TMetaClass* metaClass_;
};

}  // namespace

std::uint32_t TRuvoGraphic::AddColors(std::uint32_t colour1, std::uint32_t colour2) {
  colour1 &= kRgbMask;
  colour2 &= kRgbMask;
  if (colour1 == kWhite) return colour2;
  if (colour2 == kWhite) return colour1;
  std::uint32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t channel = ((colour1 >> shift) & 0xFF) + ((colour2 >> shift) & 0xFF);
    sum |= std::min<std::uint32_t>(channel, 0xFF) << shift;
  }
  return sum;
}

void TRuvoGraphic::FillAt(float x, float y, std::uint32_t colour) {
  TRuvoDesignData& design = Pens().Designs().Current();
  zorv::TZorvBrushEx& brush = *design.Formats()->BrushEx();
  const BrushKeeper keep(brush);
  const std::uint32_t mixed = AddColors(colour, zorv::TZorvGDIPfn::ColorRefOf(brush.GetMainColor()));
  const TContainerList& page = *CurrentConts();
  const int index = page.IndexAt({x, y}, false, false);
  TContainer* hit = index >= 0 ? page.GetCont(index) : nullptr;
  if (hit && design.Formats()->FloodFillMode == ffmAlphaBlend) {
    brush.SetSolidColor(zorv::TZorvGDIPfn::MakeARGB(255, mixed));
    brush.SetHatchFgColor(zorv::TZorvGDIPfn::MakeARGB(255, mixed));
  }
  if (hit && !hit->Prop()->Locked)
    if (zorv::TZorvBrushEx* target = fillBrushOf(*hit)) {
      recolorFill(*hit, *target, brush);
      return;
    }
  fillRegion(x, y, design);
}

void TRuvoGraphic::recolorFill(TContainer& container, zorv::TZorvBrushEx& target, const zorv::TZorvBrushEx& brush) {
  TContReUndoAll* record = nullptr;
  if (!NoUndo) {
    record = chain_->Add(std::make_unique<TContReUndoAll>(chain_.get()));
    record->OldContList()->Add(container.Clone());
    record->StoreSelsBefore();
  }
  target.Assign(&brush);
  if (record) {
    record->NewContList()->Add(container.Clone());
    record->StoreSelsAfter();
  }
  container.UpdateBounds();
  // Its fill changed within where it draws.
  if (const std::optional<gp::RectF> drawn = container.DrawnBounds())
    DoChange(gcfContent, *drawn);
  else
    DoChange(gcfContent);
}

void TRuvoGraphic::fillRegion(float x, float y, TRuvoDesignData& design) {
  // The seed is a pixel of the page; a point no pixel can be is nowhere to fill.
  if (!(std::fabs(x) < 1e9f) || !(std::fabs(y) < 1e9f)) return;
  TQueueLinearFloodFiller filler(*CurrentPage());
  // The pixel under the point: pixel (i, j) covers [i, i + 1) x [j, j + 1).
  std::optional<gp::Path> outline =
      filler.FloodFill(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  if (!outline) return;
  // The outline is in the filler's mask cells: cell (0, 0) is the page pixel at its origin.
  gp::Matrix toPage;
  toPage.translate(static_cast<float>(filler.OriginX()), static_cast<float>(filler.OriginY()));
  outline->transform(toPage);
  const gp::PathData path = outline->data();

  const FillDesignScope scope(design);
  TShapePointList& points = *design.CreationPoints();
  points.Clear();
  for (std::size_t i = 0; i < path.points.size(); ++i) {
    const int added = points.AddPoint(path.points[i]);
    points.GetItems(added)->SetTime(path.types[i]);
  }
  AddMeta(design);
}

}  // namespace boardctrl
