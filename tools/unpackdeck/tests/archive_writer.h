#pragma once
// Small archives for the tests, written byte by byte with their entries stored (uncompressed, or
// deflated in a ZIP when asked): ZIP, and RAR 4 (nothing on Debian writes RAR). Entry names are kept exactly as given, so a
// test can write names no archiver would ("../x", "/abs/x", CP936 bytes), and entries can be
// links, FIFOs or damaged as a hostile or broken archive's are.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace unpackdeck::testing {

struct ArchiveEntry {
  std::string name;  // '/' between folders
  std::string data;  // a symbolic link's target
  mode_t mode = 0;   // the Unix type and permissions (S_IFLNK | 0777, ...); 0: a plain file
  bool unicodeName = true;  // ZIP: the name is marked UTF-8 (else it is in the archiver's code page)
  bool badCrc = false;      // the CRC stored for the data is wrong
  bool deflated = false;    // ZIP: the data is compressed (deflate) rather than stored
};

void WriteZip(const std::filesystem::path& file, const std::vector<ArchiveEntry>& entries);
void WriteRar4(const std::filesystem::path& file, const std::vector<ArchiveEntry>& entries);
// A POSIX tar (through libarchive), for archives of another format than their extension says.
void WriteTar(const std::filesystem::path& file, const std::vector<ArchiveEntry>& entries);

}  // namespace unpackdeck::testing
