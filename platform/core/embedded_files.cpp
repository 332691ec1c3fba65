#include "platform/embedded_files.h"

#include <algorithm>

namespace platform {

std::optional<std::span<const std::uint8_t>> EmbeddedFiles::Find(std::string_view name) const {
  auto it = std::lower_bound(files_.begin(), files_.end(), name,
                             [](const EmbeddedFile& f, std::string_view n) { return f.name < n; });
  if (it == files_.end() || it->name != name) return std::nullopt;
  return it->bytes;
}

}  // namespace platform
