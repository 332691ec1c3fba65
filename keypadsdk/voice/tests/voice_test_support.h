#pragma once
// Records of voice and picture keypads built as the base station hands them over, wide-band
// speex frames made with libspeex's own encoder, a keypad host that records what it is told,
// and codecs that record the frames they are given.

#include <gtest/gtest.h>
#include <speex/speex.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "keypadsdk/audio_codecs.h"
#include "keypadsdk/keypad_media_files.h"
#include "keypadsdk/polvane_keypad.h"
#include "keypadsdk/sdk_config.h"
#include "platform/core_testing/test_folder.h"
#include "platform/virtual_clock.h"

namespace keypad::voice_test {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kSn = 1234567;
inline const std::string kSnText = "0001234567";

inline void putSn(Bytes& r, std::uint32_t sn) {
  r[1] = static_cast<std::uint8_t>(sn >> 24);
  r[2] = static_cast<std::uint8_t>(sn >> 16);
  r[3] = static_cast<std::uint8_t>(sn >> 8);
  r[4] = static_cast<std::uint8_t>(sn);
}

// 0x95: segment `seg` (0 = stop signal), piece `seq` (1-8) of `pieces`, `data` (up to 48 bytes).
inline Bytes record95(int seg, int seq, int pieces, const Bytes& data, int keyId = 7, std::uint32_t sn = kSn) {
  Bytes r(60, 0);
  r[0] = 0x95;
  putSn(r, sn);
  r[5] = static_cast<std::uint8_t>(keyId);
  r[6] = static_cast<std::uint8_t>(keyId >> 8);
  r[7] = static_cast<std::uint8_t>(seg);
  r[8] = static_cast<std::uint8_t>(data.size() & 0x3F);
  r[9] = static_cast<std::uint8_t>(pieces << 4 | seq);
  std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 48), r.begin() + 10);
  return r;
}

// 0x97: as 0x95 with 52-byte pieces and no key id.
inline Bytes record97(int seg, int seq, int pieces, const Bytes& data, std::uint32_t sn = kSn) {
  Bytes r(60, 0);
  r[0] = 0x97;
  putSn(r, sn);
  r[5] = static_cast<std::uint8_t>(seg);
  r[6] = static_cast<std::uint8_t>(data.size() & 0x3F);
  r[7] = static_cast<std::uint8_t>(pieces << 4 | seq);
  std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 52), r.begin() + 8);
  return r;
}

// 0x98: packet `n` (14 bits) with the stream flag (0 or 0x80) and 48 data bytes.
inline Bytes record98(int n, int flag, const Bytes& data, std::uint32_t sn = kSn) {
  Bytes r(60, 0);
  r[0] = 0x98;
  putSn(r, sn);
  r[8] = static_cast<std::uint8_t>(flag | ((n >> 8) & 0x3F));
  r[9] = static_cast<std::uint8_t>(n);
  std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 48), r.begin() + 10);
  return r;
}

// 0x9B/0x9C: part `n` with the picture flag and 48 part bytes.
inline Bytes pictureRecord(std::uint8_t kind, int n, int flag, const Bytes& part, std::uint32_t sn = kSn) {
  Bytes r(60, 0);
  r[0] = kind;
  putSn(r, sn);
  r[5] = static_cast<std::uint8_t>(flag);
  r[8] = static_cast<std::uint8_t>(n >> 8);
  r[9] = static_cast<std::uint8_t>(n);
  std::copy_n(part.begin(), std::min<std::size_t>(part.size(), 48), r.begin() + 10);
  return r;
}

// Frames whose 32 bytes all hold their number: the recorder tells them apart by byte 0.
inline Bytes numberedStream(int frames, int from = 0) {
  Bytes s;
  for (int f = 0; f < frames; ++f) s.insert(s.end(), 32, static_cast<std::uint8_t>(from + f));
  return s;
}
inline Bytes slice(const Bytes& s, std::size_t at, std::size_t n) {
  Bytes out(n, 0);
  for (std::size_t i = 0; i < n && at + i < s.size(); ++i) out[i] = s[at + i];
  return out;
}

// Wide-band speex frames (quality 4: 32 bytes each) of a 440 Hz tone of `amplitude`.
inline std::vector<Bytes> speexFrames(int count, double amplitude = 8000) {
  void* enc = speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_WB));
  int quality = 4;
  speex_encoder_ctl(enc, SPEEX_SET_QUALITY, &quality);
  int frameSize = 0;
  speex_encoder_ctl(enc, SPEEX_GET_FRAME_SIZE, &frameSize);
  SpeexBits bits;
  speex_bits_init(&bits);
  std::vector<Bytes> frames;
  int t = 0;
  for (int f = 0; f < count; ++f) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frameSize));
    for (auto& s : pcm) s = static_cast<std::int16_t>(amplitude * std::sin(2 * M_PI * 440 * t++ / 16000.0));
    speex_bits_reset(&bits);
    speex_encode_int(enc, pcm.data(), &bits);
    Bytes out(static_cast<std::size_t>(speex_bits_nbytes(&bits)));
    speex_bits_write(&bits, reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()));
    frames.push_back(out);
  }
  speex_bits_destroy(&bits);
  speex_encoder_destroy(enc);
  return frames;
}

