#include "boardctrl/document/reundo_chain.h"

#include <algorithm>

#include "base/convert_error.h"
#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/document/page_reundo.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/load_limits.h"
#include "platform/clock.h"
#include "platform/integer_text.h"
#include "platform/class_info.h"

namespace boardctrl {

ZORV_PUBLISHED(TBaseReUndo,
               prop("DoTime", &Self::getDoTime, &Self::setDoTime),
               prop("SelsAfter", &Self::SelsAfter),
               prop("SelsBefore", &Self::SelsBefore))
ZORV_PUBLISHED(TReUndoChain, prop("Position", &Self::Position))

// --- TBaseReUndo

TBaseReUndo::TBaseReUndo(TReUndoChain* chain)
    : DoTime(static_cast<std::uint32_t>(platform::nowMs())),
      chain_(chain),
      selsAfter_(std::make_unique<zorv::TStrObjList>()),
      selsBefore_(std::make_unique<zorv::TStrObjList>()) {}

TBaseReUndo::~TBaseReUndo() = default;

TRuvoGraphic& TBaseReUndo::Document() const {
  ZORV_ASSERT(chain_ != nullptr && chain_->Document() != nullptr, "undo record without a document");
  return *chain_->Document();
}

void TBaseReUndo::storeSels(zorv::TStrObjList& guids) {
  guids.Clear();
  for (const std::string& guid : Document().Selection().GetGUIDs()) guids.Add(std::string_view(guid));
}

void TBaseReUndo::StoreSelsBefore() { storeSels(*selsBefore_); }
void TBaseReUndo::StoreSelsAfter() { storeSels(*selsAfter_); }

void TBaseReUndo::restoreSels(const zorv::TStrObjList& guids) {
  TRuvoGraphic& document = Document();
  TSelectContList& selection = document.Selection();
  selection.Clear();
  // The record's own document answers for its current page, whichever board is active.
  TContainerList* page = document.GetPageCount() > 0 ? document.CurrentConts() : nullptr;
  for (int i = 0; page && i < guids.Count(); ++i) {
    const int index = page->IndexOfGUID(guids.Items(i)->StrValue());
    TContainer* found = index >= 0 ? page->GetItems(index) : nullptr;
    // By this pen's selection: another pen may have the container selected too (Selected is
    // the container's one flag for all pens).
    if (found && selection.IndexOf(found) < 0) selection.AddCont(found);
  }
  selection.UpdateFrame(TFrameRotation::Reset);
}

void TBaseReUndo::RestoreSelsBefore() { restoreSels(*selsBefore_); }
void TBaseReUndo::RestoreSelsAfter() { restoreSels(*selsAfter_); }

// --- TContSet

void AddWithChildren(TContSet& set, const TContainer* container) {
  set.insert(container);
  const TContainerList& children = *container->ChildConts();
  for (int i = 0; i < children.Count(); ++i) AddWithChildren(set, children.GetCont(i));
}

// --- TReUndoClassList

void TReUndoClassList::Register(std::string_view name, TReUndoFactory create) {
  if (FindClass(name)) return;
  classes_.push_back({std::string(name), create});
}

const TReUndoClass* TReUndoClassList::FindClass(std::string_view name) const {
  for (const TReUndoClass& c : classes_)
    if (platform::SameText(c.Name, name)) return &c;
  return nullptr;
}

namespace {

template <class R>
std::unique_ptr<TBaseReUndo> make(TReUndoChain* chain) {
  return std::make_unique<R>(chain);
}

template <class R>
void add(TReUndoClassList& list) {
  list.Register(R::ClassInfo().ClassName(), &make<R>);
}

}  // namespace

TReUndoClassList& GetReUndoClassList() {
  static TReUndoClassList list = [] {
    TReUndoClassList made;
    add<TPageReUndoInsert>(made);
    add<TPageReUndoProp>(made);
    add<TPageReUndoDelete>(made);
    add<TPageReUndoSwitch>(made);
    add<TPageReUndoExchange>(made);
    add<TPageReUndoMove>(made);
    add<TContReUndoAdd>(made);
    add<TContReUndoDelete>(made);
    add<TContReUndoOffset>(made);
    add<TContReUndoRotate>(made);
    add<TContReUndoResize>(made);
    add<TContReUndoLayer>(made);
    add<TContReUndoZoom>(made);
    add<TContReUndoGroup>(made);
    add<TContReUndoUngroup>(made);
    add<TContReUndoLock>(made);
    add<TContReUndoUnlock>(made);
    add<TContReUndoAlign>(made);
    add<TContReUndoPerspective>(made);
    add<TContReUndoUnperspective>(made);
    add<TContReUndoAll>(made);
    return made;
  }();
  return list;
}

// --- TReUndoChain

TReUndoChain::TReUndoChain(TRuvoGraphic* document) : document_(document) {}

TReUndoChain::~TReUndoChain() { dropFrom(0); }

void TReUndoChain::AddRecord(std::unique_ptr<TBaseReUndo> record) {
  ZORV_ASSERT(record != nullptr, "no undo record to add");
  TruncateRedo();
  records_.push_back(std::move(record));
  position_ = Count() - 1;
}

TBaseReUndo* TReUndoChain::GetRecord(int index) const {
  ZORV_ASSERT(index >= 0 && index < Count(), "undo record index out of bounds");
  return records_[static_cast<std::size_t>(index)].get();
}

void TReUndoChain::TruncateRedo() { dropFrom(std::max(position_ + 1, 0)); }

void TReUndoChain::Clear() {
  dropFrom(0);
  position_ = -1;
}

void TReUndoChain::dropFrom(int index) {
  if (index >= Count()) return;
  TContainerList owned;
  owned.SetOwnsObjects(false);
  collectOwned(index, owned);
  // The saved state held a record that goes: no undo or redo reaches it again.
  if (savedPosition_ >= index) {
    savedPosition_ = kNoSavedState;
    if (document_) document_->SavedStateLost();
  }
  TContSet freed;
  for (int i = 0; i < owned.Count(); ++i) AddWithChildren(freed, owned.GetCont(i));
  owned.Clear();
  if (!freed.empty()) {
    for (int i = 0; i < index; ++i)
      if (auto* record = dynamic_cast<TContReUndo*>(GetRecord(i))) record->ForgetConts(freed);
    if (document_) document_->ForgetConts(freed);
  }
  // Newest first, as the records were made.
  while (Count() > index) {
    // Out of the chain before it is freed, so what its destructor reaches sees the chain without it.
    std::unique_ptr<TBaseReUndo> last = std::move(records_.back());
    records_.pop_back();
  }
}

void TReUndoChain::ForgetConts(const TContSet& freed) {
  for (int i = 0; i < Count(); ++i)
    if (auto* record = dynamic_cast<TContReUndo*>(GetRecord(i))) record->ForgetConts(freed);
  if (document_) document_->ForgetConts(freed);
}

void TReUndoChain::Undo() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!CanUndo()) return;
  GetRecord(position_)->Undo();
  --position_;
  landed();
}

