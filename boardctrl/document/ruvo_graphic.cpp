#include "boardctrl/document/ruvo_graphic.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

#include "base/image_ex_gather.h"
#include "base/sys_fn.h"
#include "boardctrl/document/page_reundo.h"
#include "boardctrl/model/board_host.h"
#include "boardctrl/model/document_paths.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TRuvoGraphic, prop("FileMode", &Self::FileMode), prop("PageList", &Self::PageList))

void NameCont(TContainerList& list, TContainer* container) {
  platform::TNotifyEvent hook = container->OnChange;
  list.Add(container);
  container->OnChange = std::move(hook);
}

TRuvoGraphic::TRuvoGraphic(platform::TObject* owner, TBoardHost* host)
    : owner_(owner),
      pageList_(std::make_unique<TRuvoPageList>()),
      selections_(std::make_unique<TSelectContListList>()),
      chain_(std::make_unique<TReUndoChain>(this)),
      eraseTargets_(std::make_unique<TContainerList>()) {
  eraseTargets_->SetOwnsObjects(false);
  SetHost(host);
  AddPage();
  MarkSaved();
}

void TRuvoGraphic::SetHost(TBoardHost* host) {
  if (!host) {
    if (!ownBoard_) ownBoard_ = std::make_unique<TPlainBoard>();
    host = ownBoard_.get();
  }
  pageList_->Host = host;
}

TPenStates& TRuvoGraphic::Pens() const { return Host()->Pens(); }

TRuvoGraphic::~TRuvoGraphic() {
  // The selections and working lists name containers of the pages and records.
  ClearSelections();
  eraseTargets_->Clear();
  chain_.reset();
  pageList_.reset();
}

void UnnameConts(TContainerList& list, const TContSet& conts) {
  for (int i = list.Count() - 1; i >= 0; --i) {
    TContainer* container = list.GetCont(i);
    if (conts.count(container) == 0) continue;
    platform::TNotifyEvent hook = container->OnChange;
    list.Extract(container);
    container->OnChange = std::move(hook);
  }
}

void TRuvoGraphic::ClearSelections() {
  for (int i = 0; i < selections_->Count(); ++i) selections_->GetItem(i)->Clear();
}

void TRuvoGraphic::ForgetConts(const TContSet& conts) {
  for (int i = 0; i < selections_->Count(); ++i) {
    TSelectContList& selection = *selections_->GetItem(i);
    for (int k = selection.Count() - 1; k >= 0; --k)
      if (conts.count(selection.GetCont(k)) > 0) selection.DeleteCont(k);
  }
  UnnameConts(*eraseTargets_, conts);
}

void TRuvoGraphic::RemoveLaserStrokes() {
  TContSet lasers;
  for (int p = 0; p < pageList_->Count(); ++p) {
    const TContainerList& conts = *pageList_->GetPage(p)->Conts();
    for (int i = 0; i < conts.Count(); ++i)
      if (const TBaseMeta* meta = conts.GetCont(i)->Meta(); meta && meta->InheritsFrom(TLaserPenMeta::ClassInfo()))
        lasers.insert(conts.GetCont(i));
  }
  if (lasers.empty()) return;
  const int selected = Selection().Count();
  chain_->ForgetConts(lasers);
  HotIndex = -2;
  pageList_->RemoveLaserStrokes();
  if (Selection().Count() != selected) selectionChanged();
}

TRuvoPage* TRuvoGraphic::newPage() {
  auto page = std::make_unique<TRuvoPage>();
  if (OnPageCreated) OnPageCreated(page.get());
  TRuvoPage* made = page.get();
  pageList_->Add(std::move(page));
  return made;
}

void TRuvoGraphic::Clear() {
  const bool lost = GetPageCount() > 1 || (CurrentConts() && CurrentConts()->Count() > 0) || chain_->Count() > 0;
  ClearSelections();
  eraseTargets_->Clear();
  turnStarts_.clear();
  zoomStarts_.clear();
  // The records name containers of the pages: they go first.
  chain_->Clear();
  pageList_->Clear();
  newPage();
  pageIndex_ = 0;
  HotIndex = -2;
  MarkSaved();
  if (lost) DoChange(gcfContent | gcfSelection);
}

TRuvoPage* TRuvoGraphic::CurrentPage() const {
  return GetPageCount() == 0 ? nullptr : pageList_->GetPage(GetPageIndex());
}

