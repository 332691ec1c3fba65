#include "platform/ime/unihan_readings.h"

#include <bzlib.h>

#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/utf.h"

namespace platform::ime {

namespace {

// The file is about 1 MB compressed and 7 MB of text; far larger input is no readings file.
constexpr std::size_t kMaxCompressedBytes = 64u << 20;
constexpr std::size_t kMaxTextBytes = 256u << 20;
constexpr std::size_t kMaxLineBytes = 4096;

std::string_view nextField(std::string_view& rest) {
  const std::size_t tab = rest.find('\t');
  const std::string_view field = rest.substr(0, tab);
  rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  return field;
}

bool validUtf8(std::string_view text) {
  // The conversion marks every invalid sequence; the readings never hold U+FFFD themselves.
  return utf8ToUtf16(text).find(u'\uFFFD') == std::u16string::npos;
}

struct Decompressor {
  bz_stream stream{};
  bool open = false;
  Decompressor() { open = BZ2_bzDecompressInit(&stream, 0, 0) == BZ_OK; }
  ~Decompressor() {
    if (open) BZ2_bzDecompressEnd(&stream);
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

}  // namespace

void UnihanReadings::addLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view rest = line;
  const std::string_view code = nextField(rest);
  if (nextField(rest) != "kMandarin") return;
  if (code.size() < 3 || code.size() > 8 || code.substr(0, 2) != "U+") return;
  unsigned value = 0;
  const char* first = code.data() + 2;
  const char* last = code.data() + code.size();
  const auto [end, error] = std::from_chars(first, last, value, 16);
  if (error != std::errc() || end != last || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return;
  // Several readings are separated by blanks; the first is the most common one.
  const std::string_view reading = rest.substr(0, rest.find(' '));
  if (reading.empty() || !validUtf8(reading)) return;
  readings_.try_emplace(static_cast<char32_t>(value), reading);
}

UnihanReadings UnihanReadings::FromText(std::string_view text) {
  UnihanReadings readings;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.size() <= kMaxLineBytes) readings.addLine(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return readings;
}

std::unique_ptr<UnihanReadings> UnihanReadings::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::vector<char> compressed;
  std::array<char, 1 << 16> chunk{};
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    compressed.insert(compressed.end(), chunk.data(), chunk.data() + in.gcount());
    if (compressed.size() > kMaxCompressedBytes) return nullptr;
  }
  if (compressed.empty()) return nullptr;

  auto readings = std::make_unique<UnihanReadings>();
  std::string pending;  // the line read so far
  bool overlong = false;
  std::size_t total = 0;
  std::size_t offset = 0;
  // One bzip2 stream after another, as concatenated files hold them.
  while (offset < compressed.size()) {
    Decompressor bz;
    if (!bz.open) return nullptr;
    bz.stream.next_in = compressed.data() + offset;
    bz.stream.avail_in = static_cast<unsigned>(compressed.size() - offset);
    int status = BZ_OK;
    while (status != BZ_STREAM_END) {
      std::array<char, 1 << 16> out{};
      bz.stream.next_out = out.data();
      bz.stream.avail_out = static_cast<unsigned>(out.size());
      status = BZ2_bzDecompress(&bz.stream);
      if (status != BZ_OK && status != BZ_STREAM_END) return nullptr;
      const std::size_t produced = out.size() - bz.stream.avail_out;
      // Input used up before the stream's end: the file was cut short.
      if (status == BZ_OK && produced == 0 && bz.stream.avail_in == 0) return nullptr;
      total += produced;
      if (total > kMaxTextBytes) return nullptr;
      for (std::size_t i = 0; i < produced; ++i) {
        const char c = out[i];
        if (c == '\n') {
          if (!overlong) readings->addLine(pending);
          pending.clear();
          overlong = false;
        } else if (pending.size() < kMaxLineBytes) {
          pending.push_back(c);
        } else {
          overlong = true;
        }
      }
    }
    offset = compressed.size() - bz.stream.avail_in;
  }
  if (!overlong) readings->addLine(pending);
  return readings;
}

std::string UnihanReadings::Reading(char32_t character) const {
  const auto it = readings_.find(character);
  return it == readings_.end() ? std::string() : it->second;
}

}  // namespace platform::ime
