#include "rar4_headers.h"

#include <array>
#include <cstring>
#include <limits>

namespace unpackdeck {
namespace {

constexpr unsigned char kMarker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};  // "Rar!\x1A\x07\x00"
constexpr std::uint8_t kFileHeader = 0x74;
constexpr std::uint8_t kEndOfArchive = 0x7B;
constexpr std::uint16_t kLongBlock = 0x8000;  // a data area of ADD_SIZE bytes follows the header
constexpr std::uint16_t kLargeFile = 0x0100;  // 64-bit sizes

std::uint32_t Le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> Rar4FileCrcs(const ReadAt& read) {
  std::array<unsigned char, sizeof kMarker> marker{};
  if (!read(0, marker.data(), marker.size()) || std::memcmp(marker.data(), kMarker, sizeof kMarker) != 0)
    return std::nullopt;
  std::vector<std::uint32_t> crcs;
  std::uint64_t offset = sizeof kMarker;
  // HEAD_CRC(2) HEAD_TYPE(1) HEAD_FLAGS(2) HEAD_SIZE(2), then for files PACK_SIZE(4)
  // UNP_SIZE(4) HOST_OS(1) FILE_CRC(4) ... and HIGH_PACK_SIZE(4) at 32 for large files.
  std::array<unsigned char, 36> head{};
  for (;;) {
    if (!read(offset, head.data(), 7)) return crcs;  // the archive ends without its end block
    const std::uint8_t type = head[2];
    const auto flags = static_cast<std::uint16_t>(Le(&head[3], 2));
    const std::uint32_t headSize = Le(&head[5], 2);
    if (headSize < 7) return std::nullopt;
    if (type == kEndOfArchive) return crcs;
    std::uint64_t dataSize = 0;
    if (type == kFileHeader || (flags & kLongBlock)) {
      const std::size_t need = type == kFileHeader ? ((flags & kLargeFile) ? 36 : 20) : 11;
      if (headSize < need || !read(offset, head.data(), need)) return std::nullopt;
      dataSize = Le(&head[7], 4);
      if (type == kFileHeader) {
        crcs.push_back(Le(&head[16], 4));
        if (flags & kLargeFile) dataSize |= static_cast<std::uint64_t>(Le(&head[32], 4)) << 32;
      }
    }
    // A size that wraps the offset round would walk the same headers again and again.
    if (dataSize > std::numeric_limits<std::uint64_t>::max() - offset - headSize) return std::nullopt;
    offset += headSize + dataSize;
  }
}

}  // namespace unpackdeck
