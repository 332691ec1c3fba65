#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "event_queue.h"

namespace penlink {
namespace {

RecordPtr recordOf(int n) {
  auto r = std::make_unique<PenEventRecord>();
  r->time = n;
  return r;
}

// Counts full-queue notices and lets a test wait for one.
struct Notices {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::string> lines;
  void attach(EventQueue& q) {
    q.setNoticeSink([this](std::string_view line) {
      std::lock_guard g(mutex);
      lines.emplace_back(line);
      cv.notify_all();
    });
  }
  void waitFor(std::size_t n) {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return lines.size() >= n; });
  }
};

TEST(EventQueue, RecordsComeOutOldestFirst) {
  EventQueue q;
  for (int i = 0; i < 3; ++i) q.PushEvent(recordOf(i));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(q.take()->time, i);
}

TEST(EventQueue, TheRecordAfterAThousandWaitsUntilOneIsTaken) {
  EventQueue q;
  Notices notices;
  notices.attach(q);
  for (int i = 0; i < 1000; ++i) q.PushEvent(recordOf(i));
  std::thread producer([&] { q.PushEvent(recordOf(1000)); });
  notices.waitFor(1);  // the producer found the queue full and waits
  EXPECT_EQ(q.size(), 1000u);
  EXPECT_EQ(notices.lines[0], "队列已满，请等待");
  EXPECT_EQ(q.take()->time, 0);
  producer.join();
  EXPECT_EQ(q.size(), 1000u);
  EXPECT_EQ(notices.lines.size(), 1u);
}

TEST(EventQueue, CloseReleasesWaitingProducersAndTheWorker) {
  EventQueue q;
  Notices notices;
  notices.attach(q);
  for (int i = 0; i < 1000; ++i) q.PushEvent(recordOf(i));
  std::thread producer([&] { q.PushEvent(recordOf(1000)); });
  notices.waitFor(1);
  q.close();
  producer.join();
  EXPECT_EQ(q.take(), nullptr);
  q.PushEvent(recordOf(1));  // dropped
  EXPECT_EQ(q.size(), 0u);
  q.reopen();
  q.PushEvent(recordOf(2));
  EXPECT_EQ(q.take()->time, 2);
}

TEST(EventQueue, WorkerWaitingOnAnEmptyQueueIsReleasedByClose) {
  EventQueue q;
  std::thread worker([&] { EXPECT_EQ(q.take(), nullptr); });
  q.close();
  worker.join();
}

}  // namespace
}  // namespace penlink
