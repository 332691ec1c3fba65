#include "socket_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "ap_log.h"
#include "client_registry.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "tcp_client.h"

namespace quillet::ap {

SocketServer::SocketServer(PenLink& owner, ClientRegistry& registry, ApSettings settings)
    : owner_(owner), registry_(registry), settings_(std::move(settings)) {}

SocketServer::~SocketServer() {
  stop();
  if (listenFd_ >= 0) ::close(listenFd_);
}

bool SocketServer::Listen() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (listenFd_ < 0) {
    LogError("create socket error GLE=%d", errno);
    return false;
  }
  // A start right after a stop must not fail on the previous run's lingering connections.
  int on = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr = settings_.bindAddress;
  addr.sin_port = htons(static_cast<std::uint16_t>(settings_.port));
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    LogError("Socket bind failed, error = %d", errno);
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  if (::listen(listenFd_, 10) != 0) {
    LogError("Socket listen failed, error = %d", errno);
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  boundPort_ = ntohs(addr.sin_port);
  return true;
}

void SocketServer::start() {
  running_ = true;
  thread_ = platform::startThread("ApSocketServer", [this] { Run(); });
}

void SocketServer::Run() { AcceptLoop(); }

void SocketServer::AcceptLoop() {
  while (running_) {
    pollfd p{listenFd_, POLLIN, 0};
    int r = platform::clock().poll(&p, 1, -1);
    if (!running_) break;
    if (r < 0 && errno != EINTR) break;
    if (r <= 0) continue;
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    reapFinished();
    if (acceptMode_ != 1 || fd < 0) continue;
    if (!settings_.allows(peer.sin_addr)) {
      char text[INET_ADDRSTRLEN] = "";
      inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
      LogError("Access point %s refused: not in QUILLET_AP_ALLOW", text);
      ::close(fd);
      continue;
    }
    auto client = std::make_unique<TcpClient>(fd, owner_, registry_, nextClientIndex_++);
    TcpClient* c = client.get();
    registry_.add(c);
    {
      std::lock_guard g(clientsMutex_);
      clients_.push_back(std::move(client));
    }
    c->start();
  }
}

void SocketServer::reapFinished() {
  std::list<std::unique_ptr<TcpClient>> done;
  {
    std::lock_guard g(clientsMutex_);
    for (auto it = clients_.begin(); it != clients_.end();) {
      if ((*it)->finished()) {
        done.push_back(std::move(*it));
        it = clients_.erase(it);
      } else {
        ++it;
      }
    }
  }
  done.clear();  // joins the ended threads
}

void SocketServer::stop() {
  running_ = false;
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);  // wakes the accept thread
  if (thread_.joinable()) thread_.join();
  // Connections accepted while the stop began are closed as well.
  registry_.CloseAll();
  std::list<std::unique_ptr<TcpClient>> all;
  {
    std::lock_guard g(clientsMutex_);
    all.swap(clients_);
  }
  all.clear();  // each joins its reader thread, which delivers its disconnect event
}

}  // namespace quillet::ap
