#include "base/str_fn.h"


#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/random_bytes.h"
#include "platform/utf.h"

namespace zorv {
namespace {

// Replaces every occurrence of `from` by `to`, with case, in one pass from the left.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  out.append(text, pos, std::string::npos);
  return out;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameTextAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// A decimal integer with an optional sign that fits 32 bits, as StrToInt takes it.
bool parseInt32(std::string_view s, std::int32_t& value) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty() || s.front() == '-') return false;
  }
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::string TZorvStrfn::EscapeText(std::string_view text) {
  std::string s = replaceAll(std::string(text), "\r", "#13");
  s = replaceAll(std::move(s), "\n", "#10");
  return replaceAll(std::move(s), "=", "#61");
}

std::string TZorvStrfn::UnescapeText(std::string_view text) {
  // Separate passes in this order, as texts written by the programs expect.
  std::string s = replaceAll(std::string(text), "#13", "\r");
  s = replaceAll(std::move(s), "#10", "\n");
  s = replaceAll(std::move(s), "#61", "=");
  return replaceAll(std::move(s), "#32", " ");
}

std::string TZorvStrfn::FileNameNoExt(std::string_view path) {
  return std::filesystem::path(path).stem().string();
}

std::string TZorvStrfn::ExtractFileExt(std::string_view path) {
  const std::size_t dot = path.find_last_of("./\\");
  if (dot == std::string_view::npos || path[dot] != '.') return {};
  return std::string(path.substr(dot));
}

std::string TZorvStrfn::Trim(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

int TZorvStrfn::IndexOfText(std::string_view text, const std::vector<std::string>& items, bool caseSensitive) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (caseSensitive ? items[i] == text : sameTextAscii(items[i], text)) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Every object made while a document loads takes a GUID before the file's replaces it: the
// kernel's random bytes are taken a pool at a time, per thread. A forked child starts with an
// empty pool, so it never hands out what its parent will.
bool guidRandomBytes(unsigned char* out, std::size_t size) {
  struct TPool {
    std::array<unsigned char, 4096> bytes{};
    std::size_t used = 4096;
    unsigned forks = 0;
  };
  thread_local TPool pool;
  if (const unsigned forks = platform::forkGeneration(); pool.forks != forks) {
    pool.used = pool.bytes.size();
    pool.forks = forks;
  }
  if (pool.bytes.size() - pool.used < size) {
    if (!platform::randomBytes(pool.bytes.data(), pool.bytes.size())) return false;
    pool.used = 0;
  }
  std::memcpy(out, pool.bytes.data() + pool.used, size);
  std::memset(pool.bytes.data() + pool.used, 0, size);  // bytes handed out are not kept
  pool.used += size;
  return true;
}

}  // namespace

std::string TZorvStrfn::NewGUIDText() {
  unsigned char b[16];
  if (!guidRandomBytes(b, sizeof b)) {
    std::random_device rd;
    for (auto& x : b) x = static_cast<unsigned char>(rd());
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4: random
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char out[40];
  std::snprintf(out, sizeof out, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

std::string TZorvStrfn::DecodeCharCodes(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::string(text);
  std::u16string units;
  // Parts are separated by '#'; blanks inside a part separate further codes ("#65 66").
  std::size_t start = 1;  // the empty part before the leading '#' is skipped
  while (true) {
    std::size_t end = text.find('#', start);
    std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    bool any = false;
    for (std::size_t p = 0; p < part.size();) {
      std::size_t q = part.find(' ', p);
      if (q == std::string_view::npos) q = part.size();
      if (q > p) {
        std::int32_t code;
        if (!parseInt32(part.substr(p, q - p), code)) return std::string(text);
        units += static_cast<char16_t>(static_cast<std::uint32_t>(code) & 0xFFFF);
        any = true;
      }
      p = q + 1;
    }
    if (!any) return std::string(text);  // an empty part is no integer
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return platform::utf16ToUtf8(units);
}

}  // namespace zorv
