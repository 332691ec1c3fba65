#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/net/poll_set.h"
#include "platform/net/tcp.h"
#include "platform/net/wake_event.h"
#include "platform/virtual_clock.h"

namespace platform::net {
namespace {

int openDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Every case runs on a virtual clock and must give back each descriptor it took.
class NetTcp : public testing::Test {
 protected:
  VirtualClock clock;
  ScopedClock scoped{clock};
  int descriptorsBefore = openDescriptors();

  void TearDown() override { EXPECT_EQ(openDescriptors(), descriptorsBefore) << "a descriptor leaked"; }

  static TcpListener listen(int backlog = 10) {
    SocketError error;
    auto l = TcpListener::open(Ipv4Address::loopback(), 0, backlog, &error);
    EXPECT_TRUE(l) << error.text();
    return l ? std::move(*l) : TcpListener{};
  }
  static TcpConnection connect(int port, TcpConnection::Blocking mode = TcpConnection::kBlocking) {
    SocketError error;
    auto c = TcpConnection::connect(Ipv4Address::loopback(), port, 5000, mode, &error);
    EXPECT_TRUE(c) << error.text();
    return c ? std::move(*c) : TcpConnection{};
  }
  static TcpConnection acceptOne(TcpListener& l, Ipv4Address* peer = nullptr) {
    EXPECT_EQ(l.waitPending(60000), 1);
    auto c = l.accept(peer);
    EXPECT_TRUE(c);
    return c ? std::move(*c) : TcpConnection{};
  }
  // Reads until the peer closes.
  static std::vector<std::uint8_t> readToEnd(TcpConnection& c) {
    std::vector<std::uint8_t> all;
    std::uint8_t buf[65536];
    for (;;) {
      if (c.waitReadable(kInfinite) < 0) break;
      auto r = c.read(buf);
      if (r.status == TcpConnection::ReadStatus::data) all.insert(all.end(), buf, buf + r.size);
      if (r.status == TcpConnection::ReadStatus::closed || r.status == TcpConnection::ReadStatus::failed) break;
    }
    return all;
  }
};

TEST_F(NetTcp, BytesTravelBothWaysAndThePeerAddressIsKnown) {
  TcpListener l = listen();
  TcpConnection client = connect(l.port());
  client.setNoDelay();
  client.setKeepAlive(KeepAlive{});
  Ipv4Address peer;
  TcpConnection server = acceptOne(l, &peer);
  EXPECT_EQ(peer, Ipv4Address::loopback());
  ASSERT_EQ(client.peer(), Ipv4Address::loopback());

  const std::uint8_t hello[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(client.writeAll(hello));
  ASSERT_EQ(server.waitReadable(60000), 1);
  std::uint8_t buf[16];
  auto r = server.read(buf);
  ASSERT_EQ(r.status, TcpConnection::ReadStatus::data);
  EXPECT_EQ(std::vector<std::uint8_t>(buf, buf + r.size), std::vector<std::uint8_t>(hello, hello + 5));
  // Nothing more there: a read does not wait.
  EXPECT_EQ(server.read(buf).status, TcpConnection::ReadStatus::nothing);
}

TEST_F(NetTcp, PeerClosingIsReadAsTheEnd) {
  TcpListener l = listen();
  TcpConnection client = connect(l.port());
  TcpConnection server = acceptOne(l);
  server.close();
  ASSERT_EQ(client.waitReadable(60000), 1);
  std::uint8_t buf[4];
  EXPECT_EQ(client.read(buf).status, TcpConnection::ReadStatus::closed);
}

TEST_F(NetTcp, ShutdownWakesAReaderWaitingForEver) {
  TcpListener l = listen();
  TcpConnection client = connect(l.port());
  TcpConnection server = acceptOne(l);
  std::thread reader([&] { EXPECT_TRUE(readToEnd(server).empty()); });
  server.shutdown();
  reader.join();
}

TEST_F(NetTcp, WriteLargerThanTheSocketBuffersIsCompletedWhole) {
  TcpListener l = listen();
  // Non-blocking: the sender meets a full buffer and waits for room on the clock.
  TcpConnection client = connect(l.port(), TcpConnection::kNonBlocking);
  TcpConnection server = acceptOne(l);
  std::vector<std::uint8_t> big(8 << 20);
  std::iota(big.begin(), big.end(), std::uint8_t{0});
  std::vector<std::uint8_t> got;
  std::thread reader([&] { got = readToEnd(server); });
  EXPECT_TRUE(client.writeAll(big));
  client.close();
  reader.join();
  EXPECT_TRUE(got == big) << got.size() << " of " << big.size() << " bytes arrived intact";
}

TEST_F(NetTcp, WriteGivesUpWhenThePeerReadsNothingForTheStallTime) {
  TcpListener l = listen();
  TcpConnection client = connect(l.port(), TcpConnection::kNonBlocking);
  TcpConnection server = acceptOne(l);
  std::vector<std::uint8_t> big(16 << 20);
  const Millis start = clock.monotonicMs();
  EXPECT_FALSE(client.writeAll(big, 3000));
  EXPECT_GE(clock.monotonicMs() - start, 3000);
}

TEST_F(NetTcp, RefusedConnectNamesTheStep) {
  int port;
  {
    TcpListener l = listen();
    port = l.port();
  }
  SocketError error;
  EXPECT_FALSE(TcpConnection::connect(Ipv4Address::loopback(), port, 5000, TcpConnection::kBlocking, &error));
  EXPECT_EQ(error.step, SocketError::connect);
  EXPECT_EQ(error.code, ECONNREFUSED);
}

TEST_F(NetTcp, ConnectTimesOutOnTheClockWhenNobodyAccepts) {
  // A full accept queue drops further handshakes: the connect hangs until its time-out.
  TcpListener l = listen(0);
  std::vector<TcpConnection> queued;
  for (int i = 0; i < 2; ++i)
    if (auto c = TcpConnection::connect(Ipv4Address::loopback(), l.port(), 100, TcpConnection::kBlocking))
      queued.push_back(std::move(*c));
  ASSERT_FALSE(queued.empty());
  const Millis start = clock.monotonicMs();
  SocketError error;
  EXPECT_FALSE(TcpConnection::connect(Ipv4Address::loopback(), l.port(), 7000, TcpConnection::kBlocking, &error));
  EXPECT_EQ(error.step, SocketError::timeout);
  EXPECT_EQ(clock.monotonicMs() - start, 7000);
}

TEST_F(NetTcp, BusyPortIsABindError) {
  TcpListener first = listen();
  SocketError error;
  EXPECT_FALSE(TcpListener::open(Ipv4Address::loopback(), first.port(), 10, &error));
  EXPECT_EQ(error.step, SocketError::bind);
  EXPECT_EQ(error.code, EADDRINUSE);
}

TEST_F(NetTcp, ListenerShutdownWakesTheAcceptingThread) {
  TcpListener l = listen();
  std::thread acceptor([&] {
    EXPECT_GE(l.waitPending(kInfinite), 0);
    EXPECT_FALSE(l.accept());
  });
  l.shutdown();
  acceptor.join();
}

TEST_F(NetTcp, WakeEventWakesAPollSetOnceUntilDrained) {
  WakeEvent wake;
  PollSet set;
  set.add(wake.fd());
  EXPECT_EQ(set.wait(0), 0);
  wake.signal();
  wake.signal();
  ASSERT_EQ(set.wait(1000), 1);
  EXPECT_TRUE(set.readable(0));
  wake.drain();
  EXPECT_EQ(set.wait(0), 0);
  EXPECT_FALSE(set.readable(0));
}

TEST(NetIpv4Address, ParsesOnlyDottedQuads) {
  struct Case {
    const char* text;
    std::optional<std::array<std::uint8_t, 4>> octets;
  } cases[] = {
      {"127.0.0.1", std::array<std::uint8_t, 4>{127, 0, 0, 1}},
      {"192.168.1.20", std::array<std::uint8_t, 4>{192, 168, 1, 20}},
      {"0.0.0.0", std::array<std::uint8_t, 4>{0, 0, 0, 0}},
      {"256.1.1.1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1.2.3.4 ", std::nullopt},
      {"", std::nullopt},
      {"localhost", std::nullopt},
      {"1.2.3.4.5.6.7.8.9.10.11.12.13.14", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto a = Ipv4Address::parse(c.text);
    ASSERT_EQ(a.has_value(), c.octets.has_value());
    if (!a) continue;
    EXPECT_EQ(a->octets, *c.octets);
    EXPECT_EQ(a->text(), c.text);
    EXPECT_EQ(Ipv4Address::fromNetworkOrder(a->networkOrder()), *a);
  }
}

}  // namespace
}  // namespace platform::net
