#pragma once
// Tool forms that record what the main form asks of them, one line per call ("create pen popup
// 1", "pen popup 1: show side 1 at (10,20)", "overlay: mode NormalPen", ...), and whose state
// (busy, visible, blank mode, zoom capture, held button) a test sets. The windows stay alive
// until the recorder goes, so a test can still fire the notices of a dropped or freed one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "annotation/app/tool_forms.h"

namespace annotation::testing {

class TRecordingToolForms;

class TRecordingPopup : public TToolPopup {
 public:
  TRecordingPopup(TRecordingToolForms& log, std::string name, TPopupNotices notices)
      : Notices(std::move(notices)), log_(log), name_(std::move(name)) {}
  void ShowAtPoint(const TPopupPlace& place) override;
  bool Busy() const override { return IsBusy; }
  void Drop() override;

  bool IsBusy = false;
  TPopupNotices Notices;

 private:
  TRecordingToolForms& log_;
  std::string name_;
};

class TRecordingConfigDialog : public TConfigDialog {
 public:
  TRecordingConfigDialog(TRecordingToolForms& log, std::function<void()> onDestroy)
      : OnDestroyNotify(std::move(onDestroy)), log_(log) {}
  platform::win::HWND Handle() override { return 0; }
  void ShowPage(int page) override;
  void Free() override;
  std::function<void()> OnDestroyNotify;

 private:
  TRecordingToolForms& log_;
};

class TRecordingCover : public TCoverWindow {
 public:
  TRecordingCover(TRecordingToolForms& log, std::string name, std::function<void()> onClosed)
      : OnClosed(std::move(onClosed)), log_(log), name_(std::move(name)) {}
  platform::win::HWND Handle() override { return 0; }
  void Show() override;
  void Close() override;
  void Free() override;
  std::function<void()> OnClosed;

 private:
  TRecordingToolForms& log_;
  std::string name_;
};

class TRecordingOverlay : public TOverlayWindow {
 public:
  // Has a window of the overlay's class, so finders and CM_INVALIDATE reach it ("overlay:
  // repaint"), until it is freed.
  TRecordingOverlay(TRecordingToolForms& log, TOverlayNotices notices);
  ~TRecordingOverlay() override;
  platform::win::HWND Handle() override { return window_; }
  bool Visible() const override { return IsVisible; }
  bool BlankMode() const override { return IsBlank; }
  bool ZoomCaptureRunning() const override { return Zooming; }
  bool LeftButtonDown() const override { return ButtonDown; }
  void Show() override;
  void SetMode(const std::string& mode) override;
  void Free() override;

  bool IsVisible = false, IsBlank = false, Zooming = false, ButtonDown = false;
  TOverlayNotices Notices;

 private:
  TRecordingToolForms& log_;
  platform::win::HWND window_ = 0;
};

class TRecordingToolForms : public TToolForms {
 public:
  // `sink` also gets every line as it is recorded (the test program prints them).
  explicit TRecordingToolForms(std::function<void(const std::string&)> sink = {}) : sink_(std::move(sink)) {}

  TToolPopup* CreatePopup(TPopupKind kind, int number, TPopupNotices notices) override;
  TConfigDialog* CreateConfigDialog(std::function<void()> onDestroyNotify) override;
  TCoverWindow* CreateReveal(platform::win::HWND owner, std::function<void()> onClosed) override;
  TCoverWindow* CreateSpotlight(platform::win::HWND owner, std::function<void()> onClosed) override;
  TOverlayWindow* CreateOverlay(TOverlayNotices notices) override;
  bool CaptureScreen(TSnapshotModeEnum mode, zorv::TZorvImageEx& image, bool playSound, bool showCamera) override;

  void Record(const std::string& line);
  // The lines recorded since the last Take, which clears them.
  std::vector<std::string> Take();
  const std::vector<std::string>& Lines() const { return lines_; }

  // The last window made of each sort (null before the first).
  TRecordingPopup* LastPopup = nullptr;
  TRecordingOverlay* LastOverlay = nullptr;
  TRecordingCover* LastReveal = nullptr;
  TRecordingCover* LastSpotlight = nullptr;
  TRecordingConfigDialog* LastConfig = nullptr;
  // A new overlay starts visible unless told otherwise; CaptureScreen's answer, and the
  // picture it leaves (a 4 x 4 red square) when it answers true.
  bool NewOverlayVisible = true;
  bool CaptureSucceeds = false;

 private:
  std::function<void(const std::string&)> sink_;
  std::vector<std::string> lines_;
  std::vector<std::unique_ptr<TToolPopup>> popups_;
  std::vector<std::unique_ptr<TRecordingOverlay>> overlays_;
  std::vector<std::unique_ptr<TRecordingCover>> covers_;
  std::vector<std::unique_ptr<TRecordingConfigDialog>> configs_;
};

}  // namespace annotation::testing
