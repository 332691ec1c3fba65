#include "keypadsdk/text_utils.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/code_page.h"

namespace keypad {
namespace {

constexpr std::size_t kMaxDecoded = 31;

int leadingInt(const std::string& s) {
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = std::min<long long>(v * 10 + (c - '0'), INT32_MAX);
  }
  return static_cast<int>(v);
}

// Decodes nibbles through `table` (16 characters, '\0' = gives nothing) until the nibble 15,
// `maxBytes` bytes or kMaxDecoded characters.
std::string decodeNibbles(const std::uint8_t* bytes, std::size_t length, std::size_t maxBytes, const char* table) {
  std::string out;
  if (!bytes) return out;
  length = std::min(length, maxBytes);
  for (std::size_t i = 0; i < length; ++i) {
    for (int n : {bytes[i] >> 4, bytes[i] & 0x0F}) {
      if (n == 15) return out;
      if (table[n] != '\0' && out.size() < kMaxDecoded) out += table[n];
    }
  }
  return out;
}

std::mutex codePageMutex;
std::string codePage = "UTF-8";

}  // namespace

int hexNibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c == '.') return 14;
  return -1;
}

std::string formatStringV(std::size_t maxChars, const char* format, va_list ap) {
  std::vector<char> buf(maxChars + 1);
  int n = std::vsnprintf(buf.data(), buf.size(), format, ap);
  if (n < 0) return {};
  return std::string(buf.data(), std::min<std::size_t>(n, maxChars));
}

std::string formatString(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = formatStringV(2047, format, ap);
  va_end(ap);
  return text;
}

std::vector<std::string> splitString(const std::string& text, const std::string& separator) {
  std::vector<std::string> items;
  if (separator.empty()) return {text};
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(separator, start);
    if (at == std::string::npos) break;
    items.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  items.push_back(text.substr(start));
  return items;
}

std::vector<std::string> splitComma(const std::string& text) {
  std::vector<std::string> items;
  for (auto& s : splitString(text, ","))
    if (!s.empty()) items.push_back(s);
  return items;
}

std::vector<int> parseIdList(const std::string& text, std::size_t maxIds) {
  std::vector<int> ids;
  if (text.empty()) return ids;
  long number = 0;
  long rangeStart = -1;
  for (std::size_t i = 0; ids.size() < maxIds; ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c >= '0' && c <= '9') {
      number = std::min<long>(number * 10 + (c - '0'), 1'000'000'000);
      continue;
    }
    if (c == '\0' || c == ',') {
      if (rangeStart >= 0) {
        for (long id = rangeStart; id <= number && ids.size() < maxIds; ++id) ids.push_back(static_cast<int>(id));
      } else {
        ids.push_back(static_cast<int>(number));
      }
      rangeStart = -1;
      number = 0;
      if (c == '\0') break;
      continue;
    }
    if (c == '-') {
      rangeStart = number;
      number = 0;
      continue;
    }
    break;
  }
  return ids;
}

std::vector<int> parseIdRanges(const std::string& text) { return parseIdList(text, kMaxIdRangeCount); }

std::vector<int> parseIntList(const std::string& text) {
  std::vector<int> out;
  if (text.empty()) return out;
  std::size_t i = 0;
  for (;;) {
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    out.push_back(leadingInt(text.substr(start, i - start)));
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    break;
  }
  return out;
}

std::vector<int> splitToInts(const std::string& text, const std::string& separator) {
  std::vector<int> out;
  for (const auto& s : splitString(text, separator)) out.push_back(leadingInt(s));
  return out;
}

std::vector<int> parseDottedInts(const std::string& text) { return splitToInts(text, "."); }

