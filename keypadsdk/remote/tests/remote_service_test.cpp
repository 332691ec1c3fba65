#include "keypadsdk/remote_service.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <optional>

#include "keypadsdk/polvane_sdk.h"
#include "keypadsdk/remote_exports.h"
#include "platform/core_testing/test_folder.h"
#include "platform/virtual_clock.h"
#include "remote_test_support.h"

namespace keypad {
namespace {

using platform::net::TcpConnection;

// The client side, run by the test thread: frames out, bodies in, times on the clock.
class Client {
 public:
  explicit Client(int port) {
    auto c = TcpConnection::connect(platform::net::Ipv4Address::loopback(), port, 1000);
    EXPECT_TRUE(c.has_value());
    if (c) conn_ = std::move(*c);
  }
  void send(const std::string& json) { EXPECT_TRUE(conn_.writeAll(buildFrame(json)->usedBytes(), 1000)); }
  void sendRaw(const std::string& bytes) {
    EXPECT_TRUE(conn_.writeAll(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 1000));
  }
  // The next body within `timeoutMs`, or nullopt (time-out, or the service closed the
  // connection: see closed()).
  std::optional<std::string> next(std::int64_t timeoutMs) {
    const std::int64_t deadline = platform::nowMs() + timeoutMs;
    while (bodies_.empty() && !closed_) {
      const std::int64_t left = deadline - platform::nowMs();
      if (left <= 0 || conn_.waitReadable(left) <= 0) break;
      std::vector<std::uint8_t> buf(64 * 1024);
      const auto r = conn_.read(buf);
      if (r.status == TcpConnection::ReadStatus::data)
        reader_.readFrames(buf.data(), r.size, [&](std::span<const std::uint8_t> b) { bodies_.emplace_back(b.begin(), b.end()); });
      else if (r.status != TcpConnection::ReadStatus::nothing)
        closed_ = true;
    }
    if (bodies_.empty()) return std::nullopt;
    std::string b = std::move(bodies_.front());
    bodies_.pop_front();
    return b;
  }
  // Every body until the connection closes or `forMs` passed, with the time each arrived.
  std::vector<std::pair<std::int64_t, std::string>> collect(std::int64_t forMs) {
    std::vector<std::pair<std::int64_t, std::string>> all;
    const std::int64_t end = platform::nowMs() + forMs;
    while (platform::nowMs() < end) {
      auto b = next(end - platform::nowMs());
      if (!b) break;
      all.emplace_back(platform::nowMs(), *b);
    }
    return all;
  }
  bool closed() const { return closed_; }
  void close() { conn_.close(); }

 private:
  TcpConnection conn_;
  RemoteFrameReader reader_;
  std::deque<std::string> bodies_;
  bool closed_ = false;
};

const std::string kBeat = R"({"packetId":0,"function":"Heartbeat"})";

std::string ack(std::int64_t packetId) {
  return R"({"function":"ClientAck","packetId":)" + std::to_string(packetId) + "}";
}

class RemoteServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::quietSdkWithoutDispatcher();
    setRemotePrintQuiet(true);
    attached_.emplace();
  }
  void TearDown() override {
    stopService();
    setRemotePrintQuiet(false);
    testing::takeQueued();
  }
  // The test thread steps out of virtual time while it waits for the service's threads,
  // which end on the clock.
  void stopService() {
    attached_.reset();
    service_.stop();
    attached_.emplace();
  }
  int start() {
    RemoteServiceConfig config;
    config.port = 0;
    const int r = service_.start(config);
    port_ = service_.port();
    return r;
  }
  // Waits (on the clock) until the service has registered or dropped its client.
  bool waitClient(bool connected) {
    for (int i = 0; i < 1000; ++i) {
      if (service_.clientConnected() == connected) return true;
      platform::sleepMs(1);
    }
    return false;
  }
  std::vector<int> queuedCodes() {
    std::vector<int> codes;
    for (const SdkCommand& c : testing::takeQueued()) codes.push_back(c.code * 100 + c.baseId);
    return codes;
  }
  // The codes queued until the drop of a client has disconnected every base: the service
  // clears clientConnected() first, and its thread may queue the disconnect a moment later.
  std::vector<int> queuedCodesOfDrop() {
    std::vector<int> codes;
    for (int i = 0; i < 1000; ++i) {
      for (int c : queuedCodes()) codes.push_back(c);
      if (std::find(codes.begin(), codes.end(), kDisconnectAll) != codes.end()) break;
      platform::sleepMs(1);
    }
    return codes;
  }
  static constexpr int kDisconnectAll = 200;

