#include <gtest/gtest.h>

#include <vector>

#include "base/convert_error.h"
#include "document_fixture.h"

namespace boardctrl {
namespace {

using testing::DocumentTest;

// A record that counts its undos and its end; Undo fails when told to.
class TCountingReUndo : public TBaseReUndo {
 public:
  TCountingReUndo(TReUndoChain* chain, int* undone, int* freed) : TBaseReUndo(chain), undone_(undone), freed_(freed) {}
  ~TCountingReUndo() override { ++*freed_; }
  bool Fail = false;
  void Undo() override {
    ZORV_ASSERT(!Fail, "refused");
    ++*undone_;
  }
  void Redo() override {}

 private:
  int* undone_;
  int* freed_;
};

class ReUndoChain : public DocumentTest {
 protected:
  TCountingReUndo* AddCounting() {
    return Chain().Add(std::make_unique<TCountingReUndo>(&Chain(), &undone_, &freed_));
  }
  int undone_ = 0, freed_ = 0;
};

// Position and the records are the chain's: nothing outside it assigns the one or takes,
// reorders or gives up ownership of the others.
template <class Chain>
concept MovesPositionByHand = requires(Chain& c) { c.Position = 1; };
template <class Chain>
concept GivesUpRecords = requires(Chain& c) { c.SetOwnsObjects(false); } || requires(Chain& c) { c.Delete(0); } ||
                         requires(Chain& c) { c.Extract(nullptr); };
static_assert(!MovesPositionByHand<TReUndoChain>);
static_assert(!GivesUpRecords<TReUndoChain>);

// A record that reads the chain as it is freed.
class TChainWatchingReUndo : public TBaseReUndo {
 public:
  TChainWatchingReUndo(TReUndoChain* chain, std::vector<int>* countsSeen) : TBaseReUndo(chain), seen_(countsSeen) {}
  ~TChainWatchingReUndo() override { seen_->push_back(Chain()->Count()); }
  void Undo() override {}
  void Redo() override {}

 private:
  std::vector<int>* seen_;
};

TEST_F(ReUndoChain, ARecordIsOutOfTheChainWhenItIsFreed) {
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) Chain().Add(std::make_unique<TChainWatchingReUndo>(&Chain(), &seen));
  Chain().Undo();
  Chain().Undo();
  Chain().TruncateRedo();
  EXPECT_EQ(seen, (std::vector<int>{2, 1})) << "newest first, each gone from the chain";
  Chain().Clear();
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
}

TEST_F(ReUndoChain, UndoStepsBackAndAnAddDropsWhatWasUndone) {
  Chain().Undo();  // empty: nothing
  EXPECT_EQ(Chain().Position(), -1);
  EXPECT_FALSE(Chain().CanUndo());
  for (int i = 0; i < 4; ++i) AddCounting();
  EXPECT_EQ(Chain().Position(), 3);
  Chain().Undo();
  Chain().Undo();
  EXPECT_EQ(undone_, 2);
  EXPECT_EQ(Chain().Position(), 1);
  EXPECT_EQ(Chain().Count(), 4) << "undone records stay for a redo";
  TCountingReUndo* added = AddCounting();
  EXPECT_EQ(freed_, 2);
  EXPECT_EQ(Chain().Count(), 3);
  EXPECT_EQ(Chain().Position(), 2);
  EXPECT_EQ(Chain().Current(), added);
  Chain().Undo();
  Chain().Undo();
  Chain().Undo();
  Chain().Undo();  // at -1: nothing
  EXPECT_EQ(undone_, 5);
  EXPECT_EQ(Chain().Position(), -1);
  EXPECT_EQ(Chain().Current(), nullptr);
  Chain().Clear();
  EXPECT_EQ(freed_, 5);
}

TEST_F(ReUndoChain, UndoOrRedoBackToTheSavedStateSaysSoUnlessAChangeNoRecordHoldsIsThere) {
  const auto reached = [this] {
    int count = 0;
    for (const Change& change : TakeChanges()) count += (change.flags & gcfSavedState) ? 1 : 0;
    return count;
  };
  // A new document is in its saved state: an added page undone brings it back.
  const int made = Chain().Position();
  Doc().AddPage();
  Doc().AddPage();
  TakeChanges();
  Chain().Undo();
  EXPECT_EQ(reached(), 0);
  Chain().Undo();
  EXPECT_EQ(Chain().Position(), made);
  EXPECT_EQ(reached(), 1);
  Chain().Redo();
  EXPECT_EQ(reached(), 0);

  // Saving moves the marker; undo and redo land on it again.
  std::stringstream file;
  Doc().SaveToStream(file);
  Chain().Undo();
  EXPECT_EQ(reached(), 0);
  Chain().Redo();
  EXPECT_EQ(reached(), 1);
  Chain().Redo();
  Chain().Redo();  // nothing after the last record
  EXPECT_EQ(Chain().Position(), made + 2);
  EXPECT_EQ(reached(), 0);
  Chain().Undo();
  EXPECT_EQ(reached(), 1);

  // A change no record holds: back on the marker, the document is still not the saved one.
  TContainer& box = Box(10, 10);
  Doc().AddPage();
  Chain().Undo();
  EXPECT_TRUE(Chain().AtSavedMarker());
  EXPECT_EQ(reached(), 0);
  Conts().Delete(Conts().IndexOf(&box));
  Chain().Redo();
  Chain().Undo();
  EXPECT_EQ(reached(), 1);

  // A record made after undoing past the saved state drops a record it held: no way back.
  Chain().Undo();
  Doc().AddPage();
  EXPECT_FALSE(Chain().HasSavedMarker());
  Chain().Undo();
  EXPECT_EQ(reached(), 0);
}

TEST_F(ReUndoChain, ARecordThatFailsLeavesPositionWhereItWas) {
  AddCounting();
  AddCounting()->Fail = true;
  EXPECT_THROW(Chain().Undo(), platform::AssertionFailed);
  EXPECT_EQ(Chain().Position(), 1);
  EXPECT_TRUE(Chain().Lock().try_lock()) << "the lock is left on failure";
  Chain().Lock().unlock();
}

// The lock is held by the thread that undoes: a handler of the document's events that undoes
// again on that thread enters it once more instead of waiting for itself.
TEST_F(ReUndoChain, TheLockLetsTheUndoingThreadInAgain) {
  struct TReentering : TBaseReUndo {
    explicit TReentering(TReUndoChain* chain) : TBaseReUndo(chain) {}
    bool entered = false;
    void Undo() override {
      entered = Chain()->Lock().try_lock();
      if (entered) Chain()->Lock().unlock();
    }
    void Redo() override {}
  };
  auto* record = Chain().Add(std::make_unique<TReentering>(&Chain()));
  Chain().Undo();
  EXPECT_TRUE(record->entered);
}

TEST_F(ReUndoChain, TheRegistryHoldsTheTwentyOneClassesFoundIgnoringCase) {
  TReUndoClassList& list = GetReUndoClassList();
  ASSERT_EQ(list.Count(), 21);
  EXPECT_EQ(list.Item(0).Name, "TPageReUndoInsert");
  EXPECT_EQ(list.Item(20).Name, "TContReUndoAll");
  const TReUndoClass* add = list.FindClass("tcontreundoadd");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->Name, "TContReUndoAdd");
  EXPECT_EQ(list.FindClass("TContReUndo"), nullptr) << "bases are not records of a file";
  list.Register("TCONTREUNDOADD", add->Create);
  EXPECT_EQ(list.Count(), 21);
  for (int i = 0; i < list.Count(); ++i) {
    std::unique_ptr<TBaseReUndo> made = list.Item(i).Create(&Chain());
    EXPECT_EQ(made->ClassName(), list.Item(i).Name) << "the element name is the class name";
  }
}

