#pragma once
// The one SDK instance of the process: created by the first export that starts the SDK
// (banner, instance, logger, dispatcher), stopped when the library is unloaded.

#include <atomic>
#include <mutex>
#include <string>

#include "keypadsdk/polvane_ars.h"

namespace keypad {

// The SDK's version as getPolvaneSDKVersion and the start-up banner give it.
inline constexpr const char* kSdkVersion = "4.4.5.29";

// Process-wide settings the exports change before (or after) the SDK starts. A host may set
// them on one thread while another thread's first call starts the SDK: the start reads each
// once, seeing the value from before or after the change, never a torn one.
struct SdkSettings {
  std::atomic<bool> crashDumpOn{true};
  std::atomic<bool> fileLogOn{true};
  std::atomic<bool> heartbeatTimeoutOn{true};
  // The log file's name (SetSDKConfig 100); the SDK reads it when it starts.
  std::string logFileName() const {
    std::lock_guard g(lock_);
    return logFileName_;
  }
  void setLogFileName(std::string name) {
    std::lock_guard g(lock_);
    logFileName_ = std::move(name);
  }
  // TCP port of network base stations ($POLVANE_BASE_PORT, else 4000).
  int baseTcpPort = TcpDataSrc::kDefaultPort;
  // Tests of the export table keep the queue for themselves.
  bool startDispatcher = true;
  // Replaces the real transports and USB enumeration (tests of the instance only).
  PolvaneARS::Environment environment;

 private:
  mutable std::mutex lock_;
  std::string logFileName_ = "PolvaneSDKV2.log";
};
SdkSettings& sdkSettings();

// Creates the instance on the first call (thread-safe), then returns it.
MyPolvaneARS* getSdkInstance();
// The instance if it exists (no creation).
MyPolvaneARS* existingSdkInstance();
// How the library ends: the process exits (threads that cannot end are left, nothing is
// freed) or the library is unloaded (every thread is joined before its code goes away).
enum class SdkEnd { processExit, unload };
// Stops the dispatcher and closes every base; runs once, at process exit or when the library
// is unloaded, whichever comes first.
void shutdownSdk(SdkEnd how);
// Runs `handler` at process exit, or when the library is unloaded if that comes first. Use it
// instead of atexit: a sanitizer's atexit keeps the handler for the process's end, when an
// unloaded library's code is gone.
void atExitOrUnload(void (*handler)());

// The process is exiting (an exit handler of the library says so before the library's
// destructor runs).
void noteProcessExit();
bool processExitNoted();

// The remote service registers its stop when it starts (null: nothing to stop); the
// StopTaskAndFree export runs it. Called from a host thread, never one of the service's own.
void setRemoteServiceStop(void (*stop)());
void stopRemoteService();

// The dispatcher thread's body: carries out queued commands in order until stopped.
void commandDispatcher(PolvaneARS& instance, std::stop_token stop);

}  // namespace keypad
