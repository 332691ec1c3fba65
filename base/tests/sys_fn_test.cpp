#include "base/sys_fn.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

#include "platform/core_testing/test_folder.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// A fresh HOME with nothing else of the environment's folders.
class SysFnFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "home");
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "CT_EXE_DIR", "CT_SYSTEM_ROOT"})
      env_.unset(v);
    env_.set("HOME", (root_ / "home").string());
  }
  platform::testing::TestFolder folder_{"sysfn"};
  const fs::path& root_ = folder_.path();
  platform::testing::ScopedEnv env_;
};

TEST_F(SysFnFolders, UserFoldersComeFromXdgWithTrailingSeparator) {
  const std::string home = (root_ / "home").string();
  EXPECT_EQ(TZorvSysfn::GetAppDataDir(), home + "/.local/share/");
  EXPECT_EQ(TZorvSysfn::GetPersonalDir(), home + "/Documents/");
  env_.set("XDG_DATA_HOME", "/srv/data");
  env_.set("TMPDIR", (root_ / "tmp").string());
  EXPECT_EQ(TZorvSysfn::GetAppDataDir(), "/srv/data/");
  EXPECT_EQ(TZorvSysfn::GetTempDir(), (root_ / "tmp").string() + "/");
}

TEST_F(SysFnFolders, ProgramAndSystemFolders) {
  env_.set("CT_EXE_DIR", "/opt/classroom/bin");
  EXPECT_EQ(TZorvSysfn::GetExeDir(), "/opt/classroom/bin/");
  EXPECT_EQ(TZorvSysfn::GetModuleDir(nullptr), "/opt/classroom/bin/");
  // An address inside libc names libc's folder.
  std::string libc = TZorvSysfn::GetModuleDir(reinterpret_cast<const void*>(&std::getenv));
  EXPECT_EQ(libc.back(), '/');
  EXPECT_NE(libc, "/opt/classroom/bin/");
  EXPECT_EQ(TZorvSysfn::GetSystemDir(), "/usr/bin");
  EXPECT_EQ(TZorvSysfn::GetWindowsDir(), "/usr/");
  env_.set("CT_SYSTEM_ROOT", (root_ / "sys").string());
  EXPECT_EQ(TZorvSysfn::GetSystemDir(), (root_ / "sys/bin").string());
  EXPECT_EQ(TZorvSysfn::GetWindowsDir(), (root_ / "sys").string() + "/");
}

TEST_F(SysFnFolders, ForceFileDirAndLongPath) {
  const fs::path file = root_ / "a/b c/d/file.txt";
  EXPECT_EQ(TZorvSysfn::GetLongPath(file.parent_path().string()), "");
  TZorvSysfn::ForceFileDir(file.string());
  EXPECT_TRUE(fs::is_directory(file.parent_path()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(TZorvSysfn::GetLongPath(file.parent_path().string()), file.parent_path().string());
  TZorvSysfn::ForceFileDir(file.string());  // already there: nothing happens
  TZorvSysfn::ForceFileDir("bare-name.txt");  // no folder part: nothing to create
  EXPECT_EQ(TZorvSysfn::GetLongPath(""), "");
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(SysFnCompress, RoundTripsAnyDataAndReplacesTheTarget) {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> random(100000);
  for (auto& b : random) b = static_cast<std::uint8_t>(rng());
  std::string repetitive;
  for (int i = 0; i < 5000; ++i) repetitive += "<Stroke Color=\"-65536\" Width=\"3\"/>";
  for (const auto& data : {std::vector<std::uint8_t>{}, bytesOf("x"), bytesOf(repetitive), random}) {
    std::vector<std::uint8_t> packed{9, 9, 9}, unpacked{1, 2, 3};  // stale contents are replaced
    TZorvSysfn::CompressStream(data, packed);
    TZorvSysfn::DecompressStream(packed, unpacked);
    EXPECT_EQ(unpacked, data) << data.size() << " bytes";
    if (data.empty()) {
      EXPECT_TRUE(packed.empty());
    } else {
      ASSERT_GE(packed.size(), 2u);
      EXPECT_EQ(packed[0], 0x78);  // zlib header of level 9
      EXPECT_EQ(packed[1], 0xDA);
    }
  }
  std::vector<std::uint8_t> packed;
  TZorvSysfn::CompressStream(bytesOf(repetitive), packed);
  EXPECT_LT(packed.size(), repetitive.size() / 50);
}

TEST(SysFnCompress, InflatingStopsAtTheLimitGiven) {
  const std::vector<std::uint8_t> text = bytesOf(std::string(300000, 'x'));
  std::vector<std::uint8_t> packed, out;
  TZorvSysfn::CompressStream(text, packed);
  TZorvSysfn::DecompressStream(packed, out, text.size());
  EXPECT_EQ(out, text) << "exactly at the limit";
  out = {1, 2};
  EXPECT_THROW(TZorvSysfn::DecompressStream(packed, out, text.size() - 1), EZlibError);
  EXPECT_TRUE(out.empty());
}

TEST(SysFnCompress, CorruptOrTruncatedStreamsFailCleanly) {
  std::vector<std::uint8_t> packed;
  TZorvSysfn::CompressStream(bytesOf(std::string(5000, 'a') + "tail"), packed);
  std::vector<std::uint8_t> truncated(packed.begin(), packed.begin() + packed.size() / 2);
  std::vector<std::uint8_t> flipped = packed;
  flipped[packed.size() / 2] ^= 0xFF;
  std::vector<std::uint8_t> badChecksum = packed;
  badChecksum.back() ^= 0x01;
  for (const auto& bad : {bytesOf("not zlib at all"), truncated, flipped, badChecksum, bytesOf("\x78")}) {
    std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_THROW(TZorvSysfn::DecompressStream(bad, out), EZlibError) << bad.size();
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
}  // namespace zorv
