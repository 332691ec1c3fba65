#pragma once
// Which entries of an archive Unpackdeck writes. Archives come from the internet: an entry may
// only become a file, a folder or a link that stays inside the target folder. Everything else
// is refused with the reason, so one hostile entry never writes outside the folder or makes a
// device node, and the rest of the archive is still unpacked.

#include <optional>
#include <string>
#include <sys/types.h>

namespace unpackdeck {

// What the archive says of one entry. Names are UTF-8 with '/' between folders.
struct EntryFacts {
  std::string name;
  mode_t type = 0;        // AE_IFREG, AE_IFDIR, AE_IFLNK, ... (the S_IFMT bits)
  std::string symlink;    // a symbolic link's target
  std::string hardlink;   // the entry a hard link shares its data with, empty for none
};

// Why the entry must not be written, nullopt when it may.
std::optional<std::string> EntryRefusal(const EntryFacts& entry);

}  // namespace unpackdeck
