#include "platform/ini_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::ini {
namespace {

using Blanks = Dialect::Blanks;
using Headers = Dialect::Headers;

// What a dialect makes of some lines: "[name]" for each section opened, "section|key|value" for each key.
std::vector<std::string> read(const Dialect& dialect, const std::vector<std::string>& lines) {
  std::vector<std::string> seen;
  Reader reader(
      dialect, [&](const std::string& s, std::string k, std::string v) { seen.push_back(s + "|" + k + "|" + v); },
      [&](const std::string& s) { seen.push_back("[" + s + "]"); });
  for (const auto& l : lines) reader.line(l);
  return seen;
}

const Dialect delphi{.comment = ';', .keysWithoutValue = true};
const Dialect keypad{.blanks = Blanks::Removed, .headers = Headers::Anywhere};
const Dialect keyFile{.blanks = Blanks::AroundEquals, .headers = Headers::Opening, .comment = '#'};

TEST(IniLines, EachDialectReadsTheSameLinesItsOwnWay) {
  const std::vector<std::string> lines = {"orphan=1", " [A] \r", "\tk 1 = v 1 \r", ";c=1", "#h=2", "bare",
                                          "a=[B]x",   "=e",      "[C",           "x=1",  "[]",   "y=2"};
  const struct {
    const char* name;
    Dialect dialect;
    std::vector<std::string> seen;
  } rows[] = {
      {"delphi", delphi, {"[A]", "A|k 1|v 1", "A|#h|2", "A|bare|", "A|a|[B]x", "A||e", "A|[C|", "A|x|1", "[]", "|y|2"}},
      {"keypad", keypad, {"[A]", "A|\tk1|v1", "A|;c|1", "A|#h|2", "[B]", "B|a|[B]x", "B||e", "B|x|1", "[]", "|y|2"}},
      // " [A] " opens no section: a key file's header starts its line.
      {"key file", keyFile, {"[]", "|y|2"}},
  };
  for (const auto& r : rows) EXPECT_EQ(read(r.dialect, lines), r.seen) << r.name;
}

TEST(IniLines, KeyFileHeadersAndBlanksAroundEquals) {
  EXPECT_EQ(read(keyFile, {"[Desktop Entry]", "Exec = a  b ", " Name=x", "[Other] ", "k=v", "[D]", "k =v"}),
            (std::vector<std::string>{"[Desktop Entry]", "Desktop Entry|Exec|a  b ", "Desktop Entry| Name|x", "[D]",
                                      "D|k|v"}));
}

TEST(IniLines, RepeatedKeysAndSectionsAreEachPassedOn) {
  EXPECT_EQ(read(delphi, {"[A]", "k=1", "[a]", "k=2"}), (std::vector<std::string>{"[A]", "A|k|1", "[a]", "a|k|2"}));
}

}  // namespace
}  // namespace platform::ini
