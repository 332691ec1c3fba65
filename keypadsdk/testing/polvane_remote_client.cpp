// The remote service for the demo: a host loads libPolvaneSDK.so and starts its remote service;
// a client connects to it over loopback TCP, drives the SDK with JSON calls (connect the
// simulated base, start and stop a vote, disconnect) and prints every message it receives,
// acknowledging each event with a "ClientAck" and each heartbeat too.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "keypadsdk/remote_frame.h"
#include "keypadsdk/testing/base_station_sim.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/net/tcp.h"
#include "platform/shared_library.h"

namespace {

using platform::net::TcpConnection;

// A loopback port nobody listens on now.
int freePort() {
  auto probe = platform::net::TcpListener::open(platform::net::Ipv4Address::loopback(), 0);
  return probe ? probe->port() : 21334;
}

class RemoteClient {
 public:
  explicit RemoteClient(TcpConnection c) : conn_(std::move(c)) {}

  void call(const std::string& json) {
    std::printf("client: sends %s\n", json.c_str());
    conn_.writeAll(keypad::buildFrame(json)->usedBytes(), 2000);
  }

  // Reads and acknowledges messages until one satisfies `wanted` or `seconds` pass.
  bool await(const std::function<bool(const rapidjson::Document&)>& wanted, int seconds) {
    const platform::Millis end = platform::nowMs() + seconds * 1000;
    for (;;) {
      while (!bodies_.empty()) {
        const std::string body = std::move(bodies_.front());
        bodies_.pop_front();
        rapidjson::Document d;
        d.Parse(body.c_str(), body.size());
        if (!d.IsObject() || !d.HasMember("function") || !d.HasMember("packetId")) continue;
        const std::string function = d["function"].GetString();
        const std::int64_t id = d["packetId"].GetInt64();
        if (function == "Heartbeat") {
          ack(0);  // keeps the connection: a silent client is dropped after 3 s
          continue;
        }
        std::printf("client: received %s\n", body.c_str());
        if (function != "PolvaneAck") {
          ack(id);
          std::printf("client: acknowledged packet %lld\n", static_cast<long long>(id));
        }
        if (wanted(d)) return true;
      }
      const platform::Millis left = end - platform::nowMs();
      if (left <= 0 || conn_.waitReadable(left) <= 0) return false;
      std::uint8_t buf[4096];
      const auto r = conn_.read(buf);
      if (r.status == TcpConnection::ReadStatus::closed || r.status == TcpConnection::ReadStatus::failed) return false;
      reader_.readFrames(buf, r.size, [&](std::span<const std::uint8_t> b) { bodies_.emplace_back(b.begin(), b.end()); });
    }
  }

 private:
  void ack(std::int64_t id) {
    conn_.writeAll(keypad::buildFrame(R"({"function":"ClientAck","packetId":)" + std::to_string(id) + "}")->usedBytes(),
                   2000);
  }

  TcpConnection conn_;
  keypad::RemoteFrameReader reader_;
  std::deque<std::string> bodies_;
};

std::function<bool(const rapidjson::Document&)> event(const char* function, int mode, const char* info) {
  return [=](const rapidjson::Document& d) {
    return std::string(d["function"].GetString()) == function && d.HasMember("mode") && d["mode"].GetInt() == mode &&
           d.HasMember("info") && std::string(d["info"].GetString()) == info;
  };
}

}  // namespace

int main() {
  auto base = std::make_shared<keypad::sim::BaseStationSim>(3);
  keypad::sim::SimTcpServer server(base);
  ::setenv("POLVANE_BASE_PORT", std::to_string(server.port()).c_str(), 1);
  const int port = freePort();
  ::setenv("POLVANE_REMOTE_PORT", std::to_string(port).c_str(), 1);
  std::printf("host: simulated base station 3 listens on 127.0.0.1:%d\n", server.port());

  const std::string path = platform::folders::exeDir() + "/libPolvaneSDK.so";
  platform::SharedLibrary lib = platform::SharedLibrary::load(path);
  if (!lib.loaded()) {
    std::fprintf(stderr, "host: cannot load %s: %s\n", path.c_str(), lib.error().c_str());
    return 1;
  }
  const int started = lib.function<int (*)()>("startTcpService")();
  std::printf("host: startTcpService() = %d (127.0.0.1 port %d)\n", started, port);
  std::fflush(stdout);
  auto conn = TcpConnection::connect(platform::net::Ipv4Address::loopback(), port, 2000);
  if (started != 0 || !conn) {
    std::fprintf(stderr, "client: cannot reach the remote service\n");
    return 1;
  }
  RemoteClient client(std::move(*conn));
  bool ok = true;
  client.call(R"({"function":"Connect","packetId":1,"mode":2,"param":"127.0.0.1"})");
  ok = ok && client.await(event("ConnectEventCallBack", 2, "1"), 20);
  client.call(R"({"function":"VoteStart2","packetId":2,"baseId":3,"mode":10,"param":"4"})");
  ok = ok && client.await(event("VoteEventCallBack", 10, "1"), 20);
  client.call(R"({"function":"VoteStop","packetId":3})");
  ok = ok && client.await(event("VoteEventCallBack", 0, "1"), 20);
  client.call(R"({"function":"Disconnect","packetId":4,"baseId":0})");
  ok = ok && client.await(event("ConnectEventCallBack", 2, "2"), 20);
  std::printf("host: StopTaskAndFree() = %d\n", lib.function<int (*)()>("StopTaskAndFree")());
  lib.unload();
  std::printf("client: %s\n", ok ? "all events arrived" : "an event is missing");
  return ok ? 0 : 1;
}
