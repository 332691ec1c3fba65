// The cursor a person sees over the board canvas as tools are chosen, on a real X server (the
// test program's Xvfb): the pointer stays still over the canvas while the tool changes, and the
// cursor the server shows there is read back (XFixes) and compared with the same cursor shown
// over a plain panel beside it.

#include <xcb/xfixes.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

#include "boardctrl/canvas/ruvo_cursor.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/canvas/ruvo_image.h"
#include "boardctrl/canvas/tool_tables.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/formats.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/text_metas.h"
#include "canvas_x11_fixture.h"
#include "platform/vcl/ext_ctrls.h"

namespace boardctrl {
namespace {

using platform::x11::testing::Rect;

// The form: the canvas on its left, the panel showing the reference cursors on its right.
constexpr Rect kForm{100, 100, 600, 400};
constexpr int kCanvasWidth = 400;

// A cursor as the server shows it.
struct TShownCursor {
  int width = 0, height = 0, hotX = 0, hotY = 0;
  std::vector<std::uint32_t> pixels;  // premultiplied ARGB
  bool operator==(const TShownCursor&) const = default;
};

void PrintTo(const TShownCursor& cursor, std::ostream* out) {
  *out << cursor.width << " x " << cursor.height << " hot at " << cursor.hotX << "," << cursor.hotY;
  if (!cursor.pixels.empty()) *out << std::hex << ", first pixel 0x" << cursor.pixels.front() << std::dec;
}

class CanvasCursorX11 : public testing::CanvasX11Test {
 protected:
  void SetUp() override {
    CanvasX11Test::SetUp();
    xcb_connection_t* c = screen_.connection();
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    canvas_ = new TRuvoImage(form_.get());
    canvas_->SetBounds(0, 0, kCanvasWidth, kForm.bottom - kForm.top);
    canvas_->ShowPageNumber = false;
    panel_ = new vcl::TPanel(form_.get());
    panel_->SetParent(form_.get());
    panel_->SetBounds(kCanvasWidth, 0, kForm.right - kForm.left - kCanvasWidth, kForm.bottom - kForm.top);
    ASSERT_TRUE(ShowForm(kForm));
  }

  // The cursor the server shows once two reads a round of the main loop apart agree.
  TShownCursor Shown() {
    TShownCursor shot;
    const bool settled = screen_.waitUntil([&] {
      TShownCursor again = read();
      const bool same = !again.pixels.empty() && again == shot;
      shot = std::move(again);
      return same;
    });
    EXPECT_TRUE(settled) << "the cursor never settled";
    return shot;
  }
  // The cursor shown over the panel given `cursor`, the pointer over the panel.
  TShownCursor OverPanel(vcl::TCursor cursor) {
    screen_.moveTo(kForm.left + kCanvasWidth + 50, kForm.top + 150);
    panel_->SetCursor(cursor);
    return Shown();
  }

  TRuvoImage* canvas_ = nullptr;
  vcl::TPanel* panel_ = nullptr;

 private:
  TShownCursor read() {
    xcb_connection_t* c = screen_.connection();
    xcb_xfixes_get_cursor_image_reply_t* r = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    TShownCursor cursor;
    if (!r) return cursor;
    cursor = {r->width, r->height, r->xhot, r->yhot, {}};
    const std::uint32_t* px = xcb_xfixes_get_cursor_image_cursor_image(r);
    cursor.pixels.assign(px, px + xcb_xfixes_get_cursor_image_cursor_image_length(r));
    std::free(r);
    return cursor;
  }
};

TEST_F(CanvasCursorX11, EachToolShowsItsCursorOverTheCanvasAsItIsChosen) {
  TRuvoCursor& board = GetRuvoCursor();
  // The cursors to expect, each shown over the panel first.
  const TShownCursor arrow = OverPanel(vcl::crDefault);
  const TShownCursor hand = OverPanel(vcl::crHandPoint);
  const TShownCursor pen = OverPanel(board.CursorForMetaClass(&TNormalPenMeta::ClassInfo()));
  const TShownCursor text = OverPanel(board.CursorForMetaClass(&TTextMeta::ClassInfo()));
  ASSERT_NE(pen, arrow);
  ASSERT_NE(hand, arrow);
  ASSERT_NE(text, arrow);
  ASSERT_NE(text, pen);

  panel_->SetCursor(vcl::crDefault);
  screen_.moveTo(kForm.left + 200, kForm.top + 150);
  ASSERT_EQ(Shown(), arrow) << "selecting over an empty page";
  const auto insertText = [&] {
    canvas_->CurrentDesignData().Formats()->InsertObject = ioeText;
    canvas_->SetCommandType(tool::Insert);
  };
  // Each choice shows a cursor other than the one before it: a choice that showed none would
  // leave the last one and fail.
  const struct {
    const char* what;
    std::function<void()> choose;
    const TShownCursor& cursor;
  } choices[] = {
      {"the pen", [&] { canvas_->SetCommandType(tool::Pen); }, pen},
      {"link points after the pen", [&] { canvas_->SetCommandType(tool::LinkPoints); }, hand},
      {"a line: the pens'", [&] { canvas_->SetCommandType(tool::Line); }, pen},
      {"panning after creating", [&] { canvas_->SetCommandType(tool::Pan); }, arrow},
      {"text: its class's own", insertText, text},
      {"a shape: the pens'", [&] { canvas_->SetCommandType(tool::Shape); }, pen},
      {"selecting after creating", [&] { canvas_->SetCommandType(tool::Select); }, arrow},
      {"the hand-writing pen: the pens'", [&] { canvas_->ChangeCommandType(cmd::HandWriting); }, pen},
      // Leaving the hand-writing pen goes through selecting, which puts the arrow back.
      {"the spotlight after the hand-writing pen", [&] { canvas_->SetCommandType(tool::Spotlight); }, arrow},
      {"text again", insertText, text},
      {"filling after creating", [&] { canvas_->SetCommandType(tool::Fill); }, arrow},
  };
  for (const auto& choice : choices) {
    SCOPED_TRACE(choice.what);
    choice.choose();
    EXPECT_EQ(Shown(), choice.cursor);
  }
}

// The fill tool shows its own cursor wherever the pointer goes over the canvas: at each hover,
// after each fill, and after the pointer was away over the panel.
TEST_F(CanvasCursorX11, TheFillToolShowsItsCursorAtEveryHoverAndAfterEachFill) {
  constexpr int kFillCursor = 331;
  const TShownCursor fill = OverPanel(GetRuvoCursor().GetCursor(kFillCursor));
  const TShownCursor arrow = OverPanel(vcl::crDefault);
  ASSERT_NE(fill, arrow);
  canvas_->SetCommandType(tool::Fill);
  const struct {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"the first hover", [&] { screen_.moveTo(kForm.left + 200, kForm.top + 150); }},
      {"a move on", [&] { screen_.moveTo(kForm.left + 220, kForm.top + 160); }},
      {"a fill", [&] { screen_.click(kForm.left + 220, kForm.top + 160); }},
      {"a move after the fill", [&] { screen_.moveTo(kForm.left + 180, kForm.top + 140); }},
      {"back from the panel", [&] {
         screen_.moveTo(kForm.left + kCanvasWidth + 50, kForm.top + 150);
         EXPECT_EQ(Shown(), arrow) << "over the panel";
         screen_.moveTo(kForm.left + 150, kForm.top + 150);
       }},
      {"a move after that", [&] { screen_.moveTo(kForm.left + 160, kForm.top + 170); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(Shown(), fill);
  }
}

}  // namespace
}  // namespace boardctrl
