// The audio output of a voice keypad with the real codecs: wide-band speex frames made by
// libspeex's encoder go in as 0x95 records; out come recording files (WAV, MP3, raw PCM) in the
// dated voice folder, or the host's real-time stream.
#include <gtest/gtest.h>
#include <lame.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "voice_test_support.h"

namespace keypad {
namespace {

using namespace voice_test;
namespace fs = std::filesystem;

Bytes readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

// Samples that LAME's own decoder reads back from an MP3 stream.
std::size_t mp3Samples(const Bytes& mp3) {
  hip_t hip = hip_decode_init();
  std::vector<short> left(1152 * 8), right(1152 * 8);
  std::size_t total = 0;
  Bytes copy = mp3;
  for (std::size_t at = 0; at < copy.size(); at += 256) {
    const auto n = static_cast<std::size_t>(std::min<std::size_t>(256, copy.size() - at));
    int got = hip_decode1(hip, copy.data() + at, n, left.data(), right.data());
    while (got > 0) {
      total += static_cast<std::size_t>(got);
      got = hip_decode1(hip, copy.data(), 0, left.data(), right.data());
    }
  }
  hip_decode_exit(hip);
  return total;
}

double rms(const std::vector<std::int16_t>& s) {
  double sum = 0;
  for (auto v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

class KeypadAudioOutputTest : public VoiceTest {
 protected:
  void make(bool realTime, KeypadCodecs codecs = KeypadCodecs::standard()) {
    keypad = std::make_unique<CPolvaneKeypad>(
        &host, 5, kSnText, 7,
        [this](int keyId, const std::string& sn, int rate, int bits, int channels, const std::uint8_t* data, int len,
               int end) {
          EXPECT_EQ(keyId, 7);
          EXPECT_EQ(sn, kSnText);
          EXPECT_EQ(rate, 16000);
          EXPECT_EQ(bits, 16);
          EXPECT_EQ(channels, 1);
          chunks.push_back(std::to_string(len) + "/" + std::to_string(end));
          if (data) streamed.insert(streamed.end(), data, data + len);
        },
        [this](int state, int base, int keyId, const std::string& sn, const std::string& path) {
          recordings.push_back(std::to_string(state) + ":" + path);
          return state;
        },
        std::move(codecs));
    const std::uint8_t params[6] = {0, 0, 0, 0, 0, static_cast<std::uint8_t>(realTime ? 1 : 0)};
    keypad->setVoteMode(16, params);
  }
  // Segments numbered on from the last stream's.
  void speak(int frames, double amplitude = 8000) {
    for (const auto& r : segmentsOf(speexFrames(frames, amplitude), nextSegment)) {
      keypad->onVoiceSegment(r);
      nextSegment = r[7] % 255 + 1;
    }
  }
  void stop() { keypad->onVoiceSegment(record95(0, 0, 0, {})); }
  std::vector<fs::path> voiceFiles() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(folder.path() / "voice"))
      if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }

  RecordingKeypadHost host;
  std::unique_ptr<CPolvaneKeypad> keypad;
  std::vector<std::string> chunks, recordings;
  Bytes streamed;
  int nextSegment = 1;
};

TEST_F(KeypadAudioOutputTest, WavRecordingHoldsEveryFrameUnderItsHeader) {
  sdkConfig().recordAudioFormat = 2;
  make(false);
  speak(30);
  stop();
  auto files = voiceFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].parent_path().parent_path(), folder.path() / "voice");
  EXPECT_EQ(files[0].filename().string().rfind(kSnText + "_", 0), 0u);
  EXPECT_EQ(files[0].extension(), ".wav");
  const Bytes wav = readFile(files[0]);
  ASSERT_EQ(wav.size(), 44u + 640u * 30u);  // the frame that opened the file is in it
  EXPECT_EQ(le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(le32(wav, 40), wav.size() - 44);
  EXPECT_EQ(recordings, (std::vector<std::string>{"0:" + files[0].string(), "1:" + files[0].string()}));
  EXPECT_TRUE(host.logged("got stop signal, close file sn=0001234567, id=7"));
}

TEST_F(KeypadAudioOutputTest, RecordingsKeepTheirHeaderAndTheirLastSegment) {
  sdkConfig().recordAudioFormat = 2;
  std::vector<Bytes> refusedFirst = speexFrames(24);
  refusedFirst.insert(refusedFirst.begin(), Bytes(32, 0xFF));  // a frame speex does not decode
  struct Case {
    const char* name;
    std::vector<Bytes> frames;
    bool lastPieceLost;
    std::size_t written;  // frames in the file
  } cases[] = {
      {"a frame that does not decode opens the file", refusedFirst, false, 24},
      {"the last segment lost its last piece", speexFrames(12), true, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recordings.clear();
    make(false);
    auto records = segmentsOf(c.frames);
    if (c.lastPieceLost) records.pop_back();
    for (const auto& r : records) keypad->onVoiceSegment(r);
    stop();
    ASSERT_EQ(recordings.size(), 2u);
    const Bytes wav = readFile(recordings[1].substr(2));
    ASSERT_EQ(wav.size(), 44u + 640u * c.written);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(le32(wav, 40), wav.size() - 44);
  }
  EXPECT_TRUE(host.logged("sn=0001234567, decode audio failed, frame ret=-2"));
}

TEST_F(KeypadAudioOutputTest, AnEncoderThatCannotStartWritesNoPlainPcm) {
  struct RefusingEncoder : IAudioEncoder {
    int init(int, int, int, int) override { return -2; }
    void close() override {}
    int encode(const std::uint8_t*, int, std::uint8_t*, int*) override { return -1; }
    int flush(std::uint8_t*, int*) override { return -1; }
    int getType() const override { return kMp3; }
  };
  KeypadCodecs codecs = KeypadCodecs::standard();
  codecs.makeEncoder = [](int) { return std::make_unique<RefusingEncoder>(); };
  make(false, codecs);
  speak(3);
  stop();
  auto files = voiceFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".mp3");
  EXPECT_EQ(fs::file_size(files[0]), 0u);
  EXPECT_EQ(std::count(host.logs.begin(), host.logs.end(), "sn=0001234567, init audio encoder type=1 failed, ret=-2\n"), 3);
}

TEST_F(KeypadAudioOutputTest, Mp3RecordingDecodesBackToItsLength) {
  make(false);  // MP3 is the default format of recordings
  speak(51);
  stop();
  auto files = voiceFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".mp3");
  const Bytes mp3 = readFile(files[0]);
  ASSERT_GT(mp3.size(), 2u);
  EXPECT_EQ(mp3[0], 0xFF);
  EXPECT_EQ(mp3[1] & 0xE0, 0xE0);
  // Every sample reaches the file: the odd last frame and LAME's buffered frames are flushed.
  const std::size_t samples = mp3Samples(mp3), spoken = 51 * 320;
  EXPECT_GE(samples, spoken);
  EXPECT_LE(samples, spoken + 576 * 4);
}

