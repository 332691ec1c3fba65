// The base station's own firmware against a simulated boot loader, on the virtual clock:
// both device types, groups, packets acknowledged by number, write failures, the progress of
// the base's own update and its time limit, stops, and a USB base behind the hidapi stand-in.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "firmware_test_support.h"

namespace keypad {
namespace {

using sim::BootLoaderBase;
using Script = sim::BootLoaderScript;
using Events = std::vector<std::string>;

constexpr int kPlainModel = 1;
const Events kWritten100 = {"hd:0/51/25", "hd:0/51/50", "hd:0/51/75", "hd:0/51/100"};

Events join(std::initializer_list<Events> parts) {
  Events out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class BaseFirmwareTest : public FirmwareSessionTest {
 protected:
  BaseFirmwareTest() : FirmwareSessionTest(kPlainModel, kTcp) {}
};

TEST_F(BaseFirmwareTest, DeviceTypesOneAndTwo) {
  struct Case {
    int deviceType;
    std::uint8_t command;
    Events events;
    std::size_t erases;
  } cases[] = {
      {1, 0x79, join({{"hd:5/50/1", "hd:5/50/2"}, kWritten100, {"hd:5/53/3,258,50", "hd:5/53/3,258,100", "hd:5/50/3"}}), 1},
      {2, 0x78, join({{"hd:5/50/1"}, kWritten100, {"hd:5/50/3"}}), 0},
  };
  const Bytes data = counting(100);
  const std::string path = writeFile("base.bin", data);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deviceType);
    host.clear();
    auto fw = BootLoaderBase::serveOn(*base);
    EXPECT_EQ(device.deviceFirmwareUpdate(path, c.deviceType, "3,258"), 1);
    EXPECT_EQ(host.paramEvents(), c.events);
    auto enter = fw->frames(1);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0][4], c.command);
    EXPECT_EQ(Bytes(enter[0].begin() + 8, enter[0].begin() + 10), (Bytes{0, 0x64}));
    const std::uint16_t crc = crc16Xmodem(data.data(), 100);
    EXPECT_EQ(Bytes(enter[0].begin() + 6, enter[0].begin() + 8),
              (Bytes{static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)}));
    // Groups only for device type 1.
    EXPECT_EQ(Bytes(enter[0].begin() + 10, enter[0].begin() + 14),
              c.deviceType == 1 ? (Bytes{0, 3, 1, 2}) : (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(fw->frames(3).size(), c.erases);
    // Four packets, the last with 4 bytes of the file and 28 of padding (0xFF on a network base).
    Bytes expected = data;
    expected.resize(128, 0xFF);
    EXPECT_EQ(fw->image(), expected);
    EXPECT_EQ(fw->frames(6)[0][6], 1);
    EXPECT_EQ(fw->frames(5)[0][6], 1);
    EXPECT_EQ(device.sendSpacing.load(), 5);
    EXPECT_FALSE(device.deviceUpgradeRunning);
  }
}

