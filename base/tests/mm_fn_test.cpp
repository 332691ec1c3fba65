#include "base/mm_fn.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core_testing/test_folder.h"
#include "video_writer.h"

namespace zorv {
namespace {

using platform::gdiplus::ARGB;

TEST(MMfn, IsVideoFileByExtension) {
  struct Case {
    const char* name;
    bool video;
  } cases[] = {
      {"clip.Mp4", true},         {"/m/film.MKV", true},   {"subs/lesson.srt", true}, {"song.flac", true},
      {"a.mp4v", true},           {"x.Ts", true},          {"notes.pdf", false},      {"picture.png", false},
      {"mp4", false},             {"clip.mp4.txt", false}, {"dir.avi/file", false},   {"", false},
      {"clip.", false},           {".srt", true},
  };
  for (const Case& c : cases) EXPECT_EQ(TZorvMMfn::IsVideoFile(c.name), c.video) << c.name;
}

// Left part red, right part blue; each later frame turns green, so only the first frame
// shows red and blue.
std::uint32_t splitPicture(int frame, int x, int) {
  if (frame > 0) return 0x00FF00;
  return x < 32 ? 0xFF0000 : 0x0000FF;
}

bool near(ARGB got, ARGB want) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > 40) return false;
  }
  return true;
}

TEST(MMfn, GetVideoFrameCutsAndExtendsTheFirstFrame) {
  platform::testing::TestFolder dir("media");
  const std::string file = (dir / "clip.avi").string();
  testing::WriteTestVideo(file, 64, 48, 5, splitPicture);

  // Narrower and taller than the video: cut at the right, extended below
  // in the device bitmap's white.
  auto bitmap = TZorvMMfn::GetVideoFrame(file, 40, 60);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->PixelFormat(), vcl::pfDevice);
  const platform::gdiplus::Bitmap& frame = bitmap->Raster();
  EXPECT_EQ(frame.width(), 40);
  EXPECT_EQ(frame.height(), 60);
  EXPECT_TRUE(near(frame.pixel(4, 4), 0xFFFF0000)) << std::hex << frame.pixel(4, 4);
  EXPECT_TRUE(near(frame.pixel(38, 20), 0xFF0000FF)) << std::hex << frame.pixel(38, 20);
  EXPECT_EQ(frame.pixel(10, 55), 0xFFFFFFFFu);

  // The thumbnail size of the images: the whole frame at the top-left of 400 x 300.
  auto thumb = TZorvMMfn::GetVideoFrame(file, 400, 300);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->Width(), 400);
  EXPECT_EQ(thumb->Height(), 300);
  EXPECT_TRUE(near(thumb->Raster().pixel(60, 40), 0xFF0000FF));
  EXPECT_EQ(thumb->Raster().pixel(100, 10), 0xFFFFFFFFu);

  // At its own size (what the still movie player shows).
  auto own = TZorvMMfn::GetVideoFirstFrame(file);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Width(), 64);
  EXPECT_EQ(own->Height(), 48);
  EXPECT_TRUE(near(own->Raster().pixel(4, 4), 0xFFFF0000));
  EXPECT_TRUE(near(own->Raster().pixel(60, 44), 0xFF0000FF));
}

// Odd widths have a chroma plane rounded up; the frame must still come out whole, with the
// extension starting right after its last column.
TEST(MMfn, GetVideoFrameOfOddWidth) {
  platform::testing::TestFolder dir("media");
  const std::string file = (dir / "odd.avi").string();
  testing::WriteTestVideo(file, 35, 25, 1, splitPicture);
  auto bitmap = TZorvMMfn::GetVideoFrame(file, 40, 30);
  ASSERT_NE(bitmap, nullptr);
  const platform::gdiplus::Bitmap& frame = bitmap->Raster();
  EXPECT_TRUE(near(frame.pixel(0, 0), 0xFFFF0000)) << std::hex << frame.pixel(0, 0);
  EXPECT_TRUE(near(frame.pixel(32, 12), 0xFF0000FF)) << std::hex << frame.pixel(32, 12);
  // The last column is the frame's (opaque, not the extension); its colour is left to the
  // codec, which blurs the edge of a partial macroblock.
  EXPECT_EQ(frame.pixel(34, 12) >> 24, 0xFFu);
  EXPECT_NE(frame.pixel(34, 12), 0xFFFFFFFFu);
  EXPECT_EQ(frame.pixel(35, 12), 0xFFFFFFFFu);
  EXPECT_EQ(frame.pixel(10, 25), 0xFFFFFFFFu);
}

TEST(MMfn, GetVideoFrameGivesNoneForWhatIsNoVideo) {
  platform::testing::TestFolder dir("media");
  const std::string video = (dir / "clip.avi").string();
  testing::WriteTestVideo(video, 16, 16, 1, splitPicture);
  std::ofstream(dir / "notes.mp4") << "not a video at all, just words";
  std::ofstream(dir / "empty.mkv");
  std::filesystem::copy_file(video, dir / "clip.png");  // a video under a picture's name
  std::filesystem::create_directory(dir / "folder.avi");
  // A playlist naming another file: only the file given is read, and it holds no video.
  std::ofstream(dir / "list.ts") << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" << video << "\n#EXT-X-ENDLIST\n";

  for (const char* name : {"missing.mp4", "notes.mp4", "empty.mkv", "clip.png", "folder.avi", "list.ts"}) {
    EXPECT_EQ(TZorvMMfn::GetVideoFrame((dir / name).string(), 40, 30), nullptr) << name;
    EXPECT_EQ(TZorvMMfn::GetVideoFirstFrame((dir / name).string()), nullptr) << name;
  }
  EXPECT_EQ(TZorvMMfn::GetVideoFrame(video, 0, 30), nullptr);
  EXPECT_EQ(TZorvMMfn::GetVideoFrame(video, 0, 0), nullptr);
  EXPECT_EQ(TZorvMMfn::GetVideoFrame(video, 30000, 30000), nullptr);
  EXPECT_NE(TZorvMMfn::GetVideoFrame(video, 40, 30), nullptr);
}

}  // namespace
}  // namespace zorv
