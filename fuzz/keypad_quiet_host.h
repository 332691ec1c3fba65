#pragma once
// A session host for the keypad fuzz targets: every event and log line goes nowhere.
#include <cstddef>
#include <cstdint>
#include <string>

#include "keypadsdk/device.h"

class QuietHost : public keypad::DeviceHost {
 public:
  int logMode() override { return 0; }
  void printLog(const std::string&) override {}
  void printHex(const std::string&, const std::uint8_t*, std::size_t) override {}
  void onRwHDParamEvent(int, int, const std::string&) override {}
  void pushDisconnect(int) override {}
  void logLine(const std::string&) override {}
  void onLogEvent(const std::string&) override {}
  void onVoteEvent(int, int, const std::string&) override {}
  void onConnectEvent(int, int, const std::string&) override {}
  void onKeyEvent(int, int, const std::string&, int, float, const std::string&) override {}
  void onRwKeypadParamEvent(int, int, const std::string&, int, const std::string&) override {}
};
