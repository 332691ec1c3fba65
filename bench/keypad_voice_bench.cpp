// Wide-band voice frames of a keypad through its whole audio chain (speex decoding, noise
// suppression, gain control, MP3 encoding) beside speex decoding alone. Each frame is 20 ms
// of speech: the counter "realtime" is how many times faster than real time a chain runs on
// one core. Goal: the whole chain at least 50 times real time.
#include <benchmark/benchmark.h>
#include <speex/speex.h>

#include <cmath>
#include <vector>

#include "keypadsdk/audio_codecs.h"
#include "keypadsdk/webrtc_audio.h"

namespace {

constexpr double kFrameSeconds = 0.02;

// One second of a spoken-level tone with some noise, as 50 wide-band frames of 32 bytes.
std::vector<std::vector<std::uint8_t>> frames() {
  void* enc = speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_WB));
  int quality = 4;
  speex_encoder_ctl(enc, SPEEX_SET_QUALITY, &quality);
  SpeexBits bits;
  speex_bits_init(&bits);
  std::vector<std::vector<std::uint8_t>> out;
  unsigned noise = 1;
  for (int f = 0, t = 0; f < 50; ++f) {
    std::int16_t pcm[320];
    for (auto& s : pcm) {
      noise = noise * 1103515245u + 12345u;
      s = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 220 * t++ / 16000.0) + static_cast<int>(noise >> 22) - 512);
    }
    speex_bits_reset(&bits);
    speex_encode_int(enc, pcm, &bits);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(speex_bits_nbytes(&bits)));
    speex_bits_write(&bits, reinterpret_cast<char*>(frame.data()), static_cast<int>(frame.size()));
    out.push_back(frame);
  }
  speex_bits_destroy(&bits);
  speex_encoder_destroy(enc);
  return out;
}

void report(benchmark::State& state, std::int64_t framesDone) {
  state.SetItemsProcessed(framesDone);
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(framesDone) * kFrameSeconds, benchmark::Counter::kIsRate);
}

void BM_SpeexDecodeOnly(benchmark::State& state) {
  const auto input = frames();
  keypad::CSpeexDecoder decoder;
  decoder.init(16, 32, 16000, 1);
  std::int16_t pcm[512];
  std::int64_t done = 0;
  for (auto _ : state) {
    int len = sizeof pcm;
    decoder.decode(input[static_cast<std::size_t>(done % 50)].data(), 32, pcm, &len);
    benchmark::DoNotOptimize(pcm[0]);
    ++done;
  }
  report(state, done);
}
BENCHMARK(BM_SpeexDecodeOnly);

void BM_WholeAudioChain(benchmark::State& state) {
  const auto input = frames();
  keypad::CSpeexDecoder decoder;
  decoder.init(16, 32, 16000, 1);
  keypad::CWebRtcDenoise ns;
  ns.init(16000, 3);
  keypad::CWebRtcAgc agc;
  agc.init(0, 255, 16000);
  agc.setConfig(15, 25, true);
  keypad::CMP3Encoder mp3;
  mp3.init(16, 32, 16000, 1);
  std::int16_t pcm[512], clean[512], level[512];
  std::uint8_t out[1024];
  std::int64_t done = 0;
  for (auto _ : state) {
    int len = sizeof pcm;
    decoder.decode(input[static_cast<std::size_t>(done % 50)].data(), 32, pcm, &len);
    for (int at = 0; at < len / 2; at += 160) ns.process(pcm + at, clean + at, 160);
    for (int at = 0; at < len / 2; at += 160) agc.process(clean + at, level + at, 160);
    int outLen = sizeof out;
    mp3.encode(reinterpret_cast<const std::uint8_t*>(level), len, out, &outLen);
    benchmark::DoNotOptimize(out[0]);
    ++done;
  }
  report(state, done);
}
BENCHMARK(BM_WholeAudioChain);

}  // namespace
