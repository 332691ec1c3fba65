#pragma once
// The desktop overlay: a borderless window over every monitor on which the teacher draws with
// the board canvas. Live, it is top-most and colour-keyed (white shows what lies below) and
// takes the mouse through the low-level hook, drawing or letting each press through; frozen,
// a capture of the desktop is its page and the canvas takes the mouse directly. Strokes over
// PowerPoint, Word, Excel and Visio become native shapes through the Office line queue.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "annotation/app/logic/office_line.h"
#include "annotation/app/office/office_threads.h"
#include "annotation/app/tool_forms.h"
#include "base/base_form.h"
#include "boardctrl/canvas/ruvo_image.h"
#include "boardctrl/foundation/ruvo_types.h"
#include "platform/clock.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"

namespace annotation {

// The overlay's canvas: a left-button flag around the window's own left button, the popup menu
// on a right press, and the veto of strokes that go to Office as native shapes.
class TScreenMarkRuvoImage : public boardctrl::TRuvoImage {
  ZORV_CLASS(TScreenMarkRuvoImage, boardctrl::TRuvoImage)
 public:
  explicit TScreenMarkRuvoImage(vcl::TComponent* owner = nullptr);

  bool LeftButtonDown() const { return leftButtonDown_; }

  // The mouse entries the overlay's hooked input calls (client points), routed as the canvas's
  // own mouse messages are (RoutedMouse). A press over Office with a pen draws a stroke that
  // becomes a native shape there: its release makes nothing on the overlay (refused before it
  // would be added to the page).
  void HookedDown(vcl::TMouseButton button, int x, int y, bool overOffice);
  void HookedMove(int x, int y) { RoutedMouse(TPointerStep::Move, vcl::mbLeft, {}, x, y); }
  void HookedUp(vcl::TMouseButton button, int x, int y) { RoutedMouse(TPointerStep::Release, button, {}, x, y); }

 protected:
  platform::win::LRESULT WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                 platform::win::LPARAM lParam) override;
  bool AcceptsCreation(const boardctrl::TRuvoDesignData& design, const boardctrl::TMouseData& mouse) override;

 private:
  bool leftButtonDown_ = false;
  // The press whose stroke goes to Office (0: none). Only that press's creation is refused, so
  // nothing needs clearing when its release ends, or fails.
  std::uint64_t officePress_ = 0;
};

// The overlay's tools.
enum TScreenMarkTool { smtNone = 0, smtPen1 = 1, smtPen2 = 2, smtHandWriting = 3, smtEraser = 4, smtSnapView = 5 };

class TScreenMarkForm : public zorv::TBaseForm, public TOverlayWindow, public TOfficeOverlayHost {
  ZORV_CLASS(TScreenMarkForm, zorv::TBaseForm)
 public:
  // The sibling windows hidden while the desktop is captured.
  static constexpr const char* kSiblingBar = "{4118C606-89DA-4808-A610-6B871772BBEC}.UnicodeClass";
  static constexpr const char* kSiblingSnapshot = "{768A1807-A7F4-4D6E-903E-3ED0B0E37EBB}.UnicodeClass";
  static constexpr const char* kSiblingMain = "TMainForm{8DE85C5C-AD32-40A8-88FA-0351A335F665}.UnicodeClass";
  static constexpr const char* kMagnifierProgram = "Magnifier.exe";
  // How long a flick's key (and Ctrl around its wheel notch) is held.
  static constexpr int kFlickHoldMs = 50;
  // A press the pointer has not left by more than this many pixels on either axis is a click.
  static constexpr int kClickSlop = 5;
  // The soft toolbar's time to leave the screen before a capture.
  static constexpr int kSoftbarHideMs = 200;
  // How long the overlay's creation waits for the board's "PowerPoint only" answer: a board
  // that does not answer in time counts as "no", so a stopped board never holds the pen up.
  static constexpr platform::Millis kBoardQueryTimeoutMs = 500;

  TScreenMarkForm(vcl::TComponent* owner, const std::string& initialMode, TOverlayNotices notices = {});
  ~TScreenMarkForm() override;

  // TOverlayWindow
  platform::win::HWND Handle() override { return zorv::TBaseForm::Handle(); }
  bool Visible() const override { return zorv::TBaseForm::Visible(); }
  bool BlankMode() const override { return blankMode_; }
  bool ZoomCaptureRunning() const override { return zoomCaptureRunning_; }
  bool LeftButtonDown() const override { return IsCanvasLeftDown(); }
  // Shown before its first mode, the overlay appears only once that mode has set what it
  // shows (else its white form, not yet colour-keyed, would cover the screen meanwhile).
  void Show() override;
  void SetMode(const std::string& mode) override;
  void Free() override;
  // TOfficeOverlayHost
  void Invalidate() override { zorv::TBaseForm::Invalidate(); }

  void StartMouseHook();
  void StopMouseHook();
  void ApplyScreenMarkSettings();
  void ClearPageBackground();
  void SnapScreenToPage();
  void ZoomScreen();
  void RestoreZoom();
  void GestureToKeys(boardctrl::TGestureTypeEnum gesture);
  // The Office application under a window: Word, Visio, Excel, PowerPoint in that order.
  static TWndTypeEnum GetOfficeWndType(platform::win::HWND window);
  bool IsCanvasLeftDown() const { return canvas_ && canvas_->LeftButtonDown(); }
  // Whether a press on the window at a screen point is drawn (else it goes through).
  static bool IsDrawablePoint(platform::win::HWND window, int x, int y);
  // The same for a press at a screen point, on any thread (the hook's judge): the window under
  // it, the overlay left out, is asked of the display, and a window that does not tell its part
  // in time (it is busy, or on this overlay's thread while that thread is) lets the press
  // through.
  static bool JudgePress(platform::win::HWND overlay, int x, int y, platform::Millis deadline);

