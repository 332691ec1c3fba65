#pragma once
// The event record of the USB-receiver library, built on the delivering thread's stack for the
// notify window. Each event fills only its own fields; the rest stay empty or 0.

#include <string>

#include "pen/digital_pen_hid.h"

namespace quillet::hid {

class CSPCDBasicEventData final : public BasicPenData {
 public:
  CSPCDBasicEventData(int type, std::string pen, std::int64_t timeMs, int kind)
      : eventType(type), penId(std::move(pen)), time(timeMs), deviceKind(kind) {}

  int getEventType() override { return eventType; }
  const char* getPenName() override { return penId.c_str(); }
  const char* getPageAddress() override { return pageAddress.c_str(); }
  int getX() override { return x; }
  int getY() override { return y; }
  uint8_t getPressure() override { return pressure; }
  int64_t getTime() override { return time; }
  int getDeviceKind() override { return deviceKind; }
  const char* getInfoText() override { return infoText.c_str(); }
  const char* getPenModel() override { return penModel.c_str(); }
  const char* getInfoText2() override { return infoText2.c_str(); }
  const char* getInfoText3() override { return infoText3.c_str(); }
  uint16_t getInfoValue() override { return infoValue; }
  uint16_t getInfoValue2() override { return infoValue2; }
  uint8_t getBattery() override { return battery; }
  uint8_t getMemoryPercent() override { return memoryPercent; }

  int eventType;
  std::string pageAddress;
  std::string penId;
  int x = 0;
  int y = 0;
  std::uint8_t pressure = 0;
  std::int64_t time;
  int deviceKind;
  std::string infoText;
  std::string penModel;
  std::string infoText2;
  std::string infoText3;
  std::uint16_t infoValue = 0;
  std::uint16_t infoValue2 = 0;
  std::uint8_t memoryPercent = 0;
  std::uint8_t battery = 0;
};

}  // namespace quillet::hid
