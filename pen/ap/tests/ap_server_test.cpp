// The library on the loopback with fake access points: real sockets and threads, real time
// (every wait here ends on an event; nothing sleeps).

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "ap_frame.h"
#include "ap_log.h"
#include "event_recorder.h"
#include "fake_access_point.h"
#include "pen_link.h"

namespace quillet::ap {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::EventRecorder;
using testing::FakeAccessPoint;
using testing::FakePen;
using testing::PackageBuilder;

DigitalPenAP* gLink = nullptr;

// As a host does: ask a connected pen for its data.
void connectAndBegin(int64_t t, const char* pen, int kind) {
  EventRecorder::onConnect(t, pen, kind);
  gLink->beginGetPenData(pen);
}

int threadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

class ApServerTest : public ::testing::Test {
 protected:
  ApServerTest() {
    port = testing::freeLoopbackPort();
    ::setenv("QUILLET_AP_PORT", std::to_string(port).c_str(), 1);
    ::unsetenv("QUILLET_AP_ALLOW");
    ::unsetenv("QUILLET_AP_BIND");
    EventRecorder::instance().clear();
    EventRecorder::attach(link);
    link.setPenConnectEventHandlerAP(connectAndBegin);
    gLink = &link;
    setApLogObserver([this](LogLevel, std::string_view line) {
      std::lock_guard g(logMutex);
      log.emplace_back(line);
    });
  }
  ~ApServerTest() override {
    link.stopPenAP();
    setApLogObserver({});
    gLink = nullptr;
  }
  int logged(const std::string& text) {
    std::lock_guard g(logMutex);
    int n = 0;
    for (auto& l : log) n += l.find(text) != std::string::npos;
    return n;
  }
  // Connects a fake pen and serves it until the library has started its data.
  void connectPen(FakeAccessPoint& ap) {
    ASSERT_TRUE(ap.connect(port));
    ASSERT_TRUE(ap.serveUntilDataOn());
  }

