// Metafiles as documents and the clipboard bring them: decoded and rasterised by the GDI+
// layer's own playback.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/metafile.h"
#include "platform/gdiplus/status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    platform::gdiplus::Metafile::decode({data, size});
  } catch (const platform::gdiplus::Error&) {
  }
  return 0;
}
