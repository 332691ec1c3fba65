#pragma once
// Records the events the library hands to its C handlers, for tests.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "pen/digital_pen_ap.h"
#include "platform/clock.h"

namespace quillet::ap::test {

struct RecordedEvent {
  int type = 0;
  std::int64_t timeMs = 0;
  std::string pen{};
  int kind = 0;
  std::string text{};  // page address (coordinate), MAC (information)
  int x = 0, y = 0, pressure = 0;
  int battery = 0, memoryPercent = 0, memoryBytes = 0;
  std::string hardwareVersion{}, softwareVersion{};
  std::int64_t penClockMs = 0;
};

class EventRecorder {
 public:
  static EventRecorder& instance() {
    static EventRecorder r;
    return r;
  }
  void clear() {
    std::lock_guard g(mutex_);
    events_.clear();
  }
  void add(RecordedEvent e) {
    {
      std::lock_guard g(mutex_);
      events_.push_back(std::move(e));
    }
    changed_.notifyAll();
  }
  std::vector<RecordedEvent> events() {
    std::lock_guard g(mutex_);
    return events_;
  }
  std::vector<int> types() {
    std::lock_guard g(mutex_);
    std::vector<int> t;
    for (auto& e : events_) t.push_back(e.type);
    return t;
  }
  std::size_t count(int type) {
    std::lock_guard g(mutex_);
    std::size_t n = 0;
    for (auto& e : events_) n += e.type == type;
    return n;
  }
  // Waits (on the process clock) until `count` events of `type` were recorded.
  bool waitFor(int type, std::size_t count = 1, platform::Millis timeoutMs = 10'000) {
    std::unique_lock lock(mutex_);
    return changed_.waitFor(lock, timeoutMs, [&] {
      std::size_t n = 0;
      for (auto& e : events_) n += e.type == type;
      return n >= count;
    });
  }

  static void onConnect(int64_t t, const char* pen, int kind) { instance().add({petConnect, t, pen, kind}); }
  static void onDisconnect(int64_t t, const char* pen, int kind) { instance().add({petDisconnect, t, pen, kind}); }
  static void onPenUp(int64_t t, const char* pen, int kind) { instance().add({petPenUp, t, pen, kind}); }
  static void onPenDown(int64_t t, const char* pen, int kind) { instance().add({petPenDown, t, pen, kind}); }
  static void onCoordinate(int64_t t, const char* pen, int kind, const char* page, int x, int y, int p) {
    RecordedEvent e{petCoordinate, t, pen, kind, page};
    e.x = x;
    e.y = y;
    e.pressure = p;
    instance().add(e);
  }
  static void onInfo(int64_t t, const char* pen, int kind, const char* mac, int battery, int memoryPercent,
                     int memoryBytes, const char* hw, const char* sw) {
    RecordedEvent e{petPenInfo, t, pen, kind, mac};
    e.battery = battery;
    e.memoryPercent = memoryPercent;
    e.memoryBytes = memoryBytes;
    e.hardwareVersion = hw;
    e.softwareVersion = sw;
    instance().add(e);
  }
  static void onPenClock(int64_t t, const char* pen, int kind, int64_t rtc) {
    RecordedEvent e{petPenClock, t, pen, kind};
    e.penClockMs = rtc;
    instance().add(e);
  }

  // Sets every handler of `link` to the recorder.
  static void attach(DigitalPenAP& link) {
    link.setPenConnectEventHandlerAP(onConnect);
    link.setPenDisonnectEventHandlerAP(onDisconnect);
    link.setPenUpEventHandlerAP(onPenUp);
    link.setPenDownEventHandlerAP(onPenDown);
    link.setPenCoordinateEventHandlerAP(onCoordinate);
    link.setPenInfoEventHandlerAP(onInfo);
    link.setPenRtcEventHandlerAP(onPenClock);
  }

 private:
  std::mutex mutex_;
  platform::ClockCondition changed_;
  std::vector<RecordedEvent> events_;
};

}  // namespace quillet::ap::test
