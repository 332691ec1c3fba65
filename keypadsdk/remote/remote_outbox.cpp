#include "keypadsdk/remote_outbox.h"

#include <algorithm>
#include <limits>
#include <string>

#include "keypadsdk/remote_frame.h"
#include "keypadsdk/remote_messages.h"

namespace keypad {

std::int64_t RemoteOutbox::nextPacketId() {
  std::lock_guard g(m_);
  constexpr std::int64_t kModulus = std::numeric_limits<std::int64_t>::max();
  packetCounter_ = packetCounter_ % kModulus + 1;
  if (packetCounter_ == 0) packetCounter_ = packetCounter_ % kModulus + 1;
  return packetCounter_;
}

void RemoteOutbox::appendLocked(PendingFrame f) {
  if (queue_.size() >= limit_) {
    auto victim = std::find_if(queue_.begin(), queue_.end(), [](const PendingFrame& p) { return p.kind == PendingFrame::kVoice; });
    if (victim == queue_.end()) victim = queue_.begin();
    queue_.erase(victim);
    const std::uint64_t n = ++dropped_;
    if (n == 1 || n % 1000 == 0)
      remotePrint("remote queue full (%zu messages), %llu dropped so far\n", limit_, static_cast<unsigned long long>(n));
  }
  f.serial = nextSerial_++;
  queue_.push_back(std::move(f));
}

void RemoteOutbox::queueEvent(std::int64_t packetId, SharedBuffPtr frame, PendingFrame::Kind kind) {
  if (!frame) return;
  PendingFrame f;
  f.kind = kind == PendingFrame::kReply ? PendingFrame::kEvent : kind;
  f.retriesLeft = kEventTries;
  f.packetId = packetId;
  f.frame = std::move(frame);
  std::lock_guard g(m_);
  appendLocked(std::move(f));
}

void RemoteOutbox::queueReply(std::int64_t packetId, SharedBuffPtr frame) {
  if (!frame) return;
  PendingFrame f;
  f.kind = PendingFrame::kReply;
  f.retriesLeft = 1;
  f.packetId = packetId;
  f.frame = std::move(frame);
  std::lock_guard g(m_);
  appendLocked(std::move(f));
}

void RemoteOutbox::acknowledgeEvent(std::int64_t packetId) {
  if (packetId == 0) return;
  std::lock_guard g(m_);
  auto it = std::find_if(queue_.begin(), queue_.end(),
                         [&](const PendingFrame& p) { return !p.isReply() && p.packetId == packetId; });
  if (it != queue_.end()) queue_.erase(it);
}

void RemoteOutbox::clear() {
  std::lock_guard g(m_);
  queue_.clear();
}

void RemoteOutbox::resetTimes() {
  rxArmed_ = false;
  txValid_ = false;
  lastTxMs_ = 0;
}

std::size_t RemoteOutbox::size() {
  std::lock_guard g(m_);
  return queue_.size();
}

int RemoteOutbox::step(std::int64_t now, bool heartbeatEnabled, const Sender& send, int clientFd) {
  std::unique_lock g(m_);
  if (!queue_.empty()) {
    PendingFrame& head = queue_.front();
    if (head.retriesLeft <= 0) {
      queue_.pop_front();
      return kBusy;
    }
    if (head.sent && now - head.lastSentMs < kResendMs) return kWaiting;
    const SharedBuffPtr frame = head.frame;
    const std::uint64_t serial = head.serial;
    g.unlock();
    const bool ok = send(frame->usedBytes());
    g.lock();
    if (!ok) return kDrop;  // the entry stays, dropped with the queue when the next client comes
    lastTxMs_ = now;
    txValid_ = true;
    // A client acknowledgement or a new client may have taken the entry meanwhile.
    auto it = std::find_if(queue_.begin(), queue_.end(), [&](const PendingFrame& p) { return p.serial == serial; });
    if (it != queue_.end()) {
      it->retriesLeft -= 1;
      it->lastSentMs = now;
      it->sent = true;
      if (it->retriesLeft <= 0) queue_.erase(it);
    }
    return kBusy;
  }
  g.unlock();
  if (!heartbeatEnabled) return kIdle;
  if (!txValid_ || now - lastTxMs_ >= kHeartbeatMs) {
    Heartbeat beat;
    SharedBuffPtr frame = buildFrame(JsonBaseHelper::JsonBase::toJsonString(beat));
    if (!send(frame->usedBytes())) return kDrop;
    lastTxMs_ = now;
    txValid_ = true;
    return kBusy;
  }
  if (!rxArmed_) {
    lastRxMs_ = lastTxMs_.load();
    rxArmed_ = true;
    return kIdle;
  }
  if (now - lastRxMs_ < kSilenceMs) return kIdle;
  remotePrint("client fd=%d not response, disconnect it\n", clientFd);
  return kDrop;
}

void queueEventMessage(RemoteOutbox& outbox, CallBackData m) {
  m.packetId = outbox.nextPacketId();
  outbox.queueEvent(m.packetId, buildFrame(JsonBaseHelper::JsonBase::toJsonString(m)));
}

void queueVoiceBlock(RemoteOutbox& outbox, int keyId, const char* keySn, int sampleRate, int bits, int channels,
                     const unsigned char* data, int len, int endFlag) {
  AudioStreamData m;
  m.packetId = outbox.nextPacketId();
  m.keyId = keyId;
  m.keySn = keySn ? keySn : "";
  m.sampleRate = sampleRate;
  m.bits = bits;
  m.channel = channels;
  m.endFlag = endFlag;
  m.data = base64Encode(data, data && len > 0 ? static_cast<std::size_t>(len) : 0);
  m.dataLen = static_cast<int>(m.data.size());
  outbox.queueEvent(m.packetId, buildFrame(JsonBaseHelper::JsonBase::toJsonString(m)), PendingFrame::kVoice);
}

}  // namespace keypad
