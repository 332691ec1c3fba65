// Clipboard contents other programs put there: any bytes as a file drop list, as Unicode and
// ANSI text read back in both forms, and as a packed DIB pasted into an image. Nothing may
// read outside the data; a drop list gives only non-empty names, and a paste either loads or
// is refused as an invalid graphic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/image_ex.h"
#include "platform/vcl/graphics.h"
#include "platform/win/clipboard.h"

namespace win = platform::win;

namespace {

void put(win::UINT format, const std::vector<std::uint8_t>& bytes) {
  if (!win::OpenClipboard(0)) std::abort();
  win::EmptyClipboard();
  win::SetClipboardData(format, bytes);
  win::CloseClipboard();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);

  for (const std::string& name : win::DragQueryFiles(bytes))
    if (name.empty()) std::abort();

  for (win::UINT format : {win::CF_UNICODETEXT, win::CF_TEXT}) {
    put(format, bytes);
    (void)win::GetClipboardText();
    if (!win::OpenClipboard(0)) std::abort();
    (void)win::GetClipboardData(format == win::CF_TEXT ? win::CF_UNICODETEXT : win::CF_TEXT);
    win::CloseClipboard();
  }

  put(win::CF_DIB, bytes);
  zorv::TZorvImageEx image;
  try {
    image.LoadFromClipboard();
  } catch (const vcl::EInvalidGraphic&) {
    return 0;
  }
  if (!image.IsEmpty()) (void)image.GetGPImage().pixel(image.GetWidth() - 1, image.GetHeight() - 1);
  return 0;
}
