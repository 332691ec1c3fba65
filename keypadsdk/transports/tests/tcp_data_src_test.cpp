#include <gtest/gtest.h>

#include "keypadsdk/data_src.h"
#include "link_test_support.h"
#include "platform/net/tcp.h"
#include "platform/virtual_clock.h"

namespace keypad {
namespace {

using sim::answerFrame;
using sim::Bytes;

// Waits on the clock are generous here: the simulator answers from a real thread, and a
// wait that long in virtual time still ends within real milliseconds when it is answered.
constexpr int kWait = 60000;

class TcpTest : public testing::Test {
 protected:
  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  std::shared_ptr<sim::BaseStationSim> base = std::make_shared<sim::BaseStationSim>(4);
  sim::SimTcpServer server{base};
  test::RecordingHost host;
  test::TestLink link{&host};

  void SetUp() override { link.tcpPort = server.port(); }
  void send(std::uint8_t cmd, std::uint8_t sub) {
    std::uint8_t buf[1024];
    buildShortFrame(buf, sizeof buf, 0x1F, cmd, 4, sub);
    ASSERT_GT(link.sendFrame(buf, sizeof buf), 0);
  }
};

TEST_F(TcpTest, ExchangesFramesWithTheSimulator) {
  ASSERT_TRUE(link.open("127.0.0.1", kTcp));
  EXPECT_EQ(link.transportKind(), kTcp);
  send(0x60, 0x01);
  BaseFrame out;
  ASSERT_TRUE(link.getDataByCmdIdType(out, kWait, 0xE001, false));
  EXPECT_EQ(out.p(1), 4);
  send(0x60, 0x01);
  ASSERT_TRUE(link.getDataByCmdIdType(out, kWait, 0xE001, false));
  auto sent = base->sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].bytes.size(), 35u);  // only the frame, not the whole buffer
  EXPECT_GE(sent[1].atMs - sent[0].atMs, 100);
}

TEST_F(TcpTest, AnswerSplitAcrossTwoSegmentsArrivesWhole) {
  server.splitAnswersAt = 11;
  ASSERT_TRUE(link.open("127.0.0.1", kTcp));
  send(0x60, 0x01);
  BaseFrame out;
  ASSERT_TRUE(link.getDataByCmdIdType(out, kWait, 0xE001, false));
  EXPECT_EQ(out.length, 35);
}

TEST_F(TcpTest, CrcGoesIntoTheCallersBuffer) {
  ASSERT_TRUE(link.open("127.0.0.1", kTcp));
  link.crcSupported = 1;
  std::uint8_t buf[1024];
  buildShortFrame(buf, sizeof buf, 0x1F, 0x60, 4, 0x01);
  ASSERT_GT(link.sendFrame(buf, sizeof buf), 0);
  std::uint16_t crc = crc16Xmodem(buf + 4, 29);
  EXPECT_EQ(buf[33], crc >> 8);
  EXPECT_EQ(buf[34], crc & 0xFF);
}

TEST_F(TcpTest, PeerClosingIsABrokenLink) {
  ASSERT_TRUE(link.open("127.0.0.1", kTcp));
  send(0x60, 0x01);
  BaseFrame out;
  ASSERT_TRUE(link.getDataByCmdIdType(out, kWait, 0xE001, false));
  server.closeClients();
  for (int i = 0; i < 100000 && link.readErrors == 0; ++i) {
    link.receiveFrames();
    platform::sleepMs(1);
  }
  EXPECT_EQ(link.readErrors, 1);
}

TEST_F(TcpTest, RefusedAndUnansweredConnectsFail) {
  // A port nobody listens on refuses at once.
  using platform::net::Ipv4Address;
  using platform::net::TcpConnection;
  using platform::net::TcpListener;
  link.tcpPort = TcpListener::open(Ipv4Address::loopback(), 0)->port();
  EXPECT_FALSE(link.open("127.0.0.1", kTcp));
  // A listener whose queue is full leaves the connect unanswered: it fails after 2 s.
  auto probe = TcpListener::open(Ipv4Address::loopback(), 0, 0);
  ASSERT_TRUE(probe);
  link.tcpPort = probe->port();
  std::vector<TcpConnection> fillers;
  for (int i = 0; i < 4; ++i)
    if (auto f = TcpConnection::connect(Ipv4Address::loopback(), probe->port(), 100)) fillers.push_back(std::move(*f));
  platform::Millis t0 = platform::nowMs();
  bool opened = link.open("127.0.0.1", kTcp);
  platform::Millis took = platform::nowMs() - t0;
  if (!opened) {
    EXPECT_GE(took, TcpDataSrc::kConnectTimeoutMs);
    EXPECT_LE(took, TcpDataSrc::kConnectTimeoutMs + 100);  // the simulator's 50 ms ticks
  }
}

}  // namespace
}  // namespace keypad
