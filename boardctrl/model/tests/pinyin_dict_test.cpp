#include "boardctrl/model/pinyin_dict.h"

#include <gtest/gtest.h>

namespace boardctrl {
namespace {

template <class Item>
Item* Entry(std::string a, std::string b) {
  auto* item = new Item;
  if constexpr (std::is_same_v<Item, TEngPhonetic>) {
    item->Eng = std::move(a);
    item->Phonetic = std::move(b);
  } else {
    item->HZ = static_cast<char16_t>(std::stoi(a));
    item->PY = std::move(b);
  }
  return item;
}

TEST(PinyinDict, FirstEntryAnswersAndCharactersPersistAsCodes) {
  TPYDict dict;
  dict.Add(Entry<TPY>("20013", "zhong1"));  // 中
  dict.Add(Entry<TPY>("20013", "zhong4"));
  dict.Add(Entry<TPY>("27704", "yong3"));   // 永
  EXPECT_EQ(dict.GetPinyin(u'\u4E2D'), "zhong1");
  EXPECT_EQ(dict.IndexOfChar(u'\u6C38'), 2);
  EXPECT_EQ(dict.GetPinyin(u'x'), "");
  EXPECT_EQ(dict.IndexOfChar(u'x'), -1);
  const std::string xml = dict.SaveToString(zorv::TBaseFlavour::Annotation);
  EXPECT_NE(xml.find("HZ=\"27704\""), std::string::npos) << xml;
  TPYDict copy;
  copy.LoadFromString(xml);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.GetItem(2)->HZ, u'\u6C38');
  EXPECT_EQ(copy.GetItem(2)->PY, "yong3");
}

TEST(PinyinDict, WordsAreFoundIgnoringCase) {
  TEngPhoneticDict dict;
  dict.Add(Entry<TEngPhonetic>("apple", "ˈæpl"));
  dict.Add(Entry<TEngPhonetic>("APPLE", "other"));
  EXPECT_EQ(dict.GetPhonetic("Apple"), "ˈæpl");
  EXPECT_EQ(dict.IndexOfWord("aPPle"), 0);
  EXPECT_EQ(dict.GetPhonetic("pear"), "");
  EXPECT_EQ(dict.IndexOfWord(""), -1);
  auto copy = dict.CloneList();
  EXPECT_EQ(copy->Count(), 2);
}

}  // namespace
}  // namespace boardctrl
