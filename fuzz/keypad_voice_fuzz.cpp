// Voice and picture records from outside, straight into one keypad, its codecs replaced by
// a decoder that only counts: segment reassembly (0x95, 0x97), the packet window (0x98) and
// picture parts (0x9B, 0x9C). Pictures and recordings go to a folder that cannot be made, so
// saving fails and nothing grows on disk.
//
// Bytes: flags (bit 0 real-time voice, bit 1 the vote keeps streams open on timeout, bits 2-4
// the window's blocks), then records of 60 bytes; a short last record is dropped.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <memory>
#include <span>

#include "keypadsdk/audio_codecs.h"
#include "keypadsdk/keypad_media_files.h"
#include "keypadsdk/polvane_keypad.h"
#include "keypadsdk/sdk_config.h"
#include "platform/virtual_clock.h"

namespace {

class CountingDecoder : public keypad::IAudioDecoder {
 public:
  int init(int, int, int, int) override { return 0; }
  void close() override {}
  int decode(const std::uint8_t* in, int inLen, std::int16_t* out, int* outLen) override {
    if (inLen < 32 || *outLen < 640) return -2;
    for (int i = 0; i < 320; ++i) out[i] = in[i % 32];
    *outLen = 640;
    return 0;
  }
};

class QuietKeypadHost : public keypad::KeypadHost {
 public:
  void keypadLog(const std::string&) override {}
  void keypadKeyEvent(int, int, const std::string&, int, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  keypad::setKeypadMediaRoot("/proc/keypad-voice-fuzz");
  keypad::SdkConfig& config = keypad::sdkConfig();
  config.agcSwitch = 0;
  config.webrtcDenoiseSwitch = 0;
  config.realTimeAudioFormat = 0;
  config.recordAudioFormat = 0;
  config.realTimeAudioBufMax = 1 + (data[0] >> 2 & 7);

  keypad::KeypadCodecs codecs;
  codecs.makeDecoder = [] { return std::make_unique<CountingDecoder>(); };
  codecs.makeEncoder = [](int) { return nullptr; };
  QuietKeypadHost host;
  std::size_t bytesOut = 0;
  keypad::CPolvaneKeypad keypad(
      &host, 1, "0000000001", 0,
      [&](int, const std::string&, int, int, int, const std::uint8_t*, int len, int) { bytesOut += static_cast<std::size_t>(len); },
      nullptr, codecs);
  std::uint8_t params[6] = {static_cast<std::uint8_t>(data[0] & 2 ? 1 : 0), 0, 0, 0, 0, static_cast<std::uint8_t>(data[0] & 1)};
  keypad.setVoteMode(16, params);
  for (std::size_t at = 1; at + keypad::CPolvaneKeypad::kRecordBytes <= size; at += keypad::CPolvaneKeypad::kRecordBytes) {
    std::span<const std::uint8_t> r(data + at, keypad::CPolvaneKeypad::kRecordBytes);
    // The record's kind as the worker reads it; any other first byte still picks one.
    static constexpr std::uint8_t kKinds[5] = {0x95, 0x97, 0x98, 0x9B, 0x9C};
    std::uint8_t kind = r[0];
    if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) kind = kKinds[kind % 5];
    switch (kind) {
      case 0x95: keypad.onVoiceSegment(r); break;
      case 0x97: keypad.onVoiceSegment97(r); break;
      case 0x98: keypad.onVoicePacket98(r); break;
      case 0x9B: keypad.onMediaPacket(r); break;
      default: keypad.onMediaPacket2(r); break;
    }
    clock.advance(data[at + 59]);
  }
  keypad.goOffline();
  keypad.closeStream(false);
  keypad.onPictureData(true);
  return 0;
}
