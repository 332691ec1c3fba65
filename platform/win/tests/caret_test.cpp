#include "platform/win/caret.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform::win {
namespace {

TEST(Caret, LivesFromCreateToDestroyAndKeepsItsPlace) {
  int x = -1, y = -1;
  EXPECT_FALSE(SetCaretPos(5, 5)) << "no caret yet";
  EXPECT_FALSE(GetCaretPos(x, y));
  EXPECT_FALSE(CreateCaret(0, 1, 13)) << "a caret belongs to a window";
  EXPECT_FALSE(CreateCaret(7, 1, -1));

  ASSERT_TRUE(CreateCaret(7, 0, 13));
  CaretInfo info;
  ASSERT_TRUE(GetCaretInfo(info));
  EXPECT_EQ(info.window, 7u);
  EXPECT_EQ(info.width, 1) << "width 0 is the system's width";
  EXPECT_EQ(info.height, 13);
  ASSERT_TRUE(GetCaretPos(x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  EXPECT_TRUE(SetCaretPos(43, 21));
  ASSERT_TRUE(GetCaretPos(x, y));
  EXPECT_EQ(x, 43);
  EXPECT_EQ(y, 21);

  // A new caret replaces the old one, back at the origin.
  ASSERT_TRUE(CreateCaret(9, 2, 20));
  ASSERT_TRUE(GetCaretPos(x, y));
  EXPECT_EQ(x, 0);

  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(GetCaretPos(x, y));
}

TEST(Caret, EachThreadHasItsOwn) {
  ASSERT_TRUE(CreateCaret(7, 1, 13));
  ASSERT_TRUE(SetCaretPos(10, 20));
  bool otherSees = true;
  std::thread([&] {
    int x = 0, y = 0;
    otherSees = GetCaretPos(x, y);
    ASSERT_TRUE(CreateCaret(8, 1, 13));
    ASSERT_TRUE(SetCaretPos(1, 2));
  }).join();
  EXPECT_FALSE(otherSees);
  int x = 0, y = 0;
  ASSERT_TRUE(GetCaretPos(x, y));
  EXPECT_EQ(x, 10) << "the other thread moved its own caret";
  EXPECT_EQ(y, 20);
  DestroyCaret();
}

}  // namespace
}  // namespace platform::win
