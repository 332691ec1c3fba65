#pragma once
// The first picture of a video file, decoded with FFmpeg (libavformat, libavcodec,
// libswscale). Private to the base library: TZorvMMfn::GetVideoFrame is the public road.

#include <optional>
#include <string>

#include "platform/gdiplus/image.h"

namespace zorv::detail {

// A width x height 32 bpp ARGB bitmap holding the first decoded frame of the file's video
// stream at its top-left corner, cut where the frame is larger and, where it is smaller,
// extended as vcl::TBitmap::SetSize extends a device bitmap (white; never scaled). nullopt
// when the file cannot be opened, has no video stream, or no frame decodes within the first
// packets. Never throws for bad files. A width and height of 0 ask for the frame at its own size
// (nullopt for a size no bitmap may have).
std::optional<platform::gdiplus::Bitmap> DecodeFirstVideoFrame(const std::string& fileName, int width, int height);

}  // namespace zorv::detail