TContainerList* TRuvoGraphic::CurrentConts() const {
  TRuvoPage* page = CurrentPage();
  return page ? page->Conts() : nullptr;
}

int TRuvoGraphic::GetPageIndex() const {
  if (pageIndex_ > GetPageCount() - 1) pageIndex_ = std::max(GetPageCount() - 1, 0);
  return pageIndex_;
}

namespace {

std::size_t countContainers(const TContainerList& list) {
  std::size_t count = 0;
  for (int i = 0; i < list.Count(); ++i) count += 1 + countContainers(*list.GetCont(i)->ChildConts());
  return count;
}

}  // namespace

std::size_t TRuvoGraphic::ContainerCount() const {
  std::size_t count = 0;
  for (int p = 0; p < GetPageCount(); ++p) count += countContainers(*pageList_->GetPage(p)->Conts());
  if (FileMode == fmePlayMode) {
    TContainerList held;
    held.SetOwnsObjects(false);
    chain_->CollectOwnedConts(held);
    count += countContainers(held);
  }
  return count;
}

void TRuvoGraphic::SetPageIndex(int index) {
  ZORV_ASSERT(index >= 0 && index < GetPageCount(), "page index outside the document");
  // The stored index, not the clamped one: after the current page was taken out (an undone
  // insert) the switch to the page now shown still happens and is told.
  if (index == pageIndex_) return;
  const int old = GetPageIndex();
  bool canSwitch = true;
  if (OnBeforeSwitchPage) OnBeforeSwitchPage(this, old, index, canSwitch);
  if (!canSwitch) return;
  TPageReUndoSwitch* record = nullptr;
  if (!NoUndo) {
    record = chain_->Add(std::make_unique<TPageReUndoSwitch>(chain_.get()));
    record->OldPage = old;
    record->NewPage = index;
    record->StoreSelsBefore();
  }
  pageIndex_ = index;
  // Every pen's selection named containers of the page left.
  ClearSelections();
  if (FileMode == fmeEditMode) DoChange(gcfContent | gcfPageSwitched | gcfSelection, index);
  if (record) record->StoreSelsAfter();
}

void TRuvoGraphic::AddPage() {
  if (GetPageCount() == 0) {
    newPage();
    TNoUndoScope noUndo(*this);
    pageIndex_ = 0;
    return;
  }
  auto page = std::make_unique<TRuvoPage>();
  if (OnPageCreated) OnPageCreated(page.get());
  TPageReUndoInsert* record = nullptr;
  if (!NoUndo) {
    record = chain_->Add(std::make_unique<TPageReUndoInsert>(chain_.get()));
    record->StoreSelsBefore();
    record->OldPageIndex = GetPageIndex();
    record->SetPage(page.get());
  }
  {
    TNoUndoScope noUndo(*this);
    const int current = GetPageIndex();
    if (current == GetPageCount() - 1) {
      pageList_->Add(std::move(page));
      SetPageIndex(GetPageCount() - 1);
    } else {
      pageList_->Insert(current + 1, std::move(page));
      SetPageIndex(current + 1);
    }
  }
  DoChange(gcfContent | gcfPageAdded);
  if (record) record->StoreSelsAfter();
}

void TRuvoGraphic::DoChange(std::uint16_t flags, int pageIndex) { raiseChange(flags, pageIndex, std::nullopt); }

void TRuvoGraphic::DoChange(std::uint16_t flags, const platform::gdiplus::RectF& changed) {
  raiseChange(flags, -1, changed);
}

void TRuvoGraphic::raiseChange(std::uint16_t flags, int pageIndex, const std::optional<platform::gdiplus::RectF>& changed) {
  // A listener's own changes inside raise theirs with their own rectangle (or none).
  struct Restore {
    std::optional<platform::gdiplus::RectF>& slot;
    std::optional<platform::gdiplus::RectF> saved;
    ~Restore() { slot = saved; }
  } restore{changedRect_, changedRect_};
  changedRect_ = changed;
  ++changesByPen_[selections_->CurrentPenId()];
  if (OnChange) OnChange(this, flags, pageIndex);
}

namespace {

// FNV-1a over what is written to it.
class THashingBuffer : public std::streambuf {
 public:
  std::uint64_t hash = 14695981039346656037ull;

 protected:
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    for (std::streamsize i = 0; i < size; ++i) add(data[i]);
    return size;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) add(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }

