#include <cstring>

#include "keypadsdk/audio_codecs.h"

namespace keypad {

namespace {
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
}  // namespace

int CWavEncoder::init(int bits, int, int sampleRate, int channels) {
  bits_ = bits;
  sampleRate_ = sampleRate;
  channels_ = channels;
  buildHeader(0);
  return 0;
}

void CWavEncoder::buildHeader(long fileSize) {
  std::uint8_t* h = header_.data();
  std::memcpy(h, "RIFF", 4);
  // While the file is open the sizes are those of an empty file (-8 and -44, as the readers of
  // such files have always seen them).
  put32(h + 4, static_cast<std::uint32_t>(fileSize - 8));
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, "fmt ", 4);
  put32(h + 16, 16);
  put16(h + 20, 1);
  put16(h + 22, static_cast<std::uint32_t>(channels_));
  put32(h + 24, static_cast<std::uint32_t>(sampleRate_));
  put32(h + 28, static_cast<std::uint32_t>(sampleRate_ * channels_ * bits_ / 8));
  put16(h + 32, static_cast<std::uint32_t>(bits_ * channels_ / 8));
  put16(h + 34, static_cast<std::uint32_t>(bits_));
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, static_cast<std::uint32_t>(fileSize - 44));
}

int CWavEncoder::encode(const std::uint8_t* pcm, int len, std::uint8_t* out, int* outLen) {
  if (!pcm || len <= 0 || !out || !outLen || *outLen < len) return -1;
  std::memcpy(out, pcm, static_cast<std::size_t>(len));
  *outLen = len;
  return 0;
}

int CWavEncoder::flush(std::uint8_t*, int* outLen) {
  if (outLen) *outLen = 0;
  return 0;
}

const std::uint8_t* CWavEncoder::getHeader(int* len) {
  if (len) *len = kHeaderBytes;
  return header_.data();
}

int CWavEncoder::finishHeader(long fileSize) {
  buildHeader(fileSize);
  return 0;
}

}  // namespace keypad
