#include "platform/win/clipboard.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform::win {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Opens the clipboard for one test step and closes it again.
struct OpenScope {
  explicit OpenScope(HWND owner = 0) { EXPECT_TRUE(OpenClipboard(owner)); }
  ~OpenScope() { CloseClipboard(); }
};

TEST(Clipboard, RegisteredFormatsKeepTheirNumberIgnoringCase) {
  const UINT board = RegisterClipboardFormat("Ruvo Board Data");
  EXPECT_GE(board, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("RUVO board data"), board);
  EXPECT_NE(RegisterClipboardFormat("GIF"), board);
  EXPECT_EQ(GetClipboardFormatName(board), "Ruvo Board Data");
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT), "");
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
}

TEST(Clipboard, SetGetEnumerateAndEmpty) {
  const UINT board = RegisterClipboardFormat("Ruvo Board Data");
  const std::uint32_t before = GetClipboardSequenceNumber();
  {
    OpenScope open(42);
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_TRUE(SetClipboardData(board, bytes("<Page/>")));
    EXPECT_TRUE(SetClipboardData(CF_UNICODETEXT, {'h', 0, 'i', 0, 0, 0}));
    EXPECT_TRUE(SetClipboardData(board, bytes("<Page n=\"2\"/>")));  // replaces, keeps its place
    EXPECT_FALSE(SetClipboardData(0, bytes("x")));
  }
  EXPECT_EQ(GetClipboardOwner(), 42u);
  EXPECT_GT(GetClipboardSequenceNumber(), before);
  EXPECT_TRUE(IsClipboardFormatAvailable(board));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));  // synthesised from the wide text
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
  EXPECT_EQ(CountClipboardFormats(), 3);

  // Reading needs the clipboard open.
  EXPECT_FALSE(GetClipboardData(board).has_value());
  {
    OpenScope open;
    EXPECT_EQ(GetClipboardData(board), bytes("<Page n=\"2\"/>"));
    EXPECT_EQ(GetClipboardData(CF_TEXT), bytes(std::string_view("hi\0", 3)));
    EXPECT_FALSE(GetClipboardData(CF_DIB).has_value());
    std::vector<UINT> order;
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) order.push_back(f);
    EXPECT_EQ(order, (std::vector<UINT>{board, CF_UNICODETEXT, CF_TEXT}));
    EXPECT_TRUE(EmptyClipboard());
  }
  EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST(Clipboard, OneThreadAtATimeAndNothingWithoutOpening) {
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(SetClipboardData(CF_TEXT, bytes("x")));
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(0));
  bool otherOpened = true;
  std::thread([&] { otherOpened = OpenClipboard(0); }).join();
  EXPECT_FALSE(otherOpened);
  EXPECT_TRUE(CloseClipboard());
  std::thread([&] {
    otherOpened = OpenClipboard(0);
    CloseClipboard();
  }).join();
  EXPECT_TRUE(otherOpened);
}

TEST(Clipboard, TextBothWaysThroughTheAnsiCodePage) {
  ASSERT_TRUE(SetClipboardText("板书 board"));
  EXPECT_EQ(GetClipboardText(), "板书 board");
  {
    OpenScope open;
    const auto ansi = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(ansi.has_value());
    EXPECT_EQ(*ansi, bytes(std::string_view("\xB0\xE5\xCA\xE9 board\0", 11)));  // GBK
    EmptyClipboard();
    SetClipboardData(CF_TEXT, *ansi);
  }
  EXPECT_EQ(GetClipboardText(), "板书 board");
}

TEST(Clipboard, BitmapsAreOfferedAsBothBitmapAndDib) {
  const std::vector<std::uint8_t> dib(40 + 4, 7);
  {
    OpenScope open;
    EmptyClipboard();
    SetClipboardData(CF_DIB, dib);
  }
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  OpenScope open;
  EXPECT_EQ(GetClipboardData(CF_BITMAP), dib);
}

TEST(Clipboard, FileDropLists) {
  const std::vector<std::string> files{"/home/t/lesson one.pptx", "/home/t/图片.png"};
  const std::vector<std::uint8_t> drop = MakeDropFiles(files);
  EXPECT_EQ(drop[0], 20);
  EXPECT_EQ(drop[16], 1);
  EXPECT_EQ(DragQueryFiles(drop), files);

  // ANSI lists, and blocks cut or pointing outside themselves.
  std::vector<std::uint8_t> ansi(20, 0);
  ansi[0] = 20;
  for (char c : std::string_view("a.txt\0b.txt\0\0", 13)) ansi.push_back(static_cast<std::uint8_t>(c));
  EXPECT_EQ(DragQueryFiles(ansi), (std::vector<std::string>{"a.txt", "b.txt"}));
  std::vector<std::uint8_t> cut(drop.begin(), drop.end() - 8);
  EXPECT_EQ(DragQueryFiles(cut), (std::vector<std::string>{"/home/t/lesson one.pptx"}));
  std::vector<std::uint8_t> farOffset = drop;
  farOffset[0] = 0xFF;
  farOffset[3] = 0x7F;
  EXPECT_TRUE(DragQueryFiles(farOffset).empty());
  EXPECT_TRUE(DragQueryFiles({1, 2, 3}).empty());
}

}  // namespace
}  // namespace platform::win
