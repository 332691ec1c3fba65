#include "keypadsdk/data_table.h"

#include <cerrno>
#include <cstdlib>
#include <set>

#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

std::size_t roundUpToBlock(std::size_t n) { return (n + kDataTableBlock - 1) / kDataTableBlock * kDataTableBlock; }

void putU16(std::vector<std::uint8_t>& out, std::size_t at, std::size_t value) {
  out[at] = static_cast<std::uint8_t>(value >> 8);
  out[at + 1] = static_cast<std::uint8_t>(value);
}

}  // namespace

DataTableFile readDataTableFile(std::istream& file) {
  DataTableFile result;
  std::map<std::string, std::string> info;
  readIniSection(file, info, "Info");
  // Decimal with a sign; what is no number reads as 0, as a missing count does.
  const std::string& count = info["ItemNum"];
  errno = 0;
  result.itemNum = std::strtoll(count.c_str(), nullptr, 10);
  result.countValid = errno == 0 && result.itemNum >= 0 && static_cast<unsigned long long>(result.itemNum) <= kMaxDataTableItems;
  if (!result.countValid) return result;
  std::set<std::string> names;
  for (long long k = 1; k <= result.itemNum; ++k) names.insert("Item" + std::to_string(k));
  auto sections = readIniSections(file, names);
  for (long long k = 1; k <= result.itemNum; ++k) result.texts.push_back(sections["Item" + std::to_string(k)]["Text"]);
  return result;
}

std::vector<std::uint8_t> buildDataTable(const std::vector<std::string>& texts) {
  const std::size_t n = texts.size();
  const std::size_t indexBytes = roundUpToBlock(2 * n + 2);
  std::vector<std::uint8_t> table(kDataTableBlock + indexBytes, 0);
  table[0] = 0xF5;
  putU16(table, 2, n);
  std::size_t block = table.size() / kDataTableBlock;
  for (std::size_t k = 0; k < n; ++k) {
    putU16(table, kDataTableBlock + 2 * k, block);
    const std::size_t itemBytes = roundUpToBlock(texts[k].size() + 2);
    const std::size_t at = table.size();
    table.resize(at + itemBytes, 0);
    std::copy(texts[k].begin(), texts[k].end(), table.begin() + static_cast<std::ptrdiff_t>(at + 2));
    block += itemBytes / kDataTableBlock;
  }
  putU16(table, kDataTableBlock + 2 * n, block);
  return table;
}

}  // namespace keypad
