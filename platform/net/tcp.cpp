#include "platform/net/tcp.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/net/poll_set.h"

namespace platform::net {
namespace {

sockaddr_in socketAddress(Ipv4Address address, int port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port));
  sa.sin_addr.s_addr = address.networkOrder();
  return sa;
}

template <typename Result>
Result fail(SocketError* error, SocketError::Step step, int code) {
  if (error) *error = SocketError{step, code};
  return Result{};
}

void setOption(int fd, int level, int name, int value) { ::setsockopt(fd, level, name, &value, sizeof value); }

}  // namespace

std::string SocketError::text() const {
  static const char* const steps[] = {"", "socket", "bind", "listen", "connect", "connect"};
  if (step == timeout) return "connect: timed out";
  return std::string(steps[step]) + ": " + std::strerror(code);
}

// ---- connection -------------------------------------------------------------------------------

std::optional<TcpConnection> TcpConnection::connect(Ipv4Address address, int port, Millis timeoutMs, Blocking mode,
                                                    SocketError* error) {
  using R = std::optional<TcpConnection>;
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) return fail<R>(error, SocketError::create, errno);
  sockaddr_in sa = socketAddress(address, port);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    if (errno != EINPROGRESS) return fail<R>(error, SocketError::connect, errno);
    PollSet set;
    set.add(fd.get(), PollSet::kWrite);
    int r = set.wait(timeoutMs);
    if (r == 0) return fail<R>(error, SocketError::timeout, 0);
    if (r < 0) return fail<R>(error, SocketError::connect, errno);
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err != 0) return fail<R>(error, SocketError::connect, err);
  }
  if (mode == kBlocking) ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return TcpConnection(std::move(fd));
}

void TcpConnection::setNoDelay() { setOption(fd(), IPPROTO_TCP, TCP_NODELAY, 1); }

void TcpConnection::setBlocking(Blocking mode) {
  if (!valid()) return;
  const int flags = ::fcntl(fd(), F_GETFL);
  ::fcntl(fd(), F_SETFL, mode == kNonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

void TcpConnection::setKeepAlive(const KeepAlive& k) {
  setOption(fd(), SOL_SOCKET, SO_KEEPALIVE, 1);
  setOption(fd(), IPPROTO_TCP, TCP_KEEPIDLE, k.idleSeconds);
  setOption(fd(), IPPROTO_TCP, TCP_KEEPINTVL, k.intervalSeconds);
  setOption(fd(), IPPROTO_TCP, TCP_KEEPCNT, k.count);
}

std::optional<Ipv4Address> TcpConnection::peer() const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getpeername(fd(), reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET)
    return std::nullopt;
  return Ipv4Address::fromNetworkOrder(sa.sin_addr.s_addr);
}

bool TcpConnection::writeAll(std::span<const std::uint8_t> bytes, Millis stallMs) {
  if (!valid()) return false;
  const Millis deadline = stallMs == kInfinite ? kInfinite : platform::nowMs() + stallMs;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const Millis left = deadline == kInfinite ? kInfinite : deadline - platform::nowMs();
      if (left <= 0) return false;
      PollSet set;
      set.add(fd(), PollSet::kWrite);
      if (set.wait(left) == 1 && !set.broken(0)) continue;
    }
    return false;
  }
  return true;
}

TcpConnection::ReadResult TcpConnection::read(std::span<std::uint8_t> into) {
  if (!valid()) return {ReadStatus::failed, 0, EBADF};
  if (into.empty()) return {};
  for (;;) {
    ssize_t n = ::recv(fd(), into.data(), into.size(), MSG_DONTWAIT);
    if (n > 0) return {ReadStatus::data, static_cast<std::size_t>(n), 0};
    if (n == 0) return {ReadStatus::closed, 0, 0};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
    return {ReadStatus::failed, 0, errno};
  }
}

std::size_t TcpConnection::unacknowledgedBytes() const {
  int queued = 0;
  if (!valid() || ::ioctl(fd(), SIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}

int TcpConnection::waitReadable(Millis timeoutMs) const { return net::waitReadable(fd(), timeoutMs); }

void TcpConnection::shutdown() {
  if (valid()) ::shutdown(fd(), SHUT_RDWR);
}

// ---- listener ---------------------------------------------------------------------------------

std::optional<TcpListener> TcpListener::open(Ipv4Address address, int port, int backlog, SocketError* error) {
  using R = std::optional<TcpListener>;
  TcpListener l;
  l.fd_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
  if (!l.fd_) return fail<R>(error, SocketError::create, errno);
  setOption(l.fd(), SOL_SOCKET, SO_REUSEADDR, 1);
  sockaddr_in sa = socketAddress(address, port);
  if (::bind(l.fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
    return fail<R>(error, SocketError::bind, errno);
  if (::listen(l.fd(), backlog) != 0) return fail<R>(error, SocketError::listen, errno);
  socklen_t len = sizeof sa;
  ::getsockname(l.fd(), reinterpret_cast<sockaddr*>(&sa), &len);
  l.port_ = ntohs(sa.sin_port);
  return l;
}

std::optional<TcpConnection> TcpListener::accept(Ipv4Address* peer) {
  if (!valid()) return std::nullopt;
  for (;;) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // The accepted descriptor is blocking: readers use TcpConnection::read, which never waits.
    int fd = ::accept4(this->fd(), reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
    if (fd < 0 && errno == EINTR) continue;
    if (fd < 0) return std::nullopt;
    if (peer) *peer = Ipv4Address::fromNetworkOrder(sa.sin_addr.s_addr);
    return TcpConnection(UniqueFd(fd));
  }
}

int TcpListener::waitPending(Millis timeoutMs) const { return net::waitReadable(fd(), timeoutMs); }

void TcpListener::shutdown() {
  if (valid()) ::shutdown(fd(), SHUT_RDWR);
}

std::pair<TcpConnection, TcpConnection> localStreamPair() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    throw std::system_error(errno, std::generic_category(), "socketpair");
  return {TcpConnection(UniqueFd(fds[0])), TcpConnection(UniqueFd(fds[1]))};
}

}  // namespace platform::net