TEST_F(KeypadAudioOutputTest, RealTimeStreamsEachFormat) {
  for (int format : {0, 2}) {
    SCOPED_TRACE(format);
    chunks.clear();
    sdkConfig().realTimeAudioFormat = format;
    make(true);
    speak(20);
    stop();
    std::vector<std::string> expected(20, "640/0");  // PCM as it is, no header
    expected.push_back("0/1");
    EXPECT_EQ(chunks, expected);
  }
  chunks.clear();
  streamed.clear();
  sdkConfig().realTimeAudioFormat = 1;
  make(true);
  speak(20);
  stop();
  ASSERT_GE(chunks.size(), 2u);
  EXPECT_LE(chunks.size(), 12u);  // every second frame at most, then what the encoder held
  EXPECT_EQ(chunks.back(), "0/1");
  EXPECT_EQ(mp3Samples(streamed) >= 20 * 320, true);
  EXPECT_FALSE(fs::exists(folder.path() / "voice"));
}

TEST_F(KeypadAudioOutputTest, AnUnknownFormatRecordsRawPcm) {
  sdkConfig().recordAudioFormat = 5;
  make(false);
  speak(3);
  stop();
  auto files = voiceFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".pcm");
  EXPECT_EQ(fs::file_size(files[0]), 3u * 640u);
  EXPECT_TRUE(host.logged("sn=0001234567, create audio encoder type=5 failed, may be not support"));
}