  int port;
  PenLink link;
  std::mutex logMutex;
  std::vector<std::string> log;
};

TEST_F(ApServerTest, StreamedStrokeWithAGapReachesTheHandlersInOrder) {
  ASSERT_EQ(link.startPenAP(), 0);
  FakeAccessPoint ap;
  connectPen(ap);
  ASSERT_TRUE(EventRecorder::instance().waitFor(petPenInfo));
  ap.send(PackageBuilder().penDown(50, 0).page(9, 8, 7, 6).absolute(100, 100, 200).frame(0));
  ap.send(PackageBuilder().relative(2, 2, 210).frame(2, /*askResend=*/true));
  auto resend = ap.readFrame();
  ASSERT_TRUE(resend);
  EXPECT_EQ(*resend, buildFrame(cmdResendPackages, Bytes{3, 1}));
  ap.send(PackageBuilder().relative(1, 1, 205).frame(1));
  ap.send(PackageBuilder().penUp().frame(3));
  ASSERT_TRUE(EventRecorder::instance().waitFor(petPenUp));
  std::vector<int> types = EventRecorder::instance().types();
  EXPECT_EQ(types, (std::vector<int>{petConnect, petPenInfo, petPenDown, petCoordinate, petCoordinate,
                                     petCoordinate, petPenUp}));
  auto events = EventRecorder::instance().events();
  EXPECT_EQ(events[3].text, "9.8.7.6");
  EXPECT_EQ(events[4].x, 101);
  EXPECT_EQ(events[5].x, 103);
  EXPECT_EQ(events[6].pen, FakePen().name);
}

TEST_F(ApServerTest, FrameWithABadCheckByteIsDroppedAndServingGoesOn) {
  ASSERT_EQ(link.startPenAP(), 0);
  FakeAccessPoint ap;
  connectPen(ap);
  ASSERT_TRUE(EventRecorder::instance().waitFor(petPenInfo));
  Bytes bad = PackageBuilder().penDown(1, 0).frame(0);
  bad.back() ^= 0x5A;
  ap.send(bad);
  ap.send(PackageBuilder().penDown(2, 0).frame(0));
  ASSERT_TRUE(EventRecorder::instance().waitFor(petPenDown));
  auto events = EventRecorder::instance().events();
  EXPECT_EQ(events.back().type, petPenDown);
  EXPECT_EQ(EventRecorder::instance().count(petPenDown), 1u);
}

TEST_F(ApServerTest, StartTwiceAndBusyPort) {
  ASSERT_EQ(link.startPenAP(), 0);
  EXPECT_EQ(link.startPenAP(), 0);  // already started: nothing new is opened
  PenLink second;
  EXPECT_EQ(second.startPenAP(), -4);
  EXPECT_EQ(logged("Socket bind failed, error = "), 1);
  link.stopPenAP();
  EXPECT_EQ(second.startPenAP(), 0);  // the port is free again at once
  second.stopPenAP();
}

TEST_F(ApServerTest, StopEndsEveryThreadAndDeliversDisconnectsBeforeItReturns) {
  const int before = threadCount();
  ASSERT_EQ(link.startPenAP(), 0);
  FakeAccessPoint a, b(FakePen{.name = "BP2-FAKE-0002"});
  connectPen(a);
  connectPen(b);
  ASSERT_TRUE(EventRecorder::instance().waitFor(petPenInfo, 2));
  // The access points confirm StopData, as real ones do.
  std::thread answerA([&] { while (auto f = a.readFrame()) a.answer(*f); });
  std::thread answerB([&] { while (auto f = b.readFrame()) b.answer(*f); });
  link.stopPenAP();
  const std::size_t afterStop = EventRecorder::instance().events().size();
  EXPECT_EQ(EventRecorder::instance().count(petDisconnect), 2u);
  answerA.join();
  answerB.join();
  EXPECT_EQ(threadCount(), before);
  EXPECT_EQ(EventRecorder::instance().events().size(), afterStop);
  EXPECT_GE(logged("Disconnected!!!!!!!!!!!!!!!"), 2);
}

TEST_F(ApServerTest, ConnectionsAreNumberedFromOneHundredInOrder) {
  ASSERT_EQ(link.startPenAP(), 0);
  FakeAccessPoint a, b(FakePen{.name = "BP2-FAKE-0002"});
  connectPen(a);
  ASSERT_TRUE(EventRecorder::instance().waitFor(petPenInfo, 1));
  connectPen(b);
  ASSERT_TRUE(EventRecorder::instance().waitFor(petPenInfo, 2));
  EXPECT_GE(logged("[100]["), 1);
  EXPECT_GE(logged("[101]["), 1);
  std::lock_guard g(logMutex);
  for (auto& l : log) {
    if (l.find("PenConnected") != std::string::npos) {
      EXPECT_EQ(l.find(l.find("BP2-FAKE-0002") != std::string::npos ? "[101]" : "[100]"), 0u) << l;
    }
  }
}

TEST_F(ApServerTest, PeersOutsideTheAllowListAreRefused) {
  ::setenv("QUILLET_AP_ALLOW", "127.0.0.2, 10.1.1.1", 1);
  ::setenv("QUILLET_AP_BIND", "127.0.0.1", 1);
  ASSERT_EQ(link.startPenAP(), 0);
  FakeAccessPoint ap;
  ASSERT_TRUE(ap.connect(port));
  EXPECT_TRUE(ap.waitClosedByPeer());
  EXPECT_EQ(logged("Access point 127.0.0.1 refused"), 1);
  link.stopPenAP();
  ::setenv("QUILLET_AP_ALLOW", "127.0.0.1", 1);
  ASSERT_EQ(link.startPenAP(), 0);
  connectPen(ap);
  EXPECT_TRUE(EventRecorder::instance().waitFor(petPenInfo));
}

TEST_F(ApServerTest, UnusableBindAddressFailsTheStart) {
  ::setenv("QUILLET_AP_BIND", "not-an-address", 1);
  EXPECT_EQ(link.startPenAP(), -4);
  EXPECT_EQ(logged("QUILLET_AP_BIND is not an IPv4 address"), 1);
}

void throwingConnect(int64_t, const char*, int) { throw std::runtime_error("host connect handler failed"); }

TEST_F(ApServerTest, HandlerThatThrowsEndsItsConnectionWithALogLineAndServingGoesOn) {
  ASSERT_EQ(link.startPenAP(), 0);
  link.setPenConnectEventHandlerAP(throwingConnect);
  FakeAccessPoint first;
  ASSERT_TRUE(first.connect(port));
  while (auto f = first.readFrame()) first.answer(*f);  // until the library closes
  EXPECT_FALSE(first.connected());
  EXPECT_EQ(logged("[TcpClient::Run] exception: host connect handler failed"), 1);
  EXPECT_TRUE(EventRecorder::instance().waitFor(petDisconnect));

  link.setPenConnectEventHandlerAP(connectAndBegin);
  FakeAccessPoint second(FakePen{.name = "BP2-FAKE-0002"});
  connectPen(second);
  EXPECT_TRUE(EventRecorder::instance().waitFor(petPenInfo));
}

}  // namespace
}  // namespace quillet::ap
