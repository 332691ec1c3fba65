#include "keypadsdk/sdk_instance.h"

#include <hidapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "keypadsdk/device_watch.h"
#include "keypadsdk/library_lifetime.h"
#include "keypadsdk/thread_ending.h"
#include "platform/c_boundary.h"
#include "platform/crash_report.h"
#include "platform/thread.h"

// The C++ runtime's registration of exit handlers, tied to this library (__dso_handle).
extern "C" {
extern void* __dso_handle;
int __cxa_atexit(void (*fn)(void*), void* arg, void* dso);
}

namespace keypad {
namespace {

struct Runtime {
  std::once_flag once;
  std::mutex m;  // guards the members below against shutdown
  // Outlives shutdown: a late host call finds the instance, without threads.
  std::unique_ptr<MyPolvaneARS> instance;
  std::unique_ptr<SdkLogger> logger;
  std::jthread dispatcher;
  std::jthread monitor;
  std::unique_ptr<CheckDevice> watcher;
};

Runtime& runtime() {
  // The owner of the instance, kept as long as the library: SDK threads and late host calls
  // may outlive static destruction at process exit.
  static auto* r = keptForTheLibrary(new Runtime);
  return *r;
}

#ifndef POLVANE_COMMIT
#define POLVANE_BRANCH "unknown"
#define POLVANE_COMMIT "0000000000000000000000000000000000000000"
#define POLVANE_COMMIT_DATE "unknown"
#endif

void printBanner() {
  std::printf(
      "\n*****************PolvaneSDK verion info******************\nbranch name\t:%s\ncommit hash\t:%s\ncommit "
      "date\t:%s\nbuild date:\t:%s %s\nbuild version\t:%s\n**********************************************"
      "************\n",
      POLVANE_BRANCH, POLVANE_COMMIT, POLVANE_COMMIT_DATE, __DATE__, __TIME__, kSdkVersion);
}

// Crash reports are named with the build's tag and written beside the log file (the working
// folder when the log's name has no folder).
void installCrashReports(const std::string& logFileName) {
  const std::string tag = std::string(POLVANE_COMMIT).substr(0, 8) + "_4.4.5";
  platform::installCrashHandler(tag, std::filesystem::path(logFileName).parent_path().string());
}

}  // namespace

SdkSettings& sdkSettings() {
  static auto* s = [] {
    auto* settings = keptForTheLibrary(new SdkSettings);
    if (const char* port = std::getenv("POLVANE_BASE_PORT")) {
      int p = std::atoi(port);
      if (p > 0 && p < 65536) settings->baseTcpPort = p;
    }
    return settings;
  }();
  return *s;
}

void commandDispatcher(PolvaneARS& instance, std::stop_token stop) {
  // A command that fails (a host callback that throws) is logged; the next one still runs.
  while (!stop.stop_requested()) {
    auto c = commandQueue().take(8);
    if (c) platform::guardedCall("commandDispatcher", LogBoundaryError, [&] { instance.dispatch(*c); });
  }
}

MyPolvaneARS* getSdkInstance() {
  Runtime& r = runtime();
  std::call_once(r.once, [&r] {
    printBanner();
    SdkSettings& s = sdkSettings();
    hid_init();
    PolvaneARS::Environment env = s.environment;
    env.tcpPort = s.baseTcpPort;
    auto owned = std::make_unique<MyPolvaneARS>(env);
    MyPolvaneARS* instance = owned.get();
    const std::string logFileName = s.logFileName();
    if (s.crashDumpOn) installCrashReports(logFileName);
    auto logger = std::make_unique<SdkLogger>(logFileName, s.fileLogOn);
    instance->setLogger(logger.get());
    std::lock_guard g(r.m);
    r.instance = std::move(owned);
    r.logger = std::move(logger);
    if (s.startDispatcher) {
      r.monitor = startSdkJThread("reconnectMonitor", [instance](std::stop_token st) {
        platform::guardedCall("reconnectMonitor", LogBoundaryError, [&] { reconnectMonitor(*instance, st); });
      });
      instance->scanDriverUpdate();
      r.watcher = std::make_unique<CheckDevice>(*instance, makeUdevDeviceSource());
      r.dispatcher = startSdkJThread("commandDispatcher", [instance](std::stop_token st) {
        platform::guardedCall("commandDispatcher", LogBoundaryError, [&] { commandDispatcher(*instance, st); });
      });
    }
    // Registered after the logger exists, so it runs at process exit while the logging
    // library is still alive. At exit it runs before the library's destructor; when the
    // library is unloaded, after it (the destructor has stopped everything by then).
    atExitOrUnload([] { shutdownSdk(SdkEnd::processExit); });
  });
  return r.instance.get();
}

namespace {
std::atomic<void (*)()> remoteServiceStop{nullptr};
}  // namespace

void setRemoteServiceStop(void (*stop)()) { remoteServiceStop = stop; }

void stopRemoteService() {
  if (auto stop = remoteServiceStop.load()) stop();
}

MyPolvaneARS* existingSdkInstance() {
  Runtime& r = runtime();
  std::lock_guard g(r.m);
  return r.instance.get();
}

namespace {
// Set by the first end, outside the runtime: after an unload freed the runtime, the exit
// handler that still runs then must not look at it.
std::atomic<bool> sdkEnded{false};
std::atomic<bool> exitNoted{false};
}  // namespace

void atExitOrUnload(void (*handler)()) {
  ::__cxa_atexit([](void* h) { reinterpret_cast<void (*)()>(h)(); }, reinterpret_cast<void*>(handler), &::__dso_handle);
}

void noteProcessExit() { exitNoted = true; }
bool processExitNoted() { return exitNoted; }

void shutdownSdk(SdkEnd how) {
  if (sdkEnded.exchange(true)) return;
  Runtime& r = runtime();
  const bool processExit = how == SdkEnd::processExit;
  std::jthread dispatcher, monitor;
  std::unique_ptr<CheckDevice> watcher;
  MyPolvaneARS* instance;
  SdkLogger* logger;
  {
    std::lock_guard g(r.m);
    dispatcher = std::move(r.dispatcher);
    monitor = std::move(r.monitor);
    watcher = std::move(r.watcher);
    instance = r.instance.get();
    logger = r.logger.get();
  }
  // No callback of the host runs from here on; at process exit the threads that cannot end
  // (the one running exit(), one held inside the host) are left to the process's end.
  endHostCalls(processExit);
  // The remote service's threads end before the code they run goes away.
  stopRemoteService();
  CallbackSlots& slots = callbackSlots();
  slots.key = nullptr;
  slots.connect = nullptr;
  slots.hdParam = nullptr;
  slots.hdParamBySn = nullptr;
  slots.vote = nullptr;
  slots.sta = nullptr;
  slots.log = nullptr;
  slots.keypadParam = nullptr;
  slots.voiceStream = nullptr;
  platform::uninstallCrashHandler();  // its code goes away with the library
  watcher.reset();  // no more arrivals or removals
  monitor.request_stop();
  const bool monitorEnded = finishThread(monitor);
  dispatcher.request_stop();
  commandQueue().wake();
  const bool dispatcherEnded = finishThread(dispatcher);
  if (instance) {
    // Sessions are stopped and joined before the library's code goes away; recordings of
    // voice keypads are written whole as their sessions go.
    if (monitorEnded && dispatcherEnded) {
      instance->closeAllBases();
      instance->setDemoMode(0, "", 0);
      hid_exit();
    } else {
      // A thread left inside the host may hold the base list: the sessions stop in place.
      instance->stopSessionsInPlace();
    }
  }
  // The logger stays for the life of the process: a host thread still inside an export logs
  // nothing from here on, and the logging library's own teardown finds no appender of ours.
  if (logger) logger->close();
  if (processExit) return;  // the instance itself stays: a late host call finds it without threads
  // Unloaded: every thread has ended, and no host call can come any more.
  {
    std::lock_guard g(r.m);
    r.instance.reset();
    r.logger.reset();
  }
  freeLibraryObjects();
}

}  // namespace keypad
