#pragma once
// WebRTC's legacy noise suppression and automatic gain control over 16-bit PCM, in the 10 ms
// chunks they take (160 samples at 16000 Hz).

#include <cstdint>

namespace keypad {

class CWebRtcDenoise {
 public:
  CWebRtcDenoise() = default;
  ~CWebRtcDenoise();
  CWebRtcDenoise(const CWebRtcDenoise&) = delete;
  CWebRtcDenoise& operator=(const CWebRtcDenoise&) = delete;

  // 0, or -1 when WebRTC refused the rate or the policy (0 to 3).
  int init(int sampleRate, int policy);
  // One chunk of `samples` samples (10 ms); 0, or -1 when not initialised or the chunk is not
  // 10 ms long.
  int process(const std::int16_t* in, std::int16_t* out, int samples);

 private:
  void* handle_ = nullptr;
  int chunkSamples_ = 0;
};

class CWebRtcAgc {
 public:
  CWebRtcAgc() = default;
  ~CWebRtcAgc();
  CWebRtcAgc(const CWebRtcAgc&) = delete;
  CWebRtcAgc& operator=(const CWebRtcAgc&) = delete;

  // Fixed-digital gain control for microphone levels minLevel..maxLevel; 0 or -1.
  int init(int minLevel, int maxLevel, int sampleRate);
  // Target level in dBFS below full scale, compression gain in dB; 0 or -1.
  int setConfig(int targetLevelDbfs, int compressionGainDb, bool limiter);
  // One 10 ms chunk; 0, or -1 as WebRTC reports it (also for a chunk of another length).
  int process(const std::int16_t* in, std::int16_t* out, int samples);

 private:
  void* handle_ = nullptr;
};

}  // namespace keypad
