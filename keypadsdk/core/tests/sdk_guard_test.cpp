// The SDK's guard at its C boundary, seen from a host: an exception thrown by the host's own
// callback inside an export or on an SDK thread is logged in the SDK's log, the export
// answers its failure value, and the SDK and the host carry on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk_host_support.h"

namespace {

using keypad::test::readFile;
using keypad::test::sym;

std::mutex m;
std::condition_variable cv;
std::vector<std::string> events;
std::atomic<bool> throwFromLog{false};
std::atomic<int> connectThrowsLeft{0};

void record(const std::string& e) {
  {
    std::lock_guard g(m);
    events.push_back(e);
  }
  cv.notify_all();
}

// The SDK answers from its own threads on real time, as it does for a real host.
bool waitFor(const std::string& part, int count = 1) {
  std::unique_lock g(m);
  return cv.wait_for(g, std::chrono::seconds(30), [&] {
    int n = 0;
    for (const auto& e : events) n += e.find(part) != std::string::npos;
    return n >= count;
  });
}

extern "C" {
int onConnect(int baseId, int mode, const char* info) {
  std::string e = "connect:" + std::to_string(baseId) + "/" + std::to_string(mode) + "/" + info;
  record(e);
  if (connectThrowsLeft.fetch_sub(1) > 0) throw std::runtime_error("host connect callback failed");
  return 0;
}
// Ends the SDK thread it runs on, as a host calling pthread_exit (or a Python host exiting)
// inside a callback does; the thread's key marks when the thread has really ended.
pthread_key_t threadEnded;
std::atomic<bool> endThreadInConnect{false};
int onConnectEndingTheThread(int baseId, int, const char*) {
  record("connect:" + std::to_string(baseId));
  if (endThreadInConnect.exchange(false)) {
    pthread_setspecific(threadEnded, &threadEnded);
    pthread_exit(nullptr);
  }
  return 0;
}
void onLog(const char* text) {
  if (throwFromLog && std::string(text).find("VoteStart2(9,") != std::string::npos)
    throw std::runtime_error("host log callback failed");
}
}

TEST(SdkGuard, ThrowsInExportsAndThreadsAreLoggedAndTheHostLivesOn) {
  keypad::test::LoopbackBase loopback("sdk_guard", 2);
  const std::string logPath = loopback.logPath();

  void* lib = dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  sym<void* (*)(void*)>(lib, "SetConnectEventCallBack")(reinterpret_cast<void*>(onConnect));
  sym<void* (*)(void*)>(lib, "SetLogEventCallBack")(reinterpret_cast<void*>(onLog));
  sym<void (*)(int, const char*)>(lib, "SetSDKConfig")(100, logPath.c_str());
  EXPECT_EQ(sym<int (*)(int)>(lib, "SetLogOn")(1), 1);
  auto connect = sym<int (*)(int, const char*)>(lib, "Connect");
  auto disconnect = sym<int (*)(int)>(lib, "Disconnect");
  auto voteStart2 = sym<int (*)(int, int, const char*)>(lib, "VoteStart2");

  // On the dispatcher thread: the connect event's callback throws; the next command still runs.
  connectThrowsLeft = 1;
  EXPECT_EQ(connect(2, "127.0.0.1"), 1);
  ASSERT_TRUE(waitFor("connect:2/2/1"));

  // Inside an export: the log callback throws while VoteStart2 logs its call; it answers 0.
  throwFromLog = true;
  EXPECT_EQ(voteStart2(9, 1, ""), 0);
  throwFromLog = false;
  EXPECT_EQ(voteStart2(9, 1, ""), 1);

  EXPECT_EQ(disconnect(0), 1);
  ASSERT_TRUE(waitFor("connect:2/2/2"));
  EXPECT_EQ(dlclose(lib), 0);  // the log file is complete once the SDK stopped

  const std::string log = readFile(logPath);
  EXPECT_NE(log.find("commandDispatcher: exception: host connect callback failed"), std::string::npos) << log;
  EXPECT_NE(log.find("VoteStart2: exception: host log callback failed"), std::string::npos) << log;
}

// The guard on the SDK's threads lets a thread's forced unwind through: the host's thread
// ends, and the process does not abort with "exception not rethrown".
TEST(SdkGuardDeathTest, AHostEndingAnSdkThreadInsideACallbackEndsThatThreadOnly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        pthread_key_create(&threadEnded, [](void*) { record("thread ended"); });
        keypad::test::LoopbackBase loopback("sdk_guard_exit", 2);
        void* lib = dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!lib) std::_Exit(2);
        sym<void* (*)(void*)>(lib, "SetConnectEventCallBack")(reinterpret_cast<void*>(onConnectEndingTheThread));
        sym<void (*)(int, const char*)>(lib, "SetSDKConfig")(100, loopback.logPath().c_str());
        endThreadInConnect = true;
        sym<int (*)(int, const char*)>(lib, "Connect")(2, "127.0.0.1");
        std::_Exit(waitFor("thread ended") ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
