#pragma once
// TCP over IPv4: a listener and a connection. Every wait goes through the clock seam.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/net/ipv4_address.h"
#include "platform/net/unique_fd.h"

namespace platform::net {

// Why a socket could not be set up: the step that failed and its errno (0 for a time-out).
struct SocketError {
  enum Step { none, create, bind, listen, connect, timeout } step = none;
  int code = 0;
  std::string text() const;
};

// Keepalive probes: a pulled cable is noticed after idle + interval * count seconds.
struct KeepAlive {
  int idleSeconds = 10;
  int intervalSeconds = 5;
  int count = 3;
};

class TcpConnection {
 public:
  enum class ReadStatus { data, nothing, closed, failed };
  struct ReadResult {
    ReadStatus status = ReadStatus::nothing;
    std::size_t size = 0;  // bytes read, for data
    int error = 0;         // errno, for failed
  };
  enum Blocking : bool { kBlocking = false, kNonBlocking = true };

  TcpConnection() = default;
  explicit TcpConnection(UniqueFd fd) : fd_(std::move(fd)) {}

  // Connects within `timeoutMs` (on the clock seam). The descriptor stays non-blocking when
  // `mode` asks for it, else it is made blocking again once connected.
  static std::optional<TcpConnection> connect(Ipv4Address address, int port, Millis timeoutMs,
                                              Blocking mode = kBlocking, SocketError* error = nullptr);

  bool valid() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }

  void setNoDelay();
  void setKeepAlive(const KeepAlive& k);
  // Accepted connections are blocking; a writer that bounds its stalls (writeAll's stallMs)
  // needs the non-blocking mode, where a full send buffer is waited for on the clock.
  void setBlocking(Blocking mode);
  // The address of the other end (nullopt when it is gone).
  std::optional<Ipv4Address> peer() const;

  // Writes every byte or fails: a partial frame would corrupt the stream. A full send buffer
  // is waited for at most `stallMs` in all (on the clock seam; kInfinite: no limit).
  bool writeAll(std::span<const std::uint8_t> bytes, Millis stallMs = kInfinite);
  // Bytes written that the peer has not acknowledged yet (on loopback: not yet in its
  // receive queue); 0 when the connection is gone.
  std::size_t unacknowledgedBytes() const;
  // Reads what has arrived, never waiting.
  ReadResult read(std::span<std::uint8_t> into);
  // Waits for bytes (or the end) up to `timeoutMs`: 1 ready, 0 time-out, -1 error.
  int waitReadable(Millis timeoutMs) const;

  // Ends both directions: a thread waiting to read wakes and reads the end. The descriptor
  // stays owned until close() or destruction.
  void shutdown();
  void close() { fd_.reset(); }

 private:
  UniqueFd fd_;
};

class TcpListener {
 public:
  TcpListener() = default;

  // Listens on `address`:`port` (0: a free port) with SO_REUSEADDR, so a start right after a
  // stop does not fail on the previous run's lingering connections.
  static std::optional<TcpListener> open(Ipv4Address address, int port, int backlog = 10,
                                         SocketError* error = nullptr);

  bool valid() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }
  int port() const { return port_; }

  // Takes one waiting connection without waiting; nullopt when none is there (or the listener
  // was shut down). `peer` receives the other end's address.
  std::optional<TcpConnection> accept(Ipv4Address* peer = nullptr);
  // Waits up to `timeoutMs` for a connection (on the clock seam): 1 ready, 0 time-out, -1 error.
  int waitPending(Millis timeoutMs) const;
  // Wakes every thread waiting on this listener; accepting ends.
  void shutdown();

 private:
  UniqueFd fd_;
  int port_ = 0;
};

// Two connected ends of a local stream (a socket pair), standing in for a network connection
// where a test or benchmark plays both ends in one process.
std::pair<TcpConnection, TcpConnection> localStreamPair();

}  // namespace platform::net
