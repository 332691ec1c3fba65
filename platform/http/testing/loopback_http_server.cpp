#include "platform/testing/loopback_http_server.h"

#include <stdexcept>

#include "platform/thread.h"

namespace platform::testing {

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, Answer> answers) : answers_(std::move(answers)) {
  net::SocketError error;
  auto listener = net::TcpListener::open(net::Ipv4Address::loopback(), 0, 8, &error);
  if (!listener) throw std::runtime_error("cannot listen on loopback: " + error.text());
  listener_ = std::move(*listener);
  thread_ = platform::startThread("http-test-server", [this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stopping_ = true;
  listener_.shutdown();  // wakes the waiting accept
  thread_.join();
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(listener_.port()) + path;
}

void LoopbackHttpServer::serve() {
  for (;;) {
    if (listener_.waitPending(kInfinite) < 0 || stopping_) return;
    auto link = listener_.accept();
    if (!link) continue;
    std::string request;
    std::uint8_t buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      if (link->waitReadable(kInfinite) < 0) break;
      auto got = link->read(buf);
      if (got.status == net::TcpConnection::ReadStatus::nothing) continue;
      if (got.status != net::TcpConnection::ReadStatus::data) break;
      request.append(reinterpret_cast<const char*>(buf), got.size);
    }
    // "GET <path> HTTP/1.1"
    std::string path;
    std::size_t sp1 = request.find(' ');
    std::size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    if (sp2 != std::string::npos) path = request.substr(sp1 + 1, sp2 - sp1 - 1);
    auto it = answers_.find(path);
    Answer answer = it == answers_.end() ? Answer{404, "not found"} : it->second;
    std::string reply = "HTTP/1.0 " + std::to_string(answer.status) + " X\r\nContent-Length: " +
                        std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    link->writeAll({reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()});
  }
}

}  // namespace platform::testing
