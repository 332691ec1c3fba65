#include "stream_bytes.h"

#include <algorithm>
#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>
#include <stdexcept>

namespace vcl::detail {

std::vector<std::uint8_t> ReadRest(std::istream& stream) {
  std::vector<std::uint8_t> bytes;
  char buffer[65536];
  while (stream) {
    stream.read(buffer, sizeof buffer);
    bytes.insert(bytes.end(), buffer, buffer + stream.gcount());
  }
  stream.clear(stream.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
  return bytes;
}

void WriteAll(std::ostream& stream, std::span<const std::uint8_t> bytes, const char* what) {
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!stream) throw std::runtime_error(std::string("cannot write ") + what);
}

std::string LowerExt(const std::string& fileName) {
  std::string ext = std::filesystem::path(fileName).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace vcl::detail

#include "platform/gdiplus/image.h"

namespace vcl::detail {

platform::gdiplus::Bitmap CopyPixels(const platform::gdiplus::Bitmap& source) {
  platform::gdiplus::Bitmap copy(source.width(), source.height());
  copy.copyPixelsFrom(source);
  return copy;
}

}  // namespace vcl::detail
