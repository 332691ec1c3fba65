#pragma once
// Writes small videos for the thumbnail tests with libavformat/libavcodec.

#include <cstdint>
#include <functional>
#include <string>

namespace zorv::testing {

// An MPEG-4 part 2 video in an AVI container: `frames` frames of width x height at 10 frames a
// second, each pixel's colour (0xRRGGBB) given by paint(frameIndex, x, y). Throws
// std::runtime_error when FFmpeg refuses.
void WriteTestVideo(const std::string& fileName, int width, int height, int frames,
                    const std::function<std::uint32_t(int frame, int x, int y)>& paint);

}  // namespace zorv::testing
