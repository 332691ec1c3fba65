// A small host of libPolvaneSDK.so for the demo: it serves a simulated base station on a
// loopback port, loads the library from its own folder, connects the base over TCP, reads a
// base parameter the base pushes, writes the base's name and reads it back, starts a vote that
// three keypads answer (two by key id, one by its SN) and stops it, writes and reads a keypad's gold, fetches a keypad's long result, hands a keypad
// its exam answer key, downloads a data table of two texts to a keypad and the base's own firmware, disconnects, then runs a vote in the demo session
// whose keypads answer by themselves, printing every event it receives.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "keypadsdk/testing/base_station_sim.h"
#include "keypadsdk/testing/firmware_sim.h"
#include "keypadsdk/testing/keypad_reports.h"
#include "platform/folders.h"
#include "platform/shared_library.h"

namespace {

std::mutex m;
std::condition_variable cv;
std::vector<std::string> seen;

void note(const std::string& line) {
  std::printf("host: %s\n", line.c_str());
  std::fflush(stdout);
  {
    std::lock_guard g(m);
    seen.push_back(line);
  }
  cv.notify_all();
}

bool awaitEvent(const std::string& line, int seconds) {
  std::unique_lock g(m);
  return cv.wait_for(g, std::chrono::seconds(seconds), [&] {
    for (const auto& s : seen)
      if (s == line) return true;
    return false;
  });
}

extern "C" int onConnect(int baseId, int mode, const char* info) {
  note("connect event: base " + std::to_string(baseId) + ", mode " + std::to_string(mode) + ", " + info);
  return 0;
}
extern "C" void onHD(int baseId, int mode, const char* info) {
  note("base parameter event: base " + std::to_string(baseId) + ", mode " + std::to_string(mode) + ", " + info);
}
extern "C" void onVote(int baseId, int mode, const char* info) {
  note("vote event: base " + std::to_string(baseId) + ", mode " + std::to_string(mode) + ", " + info);
}
extern "C" void onKey(int baseId, int keyId, const char* keySn, int mode, float time, const char* info) {
  char t[32];
  std::snprintf(t, sizeof t, "%.1f", static_cast<double>(time));
  note("key event: base " + std::to_string(baseId) + ", keypad " + std::to_string(keyId) + ", mode " +
       std::to_string(mode) + ", time " + t + ", answer " + info);
}

extern "C" void onKeypad(int baseId, int keyId, const char* keySn, int mode, const char* info) {
  note("keypad parameter event: base " + std::to_string(baseId) + ", keypad " + std::to_string(keyId) + ", sn " + keySn +
       ", mode " + std::to_string(mode) + ", " + info);
}

// Keypad 7 (SN 0012345678) behind the base keeps its gold: the write (sub-mode 6) stores it,
// the read (5) reports it, each acknowledged with the keypad's SN in p18-p23.
void addGoldKeypad(keypad::sim::BaseStationSim& base) {
  auto gold = std::make_shared<std::vector<std::uint8_t>>(4, 0);
  base.onKeypad(0x0B, [gold](const keypad::BaseFrame& r) {
    const std::uint8_t subMode = r.p(4);
    if (subMode != 5 && subMode != 6) return std::vector<keypad::sim::Bytes>{};
    if (subMode == 6) *gold = {r.p(5), r.p(6), r.p(7), r.p(8)};
    keypad::sim::Bytes fromP4 = {subMode};
    fromP4.insert(fromP4.end(), gold->begin(), gold->end());
    fromP4.resize(14, 0);
    for (std::size_t i = 18; i < 24; ++i) fromP4.push_back(r.p(i));
    return std::vector<keypad::sim::Bytes>{keypad::sim::keypadAck(7, 0x0B, fromP4)};
  });
}

// The host's data-table file, two texts for the keypads, in the current folder (the demo's).
std::string writeDataTableFile() {
  const std::string path = "keypad_data_table.ini";
  std::ofstream(path, std::ios::binary) << "[Info]\nItemNum=2\n[Item1]\nText=Photosynthesis\n[Item2]\nText=Respiration\n";
  return path;
}

}  // namespace

