#pragma once
// The event record of the access-point library, built on the delivering thread's stack for
// the notify window. Each event fills only its own fields; the rest stay empty or 0.

#include <string>

#include "pen/digital_pen_ap.h"

namespace quillet::ap {

class CSPCDBasicEventData final : public BasicAPPenData {
 public:
  CSPCDBasicEventData(int type, std::string pen, std::int64_t timeMs, int kind)
      : eventType(type), penName(std::move(pen)), time(timeMs), deviceKind(kind) {}

  int getEventType() override { return eventType; }
  const char* getPenName() override { return penName.c_str(); }
  const char* getPageAddress() override { return pageAddress.c_str(); }
  int getX() override { return x; }
  int getY() override { return y; }
  uint16_t getPressure() override { return pressure; }
  int64_t getTime() override { return time; }
  int getDeviceKind() override { return deviceKind; }
  int getBattery() override { return battery; }
  int getMemoryBytes() override { return memoryBytes; }
  int getMemoryPercent() override { return memoryPercent; }
  const char* getSoftwareVersion() override { return softwareVersion.c_str(); }
  const char* getHardwareVersion() override { return hardwareVersion.c_str(); }
  int64_t getPenRtc() override { return penClock; }
  const char* getMacAddress() override { return macAddress.c_str(); }

  int eventType;
  std::string pageAddress;
  std::string penName;
  int x = 0;
  int y = 0;
  std::uint16_t pressure = 0;
  std::int64_t time;
  int deviceKind;
  std::string softwareVersion;
  std::string hardwareVersion;
  int memoryBytes = 0;
  int memoryPercent = 0;
  int battery = 0;
  std::int64_t penClock = 0;
  std::string macAddress;
};

}  // namespace quillet::ap
