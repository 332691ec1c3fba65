#include "platform/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace platform {
namespace {

TEST(Thread, LongNamesAreShortenedForTheKernelButKeptWhole) {
  EXPECT_EQ(kernelThreadName("ShowLogStrWork"), "ShowLogStrWork");
  EXPECT_EQ(kernelThreadName("ControlPanelWork"), "ControlPanelWor");
  std::string full, kernel;
  std::thread t = startThread("ControlPanelWork", [&] {
    full = currentThreadName();
    char buf[32] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    kernel = buf;
  });
  t.join();
  EXPECT_EQ(full, "ControlPanelWork");
  EXPECT_EQ(kernel, "ControlPanelWor");
}

}  // namespace
}  // namespace platform
