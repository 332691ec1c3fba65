#pragma once
// The one SDK instance of the process: created by the first export that starts the SDK
// (banner, instance, logger, dispatcher), stopped when the library is unloaded.

#include <string>

#include "keypadsdk/polvane_ars.h"

namespace keypad {

// Process-wide settings the exports change before (or after) the SDK starts.
struct SdkSettings {
  std::string logFileName = "PolvaneSDKV2.log";
  bool crashDumpOn = true;
  bool fileLogOn = true;
  bool heartbeatTimeoutOn = true;
  // TCP port of network base stations ($POLVANE_BASE_PORT, else 4000).
  int baseTcpPort = TcpDataSrc::kDefaultPort;
  // Tests of the export table keep the queue for themselves.
  bool startDispatcher = true;
  // Replaces the real transports and USB enumeration (tests of the instance only).
  PolvaneARS::Environment environment;
};
SdkSettings& sdkSettings();

// Creates the instance on the first call (thread-safe), then returns it.
MyPolvaneARS* getSdkInstance();
// The instance if it exists (no creation).
MyPolvaneARS* existingSdkInstance();
// Stops the dispatcher and closes every base; the library calls it when it is unloaded.
void shutdownSdk();

// The dispatcher thread's body: carries out queued commands in order until stopped.
void commandDispatcher(PolvaneARS& instance, std::stop_token stop);

}  // namespace keypad
