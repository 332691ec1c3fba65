#pragma once
// Frames of the remote service, both directions: F5 AA CC, the body length as 24 bits big
// endian, then the body (one JSON text). No checksum, nothing between frames.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "keypadsdk/buff_pool.h"

namespace keypad {

inline constexpr std::size_t kRemoteHeaderSize = 6;
// The largest body the 24-bit length can describe.
inline constexpr std::size_t kMaxRemoteBody = 0xFFFFFF;

// Prints a diagnostic line of the remote service on standard output, unless silenced (the
// fuzz targets silence it).
void remotePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setRemotePrintQuiet(bool quiet);

// A pooled block holding header and body (used length = body + 6), or null for a body too
// long for the length field (logged and dropped rather than framed with a cut length).
SharedBuffPtr buildFrame(std::string_view text);

// Cuts a received byte stream into bodies, however the stream is split into reads. Bytes that
// do not start a header are skipped one at a time. The body buffer is one pooled block, kept
// from message to message and grown as the body's bytes arrive, up to the announced length
// (at most kMaxRemoteBody).
class RemoteFrameReader {
 public:
  using Handler = std::function<void(std::span<const std::uint8_t> body)>;

  // Calls `handler` once per body completed by this chunk, in stream order; the handler runs
  // to its end before the reader goes on.
  void readFrames(const std::uint8_t* chunk, std::size_t count, const Handler& handler);
  // Forgets a header or body left unfinished: a new connection's stream starts with a header.
  void reset();

 private:
  static constexpr std::size_t kFirstBodyBlock = 1280;  // the pool's larger block
  // Room in the body for `needed` bytes.
  void growBody(std::size_t needed);

  bool expectingHeader_ = true;
  std::uint8_t header_[kRemoteHeaderSize] = {};
  std::size_t headerCount_ = 0;
  bool headerGathering_ = false;
  bool skipping_ = false;  // inside a run of bytes that start no frame (said once)
  std::size_t bodyLength_ = 0;
  std::size_t bodyRemaining_ = 0;
  SharedBuffPtr body_;
};

}  // namespace keypad
