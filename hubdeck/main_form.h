#pragma once
// Hubdeck's main form: a hidden window that receives the parameters of later starts, and the
// log view that a global hot key shows and hides. Its window class is "TMainForm" followed by
// Hubdeck's instance GUID, the name other programs look for. It owns the command hub, which
// runs every command on this (the main) thread.
//
// The form as designed: caption "Hubdeck", a sizeable tool window with a 687 x 289 client
// area in Tahoma 8 pt; the log memo fills the client panel above the bottom panel with the
// buttons "清除日志" (clear the log) and "退出软件" (quit). The debug buttons, the log file's
// edit box and the timer stay hidden or disabled.

#include <memory>
#include <string>
#include <vector>

#include "command_hub.h"
#include "log_memo.h"
#include "msg_hook_library.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"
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

class TMainForm : public vcl::TForm {
  ZORV_CLASS(TMainForm, vcl::TForm)
 public:
  // Builds the form and its (hidden) window, makes the log memo the log queue's sink,
  // registers the hot key and reads this start's own parameters (from the single-instance
  // block, before the receiver is registered). Those run, and the dated data folders are
  // pruned, as the first call of the application's loop.
  TMainForm(vcl::TComponent* owner, zorv::TShowLogStrWork& logQueue);
  ~TMainForm() override;

  static std::string WindowClassName();
  // The workbook the hidden "testExcel" button activates: "test.xlsx" in the documents folder.
  static std::string ExcelTestPath();

  // Queues a log line: the time prefix, then the text (which names the operation itself).
  void Log(const std::string& text);
  // The parameter lines of one start.
  void DoParseParams(const std::vector<std::string>& lines) { hub_->DoParseParams(lines); }
  TCommandHub& Hub() { return *hub_; }
  TLogMemo& LogMemo() { return *logMemo_; }
  // The library the hidden debug buttons "SetUpHook" and "EndHook" load and unload.
  TMsgHookLibrary& MsgHook() { return msgHook_; }

  // The form's components, named as designed.
  vcl::TPanel* PnlClient;
  vcl::TMemo* mmoLog;
  vcl::TPanel* PnlBottom;
  vcl::TButton* Button1;
  vcl::TButton* Button2;
  vcl::TButton* Button3;
  vcl::TButton* Button4;
  vcl::TButton* Button5;
  vcl::TButton* Button6;
  vcl::TEdit* edtSaveLogToFile;
  vcl::TTimer* Timer1;

 protected:
  vcl::LRESULT WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) override;
  void CreateParams(vcl::TCreateParams& params) override;

 private:
  void CreateComponents();
  void FormCloseQuery(bool& canClose);
  void WMForwardedParams();
  void WMHotKey(int id);
  void ZorvHCBTACTIVATE(platform::win::HWND activated);
  void Button1Click();
  void Button2Click();
  void Button5Click();
  void Button6Click();

  zorv::TShowLogStrWork& logQueue_;
  // Shared with the log queue's handler, which may deliver after the form is gone.
  std::shared_ptr<TLogMemo> logMemo_;
  int hotKeyId_ = -1;
  std::unique_ptr<TCommandHub> hub_;
  TMsgHookLibrary msgHook_{[this](const std::string& text) { Log(text); }};
};

}  // namespace hubdeck
