#include "main_form.h"

#include <string>
#include <type_traits>

#include "base/common_fn.h"
#include "base/log_queue.h"
#include "base/single_instance.h"
#include "office_window_max.h"
#include "platform/folders.h"
#include "platform/main_loop.h"
#include "powerpoint_watch.h"
#include "window_title.h"

namespace hubdeck {

ZORV_PUBLISHED(TMainForm)

namespace {

using namespace platform::win;

// The hot key's id: the original took a global atom's number; any id unique to the window does.
constexpr int kLogHotKeyId = 0xC000;

template <class C>
C* Make(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name) {
  C* c = new C(owner);
  c->SetName(name);
  if constexpr (std::is_base_of_v<vcl::TControl, C>) c->SetParent(parent);
  return c;
}

}  // namespace

std::string TMainForm::WindowClassName() { return std::string("TMainForm") + kHubdeckGuid; }

TMainForm::TMainForm(vcl::TComponent* owner, zorv::TShowLogStrWork& logQueue)
    : vcl::TForm(owner), logQueue_(logQueue) {
  CreateComponents();
  logMemo_ = std::make_shared<TLogMemo>(*mmoLog, *edtSaveLogToFile);
  // FormCreate
  const HWND handle = Handle();
  hub_ = std::make_unique<TCommandHub>([this](const std::string& text) { Log(text); }, handle,
                                       &vcl::Application().Loop());
  logQueue_.SetHandler(0, [memo = logMemo_](const std::string& text) { memo->LogToMemo(text); });
  if (RegisterHotKey(handle, kLogHotKeyId, kLogHotKeyModifiers, kLogHotKeyKey)) hotKeyId_ = kLogHotKeyId;
  // This start's own lines are read now, while they still stand in the block, and run from the
  // loop: the receiver is registered before them, so a later start is answered and a quit
  // signal heard while they run instead of waiting for the whole command (loading a page).
  std::vector<std::string> own;
  zorv::TZorvOneApp::ReadForwardedParams(own);
  vcl::Application().Loop().post([this, own] {
    DoParseParams(own);
    hub_->ClearDataFolders();
  });
  DoCreate();
}

TMainForm::~TMainForm() {
  // FormDestroy. Close threads of closed documents end first, while the loop can still run
  // their pending calls.
  hub_->StopOfficeClosing();
  if (hotKeyId_ >= 0) UnregisterHotKey(Handle(), hotKeyId_);
  logMemo_->Detach();
}

void TMainForm::CreateComponents() {
  SetName("MainForm");
  SetCaption("Hubdeck");
  SetBorderStyle(vcl::bsSizeToolWin);
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  SetClientWidth(687);
  SetClientHeight(289);
  OnCloseQuery = [this](platform::TObject*, bool& canClose) { FormCloseQuery(canClose); };

  PnlClient = Make<vcl::TPanel>(this, this, "PnlClient");
  PnlClient->SetCaption("");
  PnlBottom = Make<vcl::TPanel>(this, this, "PnlBottom");
  PnlBottom->SetCaption("");
  PnlBottom->SetHeight(56);
  PnlBottom->SetAlign(vcl::alBottom);
  PnlClient->SetAlign(vcl::alClient);

  mmoLog = Make<vcl::TMemo>(this, PnlClient, "mmoLog");
  mmoLog->SetAlign(vcl::alClient);
  mmoLog->SetColor(vcl::clWindow);
  mmoLog->Clear();

  auto button = [this](const char* name, const char* caption, int left, bool visible) {
    vcl::TButton* b = Make<vcl::TButton>(this, PnlBottom, name);
    b->SetCaption(caption);
    b->SetBounds(left, 16, 75, 25);
    b->SetVisible(visible);
    return b;
  };
  Button1 = button("Button1", "清除日志", 16, true);
  Button2 = button("Button2", "Button2", 112, false);
  Button3 = button("Button3", "SetUpHook", 208, false);
  Button4 = button("Button4", "EndHook", 304, false);
  Button6 = button("Button6", "testExcel", 400, false);
  Button5 = button("Button5", "退出软件", 596, true);
  Button1->OnClick = [this](platform::TObject*) { Button1Click(); };
  Button2->OnClick = [this](platform::TObject*) { Button2Click(); };
  Button3->OnClick = [this](platform::TObject*) { msgHook_.Button3Click(); };
  Button4->OnClick = [this](platform::TObject*) { msgHook_.Button4Click(); };
  Button5->OnClick = [this](platform::TObject*) { Button5Click(); };
  Button6->OnClick = [this](platform::TObject*) { Button6Click(); };

  edtSaveLogToFile = Make<vcl::TEdit>(this, PnlBottom, "edtSaveLogToFile");
  edtSaveLogToFile->SetBounds(488, 18, 100, 21);
  edtSaveLogToFile->SetVisible(false);

  Timer1 = Make<vcl::TTimer>(this, nullptr, "Timer1");
  Timer1->SetEnabled(false);
}

void TMainForm::CreateParams(vcl::TCreateParams& params) {
  vcl::TForm::CreateParams(params);
  params.WinClassName = WindowClassName();
}

void TMainForm::Log(const std::string& text) { logQueue_.AddLog(zorv::TCommonfn::LogTimePrefix() + text); }

LRESULT TMainForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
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
  }
  return vcl::TForm::WndProc(msg, wParam, lParam);
}

void TMainForm::FormCloseQuery(bool& canClose) {
  // Closing only hides or shows the log view; the program keeps running.
  canClose = false;
  SetVisible(!Visible());
}

void TMainForm::WMForwardedParams() {
  // Read while the forwarding start waits, then let it go: the command runs afterwards, also
  // when this arrives while a command waits (its waits answer senders), after that command
  // and after the starts forwarded before it.
  std::vector<std::string> lines;
  zorv::TZorvOneApp::ReadForwardedParams(lines);
  if (lines.empty() || lines.size() > 3) {
    Log(" (WMForwardedParams) 参数数量:" + std::to_string(lines.size()));
    vcl::Application().Loop().post([] { vcl::Application().Terminate(); });
    return;
  }
  vcl::Application().Loop().post([this, lines] { DoParseParams(lines); });
}

void TMainForm::WMHotKey(int id) {
  if (id != hotKeyId_) return;
  if (Visible()) {
    Hide();
  } else {
    SetWindowState(vcl::wsNormal);
    Show();
    BringToFront();
    SetForegroundWindow(Handle());
  }
}

void TMainForm::ZorvHCBTACTIVATE(HWND activated) {
  Log(" (ZorvHCBTACTIVATE) " + std::to_string(Handle()) + " " + std::to_string(activated) + " " +
      ActivatedWindowTitle(GetWindowText(activated)));
  hub_->PowerPoint().LogActivatedShowWindow(activated);
}

void TMainForm::Button1Click() { mmoLog->Clear(); }

void TMainForm::Button2Click() { hub_->PowerPoint().LogPresentations(); }

void TMainForm::Button5Click() { vcl::Application().Terminate(); }

void TMainForm::Button6Click() {
  // The box is hidden as designed, so the fixed test workbook is the one used.
  std::string path = edtSaveLogToFile->Visible() ? edtSaveLogToFile->Text() : std::string();
  if (path.find_first_not_of(' ') == std::string::npos) path = ExcelTestPath();
  hub_->OfficeWindowMax().SetExcelWindowMax(path);
}

std::string TMainForm::ExcelTestPath() { return platform::folders::documents() + "/test.xlsx"; }

}  // namespace hubdeck
