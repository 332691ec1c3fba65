#pragma once
// Bytes received from an access point and not yet parsed. The frame parser consumes from the
// front and keeps at most one incomplete frame, so the buffer stays within one receive plus
// one frame; a hard cap guards against any other growth.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "ap_frame.h"

namespace quillet::ap {

class ReceiveBuffer {
 public:
  static constexpr std::size_t kInitialCapacity = 1024;
  static constexpr std::size_t kMaxCapacity = 16 * 1024;

  ReceiveBuffer() : storage_(kInitialCapacity) {}

  // Appends received bytes. Returns false (and drops the unread bytes) when the buffer would
  // grow past its cap, which a well-behaved peer never causes.
  bool append(std::span<const std::uint8_t> bytes);

  std::span<const std::uint8_t> unread() const { return {storage_.data() + readPos_, count_}; }
  void consume(std::size_t n);
  std::size_t capacity() const { return storage_.size(); }
  std::size_t size() const { return count_; }

 private:
  std::vector<std::uint8_t> storage_;
  std::size_t readPos_ = 0;
  std::size_t count_ = 0;
};

// What the parser met, besides whole frames.
enum class ParseProblem { syncError, checkError };

// Parses every whole frame in the buffer, calling onFrame for each good one and onProblem for
// a dropped byte (wrong sync) or a dropped frame (wrong check byte). A frame with a wrong check
// byte is dropped whole and parsing goes on with the bytes behind it.
void parseFrames(ReceiveBuffer& buffer, const std::function<void(const ApFrame&)>& onFrame,
                 const std::function<void(ParseProblem)>& onProblem);

}  // namespace quillet::ap
