// A host of libPolvaneSDK.so for the demo's voice keypads: a simulated base station forwards
// what a voice keypad says (two seconds of a spoken tone, wide-band speex) and what a camera
// keypad sends (a small JPEG), as the records of kind-30 reports. The host records the voice
// to an MP3 file, then hears it in real time, then receives the picture, printing every event.
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
// libjpeg's header takes size_t and FILE from the headers before it.
#include <jpeglib.h>
#include <speex/speex.h>
#include <mutex>
#include <string>
#include <vector>

#include "keypadsdk/testing/base_station_sim.h"
#include "keypadsdk/testing/keypad_reports.h"
#include "platform/folders.h"
#include "platform/shared_library.h"

namespace {

using keypad::sim::Bytes;

std::mutex m;
std::condition_variable cv;
std::vector<std::string> seen;
std::size_t streamedBytes = 0;

void note(const std::string& line) {
  std::printf("host: %s\n", line.c_str());
  std::fflush(stdout);
  {
    std::lock_guard g(m);
    seen.push_back(line);
  }
  cv.notify_all();
}

// Waits for an event that starts with `prefix` and returns it ("" after `seconds`).
std::string awaitEvent(const std::string& prefix, int seconds) {
  std::unique_lock g(m);
  std::string found;
  cv.wait_for(g, std::chrono::seconds(seconds), [&] {
    for (const auto& s : seen)
      if (s.rfind(prefix, 0) == 0) found = s;
    return !found.empty();
  });
  return found;
}

extern "C" int onConnect(int baseId, int mode, const char* info) {
  note("connect event: base " + std::to_string(baseId) + ", mode " + std::to_string(mode) + ", " + info);
  return 0;
}
extern "C" void onHD(int baseId, int mode, const char* info) {
  note("base parameter event: base " + std::to_string(baseId) + ", mode " + std::to_string(mode) + ", " + info);
}
extern "C" void onVote(int baseId, int mode, const char* info) {
  note("vote event: base " + std::to_string(baseId) + ", mode " + std::to_string(mode) + ", " + info);
}
extern "C" void onKey(int baseId, int keyId, const char* keySn, int mode, float, const char* info) {
  if (mode == 301 && std::string(info) != "100") return;  // progress: only its end
  note("key event: base " + std::to_string(baseId) + ", keypad " + keySn + ", mode " + std::to_string(mode) + ", " + info);
}
extern "C" void onVoice(int keyId, const char* keySn, int sampleRate, int bits, int channels, unsigned char*, int len,
                        int endFlag) {
  bool first = false;
  {
    std::lock_guard g(m);
    first = streamedBytes == 0;
    streamedBytes += static_cast<std::size_t>(len);
  }
  if (first || endFlag)
    note("voice stream: keypad " + std::string(keySn) + ", " + std::to_string(sampleRate) + " Hz, " + std::to_string(bits) +
         " bits, " + std::to_string(channels) + " channel, " + (endFlag ? "end" : "first " + std::to_string(len) + " bytes"));
}

constexpr std::uint32_t kVoiceSn = 20250001, kCameraSn = 20250002;

void putSn(Bytes& r, std::uint32_t sn) {
  for (int i = 0; i < 4; ++i) r[1 + i] = static_cast<std::uint8_t>(sn >> (24 - 8 * i));
}

// Two seconds of a falling tone as 0x95 voice records, segments of 12 frames, then the stop.
std::vector<Bytes> voiceRecords() {
  void* enc = speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_WB));
  int quality = 4;
  speex_encoder_ctl(enc, SPEEX_SET_QUALITY, &quality);
  SpeexBits bits;
  speex_bits_init(&bits);
  Bytes stream;
  double phase = 0;
  for (int f = 0; f < 100; ++f) {
    std::int16_t pcm[320];
    for (int i = 0; i < 320; ++i) {
      phase += 2 * M_PI * (440.0 - f * 2) / 16000.0;
      pcm[i] = static_cast<std::int16_t>(6000 * std::sin(phase));
    }
    speex_bits_reset(&bits);
    speex_encode_int(enc, pcm, &bits);
    char frame[32] = {};
    speex_bits_write(&bits, frame, sizeof frame);
    stream.insert(stream.end(), frame, frame + 32);
  }
  speex_bits_destroy(&bits);
  speex_encoder_destroy(enc);
  std::vector<Bytes> records;
  int segment = 1;
  for (std::size_t at = 0; at < stream.size(); at += 384, ++segment) {
    const std::size_t bytes = std::min<std::size_t>(384, stream.size() - at);
    const int pieces = static_cast<int>((bytes + 47) / 48);
    for (int p = 0; p < pieces; ++p) {
      Bytes r(60, 0);
      r[0] = 0x95;
      putSn(r, kVoiceSn);
      r[5] = 9;  // key id 9
      r[7] = static_cast<std::uint8_t>(segment);
      const std::size_t n = std::min<std::size_t>(48, bytes - 48 * p);
      r[8] = static_cast<std::uint8_t>(n);
      r[9] = static_cast<std::uint8_t>(pieces << 4 | (p + 1));
      std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at + 48 * p), n, r.begin() + 10);
      records.push_back(r);
    }
  }
  // The stop signal (segment 0) also carries the keypad's information.
  Bytes stop(60, 0);
  stop[0] = 0x95;
  putSn(stop, kVoiceSn);
  stop[5] = 9;
  const std::string name = "VoiceKey", version = "V2.1";
  std::copy(name.begin(), name.end(), stop.begin() + 10);
  std::copy(version.begin(), version.end(), stop.begin() + 23);
  stop[40] = 0x01, stop[42] = 0xFF, stop[43] = 58;
  records.push_back(stop);
  return records;
}