TEST_F(KeypadAudioOutputTest, RecordingsInTheSameSecondKeepTheirOwnFiles) {
  sdkConfig().recordAudioFormat = 2;
  make(false);
  speak(2);
  stop();
  speak(3);
  stop();
  auto files = voiceFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].stem().string() + "_2", files[1].stem().string());
  EXPECT_EQ(fs::file_size(files[0]), 44u + 2u * 640u);
  EXPECT_EQ(fs::file_size(files[1]), 44u + 3u * 640u);
}

TEST_F(KeypadAudioOutputTest, OverwriteSettingReplacesTheKeypadsFile) {
  sdkConfig().recordAudioFormat = 2;
  sdkConfig().overWriteAudioData = 1;
  make(false);
  speak(2);
  stop();
  clock.advance(5000);
  speak(3);
  stop();
  auto files = voiceFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), kSnText + ".wav");
  EXPECT_EQ(fs::file_size(files[0]), 44u + 3u * 640u);
}

TEST_F(KeypadAudioOutputTest, GainControlRaisesQuietSpeech) {
  sdkConfig().realTimeAudioFormat = 0;
  auto levelWith = [&](std::uint8_t agc) {
    sdkConfig().agcSwitch = agc;
    streamed.clear();
    make(true);
    speak(100, 300);
    std::vector<std::int16_t> pcm(streamed.size() / 2);
    std::memcpy(pcm.data(), streamed.data(), pcm.size() * 2);
    pcm.erase(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(pcm.size() / 2));  // once it has settled
    return rms(pcm);
  };
  const double plain = levelWith(0), raised = levelWith(1);
  EXPECT_GT(raised, 3 * plain);
}

TEST_F(KeypadAudioOutputTest, ADecoderThatCannotStartIsMadeAgainForTheNextFrame) {
  struct RefusingDecoder : IAudioDecoder {
    int init(int, int, int, int) override { return -3; }
    void close() override {}
    int decode(const std::uint8_t*, int, std::int16_t*, int*) override { return -1; }
  };
  sdkConfig().realTimeAudioFormat = 0;
  KeypadCodecs codecs = KeypadCodecs::standard();
  auto made = std::make_shared<int>(0);
  codecs.makeDecoder = [made, real = codecs.makeDecoder]() -> std::unique_ptr<IAudioDecoder> {
    if ((*made)++ == 0) return std::make_unique<RefusingDecoder>();
    return real();
  };
  make(true, codecs);
  speak(3);
  EXPECT_EQ(*made, 2);
  EXPECT_EQ(std::count(host.logs.begin(), host.logs.end(), "sn=0001234567, init audio decoder failed, ret=-3, decoder type=0\n"), 1);
  EXPECT_EQ(std::count(chunks.begin(), chunks.end(), "640/0"), 2) << "the frames after the failed start are heard";
}

TEST_F(KeypadAudioOutputTest, NoiseSuppressionThatCannotStartIsRetriedAndTheVoiceGoesOn) {
  sdkConfig().realTimeAudioFormat = 0;
  sdkConfig().webrtcDenoiseSwitch = 1;
  sdkConfig().denoiseMode = 9;  // no such policy
  make(true);
  speak(2);
  EXPECT_EQ(chunks, (std::vector<std::string>{"640/0", "640/0"}));
  EXPECT_EQ(std::count(host.logs.begin(), host.logs.end(), "sn=0001234567 webrtc denoise is open but init failed\n"), 2);
  stop();
  sdkConfig().denoiseMode = 3;
  speak(1);
  EXPECT_EQ(chunks, (std::vector<std::string>{"640/0", "640/0", "0/1", "640/0"}));
  EXPECT_EQ(std::count(host.logs.begin(), host.logs.end(), "sn=0001234567 webrtc denoise is open but init failed\n"), 2);
}

}  // namespace
}  // namespace keypad
