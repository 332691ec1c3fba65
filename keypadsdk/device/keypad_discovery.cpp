// Voice and picture keypads behind a session: the records of kind-30 reports find or make
// their keypad and are queued for the session's audio worker; a keypad's first voice record
// reports the keypad's information (key event 242).
#include <cstring>

#include "keypadsdk/audio_packet_worker.h"
#include "keypadsdk/device.h"
#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/keypad_list.h"
#include "keypadsdk/polvane_keypad.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"

namespace keypad {

namespace {

std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
int be16(const std::uint8_t* p) { return p[0] << 8 | p[1]; }


// A text of at most 12 characters, ended by its first zero byte.
std::string text12(const std::uint8_t* p) {
  std::size_t n = 0;
  while (n < 12 && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// The keypad information of a segment-0 voice record: "B,A,C,D,E,F".
std::string keypadInfo95(const std::uint8_t* r) {
  const float e = r[42] == 0xFF ? static_cast<float>(r[43] / 20.0) : static_cast<float>(be16(r + 42) / 100.0);
  return formatString("%s,%s,%d,%d,%.02f,%d", text12(r + 23).c_str(), text12(r + 10).c_str(), static_cast<int>(be32(r + 36)),
                      be16(r + 40), static_cast<double>(e), be16(r + 44));
}

std::string keypadInfo97(const std::uint8_t* r) {
  const auto e = static_cast<float>(be16(r + 40) / 100.0);
  return formatString("%s,%s,%d,%d,%.02f,%d", text12(r + 21).c_str(), text12(r + 8).c_str(), static_cast<int>(be32(r + 34)),
                      be16(r + 38), static_cast<double>(e), be16(r + 42));
}

}  // namespace

struct Device::VoiceParts : VoiceKeypads, KeypadHost {
  explicit VoiceParts(Device& d)
      : device(d), list([&d](const std::string& text) { d.log(text); }), worker(list, queue, [&d](const std::string& text) {
          d.log(text);
        }) {
    list.setOnlineListCallback([&d](const std::string& sns) { d.fireHDParamEvent(d.baseId, 305, sns); });
  }

  void takeKeypadRecord(std::uint8_t kind, const std::uint8_t* record) override {
    switch (kind) {
      case 0x95: device.takeKeypadRecord95(record); break;
      case 0x97: device.takeKeypadRecord97(record); break;
      case 0x98: device.takeKeypadRecord98(record); break;
      case 0x9B:
      case 0x9C: device.takeKeypadRecord9B(record); break;
      default: break;
    }
  }
  bool countMessage(const std::string& sn) override {
    auto keypad = list.find(sn);
    if (!keypad) return false;
    keypad->countMessage();
    return true;
  }
  void keypadLog(const std::string& text) override { device.log(text); }
  void keypadKeyEvent(int baseId, int keyId, const std::string& sn, int mode, const std::string& info) override {
    if (device.deviceHost_) device.deviceHost_->onKeyEvent(baseId, keyId, sn, mode, 0.0f, info);
  }
  // A keypad's recording callback: key event 8 when a recording file opens, 10 when it closes.
  int onKeypadEvent(int state, int baseId, int keyId, const std::string& sn, const std::string& info) {
    if (state == 0 || state == 1) keypadKeyEvent(baseId, keyId, sn, state == 0 ? 8 : 10, info);
    return state;
  }
  void onKeypadStream(int keyId, const std::string& sn, int sampleRate, int bits, int channels, const std::uint8_t* data,
                      int len, int endFlag) {
    if (device.deviceHost_)
      device.deviceHost_->onVoiceStreamEvent(keyId, sn, sampleRate, bits, channels, const_cast<std::uint8_t*>(data), len,
                                             endFlag);
  }

  Device& device;
  KeypadList list;
  AudioPacketQueue queue;
  CAudioPacketProcessWorker worker;  // released first: it uses the queue and the list
};

void Device::VoicePartsDeleter::operator()(VoiceParts* parts) const { delete parts; }

void Device::startVoiceParts() {
  voice_.reset(new VoiceParts(*this));
  voiceKeypads_ = voice_.get();
  voice_->worker.start();
}

KeypadList& Device::keypadList() { return voice_->list; }
AudioPacketQueue& Device::audioQueue() { return voice_->queue; }
CAudioPacketProcessWorker& Device::audioWorker() { return voice_->worker; }

void Device::setKeypadsVoteMode(int mode, const std::uint8_t* params) {
  if (voice_) voice_->list.setVoteMode(mode, params);
}

void Device::checkKeypadsOnline() {
  if (voice_) voice_->list.checkOnline(sdkConfig().keypadOfflineTimeoutMs);
}

void Device::debugCommand(int value, const std::string& sn) {
  if (!voice_) return;
  if (value == 1001) voice_->list.withKeypad(sn, [](CPolvaneKeypad& k) { k.onPictureData(true); });
  else voice_->worker.showQueueSize = true;
}

void Device::takeKeypadRecord(const std::uint8_t* r, int newKeyId, const char* newLogFormat, bool voice) {
  if (!voice_) return;
  const std::string sn = reportSnText(r);
  if (!voice_->list.find(sn)) {
    // sdkLog lines of the facade go to the session's log here.
    printLog(newLogFormat, sn.c_str(), newKeyId);
    VoiceParts* parts = voice_.get();
    KeypadStreamCallback stream;
    if (voice) {
      stream = [parts](int keyId, const std::string& s, int rate, int bits, int channels, const std::uint8_t* data, int len,
                       int end) { parts->onKeypadStream(keyId, s, rate, bits, channels, data, len, end); };
    }
    auto keypad = std::make_shared<CPolvaneKeypad>(
        parts, baseId, sn, newKeyId, std::move(stream),
        [parts](int state, int base, int keyId, const std::string& s, const std::string& path) {
          return parts->onKeypadEvent(state, base, keyId, s, path);
        });
    voice_->list.add(keypad);
    std::array<std::uint8_t, 6> params;
    {
      std::lock_guard fields(voteFieldsLock);
      params = voteParams;
    }
    keypad->setVoteMode(currmode, params.data());
    const bool closeOnTimeout = params[0] != 1;
    keypad->setCloseOnTimeout(closeOnTimeout);
    printLog("sn=%s, close flag=%d\n", sn.c_str(), closeOnTimeout ? 1 : 0);
  }
  auto block = BuffPool::blockPool().acquire(CPolvaneKeypad::kRecordBytes);
  std::memcpy(block->data(), r, CPolvaneKeypad::kRecordBytes);
  block->used = CPolvaneKeypad::kRecordBytes;
  if (!voice_->queue.push(std::move(block))) printLog("sn=%s audio queue full, record 0x%X dropped\n", sn.c_str(), r[0]);
}

void Device::takeKeypadRecord95(const std::uint8_t* r) {
  const int keyId = r[5] | r[6] << 8;
  takeKeypadRecord(r, keyId, "parse data got new keypad sn=%s, id=%d\n", true);
  if (r[7] == 0) keyEvent(keyId, reportSnText(r), 242, 0.0f, keypadInfo95(r));
}

void Device::takeKeypadRecord97(const std::uint8_t* r) {
  takeKeypadRecord(r, 0, "parse data got new keypad97 sn=%s\n", true);
  if (r[5] == 0) keyEvent(0, reportSnText(r), 242, 0.0f, keypadInfo97(r));
}

void Device::takeKeypadRecord98(const std::uint8_t* r) { takeKeypadRecord(r, 0, "parse data got new keypad97 sn=%s\n", true); }

void Device::takeKeypadRecord9B(const std::uint8_t* r) { takeKeypadRecord(r, 0, "parse data got new keypad9B sn=%s\n", false); }

}  // namespace keypad
