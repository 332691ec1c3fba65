#pragma once
// The board canvas in tests: a borderless vcl form on the virtual screen holding a canvas of
// known size (kWidth x kHeight at kLeft, kTop), a runtime and a settings folder of the test's
// own, the virtual clock, and the process-wide board state as a new process has it (pen id 0,
// multi-pen mode off, no board pen pressed, the system's touch functions).
//
//   class MyCanvasTest : public boardctrl::testing::CanvasTest {};
//   TEST_F(MyCanvasTest, PaintsThePage) {
//     platform::gdiplus::Bitmap shot = Paint();
//     ...
//   }

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/canvas/touch_utils.h"
#include "boardctrl/testing/scoped_media_players.h"
#include "boardctrl/testing/scoped_multi_pen_list.h"
#include "boardctrl/testing/scoped_pen_slots.h"
#include "boardctrl/testing/test_metas.h"
#include "platform/clock.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/image.h"
#include "platform/virtual_clock.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"

namespace boardctrl::testing {

// A box that counts how often it was drawn (every instance its own count).
class TCountingMeta : public TTestPathMeta {
  BOARD_META(TCountingMeta, TTestPathMeta)
 public:
  explicit TCountingMeta(TContainer* owner) : TTestPathMeta(owner) {}
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  int Draws = 0;
  // Runs inside every draw (a test repaints the canvas from there).
  std::function<void()> OnDraw;
};

// A command type's handler with some of its actions the test's own: each action set replaces
// the handler's, each unset one (and its traits, cut short, keys, paint) stays the replaced
// handler's.
class TScriptedHandler : public TInputHandler {
 public:
  using TAction = std::function<void(TRuvoCustomImage& canvas, TMouseData& mouse)>;
  explicit TScriptedHandler(TInputHandler& replaced) : replaced_(replaced) {}
  TAction OnPress, OnSetup, OnMove, OnRelease;

  TTraits Traits() const override { return replaced_.Traits(); }
  void Entered(TRuvoCustomImage& canvas) override { replaced_.Entered(canvas); }
  void Left(TRuvoCustomImage& canvas) override { replaced_.Left(canvas); }
  bool TakesRightRelease(const TRuvoCustomImage& canvas, int penId) const override {
    return replaced_.TakesRightRelease(canvas, penId);
  }
  void Press(TRuvoCustomImage& canvas, TMouseData& mouse) override { run(OnPress, &TInputHandler::Press, canvas, mouse); }
  void Setup(TRuvoCustomImage& canvas, TMouseData& mouse) override { run(OnSetup, &TInputHandler::Setup, canvas, mouse); }
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override { run(OnMove, &TInputHandler::Move, canvas, mouse); }
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    run(OnRelease, &TInputHandler::Release, canvas, mouse);
  }
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage& canvas, const TMouseData& mouse) const override {
    return replaced_.DirtyBounds(canvas, mouse);
  }
  void Cancel(TRuvoCustomImage& canvas, TMouseData& mouse) override { replaced_.Cancel(canvas, mouse); }
  bool Key(TRuvoCustomImage& canvas, std::uint16_t key, vcl::TShiftState shift) override {
    return replaced_.Key(canvas, key, shift);
  }
  bool DrawPreview(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics) override {
    return replaced_.DrawPreview(canvas, graphics);
  }
  void DrawOverPage(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics) override {
    replaced_.DrawOverPage(canvas, graphics);
  }

 private:
  void run(const TAction& action, void (TInputHandler::*own)(TRuvoCustomImage&, TMouseData&), TRuvoCustomImage& canvas,
           TMouseData& mouse) {
    if (action)
      action(canvas, mouse);
    else
      (replaced_.*own)(canvas, mouse);
  }
  TInputHandler& replaced_;
};

class CanvasTest : public ::testing::Test {
 protected:
  static constexpr int kLeft = 100, kTop = 80, kWidth = 400, kHeight = 300;

  CanvasTest();
  // With a canvas of a descendant class, made on the form by `make`.
  explicit CanvasTest(const std::function<TRuvoCustomImage*(vcl::TForm* form)>& make);
  ~CanvasTest() override;

  TRuvoCustomImage& Canvas() { return *canvas_; }
  // The canvas's pens' design data.
  TRuvoDesignDataList& Designs() { return canvas_->PenStates().Designs(); }
  // No board pen's input seen: mouse input takes its own pen id again.
  void ForgetPenInput() { canvas_->input_.penInputSeen = false; }
  // The pen current on the canvas's lists (pointer state, design data, selection), as its input
  // makes it.
  void MakePenCurrent(int penId) { canvas_->makePenCurrent(penId); }
  TRuvoGraphic& Document() { return *canvas_->Graphic(); }
  vcl::TForm& Form() { return *form_; }
  platform::VirtualClock& Clock() { return clock_; }

  // Paints the canvas now and returns its pixels.
  platform::gdiplus::Bitmap Paint();
  // A counting box on the current page (page coordinates), optionally selected.
  TCountingMeta& AddCountingBox(platform::gdiplus::RectF box, bool selected = false);

  // --- Input, at client points of the canvas
  // Mouse input through the virtual screen, with the extra information of a board pen (1 to
  // 10) or of touch.
  void Press(int x, int y, platform::win::LPARAM extraInfo = 0, vcl::TMouseButton button = vcl::mbLeft);
  void Move(int x, int y, platform::win::LPARAM extraInfo = 0);
  void Release(int x, int y, platform::win::LPARAM extraInfo = 0, vcl::TMouseButton button = vcl::mbLeft);
  // A private pen message posted to the canvas and run.
  void PostPen(platform::win::UINT msg, int penId, int x, int y, int keys = 0);
  // A touch frame through the virtual screen (client points), then what it posted.
  void Touch(std::vector<vcl::TouchContact> contacts);
  // Runs what is posted to this thread's windows.
  void Pump();
  // The screen point of a client point.
  int ScreenX(int x) const { return kLeft + x; }
  int ScreenY(int y) const { return kTop + y; }

  // The command type's handler from now on: a scripted one in place of the current one.
  TScriptedHandler& ScriptType(std::uint8_t type);
  // Every command type's press, set-up, move and release write a line to Actions():
  // "press 3 pen 2 at 10,20" (page coordinates), "setup 5 ...", "move ...", "release ...".
  void RecordActions();
  std::vector<std::string>& Actions() { return actions_; }

  // LogPixels of the user's settings; nullopt removes it.
  void SetLogPixels(std::optional<int> value);

 private:
  platform::testing::TestFolder folder_{"board-canvas"};
  platform::testing::ScopedEnv env_;
  // What a test changes of the process's board state goes back after the canvas.
  ScopedMultiPenList multiPens_;
  ScopedMediaPlayers mediaPlayers_;
  ScopedPenSlots penSlots_;
  ScopedTouchFunctions touchFunctions_{TouchUtils::SystemFunctions()};
  platform::VirtualClock clock_;
  std::unique_ptr<platform::ScopedClock> scopedClock_;
  std::unique_ptr<vcl::TForm> form_;
  TRuvoCustomImage* canvas_ = nullptr;
  std::vector<std::string> actions_;
};

}  // namespace boardctrl::testing
