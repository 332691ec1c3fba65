// Input reaching windowed controls as window messages: their order against the events, the
// extra information of injected input, touch frames and the mouse input promoted from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core_testing/test_folder.h"
#include "platform/registry.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/touch.h"
#include "vcl_test_support.h"

namespace vcl {
namespace {

namespace win = platform::win;

// A control that writes down every message its WndProc sees (with the extra information of
// mouse messages) and every event its default handling fires.
class TRecordingControl : public TCustomControl {
 public:
  explicit TRecordingControl(TComponent* owner) : TCustomControl(owner) {
    OnMouseDown = [this](platform::TObject*, TMouseButton b, TShiftState s, int x, int y) {
      log.push_back("down " + std::to_string(int(b)) + (s.Contains(ssDouble) ? " double" : "") +
                    (s.Contains(ssAlt) ? " alt" : "") + " " + std::to_string(x) + "," + std::to_string(y));
    };
    OnMouseUp = [this](platform::TObject*, TMouseButton b, TShiftState, int, int) {
      log.push_back("up " + std::to_string(int(b)));
    };
    OnMouseMove = [this](platform::TObject*, TShiftState s, int x, int y) {
      log.push_back("move " + std::to_string(x) + "," + std::to_string(y) + (s.Contains(ssLeft) ? " L" : ""));
    };
    OnClick = [this](platform::TObject*) { log.push_back("click"); };
    OnDblClick = [this](platform::TObject*) { log.push_back("dblclick"); };
    OnKeyDown = [this](platform::TObject*, std::uint16_t& key, TShiftState) {
      log.push_back("keydown " + std::to_string(key));
    };
    OnKeyPress = [this](platform::TObject*, char16_t& ch) { log.push_back(std::string("char ") + char(ch)); };
    SetTabStop(true);
  }
  std::vector<std::string> log;
  std::vector<win::LPARAM> extraInfo;
  std::vector<std::pair<win::UINT, std::vector<win::TOUCHINPUT>>> touches;
  bool takeDialogKeys = false;

