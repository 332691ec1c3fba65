#include <string_view>

#include "platform/little_endian.h"
#include "platform/sound/wave_out.h"

namespace platform::sound {
namespace {

constexpr int kPcmFormat = 1;
constexpr int kMaxSampleRate = 384000;

bool chunkIdIs(LeReader& in, std::size_t offset, std::string_view id) {
  const auto bytes = in.bytes(offset, 4);
  return bytes.size() == 4 && std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) == id;
}

}  // namespace

std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> bytes) {
  LeReader in(bytes);
  if (!chunkIdIs(in, 0, "RIFF") || !chunkIdIs(in, 8, "WAVE")) return std::nullopt;
  std::optional<WaveSound> format;
  // Chunks follow the 12-byte header, each an id, a 32-bit size and its bytes padded to even.
  for (std::size_t at = 12; in.has(at, 8);) {
    const std::uint64_t size = in.u32(at + 4);
    const std::size_t body = at + 8;
    if (chunkIdIs(in, at, "fmt ")) {
      if (size < 16 || !in.has(body, 16)) return std::nullopt;
      WaveSound f;
      const int tag = in.u16(body);
      f.Channels = in.u16(body + 2);
      const std::uint32_t rate = in.u32(body + 4);
      f.BitsPerSample = in.u16(body + 14);
      if (tag != kPcmFormat || (f.Channels != 1 && f.Channels != 2) || rate < 1 || rate > kMaxSampleRate ||
          (f.BitsPerSample != 8 && f.BitsPerSample != 16))
        return std::nullopt;
      f.SampleRate = static_cast<int>(rate);
      format = f;
    } else if (chunkIdIs(in, at, "data")) {
      if (!format) return std::nullopt;
      const std::size_t there = in.size() - body;
      const std::size_t length = size < there ? static_cast<std::size_t>(size) : there;
      const std::size_t frame = static_cast<std::size_t>(format->Channels) * (format->BitsPerSample / 8);
      format->Samples = in.bytes(body, length - length % frame);
      return format;
    }
    const std::uint64_t next = body + size + (size & 1);
    if (next > in.size()) break;
    at = static_cast<std::size_t>(next);
  }
  return std::nullopt;
}

std::vector<std::uint8_t> MakeWave(int sampleRate, std::span<const std::int16_t> samples) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
  PutLe32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe32(out, 16);
  PutLe16(out, kPcmFormat);
  PutLe16(out, 1);
  PutLe32(out, static_cast<std::uint32_t>(sampleRate));
  PutLe32(out, static_cast<std::uint32_t>(sampleRate) * 2);
  PutLe16(out, 2);
  PutLe16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe32(out, dataBytes);
  for (const std::int16_t s : samples) PutLe16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace platform::sound
