// Hubdeck's data files as they come from disk: a page's stroke file and a user's document
// records, each read from the same bytes; what loads must save and load again, and loaded
// strokes are painted as they are painted back onto the overlay (a painting error is what
// Hubdeck logs; anything else is a fault).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "file_infos.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/status.h"
#include "screen_mark_info.h"

namespace {

void paint(hubdeck::TResourceAppropriateFile& file) {
  namespace gp = platform::gdiplus;
  gp::Bitmap picture(64, 48);
  gp::Graphics graphics(picture);
  graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
  try {
    file.OneStrokeInfoList()->Paint(graphics);
  } catch (const gp::Error&) {
  }
}

void paint(hubdeck::TResourceFiles&) {}

template <class T>
void loadAndRoundTrip(const std::string& text) {
  T first;
  try {
    first.LoadFromString(text);
  } catch (const std::exception&) {
    return;  // unreadable: Hubdeck sets such a file aside
  }
  T second;
  second.LoadFromString(first.SaveToString(zorv::TBaseFlavour::Hubdeck));
  if (second.SaveToString(zorv::TBaseFlavour::Hubdeck) != first.SaveToString(zorv::TBaseFlavour::Hubdeck))
    std::abort();
  paint(first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  loadAndRoundTrip<hubdeck::TResourceAppropriateFile>(text);
  loadAndRoundTrip<hubdeck::TResourceFiles>(text);
  return 0;
}
