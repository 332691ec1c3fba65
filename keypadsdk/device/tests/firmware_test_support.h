#pragma once
// A session connected to the simulated base 5 for the firmware tests, with firmware files in a
// folder of its own.

#include <fstream>

#include "device_test_support.h"
#include "keypadsdk/firmware_frames.h"
#include "keypadsdk/testing/firmware_sim.h"

namespace keypad {

class FirmwareSessionTest : public DeviceTest {
 protected:
  FirmwareSessionTest(int model, int kind) : model_(model), kind_(kind) {}
  void SetUp() override {
    DeviceTest::SetUp();
    base->model = model_;
    ASSERT_TRUE(connect(device, kind_, 0));
    host.clear();
  }
  void TearDown() override {
    host.setLogHook(nullptr);
    device.mDisconnect();
  }

  // Writes `bytes` to a file of the folder and returns its path.
  std::string writeFile(const std::string& name, const Bytes& bytes) {
    auto path = folder.path() / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  static Bytes counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return b;
  }
  // Runs `action` once, on the logging thread, at the first log line holding `part`.
  void onFirstLog(const std::string& part, std::function<void()> action) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    host.setLogHook([part, action, done](const std::string& line) {
      if (line.find(part) != std::string::npos && !done->exchange(true)) action();
    });
  }
  // Lets virtual time run until `done` holds (at most 100 s).
  template <typename Done>
  bool waitUntil(Done done) {
    for (int i = 0; i < 10000 && !done(); ++i) platform::sleepMs(10);
    return done();
  }

  // Queues `task`, disconnects the session once the command thread logged `part`, and returns
  // the (virtual) milliseconds from the disconnect's start to its "2" event.
  platform::Millis disconnectDuring(const DeviceTask& task, const std::string& part) {
    auto reached = std::make_shared<std::atomic<bool>>(false);
    onFirstLog(part, [reached] { *reached = true; });
    device.pushTask(task);
    EXPECT_TRUE(waitUntil([&] { return reached->load(); }));
    const platform::Millis t0 = platform::nowMs();
    device.mDisconnect();
    const platform::Millis took = platform::nowMs() - t0;
    host.setLogHook(nullptr);
    EXPECT_TRUE(host.has("connect:5/" + std::to_string(kind_) + "/2"));
    return took;
  }

  platform::testing::TestFolder folder{"firmware"};
  Device device{&host};

 private:
  int model_, kind_;
};

}  // namespace keypad
