#include "base/value_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/locale.h"

namespace zorv {
namespace {

std::vector<std::string> textsOf(const TStrObjList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.Count(); ++i) texts.push_back(list.Items(i)->StrValue());
  return texts;
}

// The language-neutral order, whatever the machine's locale.
class ValueLists : public ::testing::Test {
 protected:
  platform::ScopedFormatSettings neutral_{platform::FormatSettings{}};
};

TEST_F(ValueLists, AddFollowsTheListsSettings) {
  enum Kind { Plain, Unique, NoDuplicatesAnyCase, SortedAnyCase, SortedWithCase };
  const struct {
    const char* name;
    Kind kind;
    std::vector<std::string> added;
    std::vector<int> indexes;
    std::vector<std::string> items;
  } rows[] = {
      {"plain list keeps duplicates", Plain, {"a", "a"}, {0, 1}, {"a", "a"}},
      {"unique list keeps one", Unique, {"a", "a"}, {0, 0}, {"a"}},
      {"unique list tells case apart", Unique, {"ABC", "abc"}, {0, 1}, {"ABC", "abc"}},
      {"case-insensitive list refuses another case", NoDuplicatesAnyCase, {"ABC", "abc", "Abd"}, {0, 0, 1},
       {"ABC", "Abd"}},
      {"sorted add returns the new index", SortedAnyCase, {"b", "a"}, {0, 0}, {"a", "b"}},
      {"language order, not byte order", SortedAnyCase, {"cherry", "Banana", "apple"}, {0, 0, 0},
       {"apple", "Banana", "cherry"}},
      {"with case: small letter first", SortedWithCase, {"B", "a", "b", "A"}, {0, 0, 1, 1}, {"a", "A", "b", "B"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<TStrObjList> list =
        row.kind == Unique ? std::make_unique<TUniqueStrObjList>() : std::make_unique<TStrObjList>();
    if (row.kind == NoDuplicatesAnyCase) list->SetCanDuplicate(false);
    if (row.kind == SortedAnyCase || row.kind == SortedWithCase) list->SetSorted(true);
    if (row.kind == SortedWithCase) list->SetCaseSensitive(true);
    std::vector<int> indexes;
    for (const auto& text : row.added) indexes.push_back(list->Add(text));
    EXPECT_EQ(indexes, row.indexes);
    EXPECT_EQ(textsOf(*list), row.items);
  }
}

TEST_F(ValueLists, IndexOfFollowsTheCaseRule) {
  TStrObjList list;
  list.Add("Straße");
  list.Add("Ärger");
  EXPECT_EQ(list.IndexOf("ärger"), 1) << "case of non-ASCII letters is ignored too";
  EXPECT_EQ(list.IndexOf("STRASSE"), -1) << "only the case of letters is ignored";
  list.Add("\xef\xbc\xa1");  // full-width Ａ
  EXPECT_EQ(list.IndexOf("a"), -1) << "nor the width of a letter";
  EXPECT_EQ(list.IndexOf("\xef\xbd\x81"), 2) << "a full-width letter's case is";
  EXPECT_EQ(list.IndexOf(""), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("ärger"), -1);
  EXPECT_EQ(list.IndexOf("Ärger"), 1);
}

TEST_F(ValueLists, ChangesNotifyOnlyWhenSomethingChanged) {
  TIntObj number(5);
  TStrObj text("a");
  TUniqueStrObjList list;
  int notices = 0;
  number.OnChange = text.OnChange = list.OnChange = [&](platform::TObject*) { ++notices; };
  number.SetIntValue(5);
  text.SetStrValue("a");
  EXPECT_EQ(notices, 0);
  number.SetIntValue(-7);
  text.SetStrValue("A");
  EXPECT_EQ(notices, 2);
  list.Add("x");
  EXPECT_EQ(notices, 3) << "one notice per added item";
  list.Add("x");
  EXPECT_EQ(notices, 3) << "a refused duplicate changes nothing";
}

TEST_F(ValueLists, SortedSwitchSortsWhenTurnedOnOnly) {
  TStrObjList list;
  for (const char* t : {"c", "a", "b"}) list.Add(t);
  list.SetSorted(true);
  EXPECT_EQ(textsOf(list), (std::vector<std::string>{"a", "b", "c"}));
  list.SetSorted(false);
  list.Add("0");
  EXPECT_EQ(textsOf(list), (std::vector<std::string>{"a", "b", "c", "0"}));
}

TEST_F(ValueLists, SortUsesTheUsersLanguage) {
  // "ä" sorts with "a" in German and after "z" in Swedish.
  const struct {
    const char* collation;
    std::vector<std::string> sorted;
  } rows[] = {
      {"de", {"apfel", "ärger", "zebra"}},
      {"sv", {"apfel", "zebra", "ärger"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.collation);
    platform::FormatSettings s;
    s.collation = row.collation;
    platform::ScopedFormatSettings use(s);
    TStrObjList list;
    for (const char* t : {"zebra", "ärger", "apfel"}) list.Add(t);
    list.Sort();
    EXPECT_EQ(textsOf(list), row.sorted);
  }
}

TEST_F(ValueLists, UniqueListInAnnotationsXml) {
  TUniqueStrObjList list;
  list.Add("a");
  list.Add("b");
  list.Add("");
  EXPECT_EQ(list.SaveToString(TBaseFlavour::Annotation),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<TUniqueStrObjList CanDuplicate=\"False\" CaseSensitive=\"True\" Sorted=\"False\">\n"
            "  <Items>\n"
            "    <TStrObj StrValue=\"a\" />\n"
            "    <TStrObj StrValue=\"b\" />\n"
            "    <TStrObj />\n"
            "  </Items>\n"
            "</TUniqueStrObjList>\n");
  TUniqueStrObjList back;
  back.Add("old");
  back.LoadFromString(list.SaveToString(TBaseFlavour::Annotation));
  EXPECT_EQ(textsOf(back), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_FALSE(back.CanDuplicate());
  EXPECT_TRUE(back.CaseSensitive());
}

TEST_F(ValueLists, ALoadedSortedListKeepsTheFilesOrder) {
  TStrObjList list;
  list.LoadFromString(
      "<TStrObjList CanDuplicate=\"False\" Sorted=\"True\"><Items>"
      "<TStrObj StrValue=\"b\"/><TStrObj StrValue=\"a\"/><TStrObj StrValue=\"b\"/></Items></TStrObjList>");
  EXPECT_TRUE(list.Sorted());
  EXPECT_EQ(textsOf(list), (std::vector<std::string>{"b", "a", "b"})) << "items are appended, not Added";
}

TEST_F(ValueLists, ClonesAndIntegerLists) {
  TUniqueStrObjList unique;
  unique.SetSorted(true);
  unique.Add("b");
  unique.Add("a");
  std::unique_ptr<TXmlPersistent> copy = unique.Clone();
  auto* list = dynamic_cast<TStrObjList*>(copy.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ClassName(), "TStrObjList") << "a clone is a plain string list with the same settings";
  EXPECT_FALSE(list->CanDuplicate());
  EXPECT_TRUE(list->CaseSensitive());
  EXPECT_TRUE(list->Sorted());
  EXPECT_EQ(textsOf(*list), (std::vector<std::string>{"a", "b"}));

  TIntObjList numbers;
  numbers.Add(std::make_unique<TIntObj>(-2147483647 - 1));
  numbers.Add(std::make_unique<TIntObj>(42));
  TIntObjList back;
  back.LoadFromString(numbers.SaveToString(TBaseFlavour::Annotation));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Items(0)->IntValue(), -2147483647 - 1);
  EXPECT_EQ(back.Items(1)->IntValue(), 42);
  EXPECT_THROW(back.Items(2), platform::AssertionFailed);
  EXPECT_THROW(back.LoadFromString("<TIntObjList><Items><TIntObj IntValue=\"x\"/></Items></TIntObjList>"),
               std::exception)
      << "a broken number ends the load with an error, not a crash";
}

}  // namespace
}  // namespace zorv