 private:
  void add(char c) { hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull; }
};

// The pages' XML, hashed as it is written (no text of its own). File names go in as held
// (absolute), so the fingerprint depends neither on which board took the last input nor on
// the folder the document is saved in.
std::size_t fingerprintOf(TRuvoPageList& pages) {
  const TDocumentFileScope namesAsHeld{std::string()};
  THashingBuffer hashing;
  std::ostream out(&hashing);
  pages.SaveToStream(out, zorv::TBaseFlavour::Annotation);
  return static_cast<std::size_t>(hashing.hash);
}

}  // namespace

void TRuvoGraphic::MarkSaved() {
  chain_->MarkSaved();
  forgetKeptFile();
  savedFingerprint_ = fingerprintOf(*pageList_);
}

void TRuvoGraphic::forgetKeptFile() {
  // Swapped out: assigning an empty value keeps the memory.
  std::vector<std::uint8_t>().swap(savedXmlBlock_);
  std::string().swap(savedBundle_);
}

void TRuvoGraphic::SavedStateLost() {
  forgetKeptFile();
  savedFingerprint_.reset();
}

void TRuvoGraphic::markLoaded(std::vector<std::uint8_t> xmlBlock, std::string bundle) {
  chain_->MarkSaved();
  savedXmlBlock_ = std::move(xmlBlock);
  savedBundle_ = std::move(bundle);
  savedFingerprint_.reset();
}

void TRuvoGraphic::SavedStateReached() {
  // The pictures of a read come through the process's one image gather: a read while it
  // serves a save or a load (an undo from a handler of theirs) waits for a later landing.
  if (!savedXmlBlock_.empty() && !zorv::ImageExGather().Active()) {
    // The file read again gives the pages as they were loaded (it was read once already; a
    // failure now leaves the state unknown, and the document stays modified).
    try {
      std::vector<std::uint8_t> text;
      zorv::TZorvSysfn::DecompressStream(savedXmlBlock_, text, kMaxXmlSize);
      // Read against this document's folder, for the board that shows this document.
      TRuvoGraphic loaded(nullptr, Host());
      loaded.readXml(text, savedBundle_, docFileName());
      savedFingerprint_ = fingerprintOf(*loaded.pageList_);
    } catch (const std::exception& e) {
      platform::debugOutput(std::string("board: the loaded file could not be read again: ") + e.what());
    }
    forgetKeptFile();
  }
  // The records bring back what they hold; a change no record holds (made without undo, or
  // by a gesture that records nothing) keeps the document modified.
  if (savedFingerprint_ && fingerprintOf(*pageList_) == *savedFingerprint_) DoChange(gcfSavedState);
}

void TRuvoGraphic::Draw(gp::Graphics& graphics, std::uint32_t flags, std::uint8_t option) {
  CurrentPage()->Draw(graphics, flags, option);
  if ((flags & kGraphicDrawHandles) != 0) DrawSelection(graphics, Selection());
}

void TRuvoGraphic::DrawSelection(gp::Graphics& graphics, TSelectContList& selection, float zoomFactor) {
  if (selection.Count() == 0) return;
  TContainer* single = selection.Count() == 1 ? selection.GetCont(0) : nullptr;
  TBaseMeta* meta = single ? single->Meta() : nullptr;
  const bool line = meta && meta->IsLineMeta();
  const bool curve = meta && meta->IsFuncCurveMeta();
  if (line || curve) {
    {
      gp::GraphicsStateGuard state(graphics);
      if (zoomFactor != 1) graphics.scaleTransform(zoomFactor, zoomFactor);
      if (single->Prop()->Degree()->NonZero()) {
        gp::Matrix turn;
        turn.rotateAt(single->GetDegree(), meta->PaintPoints()->GetBoundsRect().GetCenter());
        graphics.multiplyTransform(turn);
      }
      if (auto* lineMeta = dynamic_cast<TBaseLineMeta*>(meta))
        lineMeta->DrawLinePoints(graphics);
      else if (curve)
        meta->DrawOriginHandle(graphics);
    }
    if (line) return;
  }
  const bool mediaFrame = meta && meta->IsFrameMeta();
  selection.Frame()->Draw(graphics, selection.FrameState(), selection.FrameFlags & selection.HandleSet, mediaFrame);
}

}  // namespace boardctrl
