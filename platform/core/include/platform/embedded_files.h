#pragma once
// Files that ship inside a program (pictures, cursors, icons): cmake/embed_files.cmake turns a
// module's resources/ files into a generated table at build time, and code finds them by name
// here. A module reaches its own table through the function the generated header declares, so
// nothing is registered by static initialisers and a table is linked only where it is used.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

struct EmbeddedFile {
  std::string_view name;  // the path below the module's resources/ folder, '/' separated
  std::span<const std::uint8_t> bytes;
};

class EmbeddedFiles {
 public:
  // The generator hands the files sorted by name (byte order), each name once.
  explicit constexpr EmbeddedFiles(std::span<const EmbeddedFile> files) : files_(files) {}

  // The bytes of the file of exactly that name; nothing when the table has none.
  std::optional<std::span<const std::uint8_t>> Find(std::string_view name) const;
  std::span<const EmbeddedFile> Files() const { return files_; }

 private:
  std::span<const EmbeddedFile> files_;
};

}  // namespace platform
