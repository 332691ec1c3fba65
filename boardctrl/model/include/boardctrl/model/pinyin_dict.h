#pragma once
// The readings the user chose for the language-teaching metas: a pinyin per Chinese character
// and a phonetic transcription per English word. The formats of each pen carry one of each and
// the metas their own copies; all are stored with the document.

#include <string>
#include <string_view>

#include "base/xml_object_list.h"

namespace boardctrl {

class TPY : public zorv::TXmlPersistent {
  ZORV_CLASS(TPY, zorv::TXmlPersistent)

 public:
  TPY() = default;
  // One UTF-16 unit, stored as its decimal code.
  char16_t HZ = 0;
  std::string PY;
};

class TPYDict : public zorv::TXmlObjectListOf<TPY> {
  ZORV_CLASS(TPYDict, zorv::TXmlObjectListOf<TPY>)

 public:
  TPYDict() = default;
  TPY* GetItem(int index) const { return GetItems(index); }
  // The first entry of the character, -1 when none.
  int IndexOfChar(char16_t character) const;
  // Its pinyin, empty when none.
  std::string GetPinyin(char16_t character) const;
};

class TEngPhonetic : public zorv::TXmlPersistent {
  ZORV_CLASS(TEngPhonetic, zorv::TXmlPersistent)

 public:
  TEngPhonetic() = default;
  std::string Eng;
  std::string Phonetic;
};

class TEngPhoneticDict : public zorv::TXmlObjectListOf<TEngPhonetic> {
  ZORV_CLASS(TEngPhoneticDict, zorv::TXmlObjectListOf<TEngPhonetic>)

 public:
  TEngPhoneticDict() = default;
  TEngPhonetic* GetItem(int index) const { return GetItems(index); }
  // The first entry of the word ignoring letter case, -1 when none.
  int IndexOfWord(std::string_view word) const;
  // Its transcription, empty when none.
  std::string GetPhonetic(std::string_view word) const;
};

}  // namespace boardctrl
