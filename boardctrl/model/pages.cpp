#include "boardctrl/model/pages.h"

#include <algorithm>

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

void TRuvoPage::Draw(gp::Graphics& graphics, std::uint32_t flags, std::uint8_t drawMode) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const bool outlineOnly = drawMode != 0;
  const TContainerList& conts = *conts_;
  if (flags & kPageDrawUnselected) {
    for (int i = 0; i < conts.Count(); ++i)
      if (!conts[i]->Selected) conts[i]->Draw(graphics, outlineOnly, flags);
  } else if (flags & kPageDrawSelected) {
    for (int i = 0; i < conts.Count(); ++i)
      if (conts[i]->Selected) conts[i]->Draw(graphics, outlineOnly, flags);
  } else if (flags & kPageDrawPerspective) {
    for (int i = 0; i < conts.Count(); ++i)
      if (conts[i]->Prop()->Perspective) conts[i]->Draw(graphics, outlineOnly, kPaintDraw);
  } else {
    for (int i = 0; i < conts.Count(); ++i) {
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
