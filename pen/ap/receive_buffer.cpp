#include "receive_buffer.h"

#include <algorithm>
#include <cstring>

namespace quillet::ap {

bool ReceiveBuffer::append(std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  if (n == 0) return true;
  if (count_ + n > kMaxCapacity) {
    readPos_ = 0;
    count_ = 0;
    return false;
  }
  if (storage_.size() - count_ < n) {
    std::size_t capacity = storage_.size();
    while (capacity - count_ < n) capacity *= 2;
    std::vector<std::uint8_t> grown(std::min(capacity, kMaxCapacity));
    std::memcpy(grown.data(), storage_.data() + readPos_, count_);
    storage_.swap(grown);
    readPos_ = 0;
  } else if (storage_.size() - readPos_ - count_ < n) {
    std::memmove(storage_.data(), storage_.data() + readPos_, count_);
    readPos_ = 0;
  }
  std::memcpy(storage_.data() + readPos_ + count_, bytes.data(), n);
  count_ += n;
  return true;
}

void ReceiveBuffer::consume(std::size_t n) {
  n = std::min(n, count_);
  readPos_ += n;
  count_ -= n;
  if (count_ == 0) readPos_ = 0;
}

void parseFrames(ReceiveBuffer& buffer, const std::function<void(const ApFrame&)>& onFrame,
                 const std::function<void(ParseProblem)>& onProblem) {
  while (buffer.size() >= 3) {
    auto bytes = buffer.unread();
    const std::size_t length = bytes[2];
    const std::size_t whole = length + kFrameOverhead;
    if (bytes.size() < whole) return;  // wait for the rest
    if (bytes[0] != kFrameSync) {
      buffer.consume(1);
      onProblem(ParseProblem::syncError);
      continue;
    }
    auto frame = bytes.first(whole);
    if (crc8(frame.first(whole - 1)) != frame[whole - 1]) {
      buffer.consume(whole);
      onProblem(ParseProblem::checkError);
      continue;
    }
    onFrame(ApFrame{frame[1], frame.subspan(3, length), frame});
    buffer.consume(whole);
  }
}

}  // namespace quillet::ap