// A 64 x 48 colour gradient as a JPEG file's bytes.
Bytes jpegPicture() {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = 64;
  c.image_height = 48;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(64 * 3);
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < 64; ++x) {
      row[x * 3] = static_cast<unsigned char>(x * 4);
      row[x * 3 + 1] = static_cast<unsigned char>(c.next_scanline * 5);
      row[x * 3 + 2] = 160;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  Bytes picture(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return picture;
}

// The picture as 0x9B records: the header part (marker, size, first 33 bytes), then 48 bytes a part.
std::vector<Bytes> pictureRecords(const Bytes& picture) {
  std::vector<Bytes> records;
  auto record = [&](int n, const Bytes& part) {
    Bytes r(60, 0);
    r[0] = 0x9B;
    putSn(r, kCameraSn);
    r[5] = 0x80;
    r[8] = static_cast<std::uint8_t>(n >> 8);
    r[9] = static_cast<std::uint8_t>(n);
    std::copy(part.begin(), part.end(), r.begin() + 10);
    records.push_back(r);
  };
  const auto size = static_cast<std::uint32_t>(picture.size());
  Bytes header = {0xFF, 0xFF, 0xAA, 0xAA, 0x55, 0x55, 0xAA, 0xAA, 0xFF, 0xFF, 0, static_cast<std::uint8_t>(size >> 24),
                  static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
  header.insert(header.end(), picture.begin(), picture.begin() + std::min<std::size_t>(33, picture.size()));
  record(1, header);
  int n = 2;
  for (std::size_t at = 33; at < picture.size(); at += 48, ++n)
    record(n, Bytes(picture.begin() + static_cast<std::ptrdiff_t>(at), picture.begin() + static_cast<std::ptrdiff_t>(std::min(at + 48, picture.size()))));
  return records;
}

// The records as kind-30 reports of at most 10 records each.
void queueRecords(keypad::sim::BaseStationSim& base, const std::vector<Bytes>& records, std::uint8_t& seq) {
  for (std::size_t at = 0; at < records.size(); at += 10) {
    std::vector<Bytes> some(records.begin() + static_cast<std::ptrdiff_t>(at),
                            records.begin() + static_cast<std::ptrdiff_t>(std::min(at + 10, records.size())));
    base.queueReport(keypad::sim::tenAnswerReport(3, seq, some));
    seq = static_cast<std::uint8_t>(seq % 200 + 1);
  }
}

}  // namespace

int main() {
  auto base = std::make_shared<keypad::sim::BaseStationSim>(3);
  keypad::sim::SimTcpServer server(base);
  ::setenv("POLVANE_BASE_PORT", std::to_string(server.port()).c_str(), 1);
  std::printf("host: simulated base station 3 listens on 127.0.0.1:%d\n", server.port());

  std::string path = platform::folders::exeDir() + "/libPolvaneSDK.so";
  platform::SharedLibrary lib = platform::SharedLibrary::load(path);
  if (!lib.loaded()) {
    std::fprintf(stderr, "host: cannot load %s: %s\n", path.c_str(), lib.error().c_str());
    return 1;
  }
  auto set = [&](const char* name, void* fn) { lib.function<void* (*)(void*)>(name)(fn); };
  set("SetConnectEventCallBack", reinterpret_cast<void*>(onConnect));
  set("SetHDParamEventCallBack", reinterpret_cast<void*>(onHD));
  set("SetVoteEventCallBack", reinterpret_cast<void*>(onVote));
  set("SetKeyEventCallBack", reinterpret_cast<void*>(onKey));
  set("SetVoiceStreamEventCallBack", reinterpret_cast<void*>(onVoice));
  auto connect = lib.function<int (*)(int, const char*)>("Connect");
  auto disconnect = lib.function<int (*)(int)>("Disconnect");
  auto voteStart = lib.function<int (*)(int, int, const char*)>("VoteStart2");
  auto voteStop = lib.function<int (*)()>("VoteStop");

  std::printf("host: Connect(2, \"127.0.0.1\")\n");
  connect(2, "127.0.0.1");
  bool ok = !awaitEvent("connect event: base 3, mode 2, 1", 20).empty();
  std::uint8_t seq = 1;

  std::printf("host: VoteStart2(3, 16, \"1,0,0,0,0,0\"): voice, recorded; keypad %u speaks for two seconds\n", kVoiceSn);
  voteStart(3, 16, "1,0,0,0,0,0");
  ok = ok && !awaitEvent("vote event: base 3, mode 16, 1", 20).empty();
  queueRecords(*base, voiceRecords(), seq);
  const std::string recorded = awaitEvent("key event: base 3, keypad 0020250001, mode 10, ", 30);
  ok = ok && !recorded.empty();
  if (!recorded.empty()) std::printf("host: the recording is %s\n", recorded.substr(recorded.rfind(", ") + 2).c_str());

  std::printf("host: VoteStart2(3, 16, \"1,0,0,0,0,1\"): voice in real time; the keypad speaks again\n");
  voteStart(3, 16, "1,0,0,0,0,1");
  auto records = voiceRecords();
  for (auto& r : records) r[7] = r[7] ? static_cast<std::uint8_t>(r[7] + 20) : 0;  // segments on from the first stream
  queueRecords(*base, records, seq);
  ok = ok && !awaitEvent("voice stream: keypad 0020250001, 16000 Hz, 16 bits, 1 channel, end", 30).empty();
  {
    std::lock_guard g(m);
    std::printf("host: %zu bytes of PCM streamed (%.1f s)\n", streamedBytes, static_cast<double>(streamedBytes) / 32000.0);
  }

  std::printf("host: keypad %u sends a picture\n", kCameraSn);
  queueRecords(*base, pictureRecords(jpegPicture()), seq);
  const std::string picture = awaitEvent("key event: base 3, keypad 0020250002, mode 300, ", 30);
  ok = ok && !picture.empty();
  if (!picture.empty()) std::printf("host: the picture is %s\n", picture.substr(picture.rfind(", ") + 2).c_str());

  std::printf("host: VoteStop(), Disconnect(0)\n");
  voteStop();
  disconnect(0);
  ok = ok && !awaitEvent("connect event: base 3, mode 2, 2", 20).empty();
  lib.unload();
  std::printf("host: %s\n", ok ? "all events arrived" : "an event is missing");
  return ok ? 0 : 1;
}
