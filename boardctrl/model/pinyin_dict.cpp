#include "boardctrl/model/pinyin_dict.h"

#include "platform/class_info.h"

namespace boardctrl {

ZORV_PUBLISHED(TPY, prop("HZ", &Self::HZ), prop("PY", &Self::PY))
ZORV_PUBLISHED(TPYDict)
ZORV_PUBLISHED(TEngPhonetic, prop("Eng", &Self::Eng), prop("Phonetic", &Self::Phonetic))
ZORV_PUBLISHED(TEngPhoneticDict)

int TPYDict::IndexOfChar(char16_t character) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItems(i)->HZ == character) return i;
  return -1;
}

std::string TPYDict::GetPinyin(char16_t character) const {
  const int index = IndexOfChar(character);
  return index < 0 ? std::string() : GetItems(index)->PY;
}

int TEngPhoneticDict::IndexOfWord(std::string_view word) const {
  for (int i = 0; i < Count(); ++i)
    if (platform::SameText(GetItems(i)->Eng, word)) return i;
  return -1;
}

std::string TEngPhoneticDict::GetPhonetic(std::string_view word) const {
  const int index = IndexOfWord(word);
  return index < 0 ? std::string() : GetItems(index)->Phonetic;
}

}  // namespace boardctrl