TEST_F(BaseFirmwareTest, FailuresAndStops) {
  Script wrongNumber;
  wrongNumber.wrongNumberOnce = {2};
  Script writeFails;
  writeFails.failPacket = 1;
  Script noProgress;
  noProgress.progress = {};
  Script noEnter;
  noEnter.answerEnter = false;
  Script noErase;
  noErase.answerErase = false;
  Script noExit;
  noExit.answerExit = false;
  struct Case {
    const char* name;
    Script script;
    const char* stopAt;
    Events events;
    int result;
    platform::Millis atLeastMs;
  } cases[] = {
      {"a packet acknowledged with another number is sent again", wrongNumber, nullptr,
       join({{"hd:5/50/1", "hd:5/50/2"}, kWritten100, {"hd:5/53/3,258,50", "hd:5/53/3,258,100", "hd:5/50/3"}}), 1, 0},
      {"a packet never acknowledged: file done and exit still go, saying 0", writeFails, nullptr,
       {"hd:5/50/1", "hd:5/50/2", "hd:0/51/25", "hd:5/52/WRITE FAIL", "hd:5/50/3"}, 1, 0},
      {"no progress for 600 s", noProgress, nullptr,
       join({{"hd:5/50/1", "hd:5/50/2"}, kWritten100, {"hd:5/52/TIME OUT", "hd:5/50/3"}}), 1, 600000},
      {"no answer to the enter", noEnter, nullptr, {"hd:5/52/ENTER FAIL"}, 0, 0},
      {"no answer to the erase", noErase, nullptr, {"hd:5/50/1", "hd:5/52/ERASE FAIL"}, 0, 0},
      {"no answer to the exit", noExit, nullptr,
       join({{"hd:5/50/1", "hd:5/50/2"}, kWritten100, {"hd:5/53/3,258,50", "hd:5/53/3,258,100", "hd:5/52/EXIT FAIL"}}), 1,
       0},
      {"a stop while writing", {}, "bin filelen", {"hd:5/50/1", "hd:5/50/2", "hd:0/51/25", "hd:5/54/STOPED"}, 0, 0},
      {"a stop during the progress", noProgress, "wait UpdateProgress",
       join({{"hd:5/50/1", "hd:5/50/2"}, kWritten100, {"hd:5/52/STOPED"}}), 0, 0},
  };
  const std::string path = writeFile("base.bin", counting(100));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.clear();
    auto fw = BootLoaderBase::serveOn(*base, c.script);
    if (c.stopAt) onFirstLog(c.stopAt, [this] { device.needStopDownload = true; });
    const platform::Millis t0 = platform::nowMs();
    EXPECT_EQ(device.deviceFirmwareUpdate(path, 1, ""), c.result);
    host.setLogHook(nullptr);
    EXPECT_GE(platform::nowMs() - t0, c.atLeastMs);
    EXPECT_EQ(host.paramEvents(), c.events);
    EXPECT_EQ(device.sendSpacing.load(), 5);
    EXPECT_FALSE(device.deviceUpgradeRunning);
    if (c.script.failPacket >= 0) {
      EXPECT_EQ(fw->frames(4).size(), 1u + 20u);  // packet 0, then packet 1 twenty times
      EXPECT_EQ(fw->frames(6)[0][6], 0);
      EXPECT_EQ(fw->frames(5)[0][6], 0);
    }
    if (!c.script.wrongNumberOnce.empty()) {
      EXPECT_EQ(fw->frames(4).size(), 5u);
    }
    if (c.stopAt) {
      EXPECT_TRUE(fw->frames(5).empty());  // a stop sends no exit
    }
  }
}

TEST_F(BaseFirmwareTest, ADisconnectWhileTheBaseUpdatesItselfEndsTheWaitAtOnce) {
  Script noProgress;
  noProgress.progress = {};
  auto fw = BootLoaderBase::serveOn(*base, noProgress);
  const std::string path = writeFile("base.bin", counting(100));
  const platform::Millis took =
      disconnectDuring(DeviceTask{.code = kTaskDeviceFirmware, .baseId = 5, .mode = 1, .text1 = path},
                       "wait UpdateProgress");
  EXPECT_LT(took, 1000);
  EXPECT_EQ(host.paramEvents(), join({{"hd:5/50/1", "hd:5/50/2"}, kWritten100, {"hd:5/52/STOPED"}}));
  EXPECT_TRUE(fw->frames(5).empty());
}

