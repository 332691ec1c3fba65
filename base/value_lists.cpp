#include "base/value_lists.h"

#include "platform/locale.h"

namespace zorv {

ZORV_PUBLISHED(TIntObj, prop("IntValue", &Self::IntValue, &Self::SetIntValue))
ZORV_PUBLISHED(TStrObj, prop("StrValue", &Self::StrValue, &Self::SetStrValue))
ZORV_PUBLISHED(TIntObjList)
ZORV_PUBLISHED(TStrObjList,
               prop("CanDuplicate", &Self::CanDuplicate, &Self::SetCanDuplicate),
               prop("CaseSensitive", &Self::CaseSensitive, &Self::SetCaseSensitive),
               prop("Sorted", &Self::Sorted, &Self::SetSorted))
ZORV_PUBLISHED(TUniqueStrObjList)

void TIntObj::SetIntValue(std::int32_t value) {
  if (value == value_) return;
  value_ = value;
  Changed();
}

void TStrObj::SetStrValue(const std::string& value) {
  if (value == value_) return;
  value_ = value;
  Changed();
}

void TStrObjList::SetSorted(bool value) {
  if (value) Sort();
  sorted_ = value;
}

int TStrObjList::Add(std::string_view text) {
  if (!canDuplicate_) {
    const int found = IndexOf(text);
    if (found >= 0) return found;
  }
  auto* item = new TStrObj(std::string(text));
  const int index = TXmlObjectList::Add(item);
  if (!sorted_) return index;
  Sort();
  return TXmlObjectList::IndexOf(item);
}

int TStrObjList::IndexOf(std::string_view text) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& value = GetItems(i)->StrValue();
    const bool equal = caseSensitive_ ? value == text
                                      : platform::compareLocaleText(value, text, platform::TextCase::Insensitive) == 0;
    if (equal) return i;
  }
  return -1;
}

void TStrObjList::Sort() {
  const platform::TextCase letterCase = caseSensitive_ ? platform::TextCase::Sensitive : platform::TextCase::Insensitive;
  TXmlObjectList::Sort([letterCase](TXmlObjectList& list, int a, int b) {
    auto& self = static_cast<TStrObjList&>(list);
    return platform::compareLocaleText(self.GetItems(a)->StrValue(), self.GetItems(b)->StrValue(), letterCase);
  });
}

std::unique_ptr<TXmlPersistent> TStrObjList::Clone() const {
  auto copy = std::make_unique<TStrObjList>();
  copy->Assign(this);
  return copy;
}

}  // namespace zorv