  platform::VirtualClock clock_;
  platform::ScopedClock scoped_{clock_};
  std::optional<platform::ClockThread> attached_;
  bool heartbeat_ = true;
  // The library's service reads SetSDKConfig(1001) the same way.
  RemoteService service_{exportsRemoteSdk(), [this] { return heartbeat_ && sdkSettings().heartbeatTimeoutOn; }};
  int port_ = 0;
};

TEST_F(RemoteServiceTest, HeartbeatAtOnceAndEverySecondThenASilentClientIsDroppedOnce) {
  ASSERT_EQ(start(), 0);
  setRemotePrintQuiet(false);
  ::testing::internal::CaptureStdout();
  Client client(port_);
  const auto got = client.collect(10'000);
  ASSERT_EQ(got.size(), 4u);
  const std::int64_t first = got[0].first;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].second, kBeat);
    EXPECT_EQ(got[i].first - first, static_cast<std::int64_t>(i) * 1000);
  }
  EXPECT_TRUE(client.closed());
  ASSERT_TRUE(waitClient(false));
  EXPECT_EQ(queuedCodesOfDrop(), std::vector<int>{200}) << "every base disconnected, once";
  platform::sleepMs(50);  // the receive thread sees the socket the drop shut down
  stopService();
  const std::string out = ::testing::internal::GetCapturedStdout();
  setRemotePrintQuiet(true);
  // The drop is told once, by the heartbeat's line: the receive thread's read of the socket
  // that drop shut down is no "disconnect by peer".
  EXPECT_NE(out.find("not response, disconnect it\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("disconnect by peer"), std::string::npos) << out;
  EXPECT_EQ(out.find("error occur"), std::string::npos) << out;
}

TEST_F(RemoteServiceTest, AfterSetSDKConfig1001NoHeartbeatGoesAndASilentClientStays) {
  SetSDKConfig(1001, "");
  ASSERT_EQ(start(), 0);
  Client client(port_);
  EXPECT_TRUE(client.collect(10'000).empty());
  EXPECT_FALSE(client.closed());
  EXPECT_TRUE(queuedCodes().empty());
  sdkSettings().heartbeatTimeoutOn = true;  // nothing else switches it back
}

TEST_F(RemoteServiceTest, ASecondClientIsRefusedAndALaterOneFindsTheOldQueueEmptied) {
  heartbeat_ = false;
  ASSERT_EQ(start(), 0);
  auto first = std::make_unique<Client>(port_);
  ASSERT_TRUE(waitClient(true));
  Client second(port_);
  EXPECT_FALSE(second.next(1000));
  EXPECT_TRUE(second.closed()) << "refused while one is served";

  first.reset();  // the peer ends: dropped
  ASSERT_TRUE(waitClient(false));
  EXPECT_EQ(queuedCodesOfDrop(), std::vector<int>{200});
  callbackSlots().vote.load()(1, 1, "queued while nobody listens");
  EXPECT_EQ(service_.outbox().size(), 1u);
  Client third(port_);
  ASSERT_TRUE(waitClient(true));
  EXPECT_EQ(service_.outbox().size(), 0u);
  EXPECT_FALSE(third.next(2000)) << "the old queue went with the registration";
  callbackSlots().vote.load()(1, 2, "new");
  auto b = third.next(1000);
  ASSERT_TRUE(b);
  EXPECT_NE(b->find("\"info\":\"new\""), std::string::npos) << *b;
}

TEST_F(RemoteServiceTest, AClientGoneInsideAFrameLeavesNothingBehindForTheNext) {
  heartbeat_ = false;
  ASSERT_EQ(start(), 0);
  struct Case {
    const char* name;
    std::string leftover;
  } cases[] = {
      {"inside a body", std::string("\xF5\xAA\xCC\x00\x00\x64", 6) + R"({"functio)"},
      {"inside a header", std::string("\xF5\xAA\xCC", 3)},
      {"inside a body announced at 16 MiB", std::string("\xF5\xAA\xCC\xFF\xFF\xFF", 6) + std::string(5000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Client gone(port_);
      ASSERT_TRUE(waitClient(true));
      gone.sendRaw(c.leftover);
    }  // the service reads the leftover before it sees the end of the stream
    ASSERT_TRUE(waitClient(false));
    queuedCodesOfDrop();
    Client next(port_);
    ASSERT_TRUE(waitClient(true));
    next.send(R"({"function":"VoteStop","packetId":5})");
    EXPECT_EQ(next.next(2000),
              R"({"packetId":5,"baseId":0,"mode":0,"keyId":0,"time":0.0,"keySn":"","function":"PolvaneAck","info":"OK"})");
    EXPECT_EQ(queuedCodes(), std::vector<int>{800});
    next.close();
    ASSERT_TRUE(waitClient(false));
    queuedCodesOfDrop();
  }
}

TEST_F(RemoteServiceTest, EventsAreResentUntilAcknowledgedAndRepliesGoOnce) {
  heartbeat_ = false;
  ASSERT_EQ(start(), 0);
  Client client(port_);
  ASSERT_TRUE(waitClient(true));
  // Never acknowledged: three times, a second apart.
  callbackSlots().connect.load()(1, 1, "1");
  const auto got = client.collect(5000);
  ASSERT_EQ(got.size(), 3u);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].second,
              R"({"packetId":2,"baseId":1,"mode":1,"keyId":0,"time":0.0,"keySn":"","function":"ConnectEventCallBack","info":"1"})");
    EXPECT_EQ(got[i].first - got[0].first, static_cast<std::int64_t>(i) * 1000);
  }
  // Acknowledged at once: one send.
  callbackSlots().key.load()(1, 7, "0001", 10, 1.5f, "A");
  auto event = client.next(1000);
  ASSERT_TRUE(event);
  EXPECT_NE(event->find(R"("packetId":3)"), std::string::npos) << *event;
  client.send(ack(3));
  // A call: its reply goes once, and a client acknowledgement naming it removes nothing.
  client.send(R"({"function":"VoteStop","packetId":3})");
  const auto rest = client.collect(4000);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].second,
            R"({"packetId":3,"baseId":0,"mode":0,"keyId":0,"time":0.0,"keySn":"","function":"PolvaneAck","info":"OK"})");
  EXPECT_EQ(queuedCodes(), std::vector<int>{800});
}

