#include "keypadsdk/remote_frame.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace keypad {
namespace {
std::atomic<bool> quiet{false};

bool isFrameStart(const std::uint8_t* h) { return h[0] == 0xF5 && h[1] == 0xAA && h[2] == 0xCC; }
}  // namespace

void remotePrint(const char* format, ...) {
  if (quiet) return;
  va_list ap;
  va_start(ap, format);
  std::vprintf(format, ap);
  va_end(ap);
  std::fflush(stdout);
}

void setRemotePrintQuiet(bool q) { quiet = q; }

SharedBuffPtr buildFrame(std::string_view text) {
  if (text.size() > kMaxRemoteBody) {
    remotePrint("message of %zu bytes is too long for a frame, dropped\n", text.size());
    return nullptr;
  }
  SharedBuffPtr frame = BuffPool::blockPool().acquire(text.size() + kRemoteHeaderSize + 1);
  std::uint8_t* p = frame->data();
  const auto n = static_cast<std::uint32_t>(text.size());
  p[0] = 0xF5;
  p[1] = 0xAA;
  p[2] = 0xCC;
  p[3] = static_cast<std::uint8_t>(n >> 16);
  p[4] = static_cast<std::uint8_t>(n >> 8);
  p[5] = static_cast<std::uint8_t>(n);
  if (!text.empty()) std::memcpy(p + kRemoteHeaderSize, text.data(), text.size());
  frame->used = text.size() + kRemoteHeaderSize;
  return frame;
}

void RemoteFrameReader::growBody(std::size_t needed) {
  if (body_->capacity() >= needed) return;
  // Doubling, never past the announced length: memory follows the bytes that came, so a
  // header announcing 16 MiB that nothing follows costs nothing.
  SharedBuffPtr larger = BuffPool::blockPool().acquire(std::min(bodyLength_, std::max(needed, 2 * body_->capacity())));
  std::memcpy(larger->data(), body_->data(), body_->used);
  larger->used = body_->used;
  body_ = std::move(larger);
}

void RemoteFrameReader::reset() {
  expectingHeader_ = true;
  skipping_ = false;
  std::memset(header_, 0, sizeof header_);
  headerCount_ = 0;
  headerGathering_ = false;
  bodyLength_ = bodyRemaining_ = 0;
  if (body_) {
    // Only the filled part can be non-zero: the rest was never written since the last reset.
    std::memset(body_->data(), 0, body_->used);
    body_->used = 0;
  }
}

void RemoteFrameReader::readFrames(const std::uint8_t* p, std::size_t n, const Handler& handler) {
  if (!p) return;
  while (n > 0) {
    if (expectingHeader_) {
      const std::uint8_t* candidate;
      bool gathered = false;
      if (n < kRemoteHeaderSize || headerGathering_) {
        const std::size_t k = std::min(kRemoteHeaderSize - headerCount_, n);
        std::memcpy(header_ + headerCount_, p, k);
        headerCount_ += k;
        p += k;
        n -= k;
        headerGathering_ = true;
        if (headerCount_ < kRemoteHeaderSize) return;  // the next chunk continues the header
        candidate = header_;
        gathered = true;
      } else {
        candidate = p;
      }
      if (!isFrameStart(candidate)) {
        // One line per run of bytes that start no frame, at its first byte: a stream of noise
        // would otherwise write a line per byte to the host's standard output.
        if (!skipping_)
          remotePrint("recv data, buf verify head failed, head[0]=%02x, head[1]=%02x, head[2]=%02x\n", candidate[0],
                      candidate[1], candidate[2]);
        skipping_ = true;
        if (gathered) {
          // The next input byte completes a new candidate.
          std::memmove(header_, header_ + 1, kRemoteHeaderSize - 1);
          header_[kRemoteHeaderSize - 1] = 0;
          headerCount_ = kRemoteHeaderSize - 1;
        } else {
          ++p;
          --n;
        }
        continue;
      }
      skipping_ = false;
      const std::size_t length = (std::size_t{candidate[3]} << 16) | (std::size_t{candidate[4]} << 8) | candidate[5];
      if (!gathered) {
        p += kRemoteHeaderSize;
        n -= kRemoteHeaderSize;
      }
      expectingHeader_ = false;
      bodyLength_ = bodyRemaining_ = length;
      std::memset(header_, 0, sizeof header_);
      headerCount_ = 0;
      headerGathering_ = false;
      if (!body_) body_ = BuffPool::blockPool().acquire(std::min(bodyLength_, kFirstBodyBlock));
    }
    const std::size_t k = std::min(n, bodyRemaining_);
    if (k) {
      growBody(body_->used + k);
      std::memcpy(body_->data() + body_->used, p, k);
    }
    body_->used += k;
    bodyRemaining_ -= k;
    p += k;
    n -= k;
    if (bodyRemaining_ == 0) {
      handler(body_->usedBytes());
      reset();
    }
  }
}

}  // namespace keypad