void TReUndoChain::Redo() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (position_ + 1 >= Count()) return;
  GetRecord(position_ + 1)->Redo();
  ++position_;
  landed();
}

void TReUndoChain::landed() {
  if (AtSavedMarker() && document_) document_->SavedStateReached();
}

void TReUndoChain::collectOwned(int from, TContainerList& list) {
  for (int i = from; i < Count(); ++i) {
    TBaseReUndo* record = GetRecord(i);
    if (auto* conts = dynamic_cast<TContReUndo*>(record)) conts->CollectOwnedConts(list);
    // A page out of the document holds containers that earlier records name.
    if (auto* paged = dynamic_cast<TPageReUndoWithPage*>(record); paged && paged->OwnsObjects()) {
      const TContainerList& page = *paged->Page()->Conts();
      for (int k = 0; k < page.Count(); ++k) NameCont(list, page.GetCont(k));
    }
  }
}

void TReUndoChain::CollectOwnedConts(TContainerList& list) { collectOwned(0, list); }

void TReUndoChain::ResolveConts(TContainerList& list) {
  for (int i = 0; i < Count(); ++i)
    if (auto* record = dynamic_cast<TContReUndo*>(GetRecord(i))) record->ResolveConts(list);
}

void TReUndoChain::LoadFromXmlNode(platform::XmlNode node) {
  ZORV_ASSERT(node, "no XML element to load the undo chain from");
  Clear();
  if (platform::XmlNode items = node.NodeByName("Items")) {
    for (platform::XmlNode element = items.FirstElement(); element; element = element.NextSiblingElement()) {
      TLoadLimits::CountRecord();
      const TReUndoClass* recordClass = GetReUndoClassList().FindClass(element.Name());
      if (!recordClass) throw zorv::EConvertError("unknown undo record class \"" + std::string(element.Name()) + "\"");
      std::unique_ptr<TBaseReUndo> record = recordClass->Create(this);
      record->LoadFromXmlNode(element);
      AddRecord(std::move(record));
    }
  }
  const std::optional<std::int64_t> position =
      node.HasAttribute("Position") ? platform::valInteger(node.ReadAttributeString("Position"), 32) : std::nullopt;
  if (!position) throw zorv::EConvertError("the undo chain has no valid Position");
  // A position outside the records would make the next Undo reach outside the list.
  position_ = static_cast<int>(std::clamp<std::int64_t>(*position, -1, Count() - 1));
  MarkSaved();
}

void TReUndoChain::SaveToXmlNode(platform::XmlNode node) {
  TXmlPersistent::SaveToXmlNode(node);
  platform::XmlNode items = node.NodeNew("Items");
  for (const std::unique_ptr<TBaseReUndo>& record : records_) record->SaveToXmlNode(items.NodeNew(record->ClassName()));
}

}  // namespace boardctrl
