// The keypad's audio output: each complete voice frame is decoded, optionally cleaned (noise
// suppression, gain control) and encoded, then handed to the host's stream callback or written
// to the stream's recording file.
#include "keypadsdk/audio_codecs.h"
#include "keypadsdk/audio_file.h"
#include "keypadsdk/keypad_media_files.h"
#include "keypadsdk/polvane_keypad.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/thread_utils.h"
#include "keypadsdk/webrtc_audio.h"

namespace keypad {

namespace {

constexpr int kCodecBitRate = 32;  // kbit/s of the MP3 output; no setting changes it
constexpr int kChunkBytes = 320;   // 10 ms of 16-bit PCM at 16000 Hz, what WebRTC takes

const char* recordingExtension(int format) {
  if (format == IAudioEncoder::kMp3) return ".mp3";
  if (format == IAudioEncoder::kWav) return ".wav";
  return ".pcm";
}

}  // namespace

void CPolvaneKeypad::debugWrite(std::FILE*& file, const char* suffix, const void* bytes, std::size_t n) {
  if (!file) file = std::fopen((sn_ + suffix).c_str(), "wb");
  if (file) std::fwrite(bytes, 1, n, file);
}

void CPolvaneKeypad::closeAudioFiles() {
  for (std::FILE** f : {&srcFile_, &decFile_, &denoiseFile_, &agcFile_}) {
    if (*f) std::fclose(*f);
    *f = nullptr;
  }
}

void CPolvaneKeypad::outputFrame(const std::uint8_t* frame) {
  const SdkConfig& cfg = sdkConfig();
  if (!decoder_) {
    decoder_ = codecs_.makeDecoder ? codecs_.makeDecoder() : nullptr;
    if (decoder_) {
      const int r = decoder_->init(cfg.bitsPerSample, kCodecBitRate, cfg.sampleRate, cfg.channels);
      if (r != 0) {
        log("sn=%s, init audio decoder failed, ret=%d, decoder type=%d\n", sn_.c_str(), r, 0);
        // Made again for the next frame, not only for the next stream: one failed start must
        // not silence the rest of a recording.
        decoder_.reset();
      } else {
        decoder_->setOption(false);
      }
    }
  }
  if (cfg.writeSrcAudioData) debugWrite(srcFile_, "_src.dat", frame, kFrameBytes);

  int pcmLen = static_cast<int>(sizeof pcm_);
  const int decoded = decoder_ ? decoder_->decode(frame, kFrameBytes, pcm_.data(), &pcmLen) : -1;
  if (decoded != 0) {
    log("sn=%s, decode audio failed, frame ret=%d\n", sn_.c_str(), decoded);
    // A recording this frame opens starts with its encoder's header all the same (a WAV
    // header written only at the end would cover the first samples).
    if (!realTime_ && !file_) makeEncoder(cfg.recordAudioFormat.load());
    deliver(nullptr, 0, false);
    return;
  }
  if (cfg.writePcmData && cfg.recordAudioFormat != 0) debugWrite(decFile_, "_dec.pcm", pcm_.data(), static_cast<std::size_t>(pcmLen));
  const std::int16_t* current = pcm_.data();
  if (cfg.webrtcDenoiseSwitch) current = denoise(current, pcmLen);
  if (cfg.agcSwitch) current = gainControl(current, pcmLen);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(current);

  const int format = realTime_ ? cfg.realTimeAudioFormat.load() : cfg.recordAudioFormat.load();
  if (realTime_ && format == 0) {
    deliver(bytes, pcmLen, true);
    return;
  }
  if (!makeEncoder(format)) {
    deliver(nullptr, 0, false);  // never the plain PCM into a file of the encoder's format
    return;
  }
  if (!encoder_) {
    deliver(bytes, pcmLen, true);
    return;
  }
  int outLen = static_cast<int>(encoded_.size());
  const int r = encoder_->encode(bytes, pcmLen, encoded_.data(), &outLen);
  if (r == 0) {
    deliver(encoded_.data(), outLen, true);
  } else {
    if (!(r == -4 && encoder_->getType() == IAudioEncoder::kMp3))
      log("sn=%s, encoder audio data failed, ret=%d, encoder type=%d\n", sn_.c_str(), r, encoder_->getType());
    deliver(nullptr, 0, false);
  }
}

bool CPolvaneKeypad::makeEncoder(int format) {
  if (encoder_) return true;
  const SdkConfig& cfg = sdkConfig();
  encoder_ = codecs_.makeEncoder ? codecs_.makeEncoder(format) : nullptr;
  if (!encoder_) {
    if (format != 0) log("sn=%s, create audio encoder type=%d failed, may be not support\n", sn_.c_str(), format);
    return true;
  }
  const int r = encoder_->init(cfg.bitsPerSample, kCodecBitRate, cfg.sampleRate, cfg.channels);
  if (r == 0) return true;
  log("sn=%s, init audio encoder type=%d failed, ret=%d\n", sn_.c_str(), format, r);
  encoder_.reset();  // made again with the next frame
  return false;
}

const std::int16_t* CPolvaneKeypad::denoise(const std::int16_t* pcm, int len) {
  const SdkConfig& cfg = sdkConfig();
  if (!denoise_) {
    denoise_ = std::make_unique<CWebRtcDenoise>();
    if (denoise_->init(cfg.sampleRate, cfg.denoiseMode) != 0) {
      log("sn=%s webrtc denoise is open but init failed\n", sn_.c_str());
      denoise_.reset();
      return pcm;
    }
  }
  // A frame that does not come out whole keeps its uncleaned samples: nothing is delivered
  // twice or cut.
  const int samples = len / 2;
  for (int at = 0; at + kChunkBytes / 2 <= samples; at += kChunkBytes / 2) {
    if (denoise_->process(pcm + at, denoised_.data() + at, kChunkBytes / 2) != 0) {
      log("sn=%s denoise failed, pcm data len=%d\n", sn_.c_str(), len);
      return pcm;
    }
  }
  for (int at = samples - samples % (kChunkBytes / 2); at < samples; ++at) denoised_[at] = pcm[at];
  if (cfg.writeDenoisePcmData) debugWrite(denoiseFile_, "_denoise.pcm", denoised_.data(), static_cast<std::size_t>(len));
  return denoised_.data();
}

const std::int16_t* CPolvaneKeypad::gainControl(const std::int16_t* pcm, int len) {
  const SdkConfig& cfg = sdkConfig();
  if (!agc_) {
    agc_ = std::make_unique<CWebRtcAgc>();
    if (agc_->init(0, 255, cfg.sampleRate) != 0) {
      log("sn=%s agc is open but init failed\n", sn_.c_str());
      agc_.reset();
      return pcm;
    }
    if (agc_->setConfig(15, 25, true) != 0) std::printf("agc set config failed\n");
  }
  const int samples = len / 2;
  for (int at = 0; at + kChunkBytes / 2 <= samples; at += kChunkBytes / 2) {
    if (agc_->process(pcm + at, agced_.data() + at, kChunkBytes / 2) != 0) {
      log("sn=%s agc failed, pcm data len=%d\n", sn_.c_str(), len);
      return pcm;
    }
  }
  for (int at = samples - samples % (kChunkBytes / 2); at < samples; ++at) agced_[at] = pcm[at];
  if (cfg.writeAgcPcmData) debugWrite(agcFile_, "_agc.pcm", agced_.data(), static_cast<std::size_t>(len));
  return agced_.data();
}

void CPolvaneKeypad::deliver(const std::uint8_t* out, int len, bool hasOutput) {
  const SdkConfig& cfg = sdkConfig();
  if (realTime_) {
    if (hasOutput && len > 0 && stream_) stream_(keyId_, sn_, cfg.sampleRate, cfg.bitsPerSample, cfg.channels, out, len, 0);
    return;
  }
  // The frame that opens the file is written to it like every later one.
  if (!file_ && !openRecording()) return;
  if (!hasOutput) return;
  if (len <= 0) log("sn=%s, write audio to file failed!, ret=%d\n", sn_.c_str(), -1);
  else if (!file_->write(out, static_cast<std::size_t>(len))) log("sn=%s, write audio to file failed!, ret=%d\n", sn_.c_str(), -2);
}

bool CPolvaneKeypad::openRecording() {
  const SdkConfig& cfg = sdkConfig();
  const bool replace = cfg.overWriteAudioData != 0;
  auto file = std::make_unique<CAudioFileHelper>(voiceFolder(), replace ? sn_ : sn_ + "_" + nowTimeText(),
                                                 recordingExtension(cfg.recordAudioFormat), replace);
  if (!file->open()) {
    log("sn=%s, open file=%s failed, ret=%d\n", sn_.c_str(), file->fullPath().c_str(), -1);
    return false;
  }
  if (encoder_ && encoder_->getType() == IAudioEncoder::kWav) {
    int len = 0;
    const std::uint8_t* header = encoder_->getHeader(&len);
    if (header && len > 0) file->write(header, static_cast<std::size_t>(len));
  }
  file_ = std::move(file);
  if (recording_) recording_(0, baseId_, keyId_, sn_, file_->fullPath());
  return true;
}

void CPolvaneKeypad::flushEncoder(bool keepQuiet) {
  // What the encoder still holds ends the recording (or the real-time stream) instead of
  // being lost with it.
  if (!encoder_ || (!file_ && !(realTime_ && stream_ && !keepQuiet))) return;
  std::vector<std::uint8_t> out(CMP3Encoder::kFlushRoom);
  int len = static_cast<int>(out.size());
  if (encoder_->flush(out.data(), &len) != 0 || len <= 0) return;
  const SdkConfig& cfg = sdkConfig();
  if (file_) {
    if (!file_->write(out.data(), static_cast<std::size_t>(len))) log("sn=%s, write audio to file failed!, ret=%d\n", sn_.c_str(), -2);
  } else {
    stream_(keyId_, sn_, cfg.sampleRate, cfg.bitsPerSample, cfg.channels, out.data(), len, 0);
  }
}

}  // namespace keypad
