// Host calls while the dispatcher is busy holding the base list (here: inside the host's own
// connect callback, which the dispatcher raises with the list held): the exports that answer
// at once do, and the debug commands wait their turn on the dispatcher.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

#include "sdk_host_support.h"

namespace {

using keypad::test::readFile;
using keypad::test::sym;

std::mutex m;
std::condition_variable cv;
bool inCallback = false, released = false;
int connects = 0;

extern "C" int onConnect(int, int, const char* info) {
  std::unique_lock g(m);
  ++connects;
  cv.notify_all();
  if (std::string(info) != "1" || connects > 1) return 0;
  inCallback = true;
  cv.notify_all();
  // The SDK answers on real time; the bound only keeps a broken SDK from hanging the test.
  cv.wait_for(g, std::chrono::seconds(60), [] { return released; });
  return 0;
}

TEST(SdkBusy, ExportsReturnWhileTheDispatcherHoldsTheBaseList) {
  keypad::test::LoopbackBase loopback("sdk_busy", 2);
  const std::string logPath = loopback.logPath();

  void* lib = dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  sym<void* (*)(void*)>(lib, "SetConnectEventCallBack")(reinterpret_cast<void*>(onConnect));
  sym<void (*)(int, const char*)>(lib, "SetSDKConfig")(100, logPath.c_str());
  auto connect = sym<int (*)(int, const char*)>(lib, "Connect");
  auto disconnect = sym<int (*)(int)>(lib, "Disconnect");
  auto check = sym<int (*)()>(lib, "CheckBaseConnection");
  auto setLogOn = sym<int (*)(int)>(lib, "SetLogOn");
  auto demoMode = sym<int (*)(int, const char*, int)>(lib, "SetDemoMode");
  EXPECT_EQ(setLogOn(1), 1);

  EXPECT_EQ(connect(2, "127.0.0.1"), 1);
  {
    std::unique_lock g(m);
    ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(30), [] { return inCallback; }));
  }
  // The dispatcher now sits in the callback with the list held.
  auto calls = std::async(std::launch::async, [&] {
    return std::to_string(check()) + "," + std::to_string(setLogOn(100)) + "," +
           std::to_string(demoMode(1001, "0000000001", 0));
  });
  const bool returned = calls.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  {
    std::lock_guard g(m);
    released = true;
  }
  cv.notify_all();
  EXPECT_TRUE(returned) << "a host call waited for the dispatcher";
  EXPECT_EQ(calls.get(), "1,1,1");  // the base is listed and its link open

  EXPECT_EQ(disconnect(0), 1);
  {
    std::unique_lock g(m);
    EXPECT_TRUE(cv.wait_for(g, std::chrono::seconds(30), [] { return connects >= 2; }));
  }
  EXPECT_EQ(dlclose(lib), 0);
  const std::string log = readFile(logPath);
  // The queue is mentioned only by the audio worker's own backlog lines.
  for (std::size_t at = log.find("queue size"); at != std::string::npos; at = log.find("queue size", at + 1)) {
    const std::size_t start = log.rfind(':', at);
    const std::string line = log.substr(start + 1, log.find('\n', at) - start - 1);
    EXPECT_TRUE(line.rfind("debug start show queue size=", 0) == 0 || line.rfind("debug end show queue size=", 0) == 0)
        << line;
  }
  EXPECT_EQ(log.find("debugCommand"), std::string::npos) << log;
}

}  // namespace
