#include "platform/file_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core_testing/test_folder.h"

namespace platform {
namespace {

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FileSave, ReplacesTheFileWholeAndLeavesNothingBeside) {
  testing::TestFolder folder("save");
  const std::string file = (folder / "Settings.ini").string();
  std::ofstream(file) << "old content, longer than the new one";
  ASSERT_TRUE(saveFileAtomically(file, std::string("new\0bytes", 9)));
  EXPECT_EQ(contentOf(file), std::string("new\0bytes", 9));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(saveFileAtomically(file, ""));
  EXPECT_EQ(contentOf(file), "");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left";
}

TEST(FileSave, AFailedSaveSaysWhyAndKeepsTheOldFile) {
  testing::TestFolder folder("save");
  std::string error;
  EXPECT_FALSE(saveFileAtomically((folder / "missing/Settings.ini").string(), "x", &error));
  EXPECT_NE(error.find("missing/Settings.ini"), std::string::npos) << error;
  // A folder in the file's place cannot be replaced by a file.
  std::filesystem::create_directory(folder / "Settings.dat");
  EXPECT_FALSE(saveFileAtomically((folder / "Settings.dat").string(), "x", &error));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Settings.dat"));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1) << "the temporary file is removed after a failure";
}

}  // namespace
}  // namespace platform