TEST_F(BaseFirmwareTest, FileErrorsAndTheSecondEnterStep) {
  for (const char* name : {"missing.bin", "empty.bin"}) {
    SCOPED_TRACE(name);
    host.clear();
    if (std::string(name) == "empty.bin") writeFile(name, {});
    EXPECT_EQ(device.deviceFirmwareUpdate((folder.path() / name).string(), 1, ""), 0);
    EXPECT_EQ(host.paramEvents(), Events{"hd:0/52/FILE ERROE"});
  }
  Script second;
  second.secondStep = true;
  struct Case {
    int model;
    std::size_t secondSteps;
  } cases[] = {{kPlainModel, 1}, {0xCA, 0}, {0xD1, 0}};
  const std::string path = writeFile("base.bin", counting(40));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    device.baseModel = c.model;
    auto fw = BootLoaderBase::serveOn(*base, second);
    EXPECT_EQ(device.deviceFirmwareUpdate(path, 2, ""), 1);
    EXPECT_EQ(fw->frames(2).size(), c.secondSteps);
  }
}

TEST_F(BaseFirmwareTest, EnterBootLoaderSendsEightRequestsAndKeepsTheSessionOnFailures) {
  const platform::Millis t0 = platform::nowMs();
  device.enterBootLoader();
  auto times = sendTimes(0x61, 0x07);
  ASSERT_EQ(times.size(), 8u);
  for (std::size_t k = 1; k < times.size(); ++k) EXPECT_GE(times[k] - times[k - 1], 80);
  EXPECT_GE(platform::nowMs() - t0, 8 * 80);
  EXPECT_TRUE(device.bootLoaderMode);
}

// A USB base behind the hidapi stand-in: its reports are 1025 bytes, and a short last packet
// is padded with zeros.
template <typename Fn>
Fn fake(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

std::shared_ptr<sim::BaseStationSim> usbBase;
void (*queueUsbInput)(const char*, const unsigned char*, int) = nullptr;

void answerUsb(void*, const char* path, const unsigned char* report, int n) {
  if (n < 5) return;
  const unsigned char* frame = report + 1;  // byte 0 is the report id
  for (const auto& a : usbBase->handle(frame, std::min<std::size_t>(frame[3] + 4u, n - 1u)))
    queueUsbInput(path, a.data(), static_cast<int>(a.size()));
  for (const auto& u : usbBase->takeUnsolicited()) queueUsbInput(path, u.data(), static_cast<int>(u.size()));
}

TEST(BaseFirmwareUsb, ShortLastPacketPaddedWithZeros) {
  auto add = fake<void (*)(const char*, unsigned short, unsigned short)>("fakehid_add_device");
  auto reset = fake<void (*)()>("fakehid_reset");
  auto setResponder =
      fake<void (*)(const char*, void (*)(void*, const char*, const unsigned char*, int), void*)>("fakehid_set_responder");
  queueUsbInput = fake<void (*)(const char*, const unsigned char*, int)>("fakehid_queue_input");
  ASSERT_TRUE(add && reset && setResponder && queueUsbInput)
      << "the hidapi stand-in is not loaded (it must come before the system's hidapi on the run path)";
  reset();
  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  platform::ClockThread self;
  usbBase = std::make_shared<sim::BaseStationSim>(5);
  usbBase->model = kPlainModel;
  auto fw = BootLoaderBase::serveOn(*usbBase);
  add("/dev/hidraw7", 0x03EB, 0x6201);
  setResponder("/dev/hidraw7", answerUsb, nullptr);
  platform::testing::TestFolder folder("firmware-usb");
  const std::string path = (folder.path() / "base.bin").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << std::string(100, '\x11');
  }
  RecordingDeviceHost host;
  {
    Device device(&host);
    device.logMode = 1;
    ASSERT_TRUE(device.mConnect(kUsbHid, "/dev/hidraw7", 0));
    EXPECT_EQ(device.inputReportLength(), 1025);
    EXPECT_EQ(device.deviceFirmwareUpdate(path, 2, ""), 1);
    device.mDisconnect();
  }
  EXPECT_EQ(host.paramEvents(), join({{"hd:5/50/1"}, kWritten100, {"hd:5/50/3"}}));
  Bytes expected(100, 0x11);
  expected.resize(128, 0x00);
  EXPECT_EQ(fw->image(), expected);
  reset();
  usbBase.reset();
}

}  // namespace
}  // namespace keypad
