#include "keypadsdk/device_watch.h"

#include <gtest/gtest.h>

#include "ars_test_support.h"
#include "platform/thread.h"

namespace keypad {
namespace {

using test::ArsTest;

// Runs the reconnect monitor for `ms` of virtual time, then stops it.
void runMonitor(PolvaneARS& ars, platform::Millis ms) {
  std::jthread t = platform::startJThread("reconnectMonitor", [&](std::stop_token st) { reconnectMonitor(ars, st); });
  platform::sleepMs(ms);
  t.request_stop();
  // Let virtual time run until the monitor has seen the stop, then join it.
  platform::sleepMs(1001);
  t.join();
}

TEST_F(ArsTest, LostNetworkLinkIsReopenedInPlaceAfterAMinuteThenEveryTenSeconds) {
  addTcp("10.0.0.5", 5);
  ars->baseConnect(kTcp, "10.0.0.5");
  ars->forEachSession([](Device& d) { d.close(); });
  ars->dispatch(SdkCommand{.code = kCmdDisconnectBase, .baseId = 5});  // what the link queues
  EXPECT_EQ(ars->connects().back(), "5/2/2");
  int sessions = 0;
  ars->forEachSession([&](Device&) { ++sessions; });
  EXPECT_EQ(sessions, 1);  // kept for the monitor

  refuse["10.0.0.5"] = true;
  opens.clear();
  platform::Millis t0 = platform::nowMs();
  runMonitor(*ars, 85000);
  auto& tries = opens["10.0.0.5"];
  ASSERT_EQ(tries.size(), 3u);  // at ~60 s, ~70 s and ~80 s
  EXPECT_GE(tries[0] - t0, 60000);
  EXPECT_LT(tries[0] - t0, 62000);
  EXPECT_GE(tries[1] - tries[0], 10000);
  EXPECT_LT(tries[1] - tries[0], 11100);
  EXPECT_TRUE(ars->logged("try open err"));

  refuse["10.0.0.5"] = false;
  runMonitor(*ars, 75000);
  EXPECT_TRUE(ars->logged("try open ok"));
  EXPECT_EQ(ars->connects().back(), "5/2/1");
  bool open = false;
  ars->forEachSession([&](Device& d) { open = d.transportOpen(); });
  EXPECT_TRUE(open);
}

TEST_F(ArsTest, SessionWithAHostNameIsNeverReopened) {
  addTcp("10.0.0.6", 6);
  ars->baseConnect(kTcp, "10.0.0.6");
  ars->forEachSession([](Device& d) { d.open("base.local", kTcp); });  // leaves it closed, named
  opens.clear();
  runMonitor(*ars, 90000);
  EXPECT_TRUE(opens["base.local"].size() <= 1u);
  EXPECT_FALSE(ars->logged("try open"));
}

TEST_F(ArsTest, UsbRescanRunsEveryFiveSecondsOnlyWhenAllowed) {
  addUsb("/dev/hidraw0", 3);
  ars->baseConnect(kUsbHid, "");
  ars->dispatch(SdkCommand{.code = kCmdDisconnectBase, .baseId = 3});  // a USB session is dropped
  EXPECT_EQ(ars->connectedCount(), 0);
  // Within 10 s of the connect nothing is rescanned; after it the base comes back.
  ars->rescanUsbBases();
  EXPECT_EQ(ars->connectedCount(), 0);
  platform::sleepMs(10000);
  ars->rescanUsbBases();
  EXPECT_EQ(ars->connectedCount(), 1);

  struct Case {
    const char* name;
    std::function<void()> set;
  } blocked[] = {
      {"user disconnected", [&] { ars->userDisconnected = true; }},
      {"upgrading", [&] { ars->upgrading = true; }},
      {"network mode", [&] { ars->connectMode = kTcp; }},
      {"just after an upgrade", [&] { ars->upgradeEndMs = static_cast<std::uint32_t>(platform::nowMs()); }},
  };
  for (const auto& c : blocked) {
    SCOPED_TRACE(c.name);
    ars->baseDisonnect(0);
    ars->userDisconnected = false;
    ars->upgrading = false;
    ars->connectMode = kUsbHid;
    ars->upgradeEndMs = 0;
    platform::sleepMs(6000);
    c.set();
    ars->rescanUsbBases();
    EXPECT_EQ(ars->connectedCount(), 0);
  }
  // Two bases present: the rescan opens none.
  ars->upgradeEndMs = 0;
  addUsb("/dev/hidraw1", 4);
  platform::sleepMs(6000);
  ars->rescanUsbBases();
  EXPECT_EQ(ars->connectedCount(), 0);
  EXPECT_TRUE(ars->logged("base count:2 > 1,abort"));
}

// A device source the test feeds by hand.
class FakeSource : public UsbDeviceSource {
 public:
  void start(Handler h) override { handler = std::move(h); }
  void stop() override { *stopped = true; }
  Handler handler;
  std::shared_ptr<bool> stopped = std::make_shared<bool>(false);
};

TEST_F(ArsTest, RemovalClosesTheSessionOfThatPath) {
  addUsb("/dev/hidraw0", 3);
  ars->baseConnect(kUsbHid, "");
  auto source = std::make_unique<FakeSource>();
  FakeSource* feed = source.get();
  std::shared_ptr<bool> stopped = feed->stopped;
  {
    CheckDevice watch(*ars, std::move(source));
    feed->handler(UsbDeviceEvent{.arrival = false, .path = "/dev/hidraw7", .vendorId = 0x04CC, .productId = 0x680C});
    EXPECT_EQ(ars->connectedCount(), 1);  // the card reader only prints
    feed->handler(UsbDeviceEvent{.arrival = false, .path = "/dev/hidraw0", .vendorId = 0x03EB, .productId = 0x6201});
    EXPECT_EQ(ars->connectedCount(), 0);
    EXPECT_EQ(ars->connects().back(), "3/1/2");
  }
  EXPECT_TRUE(*stopped);
}

TEST_F(ArsTest, ArrivalsAreMatchedByVidPid) {
  CheckDevice watch(*ars, nullptr);
  watch.onDeviceEvent(UsbDeviceEvent{.arrival = true, .path = "/dev/hidraw2", .vendorId = 0x046D, .productId = 0xC52B});
  EXPECT_TRUE(queued.empty());  // not a base station: nothing at all
  EXPECT_FALSE(ars->logged("on usb connected"));
  watch.onDeviceEvent(UsbDeviceEvent{.arrival = true, .path = "/dev/hidraw2", .vendorId = 0x2F70, .productId = 0xEA10});
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].code, kCmdConnect);
  EXPECT_EQ(queued[0].mode, kUsbHid);
  queued.clear();
  watch.onDeviceEvent(UsbDeviceEvent{.arrival = true, .path = "/sys/usb/1-2", .vendorId = 0x0B95, .productId = 0x772A});
  ASSERT_EQ(queued.size(), 2u);  // disconnect all (by the SDK itself), then connect
  EXPECT_EQ(queued[0].code, kCmdDisconnect);
  EXPECT_EQ(queued[0].value2, 1);
  EXPECT_EQ(queued[1].code, kCmdConnect);
  queued.clear();
  watch.onDeviceEvent(UsbDeviceEvent{.arrival = true, .path = "/dev/hidraw3", .vendorId = 0x04CC, .productId = 0x680C});
  EXPECT_TRUE(queued.empty());  // the card reader is only announced
  ars->userDisconnected = true;
  watch.onDeviceEvent(UsbDeviceEvent{.arrival = true, .path = "/dev/hidraw2", .vendorId = 0x03EB, .productId = 0x6201});
  EXPECT_TRUE(queued.empty());
  EXPECT_TRUE(ars->logged("on usb connected! isUserDisconnect=1..path=/dev/hidraw2"));
}

}  // namespace
}  // namespace keypad
