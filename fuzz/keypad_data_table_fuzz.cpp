// Keypad data-table files: arbitrary text read as the host's file and built into the table
// downloaded to keypads.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "keypadsdk/data_table.h"

namespace {
std::size_t u16At(const std::vector<std::uint8_t>& t, std::size_t at) { return t[at] << 8 | t[at + 1]; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  keypad::DataTableFile file = keypad::readDataTableFile(in);
  if (!file.countValid) {
    if (!file.texts.empty()) __builtin_trap();
    return 0;
  }
  if (file.texts.size() != static_cast<std::size_t>(file.itemNum)) __builtin_trap();
  const auto table = keypad::buildDataTable(file.texts);
  const std::size_t n = file.texts.size();
  // Whole blocks, the count in the header, and block numbers that rise to the table's end.
  if (table.size() % keypad::kDataTableBlock != 0 || table.size() < keypad::minDataTableSize(n) || table[0] != 0xF5 ||
      u16At(table, 2) != n)
    __builtin_trap();
  if (table.size() <= keypad::kMaxDownloadLength) {
    std::size_t previous = 0;
    for (std::size_t k = 0; k <= n; ++k) {
      const std::size_t block = u16At(table, keypad::kDataTableBlock + 2 * k);
      if (block <= previous && k > 0) __builtin_trap();
      previous = block;
    }
    if (previous * keypad::kDataTableBlock != table.size()) __builtin_trap();
  }
  return 0;
}
