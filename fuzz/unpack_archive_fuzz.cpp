// Archives Unpackdeck reads: any bytes as a ZIP and as a RAR, through libarchive and the entry
// filter, every entry's data read (with the RAR 4 CRC check). Nothing may crash or hang, and an
// entry the filter lets through never names a place outside the target folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "archive_reader.h"

namespace {

bool Leaves(std::string_view name) {
  if (name.empty() || name.front() == '/') return true;
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    if (name.substr(0, slash) == "..") return true;
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (unpackdeck::ArchiveFormat format : {unpackdeck::ArchiveFormat::Zip, unpackdeck::ArchiveFormat::Rar}) {
    unpackdeck::ArchiveReader reader(format);
    if (!reader.OpenMemory(data, size)) continue;
    for (int entries = 0; reader.NextEntry() == unpackdeck::ArchiveReader::Next::Entry; ++entries) {
      if (!reader.Refusal() && Leaves(reader.Name())) std::abort();
      std::size_t total = 0;
      if (!reader.ReadData([&](std::int64_t, const void*, std::size_t n) {
            total += n;
            return total <= (std::size_t{64} << 20);  // a bomb is cut short
          }))
        break;
      if (entries > 100000) std::abort();
    }
  }
  return 0;
}
