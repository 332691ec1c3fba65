// SendMessage round trips to a window of another process (median and p99 per round trip),
// beside a raw round trip of one packet over a Unix-domain socket to the same peer, as the
// floor the window layer adds its registry look-up, queueing and thread hand-over to.
//
// The benchmark starts itself again as the peer (argument "--peer"), which owns the window
// and echoes packets on a socket; both live in a runtime folder of their own.
//
// Registry look-ups beside them: each use of the registry first makes sure the folder's file is
// still the one mapped (a logout and a login make it anew). Asking the file system at every use
// (a stat of the file's path) cost IsOwnWindow 43 ns -> 1.6-3 µs, IsWindow of another process's
// window 10 -> 12-16 µs and the send's median 38 -> 48 µs; asking it at most every 100 ms of the
// clock costs a clock read: IsOwnWindow 43 -> 69 ns, IsWindow 9.8-10.2 µs either way, the send's
// median 26-35 µs either way (old and new binaries alternated, three runs each, load 9 on 8
// cores).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core_testing/child_process.h"
#include "platform/folders.h"
#include "platform/main_loop.h"
#include "platform/win/windows.h"

namespace {

using namespace platform::win;

constexpr const char* kPeerClass = "TBenchPeer";

std::string echoPath() { return platform::folders::runtime() + "/bench-echo.sock"; }

// The peer: a window answering WM_USER with wParam + 1, and an echo socket served on a thread.
int runPeer(int readyFd) {
  platform::MainLoop loop;
  loop.quitOnSignals();
  HWND w = CreateWindow(kPeerClass, "", [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT { return wp + 1; });
  int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = echoPath();
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ::unlink(path.c_str());
  if (!w || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 4) != 0) return 1;
  std::thread([listener] {
    for (;;) {
      int c = ::accept(listener, nullptr, nullptr);
      if (c < 0) return;
      char buf[64];
      ssize_t n;
      while ((n = ::recv(c, buf, sizeof buf, 0)) > 0)
        if (::send(c, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
      ::close(c);
    }
  }).detach();
  char one = 1;
  if (::write(readyFd, &one, 1) != 1) return 1;
  return loop.run();
}

struct Peer {
  pid_t pid = -1;
  HWND window = 0;
};

Peer& peer() {
  static Peer p;
  return p;
}

void addLatencyCounters(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_SendMessageBetweenProcesses(benchmark::State& state) {
  std::vector<double> us;
  us.reserve(1 << 16);
  WPARAM i = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    LRESULT r = SendMessage(peer().window, WM_USER, i, 0);
    auto t1 = std::chrono::steady_clock::now();
    if (r != static_cast<LRESULT>(i + 1)) {
      state.SkipWithError("wrong answer");
      break;
    }
    ++i;
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  addLatencyCounters(state, us);
}
BENCHMARK(BM_SendMessageBetweenProcesses);

void BM_RawUnixSocketRoundTrip(benchmark::State& state) {
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = echoPath();
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    state.SkipWithError("no echo peer");
    ::close(fd);
    return;
  }
  std::vector<double> us;
  us.reserve(1 << 16);
  char frame[40] = {1}, back[40];
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (::send(fd, frame, sizeof frame, 0) != sizeof frame || ::recv(fd, back, sizeof back, 0) != sizeof back) {
      state.SkipWithError("echo failed");
      break;
    }
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  addLatencyCounters(state, us);
  ::close(fd);
}
BENCHMARK(BM_RawUnixSocketRoundTrip);

// Registry look-ups, each of which first makes sure the registry is still its folder's file:
// one of our own windows (no file lock), and another process's window (file lock, liveness).
void BM_IsOwnWindow(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(IsOwnWindow(peer().window));
}
BENCHMARK(BM_IsOwnWindow);

void BM_IsWindowOfAnotherProcess(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(IsWindow(peer().window));
}
BENCHMARK(BM_IsWindowOfAnotherProcess);

bool startPeer(const char* self) {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return false;
  // It says it is ready on its descriptor 3, and dies with the bench's main thread.
  peer().pid = platform::testing::StartChild({self, "--peer", "3"}, platform::testing::OwnEnvironment(), {{3, ready[1]}});
  ::close(ready[1]);
  if (peer().pid < 0) {
    ::close(ready[0]);
    return false;
  }
  char c;
  bool ok = ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  peer().window = ok ? FindWindow(kPeerClass) : 0;
  return peer().window != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--peer") return runPeer(std::atoi(argv[2]));
  // A runtime folder of its own, so no running program's windows take part.
  std::string base = platform::folders::temp() + "/win-bench-XXXXXX";
  if (!::mkdtemp(base.data())) return 1;
  ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  if (!startPeer(argv[0])) {
    std::fprintf(stderr, "bench_win_messages: the peer did not start\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::testing::EndChild(peer().pid, std::chrono::seconds(10));
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
  return 0;
}
