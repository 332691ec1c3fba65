#include "boardctrl/foundation/multi_pen_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/debug_output.h"

namespace boardctrl {
namespace {

// A canvas as the mode going off tells it: records each notice; may raise or remove itself
// while it is called.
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

TEST_F(MultiPen, StartsOff) {
  EXPECT_FALSE(list_.Enabled());
  EXPECT_EQ(&GetMultiPenList(), &GetMultiPenList());
}

TEST_F(MultiPen, GoingOffIsToldWhileTheModeIsStillOn) {
  Listener off{"off", &log_};
  list_.SwitchOffCallbacks().Add(off.Method());
  bool enabledWhileTold = false;
  struct Probe {
    TMultiPenList* list;
    bool* seen;
    void PenChanged(platform::TObject*, int) { *seen = list->Enabled(); }
  } probe{&list_, &enabledWhileTold};
  list_.SwitchOffCallbacks().Add(TPenChangeCallbackList::PenChangeMethod<&Probe::PenChanged>(&probe));
  const struct {
    const char* step;
    bool flag;
    std::vector<std::string> log;
  } steps[] = {
      {"off while off: nothing told", false, {}},
      {"on: nothing told", true, {}},
      {"on again: nothing told", true, {}},
      {"off: told, every input as pen 0 from now on", false, {"off:0"}},
      {"off again: nothing told", false, {"off:0"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    list_.SetEnabled(s.flag);
    EXPECT_EQ(list_.Enabled(), s.flag);
    EXPECT_EQ(log_, s.log);
  }
  EXPECT_TRUE(enabledWhileTold);
}

TEST_F(MultiPen, CallbacksThatRaiseOrRemoveThemselvesDoNotStopTheOthers) {
  TPenChangeCallbackList& callbacks = list_.SwitchOffCallbacks();
  Listener raising{"raise", &log_, &callbacks, Listener::Raise};
  Listener leaving{"leave", &log_, &callbacks, Listener::RemoveSelf};
  Listener last{"last", &log_, &callbacks};
  callbacks.Add(raising.Method());
  callbacks.Add(leaving.Method());
  callbacks.Add(leaving.Method());  // twice: both go with one Remove
  callbacks.Add(last.Method());

  list_.SetEnabled(true);
  list_.SetEnabled(false);
  EXPECT_EQ(log_, (std::vector<std::string>{"raise:0", "leave:0", "last:0"}));
  EXPECT_EQ(callbacks.Count(), 2);
  EXPECT_EQ(callbacks.GetItem(1), last.Method());
  ASSERT_EQ(debug_.size(), 1u);
  EXPECT_NE(debug_[0].find("broken listener"), std::string::npos);
}

TEST_F(MultiPen, RemoveTakesEveryEntryOfTheSameMethodOnly) {
  Listener a{"a", &log_}, b{"b", &log_};
  TPenChangeCallbackList& callbacks = list_.SwitchOffCallbacks();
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
}  // namespace boardctrl