bool containsText(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string maskPasswords(const std::string& text) {
  static constexpr char kLabel[] = "password:";
  // A password may hold any character, commas included, so nothing after it is shown.
  const std::size_t at = text.find(kLabel);
  if (at == std::string::npos) return text;
  return text.substr(0, at + sizeof kLabel - 1) + "***";
}

std::string toUpperString(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void trimText(std::string& text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool parseKeyValueLine(const std::string& line, std::string& key, std::string& value) {
  if (line.empty() || line[0] == ';') return false;
  std::string body = line.substr(0, line.find(';'));
  auto eq = body.find('=');
  if (eq == std::string::npos) return false;
  key = body.substr(0, eq);
  value = body.substr(eq + 1);
  trimText(key);
  trimText(value);
  return !key.empty();
}

bool readIniSection(std::istream& stream, std::map<std::string, std::string>& map, const std::string& name) {
  auto sections = readIniSections(stream, {name});
  map = std::move(sections[name]);
  return true;
}

std::map<std::string, IniSection> readIniSections(std::istream& stream, const std::set<std::string>& names) {
  std::map<std::string, IniSection> found;
  std::vector<IniSection*> reading;  // the sections whose lines these are
  stream.clear();
  stream.seekg(0);
  std::string line, key, value;
  while (std::getline(stream, line)) {
    if (!reading.empty() && !line.empty()) {
      if (line[0] == '[') {
        reading.clear();
      } else if (parseKeyValueLine(line, key, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        for (IniSection* section : reading) (*section)[key] = value;
      }
    }
    // A section starts after the first line holding "[name]" anywhere, also a line that is one
    // of another section's values.
    for (auto open = line.find('['); open != std::string::npos; open = line.find('[', open + 1)) {
      const auto close = line.find(']', open + 1);
      if (close == std::string::npos) break;
      std::string name = line.substr(open + 1, close - open - 1);
      if (names.count(name) && !found.count(name)) reading.push_back(&found[name]);
    }
  }
  stream.clear();
  return found;
}

bool makeDirs(const std::string& path) {
  if (path.size() > kMaxDirPath) return false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '/' && path[i] != '\\') continue;
    std::string prefix = path.substr(0, i + 1);
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    std::error_code ec;  // a folder that cannot be made shows when the file is written
    std::filesystem::create_directory(prefix, ec);
  }
  return true;
}

void setAnsiCodePage(const std::string& iconvName) {
  std::lock_guard g(codePageMutex);
  codePage = iconvName.empty() ? "UTF-8" : iconvName;
}

std::string ansiCodePage() {
  std::lock_guard g(codePageMutex);
  return codePage;
}

std::string utf8ToAnsi(const std::string& text) {
  const std::string page = ansiCodePage();
  return page == "UTF-8" ? text : platform::utf8ToCodePage(text, page.c_str());
}

std::string ansiToUtf8(const std::string& text) {
  const std::string page = ansiCodePage();
  return page == "UTF-8" ? text : platform::codePageToUtf8(text, page.c_str());
}

std::string bitsToLetters(int mask) {
  std::string out;
  for (int i = 0; i < 10; ++i)
    if (mask & (1 << i)) out += static_cast<char>('A' + i);
  return out;
}

std::string nibblesToLetters(const std::uint8_t* bytes, std::size_t length) {
  return decodeNibbles(bytes, length, 5, "JABCDEFGHI\0\0\0\0\0\0");
}

std::string bcdToText(const std::uint8_t* bytes, std::size_t length) {
  return decodeNibbles(bytes, length, SIZE_MAX, "0123456789\0\0-\0.\0");
}

std::string decodeAnswer16(const std::uint8_t* bytes, std::size_t length) {
  return decodeNibbles(bytes, length, 6, "0123456789ABCD.F");
}

std::string decodeAnswer16Minus(const std::uint8_t* bytes, std::size_t length) {
  return decodeNibbles(bytes, length, 15, "0123456789ABC-.F");
}

std::string decodeAnswerPhone(const std::uint8_t* bytes, std::size_t length) {
  return decodeNibbles(bytes, length, 15, "0123456789*#-D.F");
}

std::string decodeAnswerKeys(const std::uint8_t* bytes, std::size_t length) {
  return decodeNibbles(bytes, length, 7, "0123456789*#--.F");
}

std::string decodeLetters(const std::uint8_t* bytes, std::size_t length) {
  return decodeNibbles(bytes, length, 6, "JABCDEFGHIJKLMNF");
}

std::string digitsToLetters(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c < '0' || c > '9' || out.size() >= kMaxDecoded) break;
    out += c == '0' ? 'J' : static_cast<char>('A' + (c - '1'));
  }
  return out;
}

std::vector<std::uint8_t> encodeHexSn(const std::string& text) {
  std::vector<std::uint8_t> out(32, 0);
  std::size_t n = std::min<std::size_t>(text.size(), 60);
  std::size_t o = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    int hi = hexNibble(text[i]);
    if (i + 1 == n) {  // odd last character: low nibble 15, or 0xFF when it is not accepted
      out[o++] = hi < 0 ? 0xFF : static_cast<std::uint8_t>(hi << 4 | 0x0F);
      break;
    }
    int lo = hexNibble(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    out[o++] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return out;
}

std::size_t encodeAnswerText(const std::string& text, std::uint8_t* out, std::size_t outSize) {
  // Only values that fit a nibble are accepted; "p".."z" are refused like any other character.
  auto value = [](char c) -> int {
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == 'J') return 0;
    if (u >= 'A' && u <= 'I') return u - 'A' + 1;
    if (u >= 'K' && u <= 'O') return u - 'A' + 1;
    if (c >= '0' && c <= '9') return c - '0';
    if (c == '.') return 14;
    if (c == '-') return 12;
    return -1;
  };
  std::size_t n = std::min(text.size(), outSize * 2);
  std::fill(out, out + std::min(outSize, n / 2), 0xFF);
  std::size_t o = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    int hi = value(text[i]);
    if (i + 1 == n) {
      out[o++] = hi < 0 ? 0xFF : static_cast<std::uint8_t>(hi << 4 | 0x0F);
      break;
    }
    int lo = value(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    out[o++] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return o;
}

std::vector<std::uint8_t> encodeNumberText(const std::string& text) {
  std::vector<std::uint8_t> out(32, 0xFF);
  std::size_t n = std::min<std::size_t>(text.size(), 64);
  for (std::size_t i = 0; i < n; i += 2) {
    int hi = hexNibble(text[i]);
    std::uint8_t b;
    if (i + 1 == n) {
      b = static_cast<std::uint8_t>((hi < 0 ? 15 : hi) << 4 | 0x0F);
    } else {
      int lo = hexNibble(text[i + 1]);
      b = lo < 0 ? 0xFF : static_cast<std::uint8_t>((hi < 0 ? 15 : hi) << 4 | lo);
    }
    out[i / 2] = b;
  }
  return out;
}

std::string bytesToHex(const std::uint8_t* bytes, std::size_t length) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

std::string macToHex(const std::uint8_t* bytes6) { return bytesToHex(bytes6, 6); }

std::string macToText(const std::uint8_t* bytes6) {
  std::string out;
  for (int i = 0; i < 6; ++i) {
    if (i) out += ':';
    out += bytesToHex(bytes6 + i, 1);
  }
  return out;
}

std::string uid10ToHex(const std::uint8_t* bytes10) { return bytesToHex(bytes10, 10); }

int popcount16(unsigned value) { return __builtin_popcount(value & 0xFFFF); }

}  // namespace keypad
