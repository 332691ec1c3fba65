#include "annotation/common/board_tool_bar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gdiplus/image.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/color.h"

namespace annotation {
namespace {

namespace gp = platform::gdiplus;

TEST(BoardToolBar, DockedToASideItTurnsVertical) {
  const struct {
    vcl::TAlign align;
    vcl::TOrientation before, after;
  } rows[] = {
      {vcl::alLeft, vcl::orHorizontal, vcl::orVertical},   {vcl::alRight, vcl::orHorizontal, vcl::orVertical},
      {vcl::alTop, vcl::orVertical, vcl::orHorizontal},    {vcl::alBottom, vcl::orVertical, vcl::orHorizontal},
      {vcl::alClient, vcl::orVertical, vcl::orVertical},   {vcl::alClient, vcl::orHorizontal, vcl::orHorizontal},
      {vcl::alNone, vcl::orVertical, vcl::orVertical},
  };
  for (const auto& r : rows) {
    TBoardToolBar bar;
    bar.SetAlign(vcl::alCustom);
    bar.SetOrientation(r.before);
    bar.SetAlign(r.align);
    EXPECT_EQ(bar.Align(), r.align);
    EXPECT_EQ(bar.Orientation(), r.after) << platform::EnumInfoOf<vcl::TAlign>().NameOf(r.align);
  }
}

// A bar of two tool buttons around another control.
class BarOfButtons : public ::testing::Test {
 protected:
  BarOfButtons() {
    first_ = new TBoardToolButton(&bar_);
    first_->SetParent(&bar_);
    other_ = new vcl::TGraphicControl(&bar_);
    other_->SetParent(&bar_);
    last_ = new TBoardToolButton(&bar_);
    last_->SetParent(&bar_);
  }
  TBoardToolBar bar_;
  TBoardToolButton* first_;
  vcl::TGraphicControl* other_;
  TBoardToolButton* last_;
};

TEST_F(BarOfButtons, ButtonsByPositionAndRemoval) {
  EXPECT_EQ(bar_.GetButtonCount(), 3) << "controls of every kind";
  EXPECT_EQ(bar_.GetButton(0), first_);
  EXPECT_EQ(bar_.GetButton(1), nullptr) << "not a tool button";
  EXPECT_EQ(bar_.GetButton(2), last_);
  EXPECT_EQ(bar_.GetButton(3), nullptr);
  EXPECT_EQ(bar_.GetButton(-1), nullptr);
  TBoardToolButton stranger;
  bar_.RemoveControl(&stranger);  // not on the bar: left alone
  bar_.RemoveControl(other_);     // freed; the sanitizer build would report a leak or a double free
  EXPECT_EQ(bar_.GetButtonCount(), 2);
  EXPECT_EQ(bar_.GetButton(1), last_);
  EXPECT_EQ(bar_.ComponentCount(), 2);
}

TEST_F(BarOfButtons, RenumberMakesEachButtonItsOwnToggle) {
  bar_.Renumber();
  EXPECT_EQ(first_->GroupIndex(), 1);
  EXPECT_EQ(last_->GroupIndex(), 3) << "the position counts every control";
  EXPECT_TRUE(first_->AllowAllUp() && last_->AllowAllUp());
  first_->Click();
  last_->Click();
  EXPECT_TRUE(first_->Down() && last_->Down()) << "groups of their own";
  first_->Click();
  EXPECT_FALSE(first_->Down());
}

TEST_F(BarOfButtons, DownFollowsTheActions) {
  bar_.Renumber();
  auto* checked = new vcl::TAction(&bar_);
  checked->SetChecked(true);
  auto* unchecked = new vcl::TAction(&bar_);
  first_->SetAction(unchecked);
  first_->SetDown(true);
  last_->SetDown(true);
  bar_.SyncDownFromActions();
  EXPECT_FALSE(first_->Down());
  EXPECT_FALSE(last_->Down()) << "no action: up";
  last_->SetAction(checked);
  last_->SetDown(false);
  bar_.SyncDownFromActions();
  EXPECT_TRUE(last_->Down());
}

TEST_F(BarOfButtons, EnabledFollowsTheActions) {
  auto* disabled = new vcl::TAction(&bar_);
  first_->SetAction(disabled);
  disabled->SetEnabled(false);
  first_->SetEnabled(true);
  last_->SetEnabled(false);
  bar_.UpdateEnabled();
  EXPECT_FALSE(first_->Enabled());
  EXPECT_FALSE(last_->Enabled()) << "no action: as it was";
  disabled->SetEnabled(true);
  first_->SetEnabled(false);
  bar_.UpdateEnabled();
  EXPECT_TRUE(first_->Enabled());
}

// The rows holding pixels of the colour (within a tolerance) inside the button's frame, as
// [first, last]; {-1, -1} when none.
std::pair<int, int> inkRows(const gp::Bitmap& b, std::uint32_t rgb, int tolerance) {
  int first = -1, last = -1;
  for (int y = 3; y < b.height() - 3; ++y)
    for (int x = 3; x < b.width() - 3; ++x) {
      const std::uint32_t argb = b.pixel(x, y), p = argb & 0xFFFFFF;
      bool near = (argb >> 24) >= 0x80;  // painted, not the clear surface
      for (int shift : {0, 8, 16}) near = near && std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) <= tolerance;
      if (near) {
        if (first < 0) first = y;
        last = y;
      }
    }
  return {first, last};
}

void savePicture(const gp::Bitmap& b, const std::string& name) {
  std::filesystem::create_directories(CT_PICTURES_DIR);
  b.save(std::filesystem::path(CT_PICTURES_DIR) / (name + ".png"), gp::ImageFormat::Png);
}

TEST(BoardToolButton, CaptionsWrapAndTakeTheStatesColours) {
  vcl::TRzToolbar bar;
  bar.SetHeight(70);  // the buttons are seen whole, so all of them is painted
  bar.SetButtonWidth(44);
  bar.SetButtonHeight(60);
  auto* plain = new vcl::TRzToolButton(&bar);
  auto* board = new TBoardToolButton(&bar);
  for (vcl::TRzToolButton* b : std::initializer_list<vcl::TRzToolButton*>{plain, board}) {
    b->SetParent(&bar);
    b->SetShowCaption(true);
    b->SetCaption("Pen Eraser");
  }
  const std::uint32_t text = vcl::ColorToArgb(board->Font()->GetColor()) & 0xFFFFFF;
  const auto plainInk = inkRows(*plain->Surface(), text, 60);
  const auto boardInk = inkRows(*board->Surface(), text, 60);
  savePicture(*board->Surface(), "board_tool_button");
  ASSERT_GE(plainInk.first, 0);
  ASSERT_GE(boardInk.first, 0);
  EXPECT_LT(boardInk.first, plainInk.first - 3) << "two lines, centred: the first starts higher";
  EXPECT_GT(boardInk.second, plainInk.second + 3) << "and the second ends lower";

  const struct {
    const char* state;
    bool down, enabled;
    vcl::TRzVisualStyle style;
    vcl::TColor colour;
  } rows[] = {
      {"down", true, true, vcl::vsWinXP, vcl::clHighlightText},
      {"down, gradient style", true, true, vcl::vsGradient, vcl::clWindowText},
      {"disabled, even when down", true, false, vcl::vsWinXP, vcl::clBtnShadow},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.state);
    bar.SetVisualStyle(r.style);
    board->SetGroupIndex(1);
    board->SetDown(r.down);
    board->SetEnabled(r.enabled);
    const gp::Bitmap& pixels = *board->Surface();
    savePicture(pixels, std::string("board_tool_button_") + platform::EnumInfoOf<vcl::TRzVisualStyle>().NameOf(r.style) +
                            (r.enabled ? "_down" : "_disabled"));
    const auto ink = inkRows(pixels, vcl::ColorToArgb(r.colour) & 0xFFFFFF, 2);
    EXPECT_GE(ink.first, 5) << "text in the caption's colour";
    EXPECT_LE(ink.second, 55);
  }
}

}  // namespace
}  // namespace annotation
