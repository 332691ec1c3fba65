#include <lame.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "keypadsdk/audio_codecs.h"

namespace keypad {

CStreamQueue::CStreamQueue(std::size_t capacity) : buffer_(capacity) {}

bool CStreamQueue::write(const std::uint8_t* bytes, std::size_t n) {
  if (n > buffer_.size() - count_) return false;
  const std::size_t first = std::min(n, buffer_.size() - writePos_);
  std::memcpy(buffer_.data() + writePos_, bytes, first);
  std::memcpy(buffer_.data(), bytes + first, n - first);
  writePos_ = (writePos_ + n) % buffer_.size();
  count_ += n;
  return true;
}

bool CStreamQueue::read(std::uint8_t* bytes, std::size_t n) {
  if (n > count_) return false;
  const std::size_t first = std::min(n, buffer_.size() - readPos_);
  std::memcpy(bytes, buffer_.data() + readPos_, first);
  std::memcpy(bytes + first, buffer_.data(), n - first);
  readPos_ = (readPos_ + n) % buffer_.size();
  count_ -= n;
  return true;
}

CMP3Encoder::~CMP3Encoder() { close(); }

int CMP3Encoder::init(int, int bitRate, int sampleRate, int channels) {
  if (lame_) return -1;
  lame_ = lame_init();
  if (!lame_) return -2;
  lame_set_in_samplerate(lame_, sampleRate);
  lame_set_num_channels(lame_, channels);
  lame_set_VBR(lame_, vbr_off);
  lame_set_brate(lame_, bitRate);
  lame_set_quality(lame_, 2);
  // A plain stream: no tag frame whose content would only be known at its end.
  lame_set_bWriteVbrTag(lame_, 0);
  if (lame_init_params(lame_) < 0) {
    close();
    return -2;
  }
  ring_ = std::make_unique<CStreamQueue>(kRingBytes);
  return 0;
}

void CMP3Encoder::close() {
  if (lame_) lame_close(lame_);
  lame_ = nullptr;
  ring_.reset();
}

int CMP3Encoder::encode(const std::uint8_t* pcm, int len, std::uint8_t* out, int* outLen) {
  if (!lame_) return -1;
  if (!pcm || len <= 0 || !out || !outLen || *outLen <= 0) return -2;
  if (!ring_->write(pcm, static_cast<std::size_t>(len))) return -3;
  if (ring_->count() < static_cast<std::size_t>(kBlockBytes)) return -4;
  std::int16_t block[kBlockBytes / 2];
  ring_->read(reinterpret_cast<std::uint8_t*>(block), kBlockBytes);
  const int n = lame_encode_buffer(lame_, block, block, kBlockBytes / 2, out, *outLen);
  if (n < 0) return -5;
  *outLen = n;
  return 0;
}

int CMP3Encoder::flush(std::uint8_t* out, int* outLen) {
  if (!lame_) return -1;
  if (!out || !outLen || *outLen <= 0) return -2;
  int written = 0;
  const std::size_t rest = ring_->count() & ~std::size_t{1};
  if (rest > 0) {
    std::vector<std::int16_t> block(rest / 2);
    ring_->read(reinterpret_cast<std::uint8_t*>(block.data()), rest);
    const int samples = static_cast<int>(block.size());
    const int n = lame_encode_buffer(lame_, block.data(), block.data(), samples, out, *outLen);
    if (n < 0) return -5;
    written = n;
  }
  const int n = lame_encode_flush(lame_, out + written, *outLen - written);
  if (n < 0) return -5;
  written += n;
  if (written == 0) return -4;
  *outLen = written;
  return 0;
}

}  // namespace keypad
