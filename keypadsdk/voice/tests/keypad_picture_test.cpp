// Pictures of camera keypads: parts collected by number, progress events, the saved .jpg.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "keypadsdk/text_utils.h"
#include "voice_test_support.h"

namespace keypad {
namespace {

using namespace voice_test;
namespace fs = std::filesystem;

Bytes readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes pictureBytes(std::size_t n, int seed = 1) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed));
  return b;
}

// The header part (announcing `size`, carrying the first 33 bytes) and the parts after it.
std::vector<Bytes> pictureParts(const Bytes& picture, std::uint32_t size) {
  Bytes header = {0xFF, 0xFF, 0xAA, 0xAA, 0x55, 0x55, 0xAA, 0xAA, 0xFF, 0xFF, 0,
                  static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                  static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
  Bytes head = slice(picture, 0, 33);
  header.insert(header.end(), head.begin(), head.end());
  std::vector<Bytes> parts{header};
  for (std::size_t at = 33; at < picture.size(); at += 48) parts.push_back(slice(picture, at, 48));
  return parts;
}

class KeypadPictureTest : public VoiceTest {
 protected:
  KeypadPictureTest() : keypad(&host, 5, kSnText, 0, nullptr, nullptr) { host.events.clear(); }

  void send(std::uint8_t kind, int n, const Bytes& part, int flag = 0) {
    const Bytes r = pictureRecord(kind, n, flag, part);
    if (kind == 0x9B) keypad.onMediaPacket(r);
    else keypad.onMediaPacket2(r);
  }
  std::vector<fs::path> pictures() {
    std::vector<fs::path> out;
    if (!fs::exists(folder.path() / "picture")) return out;
    for (const auto& e : fs::recursive_directory_iterator(folder.path() / "picture"))
      if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> progress() {
    std::vector<std::string> out;
    for (const auto& e : host.eventList())
      if (e.rfind("301/", 0) == 0) out.push_back(e.substr(4));
    return out;
  }
  std::vector<std::string> saved() {
    std::vector<std::string> out;
    for (const auto& e : host.eventList())
      if (e.rfind("300/", 0) == 0) out.push_back(e.substr(4));
    return out;
  }

  RecordingKeypadHost host;
  CPolvaneKeypad keypad;
};

TEST_F(KeypadPictureTest, APictureSentInPartsIsSavedByteForByte) {
  struct Case {
    std::size_t size;
    std::size_t parts;
  } cases[] = {{33, 1}, {81, 2}, {5000, 105}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    host.events.clear();
    const Bytes picture = pictureBytes(c.size, static_cast<int>(c.size));
    const auto parts = pictureParts(picture, static_cast<std::uint32_t>(c.size));
    ASSERT_EQ(parts.size(), c.parts);
    for (std::size_t i = 0; i < parts.size(); ++i) send(0x9B, static_cast<int>(i) + 1, parts[i]);
    auto paths = saved();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(fs::path(paths[0]).parent_path().parent_path(), folder.path() / "picture");
    EXPECT_EQ(fs::path(paths[0]).extension(), ".jpg");
    EXPECT_EQ(readFile(paths[0]), picture);
    EXPECT_EQ(progress().back(), "100");
  }
  // Three pictures in the same second: each keeps its file.
  EXPECT_EQ(pictures().size(), 3u);
}

TEST_F(KeypadPictureTest, ProgressIsReportedByKind) {
  const Bytes picture = pictureBytes(33 + 48 * 199);  // 200 parts: half a percent each
  const auto parts = pictureParts(picture, static_cast<std::uint32_t>(picture.size()));
  for (std::uint8_t kind : {0x9B, 0x9C}) {
    SCOPED_TRACE(kind);
    host.events.clear();
    const int flag = kind == 0x9B ? 0 : 0x80;
    for (int i = 0; i < 100; ++i) send(kind, i + 1, parts[static_cast<std::size_t>(i)], flag);
    auto p = progress();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), "49");
    // Whole percents only, each reported once.
    for (std::size_t i = 1; i < p.size(); ++i) EXPECT_EQ(std::stoi(p[i]), std::stoi(p[i - 1]) + 1);
    // The other flag starts another picture: the progress falls, which only 0x9C reports.
    host.events.clear();
    send(kind, 2, parts[1], flag ^ 0x80);
    EXPECT_EQ(progress(), kind == 0x9C ? std::vector<std::string>{"0"} : std::vector<std::string>{});
    EXPECT_TRUE(host.logged(formatString("keypad photo flag changed, last=%d, now=%d, no=2", flag, flag ^ 0x80)));
  }
  EXPECT_TRUE(saved().empty());
}

