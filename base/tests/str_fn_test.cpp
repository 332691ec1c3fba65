#include "base/str_fn.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zorv {
namespace {

TEST(StrFn, EscapeRoundTripAndBlankCode) {
  const std::string text = "a=b\r\nline two\nx==y\r";
  std::string escaped = TZorvStrfn::EscapeText(text);
  EXPECT_EQ(escaped, "a#61b#13#10line two#10x#61#61y#13");
  EXPECT_EQ(TZorvStrfn::UnescapeText(escaped), text);
  // "#32" is only ever read (files written by hand), never written.
  EXPECT_EQ(TZorvStrfn::UnescapeText("a#32b"), "a b");
  EXPECT_EQ(TZorvStrfn::EscapeText("a b"), "a b");
  EXPECT_EQ(TZorvStrfn::UnescapeText("#1#x"), "#1#x");
}

TEST(StrFn, FileNameNoExt) {
  EXPECT_EQ(TZorvStrfn::FileNameNoExt("/home/u/Documents/lesson.one.pptx"), "lesson.one");
  EXPECT_EQ(TZorvStrfn::FileNameNoExt("notes"), "notes");
  EXPECT_EQ(TZorvStrfn::FileNameNoExt("/tmp/dir/"), "");
}

TEST(StrFn, ExtractFileExt) {
  EXPECT_EQ(TZorvStrfn::ExtractFileExt("/v/clip.Mp4"), ".Mp4");
  EXPECT_EQ(TZorvStrfn::ExtractFileExt(".srt"), ".srt");
  EXPECT_EQ(TZorvStrfn::ExtractFileExt("a.tar.gz"), ".gz");
  EXPECT_EQ(TZorvStrfn::ExtractFileExt("name."), ".");
  EXPECT_EQ(TZorvStrfn::ExtractFileExt("/a.b/noext"), "");
  EXPECT_EQ(TZorvStrfn::ExtractFileExt("C:\\a.b\\noext"), "");
  EXPECT_EQ(TZorvStrfn::ExtractFileExt(""), "");
}

TEST(StrFn, TrimTakesBlanksAndControlCharactersFromBothEnds) {
  EXPECT_EQ(TZorvStrfn::Trim(" \t StartCapture\r\n"), "StartCapture");
  EXPECT_EQ(TZorvStrfn::Trim("  a  b  "), "a  b");
  EXPECT_EQ(TZorvStrfn::Trim("\x01\x1f"), "");
  EXPECT_EQ(TZorvStrfn::Trim("第一课 "), "第一课") << "bytes of UTF-8 text are above the blank";
}

TEST(StrFn, IndexOfTextWithAndWithoutCase) {
  const std::vector<std::string> items{"x", "ABC", "abc"};
  EXPECT_EQ(TZorvStrfn::IndexOfText("abc", {"x", "ABC"}, false), 1);
  EXPECT_EQ(TZorvStrfn::IndexOfText("abc", {"x", "ABC"}, true), -1);
  EXPECT_EQ(TZorvStrfn::IndexOfText("abc", items, true), 2);
  EXPECT_EQ(TZorvStrfn::IndexOfText("y", items, false), -1);
  EXPECT_EQ(TZorvStrfn::IndexOfText("", {}, false), -1);
}

TEST(StrFn, NewGUIDTextIsBracedUpperHexAndFresh) {
  const std::regex shape("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string g = TZorvStrfn::NewGUIDText();
    EXPECT_TRUE(std::regex_match(g, shape)) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 50u);
}

// GUIDs come from pools of random bytes: across many pools, threads and a fork (whose child
// inherits its parent's memory) none repeats.
TEST(StrFn, NewGUIDsNeverRepeatAcrossPoolsThreadsAndForks) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(TZorvStrfn::NewGUIDText());
  std::vector<std::string> other(1000);
  std::thread([&other] {
    for (std::string& guid : other) guid = TZorvStrfn::NewGUIDText();
  }).join();
  seen.insert(other.begin(), other.end());
  EXPECT_EQ(seen.size(), 2000u);

  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string guid = TZorvStrfn::NewGUIDText();
    const bool written = ::write(pipe[1], guid.data(), guid.size()) == static_cast<ssize_t>(guid.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(pipe[1]);
  char text[64] = {};
  const ssize_t got = ::read(pipe[0], text, sizeof text);
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(got, 38);
  EXPECT_NE(std::string(text, 38), TZorvStrfn::NewGUIDText()) << "the child took its own bytes";
}

TEST(StrFn, DecodeCharCodes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a#65", "a#65"},                           // does not begin with '#'
      {"#72#105", "Hi"},
      {"#65 66", "AB"},                           // blanks separate codes too
      {"#20013#25991", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文
      {"#55357#56832", "\xF0\x9F\x98\x80"},       // a surrogate pair joins into one character
      {"#65601", "A"},                            // only the low 16 bits count (65601 = 0x10041)
      {"#-65471", "A"},                           // negative: low 16 bits of 0xFFFF0041
      {"#65#x", "#65#x"},                         // a part that is no integer: unchanged
      {"#65##66", "#65##66"},                     // an empty inner part is no integer
      {"#", "#"},
      {"#+66", "B"},
      {"#+-66", "#+-66"},
      {"#99999999999", "#99999999999"},           // beyond 32 bits
  };
  for (const auto& c : cases) EXPECT_EQ(TZorvStrfn::DecodeCharCodes(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zorv
