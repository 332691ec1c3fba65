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

TEST(BoardCanvasMouseData, EachPenHoldsItsOwnPoints) {
  TPenStates board;
  TMouseDataList list(board);
  EXPECT_EQ(list.Count(), 11);
  TMouseData& four = list.Of(4);
  EXPECT_EQ(four.PenId, 4);
  EXPECT_EQ(&four, list.FindByPenId(4));
  EXPECT_EQ(list.Count(), 11);  // a known pen adds nothing
  ASSERT_NE(board.Designs().FindByPenId(4), nullptr);
  EXPECT_NE(four.Points(), board.Designs().FindByPenId(4)->CreationPoints());
  EXPECT_NE(four.Points(), list.Of(0).Points());
  EXPECT_EQ(list.Of(12).PenId, 12);  // a pen the list did not know
  EXPECT_EQ(list.Count(), 12);
  EXPECT_EQ(&list.Of(12), list.FindByPenId(12));
  // Another list's pens are its own.
  TPenStates otherBoard;
  TMouseDataList other(otherBoard);
  EXPECT_EQ(other.FindByPenId(12), nullptr);
  EXPECT_NE(&other.Of(4), &four);
}

// A pen's first pointer state gives it design data on the list's own board alone.
TEST(BoardCanvasMouseData, ANewPenGetsDesignDataOnItsOwnBoard) {
  TPenStates board, other;
  TMouseDataList list(board);
  EXPECT_EQ(list.Of(15).PenId, 15);
  EXPECT_NE(board.Designs().FindByPenId(15), nullptr);
  EXPECT_EQ(other.Designs().FindByPenId(15), nullptr);
}

}  // namespace
}  // namespace boardctrl
