#include "base/mm_fn.h"

#include <array>
#include <cstdint>
#include <filesystem>

#include "base/str_fn.h"
#include "platform/class_info.h"
#include "video_frame.h"

namespace zorv {
namespace {

// The media extensions the players take; some appear twice in another case, as in the
// original list.
constexpr std::array<std::string_view, 61> kVideoExtensions = {
    ".AVI", ".ASF", ".WMV",  ".MPG", ".SWF", ".FLC", ".FLI", ".MPEG", ".MP4", ".RM",   ".RMVB", ".MOV", ".QT",
    ".MKV", ".FLV", ".3GP",  ".VOB", ".m4a", ".mpp", ".mpc", ".ogg",  ".ogm", ".spx",  ".ape",  ".alac", ".flac",
    ".tta", ".wv",  ".ofr",  ".ofs", ".ra",  ".ram", ".rpm", ".qt",   ".amr", ".mkv",  ".mka",  ".mks", ".pmp",
    ".scm", ".smv", ".ts",   ".tp",  ".m4b", ".m4p", ".m4v", ".mp4v", ".3g2", ".csf",  ".dat",  ".vob", ".ifo",
    ".ass", ".idx", ".psb",  ".rt",  ".s2k", ".smi", ".srt", ".ssa",  ".sub"};

// The decoded frame as a device bitmap; 0 x 0 for the frame's own size.
std::unique_ptr<vcl::TBitmap> decodedFrame(const std::string& fileName, int width, int height) {
  const auto frame = detail::DecodeFirstVideoFrame(fileName, width, height);
  if (!frame) return nullptr;
  auto bitmap = std::make_unique<vcl::TBitmap>();
  bitmap->SetRaster(*frame, vcl::pfDevice);
  return bitmap;
}

}  // namespace

bool TZorvMMfn::IsVideoFile(std::string_view fileName) {
  const std::string ext = TZorvStrfn::ExtractFileExt(fileName);
  if (ext.empty()) return false;
  for (std::string_view known : kVideoExtensions) {
    if (platform::SameText(ext, known)) return true;
  }
  return false;
}

std::unique_ptr<vcl::TBitmap> TZorvMMfn::GetVideoFrame(const std::string& fileName, int width, int height) {
  std::error_code ec;
  // A regular file only: a pipe or device with a video name would block the reader.
  if (!std::filesystem::is_regular_file(fileName, ec) || !IsVideoFile(fileName)) return nullptr;
  // A size no bitmap may have gives no frame rather than an allocation failure.
  if (width <= 0 || height <= 0 || width > vcl::kMaxGraphicSide || height > vcl::kMaxGraphicSide ||
      static_cast<std::int64_t>(width) * height > vcl::kMaxGraphicPixels)
    return nullptr;
  return decodedFrame(fileName, width, height);
}

std::unique_ptr<vcl::TBitmap> TZorvMMfn::GetVideoFirstFrame(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec) || !IsVideoFile(fileName)) return nullptr;
  return decodedFrame(fileName, 0, 0);
}

}  // namespace zorv
