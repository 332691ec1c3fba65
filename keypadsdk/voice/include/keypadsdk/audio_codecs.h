#pragma once
// The voice keypads' codecs: the speex decoder of their frames, and the encoders of what the
// SDK hands on (MP3 through LAME, WAV as a header before the PCM). Results are the codes the
// keypad's audio output logs; 0 is success everywhere.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct lame_global_struct;

namespace keypad {

class IAudioDecoder {
 public:
  virtual ~IAudioDecoder() = default;
  virtual int init(int bits, int bitRate, int sampleRate, int channels) = 0;
  virtual void close() = 0;
  // `outLen` holds the room of `out` in bytes on entry and the PCM bytes written on return.
  virtual int decode(const std::uint8_t* in, int inLen, std::int16_t* out, int* outLen) = 0;
  virtual int setOption(bool flag) { return -1; }
};

// Wide band (16000 Hz, 32-byte frames) or narrow band (8000 Hz, 20-byte frames) speex.
// init: 0, -1 (another rate), -2 (already open), -3 (no decoder state). decode: 0, -1 (not
// open), -2 (a frame shorter than the band's, too little room, or speex refused it).
class CSpeexDecoder : public IAudioDecoder {
 public:
  CSpeexDecoder();
  ~CSpeexDecoder() override;
  CSpeexDecoder(const CSpeexDecoder&) = delete;
  CSpeexDecoder& operator=(const CSpeexDecoder&) = delete;

  int init(int bits, int bitRate, int sampleRate, int channels) override;
  void close() override;
  int decode(const std::uint8_t* in, int inLen, std::int16_t* out, int* outLen) override;
  int setOption(bool flag) override {
    option_ = flag;
    return 0;
  }
  int frameSize() const { return frameSize_; }
  int encodedFrameBytes() const { return encodedBytes_; }

 private:
  struct Bits;
  std::unique_ptr<Bits> bits_;
  void* state_ = nullptr;
  int frameSize_ = 0;
  int encodedBytes_ = 0;
  bool option_ = false;
};

class IAudioEncoder {
 public:
  enum Type { kMp3 = 1, kWav = 2 };
  virtual ~IAudioEncoder() = default;
  virtual int init(int bits, int bitRate, int sampleRate, int channels) = 0;
  virtual void close() = 0;
  // `outLen` as for IAudioDecoder::decode.
  virtual int encode(const std::uint8_t* pcm, int len, std::uint8_t* out, int* outLen) = 0;
  // Whatever the encoder still holds, at the end of a stream.
  virtual int flush(std::uint8_t* out, int* outLen) = 0;
  virtual int getType() const = 0;
  // The bytes a file starts with (none by default) and their rewrite for its final size.
  virtual const std::uint8_t* getHeader(int* len) {
    if (len) *len = 0;
    return nullptr;
  }
  virtual int finishHeader(long fileSize) { return -1; }
};

// A byte ring of fixed capacity: a write that does not fit is refused whole.
class CStreamQueue {
 public:
  explicit CStreamQueue(std::size_t capacity);
  bool write(const std::uint8_t* bytes, std::size_t n);
  bool read(std::uint8_t* bytes, std::size_t n);
  std::size_t count() const { return count_; }
  std::size_t capacity() const { return buffer_.size(); }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t count_ = 0, writePos_ = 0, readPos_ = 0;
};

// Constant-bit-rate MP3 of 16-bit mono PCM. PCM collects in a ring and is encoded 1280 bytes
// (640 samples) at a time, so 640-byte frames give output every second frame.
// init: 0, -1 (already open), -2 (LAME refused). encode: 0, -1 (not open), -2 (no PCM, no
// length, no output or no room), -3 (ring full), -4 (fewer than 1280 bytes buffered), -5 (LAME
// error). flush: 0, -1, -2, -4 (nothing came out), -5.
class CMP3Encoder : public IAudioEncoder {
 public:
  static constexpr std::size_t kRingBytes = 42080;
  static constexpr int kBlockBytes = 1280;
  // Room LAME asks of the buffer of its final flush.
  static constexpr int kFlushRoom = 7200 + kBlockBytes * 2;

  CMP3Encoder() = default;
  ~CMP3Encoder() override;
  CMP3Encoder(const CMP3Encoder&) = delete;
  CMP3Encoder& operator=(const CMP3Encoder&) = delete;

  int init(int bits, int bitRate, int sampleRate, int channels) override;
  void close() override;
  int encode(const std::uint8_t* pcm, int len, std::uint8_t* out, int* outLen) override;
  // Encodes what the ring still holds (less than a block), then LAME's own final frames.
  int flush(std::uint8_t* out, int* outLen) override;
  int getType() const override { return kMp3; }

 private:
  lame_global_struct* lame_ = nullptr;
  std::unique_ptr<CStreamQueue> ring_;
};

// PCM copied through; the 44-byte RIFF header is kept for the file's start and end.
// encode: 0, -1 (bad arguments or no room).
class CWavEncoder : public IAudioEncoder {
 public:
  static constexpr int kHeaderBytes = 44;

  CWavEncoder() { buildHeader(0); }
  int init(int bits, int bitRate, int sampleRate, int channels) override;
  void close() override { header_.fill(0); }
  int encode(const std::uint8_t* pcm, int len, std::uint8_t* out, int* outLen) override;
  int flush(std::uint8_t* out, int* outLen) override;
  int getType() const override { return kWav; }
  const std::uint8_t* getHeader(int* len) override;
  int finishHeader(long fileSize) override;

 private:
  void buildHeader(long fileSize);
  std::array<std::uint8_t, kHeaderBytes> header_{};
  int bits_ = 16, sampleRate_ = 16000, channels_ = 1;
};

}  // namespace keypad
