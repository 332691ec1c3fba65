#include "base/xml_object_list.h"

#include <algorithm>

namespace zorv {

ZORV_PUBLISHED(TXmlObjectList)

namespace {

// The handler a list puts on its items, recognisable so that the list can tell whether an
// item still points back at it.
struct TItemChangeHook {
  TXmlObjectList* list;
  void operator()(platform::TObject* sender) const { list->DoItemChange(sender); }
};

// Clears the item's hook when it still points at `list`.
void unhook(TXmlPersistent* item, const TXmlObjectList* list) {
  const auto* hook = item->OnChange.target<TItemChangeHook>();
  if (hook != nullptr && hook->list == list) item->OnChange = nullptr;
}

}  // namespace

TXmlObjectList::~TXmlObjectList() {
  for (TXmlPersistent* item : items_) release(item);
}

void TXmlObjectList::checkIndex(int index) const {
  ZORV_ASSERT(index >= 0 && index < Count(), "list index out of bounds");
}

// A list that does not own its items leaves their OnChange alone (the owner keeps it), so no
// item is left pointing at a view that is gone; Extract from such a list clears only a hook
// of its own.
void TXmlObjectList::hook(TXmlPersistent* item) {
  // An item the list does not own lives on elsewhere, usually in the list that owns it and
  // holds its hook; taking the hook over would leave it pointing at this list after it is gone.
  if (!ownsObjects_) return;
  item->OnChange = TItemChangeHook{this};
  ItemAdopted(*item);
}

// A list that does not own its items never touches them on removal: their owner may have
// freed them already.
void TXmlObjectList::release(TXmlPersistent* item) {
  if (ownsObjects_) delete item;
}

void TXmlObjectList::SetOwnsObjects(bool owns) {
  // While the list owns them, its items are alive and carry its hook; afterwards it may
  // outlive them or they it, so it lets go of them now.
  if (ownsObjects_ && !owns)
    for (TXmlPersistent* item : items_) {
      unhook(item, this);
      ItemLetGo(*item);
    }
  ownsObjects_ = owns;
}

void TXmlObjectList::checkItem(TXmlPersistent* item) {
  ZORV_ASSERT(item != nullptr, "no item to put into the list");
  if (AcceptsItem(*item)) return;
  release(item);  // an owning list took it over, so it does not leak on the way out
  ZORV_ASSERT(false, "list item of another class");
}

int TXmlObjectList::Add(TXmlPersistent* item) {
  Insert(Count(), item);
  return Count() - 1;
}

void TXmlObjectList::Insert(int index, TXmlPersistent* item) {
  ZORV_ASSERT(index >= 0 && index <= Count(), "list index out of bounds");
  checkItem(item);
  TUpdateScope update(*this);
  items_.insert(items_.begin() + index, item);
  hook(item);
}

void TXmlObjectList::Delete(int index) {
  checkIndex(index);
  TXmlPersistent* item = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  release(item);
  ItemsRearranged();
}

void TXmlObjectList::Exchange(int index1, int index2) {
  checkIndex(index1);
  checkIndex(index2);
  std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
  ItemsRearranged();
}

void TXmlObjectList::Move(int fromIndex, int toIndex) {
  if (fromIndex == toIndex) return;
  checkIndex(fromIndex);
  checkIndex(toIndex);
  TXmlPersistent* item = items_[static_cast<std::size_t>(fromIndex)];
  items_.erase(items_.begin() + fromIndex);
  items_.insert(items_.begin() + toIndex, item);
  ItemsRearranged();
}

TXmlPersistent* TXmlObjectList::Extract(TXmlPersistent* item) {
  TUpdateScope update(*this);
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return nullptr;
  if (ownsObjects_) {
    item->OnChange = nullptr;
    ItemLetGo(*item);
  } else {
    unhook(item, this);
  }
  items_.erase(it);
  return item;
}

int TXmlObjectList::IndexOf(const TXmlPersistent* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TXmlPersistent* TXmlObjectList::GetItems(int index) const {
  checkIndex(index);
  return items_[static_cast<std::size_t>(index)];
}

void TXmlObjectList::SetItems(int index, TXmlPersistent* item) {
  checkIndex(index);
  checkItem(item);
  TUpdateScope update(*this);
  TXmlPersistent*& slot = items_[static_cast<std::size_t>(index)];
  if (slot != item) {
    release(slot);
    slot = item;
  }
  hook(item);
}

void TXmlObjectList::DoItemChange(platform::TObject*) {}

std::unique_ptr<TXmlPersistent> TXmlObjectList::CreateItem() {
  platform::assertionFailed("CreateItem", ClassName().c_str(), __FILE__, __LINE__);
}

std::unique_ptr<TXmlPersistent> TXmlObjectList::CreateItemFor(platform::XmlNode) { return CreateItem(); }

void TXmlObjectList::Clear() {
  if (items_.empty()) return;
  TUpdateScope update(*this);
  std::vector<TXmlPersistent*> old;
  old.swap(items_);
  for (TXmlPersistent* item : old) release(item);
}

void TXmlObjectList::Sort(const TCompare& compare) {
  if (Count() <= 1) return;
  // The original's quicksort over an index range, kept as it was so equal items end in the
  // same order as there.
  std::function<void(int, int)> quickSort = [&](int l, int r) {
    int i;
    do {
      i = l;
      int j = r;
      int p = (l + r) / 2;
      do {
        while (compare(*this, i, p) < 0) ++i;
        while (compare(*this, j, p) > 0) --j;
        if (i <= j) {
          if (i != j) Exchange(i, j);
          if (p == i)
            p = j;
          else if (p == j)
            p = i;
          ++i;
          --j;
        }
      } while (i <= j);
      if (l < j) quickSort(l, j);
      l = i;
    } while (i < r);
  };
  quickSort(0, Count() - 1);
}

std::unique_ptr<TXmlObjectList> TXmlObjectList::CloneList() const {
  std::unique_ptr<TXmlPersistent> copy = Clone();
  return std::unique_ptr<TXmlObjectList>(static_cast<TXmlObjectList*>(copy.release()));
}

void TXmlObjectList::Assign(const platform::TPersistent* source) {
  if (source == this) return;  // clearing first would lose the items
  TUpdateScope update(*this);
  if (!source) {
    Clear();
    return;
  }
  TXmlPersistent::Assign(source);
  if (const auto* list = dynamic_cast<const TXmlObjectList*>(source)) {
    Clear();
    for (TXmlPersistent* item : list->items_) Add(item->Clone());
  }
}

void TXmlObjectList::TakeItems(TXmlObjectList& source) {
  if (&source == this) return;
  ZORV_ASSERT(ownsObjects_ && source.ownsObjects_, "items move only between lists that own them");
  for (TXmlPersistent* item : source.items_) ZORV_ASSERT(AcceptsItem(*item), "list item of another class");
  TUpdateScope update(*this);
  Clear();
  {
    TUpdateScope emptied(source);
    items_.swap(source.items_);
    source.ItemsRearranged();
  }
  for (TXmlPersistent* item : items_) hook(item);
  ItemsRearranged();
}

void TXmlObjectList::LoadFromXmlNode(platform::XmlNode node) {
  ZORV_ASSERT(node, "no XML element to load from");
  TUpdateScope update(*this);
  TXmlPersistent::LoadFromXmlNode(node);
  Clear();
  platform::XmlNode items = node.NodeByName("Items");
  if (!items) return;
  for (platform::XmlNode element = items.FirstElement(); element; element = element.NextSiblingElement()) {
    std::unique_ptr<TXmlPersistent> item = CreateItemFor(element);
    ZORV_ASSERT(item != nullptr, "no item for a list element");
    item->LoadFromXmlNode(element);
    Add(std::move(item));
  }
}

void TXmlObjectList::SaveToXmlNode(platform::XmlNode node) {
  TXmlPersistent::SaveToXmlNode(node);
  platform::XmlNode items = node.NodeNew("Items");
  for (TXmlPersistent* item : items_) item->SaveToXmlNode(items.NodeNew(item->ClassName()));
}

}  // namespace zorv
