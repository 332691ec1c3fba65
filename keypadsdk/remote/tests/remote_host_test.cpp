// The remote service seen from a host program: started and stopped through the library's
// exports, listening on loopback only unless told otherwise, and started again after a stop.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "../../core/tests/sdk_host_support.h"
#include "keypadsdk/remote_frame.h"
#include "platform/net/tcp.h"

namespace {

using keypad::test::sym;
using platform::net::TcpConnection;

// The next body the service sends within `ms` of real time, or "" (time-out or closed).
std::string nextBody(TcpConnection& c, keypad::RemoteFrameReader& reader, int ms) {
  std::deque<std::string> bodies;
  const platform::Millis end = platform::nowMs() + ms;
  while (bodies.empty()) {
    const platform::Millis left = end - platform::nowMs();
    if (left <= 0 || c.waitReadable(left) <= 0) return "";
    std::uint8_t buf[4096];
    const auto r = c.read(buf);
    if (r.status != TcpConnection::ReadStatus::data) return "";
    reader.readFrames(buf, r.size, [&](std::span<const std::uint8_t> b) { bodies.emplace_back(b.begin(), b.end()); });
  }
  return bodies.front();
}

TEST(RemoteHost, StartedByTheHostOnLoopbackStoppedAndStartedAgain) {
  keypad::test::LoopbackBase base("remote_host", 3);
  int port;
  {
    auto probe = platform::net::TcpListener::open(platform::net::Ipv4Address::loopback(), 0);
    ASSERT_TRUE(probe);
    port = probe->port();
  }
  platform::testing::ScopedEnv env;
  env.set("POLVANE_REMOTE_PORT", std::to_string(port)).unset("POLVANE_REMOTE_ADDRESS");
  void* lib = dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  sym<void (*)(int, const char*)>(lib, "SetSDKConfig")(100, base.logPath().c_str());
  auto start = sym<int (*)()>(lib, "startTcpService");
  auto stop = sym<int (*)()>(lib, "StopTaskAndFree");

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testing::internal::CaptureStdout();
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(start(), 0) << "already running";
    auto client = TcpConnection::connect(platform::net::Ipv4Address::loopback(), port, 5000);
    ASSERT_TRUE(client);
    keypad::RemoteFrameReader reader;
    EXPECT_EQ(nextBody(*client, reader, 5000), R"({"packetId":0,"function":"Heartbeat"})");
    ASSERT_TRUE(client->writeAll(keypad::buildFrame(R"({"function":"SetLogOn","mode":1,"packetId":9})")->usedBytes(), 5000));
    std::string reply;
    do reply = nextBody(*client, reader, 5000);
    while (reply.find("Heartbeat") != std::string::npos);
    EXPECT_EQ(reply, R"({"packetId":9,"baseId":0,"mode":0,"keyId":0,"time":0.0,"keySn":"","function":"PolvaneAck","info":"OK"})");
    EXPECT_EQ(stop(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("start tcp listen ok\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tcp server stop...\n"), std::string::npos) << out;
    EXPECT_EQ(nextBody(*client, reader, 5000), "") << "the stop closes the client";
  }

  // A port in use: the start fails and leaves nothing running.
  auto taken = platform::net::TcpListener::open(platform::net::Ipv4Address::loopback(), port);
  ASSERT_TRUE(taken);
  testing::internal::CaptureStdout();
  EXPECT_EQ(start(), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("start listen failed\n"), std::string::npos);
  EXPECT_EQ(dlclose(lib), 0);
}

}  // namespace
