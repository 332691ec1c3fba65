#pragma once
// Media routines: whether a file is a video by its extension, and a video's first frame as a
// thumbnail. A holder of static members, never instantiated.

#include <memory>
#include <string>
#include <string_view>

#include "platform/vcl/graphics.h"

namespace zorv {

class TZorvMMfn {
 public:
  TZorvMMfn() = delete;

  // True when the file's extension (compared ignoring ASCII case) is one of the media
  // extensions the players take: video containers, and also audio and subtitle files.
  static bool IsVideoFile(std::string_view fileName);
  // The first frame of the video, as a new width x height bitmap (pfDevice) with the frame at
  // its top-left corner: cut where the frame is larger, black where it is smaller (not
  // scaled); the caller owns it. Null when the file does not exist, is no video by
  // IsVideoFile, or cannot be decoded; also for a width or height below 1 or a size no bitmap
  // may have (vcl::kMaxGraphicSide, vcl::kMaxGraphicPixels).
  static std::unique_ptr<vcl::TBitmap> GetVideoFrame(const std::string& fileName, int width, int height);
  // The first frame of the video at its own size (pfDevice); null as for GetVideoFrame, and
  // for a frame larger than a bitmap may be.
  static std::unique_ptr<vcl::TBitmap> GetVideoFirstFrame(const std::string& fileName);
};

}  // namespace zorv
