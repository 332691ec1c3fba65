#include <speex/speex.h>

#include "keypadsdk/audio_codecs.h"

namespace keypad {

// The bit reader works over a buffer of its own, as large as any frame a keypad sends.
struct CSpeexDecoder::Bits {
  static constexpr int kBufferBytes = 2000;
  SpeexBits bits{};
  char buffer[kBufferBytes] = {};
};

CSpeexDecoder::CSpeexDecoder() = default;

CSpeexDecoder::~CSpeexDecoder() { close(); }

int CSpeexDecoder::init(int, int, int sampleRate, int) {
  int mode = 0;
  if (sampleRate == 8000) {
    mode = SPEEX_MODEID_NB;
    encodedBytes_ = 20;
  } else if (sampleRate == 16000) {
    mode = SPEEX_MODEID_WB;
    encodedBytes_ = 32;
  } else {
    return -1;
  }
  if (state_) return -2;
  bits_ = std::make_unique<Bits>();
  speex_bits_init_buffer(&bits_->bits, bits_->buffer, Bits::kBufferBytes);
  state_ = speex_decoder_init(speex_lib_get_mode(mode));
  if (!state_) {
    speex_bits_destroy(&bits_->bits);
    bits_.reset();
    return -3;
  }
  int on = 1;
  speex_decoder_ctl(state_, SPEEX_SET_ENH, &on);
  speex_decoder_ctl(state_, SPEEX_SET_HIGHPASS, &on);
  speex_decoder_ctl(state_, SPEEX_GET_FRAME_SIZE, &frameSize_);
  return 0;
}

void CSpeexDecoder::close() {
  if (state_) speex_decoder_destroy(state_);
  state_ = nullptr;
  if (bits_) speex_bits_destroy(&bits_->bits);
  bits_.reset();
}

int CSpeexDecoder::decode(const std::uint8_t* in, int inLen, std::int16_t* out, int* outLen) {
  if (!state_) return -1;
  // The output is the decoder's whole frame, so its room is checked before speex writes it.
  const int pcmBytes = frameSize_ * static_cast<int>(sizeof(std::int16_t));
  if (!in || !out || !outLen || inLen < encodedBytes_ || *outLen < pcmBytes) return -2;
  speex_bits_read_from(&bits_->bits, reinterpret_cast<const char*>(in), encodedBytes_);
  if (speex_decode_int(state_, &bits_->bits, out) != 0) return -2;
  *outLen = pcmBytes;
  return 0;
}

}  // namespace keypad
