#include "keypadsdk/device.h"

#include <gtest/gtest.h>

#include "device_test_support.h"
#include "platform/thread.h"

namespace keypad {
namespace {

TEST_F(DeviceTest, ExpectedIdZeroAcceptsAnyBase) {
  Device device(&host);
  ASSERT_TRUE(connect(device, kTcp, 0));
  EXPECT_EQ(device.baseId, 5);
  EXPECT_EQ(device.baseModel, 209);
  EXPECT_TRUE(device.connected);
  EXPECT_EQ(device.path, "127.0.0.1");
  EXPECT_TRUE(host.has("Connect DEV_ID:5"));
  EXPECT_TRUE(device.mDisconnect());
  EXPECT_TRUE(host.has("connect:5/2/2"));
}

TEST_F(DeviceTest, MismatchedIdIsLoggedAndRefused) {
  Device device(&host);
  EXPECT_FALSE(connect(device, kTcp, 3));
  EXPECT_TRUE(host.has("mConnect toOpen 3,but find 5"));
  EXPECT_EQ(device.baseId, 3);
  device.mDisconnect();
}

TEST_F(DeviceTest, CrcFlagFromTheIdAnswer) {
  base->crcFlag = 1;
  base->setCrc(true);
  Device device(&host);
  ASSERT_TRUE(connect(device, kTcp, 0));
  EXPECT_EQ(device.crcSupported, 1);
  auto sent = base->sent().back().bytes;  // the model query went out with a CRC
  EXPECT_EQ((sent[33] << 8 | sent[34]), crc16Xmodem(sent.data() + 4, 29));
  device.mDisconnect();
}

TEST_F(DeviceTest, ModelQueryBacksOffByNineEighths) {
  base->silence(0x61, 0x03);
  Device device(&host);
  ASSERT_TRUE(connect(device, kUsbHid, 0));
  EXPECT_EQ(device.baseModel, -1);
  auto t = sendTimes(0x61, 0x03);
  ASSERT_EQ(t.size(), 10u);
  const int expected[] = {200, 225, 253, 284, 319, 358, 402, 452, 508};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(t[i + 1] - t[i], expected[i]);
    EXPECT_LE(t[i + 1] - t[i], expected[i] + 6);  // the wait's last poll and the send spacing
  }
  device.mDisconnect();
}

TEST_F(DeviceTest, DeviceQueryBacksOffAndFails) {
  base->silence(0x60, 0x01);
  Device device(&host);
  EXPECT_FALSE(connect(device, kTcp, 0));
  auto t = sendTimes(0x60, 0x01);
  ASSERT_EQ(t.size(), 10u);
  EXPECT_GE(t[1] - t[0], 250);
  EXPECT_GE(t[2] - t[1], 281);
  EXPECT_TRUE(host.has("try get devid fail"));
  device.mDisconnect();
}

TEST_F(DeviceTest, RunningVoteIsReportedBeforeConnectReturns) {
  base->runningMode = 1;
  base->dataPos = 17;
  Device device(&host);
  ASSERT_TRUE(connect(device, kTcp, 0));
  EXPECT_TRUE(host.has("vote:5/1/1"));
  EXPECT_EQ(device.currmode, 1);
  EXPECT_EQ(device.mode1Param, 3);
  EXPECT_EQ(device.dataPos, 17);
  device.mDisconnect();
}

TEST_F(DeviceTest, DataPosZeroOrNoAnswerGivesOne) {
  {
    base->dataPos = 0;
    Device device(&host);
    ASSERT_TRUE(connect(device, kTcp, 0));
    EXPECT_EQ(device.dataPos, 1);
    device.mDisconnect();
  }
  base->silence(0x60, 0x03);
  Device device(&host);
  ASSERT_TRUE(connect(device, kTcp, 0));
  EXPECT_EQ(device.dataPos, 1);
  EXPECT_EQ(device.currmode, 0);
  device.mDisconnect();
}

TEST_F(DeviceTest, SecondConcurrentDisconnectReturnsFalse) {
  Device device(&host);
  ASSERT_TRUE(connect(device, kTcp, 0));
  std::atomic<bool> first{false}, done{false};
  std::thread t = platform::startThread("disconnect", [&] {
    first = device.mDisconnect();
    done = true;
  });
  while (!host.has("Device::mDisconnect 5")) platform::sleepMs(1);
  EXPECT_FALSE(device.mDisconnect());  // the first is still in its 200 ms pause
  while (!done) platform::sleepMs(1);  // let virtual time run before joining
  t.join();
  EXPECT_TRUE(first);
}

TEST_F(DeviceTest, TasksRunInOrderAndNotAfterStop) {
  Device device(&host);
  ASSERT_TRUE(connect(device, kTcp, 0));
  device.pushTask(DeviceTask{.code = kTaskSetLogMode, .mode = 2});
  device.pushTask(DeviceTask{.code = kTaskSetLogMode, .mode = 1});
  while (device.tasksRun() < 2) platform::sleepMs(1);
  EXPECT_EQ(device.logMode, 1);
  device.mDisconnect();
  device.pushTask(DeviceTask{.code = kTaskSetLogMode, .mode = 2});
  platform::sleepMs(100);
  EXPECT_EQ(device.logMode, 1);
  EXPECT_EQ(device.tasksRun(), 2);
}

TEST_F(DeviceTest, PeriodicQueryRunsEveryTenSeconds) {
  Device device(&host);
  ASSERT_TRUE(connect(device, kTcp, 0));
  Device::lastPeriodicQueryMs = platform::nowMs();
  device.periodicQuery = true;
  platform::sleepMs(25000);
  auto t = sendTimes(0x61, 0x0B);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_GE(t[1] - t[0], 10000);
  device.mDisconnect();
}

TEST_F(DeviceTest, PeerClosingMidExchangeClosesTheLinkInPlace) {
  base->silence(0x61, 0x0B);
  Device device(&host);
  ASSERT_TRUE(connect(device, kTcp, 0));
  std::atomic<bool> result{true};
  std::atomic<platform::Millis> took{0};
  std::atomic<bool> done{false};
  std::thread waiter = platform::startThread("waiter", [&] {
    ScopedBaseLock lock(device.commandLock);
    platform::Millis t0 = platform::nowMs();
    BaseFrame out;
    result = device.getDataByCmdIdType(out, 600000, 0xE10B, false);
    took = platform::nowMs() - t0;
    done = true;
  });
  platform::sleepMs(50);
  transport->brokenLink = true;
  while (!done) platform::sleepMs(1);
  waiter.join();
  EXPECT_FALSE(result);
  EXPECT_LT(took, 1000);
  EXPECT_TRUE(host.has("disconnect:5"));
  EXPECT_TRUE(device.needStopDownload);   // a transfer on the dead link ends
  EXPECT_FALSE(device.answerSendStop);    // answer sending after a reconnect is left alone
  EXPECT_TRUE(device.connected);          // the session stays for the reconnect monitor
  EXPECT_FALSE(device.transportOpen());  // its link is closed
  device.mDisconnect();
}

}  // namespace
}  // namespace keypad
