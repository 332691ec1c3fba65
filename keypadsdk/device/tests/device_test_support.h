#pragma once
// A session host that records its events, and fixtures that connect sessions to the
// base-station simulator on the virtual clock.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "keypadsdk/device.h"
#include "keypadsdk/exam_cache.h"
#include "keypadsdk/testing/base_station_sim.h"
#include "platform/core_testing/test_folder.h"
#include "platform/thread.h"
#include "platform/virtual_clock.h"

namespace keypad {

using sim::Bytes;

class RecordingDeviceHost : public DeviceHost {
 public:
  int logMode() override { return 0; }
  void printLog(const std::string& text) override { add("link:" + text); }
  void printHex(const std::string&, const std::uint8_t*, std::size_t) override {}
  void onRwHDParamEvent(int baseId, int mode, const std::string& text) override {
    add("hd:" + std::to_string(baseId) + "/" + std::to_string(mode) + "/" + text);
  }
  void pushDisconnect(int baseId) override { add("disconnect:" + std::to_string(baseId)); }
  void logLine(const std::string& text) override {
    add(text);
    std::function<void(const std::string&)> hook;
    {
      std::lock_guard g(m);
      hook = onLogLine;
    }
    if (hook) hook(text);
  }
  void onLogEvent(const std::string&) override {}
  void onVoteEvent(int baseId, int mode, const std::string& text) override {
    add("vote:" + std::to_string(baseId) + "/" + std::to_string(mode) + "/" + text);
  }
  // "kp:base/key/sn/mode/info"
  void onRwKeypadParamEvent(int baseId, int keyId, const std::string& keySn, int mode,
                            const std::string& info) override {
    add("kp:" + std::to_string(baseId) + "/" + std::to_string(keyId) + "/" + keySn + "/" + std::to_string(mode) + "/" +
        info);
  }
  void onConnectEvent(int baseId, int mode, const std::string& text) override {
    add("connect:" + std::to_string(baseId) + "/" + std::to_string(mode) + "/" + text);
  }
  // "key:base/key/sn/mode/time/info", the time with one decimal.
  void onKeyEvent(int baseId, int keyId, const std::string& keySn, int mode, float time,
                  const std::string& info) override {
    char t[32];
    std::snprintf(t, sizeof t, "%.1f", static_cast<double>(time));
    add("key:" + std::to_string(baseId) + "/" + std::to_string(keyId) + "/" + keySn + "/" + std::to_string(mode) +
        "/" + t + "/" + info);
  }
  // "voice:key/sn/len/end"
  void onVoiceStreamEvent(int keyId, const std::string& keySn, int, int, int, unsigned char*, int len,
                          int endFlag) override {
    add("voice:" + std::to_string(keyId) + "/" + keySn + "/" + std::to_string(len) + "/" + std::to_string(endFlag));
  }
  void add(const std::string& s) {
    std::lock_guard g(m);
    lines.push_back(s);
  }
  bool has(const std::string& part) {
    std::lock_guard g(m);
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // The recorded lines that start with `prefix`, the prefix cut off.
  std::vector<std::string> events(const std::string& prefix) {
    std::lock_guard g(m);
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
  }
  // The keypad ("kp:") and base ("hd:") parameter events in order.
  std::vector<std::string> paramEvents() {
    std::lock_guard g(m);
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind("kp:", 0) == 0 || l.rfind("hd:", 0) == 0) out.push_back(l);
    return out;
  }
  void clear() {
    std::lock_guard g(m);
    lines.clear();
  }
  // Called with each log line on the thread that logs it (set under `m`).
  void setLogHook(std::function<void(const std::string&)> hook) {
    std::lock_guard g(m);
    onLogLine = std::move(hook);
  }
  std::mutex m;
  std::vector<std::string> lines;
  std::function<void(const std::string&)> onLogLine;
};

class DeviceTest : public testing::Test {
 protected:
  void SetUp() override { Device::lastPeriodicQueryMs = 0; }
  // Connects `device` to the simulator through an in-process transport of `kind`.
  bool connect(Device& device, int kind, int expected) {
    device.logMode = 1;
    device.transportFactory = [this, kind](int, const std::string&) {
      auto src = std::make_unique<sim::ScriptedDataSrc>(base, kind);
      transport = src.get();
      return src;
    };
    return device.mConnect(kind, kind == kUsbHid ? "/dev/hidraw0" : "127.0.0.1", expected);
  }
  std::vector<std::int64_t> sendTimes(std::uint8_t cmd, std::uint8_t sub) {
    std::vector<std::int64_t> t;
    for (const auto& s : base->sent())
      if (s.bytes[4] == cmd && s.bytes[6] == sub) t.push_back(s.atMs);
    return t;
  }
  // The frames the base received with this command and sub-type.
  std::vector<Bytes> sentFrames(std::uint8_t cmd, std::uint8_t sub) {
    std::vector<Bytes> out;
    for (const auto& s : base->sent())
      if (s.bytes.size() > 6 && s.bytes[4] == cmd && s.bytes[6] == sub) out.push_back(s.bytes);
    return out;
  }
  // Queues `task` and lets the command thread run it.
  void run(Device& device, const DeviceTask& task) {
    int before = device.tasksRun();
    device.pushTask(task);
    while (device.tasksRun() == before) platform::sleepMs(1);
  }

  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  platform::ClockThread self;
  RecordingDeviceHost host;
  std::shared_ptr<sim::BaseStationSim> base = std::make_shared<sim::BaseStationSim>(5);
  sim::ScriptedDataSrc* transport = nullptr;
};

// A session connected over TCP to the simulated base 5, with no exam cached, its vote-again
// file in a folder of its own and the connect's events cleared.
class ConnectedSessionTest : public DeviceTest {
 protected:
  explicit ConnectedSessionTest(const std::string& folderName) : folder(folderName) {}
  void SetUp() override {
    DeviceTest::SetUp();
    ExamCache::erase(0);
    device.workFolder = folder.path().string();
    ASSERT_TRUE(connect(device, kTcp, 0));
    host.clear();
  }
  void TearDown() override { device.mDisconnect(); }

  // Runs a vote start on `session` (the fixture's session by default).
  void startOn(Device& session, int mode, const std::string& text, const std::string& title = "",
               const std::string& sns = "") {
    run(session, DeviceTask{.code = kTaskVoteStart, .baseId = 5, .mode = mode, .text1 = text, .text3 = title,
                            .text4 = sns});
  }
  void start(int mode, const std::string& text, const std::string& title = "", const std::string& sns = "") {
    startOn(device, mode, text, title, sns);
  }
  void stop() { run(device, DeviceTask{.code = kTaskVoteStop, .baseId = 0}); }
  void stopByMsg(const std::string& text) {
    run(device, DeviceTask{.code = kTaskVoteStopByMsg, .baseId = 0, .text1 = text});
  }
  // The last vote frame (0x60/0x04) the base received; empty when none.
  Bytes lastVote() {
    auto frames = sentFrames(0x60, 0x04);
    return frames.empty() ? Bytes{} : frames.back();
  }

  platform::testing::TestFolder folder;
  Device device{&host};
};

}  // namespace keypad
