#include <gtest/gtest.h>

#include "keypadsdk/base_frame.h"
#include "keypadsdk/data_src.h"
#include "platform/clock.h"
#include "platform/virtual_clock.h"

namespace keypad {
namespace {

class PlaceholderTest : public testing::Test {
 protected:
  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
};

// The BLE transport sends nothing, but paces and stamps frames as a real one would.
TEST_F(PlaceholderTest, BleWritesTheCrcAndPacesButReportsFailure) {
  BleDataSrc ble;
  ASSERT_TRUE(ble.open("any"));
  const platform::Millis opened = platform::nowMs();
  std::uint8_t buf[1024];
  buildShortFrame(buf, sizeof buf, 0x1F, 0x61, 1, 0x01);  // 35 bytes: two 20-byte chunks
  EXPECT_EQ(ble.write(buf, sizeof buf), 0);               // no owner, no CRC setting: written anyway
  const std::uint16_t crc = crc16Xmodem(buf + 4, 29);
  EXPECT_EQ(buf[33], crc >> 8);
  EXPECT_EQ(buf[34], crc & 0xFF);
  EXPECT_EQ(platform::nowMs() - opened, 100 + 2 * 2);

  // A device query (0x60 ... 6) goes without spacing; a frame of 41 bytes takes three chunks.
  const platform::Millis before = platform::nowMs();
  buildShortFrame(buf, sizeof buf, 0x25, 0x60, 1, 6);
  EXPECT_EQ(ble.write(buf, sizeof buf), 0);
  EXPECT_EQ(platform::nowMs() - before, 2 * 3);
  // Anything else waits 100 ms after the last send.
  buildShortFrame(buf, sizeof buf, 0x1F, 0x60, 1, 5);
  const platform::Millis third = platform::nowMs();
  EXPECT_EQ(ble.write(buf, sizeof buf), 0);
  EXPECT_EQ(platform::nowMs() - third, 100 - 2 * 3 + 2 * 2);
  EXPECT_EQ(ble.read(buf, sizeof buf), 0);
  EXPECT_TRUE(ble.close());
  EXPECT_FALSE(ble.opened);
}

TEST_F(PlaceholderTest, SoftBaseNeverOpens) {
  SoftBaseDataSrc soft;
  EXPECT_FALSE(soft.open("x"));
  std::uint8_t buf[64] = {};
  EXPECT_EQ(soft.write(buf, sizeof buf), 0);
  EXPECT_EQ(soft.read(buf, sizeof buf), 0);
  EXPECT_TRUE(soft.close());
  EXPECT_FALSE(soft.opened);
}

}  // namespace
}  // namespace keypad
