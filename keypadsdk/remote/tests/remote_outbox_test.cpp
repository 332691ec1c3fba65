#include "keypadsdk/remote_outbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keypadsdk/remote_frame.h"

namespace keypad {
namespace {

// Runs the step as the heartbeat thread does, on explicit times, recording what was sent.
struct Harness {
  RemoteOutbox outbox;
  bool heartbeat = true;
  bool sendFails = false;
  std::vector<std::pair<std::int64_t, std::string>> sent;  // (time, body)
  std::int64_t now = 100'000;

  explicit Harness(std::size_t limit = RemoteOutbox::kDefaultLimit) : outbox(limit) {}

  int step() {
    return outbox.step(now, heartbeat, [&](std::span<const std::uint8_t> frame) {
      if (sendFails) return false;
      sent.emplace_back(now, std::string(frame.begin() + kRemoteHeaderSize, frame.end()));
      return true;
    });
  }
  // Steps until `until` as the thread would: again at once after kBusy, 5 ms later otherwise.
  // Returns the time of a drop, or -1.
  std::int64_t runUntil(std::int64_t until) {
    while (now <= until) {
      const int r = step();
      if (r == RemoteOutbox::kDrop) return now;
      if (r != RemoteOutbox::kBusy) now += 5;
    }
    return -1;
  }
  void event(const std::string& body, PendingFrame::Kind kind = PendingFrame::kEvent) {
    outbox.queueEvent(outbox.nextPacketId(), buildFrame(body), kind);
  }
  std::vector<std::int64_t> timesOf(const std::string& body) const {
    std::vector<std::int64_t> t;
    for (const auto& [at, b] : sent)
      if (b == body) t.push_back(at);
    return t;
  }
};

const std::string kBeat = R"({"packetId":0,"function":"Heartbeat"})";

TEST(RemoteOutbox, HeartbeatAtOnceThenEverySecondAndASilentClientIsDroppedAfterThree) {
  Harness h;
  const std::int64_t start = h.now;
  EXPECT_EQ(h.runUntil(start + 10'000), start + 3000);
  EXPECT_EQ(h.timesOf(kBeat), (std::vector<std::int64_t>{start, start + 1000, start + 2000, start + 3000}));

  // A client that answers keeps its connection.
  Harness answering;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(answering.runUntil(answering.now + 900), -1);
    answering.outbox.heard(answering.now);
  }
}

TEST(RemoteOutbox, WithoutTheHeartbeatNothingIsSentAndSilenceIsNoDrop) {
  Harness h;
  h.heartbeat = false;
  EXPECT_EQ(h.runUntil(h.now + 20'000), -1);
  EXPECT_TRUE(h.sent.empty());
}

TEST(RemoteOutbox, AnUnacknowledgedEventGoesThreeTimesASecondApartThenTheNextAtOnce) {
  Harness h;
  h.event("first");
  h.event("second");
  const std::int64_t start = h.now;
  h.runUntil(start + 2500);
  EXPECT_EQ(h.timesOf("first"), (std::vector<std::int64_t>{start, start + 1000, start + 2000}));
  EXPECT_EQ(h.timesOf("second"), (std::vector<std::int64_t>{start + 2000}));
  EXPECT_TRUE(h.timesOf(kBeat).empty()) << "no heartbeat while the queue holds anything";
}

TEST(RemoteOutbox, ClientAcknowledgementRemovesItsEventButNeverAReply) {
  Harness h;
  const std::int64_t eventId = h.outbox.nextPacketId();
  h.outbox.queueReply(eventId, buildFrame("reply"));
  h.outbox.queueEvent(eventId, buildFrame("event"));
  h.outbox.acknowledgeEvent(eventId);
  h.outbox.acknowledgeEvent(0);
  h.outbox.acknowledgeEvent(12345);
  EXPECT_EQ(h.outbox.size(), 1u);
  h.runUntil(h.now + 3000);
  EXPECT_EQ(h.timesOf("reply").size(), 1u) << "a reply goes once";
  EXPECT_TRUE(h.timesOf("event").empty());

  // An event acknowledged after its first send goes no more.
  Harness acked;
  acked.event("event");  // identifier 2
  acked.runUntil(acked.now + 500);
  acked.outbox.acknowledgeEvent(2);
  acked.runUntil(acked.now + 3000);
  EXPECT_EQ(acked.timesOf("event").size(), 1u);
}

TEST(RemoteOutbox, AFailedSendDropsTheClientAndKeepsTheEntry) {
  Harness h;
  h.event("event");
  h.sendFails = true;
  EXPECT_EQ(h.step(), RemoteOutbox::kDrop);
  EXPECT_EQ(h.outbox.size(), 1u);
  h.outbox.clear();  // the next client
  EXPECT_EQ(h.outbox.size(), 0u);
  EXPECT_EQ(h.step(), RemoteOutbox::kDrop) << "the heartbeat fails as well";
}

TEST(RemoteOutbox, PacketIdentifiersStartAtTwoAndRise) {
  RemoteOutbox o;
  EXPECT_EQ(o.nextPacketId(), 2);
  EXPECT_EQ(o.nextPacketId(), 3);
  EXPECT_EQ(o.nextPacketId(), 4);
}

TEST(RemoteOutbox, AFullQueueDropsVoiceBlocksFirstAndCountsTheDrops) {
  setRemotePrintQuiet(true);
  Harness h(4);
  h.event("e1");
  h.event("v1", PendingFrame::kVoice);
  h.event("e2");
  h.event("v2", PendingFrame::kVoice);
  h.event("e3");  // drops v1
  h.event("e4");  // drops v2
  h.event("e5");  // no voice left: drops the oldest, e1
  setRemotePrintQuiet(false);
  EXPECT_EQ(h.outbox.dropped(), 3u);
  EXPECT_EQ(h.outbox.size(), 4u);
  h.heartbeat = false;
  h.runUntil(h.now + 20'000);
  std::vector<std::string> order;
  for (const auto& s : h.sent)
    if (order.empty() || order.back() != s.second) order.push_back(s.second);
  EXPECT_EQ(order, (std::vector<std::string>{"e2", "e3", "e4", "e5"}));
}

}  // namespace
}  // namespace keypad
