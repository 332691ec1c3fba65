// A host program that ends while the SDK works, for the exit tests:
//   exit_host <scenario> <log folder>
// It connects a simulated network base (loopback), whose keypads answer every 20 ms in the
// key-callback and answering scenarios, then:
//   key-callback      calls exit(0) in the key callback (a base session's receive thread)
//   vote-callback     starts a vote and calls exit(0) in the vote callback (its command thread)
//   connect-callback  calls exit(0) in the connect callback (the dispatcher)
//   answering         returns from main while the keypads answer, printing "RETURN <ns>" (the
//                     monotonic clock) just before
//   export-at-exit    calls exit(0) while a second host thread keeps calling logging exports
//   voice-at-exit     records a voice keypad's first stream (WAV), prints "FIRST <path>", then
//                     calls exit(0) while the keypad's second stream holds frames not yet written
// Exits with 0 when the SDK let the process end; 2 to 8 when the set-up failed.
#include <dlfcn.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "keypadsdk/testing/base_station_sim.h"
#include "keypadsdk/testing/keypad_reports.h"

namespace {

std::string scenario;
std::atomic<bool> connected{false}, voting{false};
std::mutex firstLock;
std::string firstRecording;  // under firstLock

extern "C" int onConnect(int, int, const char* info) {
  if (std::strcmp(info, "1") == 0) {
    if (scenario == "connect-callback") std::exit(0);
    connected = true;
  }
  return 0;
}
extern "C" void onKey(int, int, const char*, int mode, float, const char* info) {
  if (scenario == "key-callback") std::exit(0);
  if (mode == 10) {
    std::lock_guard g(firstLock);
    firstRecording = info;
  }
}
extern "C" void onVote(int, int mode, const char* info) {
  if (scenario == "vote-callback") std::exit(0);
  if (mode == 16 && std::strcmp(info, "1") == 0) voting = true;
}

// A voice keypad's 0x95 records: segment `segment` of 12 frames (8 pieces of 48 bytes), the
// pieces `from` to `to` (1 to 8); segment 0 is the stop signal.
std::vector<keypad::sim::Bytes> voiceSegment(std::uint32_t sn, int segment, int from, int to) {
  std::vector<keypad::sim::Bytes> records;
  for (int p = from; p <= to; ++p) {
    keypad::sim::Bytes r(60, 0);
    r[0] = 0x95;
    for (int i = 0; i < 4; ++i) r[1 + i] = static_cast<std::uint8_t>(sn >> (24 - 8 * i));
    r[5] = 9;  // key id
    r[7] = static_cast<std::uint8_t>(segment);
    if (segment != 0) {
      r[8] = 48;
      r[9] = static_cast<std::uint8_t>(8 << 4 | p);
      for (int i = 0; i < 48; ++i) r[10 + i] = static_cast<std::uint8_t>(p * 48 + i);
    }
    records.push_back(r);
  }
  return records;
}

long long monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  prctl(PR_SET_DUMPABLE, 0);  // no core files from the tests
  scenario = argv[1];
  const std::string folder = argv[2];

  // The base and its keypads are never destroyed: they answer until the process ends.
  auto* base = new keypad::sim::BaseStationSim(3);
  auto* server = new keypad::sim::SimTcpServer(std::shared_ptr<keypad::sim::BaseStationSim>(base, [](auto*) {}));
  ::setenv("POLVANE_BASE_PORT", std::to_string(server->port()).c_str(), 1);
  if (scenario == "key-callback" || scenario == "answering") {
    std::thread([base] {
      for (std::uint8_t seq = 1;; seq = static_cast<std::uint8_t>(seq % 9 + 1)) {
        base->inject(keypad::sim::keypadReport(3, seq, 1, {0, 7, 1}));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }).detach();
  }

  void* lib = dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  auto fn = [lib](const char* name) { return dlsym(lib, name); };
  auto setConfig = reinterpret_cast<void (*)(int, const char*)>(fn("SetSDKConfig"));
  auto setLogOn = reinterpret_cast<int (*)(int)>(fn("SetLogOn"));
  auto connect = reinterpret_cast<int (*)(int, const char*)>(fn("Connect"));
  auto voteStart2 = reinterpret_cast<int (*)(int, int, const char*)>(fn("VoteStart2"));
  auto check = reinterpret_cast<int (*)()>(fn("CheckBaseConnection"));
  auto setConnect = reinterpret_cast<void* (*)(void*)>(fn("SetConnectEventCallBack"));
  auto setKey = reinterpret_cast<void* (*)(void*)>(fn("SetKeyEventCallBack"));
  auto setVote = reinterpret_cast<void* (*)(void*)>(fn("SetVoteEventCallBack"));
  auto setAudioFormat = reinterpret_cast<int (*)(int)>(fn("setAudioFormat"));
  if (!setAudioFormat || !setConfig || !setLogOn || !connect || !voteStart2 || !check || !setConnect || !setKey || !setVote) return 4;
  setConfig(100, (folder + "/PolvaneSDKV2.log").c_str());
  setConfig(1, "");  // the sanitizers keep their own signal handling
  setConnect(reinterpret_cast<void*>(onConnect));
  setKey(reinterpret_cast<void*>(onKey));
  setVote(reinterpret_cast<void*>(onVote));
  setLogOn(1);
  connect(2, "127.0.0.1");
  for (int i = 0; i < 3000 && !connected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!connected) return 5;

  if (scenario == "vote-callback") voteStart2(3, 1, "4");
  if (scenario == "voice-at-exit") {
    setAudioFormat(2);  // WAV: its header gets the sizes when the recording ends
    voteStart2(3, 16, "1,0,0,0,0,0");
    for (int i = 0; i < 3000 && !voting; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto sn = static_cast<std::uint32_t>(30000000 + getpid() % 1000000);
    std::uint8_t seq = 100;
    // Held reports travel only in answers to the SDK's requests, so none arrives twice (a
    // report pushed at once could also ride on a poll's answer that crossed it).
    auto send = [&](const std::vector<keypad::sim::Bytes>& records) {
      base->queueReport(keypad::sim::tenAnswerReport(3, seq++, records), true);
    };
    send(voiceSegment(sn, 1, 1, 8));
    send(voiceSegment(sn, 0, 1, 1));
    std::string first;
    for (int i = 0; i < 3000 && first.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::lock_guard g(firstLock);
      first = firstRecording;
    }
    if (first.empty()) return 7;
    std::printf("FIRST %s\n", first.c_str());
    std::fflush(stdout);
    // The second stream's segment misses its last piece: its frames wait in the keypad.
    send(voiceSegment(sn, 1, 1, 7));
    // Acknowledged means the SDK has read it: its frames are in the keypad.
    for (int i = 0; i < 3000 && base->pendingReports() != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (base->pendingReports() != 0) return 8;
    std::exit(0);
  }
  if (scenario == "export-at-exit") {
    std::thread([voteStart2, check] {
      for (;;) {
        voteStart2(3, 1, "4");
        check();
      }
    }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::exit(0);
  }
  if (scenario == "answering") {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf("RETURN %lld\n", monotonicNs());
    std::fflush(stdout);
    return 0;
  }
  // The callback scenarios end in their callback.
  std::this_thread::sleep_for(std::chrono::seconds(30));
  return 6;
}
