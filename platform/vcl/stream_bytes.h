#pragma once
// Byte helpers shared by the graphic classes' loaders and savers.

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace vcl::detail {

// The rest of the stream, from its position to its end.
std::vector<std::uint8_t> ReadRest(std::istream& stream);
// Writes all bytes; a failing stream throws std::runtime_error naming `what`.
void WriteAll(std::ostream& stream, std::span<const std::uint8_t> bytes, const char* what);

// Little-endian reads at an offset, checked against the data's size by the caller.
inline std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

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
