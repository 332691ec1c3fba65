#include "keypadsdk/webrtc_audio.h"

#include <cmath>
#include <cstddef>

// webrtc-audio-processing 0.3 exports its legacy C routines without shipping their headers.
// These prototypes are the ones the library's binary takes (the Create functions return the
// handle; band and sample counts are size_t).
extern "C" {
struct NsHandleT;
NsHandleT* WebRtcNs_Create(void);
void WebRtcNs_Free(NsHandleT* handle);
int WebRtcNs_Init(NsHandleT* handle, std::uint32_t fs);
int WebRtcNs_set_policy(NsHandleT* handle, int mode);
void WebRtcNs_Analyze(NsHandleT* handle, const float* spframe);
void WebRtcNs_Process(NsHandleT* handle, const float* const* spframe, std::size_t num_bands, float* const* outframe);

struct WebRtcAgcConfig {
  std::int16_t targetLevelDbfs;
  std::int16_t compressionGaindB;
  std::uint8_t limiterEnable;
};
void* WebRtcAgc_Create(void);
void WebRtcAgc_Free(void* agcInst);
int WebRtcAgc_Init(void* agcInst, std::int32_t minLevel, std::int32_t maxLevel, std::int16_t agcMode, std::uint32_t fs);
int WebRtcAgc_set_config(void* agcInst, WebRtcAgcConfig config);
int WebRtcAgc_Process(void* agcInst, const std::int16_t* const* inNear, std::size_t num_bands, std::size_t samples,
                      std::int16_t* const* out, std::int32_t inMicLevel, std::int32_t* outMicLevel, std::int16_t echo,
                      std::uint8_t* saturationWarning);
}

namespace keypad {

namespace {
constexpr std::int16_t kAgcModeFixedDigital = 3;
constexpr int kMaxChunkSamples = 160;  // 10 ms at the highest rate the keypads use
}  // namespace

CWebRtcDenoise::~CWebRtcDenoise() {
  if (handle_) WebRtcNs_Free(static_cast<NsHandleT*>(handle_));
}

int CWebRtcDenoise::init(int sampleRate, int policy) {
  if (sampleRate != 8000 && sampleRate != 16000) return -1;
  if (policy < 0 || policy > 3) return -1;
  auto* h = WebRtcNs_Create();
  if (!h) return -1;
  if (WebRtcNs_Init(h, static_cast<std::uint32_t>(sampleRate)) != 0 || WebRtcNs_set_policy(h, policy) != 0) {
    WebRtcNs_Free(h);
    return -1;
  }
  if (handle_) WebRtcNs_Free(static_cast<NsHandleT*>(handle_));
  handle_ = h;
  chunkSamples_ = sampleRate / 100;
  return 0;
}

int CWebRtcDenoise::process(const std::int16_t* in, std::int16_t* out, int samples) {
  if (!handle_ || samples != chunkSamples_ || !in || !out) return -1;
  // The float suppressor works on the int16 scale.
  float input[kMaxChunkSamples]{}, output[kMaxChunkSamples]{};
  for (int i = 0; i < samples; ++i) input[i] = in[i];
  auto* h = static_cast<NsHandleT*>(handle_);
  const float* inBands[1] = {input};
  float* outBands[1] = {output};
  WebRtcNs_Analyze(h, input);
  WebRtcNs_Process(h, inBands, 1, outBands);
  for (int i = 0; i < samples; ++i) {
    const float v = std::nearbyint(output[i]);
    out[i] = static_cast<std::int16_t>(v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v);
  }
  return 0;
}

CWebRtcAgc::~CWebRtcAgc() {
  if (handle_) WebRtcAgc_Free(handle_);
}

int CWebRtcAgc::init(int minLevel, int maxLevel, int sampleRate) {
  void* h = WebRtcAgc_Create();
  if (!h) return -1;
  if (WebRtcAgc_Init(h, minLevel, maxLevel, kAgcModeFixedDigital, static_cast<std::uint32_t>(sampleRate)) != 0) {
    WebRtcAgc_Free(h);
    return -1;
  }
  if (handle_) WebRtcAgc_Free(handle_);
  handle_ = h;
  return 0;
}

int CWebRtcAgc::setConfig(int targetLevelDbfs, int compressionGainDb, bool limiter) {
  if (!handle_) return -1;
  WebRtcAgcConfig config{static_cast<std::int16_t>(targetLevelDbfs), static_cast<std::int16_t>(compressionGainDb),
                         static_cast<std::uint8_t>(limiter ? 1 : 0)};
  return WebRtcAgc_set_config(handle_, config) == 0 ? 0 : -1;
}

int CWebRtcAgc::process(const std::int16_t* in, std::int16_t* out, int samples) {
  if (!handle_ || !in || !out || samples <= 0 || samples > kMaxChunkSamples) return -1;
  const std::int16_t* inBands[1] = {in};
  std::int16_t* outBands[1] = {out};
  std::int32_t outMicLevel = 0;
  std::uint8_t saturation = 0;
  return WebRtcAgc_Process(handle_, inBands, 1, static_cast<std::size_t>(samples), outBands, 0, &outMicLevel, 0,
                           &saturation) == 0
             ? 0
             : -1;
}

}  // namespace keypad
