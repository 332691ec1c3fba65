// The settings dialog on the test program's Xvfb, used as a person uses it: the pen style
// chosen from its drop-down list with the mouse and with the keys, OK pressed, and Config.ini
// read back as the oracle. Input goes only through XTest; the test knows where the controls lie.

#include <X11/keysym.h>

#include <filesystem>

#include "annotation/app/config_form.h"
#include "annotation/common/config_info.h"
#include "base/base_form.h"
#include "platform/core_testing/test_folder.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/display_harness.h"

namespace annotation {
namespace {

namespace win = platform::win;
using platform::x11::testing::Display;
using platform::x11::testing::Rect;

class ConfigControlsX11 : public win::testing::FreshRuntime {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    d.reset();
    for (const char* sub : {"data", "config", "home", "program"}) std::filesystem::create_directories(user_.path() / sub);
    env_.set("XDG_DATA_HOME", (user_.path() / "data").string())
        .set("XDG_CONFIG_HOME", (user_.path() / "config").string())
        .set("HOME", (user_.path() / "home").string())
        .set("CT_EXE_DIR", (user_.path() / "program").string());
    ConfigInfo().SetDefaults();
    ConfigInfo().ScreenMarkInfo()->PenData1()->SetStyle(bpsNormalPen);
    ASSERT_TRUE(ConfigInfo().Save());
    platform::x11::UseDisplay({});
    ASSERT_TRUE(vcl::ConnectDisplay(d.name()));
  }
  void TearDown() override { vcl::DisconnectDisplay(); }

  // Opens the dialog on the pens' page, shown on the screen; its first pen's style list.
  vcl::TComboBox& open() {
    form_ = zorv::TBaseForm::New<TConfigForm>(nullptr);
    form_->ShowPage(TConfigForm::kPageScreenMark);
    auto* combo = dynamic_cast<vcl::TComboBox*>(form_->FindComponent("cbxPenStyle1"));
    EXPECT_NE(combo, nullptr);
    int x = 0, y = 0;
    combo->ClientToScreen(x, y);
    comboRect_ = {x, y, x + combo->Width(), y + combo->Height()};
    EXPECT_TRUE(d.waitForRegionToDiffer(comboRect_, Display::kDesktop)) << "the dialog shows";
    return *combo;
  }
  // Presses the dialog's OK button where it shows.
  void pressOk() {
    auto* ok = dynamic_cast<vcl::TButton*>(form_->FindComponent("btnOk"));
    ASSERT_NE(ok, nullptr);
    int x = ok->Width() / 2, y = ok->Height() / 2;
    ok->ClientToScreen(x, y);
    d.click(x, y);
  }
  // The first pen's style as Config.ini holds it now.
  int savedStyle() {
    TConfigInfo saved;
    saved.Load();
    return saved.ScreenMarkInfo()->PenData1()->GetStyle();
  }
  // The lit row of the list dropped down under the pen style box; empty while none shows.
  Rect litRow() {
    const std::uint32_t lit = vcl::ColorToArgb(vcl::clHighlight) & 0xFFFFFF;
    const auto picture = d.grab({comboRect_.left, comboRect_.bottom, comboRect_.right, Display::kHeight});
    Rect box{0, 0, 0, 0};
    for (int y = comboRect_.bottom; y < Display::kHeight; ++y)
      for (int x = comboRect_.left; x < comboRect_.right; ++x)
        if (picture.at(x, y) == lit) {
          if (box.right == 0) box = {x, y, x + 1, y + 1};
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    return box;
  }

  Display& d = Display::shared();
  platform::testing::TestFolder user_{"config-controls-x11"};
  platform::testing::ScopedEnv env_;
  TConfigForm* form_ = nullptr;  // frees itself when it closes
  Rect comboRect_;
};

TEST_F(ConfigControlsX11, APenStyleChosenWithTheMouseIsSavedByOk) {
  open();
  d.click(comboRect_.left + 20, comboRect_.top + comboRect_.height() / 2);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; })) << "the list dropped down";
  const Rect first = litRow();  // the current style, the first
  // A click on the fourth row chooses that style.
  d.click(comboRect_.left + 20, first.top + 3 * first.height() + first.height() / 2);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() == 0; })) << "the list closed";
  pressOk();
  EXPECT_TRUE(d.waitUntil([&] { return savedStyle() == 3; })) << "Config.ini holds style " << savedStyle();
}

TEST_F(ConfigControlsX11, APenStyleChosenWithKeysIsSavedByEnter) {
  open();
  // A click on the box gives it the keyboard (and drops the list down); Esc closes the list
  // without a change.
  d.click(comboRect_.left + 20, comboRect_.top + comboRect_.height() / 2);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; }));
  d.key(XK_Escape);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() == 0; }));
  EXPECT_EQ(savedStyle(), 0);
  // Alt+Down drops it down again, two rows down, Enter chooses; Enter again is the dialog's OK.
  d.key(XK_Down, false, false, true);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() > 0; }));
  d.key(XK_Down);
  d.key(XK_Down);
  d.key(XK_Return);
  ASSERT_TRUE(d.waitUntil([&] { return litRow().height() == 0; }));
  d.key(XK_Return);
  EXPECT_TRUE(d.waitUntil([&] { return savedStyle() == 2; })) << "Config.ini holds style " << savedStyle();
}

}  // namespace
}  // namespace annotation
