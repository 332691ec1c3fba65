#pragma once
// A facade whose events and queued commands are recorded, with base stations simulated per
// path or address, on the virtual clock.

#include <gtest/gtest.h>

#include <map>

#include "keypadsdk/polvane_ars.h"
#include "keypadsdk/testing/base_station_sim.h"
#include "platform/virtual_clock.h"

namespace keypad::test {

// A facade whose events and queued commands are recorded, with bases simulated per path.
class RecordingArs : public PolvaneARS {
 public:
  explicit RecordingArs(Environment env) : PolvaneARS(std::move(env)) {}
  // Session threads call back into this object until they end: end them while `events` is
  // still alive (the base destructor would end them only after it is gone).
  ~RecordingArs() override {
    closeAllBases();
    if (demoSession()) setDemoMode(0, "", 0);
  }
  int connectEvent(int baseId, int mode, const std::string& info) override {
    add("connect:" + std::to_string(baseId) + "/" + std::to_string(mode) + "/" + info);
    return 0;
  }
  void onRwHDParamEvent(int baseId, int mode, const std::string& info) override {
    add("hd:" + std::to_string(baseId) + "/" + std::to_string(mode) + "/" + info);
  }
  void onLogEvent(const std::string& text) override {
    add("log:" + text);
    if (logHook) logHook(text);
  }
  // Runs on the logging thread after each log line is recorded (set before the lines come).
  std::function<void(const std::string&)> logHook;
  void add(const std::string& s) {
    std::lock_guard g(m);
    events.push_back(s);
  }
  // Session threads record while the test runs: clearing takes the same lock.
  void clearEvents() {
    std::lock_guard g(m);
    events.clear();
  }
  // The recorded events that start with `prefix`, the prefix cut off.
  std::vector<std::string> recorded(const std::string& prefix) {
    std::lock_guard g(m);
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
    return out;
  }
  std::vector<std::string> connects() {
    std::lock_guard g(m);
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.rfind("connect:", 0) == 0) out.push_back(e.substr(8));
    return out;
  }
  bool logged(const std::string& part) {
    std::lock_guard g(m);
    for (const auto& e : events)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  std::mutex m;
  std::vector<std::string> events;
};

class ArsTest : public testing::Test {
 protected:
  ArsTest() {
    PolvaneARS::Environment env;
    env.enumerateBases = [this] { return present; };
    env.transportFactory = [this](int mode, const std::string& path) -> std::unique_ptr<DataSrc> {
      opens[path].push_back(platform::nowMs());
      auto it = bases.find(path);
      if (it == bases.end()) return nullptr;
      auto src = std::make_unique<sim::ScriptedDataSrc>(it->second, mode);
      if (refuse[path]) src->failOpen = true;
      links[path] = src.get();
      return src;
    };
    env.pushCommand = [this](const SdkCommand& c) {
      std::lock_guard g(queuedMutex);
      queued.push_back(c);
    };
    ars = std::make_unique<RecordingArs>(env);
  }
  ~ArsTest() override { ars.reset(); }

  void addUsb(const std::string& path, int id) {
    bases[path] = std::make_shared<sim::BaseStationSim>(id);
    present.push_back(BaseStationRecord{path, 0x03EB, 0x6201});
  }
  void addTcp(const std::string& ip, int id) { bases[ip] = std::make_shared<sim::BaseStationSim>(id); }
  // Opens made through the factory, per path, with their (virtual) times.
  std::map<std::string, std::vector<platform::Millis>> opens;
  std::map<std::string, bool> refuse;  // paths whose transport does not open
  // The last transport made per path (owned by its session; valid while that link is open).
  std::map<std::string, sim::ScriptedDataSrc*> links;
  int tasksSentTo(const std::string& path, std::uint8_t cmd, std::uint8_t sub) { return bases[path]->countSent(cmd, sub); }

  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  platform::ClockThread self;
  std::map<std::string, std::shared_ptr<sim::BaseStationSim>> bases;
  std::vector<BaseStationRecord> present;
  std::vector<SdkCommand> queued;  // under queuedMutex when sessions' threads queue
  std::mutex queuedMutex;
  std::vector<SdkCommand> queuedNow() {
    std::lock_guard g(queuedMutex);
    return queued;
  }
  std::unique_ptr<RecordingArs> ars;
};

}  // namespace keypad::test
