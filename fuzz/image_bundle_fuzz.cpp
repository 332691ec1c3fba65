// Image bundles read behind board documents: any bytes as a bundle. The walk must end, stay
// inside the data and read each entry's data exactly; whatever it read must write back to a
// bundle that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/image_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::pair<zorv::TImageBundleEntry, std::string>> entries;
  try {
    zorv::TImageBundleReader reader(in);
    for (zorv::TImageBundleEntry e; reader.Next(e);) {
      // Every other entry is skipped rather than read, as a search by GUID does.
      std::string bytes = entries.size() % 2 == 0 ? reader.ReadData() : std::string();
      if (entries.size() % 2 == 0 && static_cast<std::int64_t>(bytes.size()) != e.Size) std::abort();
      entries.emplace_back(e, std::move(bytes));
      if (entries.size() > size) std::abort();  // each entry takes at least its header
    }
  } catch (const zorv::EImageBundleError&) {
    return 0;
  }

  std::ostringstream out;
  zorv::TImageBundleWriter writer(out);
  for (const auto& [e, bytes] : entries) writer.Add(e.GUID, e.FileExt, bytes);
  writer.Finish();
  std::istringstream again(out.str());
  zorv::TImageBundleReader reader(again);
  std::size_t n = 0;
  for (zorv::TImageBundleEntry e; reader.Next(e); ++n) {
    if (n >= entries.size() || reader.ReadData() != entries[n].second) std::abort();
  }
  if (n != entries.size()) std::abort();
  return 0;
}
