#include "keypadsdk/audio_packet_worker.h"

#include "keypadsdk/keypad_list.h"
#include "keypadsdk/text_utils.h"

namespace keypad {

namespace {
constexpr platform::Millis kWaitMs = 10;  // the longest the worker takes to notice it is stopped
}

bool AudioPacketQueue::push(SharedBuffPtr record) {
  {
    std::lock_guard g(m_);
    if (records_.size() >= limit_) {
      ++dropped_;
      return false;
    }
    records_.push_back(std::move(record));
  }
  signal_.notifyOne();
  return true;
}

SharedBuffPtr AudioPacketQueue::pop(platform::Millis waitMs, int& remaining) {
  std::unique_lock g(m_);
  remaining = 0;
  if (records_.empty() && !stopped_) signal_.waitFor(g, waitMs, [&] { return !records_.empty() || stopped_; });
  if (records_.empty()) return nullptr;
  SharedBuffPtr record = std::move(records_.front());
  records_.pop_front();
  remaining = static_cast<int>(records_.size());
  return record;
}

void AudioPacketQueue::stopWaits() {
  {
    std::lock_guard g(m_);
    stopped_ = true;
  }
  signal_.notifyAll();
}

std::size_t AudioPacketQueue::size() {
  std::lock_guard g(m_);
  return records_.size();
}

CAudioPacketProcessWorker::CAudioPacketProcessWorker(KeypadList& keypads, AudioPacketQueue& queue, LogLine log)
    : keypads_(keypads), queue_(queue), log_(std::move(log)) {}

CAudioPacketProcessWorker::~CAudioPacketProcessWorker() {
  running_ = false;
  queue_.stopWaits();
  join();
}

void CAudioPacketProcessWorker::run() {
  setThreadName("packProc");
  bool reporting = false;
  while (running_) {
    int remaining = 0;
    SharedBuffPtr record = queue_.pop(kWaitMs, remaining);
    if (showQueueSize.exchange(false)) {
      if (log_)
        log_(formatString("debug start show queue size=%d, dropped=%llu\n", remaining,
                          static_cast<unsigned long long>(queue_.dropped())));
      reporting = true;
    }
    if (reporting && remaining == 0) {
      if (log_) log_(formatString("debug end show queue size=%d\n", 0));
      reporting = false;
    }
    if (!record) continue;
    handle(*record);
    ++handled_;
  }
}

void CAudioPacketProcessWorker::handle(const SharedBuff& record) {
  auto bytes = record.usedBytes();
  if (bytes.size() < CPolvaneKeypad::kRecordBytes) return;
  const std::uint32_t snValue = std::uint32_t{bytes[1]} << 24 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 8 | bytes[4];
  auto keypad = keypads_.find(formatString("%010u", snValue));
  if (!keypad) return;
  switch (bytes[0]) {
    case 0x95: keypad->onVoiceSegment(bytes); break;
    case 0x97: keypad->onVoiceSegment97(bytes); break;
    case 0x98: keypad->onVoicePacket98(bytes); break;
    case 0x9B: keypad->onMediaPacket(bytes); break;
    case 0x9C: keypad->onMediaPacket2(bytes); break;
    default: break;
  }
}

}  // namespace keypad