TEST_F(KeypadPictureTest, PartsBeforeALargeHeaderAreKept) {
  const Bytes picture = pictureBytes(2'200'000);  // larger than the buffer a keypad starts with
  const auto parts = pictureParts(picture, static_cast<std::uint32_t>(picture.size()));
  for (std::size_t i = 1; i < 5; ++i) send(0x9C, static_cast<int>(i) + 1, parts[i]);
  send(0x9C, 1, parts[0]);
  for (std::size_t i = 5; i < parts.size(); ++i) send(0x9C, static_cast<int>(i) + 1, parts[i]);
  auto paths = saved();
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(readFile(paths[0]), picture);
}

TEST_F(KeypadPictureTest, AHeaderAfterItsPartsPlacesThemBehindIt) {
  // The header is part 3: parts 4 and 5 came first and move behind it; part 2 lies in front
  // of it and is dropped.
  const Bytes picture = pictureBytes(33 + 96);
  const auto parts = pictureParts(picture, static_cast<std::uint32_t>(picture.size()));
  send(0x9B, 2, parts[1]);
  send(0x9B, 4, parts[1]);
  send(0x9B, 5, parts[2]);
  EXPECT_TRUE(saved().empty());
  send(0x9B, 3, parts[0]);
  auto paths = saved();
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(readFile(paths[0]), picture);
}

// Parts numbered beyond the announced size, before or after the header, do not complete the
// picture: it is saved once its own parts are all there.
TEST_F(KeypadPictureTest, StrayPartsBeyondTheSizeDoNotCompleteThePicture) {
  const Bytes picture = pictureBytes(33 + 3 * 48);
  const auto parts = pictureParts(picture, static_cast<std::uint32_t>(picture.size()));
  ASSERT_EQ(parts.size(), 4u);  // header, then parts 2 to 4
  const Bytes stray = pictureBytes(48, 99);
  struct Case {
    const char* what;
    bool strayFirst;
  } cases[] = {{"strays after the header", false}, {"strays before the header", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingKeypadHost own;
    CPolvaneKeypad k(&own, 5, kSnText, 0, nullptr, nullptr);
    auto put = [&](int n, const Bytes& part) { k.onMediaPacket(pictureRecord(0x9B, n, 0, part)); };
    auto savedCount = [&] {
      const auto events = own.eventList();
      return std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("300/", 0) == 0; });
    };
    if (c.strayFirst) {
      put(7, stray);
      put(8, stray);
    }
    put(1, parts[0]);
    put(2, parts[1]);
    put(3, parts[2]);
    if (!c.strayFirst) {
      put(6, stray);
      put(9, stray);
    }
    EXPECT_EQ(savedCount(), 0) << "part 4 is missing";
    put(4, parts[3]);
    EXPECT_EQ(savedCount(), 1);
  }
}

TEST_F(KeypadPictureTest, SizesBeyondWhatPartNumbersCarryAreRefused) {
  const Bytes picture = pictureBytes(100);
  for (std::uint32_t size : {3'200'000u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(size);
    send(0x9B, 1, pictureParts(picture, size)[0]);
    EXPECT_TRUE(host.logged(formatString("picture size %u is more than", size)));
    keypad.onPictureData(true);
    EXPECT_TRUE(saved().empty());
  }
  // The largest size a header at part 1 can announce is taken.
  send(0x9B, 1, pictureParts(picture, 33 + 48 * 65534)[0]);
  keypad.onPictureData(true);
  ASSERT_EQ(saved().size(), 1u);
  EXPECT_EQ(fs::file_size(saved()[0]), 33u + 48u * 65534u);
}

TEST_F(KeypadPictureTest, ForcedSaveWritesWhatArrived) {
  keypad.onPictureData(true);  // no header: nothing to write
  EXPECT_TRUE(host.logged("save picture to path="));
  EXPECT_TRUE(saved().empty());
  EXPECT_TRUE(pictures().empty());
  const Bytes picture = pictureBytes(200);
  const auto parts = pictureParts(picture, 200);
  send(0x9B, 1, parts[0]);
  send(0x9B, 2, parts[1]);
  keypad.onPictureData(true);
  auto paths = saved();
  ASSERT_EQ(paths.size(), 1u);
  const Bytes written = readFile(paths[0]);
  ASSERT_EQ(written.size(), 200u);
  EXPECT_EQ(slice(written, 0, 81), slice(picture, 0, 81));
  EXPECT_EQ(written[81], 0);
}

TEST_F(KeypadPictureTest, ClosingTheStreamSavesACompletePictureOnlyOnce) {
  const Bytes picture = pictureBytes(33);
  send(0x9B, 1, pictureParts(picture, 33)[0]);
  keypad.closeStream(true);
  EXPECT_EQ(saved().size(), 1u);
}

}  // namespace
}  // namespace keypad
