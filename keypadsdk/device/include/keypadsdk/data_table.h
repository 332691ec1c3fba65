#pragma once
// The data table downloaded to keypads (type 4, id 1): a count, an index of block numbers and
// the items' texts, each on 16-byte blocks, read from a host's INI-like file ("Info"/"ItemNum",
// "Item<k>"/"Text"). The file comes from outside: its count is checked before it sizes anything.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "keypadsdk/keypad_download.h"

namespace keypad {

constexpr std::size_t kDataTableBlock = 16;

// Bytes of a table of `items` items of at most 13 bytes each (one block each): the least a
// table of that count takes.
constexpr std::size_t minDataTableSize(std::size_t items) {
  return kDataTableBlock + (2 * items + 2 + kDataTableBlock - 1) / kDataTableBlock * kDataTableBlock +
         items * kDataTableBlock;
}
// The most items a table can hold and still fit one download.
constexpr std::size_t maxDataTableItems() {
  std::size_t n = 0;
  while (minDataTableSize(n + 1) <= kMaxDownloadLength) ++n;
  return n;
}
constexpr std::size_t kMaxDataTableItems = maxDataTableItems();
static_assert(kMaxDataTableItems == 3639);

struct DataTableFile {
  // The file's ItemNum (0 when missing or no number); the texts are read only when it lies
  // in 0..kMaxDataTableItems.
  long long itemNum = 0;
  bool countValid = false;
  std::vector<std::string> texts;  // "Item1" to "Item<N>", empty where missing
};

DataTableFile readDataTableFile(std::istream& file);
// The table: 0xF5 0x00, the count (high byte first), 12 zero bytes, the N + 1 block numbers
// where each item starts and where the last one ends, then each item on its own blocks:
// 0x00 0x00 and its text, zero-padded.
std::vector<std::uint8_t> buildDataTable(const std::vector<std::string>& texts);

}  // namespace keypad
