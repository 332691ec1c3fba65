// Hubdeck's data files as they come from disk: a page's stroke file and a user's document
// records, each read from the same bytes; what loads must save and load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "file_infos.h"
#include "screen_mark_info.h"

namespace {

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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  loadAndRoundTrip<hubdeck::TResourceAppropriateFile>(text);
  loadAndRoundTrip<hubdeck::TResourceFiles>(text);
  return 0;
}
