#include "recording_path.h"

#include <gtest/gtest.h>

namespace snapdeck {
namespace {

TEST(RecordingPath, TheFolderPartIsCleanedTheFileNameKept) {
  struct Case {
    std::string given;
    std::optional<std::string> video;
  } cases[] = {
      {"/My.Videos/a:b/clip.mp4", "/MyVideos/ab/clip.mp4"},
      {"/v/my.clip.mp4", "/v/my.clip.mp4"},
      {"/a\tb/c*?\"<>|\\d\r\n/x y.mp4", "/a b/cd/x y.mp4"},
      {"/\xE2\x96\xAA" "x\xE2\x96\xAA/第一课.mp4", "/x/第一课.mp4"},
      {"/v/../../etc/x.mp4", "/v///etc/x.mp4"},  // no ".." survives
      {"/x.mp4", "/x.mp4"},
      {"//server/x.mp4", "//server/x.mp4"},
      // No leading "/": the place of a drive letter and colon.
      {"\\\\server\\v\\x.mp4", std::nullopt},
      {"D:\\Video\\a.mp4", std::nullopt},
      {"clip.mp4", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(VideoPathFor(c.given), c.video);
  }
  EXPECT_EQ(CleanPathPart("a\xE2\x96" "b"), "a\xE2\x96" "b") << "only the whole character goes";
}

TEST(RecordingPath, OnlyMp4VideosAreRecorded) {
  EXPECT_TRUE(IsMp4Path("/v/a.mp4"));
  EXPECT_TRUE(IsMp4Path("/v/a.MP4"));
  EXPECT_FALSE(IsMp4Path("/v/a.avi"));
  EXPECT_FALSE(IsMp4Path("/v/a.mp4.part"));
  EXPECT_FALSE(IsMp4Path("/v.mp4/a"));
  EXPECT_FALSE(IsMp4Path("/v/mp4"));
}

}  // namespace
}  // namespace snapdeck
