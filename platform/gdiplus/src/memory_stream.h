#pragma once
// In-memory streams for libgdiplus's delegate entry points. The delegates carry no user
// pointer, so the stream of the current call lives in a thread-local slot for the duration
// of that call (libgdiplus calls them synchronously on the calling thread).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/flat.h"

namespace platform::gdiplus::detail {

struct MemoryStream {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
};

// Installs `stream` for the delegates below while alive; nests per thread.
class StreamScope {
 public:
  explicit StreamScope(MemoryStream& stream);
  StreamScope(const StreamScope&) = delete;
  StreamScope& operator=(const StreamScope&) = delete;
  ~StreamScope();

 private:
  MemoryStream* previous_;
};

int streamGetHeader(flat::BYTE* buffer, int size);
int streamGetBytes(flat::BYTE* buffer, int size, flat::BOOL peek);
int streamPutBytes(flat::BYTE* buffer, int size);
long streamSeek(int offset, int whence);
void streamClose();
long streamSize();

}  // namespace platform::gdiplus::detail
