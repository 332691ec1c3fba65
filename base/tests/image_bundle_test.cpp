#include "base/image_bundle.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace zorv {
namespace {

std::string bundleOf(const std::vector<std::pair<std::string, std::string>>& entries, const char* ext = ".PNG") {
  std::ostringstream out;
  TImageBundleWriter writer(out);
  for (const auto& [guid, data] : entries) writer.Add(guid, ext, data);
  writer.Finish();
  return out.str();
}

void putInt64(std::string& bytes, std::size_t at, std::int64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i));
}

std::vector<TImageBundleEntry> walk(const std::string& bytes, std::vector<std::string>* data = nullptr) {
  std::istringstream in(bytes);
  TImageBundleReader reader(in);
  std::vector<TImageBundleEntry> entries;
  for (TImageBundleEntry e; reader.Next(e);) {
    entries.push_back(e);
    if (data) data->push_back(reader.ReadData());
  }
  return entries;
}

const std::string kGuid = "{1A2B3C4D-0000-4000-8000-00000000ABCD}";

TEST(ImageBundle, LayoutOfEmptyAndOneImage) {
  EXPECT_EQ(bundleOf({}), std::string(8, '\0'));

  const std::string bytes = bundleOf({{kGuid, std::string(1000, 'x')}});
  ASSERT_EQ(bytes.size(), 1336u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x38\x05\0\0\0\0\0\0", 8));  // T = 1336
  EXPECT_EQ(bytes.substr(8, 4), std::string("{\0" "1\0", 4));                // UTF-16LE GUID
  EXPECT_EQ(bytes.substr(8 + 2 * 38, 180), std::string(180, '\0'));          // zero unit and padding
  EXPECT_EQ(bytes.substr(8 + 256, 10), std::string(".\0P\0N\0G\0\0\0", 10));
  EXPECT_EQ(bytes.substr(8 + 320, 8), std::string("\xE8\x03\0\0\0\0\0\0", 8));  // S = 1000
  EXPECT_EQ(bytes.substr(336), std::string(1000, 'x'));
}

TEST(ImageBundle, RoundTripCutsLongTextsSoTheZeroFits) {
  const std::string longExt = "." + std::string(40, 'e');
  std::ostringstream out;
  TImageBundleWriter writer(out);
  writer.Add(kGuid, ".GIF", "gif bytes");
  writer.Add(std::string(200, 'g'), longExt, "");
  writer.Add("{x}", ".ICO", "ico");
  writer.Finish();
  std::vector<std::string> data;
  const auto entries = walk(out.str(), &data);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].GUID, kGuid);
  EXPECT_EQ(entries[0].FileExt, ".GIF");
  EXPECT_EQ(data[0], "gif bytes");
  EXPECT_EQ(entries[1].GUID, std::string(127, 'g'));
  EXPECT_EQ(entries[1].FileExt, longExt.substr(0, 31));
  EXPECT_EQ(entries[1].Size, 0);
  EXPECT_EQ(entries[2].GUID, "{x}");
  EXPECT_EQ(data[2], "ico");
}

TEST(ImageBundle, SkipsDataNotReadAndLeavesTheStreamAfterTheBundle) {
  std::string bytes = bundleOf({{"{a}", "1111"}, {"{b}", "22"}}) + "after";
  std::istringstream in(bytes);
  TImageBundleReader reader(in);
  TImageBundleEntry e;
  ASSERT_TRUE(reader.Next(e));
  ASSERT_TRUE(reader.Next(e));  // the first entry's data is skipped
  EXPECT_EQ(e.GUID, "{b}");
  EXPECT_EQ(reader.ReadData(), "22");
  EXPECT_FALSE(reader.Next(e));
  std::string rest;
  in >> rest;
  EXPECT_EQ(rest, "after");
}

TEST(ImageBundle, EmptyBundlesWhateverFollows) {
  EXPECT_TRUE(walk("").empty());                                    // no bundle at all
  EXPECT_TRUE(walk(std::string(8, '\0') + "trailing bytes").empty());  // T = 0
  // A T that ends after the first entry: later entries are not read.
  std::string bytes = bundleOf({{"{a}", "1"}, {"{b}", "2"}});
  putInt64(bytes, 0, 8 + 328 + 1);
  ASSERT_EQ(walk(bytes).size(), 1u);
}

TEST(ImageBundle, MalformedBundlesFailWithoutReadingPastTheEnd) {
  const std::string good = bundleOf({{"{a}", "1234"}, {"{b}", "5678"}});
  const std::size_t secondSize = 8 + 328 + 4 + 320;
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"length cut short", good.substr(0, 5)});
  cases.push_back({"cut in the first header", good.substr(0, 100)});
  cases.push_back({"cut in the first data", good.substr(0, 8 + 328 + 2)});
  cases.push_back({"cut in the second entry", good.substr(0, good.size() - 1)});
  auto patched = [&](std::size_t at, std::int64_t value) {
    std::string b = good;
    putInt64(b, at, value);
    return b;
  };
  cases.push_back({"negative T", patched(0, -8)});
  cases.push_back({"T below its own size", patched(0, 3)});
  cases.push_back({"T beyond the end", patched(0, static_cast<std::int64_t>(good.size()) + 1)});
  cases.push_back({"huge T", patched(0, std::numeric_limits<std::int64_t>::max())});
  cases.push_back({"negative S", patched(8 + 320, -328)});
  cases.push_back({"S beyond the end", patched(secondSize, 5)});
  cases.push_back({"huge S", patched(8 + 320, std::numeric_limits<std::int64_t>::max())});
  cases.push_back({"most negative S", patched(8 + 320, std::numeric_limits<std::int64_t>::min())});
  for (const Case& c : cases) EXPECT_THROW(walk(c.bytes, nullptr), EImageBundleError) << c.what;

  // Zero-length entries all the way: the walk still ends.
  std::string zeros = bundleOf({{"{a}", ""}, {"{b}", ""}});
  EXPECT_EQ(walk(zeros).size(), 2u);
}

}  // namespace
}  // namespace zorv
