// The codecs under the keypads' audio output: speex decoding of wide-band frames, the MP3
// and WAV encoders, and WebRTC's noise suppression and gain control on real signals.
#include <gtest/gtest.h>
#include <lame.h>

#include <cmath>
#include <random>

#include "keypadsdk/audio_codecs.h"
#include "keypadsdk/webrtc_audio.h"
#include "voice_test_support.h"

namespace keypad {
namespace {

using namespace voice_test;

double rms(const std::int16_t* s, std::size_t n) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(n));
}

TEST(AudioCodecs, SpeexDecoderResults) {
  CSpeexDecoder d;
  std::int16_t pcm[512];
  int len = sizeof pcm;
  const auto frames = speexFrames(3);
  ASSERT_EQ(frames[0].size(), 32u);
  EXPECT_EQ(d.decode(frames[0].data(), 32, pcm, &len), -1);  // not open
  EXPECT_EQ(d.init(16, 32, 44100, 1), -1);
  ASSERT_EQ(d.init(16, 32, 16000, 1), 0);
  EXPECT_EQ(d.init(16, 32, 16000, 1), -2);
  EXPECT_EQ(d.setOption(false), 0);
  EXPECT_EQ(d.decode(frames[0].data(), 20, pcm, &len), -2);  // shorter than a wide-band frame
  len = 100;
  EXPECT_EQ(d.decode(frames[0].data(), 32, pcm, &len), -2);  // no room for 320 samples
  for (const auto& f : frames) {
    len = sizeof pcm;
    ASSERT_EQ(d.decode(f.data(), 32, pcm, &len), 0);
    EXPECT_EQ(len, 640);
  }
  EXPECT_GT(rms(pcm, 320), 2000);  // the 8000-amplitude tone comes back
  d.close();
  len = sizeof pcm;
  EXPECT_EQ(d.decode(frames[0].data(), 32, pcm, &len), -1);
  CSpeexDecoder narrow;
  EXPECT_EQ(narrow.init(16, 32, 8000, 1), 0);
  EXPECT_EQ(narrow.encodedFrameBytes(), 20);
}

TEST(AudioCodecs, StreamQueueWrapsAndRefusesWhatDoesNotFit) {
  CStreamQueue q(10);
  const std::uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::uint8_t out[8] = {};
  ASSERT_TRUE(q.write(in, 8));
  EXPECT_FALSE(q.write(in, 3));
  ASSERT_TRUE(q.read(out, 6));
  ASSERT_TRUE(q.write(in, 8));  // wraps at the end of the buffer
  ASSERT_TRUE(q.read(out, 2));
  EXPECT_EQ(out[0], 7);
  ASSERT_TRUE(q.read(out, 8));
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 8), std::vector<std::uint8_t>(in, in + 8));
  EXPECT_FALSE(q.read(out, 1));
}

TEST(AudioCodecs, Mp3EncoderGivesOutputEverySecondFrameAndFlushesTheRest) {
  CMP3Encoder e;
  std::vector<std::uint8_t> pcm(640, 0), out(1024);
  int len = 1024;
  EXPECT_EQ(e.encode(pcm.data(), 640, out.data(), &len), -1);
  ASSERT_EQ(e.init(16, 32, 16000, 1), 0);
  EXPECT_EQ(e.init(16, 32, 16000, 1), -1);
  EXPECT_EQ(e.encode(nullptr, 640, out.data(), &len), -2);
  std::vector<int> results;
  for (int f = 0; f < 6; ++f) {
    len = 1024;
    results.push_back(e.encode(pcm.data(), 640, out.data(), &len));
  }
  EXPECT_EQ(results, (std::vector<int>{-4, 0, -4, 0, -4, 0}));
  len = 1024;
  EXPECT_EQ(e.encode(pcm.data(), 640, out.data(), &len), -4);
  std::vector<std::uint8_t> tail(CMP3Encoder::kFlushRoom);
  len = static_cast<int>(tail.size());
  ASSERT_EQ(e.flush(tail.data(), &len), 0);
  EXPECT_GT(len, 0);
  EXPECT_EQ(e.getType(), IAudioEncoder::kMp3);
  int headerLen = -1;
  EXPECT_EQ(e.getHeader(&headerLen), nullptr);
  EXPECT_EQ(headerLen, 0);
  e.close();
  EXPECT_EQ(e.flush(tail.data(), &len), -1);
}

TEST(AudioCodecs, WavEncoderHeaderFollowsTheFileSize) {
  CWavEncoder e;
  ASSERT_EQ(e.init(16, 32, 16000, 1), 0);
  int len = 0;
  const std::uint8_t* h = e.getHeader(&len);
  ASSERT_EQ(len, 44);
  auto u32 = [&](int at) { return static_cast<std::uint32_t>(h[at] | h[at + 1] << 8 | h[at + 2] << 16 | h[at + 3] << 24); };
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h), 4), "RIFF");
  EXPECT_EQ(u32(4), static_cast<std::uint32_t>(-8));
  EXPECT_EQ(u32(24), 16000u);
  EXPECT_EQ(u32(28), 32000u);
  EXPECT_EQ(u32(40), static_cast<std::uint32_t>(-44));
  ASSERT_EQ(e.finishHeader(44), 0);
  EXPECT_EQ(u32(4), 0x24u);
  EXPECT_EQ(u32(40), 0u);
  std::uint8_t pcm[640] = {}, out[640];
  int outLen = 639;
  EXPECT_EQ(e.encode(pcm, 640, out, &outLen), -1);
  outLen = 640;
  EXPECT_EQ(e.encode(pcm, 640, out, &outLen), 0);
  EXPECT_EQ(outLen, 640);
}

TEST(AudioCodecs, NoiseSuppressionLowersWhiteNoise) {
  CWebRtcDenoise ns;
  std::int16_t in[160] = {}, out[160] = {};
  EXPECT_EQ(ns.process(in, out, 160), -1);  // not initialised
  EXPECT_EQ(ns.init(16000, 4), -1);
  ASSERT_EQ(ns.init(16000, 3), 0);
  EXPECT_EQ(ns.process(in, out, 100), -1);  // not 10 ms
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 2000);
  double before = 0, after = 0;
  for (int chunk = 0; chunk < 300; ++chunk) {
    for (auto& s : in) s = static_cast<std::int16_t>(std::clamp(noise(rng), -32768.0, 32767.0));
    ASSERT_EQ(ns.process(in, out, 160), 0);
    if (chunk >= 200) {  // once its noise estimate has settled
      before += rms(in, 160);
      after += rms(out, 160);
    }
  }
  EXPECT_LT(after, 0.5 * before);
}

TEST(AudioCodecs, GainControlRaisesAQuietTone) {
  CWebRtcAgc agc;
  ASSERT_EQ(agc.init(0, 255, 16000), 0);
  ASSERT_EQ(agc.setConfig(15, 25, true), 0);
  std::int16_t in[160] = {}, out[160] = {};
  EXPECT_EQ(agc.process(in, out, 100), -1);
  double before = 0, after = 0;
  int t = 0;
  for (int chunk = 0; chunk < 200; ++chunk) {
    for (auto& s : in) s = static_cast<std::int16_t>(300 * std::sin(2 * M_PI * 440 * t++ / 16000.0));
    ASSERT_EQ(agc.process(in, out, 160), 0);
    if (chunk >= 100) {
      before += rms(in, 160);
      after += rms(out, 160);
    }
  }
  EXPECT_GT(after, 3 * before);
}

}  // namespace
}  // namespace keypad
