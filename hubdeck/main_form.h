#pragma once
// Hubdeck's main form: a hidden window that receives the parameters of later starts, and the
// log view that a global hot key shows and hides. Its window class is "TMainForm" followed by
// Hubdeck's instance GUID, the name other programs look for. It owns the command hub, which
// runs every command on this (the main) thread.

#include <memory>
#include <string>
#include <vector>

#include "command_hub.h"
#include "log_memo.h"
#include "msg_hook_library.h"
#include "platform/win/windows.h"

namespace platform {
class MainLoop;
}

namespace zorv {
class TShowLogStrWork;
}

namespace hubdeck {

constexpr const char* kHubdeckGuid = "{6D1417A3-1008-4CC9-9062-4867A2E8005B}";
// The hot key of the log view: Ctrl+Alt+Shift+Win and F5.
constexpr unsigned kLogHotKeyModifiers = 15;
constexpr unsigned kLogHotKeyKey = 0x74;  // VK_F5
// Sent by the outside window-activation hook with the window being activated.
constexpr platform::win::UINT WM_HOOK_CBTACTIVATE = 0x0C04;

class TMainForm {
 public:
  // Creates the hidden window, makes the log view the log queue's sink, registers the hot
  // key, runs this start's own parameters (read back from the single-instance block) and
  // prunes the dated data folders.
  TMainForm(platform::MainLoop& loop, zorv::TShowLogStrWork& logQueue);
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  platform::win::HWND Handle() const { return handle_; }
  static std::string WindowClassName();

  // Queues a log line: the time prefix, then the text (which names the operation itself).
  void Log(const std::string& text);
  // The parameter lines of one start.
  void DoParseParams(const std::vector<std::string>& lines) { hub_->DoParseParams(lines); }
  TCommandHub& Hub() { return *hub_; }
  TLogMemo& Memo() { return *memo_; }
  // The hidden debug buttons "SetUpHook" and "EndHook".
  TMsgHookLibrary& MsgHook() { return msgHook_; }

 private:
  platform::win::LRESULT WndProc(platform::win::UINT msg, platform::win::WPARAM wParam, platform::win::LPARAM lParam);
  void WMForwardedParams();
  void WMHotKey(int id);
  void ZorvHCBTACTIVATE(platform::win::HWND activated);

  platform::MainLoop& loop_;
  zorv::TShowLogStrWork& logQueue_;
  // Shared with the log queue's handler, which may deliver after the form is gone.
  std::shared_ptr<TLogMemo> memo_ = std::make_shared<TLogMemo>();
  platform::win::HWND handle_ = 0;
  int hotKeyId_ = -1;
  std::unique_ptr<TCommandHub> hub_;
  TMsgHookLibrary msgHook_{[this](const std::string& text) { Log(text); }};
};

}  // namespace hubdeck
