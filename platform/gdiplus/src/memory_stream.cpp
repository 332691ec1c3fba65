#include "memory_stream.h"

#include <algorithm>
#include <cstring>

namespace platform::gdiplus::detail {
namespace {
thread_local MemoryStream* current = nullptr;
}

StreamScope::StreamScope(MemoryStream& stream) : previous_(current) { current = &stream; }
StreamScope::~StreamScope() { current = previous_; }

// The header is peeked from the start of the stream for format detection; it does not move
// the position.
int streamGetHeader(flat::BYTE* buffer, int size) {
  if (!current || size <= 0) return 0;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), current->bytes.size());
  std::memcpy(buffer, current->bytes.data(), n);
  return static_cast<int>(n);
}

int streamGetBytes(flat::BYTE* buffer, int size, flat::BOOL peek) {
  if (!current || size <= 0 || current->position >= current->bytes.size()) return 0;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), current->bytes.size() - current->position);
  std::memcpy(buffer, current->bytes.data() + current->position, n);
  if (!peek) current->position += n;
  return static_cast<int>(n);
}

int streamPutBytes(flat::BYTE* buffer, int size) {
  if (!current || size < 0) return -1;
  const std::size_t end = current->position + static_cast<std::size_t>(size);
  if (end > current->bytes.size()) current->bytes.resize(end);
  std::memcpy(current->bytes.data() + current->position, buffer, static_cast<std::size_t>(size));
  current->position = end;
  return size;
}

long streamSeek(int offset, int whence) {
  if (!current) return -1;
  long base = 0;
  if (whence == 1) base = static_cast<long>(current->position);
  else if (whence == 2) base = static_cast<long>(current->bytes.size());
  else if (whence != 0) return -1;
  const long target = base + offset;
  if (target < 0) return -1;
  // Writers may seek past the end and fill the gap later; readers get no bytes there.
  current->position = static_cast<std::size_t>(target);
  return target;
}

void streamClose() {}

long streamSize() { return current ? static_cast<long>(current->bytes.size()) : 0; }

}  // namespace platform::gdiplus::detail
