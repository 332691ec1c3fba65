#pragma once
// Shared by the remote service's tests: the process SDK set up without its dispatcher, so a
// test reads the commands its calls queue.

#include <optional>
#include <vector>

#include "keypadsdk/sdk_command.h"
#include "keypadsdk/sdk_instance.h"

namespace keypad::testing {

inline void quietSdkWithoutDispatcher() {
  sdkSettings().startDispatcher = false;
  sdkSettings().fileLogOn = false;
  sdkSettings().crashDumpOn = false;  // the test process keeps its own signal handling
  sdkSettings().environment.enumerateBases = [] { return std::vector<BaseStationRecord>{}; };
  getSdkInstance();
  while (commandQueue().take(0)) {
  }
}

inline std::vector<SdkCommand> takeQueued() {
  std::vector<SdkCommand> all;
  while (auto c = commandQueue().take(0)) all.push_back(*c);
  return all;
}

}  // namespace keypad::testing
