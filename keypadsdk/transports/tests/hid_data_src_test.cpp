#include <gtest/gtest.h>

#include <dlfcn.h>

#include "keypadsdk/data_src.h"
#include "link_test_support.h"
#include "platform/virtual_clock.h"

namespace keypad {
namespace {

// The hidapi stand-in's controls (the tests run with it first on the library path).
template <typename Fn>
Fn fake(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

class HidTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without the stand-in these tests would talk to the machine's real hidapi: a broken
    // run path must fail here, not pass as skipped.
    add = fake<void (*)(const char*, unsigned short, unsigned short)>("fakehid_add_device");
    auto reset = fake<void (*)()>("fakehid_reset");
    written = fake<int (*)(const char*, int, unsigned char*, int)>("fakehid_written");
    queue = fake<void (*)(const char*, const unsigned char*, int)>("fakehid_queue_input");
    readError = fake<void (*)(const char*, int)>("fakehid_set_read_error");
    writeResult = fake<void (*)(const char*, int)>("fakehid_set_write_result");
    ASSERT_TRUE(add && reset && written && queue && readError && writeResult)
        << "the hidapi stand-in is not loaded (it must come before the system's hidapi on the run path)";
    reset();
  }
  void (*add)(const char*, unsigned short, unsigned short) = nullptr;
  int (*written)(const char*, int, unsigned char*, int) = nullptr;
  void (*queue)(const char*, const unsigned char*, int) = nullptr;
  void (*readError)(const char*, int) = nullptr;
  void (*writeResult)(const char*, int) = nullptr;
  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  test::RecordingHost host;
  test::TestLink link{&host};
};

TEST_F(HidTest, EnumeratesBaseStationsByVidPid) {
  add("/dev/hidraw0", 0x03EB, 0x6201);
  add("/dev/hidraw1", 0x046D, 0xC52B);  // a mouse
  add("/dev/hidraw2", 0x1314, 0x1700);
  auto bases = enumerateBaseStations();
  ASSERT_EQ(bases.size(), 2u);
  EXPECT_EQ(bases[0].path, "/dev/hidraw0");
  EXPECT_EQ(bases[1].productId, 0x1700);
  EXPECT_TRUE(isBaseStationId(0x2F70, 0xEA10));
  EXPECT_FALSE(isBaseStationId(0x04CC, 0x680C));
}

TEST_F(HidTest, WritesOneReportWithIdZeroAndRefusesShortFrames) {
  add("/dev/hidraw0", 0x03EB, 0x6201);
  ASSERT_TRUE(link.open("/dev/hidraw0", kUsbHid));
  EXPECT_EQ(link.inputReportLength(), 1025);
  link.crcSupported = 1;
  std::uint8_t buf[1024];
  buildShortFrame(buf, sizeof buf, 0x1F, 0x60, 1, 0x01);
  EXPECT_EQ(link.sendFrame(buf, 34), 0);
  EXPECT_EQ(link.sendFrame(buf, 1024), 1024);
  unsigned char report[2048];
  int n = written("/dev/hidraw0", 0, report, sizeof report);
  ASSERT_EQ(n, 1025);
  EXPECT_EQ(report[0], 0);
  EXPECT_EQ(report[1], 0xF5);
  std::uint16_t crc = crc16Xmodem(buf + 4, 29);
  EXPECT_EQ(report[34], crc >> 8);  // frame byte 33
  EXPECT_EQ(buf[34], crc & 0xFF);
  writeResult("/dev/hidraw0", 64);  // the device took less than a report
  EXPECT_EQ(link.sendFrame(buf, 1024), 0);
}

// The shortest frame a report takes is 35 bytes; a length past the 1024 bytes of a report is
// cut there, never copied past the report.
TEST_F(HidTest, WriteLengthsAtTheReportsBounds) {
  add("/dev/hidraw0", 0x03EB, 0x6201);
  HidDataSrc hid;
  ASSERT_TRUE(hid.open("/dev/hidraw0"));
  std::vector<std::uint8_t> frame(2000);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i % 251 + 1);
  EXPECT_EQ(hid.write(frame.data(), 35), 35);
  unsigned char report[2048];
  ASSERT_EQ(written("/dev/hidraw0", 0, report, sizeof report), 1025);
  EXPECT_EQ(report[35], frame[34]);
  EXPECT_EQ(report[36], 0);  // nothing after the frame
  EXPECT_EQ(hid.write(frame.data(), 1025), 1024);
  ASSERT_EQ(written("/dev/hidraw0", 1, report, sizeof report), 1025);
  EXPECT_EQ(report[1024], frame[1023]);
  EXPECT_EQ(hid.write(frame.data(), 2000), 1024);
}

TEST_F(HidTest, ReadsReportsAndReportsDeviceErrors) {
  add("/dev/hidraw0", 0x03EB, 0x6201);
  ASSERT_TRUE(link.open("/dev/hidraw0", kUsbHid));
  auto answer = sim::answerFrame(0xE0, 1, 0x01);
  queue("/dev/hidraw0", answer.data(), static_cast<int>(answer.size()));
  BaseFrame out;
  EXPECT_TRUE(link.getDataByCmdIdType(out, 50, 0xE001, false));
  readError("/dev/hidraw0", 1);
  link.receiveFrames();
  EXPECT_EQ(link.readErrors, 1);
}

TEST_F(HidTest, MissingDeviceDoesNotOpen) {
  EXPECT_FALSE(link.open("/dev/hidraw9", kUsbHid));
  EXPECT_EQ(link.transportKind(), 0);
}

}  // namespace
}  // namespace keypad