// The 0x95 records of a stream of whole frames: segments of 12 frames (8 pieces of 48 bytes),
// the last one shorter, numbered from `firstSegment`.
inline std::vector<Bytes> segmentsOf(const std::vector<Bytes>& frames, int firstSegment = 1, int keyId = 7,
                                     std::uint32_t sn = kSn) {
  Bytes stream;
  for (const auto& f : frames) stream.insert(stream.end(), f.begin(), f.end());
  std::vector<Bytes> records;
  int seg = firstSegment;
  for (std::size_t at = 0; at < stream.size(); at += 384, seg = seg % 255 + 1) {
    const std::size_t bytes = std::min<std::size_t>(384, stream.size() - at);
    const int pieces = static_cast<int>((bytes + 47) / 48);
    for (int p = 0; p < pieces; ++p) {
      const std::size_t n = std::min<std::size_t>(48, bytes - 48 * p);
      records.push_back(record95(seg, p + 1, pieces, slice(stream, at + 48 * p, n), keyId, sn));
    }
  }
  return records;
}

// The 0x97 records of a stream of whole frames: segments of 13 frames (8 pieces of 52 bytes).
inline std::vector<Bytes> segments97Of(const std::vector<Bytes>& frames, std::uint32_t sn = kSn) {
  Bytes stream;
  for (const auto& f : frames) stream.insert(stream.end(), f.begin(), f.end());
  std::vector<Bytes> records;
  int seg = 1;
  for (std::size_t at = 0; at < stream.size(); at += 416, seg = seg % 255 + 1) {
    const std::size_t bytes = std::min<std::size_t>(416, stream.size() - at);
    const int pieces = static_cast<int>((bytes + 51) / 52);
    for (int p = 0; p < pieces; ++p) {
      const std::size_t n = std::min<std::size_t>(52, bytes - 52 * p);
      records.push_back(record97(seg, p + 1, pieces, slice(stream, at + 52 * p, n), sn));
    }
  }
  return records;
}

// The 0x98 packets of a stream of whole frames, numbered from 1 (48 bytes each, the last one
// padded).
inline std::vector<Bytes> packetsOf(const std::vector<Bytes>& frames, std::uint32_t sn = kSn) {
  Bytes stream;
  for (const auto& f : frames) stream.insert(stream.end(), f.begin(), f.end());
  std::vector<Bytes> records;
  for (std::size_t at = 0, n = 1; at < stream.size(); at += 48, ++n)
    records.push_back(record98(static_cast<int>(n), 0, slice(stream, at, 48), sn));
  return records;
}

class RecordingKeypadHost : public KeypadHost {
 public:
  void keypadLog(const std::string& text) override { add(logs, text); }
  // "mode/info"
  void keypadKeyEvent(int, int, const std::string&, int mode, const std::string& info) override {
    add(events, std::to_string(mode) + "/" + info);
  }
  bool logged(const std::string& part) {
    std::lock_guard g(m);
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> eventList() {
    std::lock_guard g(m);
    return events;
  }
  void add(std::vector<std::string>& to, const std::string& s) {
    std::lock_guard g(m);
    to.push_back(s);
  }
  std::mutex m;
  std::vector<std::string> logs, events;
};

// A decoder that records the first byte of each frame and gives 640 bytes of PCM holding it.
struct FrameRecorder {
  std::mutex m;
  std::vector<int> frames;
  std::vector<int> taken() {
    std::lock_guard g(m);
    return frames;
  }
};

class RecordingDecoder : public IAudioDecoder {
 public:
  explicit RecordingDecoder(std::shared_ptr<FrameRecorder> to) : to_(std::move(to)) {}
  int init(int, int, int, int) override { return 0; }
  void close() override {}
  int decode(const std::uint8_t* in, int, std::int16_t* out, int* outLen) override {
    {
      std::lock_guard g(to_->m);
      to_->frames.push_back(in[0]);
    }
    for (int i = 0; i < 320; ++i) out[i] = in[0];
    *outLen = 640;
    return 0;
  }

 private:
  std::shared_ptr<FrameRecorder> to_;
};

inline KeypadCodecs recordingCodecs(const std::shared_ptr<FrameRecorder>& to) {
  KeypadCodecs c = KeypadCodecs::standard();
  c.makeDecoder = [to] { return std::make_unique<RecordingDecoder>(to); };
  return c;
}

// Settings a test changes, put back when it ends; recordings and pictures go to its folder.
class VoiceTest : public testing::Test {
 protected:
  VoiceTest() : saved_(snapshot()) { setKeypadMediaRoot(folder.path().string()); }
  ~VoiceTest() override {
    restore(saved_);
    setKeypadMediaRoot("");
  }

  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  platform::testing::TestFolder folder{"voice"};

 private:
  struct Saved {
    std::uint8_t agc, denoise, overwrite;
    int record, realTime, denoiseMode, recordBlocks, realTimeBlocks;
  };
  static Saved snapshot() {
    const SdkConfig& c = sdkConfig();
    return {c.agcSwitch, c.webrtcDenoiseSwitch, c.overWriteAudioData, c.recordAudioFormat, c.realTimeAudioFormat,
            c.denoiseMode, c.recordAudioBufMax, c.realTimeAudioBufMax};
  }
  static void restore(const Saved& s) {
    SdkConfig& c = sdkConfig();
    c.agcSwitch = s.agc;
    c.webrtcDenoiseSwitch = s.denoise;
    c.overWriteAudioData = s.overwrite;
    c.recordAudioFormat = s.record;
    c.realTimeAudioFormat = s.realTime;
    c.denoiseMode = s.denoiseMode;
    c.recordAudioBufMax = s.recordBlocks;
    c.realTimeAudioBufMax = s.realTimeBlocks;
  }
  Saved saved_;
};

}  // namespace keypad::voice_test
