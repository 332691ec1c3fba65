#include "platform/fonts/font_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core_testing/test_folder.h"
#include "platform/fonts/glyph_outline.h"

namespace platform::fonts {
namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A copy of a TrueType file whose naming table gives it another family: a new naming table
// (Windows Unicode records: family, "Regular", full name) appended at the end and the table
// directory's entry pointed at it. Nothing checks the table checksums.
void copyWithFamily(const std::filesystem::path& from, const std::filesystem::path& to, const std::u16string& family) {
  std::ifstream in(from, std::ios::binary);
  std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto get16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(font[at]) << 8 | static_cast<std::uint8_t>(font[at + 1]));
  };
  auto put16 = [](std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v & 0xFF));
  };
  auto set32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) font[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
  };
  const std::u16string names[] = {family, u"Regular", family};
  const unsigned ids[] = {1, 2, 4};
  std::string strings;
  std::string table;
  put16(table, 0);           // format
  put16(table, 3);           // records
  put16(table, 6 + 3 * 12);  // where the strings start
  for (int i = 0; i < 3; ++i) {
    // Windows, Unicode BMP, US English; the name; its length and offset in bytes.
    for (const unsigned v : {3u, 1u, 0x409u, ids[i], static_cast<unsigned>(names[i].size() * 2),
                             static_cast<unsigned>(strings.size())})
      put16(table, v);
    for (const char16_t c : names[i]) put16(strings, c);
  }
  table += strings;
  font.resize((font.size() + 3) & ~std::size_t{3});
  const std::size_t offset = font.size();
  font += table;
  for (unsigned i = 0, tables = get16(4); i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (font.compare(entry, 4, "name") != 0) continue;
    set32(entry + 8, static_cast<std::uint32_t>(offset));
    set32(entry + 12, static_cast<std::uint32_t>(table.size()));
  }
  std::ofstream(to, std::ios::binary) << font;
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

// The KaiTi file a program brings (a face named "楷体_GB2312") answers for that name once it is
// added; the configured stand-ins only fill in for a name no face has.
TEST(FontsCatalog, AnAddedFaceOfTheKaiTiNameIsTakenBeforeItsStandIn) {
  platform::testing::TestFolder folder("fonts");
  const std::filesystem::path kaiTi = folder / "simkaiGB2312.ttf";
  copyWithFamily("/usr/share/fonts/truetype/arphic-gkai00mp/gkai00mp.ttf", kaiTi, u"楷体_GB2312");
  ASSERT_EQ(FindFace("楷体_GB2312", U'永')->family, "AR PL KaitiM GB");

  ASSERT_TRUE(AddAppFontFile(kaiTi));
  EXPECT_TRUE(HasFontFamily("楷体_GB2312"));
  const std::optional<FontFace> face = FindFace("楷体_GB2312", U'永');
  ASSERT_TRUE(face.has_value());
  EXPECT_EQ(face->file, kaiTi);
  EXPECT_EQ(face->family, "楷体_GB2312");

  ClearAppFontFiles();
  EXPECT_EQ(FindFace("楷体_GB2312", U'永')->family, "AR PL KaitiM GB");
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