 protected:
  win::LRESULT WndProc(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override {
    switch (msg) {
      case win::WM_TOUCH: {
        std::vector<win::TOUCHINPUT> records(win::LoWord(wParam));
        if (win::GetTouchInputInfo(lParam, win::LoWord(wParam), records.data(), sizeof(win::TOUCHINPUT)))
          touches.emplace_back(msg, records);
        return 0;  // the handle is left open: the window layer closes it
      }
      case win::WM_GESTURE: {
        win::GESTUREINFO info;
        if (win::GetGestureInfo(lParam, &info))
          log.push_back("gesture " + std::to_string(info.dwID) + " at " + std::to_string(info.ptsLocationX));
        return 0;
      }
      case CN_KEYDOWN: log.push_back("cn_keydown"); return takeDialogKeys ? 1 : 0;
      case win::WM_SETFOCUS: log.push_back("setfocus"); break;
      case win::WM_KILLFOCUS: log.push_back("killfocus"); break;
      default:
        if (msg >= win::WM_MOUSEMOVE && msg <= win::WM_MBUTTONDBLCLK) {
          log.push_back("msg " + std::to_string(msg));
          extraInfo.push_back(win::GetMessageExtraInfo());
        }
    }
    return TCustomControl::WndProc(msg, wParam, lParam);
  }
};

class InputMessages : public win::testing::FreshRuntime {
 protected:
  InputMessages() {
    env_.set("XDG_CONFIG_HOME", config_.path().string());
    form = std::make_unique<TForm>();
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 300, 200);
    control = new TRecordingControl(form.get());
    control->SetParent(form.get());
    control->SetBounds(50, 40, 200, 120);
    form->Show();
    // Showing focused the form's first Tab stop, the control; the cases start without a focus.
    form->SetActiveControl(nullptr);
    control->log.clear();
  }
  platform::testing::TestFolder config_{"input-config"};
  platform::testing::ScopedEnv env_;
  std::unique_ptr<TForm> form;
  TRecordingControl* control;
};

TEST_F(InputMessages, MouseMessagesComeBeforeTheEventsTheirDefaultHandlingFires) {
  auto* menu = new TPopupMenu(form.get());
  int popups = 0;
  menu->OnPopup = [&](platform::TObject*) { ++popups; };
  control->SetPopupMenu(menu);

  SendMouseDown(mbLeft, 160, 150, {ssAlt});
  SendMouseMove(170, 155);
  SendMouseUp(mbLeft, 170, 155);
  SendMouseClick(mbRight, 160, 150);
  EXPECT_EQ(popups, 1);
  // The left press focuses the control before OnMouseDown fires.
  EXPECT_EQ(control->log, (std::vector<std::string>{"msg 513", "setfocus", "down 0 alt 10,10", "msg 512", "move 20,15 L",
                                           "msg 514", "click", "up 0", "msg 516", "down 1 10,10", "msg 517", "up 1"}))
      << ::testing::PrintToString(control->log);

  control->log.clear();
  SendMouseDoubleClick(160, 150);
  EXPECT_EQ(control->log, (std::vector<std::string>{"msg 513", "down 0 10,10", "msg 514", "click", "up 0", "msg 515",
                                                    "down 0 double 10,10", "dblclick", "msg 514", "click", "up 0"}))
      << ::testing::PrintToString(control->log);
}

TEST_F(InputMessages, KeysAndFocus) {
  control->SetFocus();
  SendKey('A', {}, u'a');
  EXPECT_EQ(control->log, (std::vector<std::string>{"setfocus", "cn_keydown", "keydown 65", "char a"}));
  // A control that takes the key as its own dialog key keeps it from WM_KEYDOWN.
  control->log.clear();
  control->takeDialogKeys = true;
  SendKeyDown(VK_LEFT);
  EXPECT_EQ(control->log, (std::vector<std::string>{"cn_keydown"}));
  control->log.clear();
  auto* other = new TRecordingControl(form.get());
  other->SetParent(form.get());
  other->SetFocus();
  EXPECT_EQ(control->log, (std::vector<std::string>{"killfocus"}));
  EXPECT_EQ(other->log, (std::vector<std::string>{"setfocus"}));
}

TEST_F(InputMessages, ExtraInformationIsThatOfTheInjectedInput) {
  SendMouseDown(mbLeft, 160, 150, {}, 3);
  SendMouseMove(165, 150, {}, 3);
  SendMouseUp(mbLeft, 165, 150, {}, 3);
  SendMouseClick(mbLeft, 160, 150);
  EXPECT_EQ(control->extraInfo, (std::vector<win::LPARAM>{3, 3, 3, 0, 0}));
  EXPECT_EQ(win::GetMessageExtraInfo(), 0);
}

TEST_F(InputMessages, ControlsGetAWindowOfTheirOwnOnFirstUse) {
  EXPECT_FALSE(control->HandleAllocated());
  const win::HWND h = control->Handle();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(control->Handle(), h);
  EXPECT_EQ(win::GetParent(h), form->Handle());
  // What is posted to it runs its WndProc on this thread's loop.
  win::PostMessage(h, win::WM_MOUSEMOVE, 0, win::MakeLParam(7, 8));
  win::PumpMessages();
  EXPECT_EQ(control->log.back(), "move 7,8");
  delete control;
  EXPECT_FALSE(win::IsWindow(h));
}

TEST_F(InputMessages, TouchFramesReachTheRegisteredControlAndThePrimaryContactComesAsMouseInput) {
  ASSERT_TRUE(win::RegisterTouchWindow(control->Handle(), 0));
  const struct {
    const char* name;
    std::optional<int> logPixels;
    int factor;  // record coordinates per screen pixel
  } cases[] = {{"no LogPixels", std::nullopt, 100}, {"LogPixels 120", 120, 100}, {"LogPixels 144", 144, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Registry reg;
    if (c.logPixels) {
      ASSERT_TRUE(reg.openKey("\\Control Panel\\Desktop", true));
      ASSERT_TRUE(reg.writeInteger("LogPixels", *c.logPixels));
    }
    control->touches.clear();
    control->extraInfo.clear();
    control->log.clear();
    SendTouch({{5, 160, 150, win::TOUCHEVENTF_DOWN | win::TOUCHEVENTF_PRIMARY}, {6, 200, 170, win::TOUCHEVENTF_DOWN}});
    EXPECT_TRUE(control->log.empty());  // posted: nothing until the loop runs
    win::PumpMessages();
    ASSERT_EQ(control->touches.size(), 1u);
    const auto& records = control->touches[0].second;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].dwID, 5u);
    EXPECT_EQ(records[0].x, 160 * c.factor);
    EXPECT_EQ(records[0].y, 150 * c.factor);
    EXPECT_EQ(records[1].dwFlags, win::TOUCHEVENTF_DOWN);
    EXPECT_EQ(records[1].x, 200 * c.factor);
    // After the touch message: the primary contact as a press marked as touch.
    ASSERT_EQ(control->extraInfo.size(), 1u);
    EXPECT_EQ(control->extraInfo[0] & win::kMouseSignatureMask, win::kTouchMouseSignature);
    EXPECT_EQ(control->log.back(), "down 0 10,10");
    SendTouch({{5, 160, 150, win::TOUCHEVENTF_UP | win::TOUCHEVENTF_PRIMARY}});
    win::PumpMessages();
    EXPECT_EQ(control->log.back(), "up 0");
    EXPECT_EQ(win::OpenTouchHandleCount(), 0);
  }
  // A gesture goes to the registered window under its location.
  win::GESTUREINFO zoom;
  zoom.dwID = win::GID_ZOOM;
  zoom.ptsLocationX = 160;
  zoom.ptsLocationY = 150;
  SendGesture(zoom);
  win::PumpMessages();
  EXPECT_EQ(control->log.back(), "gesture 3 at 160");
  EXPECT_EQ(win::OpenTouchHandleCount(), 0);
  // Not registered: only the mouse input, at once.
  ASSERT_TRUE(win::UnregisterTouchWindow(control->Handle()));
  control->touches.clear();
  control->log.clear();
  SendTouch({{8, 160, 150, win::TOUCHEVENTF_DOWN | win::TOUCHEVENTF_PRIMARY}});
  EXPECT_TRUE(control->touches.empty());
  EXPECT_EQ(control->log.back(), "down 0 10,10");
}

}  // namespace
}  // namespace vcl
