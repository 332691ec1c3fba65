// A host program's view of libPolvaneSDK.so: load it, set the nine callbacks, connect a
// network base (the loopback simulator) and a USB base (the hidapi stand-in), route
// commands, disconnect, unload. Only the C interface is used.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "keypadsdk/testing/base_station_sim.h"
#include "platform/net/tcp.h"
#include "sdk_host_support.h"

namespace {

using keypad::test::sym;

std::mutex m;
std::condition_variable cv;
std::vector<std::string> events;

void record(const std::string& e) {
  {
    std::lock_guard g(m);
    events.push_back(e);
  }
  cv.notify_all();
}

// Waits (for a real host: on real time) until an event containing `part` arrived.
bool waitFor(const std::string& part) {
  std::unique_lock g(m);
  return cv.wait_for(g, std::chrono::seconds(30), [&] {
    for (const auto& e : events)
      if (e.find(part) != std::string::npos) return true;
    return false;
  });
}

// Occurrences of `part` among the events so far.
int countOf(const std::string& part) {
  std::lock_guard g(m);
  int n = 0;
  for (const auto& e : events)
    if (e.find(part) != std::string::npos) ++n;
  return n;
}

// While set, the connect callback of this event keeps the dispatcher (and the base list it
// holds) until released.
std::string holdOn;
bool holding = false, released = false;

extern "C" {
void onKey(int, int, const char*, int, float, const char*) {}
int onConnect(int baseId, int mode, const char* info) {
  const std::string e = "connect:" + std::to_string(baseId) + "/" + std::to_string(mode) + "/" + info;
  record(e);
  std::unique_lock g(m);
  if (e != holdOn) return 0;
  holding = true;
  cv.notify_all();
  cv.wait_for(g, std::chrono::seconds(60), [] { return released; });
  return 0;
}
void onHD(int baseId, int mode, const char* info) {
  record("hd:" + std::to_string(baseId) + "/" + std::to_string(mode) + "/" + info);
}
int onHDBySn(const char*, int, const char*) { return 0; }
void onVote(int baseId, int mode, const char* info) {
  record("vote:" + std::to_string(baseId) + "/" + std::to_string(mode) + "/" + info);
}
void onSta(const char*) {}
void onLog(const char* text) { record(std::string("log:") + text); }
void onKeypad(int baseId, int keyId, const char* keySn, int mode, const char* info) {
  record("kp:" + std::to_string(baseId) + "/" + std::to_string(keyId) + "/" + keySn + "/" + std::to_string(mode) + "/" +
         info);
}
void onVoice(int, const char*, int, int, int, unsigned char*, int, int) {}
}

// The USB base: reports written to the stand-in device are answered by a simulator.
std::shared_ptr<keypad::sim::BaseStationSim> usbBase;
void (*queueInput)(const char*, const unsigned char*, int);
void answerUsb(void*, const char* path, const unsigned char* report, int n) {
  if (n < 5) return;
  const unsigned char* frame = report + 1;  // byte 0 is the report id
  for (const auto& a : usbBase->handle(frame, static_cast<std::size_t>(frame[3]) + 4))
    queueInput(path, a.data(), static_cast<int>(a.size()));
}

// A network base (id 2) on the loopback and a USB base (id 7) behind the hidapi stand-in.
struct TwoBases {
  TwoBases() {
    ::setenv("POLVANE_BASE_PORT", std::to_string(server.port()).c_str(), 1);
    usbBase = std::make_shared<keypad::sim::BaseStationSim>(7);
    auto addDevice = reinterpret_cast<void (*)(const char*, unsigned short, unsigned short)>(
        dlsym(RTLD_DEFAULT, "fakehid_add_device"));
    auto setResponder = reinterpret_cast<void (*)(const char*, void (*)(void*, const char*, const unsigned char*, int), void*)>(
        dlsym(RTLD_DEFAULT, "fakehid_set_responder"));
    queueInput = reinterpret_cast<void (*)(const char*, const unsigned char*, int)>(dlsym(RTLD_DEFAULT, "fakehid_queue_input"));
    EXPECT_TRUE(addDevice && setResponder && queueInput) << "the hidapi stand-in is not loaded";
    if (!addDevice || !setResponder || !queueInput) return;
    addDevice("/dev/hidraw5", 0x03EB, 0x6201);
    setResponder("/dev/hidraw5", answerUsb, nullptr);
  }
  std::shared_ptr<keypad::sim::BaseStationSim> tcpBase = std::make_shared<keypad::sim::BaseStationSim>(2);
  keypad::sim::SimTcpServer server{tcpBase};
};

TEST(SdkHost, ConnectsRoutesDisconnectsAndUnloads) {
  TwoBases bases;
  auto& tcpBase = bases.tcpBase;
  auto addDevice = reinterpret_cast<void (*)(const char*, unsigned short, unsigned short)>(
      dlsym(RTLD_DEFAULT, "fakehid_add_device"));
  ASSERT_TRUE(addDevice);
  addDevice("/dev/hidraw6", 0x046D, 0xC52B);  // not a base station

  void* lib = dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_EQ(dlsym(lib, "_ZN6keypad14getSdkInstanceEv"), nullptr);  // internals stay hidden

  sym<void* (*)(void*)>(lib, "SetKeyEventCallBack")(reinterpret_cast<void*>(onKey));
  sym<void* (*)(void*)>(lib, "SetConnectEventCallBack")(reinterpret_cast<void*>(onConnect));
  sym<void* (*)(void*)>(lib, "SetHDParamEventCallBack")(reinterpret_cast<void*>(onHD));
  sym<void* (*)(void*)>(lib, "SetHDParamBySnEventCallBack")(reinterpret_cast<void*>(onHDBySn));
  sym<void* (*)(void*)>(lib, "SetVoteEventCallBack")(reinterpret_cast<void*>(onVote));
  sym<void* (*)(void*)>(lib, "SetStaEventCallBack")(reinterpret_cast<void*>(onSta));
  sym<void* (*)(void*)>(lib, "SetLogEventCallBack")(reinterpret_cast<void*>(onLog));
  sym<void* (*)(void*)>(lib, "SetKeypadParamEventCallBack")(reinterpret_cast<void*>(onKeypad));
  sym<void* (*)(void*)>(lib, "SetVoiceStreamEventCallBack")(reinterpret_cast<void*>(onVoice));
  auto setLogOn = sym<int (*)(int)>(lib, "SetLogOn");
  auto connect = sym<int (*)(int, const char*)>(lib, "Connect");
  auto check = sym<int (*)()>(lib, "CheckBaseConnection");
  auto writeHD = sym<int (*)(int, int, const char*)>(lib, "WriteHDParam");
  auto voteStop = sym<int (*)(int)>(lib, "VoteStop2");
  auto disconnect = sym<int (*)(int)>(lib, "Disconnect");
  auto setConfig = sym<void (*)(int, const char*)>(lib, "SetSDKConfig");

  setConfig(100, (std::filesystem::temp_directory_path() / "PolvaneSDKV2.host.log").c_str());
  EXPECT_EQ(setLogOn(1), 1);  // log lines reach the log file and the log callback

  EXPECT_EQ(connect(2, "127.0.0.1"), 1);
  ASSERT_TRUE(waitFor("connect:2/2/1"));
  EXPECT_EQ(connect(1, ""), 1);
  ASSERT_TRUE(waitFor("connect:7/1/1"));
  EXPECT_EQ(check(), 2);

  // A base event pushed by the network base reaches the host.
  tcpBase->inject(keypad::sim::answerFrame(0xE1, 2, 0x0A, {3, 42}));
  EXPECT_TRUE(waitFor("hd:2/31/42"));
  // Routing: a keypad-mode parameter goes to every session as a keypad command.
  EXPECT_EQ(writeHD(7, 21, "x"), 1);
  EXPECT_TRUE(waitFor("WriteHDParam(7,21,x)"));
  EXPECT_EQ(voteStop(-1), 1);

  // Keypad parameters: the network base's keypads answer the text read with the key id they
  // were addressed by.
  tcpBase->onKeypad(0x0B, [](const keypad::BaseFrame& r) {
    const int keyId = r.p(1) << 8 | r.p(2);
    return std::vector<keypad::sim::Bytes>{keypad::sim::keypadAck(keyId, 0x0B, {1, 'H', 'i'})};
  });
  auto readKeypad = sym<int (*)(int, int, const char*, int, const char*)>(lib, "ReadKeypadParam");
  auto readBySn = sym<int (*)(const char*, int)>(lib, "ReadHDParamBySn");
  EXPECT_EQ(readKeypad(2, 3, "0012345678", 21, ""), 1);
  EXPECT_TRUE(waitFor("kp:2/3/0012345678/21/Hi"));
  // The by-SN read reaches every base, addressed to key id 255, and comes back as a base
  // event carrying the answering key id; the USB base's keypads stay silent.
  EXPECT_EQ(readBySn("0012345678", 21), 1);
  EXPECT_TRUE(waitFor("hd:255/21/Hi"));
  EXPECT_TRUE(waitFor("hd:255/21/FAIL"));

  EXPECT_EQ(disconnect(0), 1);
  EXPECT_TRUE(waitFor("connect:2/2/2"));
  EXPECT_TRUE(waitFor("connect:7/1/2"));
  EXPECT_TRUE(waitFor("m_devs count:0"));
  EXPECT_EQ(check(), 0);

  EXPECT_EQ(dlclose(lib), 0);
}

// The names of the process's threads, sorted.
std::vector<std::string> threadNames() {
  std::vector<std::string> names;
  for (const auto& t : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(t.path() / "comm");
    std::string name;
    std::getline(in, name);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool remoteClientConnects(int port) {
  return platform::net::TcpConnection::connect(platform::net::Ipv4Address::loopback(), port, 1000).has_value();
}

TEST(SdkHost, UnloadingEndsEverySdkThreadAndTheRemoteListener) {
  TwoBases bases;
  {
    std::lock_guard g(m);
    events.clear();
  }
  int port = 0;
  {
    auto probe = platform::net::TcpListener::open(platform::net::Ipv4Address::loopback(), 0);
    ASSERT_TRUE(probe.has_value());
    port = probe->port();
  }
  ::setenv("POLVANE_REMOTE_PORT", std::to_string(port).c_str(), 1);
  const std::vector<std::string> before = threadNames();

  void* lib = dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  sym<void* (*)(void*)>(lib, "SetConnectEventCallBack")(reinterpret_cast<void*>(onConnect));
  sym<void (*)(int, const char*)>(lib, "SetSDKConfig")(100, (std::filesystem::temp_directory_path() / "PolvaneSDKV2.host.log").c_str());
  EXPECT_EQ(sym<int (*)(int, const char*)>(lib, "Connect")(2, "127.0.0.1"), 1);
  ASSERT_TRUE(waitFor("connect:2/2/1"));
  EXPECT_EQ(sym<int (*)()>(lib, "startTcpService")(), 0);
  EXPECT_TRUE(remoteClientConnects(port));
  EXPECT_NE(threadNames(), before);

  EXPECT_EQ(dlclose(lib), 0);
  EXPECT_EQ(dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stayed loaded";
  const std::vector<std::string> after = threadNames();
  EXPECT_EQ(after.size(), before.size());
  for (const char* sdkThread : {"doTask", "baseTask", "packProc", "commandDispatch", "reconnectMonito", "DevNotifWnd",
                                "remoteAccept", "remoteReceive", "remoteHeartbeat"})
    EXPECT_EQ(std::count(after.begin(), after.end(), sdkThread), 0) << sdkThread;
  EXPECT_FALSE(remoteClientConnects(port));
  ::unsetenv("POLVANE_REMOTE_PORT");
}

TEST(SdkHost, SecondExportGroup) {
  TwoBases bases;
  void* lib = dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  sym<void* (*)(void*)>(lib, "SetConnectEventCallBack")(reinterpret_cast<void*>(onConnect));
  sym<void* (*)(void*)>(lib, "SetLogEventCallBack")(reinterpret_cast<void*>(onLog));

  // Before anything started the SDK: the service's stop only prints its line.
  testing::internal::CaptureStdout();
  EXPECT_EQ(sym<int (*)()>(lib, "StopTaskAndFree")(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tcp server stop...\n");
  EXPECT_STREQ(sym<const char* (*)()>(lib, "getPolvaneSDKVersion")(), "4.4.5.29");
  EXPECT_EQ(sym<int (*)()>(lib, "FirewallConfig")(), -1);
  EXPECT_EQ(sym<int (*)()>(lib, "ReadNFCData")(), 1);
  EXPECT_EQ(sym<int (*)()>(lib, "WriteNFCData")(), 1);

  auto setAudioFormat = sym<int (*)(int)>(lib, "setAudioFormat");
  for (auto [format, result] : {std::pair{0, 0}, {2, 0}, {100, 0}, {101, 0}, {102, 0}, {3, -1}, {103, -1}, {-100, -1}}) {
    EXPECT_EQ(setAudioFormat(format), result) << format;
  }
  auto setItemTimeout = sym<int (*)(int, int, int)>(lib, "SetItemTimeout");
  for (auto [item, result] : {std::pair{0, 0}, {1, 0}, {2, -1}, {-1, -1}}) {
    EXPECT_EQ(setItemTimeout(item, 5, 100), result) << item;
  }
  auto setTitleAndSns = sym<int (*)(int, const char*, const char*)>(lib, "SetTitleAndSns");
  EXPECT_EQ(setTitleAndSns(-1, "t", "0000000001"), 0);
  EXPECT_EQ(setTitleAndSns(2, nullptr, "0000000001"), 0);

  sym<void (*)(int, const char*)>(lib, "SetSDKConfig")(100, (std::filesystem::temp_directory_path() / "PolvaneSDKV2.host.log").c_str());
  auto connect = sym<int (*)(int, const char*)>(lib, "Connect");
  EXPECT_EQ(sym<int (*)(int)>(lib, "SetLogOn")(1), 1);
  EXPECT_EQ(sym<int (*)()>(lib, "OpenNfcReader")(), 1);
  EXPECT_EQ(sym<int (*)()>(lib, "CloseNfcReader")(), -1);
  EXPECT_EQ(sym<int (*)()>(lib, "AddAppToWhiteList")(), -1);
  EXPECT_EQ(connect(2, "127.0.0.1"), 1);
  ASSERT_TRUE(waitFor("connect:2/2/1"));
  {
    std::lock_guard g(m);
    holdOn = "connect:7/1/1";
  }
  EXPECT_EQ(connect(1, ""), 1);
  {
    std::unique_lock g(m);
    ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(30), [] { return holding; }));
  }
  // The dispatcher sits in the callback holding the base list, both bases listed: the stop
  // reaches the matching sessions at once.
  auto stopDownload = sym<int (*)(int)>(lib, "StopDownload");
  const std::string line = "log:stop download, needStopDownload= true\n";
  auto stops = std::async(std::launch::async, [&] {
    int one = stopDownload(7);
    int count = countOf(line);
    int all = stopDownload(0);
    return std::to_string(one) + "," + std::to_string(count) + "," + std::to_string(all) + "," + std::to_string(countOf(line));
  });
  const bool returned = stops.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  {
    std::lock_guard g(m);
    released = true;
  }
  cv.notify_all();
  ASSERT_TRUE(returned) << "StopDownload waited for the dispatcher";
  EXPECT_EQ(stops.get(), "1,1,1,3");  // base 7 alone, then both

  // Queued commands, as the dispatcher logs them.
  auto shareholder = sym<int (*)(int, int, const char*, int, const char*, int)>(lib, "WriteKeypadShareholder");
  EXPECT_EQ(shareholder(7, 1, "0000000001", 0, "abc", 3), 1);
  EXPECT_TRUE(waitFor("log:sName lenth:3  97  98  99 \nsName:abc\n"));
  EXPECT_TRUE(waitFor("log: eKeypadShareholder  name:abc\n"));
  const std::string hundred(100, 'B');
  EXPECT_EQ(shareholder(7, 1, "0000000001", 0, hundred.c_str(), 100), 1);
  EXPECT_TRUE(waitFor("log: eKeypadShareholder  name:" + std::string(64, 'B') + "\n"));
  EXPECT_EQ(sym<int (*)(int, int, const char*, int, int)>(lib, "WriteKeypadShares")(7, 1, "0000000001", 5, 2), 1);
  EXPECT_TRUE(waitFor("log:call PolvaneARS::writeKeypadShares(7,1,0000000001,5,2)"));
  EXPECT_EQ(sym<int (*)(int, int, const char*, int, int, const char*)>(lib, "WriteKeypadDataTable")(
                7, 1, "0000000001", 1, 3, "table.bin"),
            1);
  EXPECT_TRUE(waitFor("log: eKeypadDataTable  \n"));
  EXPECT_EQ(setTitleAndSns(2, "title", "0000000001"), 1);

  EXPECT_EQ(sym<int (*)(int)>(lib, "Disconnect")(0), 1);
  EXPECT_TRUE(waitFor("connect:2/2/2"));
  EXPECT_TRUE(waitFor("connect:7/1/2"));
  EXPECT_EQ(dlclose(lib), 0);
}

}  // namespace
