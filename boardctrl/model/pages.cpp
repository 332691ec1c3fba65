#include "boardctrl/model/pages.h"

#include <algorithm>
#include <optional>

#include "base/str_fn.h"
#include "boardctrl/model/load_limits.h"
#include "boardctrl/model/pen_metas.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

bool isLaserStroke(const TContainer& container) {
  const TBaseMeta* meta = container.Meta();
  return meta && meta->InheritsFrom(TLaserPenMeta::ClassInfo());
}

// The part of the page a paint covers (page units); none when the graphics cannot tell.
std::optional<gp::RectF> paintedPart(const gp::Graphics& graphics) {
  try {
    return graphics.visibleClipBounds();
  } catch (const gp::Error&) {
    return std::nullopt;
  }
}

// Whether the container's drawing lies apart from the part, so that drawing it would draw
// nothing there (as its meta's paint finds; a turned or grouped container by a box around it).
// A paint of a part (an eraser's move) then leaves the page's other containers without saving
// the graphics state and reading the clip for each. A selected outline is drawn wherever.
bool drawsApart(const TContainer& container, const gp::RectF& part, std::uint32_t flags) {
  if (flags & kPaintSelectedOutline) return false;
  std::optional<gp::RectF> drawn;
  try {
    drawn = container.DrawnBounds();
  } catch (const gp::Error&) {
    return false;
  }
  if (!drawn) return false;
  return drawn->X > part.X + part.Width || part.X > drawn->X + drawn->Width || drawn->Y > part.Y + part.Height ||
         part.Y > drawn->Y + drawn->Height;
}

}  // namespace

ZORV_PUBLISHED(TRuvoPage,
               prop("Conts", &Self::Conts),
               prop("GUID", &Self::GUID),
               prop("Prop", &Self::Prop),
               prop("TextData", &Self::TextData))
ZORV_PUBLISHED(TRuvoPageList)

TRuvoPage::TRuvoPage()
    : GUID(zorv::TZorvStrfn::NewGUIDText()),
      prop_(std::make_unique<TRuvoPageProp>()),
      conts_(std::make_unique<TContainerList>()) {
  TLoadLimits::CountPage();
  conts_->SetHolder(this);
}

TRuvoPage::~TRuvoPage() = default;

TBoardHost* TRuvoPage::Host() const { return list_ ? list_->Host : nullptr; }

void TRuvoPage::LoadFromXmlNode(platform::XmlNode node) {
  if (!node.HasAttribute("GUID")) TLoadLimits::NoteMadeUpGUID();
  zorv::TXmlPersistent::LoadFromXmlNode(node);
}

void TRuvoPage::Draw(gp::Graphics& graphics, std::uint32_t flags, std::uint8_t drawMode, int first) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const bool outlineOnly = drawMode != 0;
  const TContainerList& conts = *conts_;
  const int from = std::max(first, 0);
  const std::optional<gp::RectF> part = paintedPart(graphics);
  const bool underStrokes = (flags & kPageDrawUnderPenStrokes) != 0;
  flags &= ~kPageDrawUnderPenStrokes;
  const auto leftOut = [&](const TContainer& container, std::uint32_t drawFlags) {
    if (underStrokes && container.IsPenStroke(nullptr)) return true;
    return part && !outlineOnly && drawsApart(container, *part, drawFlags);
  };
  if (flags & kPageDrawUnselected) {
    for (int i = from; i < conts.Count(); ++i)
      if (!conts[i]->Selected && !leftOut(*conts[i], flags)) conts[i]->Draw(graphics, outlineOnly, flags);
  } else if (flags & kPageDrawSelected) {
    for (int i = from; i < conts.Count(); ++i)
      if (conts[i]->Selected && !leftOut(*conts[i], flags)) conts[i]->Draw(graphics, outlineOnly, flags);
  } else if (flags & kPageDrawPerspective) {
    for (int i = from; i < conts.Count(); ++i)
      if (conts[i]->Prop()->Perspective && !leftOut(*conts[i], kPaintDraw)) conts[i]->Draw(graphics, outlineOnly, kPaintDraw);
  } else {
    for (int i = from; i < conts.Count(); ++i) {
      if (leftOut(*conts[i], flags)) continue;
      try {
        conts[i]->Draw(graphics, outlineOnly, flags);
      } catch (...) {
        // One broken container does not hide the rest of the page.
      }
    }
  }
}

gp::RectF TRuvoPage::GetContentBounds() const {
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  for (int i = 0; i < conts_->Count(); ++i) {
    const gp::RectF b = conts_->GetCont(i)->HitRegion().bounds();
    if (b.Width <= 0 && b.Height <= 0) continue;
    if (!any) {
      left = b.X, top = b.Y, right = b.X + b.Width, bottom = b.Y + b.Height;
      any = true;
    } else {
      left = std::min(left, b.X), top = std::min(top, b.Y);
      right = std::max(right, b.X + b.Width), bottom = std::max(bottom, b.Y + b.Height);
    }
  }
  return {left, top, right - left, bottom - top};
}

gp::SizeF TRuvoPage::GetContentSize() const {
  const gp::RectF bounds = GetContentBounds();
  return {bounds.Width, bounds.Height};
}

std::unique_ptr<zorv::TXmlPersistent> TRuvoPageList::CreateItemFor(platform::XmlNode element) {
  std::unique_ptr<zorv::TXmlPersistent> item = zorv::TXmlObjectListOf<TRuvoPage>::CreateItemFor(element);
  if (auto* page = dynamic_cast<TRuvoPage*>(item.get())) page->list_ = this;
  return item;
}

void TRuvoPageList::ItemAdopted(zorv::TXmlPersistent& item) { static_cast<TRuvoPage&>(item).list_ = this; }

void TRuvoPageList::ItemLetGo(zorv::TXmlPersistent& item) {
  auto& page = static_cast<TRuvoPage&>(item);
  if (page.list_ == this) page.list_ = nullptr;
}

TRuvoPage* TRuvoPageList::AddPage() {
  auto page = std::make_unique<TRuvoPage>();
  TRuvoPage* added = page.get();
  Add(std::move(page));
  return added;
}

void TRuvoPageList::RemoveLaserStrokes() {
  for (int p = Count() - 1; p >= 0; --p) {
    TContainerList& conts = *GetPage(p)->Conts();
    for (int i = conts.Count() - 1; i >= 0; --i)
      if (isLaserStroke(*conts[i])) conts.Delete(i);
  }
}

bool TRuvoPageList::HasLaserStrokes() const {
  for (int p = Count() - 1; p >= 0; --p) {
    const TContainerList& conts = *GetPage(p)->Conts();
    for (int i = conts.Count() - 1; i >= 0; --i)
      if (isLaserStroke(*conts[i])) return true;
  }
  return false;
}

}  // namespace boardctrl
