#pragma once
// The listener of a start: accepts access points on the configured port, gives each an index
// (100, 101, ... for the life of the server) and a connection thread, and reaps the
// connections whose threads have ended.

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "ap_settings.h"
#include "platform/net/tcp.h"

namespace quillet::ap {

class PenLink;
class ClientRegistry;
class TcpClient;

class SocketServer {
 public:
  SocketServer(PenLink& owner, ClientRegistry& registry, ApSettings settings);
  ~SocketServer();

  // Creates, binds and listens (backlog 10); false after logging the failure.
  bool Listen();
  // Starts the accept thread.
  void start();
  // Ends the accept thread, closes every connection and waits for all their threads: when it
  // returns no thread of this server is left and no event of its connections is delivered.
  void stop();
  int port() const { return boundPort_; }

 private:
  void Run();
  void AcceptLoop();
  void reapFinished();

  PenLink& owner_;
  ClientRegistry& registry_;
  ApSettings settings_;
  platform::net::TcpListener listener_;
  int boundPort_ = 0;
  std::atomic<bool> running_{false};
  int nextClientIndex_ = 100;
  const int acceptMode_ = 1;
  std::mutex clientsMutex_;  // guards clients_
  std::list<std::unique_ptr<TcpClient>> clients_;
  std::thread thread_;
};

}  // namespace quillet::ap
