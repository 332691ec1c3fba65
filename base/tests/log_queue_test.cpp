#include "base/log_queue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/main_loop.h"
#include "platform/virtual_clock.h"

namespace zorv {
namespace {

class LogQueue : public ::testing::Test {
 protected:
  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
  platform::ClockThread attach_;  // the main thread takes part in virtual time while it works
  platform::MainLoop loop_;
};

TEST_F(LogQueue, QuickLinesReachTheHandlerOnceJoinedOnTheMainThread) {
  TShowLogStrWork work(loop_);
  EXPECT_EQ(TShowLogStrWork::Instance(), &work);
  std::vector<std::string> got;
  std::vector<platform::Millis> at;
  bool onMain = true;
  work.SetHandler(0, [&](const std::string& text) {
    got.push_back(text);
    at.push_back(platform::nowMs());
    onMain = onMain && loop_.isLoopThread();
    loop_.quit();
  });
  work.AddLog("one");
  work.AddLog("two");
  work.AddLog("three");
  loop_.run();
  EXPECT_EQ(got, (std::vector<std::string>{"one\r\ntwo\r\nthree"}));
  EXPECT_EQ(at, (std::vector<platform::Millis>{30}));
  EXPECT_TRUE(onMain);
}

TEST_F(LogQueue, TextWithoutHandlerWaitsAndGoesOutWholeOnceOneIsSet) {
  TShowLogStrWork work(loop_);
  work.AddLog("a");
  work.AddLog("b");
  loop_.setTimer(1, 200, [&] { loop_.quit(); });
  loop_.run();  // several passes without a handler
  loop_.killTimer(1);
  std::vector<std::string> got;
  work.SetHandler(0, [&](const std::string& text) {
    got.push_back(text);
    loop_.quit();
  });
  loop_.run();
  EXPECT_EQ(got, (std::vector<std::string>{"a\r\nb"}));
}

// A handler that logs is not blocked, and its line is not cleared with the text it was given:
// it goes out with the next pass.
TEST_F(LogQueue, AHandlerThatLogsKeepsItsLine) {
  TShowLogStrWork work(loop_);
  std::vector<std::string> got;
  work.SetHandler(0, [&](const std::string& text) {
    got.push_back(text);
    if (got.size() == 1) work.AddLog("seen: " + text);
    if (got.size() == 2) loop_.quit();
  });
  work.AddLog("first");
  loop_.run();
  EXPECT_EQ(got, (std::vector<std::string>{"first", "seen: first"}));
}

// A handler that throws loses only the text it was given: the queue goes on, and later
// batches still reach it.
TEST_F(LogQueue, AThrowingHandlerDoesNotStopLaterBatches) {
  TShowLogStrWork work(loop_);
  std::vector<std::string> got;
  work.SetHandler(0, [&](const std::string& text) {
    got.push_back(text);
    if (got.size() == 1) {
      work.AddLog("after");
      throw std::runtime_error("display gone");
    }
    loop_.quit();
    if (got.size() == 2) throw 7;  // not even an exception class
  });
  work.AddLog("first");
  loop_.run();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got, (std::vector<std::string>{"first", "after"}));
  work.AddLog("last");
  loop_.run();
  EXPECT_EQ(got, (std::vector<std::string>{"first", "after", "last"}));
}

TEST_F(LogQueue, ChannelsAreDeliveredApartAndInOrder) {
  TShowLogStrWork work(loop_);
  ASSERT_EQ(work.ChannelCount(), 3u);
  std::vector<std::string> got;
  for (std::size_t ch = 0; ch < 3; ++ch)
    work.SetHandler(ch, [&, ch](const std::string& text) {
      got.push_back(std::to_string(ch) + ":" + text);
      if (got.size() == 3) loop_.quit();
    });
  work.Add(2, "c");
  work.Add(0, "a");
  work.Add(1, "b");
  work.Add(7, "no such channel");
  loop_.run();
  EXPECT_EQ(got, (std::vector<std::string>{"0:a", "1:b", "2:c"}));
}

// Lines queued after the last pass are delivered when the queue ends, and the end joins the
// worker even while the main loop does not run.
TEST_F(LogQueue, NothingQueuedBeforeTheEndIsLost) {
  std::vector<std::string> got;
  {
    TShowLogStrWork work(loop_);
    work.SetHandler(0, [&](const std::string& text) {
      got.push_back(text);
      if (text == "last") work.AddLog("said while ending");
    });
    work.AddLog("last");
  }
  EXPECT_EQ(got, (std::vector<std::string>{"last", "said while ending"}));
  EXPECT_EQ(TShowLogStrWork::Instance(), nullptr);
}

// The worker may already wait for the main thread when the queue ends on that thread.
TEST_F(LogQueue, EndingWhileADeliveryWaitsForTheMainThread) {
  std::vector<std::string> got;
  {
    TShowLogStrWork work(loop_);
    work.SetHandler(0, [&](const std::string& text) { got.push_back(text); });
    work.AddLog("x");
    clock_.advance(100);  // the worker has posted its delivery; the loop never runs it
  }
  loop_.processPending();  // the late delivery finds nothing to do
  EXPECT_EQ(got, (std::vector<std::string>{"x"}));
}

TEST_F(LogQueue, ControlPanelQueueRunsEvery20MsUnderItsThreadName) {
  TControlPanelWork panel(loop_);
  TShowLogStrWork work(loop_);
  ASSERT_EQ(panel.ChannelCount(), 1u);
  platform::Millis deliveredAt = -1;
  panel.SetHandler(0, [&](const std::string& text) {
    deliveredAt = platform::nowMs();
    loop_.quit();
  });
  panel.Add(0, "panel");
  loop_.run();
  EXPECT_EQ(deliveredAt, 20);

  // Both workers have run by now, so their names are set; Linux keeps 15 characters.
  std::set<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.insert(name);
  }
  EXPECT_TRUE(names.count("ShowLogStrWork"));
  EXPECT_TRUE(names.count("ControlPanelWor"));
}

}  // namespace
}  // namespace zorv
