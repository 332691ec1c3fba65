#pragma once
// The data CRCs of a RAR 4 archive's files, read from their headers. libarchive does not check
// a stored (uncompressed) file's CRC, so a damaged one would unpack as if whole: Unpackdeck
// checks every file's data against these itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace unpackdeck {

// Reads `size` bytes at `offset` into `buffer`; false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t offset, void* buffer, std::size_t size)>;

// The CRC-32 of each file header, in archive order (the order libarchive gives the entries).
// Nothing when the bytes are no RAR 4 archive or its headers are cut short.
std::optional<std::vector<std::uint32_t>> Rar4FileCrcs(const ReadAt& read);

}  // namespace unpackdeck
