#include "recording_tool_forms.h"

#include <utility>

#include "annotation/common/app_messages.h"
#include "annotation/common/hard_toolbar.h"
#include "base/image_ex.h"
#include "platform/enum_info.h"

namespace annotation::testing {

void TRecordingPopup::ShowAtPoint(const TPopupPlace& place) {
  std::string line = name_ + ": show side " + std::to_string(place.AnchorSide);
  line += place.AtPoint ? " at (" + std::to_string(place.X) + "," + std::to_string(place.Y) + ")" : " own place";
  log_.Record(line);
}

void TRecordingPopup::Drop() { log_.Record("drop " + name_); }

void TRecordingConfigDialog::ShowPage(int page) { log_.Record("settings: page " + std::to_string(page)); }

void TRecordingConfigDialog::Free() { log_.Record("free settings"); }

void TRecordingCover::Show() { log_.Record(name_ + ": show"); }

void TRecordingCover::Close() {
  log_.Record("close " + name_);
  if (OnClosed) OnClosed();
}

void TRecordingCover::Free() { log_.Record("free " + name_); }

TRecordingOverlay::TRecordingOverlay(TRecordingToolForms& log, TOverlayNotices notices)
    : Notices(std::move(notices)), log_(log) {
  window_ = platform::win::CreateWindow(std::string(kScreenMarkWindowClass), "",
                                        [this](platform::win::HWND, platform::win::UINT msg, platform::win::WPARAM,
                                               platform::win::LPARAM) -> platform::win::LRESULT {
                                          if (msg == CM_INVALIDATE) log_.Record("overlay: repaint");
                                          return 0;
                                        });
}

TRecordingOverlay::~TRecordingOverlay() {
  if (window_) platform::win::DestroyWindow(window_);
}

void TRecordingOverlay::Show() {
  IsVisible = true;
  log_.Record("overlay: show");
}

void TRecordingOverlay::SetMode(const std::string& mode) { log_.Record("overlay: mode " + mode); }

void TRecordingOverlay::Free() {
  log_.Record("free overlay");
  if (window_) platform::win::DestroyWindow(std::exchange(window_, 0));
  // The overlay's own end tells the main form, which has let go already.
  if (Notices.OnOverlayDestroyed) Notices.OnOverlayDestroyed();
}

TToolPopup* TRecordingToolForms::CreatePopup(TPopupKind kind, int number, TPopupNotices notices) {
  std::string name = std::string(PopupKindName(kind)) + " popup";
  if (number != 0) name += " " + std::to_string(number);
  Record("create " + name);
  auto popup = std::make_unique<TRecordingPopup>(*this, name, std::move(notices));
  LastPopup = popup.get();
  popups_.push_back(std::move(popup));
  return LastPopup;
}

TConfigDialog* TRecordingToolForms::CreateConfigDialog(std::function<void()> onDestroyNotify) {
  Record("create settings");
  configs_.push_back(std::make_unique<TRecordingConfigDialog>(*this, std::move(onDestroyNotify)));
  LastConfig = configs_.back().get();
  return LastConfig;
}

TCoverWindow* TRecordingToolForms::CreateReveal(platform::win::HWND owner, std::function<void()> onClosed) {
  Record("create reveal, owner " + std::string(owner ? "overlay" : "none"));
  covers_.push_back(std::make_unique<TRecordingCover>(*this, "reveal", std::move(onClosed)));
  LastReveal = covers_.back().get();
  return LastReveal;
}

TCoverWindow* TRecordingToolForms::CreateSpotlight(platform::win::HWND owner, std::function<void()> onClosed) {
  Record("create spotlight, owner " + std::string(owner ? "overlay" : "none"));
  covers_.push_back(std::make_unique<TRecordingCover>(*this, "spotlight", std::move(onClosed)));
  LastSpotlight = covers_.back().get();
  return LastSpotlight;
}

TOverlayWindow* TRecordingToolForms::CreateOverlay(TOverlayNotices notices) {
  Record("create overlay");
  overlays_.push_back(std::make_unique<TRecordingOverlay>(*this, std::move(notices)));
  LastOverlay = overlays_.back().get();
  return LastOverlay;
}

bool TRecordingToolForms::CaptureScreen(TSnapshotModeEnum mode, zorv::TZorvImageEx& image, bool playSound,
                                        bool showCamera) {
  Record("capture " + platform::EnumInfoOf<TSnapshotModeEnum>().NameOf(mode) + (playSound ? " sound" : "") +
         (showCamera ? " camera" : ""));
  if (!CaptureSucceeds) return false;
  image.SetSize(4, 4);
  return true;
}

void TRecordingToolForms::Record(const std::string& line) {
  lines_.push_back(line);
  if (sink_) sink_(line);
}

std::vector<std::string> TRecordingToolForms::Take() { return std::exchange(lines_, {}); }

}  // namespace annotation::testing
