#include "boardctrl/foundation/multi_pen_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/debug_output.h"

namespace annotation {
namespace {

// A per-pen list as the board keeps them: records each change it is told of; may raise or
// remove itself while it is called.
struct Listener {
  std::string name;
  std::vector<std::string>* log;
  TPenChangeCallbackList* list = nullptr;
  enum { Record, Raise, RemoveSelf } behaviour = Record;

  void PenChanged(platform::TObject*, int penId) {
    log->push_back(name + ":" + std::to_string(penId));
    if (behaviour == Raise) throw std::runtime_error("broken listener");
    if (behaviour == RemoveSelf) list->Remove(Method());
  }
  TMethod Method() { return TPenChangeCallbackList::PenChangeMethod<&Listener::PenChanged>(this); }
};

class MultiPen : public ::testing::Test {
 protected:
  MultiPen() {
    platform::setDebugOutputSink([this](std::string_view text) { debug_.emplace_back(text); });
  }
  ~MultiPen() override { platform::setDebugOutputSink({}); }

  TMultiPenList list_;
  std::vector<std::string> log_, debug_;
};

TEST_F(MultiPen, StartsWithElevenPensAndPenZero) {
  ASSERT_EQ(list_.Count(), 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(list_.GetItems(i)->PenId(), i);
  EXPECT_EQ(list_.CurrentPenId(), 0);
  EXPECT_FALSE(list_.Enabled());
  EXPECT_EQ(list_.FindPen(11), nullptr);
  EXPECT_EQ(&GetMultiPenList(), &GetMultiPenList());
}

TEST_F(MultiPen, ChangesOfTheCurrentPenAreTold) {
  Listener a{"a", &log_};
  list_.Callbacks().Add(a.Method());
  const struct {
    const char* step;
    int penId;
    std::vector<std::string> log;
    int count;
  } steps[] = {
      {"a new current pen", 3, {"a:3"}, 11},
      {"the same pen again", 3, {"a:3"}, 11},
      {"an unknown pen is added", 15, {"a:3", "a:15"}, 12},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    list_.SetCurrentPenId(s.penId);
    EXPECT_EQ(list_.CurrentPenId(), s.penId);
    EXPECT_EQ(log_, s.log);
    EXPECT_EQ(list_.Count(), s.count);
  }
  EXPECT_EQ(list_.GetItems(11)->PenId(), 15);

  // Switching off: what is told of it first (as the pen still current, the mode still on),
  // then every per-pen list follows pen 0 (told, or the mouse would go on as pen 4).
  Listener off{"off", &log_};
  list_.SwitchOffCallbacks().Add(off.Method());
  list_.SetEnabled(true);
  list_.SetCurrentPenId(4);
  log_.clear();
  list_.SetEnabled(false);
  EXPECT_EQ(list_.CurrentPenId(), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"off:4", "a:0"}));
  log_.clear();
  list_.SetEnabled(false);
  EXPECT_TRUE(log_.empty()) << "already off";
}

TEST_F(MultiPen, CallbacksThatRaiseOrRemoveThemselvesDoNotStopTheOthers) {
  TPenChangeCallbackList& callbacks = list_.Callbacks();
  Listener raising{"raise", &log_, &callbacks, Listener::Raise};
  Listener leaving{"leave", &log_, &callbacks, Listener::RemoveSelf};
  Listener last{"last", &log_, &callbacks};
  callbacks.Add(raising.Method());
  callbacks.Add(leaving.Method());
  callbacks.Add(leaving.Method());  // twice: both go with one Remove
  callbacks.Add(last.Method());

  list_.SetCurrentPenId(2);
  EXPECT_EQ(log_, (std::vector<std::string>{"raise:2", "leave:2", "last:2"}));
  EXPECT_EQ(callbacks.Count(), 2);
  EXPECT_EQ(callbacks.GetItem(1), last.Method());
  ASSERT_EQ(debug_.size(), 1u);
  EXPECT_NE(debug_[0].find("broken listener"), std::string::npos);
}

TEST_F(MultiPen, RemoveTakesEveryEntryOfTheSameMethodOnly) {
  Listener a{"a", &log_}, b{"b", &log_};
  TPenChangeCallbackList& callbacks = list_.Callbacks();
  callbacks.Add(a.Method());
  callbacks.Add(b.Method());
  callbacks.Add(a.Method());
  callbacks.Remove(a.Method());
  ASSERT_EQ(callbacks.Count(), 1);
  EXPECT_EQ(callbacks.GetItem(0), b.Method());
  callbacks.Remove(a.Method());  // no longer there: nothing
  EXPECT_EQ(callbacks.Count(), 1);
}

}  // namespace
}  // namespace annotation
