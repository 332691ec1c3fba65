#include "platform/embedded_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core_test_files.h"

namespace {

std::string Text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(CoreEmbeddedFiles, FilesAreFoundByTheirPathBelowTheFolder) {
  const platform::EmbeddedFiles& files = platform::testing::CoreTestFiles();
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {
      {"a.bin", std::string("\x00\xff\x10\x89PNG", 7)},
      {"b.txt", "second\n"},
      {"empty", ""},
      {"sub/c.txt", "below"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto found = files.Find(row.name);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(Text(*found), row.bytes);
  }
  ASSERT_EQ(files.Files().size(), 4u);
  // Sorted by name, so the lookup can halve.
  for (std::size_t i = 1; i < files.Files().size(); ++i) EXPECT_LT(files.Files()[i - 1].name, files.Files()[i].name);
}

TEST(CoreEmbeddedFiles, OtherNamesFindNothing) {
  const platform::EmbeddedFiles& files = platform::testing::CoreTestFiles();
  for (const char* name : {"", "c.txt", "B.TXT", "sub", "sub/", "a.bin ", "zzz"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files.Find(name).has_value());
  }
  const platform::EmbeddedFiles none{std::span<const platform::EmbeddedFile>{}};
  EXPECT_FALSE(none.Find("a.bin").has_value());
}

}  // namespace