TEST_F(ReUndoChain, PositionAndDoTimeSurviveSaveAndLoad) {
  Clock().advance((std::int64_t{1} << 31) + 5 - Clock().monotonicMs());
  for (int i = 0; i < 5; ++i) Chain().Add(std::make_unique<TContReUndoLock>(&Chain()));
  Chain().Undo();
  Chain().Undo();
  ASSERT_EQ(Chain().Position(), 2);
  const std::string xml = Chain().SaveToString(zorv::TBaseFlavour::Annotation);
  EXPECT_NE(xml.find("DoTime=\"-2147483643\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("Position=\"2\""), std::string::npos);

  TReUndoChain back(&Doc());
  back.LoadFromString(xml);
  EXPECT_EQ(back.Count(), 5);
  EXPECT_EQ(back.Position(), 2);
  EXPECT_EQ(back.GetRecord(4)->DoTime, 2147483653u);
  EXPECT_EQ(back.SaveToString(zorv::TBaseFlavour::Annotation), xml);
}

TEST_F(ReUndoChain, LoadingChecksClassesAndClampsPosition) {
  struct Row {
    const char* items;
    const char* position;  // nullptr: no attribute
    int expected;          // -2: the load fails
  } rows[] = {
      {"<TContReUndoLock/><TContReUndoLock/><TContReUndoLock/><TContReUndoLock/><TContReUndoLock/>", "7", 4},
      {"<TContReUndoLock/><TContReUndoLock/>", "-3", -1},
      {"<TContReUndoLock/>", "0", 0},
      {"", "5", -1},
      {"<TContReUndoLock/>", nullptr, -2},
      {"<TContReUndoLock/>", "two", -2},
      {"<TContReUndoLock/><TNoSuchReUndo/>", "0", -2},
      {"<TRuvoPage/>", "0", -2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.items);
    std::string xml = "<TReUndoChain";
    if (row.position) xml += std::string(" Position=\"") + row.position + "\"";
    xml += std::string("><Items>") + row.items + "</Items></TReUndoChain>";
    TReUndoChain chain(&Doc());
    if (row.expected == -2) {
      EXPECT_THROW(chain.LoadFromString(xml), zorv::EConvertError);
    } else {
      chain.LoadFromString(xml);
      EXPECT_EQ(chain.Position(), row.expected);
    }
  }
}

}  // namespace
}  // namespace boardctrl
