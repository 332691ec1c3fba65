#include "platform/ime/unihan_readings.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core_testing/test_folder.h"

namespace platform::ime {
namespace {

std::string compress(const std::string& text) {
  std::string out(text.size() + text.size() / 100 + 700, '\0');
  unsigned size = static_cast<unsigned>(out.size());
  if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(text.data()), static_cast<unsigned>(text.size()),
                               9, 0, 0) != BZ_OK)
    throw std::runtime_error("bzip2 failed");
  out.resize(size);
  return out;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

const std::string kSample =
    "# Unihan_Readings.txt\n"
    "U+4E2D\tkCantonese\tzung1 zung3\n"
    "U+4E2D\tkMandarin\tzhōng zhòng\n"
    "U+597D\tkMandarin\thǎo hào\r\n"
    "U+597D\tkMandarin\tsecond\n";

TEST(ImeUnihanReadings, FirstMandarinValuePerCharacter) {
  const UnihanReadings readings = UnihanReadings::FromText(kSample);
  EXPECT_EQ(readings.Reading(U'中'), "zhōng");
  EXPECT_EQ(readings.Reading(U'好'), "hǎo");
  EXPECT_EQ(readings.Reading(U'永'), "");
  EXPECT_EQ(readings.Size(), 2u);
}

TEST(ImeUnihanReadings, SkipsMalformedLines) {
  const std::string bad[] = {
      "U+\tkMandarin\tx",          "U+ZZZZ\tkMandarin\tx",       "U+110000\tkMandarin\tx",
      "U+D800\tkMandarin\tx",      "U+4E2D5A0001\tkMandarin\tx", "4E2D\tkMandarin\tx",
      "U+4E2D\tkMandarin\t",       "U+4E2D\tkMandarin",          "U+4E2D\tkMandarin\t\xff\xfe",
      "U+4E2D kMandarin zhong",    std::string("U+4E2D\tkMandarin\t") + std::string(5000, 'a'),
  };
  for (const std::string& line : bad) {
    SCOPED_TRACE(line.substr(0, 40));
    EXPECT_EQ(UnihanReadings::FromText(line + "\n").Size(), 0u);
  }
}

TEST(ImeUnihanReadings, LoadsTheCompressedFile) {
  platform::testing::TestFolder folder("unihan");
  writeFile(folder / "readings.bz2", compress(kSample));
  std::unique_ptr<UnihanReadings> readings = UnihanReadings::Load(folder / "readings.bz2");
  ASSERT_TRUE(readings);
  EXPECT_EQ(readings->Reading(U'中'), "zhōng");
  EXPECT_EQ(readings->Reading(U'好'), "hǎo");

  // Two streams one after the other read as one text.
  writeFile(folder / "two.bz2", compress("U+4E2D\tkMandarin\tzhōng\n") + compress("U+597D\tkMandarin\thǎo\n"));
  readings = UnihanReadings::Load(folder / "two.bz2");
  ASSERT_TRUE(readings);
  EXPECT_EQ(readings->Size(), 2u);
}

TEST(ImeUnihanReadings, UnreadableFilesGiveNoTable) {
  platform::testing::TestFolder folder("unihan");
  const std::string good = compress(kSample);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not bzip2", "U+4E2D\tkMandarin\tzhōng\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"corrupt", [&] {
         std::string bytes = good;
         bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
         return bytes;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(folder / c.name, c.bytes);
    EXPECT_EQ(UnihanReadings::Load(folder / c.name), nullptr);
  }
  EXPECT_EQ(UnihanReadings::Load(folder / "missing"), nullptr);
}

// The system's file, as the default provider reads it.
TEST(ImeUnihanReadings, SystemFile) {
  std::unique_ptr<UnihanReadings> readings = UnihanReadings::Load(kUnihanReadingsFile);
  ASSERT_TRUE(readings) << kUnihanReadingsFile;
  EXPECT_EQ(readings->Reading(U'中'), "zhōng");
  EXPECT_EQ(readings->Reading(U'好'), "hǎo");
  EXPECT_EQ(readings->Reading(U'A'), "");
}

}  // namespace
}  // namespace platform::ime
