#pragma once
// Byte helpers shared by the graphic classes' loaders and savers.

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "platform/little_endian.h"

namespace vcl::detail {

// The rest of the stream, from its position to its end.
std::vector<std::uint8_t> ReadRest(std::istream& stream);
// Writes all bytes; a failing stream throws std::runtime_error naming `what`.
void WriteAll(std::ostream& stream, std::span<const std::uint8_t> bytes, const char* what);

using platform::LeReader;
using platform::PutLe16;
using platform::PutLe32;

// The lower-case extension of a file name with its dot ("" when none).
std::string LowerExt(const std::string& fileName);

}  // namespace vcl::detail

namespace platform::gdiplus {
class Bitmap;
}

namespace vcl::detail {
// An exact copy of a 32 bpp ARGB bitmap's pixels (drawing would round low alphas).
platform::gdiplus::Bitmap CopyPixels(const platform::gdiplus::Bitmap& source);
}  // namespace vcl::detail
