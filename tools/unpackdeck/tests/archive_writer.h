#pragma once
// Small archives for the tests, written byte by byte with their entries stored (uncompressed):
// ZIP, and RAR 4 (nothing on Debian writes RAR). Entry names are kept exactly as given, so a
// test can write names no archiver would ("../x", "/abs/x").

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace unpackdeck::testing {

struct ArchiveEntry {
  std::string name;  // '/' between folders
  std::string data;
};

void WriteZip(const std::filesystem::path& file, const std::vector<ArchiveEntry>& entries);
void WriteRar4(const std::filesystem::path& file, const std::vector<ArchiveEntry>& entries);

}  // namespace unpackdeck::testing
