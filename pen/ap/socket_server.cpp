#include "socket_server.h"

#include <cerrno>

#include "ap_log.h"
#include "client_registry.h"
#include "platform/c_boundary.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "tcp_client.h"

namespace quillet::ap {

SocketServer::SocketServer(PenLink& owner, ClientRegistry& registry, ApSettings settings)
    : owner_(owner), registry_(registry), settings_(std::move(settings)) {}

SocketServer::~SocketServer() { stop(); }

bool SocketServer::Listen() {
  platform::net::SocketError error;
  auto listener = platform::net::TcpListener::open(settings_.bindAddress, settings_.port, 10, &error);
  if (!listener) {
    switch (error.step) {
      case platform::net::SocketError::create:
        LogError("create socket error GLE=%d", error.code);
        break;
      case platform::net::SocketError::bind:
        LogError("Socket bind failed, error = %d", error.code);
        break;
      default:
        LogError("Socket listen failed, error = %d", error.code);
        break;
    }
    return false;
  }
  listener_ = std::move(*listener);
  boundPort_ = listener_.port();
  return true;
}

void SocketServer::start() {
  running_ = true;
  thread_ = platform::startThread("ApSocketServer", [this] { Run(); });
}

void SocketServer::Run() { platform::guardedCall("ApSocketServer", LogBoundaryError, [this] { AcceptLoop(); }); }

void SocketServer::AcceptLoop() {
  while (running_) {
    int r = listener_.waitPending(platform::kInfinite);
    if (!running_) break;
    if (r < 0 && errno != EINTR) break;
    if (r <= 0) continue;
    platform::net::Ipv4Address peer;
    auto link = listener_.accept(&peer);
    reapFinished();
    if (acceptMode_ != 1 || !link) continue;
    if (!settings_.allows(peer)) {
      LogError("Access point %s refused: not in QUILLET_AP_ALLOW", peer.text().c_str());
      continue;  // the connection closes here
    }
    auto client = std::make_unique<TcpClient>(std::move(*link), owner_, registry_, nextClientIndex_++);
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
  listener_.shutdown();  // wakes the accept thread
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
