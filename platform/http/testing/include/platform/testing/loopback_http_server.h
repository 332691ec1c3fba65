#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for tests: answers GETs from a fixed table of paths,
// one connection at a time, on its own thread, until destroyed.

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "platform/net/tcp.h"

namespace platform::testing {

class LoopbackHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };
  // Paths missing from the table answer 404.
  explicit LoopbackHttpServer(std::map<std::string, Answer> answers);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port>" followed by the path.
  std::string Url(const std::string& path) const;

 private:
  void serve();
  std::map<std::string, Answer> answers_;
  platform::net::TcpListener listener_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace platform::testing
