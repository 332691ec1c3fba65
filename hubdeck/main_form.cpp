#include "main_form.h"

#include <algorithm>

#include "base/common_fn.h"
#include "base/log_queue.h"
#include "base/single_instance.h"
#include "platform/debug_output.h"
#include "platform/main_loop.h"

namespace hubdeck {
namespace {

using namespace platform::win;

std::string trimmed(const std::string& s) {
  auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The hot key's id: the original took a global atom's number; any id unique to the window does.
constexpr int kLogHotKeyId = 0xC000;

}  // namespace

std::string TMainForm::WindowClassName() { return std::string("TMainForm") + kHubdeckGuid; }

TMainForm::TMainForm(platform::MainLoop& loop, zorv::TShowLogStrWork& logQueue) : loop_(loop), logQueue_(logQueue) {
  handle_ = CreateWindow(WindowClassName(), "Hubdeck",
                         [this](HWND, UINT msg, WPARAM wp, LPARAM lp) { return WndProc(msg, wp, lp); });
  // The handler keeps no reference to the form: the queue delivers what is still pending when
  // it ends, after the form.
  logQueue_.SetHandler(0, &TMainForm::LogToMemo);
  if (handle_ && RegisterHotKey(handle_, kLogHotKeyId, kLogHotKeyModifiers, kLogHotKeyKey)) hotKeyId_ = kLogHotKeyId;
  std::vector<std::string> own;
  zorv::TZorvOneApp::ReadForwardedParams(own);
  DoParseParams(own);
}

TMainForm::~TMainForm() {
  if (hotKeyId_ >= 0) UnregisterHotKey(handle_, hotKeyId_);
  if (handle_) DestroyWindow(handle_);
}

void TMainForm::Log(const std::string& text) { logQueue_.AddLog(zorv::TCommonfn::LogTimePrefix() + text); }

void TMainForm::LogToMemo(const std::string& text) {
  if (text.empty()) return;
  // The queue joins lines with CR LF; the debugger output takes plain lines.
  std::string lines = text;
  lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
  platform::debugOutput(lines);
}

LRESULT TMainForm::WndProc(UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case zorv::WM_FORWARDED_PARAMS:
      WMForwardedParams();
      return 0;
    case WM_HOTKEY:
      WMHotKey(static_cast<int>(wParam));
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

void TMainForm::DoParseParams(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  Log(" (DoParseParams) 参数数量:" + std::to_string(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i)
    Log(" (DoParseParams) 参数" + std::to_string(i) + ":" + trimmed(lines[i]));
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

}  // namespace hubdeck