  TScreenMarkRuvoImage& MarkCanvas() const { return *canvas_; }
  TScreenMarkTool Tool() const { return tool_; }
  bool Live() const { return live_; }
  bool HookActive() const { return hookActive_; }
  // The window that takes the presses where the display refused the hook; null before.
  vcl::TForm* PressCatcher() const { return pressCatcher_; }
  bool ScrollView() const { return scrollView_; }
  bool PowerPointOnly() const { return powerPointOnly_; }
  int LastPen() const { return lastPen_; }
  TOverlayOfficeWork& OfficeWork() const { return *office_; }
  const TLine& WorkingLine() const { return *workingLine_; }

  vcl::TPaintBox* pbTopCover;
  vcl::TPopupMenu* ppScreenMark;
  vcl::TActionList* alScreenMark;
  vcl::TAction *acClose, *acPen1, *acPen2, *acEraser, *acClean, *acSaveAsPicture, *acSaveToBoard, *acConfig,
      *acSnapView, *acZoomIn, *acRestore;
  // Runs as the popup opens: checks, images and visibility.
  void ppScreenMarkPopup();

 protected:
  void CreateParams(vcl::TCreateParams& params) override;
  vcl::LRESULT WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) override;

 private:
  void FormCreate();
  void FormKeyDown(std::uint16_t& key, vcl::TShiftState shift);
  void CreateCanvas();
  void MakeActions();
  vcl::TAction* NewAction(const std::string& caption, int imageIndex, std::function<void()> execute);
  boardctrl::TRuvoPage& Page() const;
  int ZoomRate() const;
  void SelectCommand(int command);

  // Mode handlers; each answers whether its name matched.
  bool PenMode(const std::string& name, int pen);
  void RunPenMode(int pen);
  void ZoomInMode();
  void CleanMode();
  void SetLive(bool live);
  void ShowPressCatcher(bool show);

  // Hooked input (screen_mark_hooked_input.cpp).
  bool HandleHookedMouse(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam, vcl::LRESULT& answer);
  // `taken`: the hook's judge took the press already; it is followed without deciding again.
  bool HookedMouseDown(int button, int x, int y, bool taken = false);
  // Every move of a drag reaches the canvas: those within the click square too, once the
  // pointer leaves it.
  void HookedMouseMove(int x, int y);
  // The canvas's press at the press point, and the eraser's track begun there.
  void StartHookedStroke();
  // One point of the stroke on the canvas (and the eraser's track); false when the press keeps
  // off a window it may not draw on (PowerPoint only).
  bool DrawHookedMove(int x, int y);
  bool HookedMouseUp(int button, int x, int y);
  // Ends the press as its release at (x, y) would; a click candidate is replayed below only
  // when the release really came (`replayClick`).
  void ReleaseHooked(int button, int x, int y, bool replayClick = true);
  // Replays the press's click below, the hook lifted meanwhile.
  void ReplayClick(int button);
  // The hook installed for this overlay (with the press catcher where the display refused it).
  void InstallHook();
  // Takes the hook away without ending the press it follows.
  void RemoveHookKeepingPress();
  bool IsEraserTrack() const;
  void PaintEraserTrack();
  // The press is over an Office window with a pen: its stroke or right drag goes to Office too.
  bool PenOverOffice() const;
  // The tools whose strokes become Office lines and whose right drags scroll the document.
  bool LinesTool() const;
  // The current pen draws lines (the gesture pen draws flicks).
  bool PenMakesLines() const;
  void BeginOfficeAction(int button, int x, int y);
  void ContinueOfficeAction(int x, int y);
  void EndOfficeAction(int button, int x, int y);
  int ClientX(int screenX) const { return screenX - Left(); }
  int ClientY(int screenY) const { return screenY - Top(); }

  TOverlayNotices notices_;
  std::string initialMode_;
  bool moveGuard_ = false;
  bool zoomCaptureRunning_ = false;
  bool scrollView_ = false;
  bool zoomInBusy_ = false;
  bool blankMode_ = false;
  // Made with no mode: no mode applied yet, and whether it was asked to show meanwhile.
  bool awaitingMode_ = false;
  bool showAfterMode_ = false;
  bool powerPointOnly_ = false;
  TScreenMarkTool tool_ = smtNone;
  // The press (screen points).
  int pressButton_ = 0;
  bool pressing_ = false;
  int pressX_ = 0, pressY_ = 0;
  int lastX_ = 0, lastY_ = 0;  // the press's latest point on the overlay
  platform::win::HWND pressWindow_ = 0;
  TWndTypeEnum pressOfficeKind_ = wteUnknown;
  bool drawingStarted_ = false;
  bool clickCandidate_ = false;
  std::vector<vcl::TPoint> candidateMoves_;  // the moves while the press may be a click
  bool hookActive_ = false;
  int lastPen_ = 0;
  bool live_ = false;
  std::unique_ptr<TLine> workingLine_;
  std::unique_ptr<TOverlayOfficeWork> office_;
  TScreenMarkRuvoImage* canvas_ = nullptr;
  vcl::TForm* pressCatcher_ = nullptr;
};

}  // namespace annotation
