// The access-point protocol of one connection, driven on the test thread over a socket pair:
// the test plays the access point and hands the library's socket data to the connection.

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "ap_frame.h"
#include "ap_log.h"
#include "event_recorder.h"
#include "fake_access_point.h"
#include "pen_epoch.h"
#include "pen_link.h"
#include "platform/net/poll_set.h"
#include "platform/virtual_clock.h"
#include "tcp_client.h"

namespace quillet::ap {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::EventRecorder;
using testing::FakeAccessPoint;
using testing::FakePen;
using testing::PackageBuilder;

struct LogLines {
  std::mutex mutex;
  std::vector<std::string> lines;
  LogLines() {
    setApLogObserver([this](LogLevel, std::string_view line) {
      std::lock_guard g(mutex);
      lines.emplace_back(line);
    });
  }
  ~LogLines() { setApLogObserver({}); }
  int count(const std::string& text) {
    std::lock_guard g(mutex);
    int n = 0;
    for (auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
};

// One connection and the access point at the other end of its socket.
struct Connection {
  Connection(PenLink& link, FakePen pen, int index = 100) : ap(std::move(pen)) {
    auto [library, apEnd] = platform::net::localStreamPair();
    libraryFd = library.fd();
    ap.adopt(std::move(apEnd));
    client = std::make_unique<TcpClient>(std::move(library), link, link.registry(), index);
    link.registry().add(client.get());
  }
  // Hands whatever the access point sent to the connection.
  void pump() {
    std::uint8_t bytes[1024];
    while (platform::net::waitReadable(libraryFd, 0) == 1) {
      ssize_t n = ::read(libraryFd, bytes, sizeof bytes);
      if (n <= 0) return;
      client->onReceived({bytes, static_cast<std::size_t>(n)});
    }
  }
  // The access point answers every request until the conversation rests; returns the codes
  // of the library's frames.
  std::vector<int> converse() {
    std::vector<int> codes;
    while (auto frame = ap.readFrame(0)) {
      codes.push_back((*frame)[1]);
      ap.answer(*frame);
      pump();
    }
    return codes;
  }
  void send(const Bytes& frame) {
    ap.send(frame);
    pump();
  }
  int libraryFd;
  FakeAccessPoint ap;
  std::unique_ptr<TcpClient> client;
};

class TcpClientTest : public ::testing::Test {
 protected:
  TcpClientTest() {
    EventRecorder::instance().clear();
    EventRecorder::attach(link);
  }
  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  platform::ClockThread attached;  // time moves only while this thread waits on the clock
  LogLines log;
  PenLink link;
};

FakePen penNamed(const std::string& name, std::uint8_t major = 2, std::uint8_t minorPatch = 0x80) {
  FakePen pen;
  pen.name = name;
  pen.softwareMajor = major;
  pen.softwareMinorPatch = minorPatch;
  return pen;
}

TEST_F(TcpClientTest, InformationSequenceEndsInConnectAndInformation) {
  Connection c(link, penNamed("BP2-0042"));
  c.client->GetPenInfo();
  EXPECT_EQ(c.converse(), (std::vector<int>{cmdGetPenName, cmdGetPenMac, cmdGetPenInfo, cmdGetPenModel}));
  EXPECT_EQ(c.ap.received()[3], (Bytes{0x02, 0x0F, 0x01, 0x01, 0x2C}));
  auto events = EventRecorder::instance().events();
  ASSERT_EQ(EventRecorder::instance().types(), (std::vector<int>{petConnect, petPenInfo}));
  EXPECT_EQ(events[0].pen, "BP2-0042");
  EXPECT_EQ(events[0].kind, 10);
  EXPECT_EQ(events[0].timeMs, clock.epochMs());
  const auto& info = events[1];
  EXPECT_EQ(info.text, "00:1A:7D:DA:71:13");
  EXPECT_EQ(info.battery, 80);
  EXPECT_EQ(info.memoryPercent, 30);
  EXPECT_EQ(info.memoryBytes, 4096);
  EXPECT_EQ(info.softwareVersion, "2.8.0");
  EXPECT_EQ(info.hardwareVersion, "1.2.3");
  EXPECT_EQ(log.count("PenConnected m_bNotifyPenConnected=0, Batery:80%, Memory:30%, MemoryInBytes:4096, SW:2.8.0, "
                      "HW:1.2.3"),
            1);
}

TEST_F(TcpClientTest, ModelFollowsNameAndSoftwareVersion) {
  struct Row {
    const char* name;
    std::uint8_t major, minorPatch;
    Bytes modelRequest;
    int memoryPercent;  // the pen reports 30
  };
  const Row rows[] = {
      {"BP1-1", 2, 0x80, {0x02, 0x0F, 0x01, 0x01, 0x2C}, 70},  // 2.8.0 upgrades BP1 to model 2
      {"BP1-2", 2, 0x79, {0x02, 0x0F, 0x00, 0x40}, 70},        // 2.7.9 stays model 1
      {"BP4-3", 1, 0x00, {0x02, 0x0F, 0x01, 0x01, 0x2C}, 30},
  };
  for (const auto& r : rows) {
    EventRecorder::instance().clear();
    Connection c(link, penNamed(r.name, r.major, r.minorPatch));
    c.client->GetPenInfo();
    c.converse();
    ASSERT_GE(c.ap.received().size(), 4u) << r.name;
    EXPECT_EQ(c.ap.received()[3], r.modelRequest) << r.name;
    auto events = EventRecorder::instance().events();
    ASSERT_EQ(events.size(), 2u) << r.name;
    EXPECT_EQ(events[1].memoryPercent, r.memoryPercent) << r.name;
  }
}

TEST_F(TcpClientTest, PenOfUnknownSeriesRestsAfterItsInformation) {
  Connection c(link, penNamed("XY-1"));
  c.client->GetPenInfo();
  EXPECT_EQ(c.converse(), (std::vector<int>{cmdGetPenName, cmdGetPenMac, cmdGetPenInfo}));
  EXPECT_TRUE(EventRecorder::instance().events().empty());
}

TEST_F(TcpClientTest, PenOfForeignTypeIsRefusedWithoutEvents) {
  FakePen pen = penNamed("BP2-9");
  pen.typeText = "XX-7";
  Connection c(link, pen);
  c.client->GetPenInfo();
  c.converse();
  EXPECT_TRUE(EventRecorder::instance().events().empty());
  EXPECT_EQ(log.count("Unsuport pen. XX-7 PenModel:0"), 1);
  c.client->GetPenInfo();
  EXPECT_EQ(log.count("GetPenInfo is in process, try it later."), 1);
  link.beginGetPenData("BP2-9");  // not serving: ignored
  EXPECT_FALSE(c.ap.readFrame(0));
}

TEST_F(TcpClientTest, UnansweredRequestIsSentAgainEveryTwoToFourSeconds) {
  Connection c(link, penNamed("BP2-1"));
  c.client->GetPenInfo();
  ASSERT_TRUE(c.ap.readFrame(0));
  platform::sleepMs(1900);
  EXPECT_FALSE(c.ap.readFrame(0));
  platform::sleepMs(2200);
  auto again = c.ap.readFrame(0);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, (Bytes{0x02, 0x14, 0x00, 0x80}));
  platform::sleepMs(4100);
  EXPECT_TRUE(c.ap.readFrame(0));
}

TEST_F(TcpClientTest, PenDataBeforeConnectStopsDataAndAsksForTheModelAgain) {
  Connection c(link, penNamed("BP2-5"));
  c.client->GetPenInfo();
  for (int code : {cmdGetPenName, cmdGetPenMac, cmdGetPenInfo}) {
    auto f = c.ap.readFrame(0);
    ASSERT_TRUE(f);
    ASSERT_EQ((*f)[1], code);
    c.ap.answer(*f);
    c.pump();
  }
  auto modelRequest = c.ap.readFrame(0);
  ASSERT_TRUE(modelRequest);
  c.send(PackageBuilder().penDown(1, 0).frame(0));  // pen data while not connected
  c.ap.answer(*modelRequest);
  c.pump();
  EXPECT_TRUE(EventRecorder::instance().events().empty());
  EXPECT_EQ(c.converse(), (std::vector<int>{cmdStopData2, cmdGetPenModel}));
  EXPECT_EQ(EventRecorder::instance().types(), (std::vector<int>{petConnect, petPenInfo}));
}

// Connects the pen and has the library ask for pen data.
void connectAndBegin(PenLink& link, Connection& c, const std::string& pen) {
  c.client->GetPenInfo();
  c.converse();
  link.registry().beginGetPenData(pen);
  c.converse();
}

TEST_F(TcpClientTest, ThreeRefusalsOfBeginDataCloseTheConnection) {
  FakePen pen = penNamed("BP2-7");
  pen.beginDataStatus = 1;
  Connection c(link, pen);
  c.client->GetPenInfo();
  c.converse();
  link.registry().beginGetPenData("BP2-7");
  EXPECT_EQ(c.converse(), std::vector<int>{cmdBeginData});
  platform::sleepMs(1600);
  EXPECT_EQ(c.converse(), std::vector<int>{cmdBeginData});
  platform::sleepMs(1600);
  EXPECT_EQ(c.converse(), (std::vector<int>{cmdBeginData, cmdStopData2}));
  EXPECT_FALSE(c.client->socketOpen());
  EXPECT_TRUE(c.ap.waitClosedByPeer(0));
}

TEST_F(TcpClientTest, AcceptedBeginDataIsNotRepeated) {
  Connection c(link, penNamed("BP2-8"));
  connectAndBegin(link, c, "BP2-8");
  EXPECT_TRUE(c.client->dataOn());
  platform::sleepMs(5000);
  EXPECT_FALSE(c.ap.readFrame(0));
}

// A model-1 access point answers BeginData without a status byte: that answer accepts, the
// retries end, and the pen's strokes are delivered.
TEST_F(TcpClientTest, ModelOnePenAcceptsBeginDataWithAnEmptyAnswerAndItsStrokesArrive) {
  FakePen pen = penNamed("BP1-7", 2, 0x79);  // 2.7.9: stays model 1
  pen.beginDataStatus.reset();
  Connection c(link, pen);
  c.client->GetPenInfo();
  c.converse();
  link.registry().beginGetPenData("BP1-7");
  EXPECT_EQ(c.converse(), std::vector<int>{cmdBeginData});
  EXPECT_EQ(c.ap.received().back(), (Bytes{0x02, 0x12, 0x00, 0xFE}));
  EXPECT_TRUE(c.client->dataOn());
  platform::sleepMs(5000);
  EXPECT_FALSE(c.ap.readFrame(0));  // no BeginData again
  EventRecorder::instance().clear();
  c.send(PackageBuilder().penDown(100, 0).page(1, 2, 3, 4).absolute(10, 20, 300).frame(0));
  c.send(PackageBuilder().relative(1, 1, 301).penUp().frame(1));
  EXPECT_EQ(EventRecorder::instance().types(), (std::vector<int>{petPenDown, petCoordinate, petCoordinate, petPenUp}));
  EXPECT_EQ(EventRecorder::instance().events()[2].x, 11);
}

TEST_F(TcpClientTest, StrokeWithALostPackageIsDeliveredInOrderAndTheLossIsReported) {
  Connection c(link, penNamed("BP2-3"));
  connectAndBegin(link, c, "BP2-3");
  EventRecorder::instance().clear();
  c.send(PackageBuilder().penDown(100, 0).page(1, 2, 3, 4).absolute(10, 20, 300).frame(0));
  c.send(PackageBuilder().relative(1, 1, 301).frame(2, /*askResend=*/true));
  EXPECT_EQ(log.count("Package waring! Package lost! Package index=2, Expected Package index=1"), 1);
  EXPECT_EQ(log.count("Package lost! Add Lost Package Index =1"), 1);
  auto resend = c.ap.readFrame(0);
  ASSERT_TRUE(resend);
  EXPECT_EQ(*resend, buildFrame(cmdResendPackages, Bytes{3, 1}));
  c.send(PackageBuilder().relative(5, 5, 302).frame(1));
  c.send(PackageBuilder().penUp().frame(3));
  auto events = EventRecorder::instance().events();
  ASSERT_EQ(EventRecorder::instance().types(),
            (std::vector<int>{petPenDown, petCoordinate, petCoordinate, petCoordinate, petPenUp}));
  EXPECT_EQ(events[1].text, "1.2.3.4");
  EXPECT_EQ(events[2].x, 15);  // package 1 before package 2
  EXPECT_EQ(events[3].x, 16);
  EXPECT_EQ(events[3].pressure, 301);
  EXPECT_EQ(events[0].timeMs, (penEpochSeconds() + 100) * 1000);
}

TEST_F(TcpClientTest, PenClockIsSetAndReadInPenEpochSeconds) {
  Connection c(link, penNamed("BP2-2"));
  connectAndBegin(link, c, "BP2-2");
  link.registry().setPenRTC("BP2-2", (penEpochSeconds() + 86400) * 1000 + 999);
  auto set = c.ap.readFrame(0);
  ASSERT_TRUE(set);
  EXPECT_EQ(*set, buildFrame(cmdSetPenRtc, Bytes{0x80, 0x51, 0x01, 0x00}));
  link.registry().getPenRTC("BP2-2");
  EXPECT_EQ(*c.ap.readFrame(0), (Bytes{0x02, 0x15, 0x00, 0x95}));
  c.send(buildFrame(rplPenRtc, Bytes{0x80, 0x51, 0x01, 0x00}));
  auto events = EventRecorder::instance().events();
  ASSERT_EQ(events.back().type, petPenClock);
  EXPECT_EQ(events.back().penClockMs, (penEpochSeconds() + 86400) * 1000);
  link.registry().clearPenMemory("BP2-2");
  EXPECT_EQ(*c.ap.readFrame(0), (Bytes{0x02, 0x17, 0x00, 0xBF}));
  link.registry().clearPenMemory("BP2-");  // names match exactly
  EXPECT_FALSE(c.ap.readFrame(0));
}

TEST_F(TcpClientTest, EndOfAConnectedPenDeliversDisconnectOnlyAfterConnect) {
  {
    Connection quiet(link, penNamed("BP2-Q"));
    quiet.client->GetPenInfo();
    quiet.ap.readFrame(0);
    quiet.client->finish();
  }
  EXPECT_TRUE(EventRecorder::instance().events().empty());
  Connection c(link, penNamed("BP2-D"));
  c.client->GetPenInfo();
  c.converse();
  c.client->finish();
  EXPECT_EQ(EventRecorder::instance().types(), (std::vector<int>{petConnect, petPenInfo, petDisconnect}));
  EXPECT_TRUE(link.registry().empty());
}

TEST_F(TcpClientTest, SecondConnectionOfAPenClosesTheFirstBeforeItConnects) {
  Connection first(link, penNamed("BP2-DUP"), 100);
  first.client->GetPenInfo();
  first.converse();
  // The first connection ends as its reader thread would once its socket is shut down.
  std::thread firstReader([&] {
    platform::net::waitReadable(first.libraryFd, platform::kInfinite);
    first.client->finish();
  });
  Connection second(link, penNamed("BP2-DUP"), 101);
  second.client->GetPenInfo();
  second.converse();
  firstReader.join();
  EXPECT_EQ(EventRecorder::instance().types(),
            (std::vector<int>{petConnect, petPenInfo, petDisconnect, petConnect, petPenInfo}));
  EXPECT_GE(log.count("CloseDumplicatedConnection"), 1);
}

}  // namespace
}  // namespace quillet::ap
