#include "platform/vcl/strings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core_testing/test_folder.h"

namespace vcl {
namespace {

std::vector<std::string> lines(const TStrings& s) { return s.ToVector(); }

TEST(StringList, TextSplitsAtEveryLineBreakAndJoinsWithCrLf) {
  TStringList list;
  list.SetText("a\r\nb\nc\rd\n");
  EXPECT_EQ(lines(list), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
  list.SetText("x\n\ny");
  EXPECT_EQ(lines(list), (std::vector<std::string>{"x", "", "y"}));
  list.SetText("");
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, CommaTextQuotesAndParsesAsTheVcl) {
  struct Case {
    std::string in;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a b,c", {"a", "b", "c"}},  // a blank separates outside quotes
      {"\"a b\",c", {"a b", "c"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"  a  ,  b  ", {"a", "b"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetCommaText(c.in);
    EXPECT_EQ(lines(list), c.items) << c.in;
  }
  TStringList out;
  for (const char* s : {"plain", "with blank", "q\"uote", "", "c,omma"}) out.Add(s);
  EXPECT_EQ(out.CommaText(), "plain,\"with blank\",\"q\"\"uote\",,\"c,omma\"");
  TStringList round;
  round.SetCommaText(out.CommaText());
  EXPECT_EQ(lines(round), lines(out));
  TStringList single;
  single.Add("");
  EXPECT_EQ(single.CommaText(), "\"\"");
}

TEST(StringList, StrictDelimiterSplitsOnlyAtTheDelimiter) {
  TStringList list;
  list.Delimiter = ';';
  list.StrictDelimiter = true;
  list.SetDelimitedText(" a b ;c");
  EXPECT_EQ(lines(list), (std::vector<std::string>{" a b ", "c"}));
  EXPECT_EQ(list.DelimitedText(), " a b ;c");
}

TEST(StringList, NamesAndValuesIgnoreCase) {
  TStringList list;
  list.Add("Width=10");
  list.Add("novalue");
  list.Add("Path=a=b");
  EXPECT_EQ(list.Values("WIDTH"), "10");
  EXPECT_EQ(list.Values("path"), "a=b");
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.ValueFromIndex(1), "");
  EXPECT_EQ(list.IndexOfName("Novalue"), -1);
  list.SetValue("width", "20");
  EXPECT_EQ(list[0], "width=20");
  list.SetValue("Height", "5");
  EXPECT_EQ(list[3], "Height=5");
  list.SetValue("Height", "");  // an empty value deletes the pair
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf("NOVALUE"), 1);
  list.CaseSensitive = true;
  EXPECT_EQ(list.IndexOf("NOVALUE"), -1);
}

TEST(StringList, SortedListsKeepOrderAndApplyTheDuplicateRule) {
  TStringList list;
  list.Add("pear");
  list.Add("Apple");
  list.Add("fig");
  list.SetSorted(true);
  EXPECT_EQ(lines(list), (std::vector<std::string>{"Apple", "fig", "pear"}));
  EXPECT_EQ(list.Add("banana"), 1);
  EXPECT_EQ(list.Add("APPLE"), 0);  // dupIgnore: the existing index, nothing added
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.IndexOf("PEAR"), 3);
  list.Duplicates = dupError;
  EXPECT_THROW(list.Add("Fig"), EStringListError);
  list.Duplicates = dupAccept;
  list.Add("FIG");
  EXPECT_EQ(list.Count(), 5);
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  EXPECT_THROW(list.Strings(9), EStringListError);
}

TEST(StringList, ChangeEventsFireOnceAroundAnUpdate) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](platform::TObject*) { ++changes; };
  list.Add("a");
  EXPECT_EQ(changes, 1);
  list.SetText("x\ny\nz");
  EXPECT_EQ(changes, 2);
  list.BeginUpdate();
  list.Delete(0);
  list.Add("q");
  list.EndUpdate();
  EXPECT_EQ(changes, 3);
}

TEST(StringList, OwnedObjectsAreFreedWithTheirLine) {
  struct Probe : platform::TObject {
    explicit Probe(int* n) : n(n) {}
    ~Probe() override { ++*n; }
    int* n;
  };
  int freed = 0;
  {
    TStringList list(true);
    list.AddObject("a", new Probe(&freed));
    list.AddObject("b", new Probe(&freed));
    list.Delete(0);
    EXPECT_EQ(freed, 1);
  }
  EXPECT_EQ(freed, 2);
}

TEST(StringList, FilesRoundTripInTheirEncoding) {
  platform::testing::TestFolder dir("vcl");
  TStringList list;
  list.Add("中文");
  list.Add("line two");
  for (auto enc : {TTextEncoding::Utf8, TTextEncoding::Utf8Bom, TTextEncoding::Utf16LE, TTextEncoding::Ansi}) {
    const auto file = dir / "list.txt";
    list.SaveToFile(file, enc);
    TStringList back;
    back.LoadFromFile(file);
    EXPECT_EQ(lines(back), lines(list)) << static_cast<int>(enc);
    EXPECT_EQ(back.Encoding(), enc);
  }
  TStringList missing;
  EXPECT_THROW(missing.LoadFromFile(dir / "nope.txt"), std::runtime_error);
}

TEST(TextFile, DecodingHonoursMarksAndFallsBackToAnsi) {
  EXPECT_EQ(DecodeText("\xEF\xBB\xBFok").Text, "ok");
  EXPECT_EQ(DecodeText(std::string("\xFF\xFEo\0k\0", 6)).Text, "ok");
  EXPECT_EQ(DecodeText(std::string("\xFE\xFF\0o\0k", 6)).Text, "ok");
  const auto gbk = DecodeText("\xD6\xD0\xCE\xC4");  // 中文 in CP936
  EXPECT_EQ(gbk.Encoding, TTextEncoding::Ansi);
  EXPECT_EQ(gbk.Text, "中文");
  EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));  // cut short
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong
  EXPECT_TRUE(IsValidUtf8("中文 ok"));
  // An odd trailing byte of UTF-16 is dropped, not read past.
  EXPECT_EQ(DecodeText(std::string("\xFF\xFEo\0k", 5)).Text, "o");
}

}  // namespace
}  // namespace vcl
