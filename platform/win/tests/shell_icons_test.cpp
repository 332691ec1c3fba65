#include "platform/win/shell_icons.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform::win {
namespace {

TEST(ShellIcons, KindByExtensionIgnoringCaseAndFoldersOnDisk) {
  struct Case {
    const char* path;
    ShellIconKind kind;
  } cases[] = {
      {"/d/lesson.PPTX", ShellIconKind::Presentation}, {"notes.txt", ShellIconKind::Text},
      {"a/b.pdf", ShellIconKind::Pdf},                  {"film.Mp4", ShellIconKind::Video},
      {"x.unknownext", ShellIconKind::Unknown},         {"noext", ShellIconKind::Unknown},
      {"dir.zip/noext", ShellIconKind::Unknown},        {"start.lnk", ShellIconKind::Shortcut},
  };
  for (const Case& c : cases) EXPECT_EQ(ShellIconKindOf(c.path), c.kind) << c.path;
  EXPECT_EQ(ShellIconKindOf(std::filesystem::temp_directory_path().string()), ShellIconKind::Folder);
}

TEST(ShellIcons, LargeAndSmallIconsDifferByKind) {
  const ShellIcon large = GetShellFileIcon("a.pdf", true);
  const ShellIcon small = GetShellFileIcon("a.pdf", false);
  EXPECT_EQ(large.width, 32);
  EXPECT_EQ(large.height, 32);
  EXPECT_EQ(large.pixels.size(), 32u * 32u);
  EXPECT_EQ(small.width, 16);
  EXPECT_EQ(small.pixels.size(), 16u * 16u);
  EXPECT_EQ(large.pixels[0], 0u);  // transparent corner
  EXPECT_EQ(large.pixels[0] >> 24, 0u);
  EXPECT_NE(GetShellFileIcon("a.pdf", true).pixels, GetShellFileIcon("a.docx", true).pixels);
  EXPECT_EQ(GetShellFileIcon("a.pdf", true).pixels, GetShellFileIcon("B.PDF", true).pixels);
}

}  // namespace
}  // namespace platform::win
