#include "input_injection.h"

#include <gtest/gtest.h>

#include "office_fixture.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/clipboard.h"
#include "platform/win/screen.h"

namespace hubdeck {
namespace {

namespace win = platform::win;
using testing::OfficeFixture;

class InputInjection : public OfficeFixture {
 protected:
  vcl::InjectedInputRecorder recorder_;
};

TEST_F(InputInjection, ShortCutKeysAreSentInTheSendKeysNotation) {
  struct Row {
    const char* json;
    const char* sent;
  };
  const Row rows[] = {
      {R"("infoType":"ShortCut","assistKey":"^","infoValue":"F5")", "v17 v116 ^116 ^17"},
      {R"("infoType":"ShortCut","assistKey":"","infoValue":"F5")", "v116 ^116"},
      {R"("infoType":"ShortCut","assistKey":"%+","infoValue":"TAB 2")", "v18 v16 v9 ^9 v9 ^9 ^16 ^18"},
      {R"("infoType":"shortcut","assistKey":"^","infoValue":"F5")", ""},
      {R"("infoType":"Text","infoValue":"a")", ""},
      {R"("infoType":"ShortCut","assistKey":"^","infoValue":"NOSUCHKEY")", ""},
      {R"("infoType":"ShortCut","assistKey":"^(","infoValue":"F5")", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.json);
    recorder_.Clear();
    logged.clear();
    Run(std::string(R"({"toolName":"tttSendKeys",)") + r.json + "}");
    EXPECT_EQ(recorder_.Describe(), r.sent);
  }
  EXPECT_TRUE(Logged(" (ZorvSendKey) InfoType:ShortCut InfoValue:^({F5}"));
  EXPECT_TRUE(Logged(" (ZorvSendKey) 无法识别的按键:^({F5}")) << "logged, never a message box";
}

TEST_F(InputInjection, MouseTypesClickMoveOrScrollAtThePoint) {
  struct Row {
    const char* type;
    const char* input;
  };
  const Row rows[] = {
      {"LeftClick", "move 100,200 down L 100,200 up L 100,200"},
      {"leftclick", "move 100,200 down L 100,200 up L 100,200"},
      {"LeftdbClick", "move 100,200 down L 100,200 up L 100,200 down L 100,200 up L 100,200"},
      {"LeftDown", "move 100,200 down L 100,200"},
      {"MouseMoveing", "move 100,200"},
      {"MouseMoving", ""},
      {"LeftUp", "up L 5,6"},
      {"RightClick", "move 100,200 down R 100,200 up R 100,200"},
      {"MiddleClick", "move 100,200 down M 100,200 up M 100,200"},
      {"MiddleWheel", "move 100,200 wheel 0"},
      {"", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    win::SetCursorPos(5, 6);
    recorder_.Clear();
    Run(std::string(R"({"toolName":"tttScreenPositionConversion","mouseType":")") + r.type + R"(","x":100,"y":200})");
    EXPECT_EQ(recorder_.Describe(), r.input);
  }
}

TEST_F(InputInjection, ClicksLandOnTheirPixelAcrossTheScreen) {
  struct Row {
    int pixel, size, normalised;
  };
  // 64-bit scaling: the far edge is 65535 (the truncated factors gave 65246 and 64740); points
  // off the screen give its edge, also those whose scaled value passes 2^32.
  for (const Row r : {Row{1919, 1920, 65535}, Row{1079, 1080, 65535}, Row{0, 1920, 0}, Row{960, 1920, 32784},
                      Row{1023, 1024, 65535}, Row{5, 1, 0}, Row{-5, 1920, 0}, Row{125765506, 1920, 65535},
                      Row{2147483647, 1080, 65535}}) {
    SCOPED_TRACE(std::to_string(r.pixel) + " of " + std::to_string(r.size));
    EXPECT_EQ(NormalisedCoordinate(r.pixel, r.size), r.normalised);
  }
  for (const win::Point p : {win::Point{1919, 1079}, win::Point{1, 1}, win::Point{1234, 567}, win::Point{960, 540}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    SendMouseInput(vcl::MOUSEEVENTF_MOVE, p.x, p.y);
    EXPECT_EQ(win::GetCursorPos(), p);
  }
}

TEST_F(InputInjection, ExportToPPTPastesTheFileAsANewSlideOfTheShownPresentation) {
  const std::string file = Doc("picture"), deck = Doc("picture.pptx");
  model_.OpenPresentation(deck);
  model_.StartSlideShow(deck, 1);
  const win::HWND show = model_.SlideShowWindowOf(deck);
  const platform::Millis t0 = platform::nowMs();
  Run(R"({"toolName":"tttExportToPPT","fileName":)" + Quoted(file) + "}");
  EXPECT_EQ(platform::nowMs() - t0, 1000) << "500 ms after the new slide, 500 ms after the copy";
  // Ctrl+M and Ctrl+V type their control characters (CR, SYN), as the keyboard gives them.
  EXPECT_EQ(recorder_.Describe(), "v17 v77 '\r ^77 ^17 v17 v86 '\x16 ^86 ^17");
  for (const auto& input : recorder_.Inputs()) EXPECT_EQ(input.window, show);
  win::PumpMessages();
  int keyDowns = 0;
  for (const auto& m : model_.Messages())
    if (m.window == show && m.msg == vcl::WM_KEYDOWN) ++keyDowns;
  EXPECT_EQ(keyDowns, 4) << "Ctrl, M, Ctrl, V reached the show window";
  ASSERT_TRUE(win::OpenClipboard(0));
  const auto drop = win::GetClipboardData(win::CF_HDROP);
  win::CloseClipboard();
  ASSERT_TRUE(drop.has_value());
  EXPECT_EQ(win::DragQueryFiles(*drop), std::vector<std::string>{file});
}

TEST_F(InputInjection, ExportToPPTWithoutAShowWaitsAboutThreeSecondsAndSendsNothing) {
  const std::string file = Doc("picture");
  Doc("picture.pptx");
  // The clipboard is the process's: start from an empty one whatever ran before.
  ASSERT_TRUE(win::OpenClipboard(0));
  win::EmptyClipboard();
  win::CloseClipboard();
  const platform::Millis t0 = platform::nowMs();
  Run(R"({"toolName":"tttExportToPPT","fileName":)" + Quoted(file) + "}");
  const platform::Millis waited = platform::nowMs() - t0;
  EXPECT_GE(waited, 3000);
  EXPECT_LT(waited, 3500);
  EXPECT_EQ(recorder_.Describe(), "");
  EXPECT_FALSE(win::IsClipboardFormatAvailable(win::CF_HDROP));

  // A document window (not a show) is not pasted into, only a show window is taken.
  const std::string deck = (tmp_ / "docs/picture.pptx").string();
  model_.OpenPresentation(deck);
  EXPECT_FALSE(FindSlideShowWindowsProc(model_.DocumentWindowOf(deck), deck));
  model_.StartSlideShow(deck, 1);
  EXPECT_TRUE(FindSlideShowWindowsProc(model_.SlideShowWindowOf(deck), deck));
  EXPECT_EQ(FindDocumentWindow(""), 0u);
}

}  // namespace
}  // namespace hubdeck
