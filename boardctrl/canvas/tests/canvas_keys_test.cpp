// The canvas's keyboard: arrows, Enter and Esc, through the form's key routing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/model/page_prop.h"
#include "canvas_edit_fixture.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;
namespace win = platform::win;
using vcl::TShiftState;

class CanvasKeys : public CanvasEditTest {
 protected:
  CanvasKeys() {
    Document().CurrentPage()->Prop()->GridWidth = 20;
    Document().CurrentPage()->Prop()->GridHeight = 10;
  }
};

TEST_F(CanvasKeys, ArrowsMoveTheSelectionByOneOrByTheGridWithCtrlOneUndoStepPerKey) {
  TContainer& box = *AddCountingBox({50, 50, 40, 40}, true).Owner();
  int keys = 0;
  Canvas().OnKeyDown = [&](platform::TObject*, std::uint16_t&, TShiftState) { ++keys; };
  const TShiftState ctrl{vcl::ssCtrl};
  struct Row {
    std::uint16_t key;
    TShiftState shift;
    float dx, dy;
  };
  const Row rows[] = {{vcl::VK_RIGHT, {}, 1, 0},    {vcl::VK_LEFT, {}, -1, 0},    {vcl::VK_DOWN, {}, 0, 1},
                      {vcl::VK_UP, {}, 0, -1},      {vcl::VK_RIGHT, ctrl, 20, 0}, {vcl::VK_LEFT, ctrl, -20, 0},
                      {vcl::VK_DOWN, ctrl, 0, 10},  {vcl::VK_UP, ctrl, 0, -10}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.key) + (row.shift.Contains(vcl::ssCtrl) ? " with Ctrl" : ""));
    const float left = box.GetLeft(), top = box.GetTop();
    const int records = Chain().Count();
    vcl::SendKey(row.key, row.shift);
    EXPECT_FLOAT_EQ(box.GetLeft(), left + row.dx);
    EXPECT_FLOAT_EQ(box.GetTop(), top + row.dy);
    ASSERT_EQ(Chain().Count(), records + 1);
    auto* offset = dynamic_cast<TContReUndoOffset*>(Chain().Current());
    ASSERT_NE(offset, nullptr);
    EXPECT_FLOAT_EQ(offset->OffsetX, row.dx);
    EXPECT_FLOAT_EQ(offset->OffsetY, row.dy);
  }
  EXPECT_EQ(keys, 8) << "OnKeyDown runs after the canvas's handling";

  // One undo takes back one key's move.
  const float left = box.GetLeft();
  vcl::SendKey(vcl::VK_RIGHT, ctrl);
  Send(kWmUndo);
  EXPECT_FLOAT_EQ(box.GetLeft(), left);

  // Read-only: nothing, not even OnKeyDown.
  Canvas().ReadOnly = true;
  const int records = Chain().Count();
  vcl::SendKey(vcl::VK_RIGHT);
  EXPECT_FLOAT_EQ(box.GetLeft(), left);
  EXPECT_EQ(Chain().Count(), records);
  EXPECT_EQ(keys, 9);
}

TEST_F(CanvasKeys, ArrowsMoveTheCursorWhileCreatingAndDragging) {
  TContainer& box = *AddCountingBox({50, 50, 40, 40}, true).Owner();
  for (std::uint8_t type : {cmd::Create, cmd::Move, cmd::Stretch, cmd::Rotate, cmd::AdjustPoint, cmd::InnerOp}) {
    SCOPED_TRACE(int(type));
    Canvas().ChangeCommandType(type);
    win::SetCursorPos(300, 200);
    vcl::SendKey(vcl::VK_LEFT);
    vcl::SendKey(vcl::VK_DOWN, {vcl::ssCtrl});
    EXPECT_EQ(win::GetCursorPos(), (win::Point{299, 210}));
    vcl::SendKey(vcl::VK_RIGHT, {vcl::ssCtrl});
    vcl::SendKey(vcl::VK_UP);
    EXPECT_EQ(win::GetCursorPos(), (win::Point{319, 209}));
    EXPECT_FLOAT_EQ(box.GetLeft(), 50) << "the selection stays";
    EXPECT_EQ(Chain().Count(), 0);
  }
}

TEST_F(CanvasKeys, EnterClicksAndEscRightClicksAtTheCursorWhileCreating) {
  std::vector<std::string> actions;
  TScriptedHandler& create = ScriptType(cmd::Create);
  const auto where = [](const TMouseData& m) { return std::to_string(m.X) + "," + std::to_string(m.Y); };
  create.OnPress = [&](TRuvoCustomImage&, TMouseData& m) { actions.push_back("press " + where(m)); };
  create.OnRelease = [&](TRuvoCustomImage&, TMouseData& m) {
    actions.push_back(std::string(m.Button == vcl::mbRight ? "right " : "left ") + "release " + where(m));
  };
  win::SetCursorPos(ScreenX(50), ScreenY(60));

  // Selecting: neither key clicks.
  vcl::InjectedInputRecorder injected;
  vcl::SendKey(vcl::VK_RETURN);
  vcl::SendKey(vcl::VK_ESCAPE);
  EXPECT_TRUE(actions.empty());

  Canvas().ChangeCommandType(cmd::Create);
  injected.Clear();
  vcl::SendKey(vcl::VK_RETURN);
  EXPECT_EQ(actions, (std::vector<std::string>{"press 50,60", "left release 50,60"}));
  EXPECT_EQ(injected.Describe(), "v13 down L 150,140 up L 150,140 ^13") << "a click injected at the cursor";

  actions.clear();
  injected.Clear();
  vcl::SendKey(vcl::VK_ESCAPE);
  EXPECT_EQ(actions, (std::vector<std::string>{"right release 50,60"})) << "a right press is no press of type 3";
  EXPECT_EQ(injected.Describe(), "v27 ^27") << "the right click is the canvas's own";
}

TEST_F(CanvasKeys, TabAndArrowsAreTheCanvasKeysAndOtherKeysRestartThePasteCascade) {
  EXPECT_EQ(Canvas().Perform(vcl::CN_KEYDOWN, vcl::VK_TAB, 0), 0);
  EXPECT_EQ(Canvas().Perform(vcl::CN_KEYDOWN, vcl::VK_DOWN, 0), 0);
  std::vector<std::uint16_t> seen;
  Canvas().OnKeyDown = [&](platform::TObject*, std::uint16_t& key, TShiftState) { seen.push_back(key); };
  vcl::SendKey(vcl::VK_TAB);
  vcl::SendKey(vcl::VK_LEFT);
  EXPECT_EQ(seen, (std::vector<std::uint16_t>{vcl::VK_TAB, vcl::VK_LEFT}));

  for (std::uint16_t key : {std::uint16_t(vcl::VK_CONTROL), std::uint16_t(86), std::uint16_t(118)}) {
    Canvas().PasteCount = 2;
    vcl::SendKey(key, {vcl::ssCtrl});
    EXPECT_EQ(Canvas().PasteCount, 2) << key;
  }
  for (std::uint16_t key : {std::uint16_t('A'), std::uint16_t(vcl::VK_SHIFT), std::uint16_t(vcl::VK_RIGHT)}) {
    Canvas().PasteCount = 2;
    vcl::SendKey(key);
    EXPECT_EQ(Canvas().PasteCount, 0) << key;
  }
}

}  // namespace
}  // namespace boardctrl::testing
