#include "base/vcl_fn.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/lang_str.h"
#include "platform/registry.h"
#include "platform/vcl/screen_object.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/win/screen.h"

namespace zorv {
namespace {

namespace win = platform::win;

// Brackets a modal state of the program's application (also when the dialog throws).
class TModalScope {
 public:
  TModalScope() { vcl::Application().ModalStarted(); }
  ~TModalScope() { vcl::Application().ModalFinished(); }
  TModalScope(const TModalScope&) = delete;
  TModalScope& operator=(const TModalScope&) = delete;
};

// Disables the program's enabled forms while a box is shown, as the system disables the task's
// windows, and enables them again (those still alive) afterwards.
class TTaskWindowsDisabled {
 public:
  TTaskWindowsDisabled() {
    for (vcl::TCustomForm* form : vcl::Forms())
      if (form->Enabled()) {
        form->SetEnabled(false);
        disabled_.push_back(form);
      }
  }
  ~TTaskWindowsDisabled() {
    const std::vector<vcl::TCustomForm*> alive = vcl::Forms();
    for (vcl::TCustomForm* form : disabled_)
      if (std::find(alive.begin(), alive.end(), form) != alive.end()) form->SetEnabled(true);
  }
  TTaskWindowsDisabled(const TTaskWindowsDisabled&) = delete;
  TTaskWindowsDisabled& operator=(const TTaskWindowsDisabled&) = delete;

 private:
  std::vector<vcl::TCustomForm*> disabled_;
};

// The active window of this process: the foreground window when it is one of ours.
win::HWND activeWindow(win::HWND applicationWindow) {
  win::HWND w = win::GetForegroundWindow();
  return w && w != applicationWindow && win::IsOwnWindow(w) ? w : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TZorvVclfn

int TZorvVclfn::ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  TModalScope modal;
  return ZorvApplication().MessageBox(text, caption, flags);
}

void TZorvVclfn::ErrorBox(const std::string& text) {
  ShowMessageBox(text, ShowDialogStr().ErrorCaption, vcl::MB_OK | vcl::MB_ICONERROR);
}

int TZorvVclfn::InfoBox(const std::string& text) {
  return ShowMessageBox(text, ShowDialogStr().PromptCaption, vcl::MB_OK | vcl::MB_ICONINFORMATION);
}

void TZorvVclfn::WarningBox(const std::string& text) {
  ShowMessageBox(text, ShowDialogStr().WarningCaption, vcl::MB_OK | vcl::MB_ICONWARNING);
}

int TZorvVclfn::ConfirmBox(const std::string& text, bool withCancel, int defaultButton) {
  unsigned flags = vcl::MB_ICONQUESTION | (withCancel ? vcl::MB_YESNOCANCEL : vcl::MB_YESNO);
  switch (defaultButton) {
    case 2: flags |= vcl::MB_DEFBUTTON2; break;
    case 3: flags |= vcl::MB_DEFBUTTON3; break;
    case 4: flags |= vcl::MB_DEFBUTTON4; break;
    default: flags |= vcl::MB_DEFBUTTON1; break;
  }
  return ShowMessageBox(text, ShowDialogStr().ConfirmCaption, flags);
}

void TZorvVclfn::BeginWaitCursor() { vcl::Screen().SetCursor(vcl::crHourGlass); }

void TZorvVclfn::EndWaitCursor() { vcl::Screen().SetCursor(vcl::crDefault); }

void TZorvVclfn::SetEditEnabled(vcl::TCustomEdit& edit, bool enabled) {
  edit.SetEnabled(enabled);
  edit.SetColor(enabled ? vcl::clWindow : vcl::clBtnFace);
}

bool TZorvVclfn::BrowseForFolder(const std::string& title, const std::string& root, std::string& folder) {
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) folder.clear();
  vcl::TFolderBrowseRequest request;
  request.Owner = vcl::Application().Handle();
  request.Title = title;
  request.Root = root;
  request.InitialFolder = folder;
  std::optional<std::string> chosen;
  {
    TModalScope modal;
    chosen = vcl::DialogService().BrowseForFolder(request);
  }
  if (!chosen || chosen->empty()) return false;
  folder = *chosen;
  if (folder.back() != '/') folder += '/';
  return true;
}

// ---------------------------------------------------------------------------------------------
// TZorvApplication

ZORV_PUBLISHED(TZorvApplication)

int TZorvApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  ShowDialogStr();  // the buttons in the program's language
  const win::HWND appWindow = Handle();
  const win::HWND owner = activeWindow(appWindow);
  const win::Rect former = win::GetWindowRect(appWindow);

  // The box shows on the monitor of the application window: bring that window to the owner's.
  bool moved = false;
  if (owner) {
    win::Rect ownerMonitor = vcl::DialogMonitor(owner);
    if (ownerMonitor != vcl::DialogMonitor(appWindow)) {
      win::SetWindowPos(appWindow, 0, ownerMonitor.left + ownerMonitor.width() / 2,
                        ownerMonitor.top + ownerMonitor.height() / 2, 0, 0,
                        win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
      moved = true;
    }
  }
  struct Restore {
    win::HWND appWindow, owner;
    win::Rect former;
    bool moved;
    ~Restore() {
      if (moved)
        win::SetWindowPos(appWindow, 0, former.left + former.width() / 2, former.top + former.height() / 2, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
      if (owner && win::IsWindow(owner)) win::SetForegroundWindow(owner);
    }
  } restore{appWindow, owner, former, moved};

  TTaskWindowsDisabled disabled;
  vcl::TMessageBoxRequest request;
  request.Parent = owner ? owner : appWindow;
  request.Text = text;
  request.Caption = caption;
  request.Flags = flags | (BiDiRightToLeft ? vcl::MB_RTLREADING : 0u);
  return vcl::DialogService().MessageBox(request);
}

TZorvApplication& ZorvApplication() {
  // Never freed, as the program's application object: its window must not outlive the window
  // registry at exit.
  static TZorvApplication* application = new TZorvApplication();
  return *application;
}

// ---------------------------------------------------------------------------------------------
// TZorvColorDialog

ZORV_PUBLISHED(TZorvColorDialog)

TZorvColorDialog::TZorvColorDialog(vcl::TComponent* owner) : vcl::TColorDialog(owner) {
  ShowDialogStr();  // the dialog's buttons in the program's language
  Options.Include(vcl::cdFullOpen);
  platform::Registry reg(platform::RegRoot::CurrentUser);
  if (reg.openKeyReadOnly(kRegistryKey))
    if (auto value = reg.readString(kRegistryValue)) CustomColors().SetText(*value);
}

TZorvColorDialog::~TZorvColorDialog() {
  platform::Registry reg(platform::RegRoot::CurrentUser);
  if (reg.openKey(kRegistryKey, true)) reg.writeString(kRegistryValue, CustomColors().Text());
}

bool TZorvColorDialog::Execute() {
  TModalScope modal;
  return vcl::TColorDialog::Execute();
}

}  // namespace zorv
