#include "platform/fonts/font_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/core_testing/test_folder.h"
#include "platform/fonts/glyph_outline.h"

namespace platform::fonts {
namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(FontsCatalog, ListsTheFamiliesNotTheAliases) {
  const std::vector<std::string> families = FontFamilies();
  EXPECT_TRUE(listed(families, "DejaVu Sans"));
  EXPECT_TRUE(listed(families, "Tahoma"));
  EXPECT_TRUE(listed(families, "AR PL KaitiM GB"));
  EXPECT_TRUE(listed(families, "文鼎ＰＬ简中楷"));  // localised names are families too
  EXPECT_FALSE(listed(families, "楷体_GB2312"));
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  EXPECT_TRUE(HasFontFamily("dejavu sans"));
  EXPECT_FALSE(HasFontFamily("楷体_GB2312"));
}

// A file added for the process gives its faces to lookups until it is cleared. The added face
// is a copy outside the configured folders (and under another name) of a face whose original
// the configuration rejects, so only the added copy can answer.
TEST(FontsCatalog, AddsAndClearsAProcessFontFile) {
  platform::testing::TestFolder folder("fonts");
  const std::filesystem::path copy = folder / "private face.ttf";
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf", copy);
  ASSERT_FALSE(HasFontFamily("DejaVu Math TeX Gyre"));

  ASSERT_TRUE(AddAppFontFile(copy));
  EXPECT_TRUE(HasFontFamily("DejaVu Math TeX Gyre"));
  EXPECT_EQ(AppFontFiles(), std::vector<std::filesystem::path>{copy});
  const std::optional<FontFace> face = FindFace("DejaVu Math TeX Gyre", U'∑');
  ASSERT_TRUE(face.has_value());
  EXPECT_EQ(face->file, copy);

  ClearAppFontFiles();
  EXPECT_FALSE(HasFontFamily("DejaVu Math TeX Gyre"));
  EXPECT_TRUE(AppFontFiles().empty());
}

TEST(FontsCatalog, RefusesWhatIsNoFont) {
  platform::testing::TestFolder folder("fonts");
  const std::filesystem::path text = folder / "not a font.ttf";
  std::ofstream(text) << "no font here";
  EXPECT_FALSE(AddAppFontFile(text));
  EXPECT_FALSE(AddAppFontFile(folder / "missing.ttf"));
  EXPECT_TRUE(AppFontFiles().empty());
}

}  // namespace
}  // namespace platform::fonts
