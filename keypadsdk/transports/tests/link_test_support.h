#pragma once
// A recording host and a link wired to the in-process base-station simulator.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "keypadsdk/my_device.h"
#include "keypadsdk/testing/base_station_sim.h"

namespace keypad::test {

class RecordingHost : public LinkHost {
 public:
  int logMode() override { return mode; }
  void printLog(const std::string& text) override {
    std::lock_guard g(m);
    logs.push_back(text);
  }
  void printHex(const std::string& label, const std::uint8_t*, std::size_t n) override {
    std::lock_guard g(m);
    logs.push_back(label + ":" + std::to_string(n));
  }
  void onRwHDParamEvent(int baseId, int mode, const std::string& text) override {
    std::lock_guard g(m);
    events.push_back(std::to_string(baseId) + "/" + std::to_string(mode) + "/" + text);
  }
  void pushDisconnect(int baseId) override {
    std::lock_guard g(m);
    disconnects.push_back(baseId);
  }
  bool logged(const std::string& part) {
    std::lock_guard g(m);
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  int mode = 0;
  std::mutex m;
  std::vector<std::string> logs, events;
  std::vector<int> disconnects;
};

class TestLink : public MyDevice {
 public:
  explicit TestLink(LinkHost* host) : MyDevice(host) {}
  int readErrors = 0;
  std::vector<int> examPackets;
  using MyDevice::presortFrame;

 protected:
  void onReadError() override { ++readErrors; }
  void onExamStructPacket(std::uint8_t total, std::uint8_t index, const std::uint8_t*, int n) override {
    examPackets.push_back(total << 8 | index);
  }
};

// Opens `link` on a scripted transport in front of `sim`; returns the transport.
inline sim::ScriptedDataSrc* openScripted(MyDevice& link, std::shared_ptr<sim::BaseStationSim> sim, int kind = kTcp) {
  sim::ScriptedDataSrc* raw = nullptr;
  link.transportFactory = [&raw, sim, kind](int, const std::string&) {
    auto src = std::make_unique<sim::ScriptedDataSrc>(sim, kind);
    raw = src.get();
    return src;
  };
  link.open("10.0.0.1", kind);
  link.transportFactory = nullptr;
  return raw;
}

inline BaseFrame toFrame(const std::vector<std::uint8_t>& bytes) {
  BaseFrame f;
  std::copy(bytes.begin(), bytes.end(), f.data.begin());
  f.length = static_cast<std::int32_t>(bytes.size());
  return f;
}

}  // namespace keypad::test
