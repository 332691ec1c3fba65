#include "platform/vcl/page_control.h"

#include <algorithm>

#include "platform/vcl/forms.h"

namespace vcl {

ZORV_PUBLISHED(TTabSheet)
ZORV_PUBLISHED(TPageControl)
ZORV_PUBLISHED(TGroupBox)

namespace {

constexpr int kTabPadding = 8;
constexpr int kSheetBorder = 4;

// Characters, not bytes: a tab is as wide as its caption's glyphs.
int glyphCount(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

int tabWidth(const TTabSheet& page) {
  const int glyphs = glyphCount(page.Caption());
  const int cjk = static_cast<int>(page.Caption().size()) > glyphs ? 12 : 7;
  return std::max(24, glyphs * cjk + 2 * kTabPadding);
}

}  // namespace

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { SetAlign(alClient); }

TTabSheet::~TTabSheet() {
  if (pageControl_) pageControl_->Remove(this);
}

void TTabSheet::SetPageControl(TPageControl* control) {
  if (control == pageControl_) return;
  if (pageControl_) pageControl_->Remove(this);
  pageControl_ = control;
  if (control) {
    SetParent(control);
    control->Insert(this);
  } else {
    SetParent(nullptr);
  }
}

void TTabSheet::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  tabVisible_ = v;
  if (pageControl_) pageControl_->TabsChanged();
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::TextChanged() {
  if (pageControl_) pageControl_->TabsChanged();
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

TPageControl::~TPageControl() {
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

void TPageControl::Insert(TTabSheet* page) {
  pages_.push_back(page);
  page->SetVisible(false);
  if (!active_) SetActivePage(page);
  TabsChanged();
}

void TPageControl::Remove(TTabSheet* page) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  if (active_ == page) {
    active_ = nullptr;
    if (!pages_.empty()) SetActivePage(pages_.front());
  }
  TabsChanged();
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->pageControl_ != this) return;
  if (page == active_) return;
  active_ = page;
  for (TTabSheet* each : pages_) each->SetVisible(each == page);
  Invalidate();
}

void TPageControl::SetMultiLine(bool v) {
  if (v == multiLine_) return;
  multiLine_ = v;
  TabsChanged();
}

std::vector<TRect> TPageControl::TabRects() const {
  std::vector<TRect> rects;
  int x = 2, row = 0;
  for (TTabSheet* page : pages_) {
    if (!page->TabVisible()) {
      rects.push_back({});
      continue;
    }
    const int w = tabWidth(*page);
    if (multiLine_ && x > 2 && x + w > Width() - 2) {
      x = 2;
      ++row;
    }
    rects.push_back({x, row * kTabHeight, x + w, (row + 1) * kTabHeight});
    x += w;
  }
  return rects;
}

int TPageControl::TabRows() const {
  int rows = 0;
  for (const TRect& r : TabRects())
    if (r.Right > r.Left) rows = std::max(rows, r.Bottom / kTabHeight);
  return std::max(rows, 1);
}

TTabSheet* TPageControl::PageAtTab(int x, int y) const {
  const std::vector<TRect> rects = TabRects();
  for (size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    if (r.Right > r.Left && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return pages_[i];
  }
  return nullptr;
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) {
    TTabSheet* page = PageAtTab(x, y);
    if (page && page != active_) {
      SetActivePage(page);
      if (OnChange) OnChange(this);
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TPageControl::SelectNextPage(bool forward) {
  std::vector<TTabSheet*> tabbed;
  for (TTabSheet* page : pages_)
    if (page->TabVisible()) tabbed.push_back(page);
  if (tabbed.empty()) return;
  const auto at = std::find(tabbed.begin(), tabbed.end(), active_);
  const auto n = static_cast<std::ptrdiff_t>(tabbed.size());
  const std::ptrdiff_t from = at == tabbed.end() ? (forward ? -1 : 0) : at - tabbed.begin();
  turnTo(tabbed[static_cast<std::size_t>(((from + (forward ? 1 : -1)) % n + n) % n)]);
}

void TPageControl::turnTo(TTabSheet* next) {
  if (next == active_) return;
  TCustomForm* form = GetParentForm();
  const bool focusHidden = form && active_ && form->ActiveControl() && active_->ContainsControl(form->ActiveControl());
  SetActivePage(next);
  if (focusHidden && CanFocus()) SetFocus();
  if (OnChange) OnChange(this);
}

bool TPageControl::DialogChar(char16_t key) {
  if (!CanFocus()) return false;
  for (TTabSheet* page : pages_)
    if (page->TabVisible() && CaptionAccelerator(page->Caption()) == key) {
      turnTo(page);
      return true;
    }
  return false;
}

TPageControl* TPageControl::ForKeys(TWinControl& focused) {
  for (TControl* c = &focused; c; c = c->Parent())
    if (auto* pages = dynamic_cast<TPageControl*>(c); pages && pages->Visible() && pages->Enabled()) return pages;
  TCustomForm* form = focused.GetParentForm();
  if (!form) form = dynamic_cast<TCustomForm*>(&focused);
  if (!form) return nullptr;
  std::vector<TWinControl*> parents{form};
  while (!parents.empty()) {
    TWinControl* p = parents.front();
    parents.erase(parents.begin());
    for (TControl* c : p->ControlList()) {
      auto* w = dynamic_cast<TWinControl*>(c);
      if (!w || !w->Visible() || !w->Enabled() || dynamic_cast<TCustomForm*>(w)) continue;
      if (auto* pages = dynamic_cast<TPageControl*>(w)) return pages;
      parents.push_back(w);
    }
  }
  return nullptr;
}

void TPageControl::KeyDown(std::uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if ((key == VK_LEFT || key == VK_RIGHT) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    SelectNextPage(key == VK_RIGHT);
    key = 0;
  }
}

TRect TPageControl::FocusRect() const {
  const std::vector<TRect> rects = TabRects();
  for (size_t i = 0; i < rects.size(); ++i)
    if (pages_[i] == active_ && rects[i].Right > rects[i].Left)
      return {rects[i].Left + 3, rects[i].Top + 3, rects[i].Right - 3, rects[i].Bottom - 2};
  return {};
}

TRect TPageControl::AdjustClientRect() const {
  TRect r = ClientRect();
  r.Top += TabRows() * kTabHeight + kSheetBorder;
  r.Left += kSheetBorder;
  r.Right -= kSheetBorder;
  r.Bottom -= kSheetBorder;
  return r;
}

void TPageControl::TabsChanged() {
  AlignControls();
  Invalidate();
}

void TPageControl::Resize() {
  TWinControl::Resize();
  TabsChanged();
}

void TPageControl::Paint(platform::gdiplus::Graphics& g) {
  TWinControl::Paint(g);
  const int top = TabRows() * kTabHeight;
  DrawFrame3D(g, {0, top, Width(), Height()}, true);
  const std::vector<TRect> rects = TabRects();
  for (size_t i = 0; i < rects.size(); ++i) {
    TRect r = rects[i];
    if (r.Right <= r.Left) continue;
    if (pages_[i] == active_) r.Bottom += 2;
    FillControlRect(g, r, clBtnFace);
    DrawFrame3D(g, r, true);
    DrawControlText(g, *Font(), pages_[i]->Caption(), r, taCenter, Font()->GetColor());
  }
}

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 105); }

TRect TGroupBox::AdjustClientRect() const {
  TRect r = TWinControl::AdjustClientRect();
  r.Top += 15;
  r.Left += 2;
  r.Right -= 2;
  r.Bottom -= 2;
  return r;
}

void TGroupBox::Paint(platform::gdiplus::Graphics& g) {
  FillControlRect(g, {0, 0, Width(), Height()}, Color());
  DrawFrame3D(g, {0, 7, Width(), Height()}, false);
  DrawControlText(g, *Font(), Caption(), {8, 0, Width() - 8, 15}, taLeftJustify, Font()->GetColor());
}

}  // namespace vcl
