#include "main_form.h"

#include "base/common_fn.h"
#include "base/log_queue.h"
#include "base/single_instance.h"
#include "platform/main_loop.h"

namespace hubdeck {
namespace {

using namespace platform::win;

// The hot key's id: the original took a global atom's number; any id unique to the window does.
constexpr int kLogHotKeyId = 0xC000;

}  // namespace

std::string TMainForm::WindowClassName() { return std::string("TMainForm") + kHubdeckGuid; }

TMainForm::TMainForm(platform::MainLoop& loop, zorv::TShowLogStrWork& logQueue) : loop_(loop), logQueue_(logQueue) {
  handle_ = CreateWindow(WindowClassName(), "Hubdeck",
                         [this](HWND, UINT msg, WPARAM wp, LPARAM lp) { return WndProc(msg, wp, lp); });
  hub_ = std::make_unique<TCommandHub>([this](const std::string& text) { Log(text); }, handle_, &loop_);
  logQueue_.SetHandler(0, [memo = memo_](const std::string& text) { memo->LogToMemo(text); });
  if (handle_ && RegisterHotKey(handle_, kLogHotKeyId, kLogHotKeyModifiers, kLogHotKeyKey)) hotKeyId_ = kLogHotKeyId;
  std::vector<std::string> own;
  zorv::TZorvOneApp::ReadForwardedParams(own);
  DoParseParams(own);
  hub_->ClearDataFolders();
}

TMainForm::~TMainForm() {
  if (hotKeyId_ >= 0) UnregisterHotKey(handle_, hotKeyId_);
  if (handle_) DestroyWindow(handle_);
}

void TMainForm::Log(const std::string& text) { logQueue_.AddLog(zorv::TCommonfn::LogTimePrefix() + text); }

LRESULT TMainForm::WndProc(UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case zorv::WM_FORWARDED_PARAMS:
      WMForwardedParams();
      return 0;
    case WM_HOTKEY:
      WMHotKey(static_cast<int>(wParam));
      return 0;
    case WM_HOOK_CBTACTIVATE:
      ZorvHCBTACTIVATE(static_cast<HWND>(wParam));
      return 0;
    case WM_CLOSE:
      // Closing only hides or shows the log view; the program keeps running.
      ShowWindow(handle_, IsWindowVisible(handle_) ? SW_HIDE : SW_SHOW);
      return 0;
  }
  return 0;
}

void TMainForm::WMForwardedParams() {
  // Read while the forwarding start waits, then let it go: the command runs afterwards.
  std::vector<std::string> lines;
  zorv::TZorvOneApp::ReadForwardedParams(lines);
  if (lines.empty() || lines.size() > 3) {
    Log(" (WMForwardedParams) 参数数量:" + std::to_string(lines.size()));
    loop_.quit(0);
    return;
  }
  loop_.post([this, lines] { DoParseParams(lines); });
}

void TMainForm::WMHotKey(int id) {
  if (id != hotKeyId_) return;
  if (IsWindowVisible(handle_)) {
    ShowWindow(handle_, SW_HIDE);
  } else {
    ShowWindow(handle_, SW_SHOWNORMAL);
    BringWindowToTop(handle_);
    SetForegroundWindow(handle_);
  }
}

void TMainForm::ZorvHCBTACTIVATE(HWND activated) {
  // Only logged; the watched documents' show windows join this once Office following exists.
  std::string title = GetWindowText(activated);
  if (title.size() > 256) title.resize(256);
  Log(" (ZorvHCBTACTIVATE) " + std::to_string(handle_) + " " + std::to_string(activated) + " " + title);
}

}  // namespace hubdeck
