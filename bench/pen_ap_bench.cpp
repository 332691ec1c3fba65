// Access-point library: coordinate packages decoded per second through the protocol layer,
// and the latency from a fake access point's send to the coordinate handler on the loopback.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "fake_access_point.h"
#include "pen_link.h"
#include "tcp_client.h"

using namespace quillet::ap;
using testing::FakeAccessPoint;
using testing::PackageBuilder;

namespace {

std::atomic<long> coordinates{0};
void countCoordinate(int64_t, const char*, int, const char*, int, int, int) { ++coordinates; }
DigitalPenAP* benchLink = nullptr;
void beginOnConnect(int64_t, const char* pen, int) { benchLink->beginGetPenData(pen); }

// Packages of 20 relative points each, as a pen streams them while writing.
std::vector<std::vector<std::uint8_t>> strokePackages(int count) {
  std::vector<std::vector<std::uint8_t>> frames;
  for (int i = 0; i < count; ++i) {
    PackageBuilder b;
    for (int p = 0; p < 20; ++p) b.relative(1, -1, 300, 1);
    frames.push_back(b.frame(i & 31));
  }
  return frames;
}

void BM_PackagesThroughProtocol(benchmark::State& state) {
  PenLink link;
  link.setPenCoordinateEventHandlerAP(countCoordinate);
  auto [library, apEnd] = platform::net::localStreamPair();
  const int libraryFd = library.fd();
  FakeAccessPoint ap;
  ap.adopt(std::move(apEnd));
  TcpClient client(std::move(library), link, link.registry(), 100);
  link.registry().add(&client);
  // Identify the pen and start its data, the access point answering on this thread.
  client.GetPenInfo();
  auto pump = [&] {
    std::uint8_t bytes[1024];
    ssize_t n;
    while ((n = ::recv(libraryFd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0)
      client.onReceived({bytes, static_cast<std::size_t>(n)});
  };
  while (auto f = ap.readFrame(0)) {
    ap.answer(*f);
    pump();
  }
  client.BeginData();  // the library is not started here, so the host's command goes direct
  while (auto f = ap.readFrame(0)) {
    ap.answer(*f);
    pump();
  }
  std::vector<std::uint8_t> stream;
  for (auto& f : strokePackages(64)) stream.insert(stream.end(), f.begin(), f.end());
  if (!client.dataOn()) {
    state.SkipWithError("pen data did not start");
    return;
  }
  coordinates = 0;
  for (auto _ : state) {
    for (std::size_t pos = 0; pos < stream.size(); pos += 1024)
      client.onReceived({stream.data() + pos, std::min<std::size_t>(1024, stream.size() - pos)});
  }
  state.SetItemsProcessed(state.iterations() * 64);
  state.counters["coordinates"] = double(coordinates.load());
  client.finish();
}
BENCHMARK(BM_PackagesThroughProtocol);

std::mutex latencyMutex;
std::condition_variable latencyCv;
long seen = 0;
void signalCoordinate(int64_t, const char*, int, const char*, int, int, int) {
  std::lock_guard g(latencyMutex);
  ++seen;
  latencyCv.notify_all();
}

void BM_LoopbackLatency(benchmark::State& state) {
  ::setenv("QUILLET_AP_PORT", std::to_string(testing::freeLoopbackPort()).c_str(), 1);
  PenLink link;
  benchLink = &link;
  link.setPenConnectEventHandlerAP(beginOnConnect);
  link.setPenCoordinateEventHandlerAP(signalCoordinate);
  if (link.startPenAP() != 0) {
    state.SkipWithError("cannot listen");
    return;
  }
  FakeAccessPoint ap;
  if (!ap.connect(link.listeningPort()) || !ap.serveUntilDataOn()) {
    state.SkipWithError("no pen data");
    return;
  }
  std::vector<double> micros;
  int index = 0;
  for (auto _ : state) {
    auto frame = PackageBuilder().absolute(10, 10, 100).frame(index++ & 31);
    long before;
    {
      std::lock_guard g(latencyMutex);
      before = seen;
    }
    auto start = std::chrono::steady_clock::now();
    ap.send(frame);
    std::unique_lock lock(latencyMutex);
    latencyCv.wait(lock, [&] { return seen > before; });
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
  std::thread answer([&] {
    while (auto f = ap.readFrame(2000)) ap.answer(*f);
  });
  link.stopPenAP();
  answer.join();
}
BENCHMARK(BM_LoopbackLatency)->Iterations(2000)->UseRealTime();

}  // namespace