TEST_F(RemoteServiceTest, ASlowReaderIsKeptAndOneThatStopsReadingIsDropped) {
  heartbeat_ = false;
  ASSERT_EQ(start(), 0);
  const std::string big(15 << 20, 'x');  // far more than the socket buffers hold
  {
    Client slow(port_);
    ASSERT_TRUE(waitClient(true));
    callbackSlots().vote.load()(1, 1, big.c_str());
    platform::sleepMs(2000);  // the sender waits meanwhile
    auto b = slow.next(10'000);
    ASSERT_TRUE(b);
    EXPECT_GT(b->size(), big.size());
    EXPECT_EQ(b->substr(b->size() - 3), "x\"}");
    EXPECT_TRUE(service_.clientConnected());
    EXPECT_TRUE(queuedCodes().empty());
    slow.send(ack(2));
    platform::sleepMs(100);
  }
  ASSERT_TRUE(waitClient(false));
  queuedCodesOfDrop();
  Client stuck(port_);
  ASSERT_TRUE(waitClient(true));
  callbackSlots().vote.load()(1, 1, big.c_str());
  platform::sleepMs(RemoteService::kSendStallMs + 500);
  EXPECT_FALSE(service_.clientConnected());
  EXPECT_EQ(queuedCodesOfDrop(), std::vector<int>{200});
}

TEST_F(RemoteServiceTest, StopGivesTheHostItsCallbacksBackAndTheServiceStartsAgain) {
  CallbackSlots& slots = callbackSlots();
  auto hostVote = +[](int, int, const char*) {};
  auto hostLog = +[](const char*) {};
  slots.vote = hostVote;
  slots.log = hostLog;
  slots.key = nullptr;
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(start(), 0) << "already running";
  EXPECT_NE(slots.vote.load(), hostVote);
  EXPECT_NE(slots.log.load(), hostLog);
  EXPECT_NE(slots.key.load(), nullptr);
  slots.log.load()("dropped while the service runs");
  EXPECT_EQ(service_.outbox().size(), 0u);
  stopService();
  EXPECT_EQ(slots.vote.load(), hostVote);
  EXPECT_EQ(slots.log.load(), hostLog);
  EXPECT_EQ(slots.key.load(), nullptr);

  ASSERT_EQ(start(), 0);
  Client client(port_);
  EXPECT_EQ(client.next(1000), kBeat);
  slots.vote = nullptr;
  slots.log = nullptr;
}

TEST_F(RemoteServiceTest, StopKeepsTheBasesConnectedWhileADroppedClientDisconnectsThem) {
  ASSERT_EQ(start(), 0);
  {
    Client client(port_);
    EXPECT_EQ(client.next(1000), kBeat);
    ASSERT_TRUE(waitClient(true));
    stopService();
    EXPECT_TRUE(client.next(1000) == std::nullopt && client.closed());
  }
  EXPECT_EQ(queuedCodes(), std::vector<int>{});
  // Started again, a client that goes away still disconnects every base.
  ASSERT_EQ(start(), 0);
  Client client(port_);
  EXPECT_EQ(client.next(1000), kBeat);
  ASSERT_TRUE(waitClient(true));
  client.close();
  ASSERT_TRUE(waitClient(false));
  EXPECT_EQ(queuedCodesOfDrop(), std::vector<int>{kDisconnectAll});
}

TEST_F(RemoteServiceTest, AListenerThatCannotBeSetUpFailsTheStart) {
  auto taken = platform::net::TcpListener::open(platform::net::Ipv4Address::loopback(), 0);
  ASSERT_TRUE(taken);
  RemoteServiceConfig config;
  config.port = taken->port();
  const auto before = callbackSlots().vote.load();
  EXPECT_EQ(service_.start(config), -1);
  EXPECT_FALSE(service_.running());
  EXPECT_EQ(callbackSlots().vote.load(), before);
}

// With no descriptor left, every accept of a waiting connection fails. The service pauses
// between tries and reports the failure once a minute instead of spinning on it, and takes
// the client once descriptors are free again.
TEST_F(RemoteServiceTest, ALastingAcceptFailureIsRetriedSlowlyAndReportedOnceAMinute) {
  ASSERT_EQ(start(), 0);
  setRemotePrintQuiet(false);
  ::testing::internal::CaptureStdout();
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  // Every descriptor number below the lowest free one is in use: the limit leaves exactly one
  // free, which the client's connection takes.
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit one = before;
  one.rlim_cur = static_cast<rlim_t>(lowestFree + 1);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &one), 0);
  std::optional<Client> client;
  client.emplace(port_);
  platform::sleepMs(150'000);  // two and a half minutes of failing accepts
  ::setrlimit(RLIMIT_NOFILE, &before);
  const bool taken = waitClient(true);
  const std::string out = ::testing::internal::GetCapturedStdout();
  setRemotePrintQuiet(true);
  client.reset();
  std::size_t reports = 0;
  for (std::size_t at = out.find("Accept error:"); at != std::string::npos; at = out.find("Accept error:", at + 1)) ++reports;
  EXPECT_GE(reports, 2u);
  EXPECT_LE(reports, 3u) << out;
  EXPECT_NE(out.find("more accept errors since the last report"), std::string::npos);
  EXPECT_TRUE(taken);
}

TEST(RemoteServiceConfig, LoopbackAndPort21334UnlessTheEnvironmentSaysOtherwise) {
  setRemotePrintQuiet(true);
  struct Case {
    const char* address;
    const char* port;
    const char* wantAddress;
    int wantPort;
  } cases[] = {
      {nullptr, nullptr, "127.0.0.1", 21334},
      {"0.0.0.0", "4100", "0.0.0.0", 4100},
      {"localhost", "x", "127.0.0.1", 21334},
      {"10.1.2.3", "70000", "10.1.2.3", 21334},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantAddress);
    platform::testing::ScopedEnv env;
    c.address ? env.set("POLVANE_REMOTE_ADDRESS", c.address) : env.unset("POLVANE_REMOTE_ADDRESS");
    c.port ? env.set("POLVANE_REMOTE_PORT", c.port) : env.unset("POLVANE_REMOTE_PORT");
    const RemoteServiceConfig config = RemoteServiceConfig::fromEnvironment();
    EXPECT_EQ(config.address.text(), c.wantAddress);
    EXPECT_EQ(config.port, c.wantPort);
  }
  setRemotePrintQuiet(false);
}

}  // namespace
}  // namespace keypad
