#include "boardctrl/canvas/mouse_data.h"

#include <gtest/gtest.h>

#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_states.h"

namespace boardctrl {
namespace {

TEST(BoardCanvasIntList, CellsOneToTenAndTheSlotsOfKeys) {
  TIntList list;
  EXPECT_EQ(list.Get(1), -1);
  EXPECT_EQ(list.Get(0), 0);
  EXPECT_EQ(list.Get(11), 0);
  list.Put(0, 5);
  list.Put(11, 5);
  EXPECT_EQ(list.SlotOf(5), 1);  // writes outside 1..10 went nowhere
  EXPECT_EQ(list.SlotOf(9), 2);
  EXPECT_EQ(list.SlotOf(5), 1);
  list.Put(1, -1);
  EXPECT_EQ(list.SlotOf(7), 1);  // a freed cell is taken first
  for (int key = 100; key < 108; ++key) EXPECT_EQ(list.SlotOf(key), key - 97);
  EXPECT_EQ(list.SlotOf(200), -1);  // all ten taken
  EXPECT_EQ(list.SlotOf(9), 2);
}

TEST(BoardCanvasMouseData, MakesEachPenCurrentAndHoldsItsOwnPoints) {
  TPenStates board;
  TMouseDataList list(board);
  EXPECT_EQ(list.Count(), 11);
  EXPECT_EQ(list.Current().PenId, 0);
  list.SetCurrentPenId(4);
  EXPECT_EQ(list.CurrentPenId(), 4);
  EXPECT_EQ(list.Current().PenId, 4);
  ASSERT_NE(board.Designs().FindByPenId(4), nullptr);
  EXPECT_NE(list.Current().Points(), board.Designs().FindByPenId(4)->CreationPoints());
  list.SetCurrentPenId(12);  // a pen the list did not know
  EXPECT_EQ(list.Current().PenId, 12);
  EXPECT_EQ(list.Count(), 12);
  // Another list's pen is its own: this one stays where it was.
  TPenStates otherBoard;
  TMouseDataList other(otherBoard);
  other.SetCurrentPenId(3);
  EXPECT_EQ(list.CurrentPenId(), 12);
  EXPECT_EQ(other.CurrentPenId(), 3);
}

// A pen's first pointer state gives it design data on the list's own board alone.
TEST(BoardCanvasMouseData, ANewPenGetsDesignDataOnItsOwnBoard) {
  TPenStates board, other;
  TMouseDataList list(board);
  list.SetCurrentPenId(15);
  EXPECT_EQ(list.Current().PenId, 15);
  EXPECT_NE(board.Designs().FindByPenId(15), nullptr);
  EXPECT_EQ(other.Designs().FindByPenId(15), nullptr);
}

}  // namespace
}  // namespace boardctrl
