#pragma once
// TXmlObjectList: an ordered list of TXmlPersistent items, stored after the list's own
// properties in a child element "Items" with one element per item, named after the item's
// class. The list owns its items (frees them on removal) unless OwnsObjects is cleared.
//
// A list class names its item class through CreateItem; TXmlObjectListOf<T> does that and
// gives typed access. Lists whose items are of several classes override CreateItemFor, which
// sees the item's element (by default it ignores it and calls CreateItem).

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "base/xml_persistent.h"

namespace zorv {

class TXmlObjectList : public TXmlPersistent {
  ZORV_CLASS(TXmlObjectList, TXmlPersistent)

 public:
  // compare(list, index1, index2): negative, zero or positive.
  using TCompare = std::function<int(TXmlObjectList& list, int index1, int index2)>;

  ~TXmlObjectList() override;

  // Appends; the item's OnChange is set to the list's DoItemChange. When the list owns its
  // items it takes ownership of the raw pointer. One change notice. Returns the new index.
  int Add(TXmlPersistent* item);
  int Add(std::unique_ptr<TXmlPersistent> item) { return Add(item.release()); }
  void Insert(int index, TXmlPersistent* item);
  void Insert(int index, std::unique_ptr<TXmlPersistent> item) { Insert(index, item.release()); }
  // Removes (and frees when owned) without a change notice; Delete, Exchange and Move (and so
  // Sort) call ItemsRearranged instead.
  void Delete(int index);
  void Exchange(int index1, int index2);
  void Move(int fromIndex, int toIndex);
  // Removes the item without freeing it and clears its OnChange; the caller owns it then.
  // Null when the item is not in the list.
  TXmlPersistent* Extract(TXmlPersistent* item);
  int IndexOf(const TXmlPersistent* item) const;
  int Count() const { return static_cast<int>(items_.size()); }
  TXmlPersistent* GetItems(int index) const;
  // Replaces the item at the index (the old one is freed when owned).
  void SetItems(int index, TXmlPersistent* item);
  bool OwnsObjects() const { return ownsObjects_; }
  // A list that gives up owning its items also gives up their OnChange (it clears the hooks
  // that still point at it), so no item calls a list that has gone before it.
  void SetOwnsObjects(bool owns);

  // Target of every item's OnChange; does nothing here, so item changes reach the list's own
  // OnChange only where a descendant forwards them.
  virtual void DoItemChange(platform::TObject* sender);
  // A new, empty item of the list's item class; the base has none (assertion).
  virtual std::unique_ptr<TXmlPersistent> CreateItem();
  // Removes all items with one change notice; an empty list stays silent.
  virtual void Clear();
  // Quicksort over the indexes (not stable).
  virtual void Sort(const TCompare& compare);
  // Clone, typed as a list.
  std::unique_ptr<TXmlObjectList> CloneList() const;

  // A null source clears the list; a list source is copied item by item (Clones).
  void Assign(const platform::TPersistent* source) override;
  // The items of `source` replace this list's, moved rather than copied; `source` is left
  // empty. Both lists own their items; an item this list refuses is asserted before any moves.
  void TakeItems(TXmlObjectList& source);
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 protected:
  TXmlObjectList() = default;
  // The item for one element of "Items" while loading.
  virtual std::unique_ptr<TXmlPersistent> CreateItemFor(platform::XmlNode element);
  // Whether the item may enter the list; checked once, when it is added or put in place, so
  // that typed reads need no check of their own. Every item is accepted in the base.
  virtual bool AcceptsItem(const TXmlPersistent&) const { return true; }
  // The items were removed or reordered without a change notice: lists that cache something
  // of their items drop it here. Does nothing in the base.
  virtual void ItemsRearranged() {}
  // An owning list took the item (added, put in place, or moved in from another list), or is
  // letting it go (extracted, or the list stops owning): lists whose items point back at them
  // set and clear that here. The base does nothing.
  virtual void ItemAdopted(TXmlPersistent&) {}
  virtual void ItemLetGo(TXmlPersistent&) {}

 private:
  void checkIndex(int index) const;
  void checkItem(TXmlPersistent* item);
  void hook(TXmlPersistent* item);
  void release(TXmlPersistent* item);
  std::vector<TXmlPersistent*> items_;
  bool ownsObjects_ = true;
};

// A list of T items (T a TXmlPersistent descendant with a default constructor).
template <class T>
class TXmlObjectListOf : public TXmlObjectList {
 public:
  std::unique_ptr<TXmlPersistent> CreateItem() override { return std::make_unique<T>(); }
  // Only T items get in (AcceptsItem), so reading one is a plain cast: lists are read in
  // loops over every item, often inside other loops.
  T* GetItems(int index) const { return static_cast<T*>(TXmlObjectList::GetItems(index)); }
  T* operator[](int index) const { return GetItems(index); }

 protected:
  TXmlObjectListOf() = default;
  bool AcceptsItem(const TXmlPersistent& item) const override {
    // Items are mostly of T itself, told without a walk of the class tree.
    return typeid(item) == typeid(T) || dynamic_cast<const T*>(&item) != nullptr;
  }
};

}  // namespace zorv
