#include "platform/win/shell_icons.h"

#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core_testing/test_folder.h"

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

TEST(ShellIcons, DrawnLargeAndSmallIconsDifferByKind) {
  const auto drawn = [](const char* path, bool large) { return DrawnShellIcon(ShellIconKindOf(path), large); };
  const ShellIcon large = drawn("a.pdf", true);
  const ShellIcon small = drawn("a.pdf", false);
  EXPECT_EQ(large.width, 32);
  EXPECT_EQ(large.height, 32);
  EXPECT_EQ(large.pixels.size(), 32u * 32u);
  EXPECT_EQ(small.width, 16);
  EXPECT_EQ(small.pixels.size(), 16u * 16u);
  EXPECT_EQ(large.pixels[0], 0u);  // transparent corner
  EXPECT_EQ(large.pixels[0] >> 24, 0u);
  EXPECT_NE(drawn("a.pdf", true).pixels, drawn("a.docx", true).pixels);
  EXPECT_EQ(drawn("a.pdf", true).pixels, drawn("B.PDF", true).pixels);
}

// A PNG of one colour, size x size.
void writePng(const std::filesystem::path& file, int size, std::uint32_t argb) {
  std::filesystem::create_directories(file.parent_path());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_BGRA;
  const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, argb);
  ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr)) << file;
}

TEST(ShellIcons, TheDesktopsIconThemePicturesTheFilesContentType) {
  // A theme in the user's data folder, the first the desktop looks in.
  platform::testing::TestFolder folder("icon-theme");
  platform::testing::ScopedEnv env;
  env.set("XDG_DATA_HOME", folder.path().string());
  const std::filesystem::path hicolor = folder.path() / "icons/hicolor";
  constexpr std::uint32_t kText = 0xFF00C000, kPdf = 0xFFA000C0;
  // A picture that cannot be read is passed over for the next size that has one.
  std::filesystem::create_directories(hicolor / "32x32/mimetypes");
  std::ofstream(hicolor / "32x32/mimetypes/text-plain.png") << "not a picture";
  writePng(hicolor / "48x48/mimetypes/text-plain.png", 48, kText);
  writePng(hicolor / "64x64/mimetypes/application-pdf.png", 64, kPdf);
  const std::filesystem::path notes = folder.path() / "notes.txt";
  std::ofstream(notes) << "Lesson notes\n";
  struct Case {
    std::string path;
    bool large;
    std::uint32_t colour;
  } cases[] = {
      {notes.string(), true, kText},
      {notes.string(), false, kText},
      {(folder.path() / "missing.pdf").string(), true, kPdf},  // a missing file by its name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.large ? " large" : " small"));
    const ShellIcon icon = GetShellFileIcon(c.path, c.large);
    const int size = c.large ? 32 : 16;
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    EXPECT_EQ(icon.pixels, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, c.colour));
  }
}

// The lookup by the themes' folders: a name is a file name in a theme's size folders, never a
// path out of them; a size beyond an icon's gives nothing.
TEST(ShellIcons, ThemeLookupStaysInTheThemesFolders) {
  platform::testing::TestFolder folder("icon-theme-names");
  const std::filesystem::path hicolor = folder.path() / "icons/hicolor";
  constexpr std::uint32_t kColour = 0xFF2040C0;
  writePng(hicolor / "32x32/mimetypes/text-plain.png", 32, kColour);
  writePng(hicolor / "outside.png", 32, kColour);  // what "../../outside" would reach
  const std::vector<std::filesystem::path> dataDirs{folder.path()};
  const ShellIcon found = ThemeShellIcon({"no-such-icon", "text-plain"}, dataDirs, 32);
  EXPECT_EQ(found.pixels, std::vector<std::uint32_t>(32u * 32u, kColour));
  EXPECT_TRUE(ThemeShellIcon({"../../outside"}, dataDirs, 32).pixels.empty());
  EXPECT_TRUE(ThemeShellIcon({"text-plain"}, dataDirs, 0).pixels.empty());
  EXPECT_TRUE(ThemeShellIcon({"text-plain"}, dataDirs, 100000).pixels.empty());
  EXPECT_EQ(ThemeShellIcon({"text-plain"}, dataDirs, 16).width, 16);
}

}  // namespace
}  // namespace platform::win
