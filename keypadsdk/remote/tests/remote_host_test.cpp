// The remote service seen from a host program: started and stopped through the library's
// exports, listening on loopback only unless told otherwise, and started again after a stop.
#include <gtest/gtest.h>

#include <deque>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <string>

#include "../../core/tests/sdk_host_support.h"
#include "keypadsdk/remote_frame.h"
#include "platform/net/tcp.h"

namespace {

using keypad::test::sym;
using platform::net::TcpConnection;

// The bodies the service sends, in order. One read may bring several frames; each is handed
// out in turn (a reply that came with a heartbeat is not lost).
struct ServiceBodies {
  keypad::RemoteFrameReader reader;
  std::deque<std::string> pending;

  // The next body within `ms` of real time, or "" (time-out or closed).
  std::string next(TcpConnection& c, int ms) {
    const platform::Millis end = platform::nowMs() + ms;
    while (pending.empty()) {
      const platform::Millis left = end - platform::nowMs();
      if (left <= 0 || c.waitReadable(left) <= 0) return "";
      std::uint8_t buf[4096];
      const auto r = c.read(buf);
      if (r.status != TcpConnection::ReadStatus::data) return "";
      reader.readFrames(buf, r.size, [&](std::span<const std::uint8_t> b) { pending.emplace_back(b.begin(), b.end()); });
    }
    std::string body = std::move(pending.front());
    pending.pop_front();
    return body;
  }
};

// A free loopback port, which the service started next listens on (through `env`).
int serveOnAFreePort(platform::testing::ScopedEnv& env) {
  auto probe = platform::net::TcpListener::open(platform::net::Ipv4Address::loopback(), 0);
  EXPECT_TRUE(probe);
  const int port = probe ? probe->port() : 0;
  env.set("POLVANE_REMOTE_PORT", std::to_string(port)).unset("POLVANE_REMOTE_ADDRESS");
  return port;
}

TEST(RemoteHost, StartedByTheHostOnLoopbackStoppedAndStartedAgain) {
  keypad::test::LoopbackBase base("remote_host", 3);
  platform::testing::ScopedEnv env;
  const int port = serveOnAFreePort(env);
  ASSERT_NE(port, 0);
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
    ServiceBodies bodies;
    EXPECT_EQ(bodies.next(*client, 5000), R"({"packetId":0,"function":"Heartbeat"})");
    ASSERT_TRUE(client->writeAll(keypad::buildFrame(R"({"function":"SetLogOn","mode":1,"packetId":9})")->usedBytes(), 5000));
    std::string reply;
    do reply = bodies.next(*client, 5000);
    while (reply.find("Heartbeat") != std::string::npos);
    EXPECT_EQ(reply, R"({"packetId":9,"baseId":0,"mode":0,"keyId":0,"time":0.0,"keySn":"","function":"PolvaneAck","info":"OK"})");
    EXPECT_EQ(stop(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("start tcp listen ok\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tcp server stop...\n"), std::string::npos) << out;
    EXPECT_EQ(bodies.next(*client, 5000), "") << "the stop closes the client";
  }

  // A port in use: the start fails and leaves nothing running.
  auto taken = platform::net::TcpListener::open(platform::net::Ipv4Address::loopback(), port);
  ASSERT_TRUE(taken);
  testing::internal::CaptureStdout();
  EXPECT_EQ(start(), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("start listen failed\n"), std::string::npos);
  EXPECT_EQ(dlclose(lib), 0);
}

std::mutex logLock;
std::condition_variable logged;
std::string logText;
void keepLog(const char* text) {
  std::lock_guard g(logLock);
  logText += text;
  logged.notify_all();
}

// A host of a Chinese system sets the SDK's code page: the remote client's UTF-8 texts reach
// the exports (and their log) in it; UTF-8 again when the host sets none.
TEST(RemoteHostCodePage, TheHostsCodePageCarriesTheClientsTexts) {
  keypad::test::LoopbackBase base("remote_host_code_page", 3);
  platform::testing::ScopedEnv env;
  const int port = serveOnAFreePort(env);
  ASSERT_NE(port, 0);
  void* lib = dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  sym<void (*)(int, const char*)>(lib, "SetSDKConfig")(100, base.logPath().c_str());
  sym<int (*)()>(lib, "CheckBaseConnection")();  // starts the SDK
  sym<void* (*)(void (*)(const char*))>(lib, "SetLogEventCallBack")(keepLog);
  sym<int (*)(int)>(lib, "SetLogOn")(1);
  {
    // The dispatcher takes the new log mode and says so through the callback.
    std::unique_lock g(logLock);
    ASSERT_TRUE(logged.wait_for(g, std::chrono::seconds(10), [] { return !logText.empty(); })) << "no log line";
  }
  auto setCodePage = sym<int (*)(const char*)>(lib, "SetAnsiCodePage");
  ASSERT_EQ(sym<int (*)()>(lib, "startTcpService")(), 0);
  auto client = TcpConnection::connect(platform::net::Ipv4Address::loopback(), port, 5000);
  ASSERT_TRUE(client);
  ServiceBodies bodies;
  // A client the service hears nothing from for 3 s of real time is dropped (the service runs
  // in the loaded library, on its own clock). A real client acknowledges as it goes; this one
  // does so from a thread of its own, so a slow step on a loaded machine cannot cost the link.
  std::mutex writeLock;
  auto write = [&](const std::string& body) {
    std::lock_guard g(writeLock);
    return client->writeAll(keypad::buildFrame(body)->usedBytes(), 5000);
  };
  std::jthread keepAlive([&](std::stop_token stop) {
    std::mutex m;
    std::condition_variable_any wake;
    std::unique_lock g(m);
    while (!stop.stop_requested()) {
      write(R"({"function":"ClientAck","packetId":0})");
      wake.wait_for(g, stop, std::chrono::milliseconds(500), [] { return false; });
    }
  });

  struct Case {
    const char* codePage;
    int result;
    std::string logged;  // what VoteStart2 logs of the text "语文"
  } cases[] = {
      {"CP936", 0, "VoteStart2(0,1,\xD3\xEF\xCE\xC4)"},
      {"NO-SUCH-CODE-PAGE", -1, "VoteStart2(0,1,\xD3\xEF\xCE\xC4)"},  // CP936 stays
      {nullptr, 0, "VoteStart2(0,1,\xE8\xAF\xAD\xE6\x96\x87)"},     // UTF-8
  };
  int packetId = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage ? c.codePage : "(null)");
    EXPECT_EQ(setCodePage(c.codePage), c.result);
    // The service's hooks took the log callback's slot: the log file shows what was logged.
    const std::size_t logSize = keypad::test::readFile(base.logPath()).size();
    ++packetId;
    const std::string call = R"({"function":"VoteStart2","baseId":0,"mode":1,"param":"\u8bed\u6587","packetId":)" +
                             std::to_string(packetId) + "}";
    ASSERT_TRUE(write(call));
    std::string reply;
    do reply = bodies.next(*client, 5000);
    while (!reply.empty() && reply.find("PolvaneAck") == std::string::npos);
    EXPECT_NE(reply.find("\"packetId\":" + std::to_string(packetId) + ","), std::string::npos) << reply;
    const std::string log = keypad::test::readFile(base.logPath()).substr(logSize);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
  keepAlive.request_stop();
  keepAlive.join();
  EXPECT_EQ(sym<int (*)()>(lib, "StopTaskAndFree")(), 0);
  sym<void* (*)(void (*)(const char*))>(lib, "SetLogEventCallBack")(nullptr);
  EXPECT_EQ(dlclose(lib), 0);
}

}  // namespace
