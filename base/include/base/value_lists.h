#pragma once
// Single integers and texts as persistent objects, and XML-persistent lists of them. The
// string list can refuse duplicates (with or without regard to case) and keep itself sorted
// in the user's language order (platform/locale.h). Loading appends items in the file's order
// without going through Add, so a sorted list keeps whatever order its file has.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/xml_object_list.h"

namespace zorv {

class TIntObj : public TXmlPersistent {
  ZORV_CLASS(TIntObj, TXmlPersistent)
 public:
  TIntObj() = default;
  explicit TIntObj(std::int32_t value) : value_(value) {}

  std::int32_t IntValue() const { return value_; }
  // Notifies only when the value differs.
  void SetIntValue(std::int32_t value);

 private:
  std::int32_t value_ = 0;
};

class TStrObj : public TXmlPersistent {
  ZORV_CLASS(TStrObj, TXmlPersistent)
 public:
  TStrObj() = default;
  explicit TStrObj(std::string value) : value_(std::move(value)) {}

  const std::string& StrValue() const { return value_; }
  // Notifies only when the text differs byte for byte.
  void SetStrValue(const std::string& value);

 private:
  std::string value_;
};

class TIntObjList : public TXmlObjectListOf<TIntObj> {
  ZORV_CLASS(TIntObjList, TXmlObjectListOf<TIntObj>)
 public:
  TIntObjList() = default;
  // The item at the index (an index out of range is an assertion).
  TIntObj* Items(int index) const { return GetItems(index); }
};

class TStrObjList : public TXmlObjectListOf<TStrObj> {
  ZORV_CLASS(TStrObjList, TXmlObjectListOf<TStrObj>)
 public:
  TStrObjList() = default;

  TStrObj* Items(int index) const { return GetItems(index); }

  bool CanDuplicate() const { return canDuplicate_; }
  void SetCanDuplicate(bool value) { canDuplicate_ = value; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value) { caseSensitive_ = value; }
  bool Sorted() const { return sorted_; }
  // Switching on sorts the items first; switching off keeps their order.
  void SetSorted(bool value);

  // Adds the text and returns its index. A list that refuses duplicates returns the index of
  // an equal text already there and adds nothing; a sorted list sorts and returns where the
  // new item ended up.
  virtual int Add(std::string_view text);
  using TXmlObjectList::Add;
  // The first item equal to the text (byte for byte when CaseSensitive, else ignoring the case
  // of letters), -1 when none.
  int IndexOf(std::string_view text) const;
  using TXmlObjectList::IndexOf;
  // Orders the items by the user's language, with regard to case when CaseSensitive.
  virtual void Sort();
  using TXmlObjectList::Sort;

  // A plain TStrObjList (also for a descendant) with the same settings and copies of the items.
  std::unique_ptr<TXmlPersistent> Clone() const override;

 protected:
  bool canDuplicate_ = true;
  bool caseSensitive_ = false;
  bool sorted_ = false;
};

// Refuses duplicates and tells case apart.
class TUniqueStrObjList : public TStrObjList {
  ZORV_CLASS(TUniqueStrObjList, TStrObjList)
 public:
  TUniqueStrObjList() {
    caseSensitive_ = true;
    canDuplicate_ = false;
  }
};

}  // namespace zorv
