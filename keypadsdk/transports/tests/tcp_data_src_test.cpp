#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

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
  // The test thread takes part in virtual time: while it runs between its waits, the
  // simulator's polls cannot move time on (and age out half an answer it has not read yet).
  platform::ClockThread self;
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

// A transport opened on a bare listener of the test's, which the test plays the other end of.
class TcpPeerTest : public TcpTest {
 protected:
  std::optional<platform::net::TcpListener> listener =
      platform::net::TcpListener::open(platform::net::Ipv4Address::loopback(), 0);
  TcpDataSrc src{listener ? listener->port() : 0};
  std::optional<platform::net::TcpConnection> peer;

  void SetUp() override {
    ASSERT_TRUE(listener);
    src.owner = &link;
    ASSERT_TRUE(src.open("127.0.0.1"));
    ASSERT_EQ(listener->waitPending(kWait), 1);
    peer = listener->accept();
    ASSERT_TRUE(peer);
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

// Closing and a broken read are told to the session's log, not to standard output.
TEST_F(TcpPeerTest, CloseAndReadErrorGoToTheSessionLog) {
  // A peer closing with unread bytes resets the link: the next read fails with ECONNRESET.
  std::uint8_t buf[64];
  buildShortFrame(buf, sizeof buf, 0x1F, 0x60, 4, 0x01);
  ASSERT_GT(src.write(buf, sizeof buf), 0);
  ASSERT_EQ(peer->waitReadable(kWait), 1);
  peer->close();
  int r = 0;
  for (int i = 0; i < 1000000 && r == 0; ++i) r = src.read(buf, sizeof buf);
  EXPECT_EQ(r, -1);
  EXPECT_TRUE(host.logged("read err:r=-1 " + std::to_string(ECONNRESET) + "\n"));
  EXPECT_FALSE(host.logged("TcpDataSrc::close()"));
  EXPECT_TRUE(src.close());
  EXPECT_TRUE(host.logged("TcpDataSrc::close()"));
  EXPECT_FALSE(src.opened);
}

// A peer that stops reading fills the buffers until a frame no longer goes out whole: that
// write waits the stall time on the clock and fails, it does not hang.
TEST_F(TcpPeerTest, ASendThatStallsFailsAfterTheStallTime) {  // the peer never reads
  std::uint8_t buf[300];
  buildShortFrame(buf, sizeof buf, 0xFF, 0x60, 4, 0x01);  // the longest short frame, 259 bytes
  int result = 1, writes = 0;
  platform::Millis took = 0;
  while (result > 0 && writes < 200000) {
    clock.advance(TcpDataSrc::kSendSpacingMs);  // the spacing has passed: no pacing wait
    const platform::Millis before = platform::nowMs();
    result = src.write(buf, sizeof buf);
    took = platform::nowMs() - before;
    ++writes;
  }
  EXPECT_EQ(result, 0) << writes << " writes";
  EXPECT_GE(took, TcpDataSrc::kSendStallMs);
  EXPECT_LT(took, 2 * TcpDataSrc::kSendStallMs);  // one stall, whatever ticks a busy machine adds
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
    // One attempt, not a second: the ticking clock may run a few ticks past the time-out
    // while a busy machine schedules the connecting thread late.
    EXPECT_LT(took, 2 * TcpDataSrc::kConnectTimeoutMs);
  }
}

}  // namespace
}  // namespace keypad
