// Writes a small archive for the demo: make_archive <file.zip|file.rar> <name> <text> [<name> <text>...]

#include <cstdio>
#include <string>

#include "archive_writer.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: %s <file.zip|file.rar> <name> <text> [<name> <text>...]\n", argv[0]);
    return 2;
  }
  std::vector<unpackdeck::testing::ArchiveEntry> entries;
  for (int i = 2; i + 1 < argc; i += 2) entries.push_back({argv[i], argv[i + 1]});
  const std::string file = argv[1];
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".rar") == 0)
    unpackdeck::testing::WriteRar4(file, entries);
  else
    unpackdeck::testing::WriteZip(file, entries);
  return 0;
}