int main() {
  auto base = std::make_shared<keypad::sim::BaseStationSim>(3);
  base->runningMode = 1;  // the base is in a vote when the host connects
  addGoldKeypad(*base);
  keypad::sim::SimTcpServer server(base);
  ::setenv("POLVANE_BASE_PORT", std::to_string(server.port()).c_str(), 1);
  std::printf("host: simulated base station 3 listens on 127.0.0.1:%d\n", server.port());

  std::string path = platform::folders::exeDir() + "/libPolvaneSDK.so";
  platform::SharedLibrary lib = platform::SharedLibrary::load(path);
  if (!lib.loaded()) {
    std::fprintf(stderr, "host: cannot load %s: %s\n", path.c_str(), lib.error().c_str());
    return 1;
  }
  auto set = [&](const char* name, void* fn) { lib.function<void* (*)(void*)>(name)(fn); };
  set("SetConnectEventCallBack", reinterpret_cast<void*>(onConnect));
  set("SetHDParamEventCallBack", reinterpret_cast<void*>(onHD));
  set("SetVoteEventCallBack", reinterpret_cast<void*>(onVote));
  set("SetKeyEventCallBack", reinterpret_cast<void*>(onKey));
  set("SetKeypadParamEventCallBack", reinterpret_cast<void*>(onKeypad));
  auto connect = lib.function<int (*)(int, const char*)>("Connect");
  auto disconnect = lib.function<int (*)(int)>("Disconnect");
  auto check = lib.function<int (*)()>("CheckBaseConnection");
  auto voteStart = lib.function<int (*)(int, int, const char*)>("VoteStart2");
  auto voteStop = lib.function<int (*)()>("VoteStop");
  auto writeParam = lib.function<int (*)(int, int, const char*)>("WriteHDParam");
  auto readParam = lib.function<int (*)(int, int)>("ReadHDParam");
  auto setDemoMode = lib.function<int (*)(int, const char*, int)>("SetDemoMode");
  using KeypadParam = int (*)(int, int, const char*, int, const char*);
  auto writeKeypad = lib.function<KeypadParam>("WriteKeypadParam");
  auto readKeypad = lib.function<KeypadParam>("ReadKeypadParam");
  auto getMultiResult = lib.function<int (*)(const char*, int, int)>("GetMultiResultByID");
  auto writeDataTable = lib.function<int (*)(int, int, const char*, int, int, const char*)>("WriteKeypadDataTable");
  auto deviceFirmwareUpdate = lib.function<int (*)(int, const char*, int, const char*)>("DeviceFirmwareUpdate");

  std::printf("host: Connect(2, \"127.0.0.1\")\n");
  connect(2, "127.0.0.1");
  bool ok = awaitEvent("connect event: base 3, mode 2, 1", 20);
  std::printf("host: CheckBaseConnection() = %d\n", check());
  base->inject(keypad::sim::answerFrame(0xE1, 3, 0x0A, {3, 42}));
  ok = ok && awaitEvent("base parameter event: base 3, mode 31, 42", 20);
  std::printf("host: WriteHDParam(3, 8, \"Room12\"), then ReadHDParam(3, 40)\n");
  writeParam(3, 8, "Room12");
  ok = ok && awaitEvent("base parameter event: base 3, mode 8, Room12", 20);
  readParam(3, 40);
  ok = ok && awaitEvent("base parameter event: base 3, mode 40, Room12", 20);
  std::printf("host: VoteStart2(3, 10, \"4\")\n");
  voteStart(3, 10, "4");
  ok = ok && awaitEvent("vote event: base 3, mode 10, 1", 20);
  std::printf("host: keypads 1 and 2 answer by key id, keypad 000000000003 by its SN\n");
  using keypad::sim::keypadReport;
  base->queueReport(keypadReport(3, 1, 2, {0, 1, 0x01, 0x00, 0, 50}));
  base->queueReport(keypadReport(3, 2, 2, {0, 2, 0x0A, 0x00, 0, 75}));
  base->queueReport(keypadReport(3, 3, 20, keypad::sim::sn12Record(1, {0, 0, 0, 0, 0, 3}, 100, {0x31, 0xFF})));
  ok = ok && awaitEvent("key event: base 3, keypad 1, mode 1, time 1.0, answer A", 20);
  ok = ok && awaitEvent("key event: base 3, keypad 2, mode 1, time 1.5, answer BD", 20);
  ok = ok && awaitEvent("key event: base 3, keypad 65535, mode 1, time 2.0, answer CA", 20);
  std::printf("host: VoteStop()\n");
  voteStop();
  ok = ok && awaitEvent("vote event: base 3, mode 0, 1", 20);
  std::printf("host: ReadKeypadParam(3, 0xFFFF, \"0012345678\", 80, \"\"): the gold of keypad 0012345678\n");
  readKeypad(3, 0xFFFF, "0012345678", 80, "");
  ok = ok && awaitEvent("keypad parameter event: base 3, keypad 7, sn 0012345678, mode 80, 0", 20);
  std::printf("host: WriteKeypadParam(3, 0xFFFF, \"0012345678\", 80, \"1500\")\n");
  writeKeypad(3, 0xFFFF, "0012345678", 80, "1500");
  ok = ok && awaitEvent("keypad parameter event: base 3, keypad 7, sn 0012345678, mode 80, 1500", 20);
  std::printf("host: WriteKeypadParam(3, 0xFFFF, \"0012345678\", 80, \"1000000000\")\n");
  writeKeypad(3, 0xFFFF, "0012345678", 80, "1000000000");
  ok = ok && awaitEvent("keypad parameter event: base 3, keypad 0, sn 0012345678, mode 80, gold out of range 0-999999999", 20);
  std::printf("host: GetMultiResultByID(\"7\", 4, 1): keypad 7's text, its packet 2 lost once\n");
  const std::string text = "Photosynthesis turns light, water and CO2 into sugar.";
  base->serveResult({.data = keypad::sim::Bytes(text.begin(), text.end()), .lost = {2}});
  getMultiResult("7", 4, 1);
  ok = ok && awaitEvent("key event: base 3, keypad 7, mode 1, time 0.0, answer " + text, 20);
  std::printf("host: WriteKeypadParam(3, 0xFFFF, \"0012345678\", 230, \"1:A,2:BD,3:C\"): its answer key\n");
  writeKeypad(3, 0xFFFF, "0012345678", 230, "1:A,2:BD,3:C");
  ok = ok && awaitEvent("key event: base 3, keypad 65535, mode 200, time 0.0, answer 1", 20);
  const std::string tablePath = writeDataTableFile();
  std::printf("host: WriteKeypadDataTable(3, 7, \"\", 4, 1, \"%s\"): two texts downloaded to keypad 7\n",
              tablePath.c_str());
  writeDataTable(3, 7, "", 4, 1, tablePath.c_str());
  ok = ok && awaitEvent("keypad parameter event: base 3, keypad 7, sn , mode 61, 100", 20);
  ok = ok && awaitEvent("keypad parameter event: base 3, keypad 7, sn , mode 60, 0", 20);
  const std::string firmwarePath = "base_firmware.bin";
  std::ofstream(firmwarePath, std::ios::binary) << std::string(100, '\x5A');
  auto bootLoader = keypad::sim::BootLoaderBase::serveOn(*base);
  std::printf("host: DeviceFirmwareUpdate(3, \"%s\", 1, \"3,258\"): the base's own firmware in 4 packets\n",
              firmwarePath.c_str());
  deviceFirmwareUpdate(3, firmwarePath.c_str(), 1, "3,258");
  ok = ok && awaitEvent("base parameter event: base 0, mode 51, 100", 20);
  ok = ok && awaitEvent("base parameter event: base 3, mode 50, 3", 20);
  std::printf("host: Disconnect(0)\n");
  disconnect(0);
  ok = ok && awaitEvent("connect event: base 3, mode 2, 2", 20);

  std::printf("host: SetDemoMode(1, \"1-5\", 2000), then VoteStart2(0, 10, \"4\")\n");
  setDemoMode(1, "1-5", 2000);
  voteStart(0, 10, "4");
  ok = ok && awaitEvent("vote event: base 1, mode 10, 1", 20);
  ok = ok && awaitEvent("key event: base 0, keypad 5, mode 10, time 6.0, answer A", 20);
  std::printf("host: VoteStop(), SetDemoMode(0, \"\", 0)\n");
  voteStop();
  ok = ok && awaitEvent("vote event: base 1, mode 0, 1", 20);
  setDemoMode(0, "", 0);
  lib.unload();
  std::printf("host: %s\n", ok ? "all events arrived" : "an event is missing");
  return ok ? 0 : 1;
}
