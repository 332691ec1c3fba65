#pragma once
// The system's modal dialogs (message box, folder browser, colour dialog, open-file dialog,
// font dialog) behind one service.
// Without a display there is no one to answer a dialog, so the service in place by default
// answers as a user pressing Enter would: a message box its default button, the other dialogs
// Cancel; each box is written to the debugger output so unattended runs show it. On an X
// display (display.h) the person answers: message boxes drawn here, the other dialogs shown
// by helper programs (helper_dialogs.h). Tests and the demo install a TScriptedDialogService, which answers from queues and
// records every dialog. Neither ever waits.
//
// A message box is shown on the monitor of its parent window (the primary monitor without
// one), as the system centres it on its owner.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/color.h"
#include "platform/vcl/component.h"
#include "platform/vcl/font.h"
#include "platform/vcl/strings.h"
#include "platform/win/windows.h"

namespace vcl {

// Message-box flags and results, as Windows numbers them.
constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
                   MB_RETRYCANCEL = 0x5, MB_CANCELTRYCONTINUE = 0x6, MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
                   MB_ICONMASK = 0xF0;
constexpr unsigned MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFBUTTON4 = 0x300,
                   MB_DEFMASK = 0xF00;
constexpr unsigned MB_TASKMODAL = 0x2000, MB_RIGHT = 0x80000, MB_RTLREADING = 0x100000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDTRYAGAIN = 10,
              IDCONTINUE = 11;

// The results of a box's buttons, left to right.
std::vector<int> MessageBoxButtons(unsigned flags);
// The result of the default button (MB_DEFBUTTONn; the first button when there is no n-th).
int MessageBoxDefaultResult(unsigned flags);

// The texts of the dialogs' buttons: the message boxes' and the helper programs' OK and Cancel.
// A program sets them in its language, from the source it names (read once, before the first
// box or helper labels its buttons); this layer's own are English.
struct TDialogButtonCaptions {
  std::string Ok = "OK", Cancel = "Cancel", Yes = "Yes", No = "No", Abort = "Abort", Retry = "Retry",
              Ignore = "Ignore", TryAgain = "Try Again", Continue = "Continue";
  // The text of a box's button by its result.
  const std::string& Of(int result) const;
};
// The process's captions (main thread).
TDialogButtonCaptions& DialogButtonCaptions();
// What fills DialogButtonCaptions() in the program's language; asked at the first use after it is
// set.
void SetDialogButtonCaptionsSource(std::function<void()> source);

struct TMessageBoxRequest {
  platform::win::HWND Parent = 0;  // 0: no owner
  std::string Text;
  std::string Caption;
  unsigned Flags = 0;
};

struct TFolderBrowseRequest {
  platform::win::HWND Owner = 0;
  std::string Title;
  std::string Root;           // "" browses from the desktop
  std::string InitialFolder;  // "" preselects nothing
};

// The colour dialog keeps sixteen custom colours, 0x00BBGGRR each.
constexpr int kCustomColorCount = 16;

struct TColorRequest {
  platform::win::HWND Owner = 0;
  std::string Title;  // "" for the caller's (see helper_dialogs.h)
  TColor Color = clBlack;
  bool FullOpen = false;
  std::vector<TColor> CustomColors;  // kCustomColorCount entries
};

struct TOpenFileRequest {
  platform::win::HWND Owner = 0;
  std::string Title;
  // "Description|*.ext1;*.ext2|..." pairs, as the VCL writes them.
  std::string Filter;
  std::string InitialDir;  // "" starts where the system likes
  std::string FileName;    // preselected name
};

struct TFontRequest {
  platform::win::HWND Owner = 0;
  std::string Title;  // "" for the caller's (see helper_dialogs.h)
  std::string Name;
  int Size = 8;  // points
  TFontStyles Style;
  TColor Color = clWindowText;
};

class TDialogService {
 public:
  virtual ~TDialogService() = default;
  // Shows a modal message box; the result of the button pressed (IDOK, IDYES ...).
  virtual int MessageBox(const TMessageBoxRequest& request) = 0;
  // Shows the folder browser; the chosen folder, nullopt when cancelled or when the chosen
  // item is no file-system folder.
  virtual std::optional<std::string> BrowseForFolder(const TFolderBrowseRequest& request) = 0;
  // Shows the colour dialog; true when confirmed, with the request's Color and CustomColors
  // holding the user's choice (custom colours are kept even when cancelled).
  virtual bool ChooseColor(TColorRequest& request) = 0;
  // Shows the open-file dialog; the chosen file, nullopt when cancelled. Services that show
  // no such dialog answer Cancel.
  virtual std::optional<std::string> OpenFile(const TOpenFileRequest& request);
  // Shows the font dialog; true when confirmed, with the request holding the chosen font.
  // Services that show no such dialog answer Cancel.
  virtual bool ChooseFont(TFontRequest& request);
};

// The service every dialog goes through.
TDialogService& DialogService();
// Installs a service (null puts the default one back); returns the one it replaces.
TDialogService* SetDialogService(TDialogService* service);

// The monitor a box owned by the window is shown on.
platform::win::Rect DialogMonitor(platform::win::HWND parent);

// Answers from queues, in order; an empty queue answers as the default service does. Every
// dialog is recorded. OnMessageBox, when set, answers message boxes instead of the queue (it
// runs while the box is "shown", so a test can look at the screen meanwhile).
class TScriptedDialogService : public TDialogService {
 public:
  struct TMessageBoxRecord {
    TMessageBoxRequest Request;
    platform::win::Rect Monitor;
    int Result = 0;
  };

  std::deque<int> MessageBoxAnswers;
  std::deque<std::optional<std::string>> FolderAnswers;
  // nullopt: Cancel; a colour: confirmed with it.
  std::deque<std::optional<TColor>> ColorAnswers;
  // nullopt: Cancel; a path: that file chosen.
  std::deque<std::optional<std::string>> OpenFileAnswers;
  // nullopt: Cancel; a font: confirmed with it (its Owner is ignored).
  std::deque<std::optional<TFontRequest>> FontAnswers;
  // Custom colours the "user" sets in the next colour dialog (applied before its answer).
  std::optional<std::vector<TColor>> NextCustomColors;
  std::function<int(const TMessageBoxRequest&)> OnMessageBox;

  std::vector<TMessageBoxRecord> MessageBoxes;
  std::vector<TFolderBrowseRequest> FolderBrowsers;
  std::vector<TColorRequest> ColorDialogs;  // as they were opened
  std::vector<TOpenFileRequest> OpenFileDialogs;
  std::vector<TFontRequest> FontDialogs;  // as they were opened
  // Runs while an open-file dialog is "shown", before its answer.
  std::function<void(const TOpenFileRequest&)> OnOpenFile;

  int MessageBox(const TMessageBoxRequest& request) override;
  std::optional<std::string> BrowseForFolder(const TFolderBrowseRequest& request) override;
  bool ChooseColor(TColorRequest& request) override;
  std::optional<std::string> OpenFile(const TOpenFileRequest& request) override;
  bool ChooseFont(TFontRequest& request) override;
};

// Installs a service for a scope.
class TScopedDialogService {
 public:
  explicit TScopedDialogService(TDialogService& service) : previous_(SetDialogService(&service)) {}
  ~TScopedDialogService() { SetDialogService(previous_); }
  TScopedDialogService(const TScopedDialogService&) = delete;
  TScopedDialogService& operator=(const TScopedDialogService&) = delete;

 private:
  TDialogService* previous_;
};

// The VCL's colour dialog: Color in and out, the custom colours as "ColorA=BBGGRR" ...
// "ColorP=BBGGRR" lines (six hexadecimal digits of the 0x00BBGGRR value, as the VCL writes them;
// a missing or unreadable line is white).
ZORV_ENUM(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor)
using TColorDialogOptions = platform::TSet<TColorDialogOption>;

class TColorDialog : public TComponent {
  ZORV_CLASS(TColorDialog, TComponent)
 public:
  explicit TColorDialog(TComponent* owner = nullptr);
  ~TColorDialog() override;

  TColor Color = clBlack;
  TColorDialogOptions Options;
  TStringList& CustomColors() { return customColors_; }
  const TStringList& CustomColors() const { return customColors_; }
  // Owner window of the dialog (the application's window when 0).
  platform::win::HWND ParentWindow = 0;

  // Shows the dialog; true when a colour was chosen (then in Color).
  virtual bool Execute();

 private:
  TStringList customColors_;
};

// The VCL's open dialog: Title, Filter, InitialDir and FileName in, the chosen file in
// FileName out.
class TOpenDialog : public TComponent {
  ZORV_CLASS(TOpenDialog, TComponent)
 public:
  explicit TOpenDialog(TComponent* owner = nullptr) : TComponent(owner) {}

  std::string Title;
  std::string Filter;
  std::string InitialDir;
  std::string FileName;
  platform::win::HWND ParentWindow = 0;

  // Shows the dialog; true when a file was chosen (then in FileName).
  virtual bool Execute();
};

// The open dialog with the filter of the picture formats TPicture reads.
class TOpenPictureDialog : public TOpenDialog {
  ZORV_CLASS(TOpenPictureDialog, TOpenDialog)
 public:
  explicit TOpenPictureDialog(TComponent* owner = nullptr);
};

// The VCL's font dialog: Font (name, size, styles, colour) in and out.
class TFontDialog : public TComponent {
  ZORV_CLASS(TFontDialog, TComponent)
 public:
  explicit TFontDialog(TComponent* owner = nullptr) : TComponent(owner) {}

  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  platform::win::HWND ParentWindow = 0;

  // Shows the dialog; true when a font was chosen (then in Font; its other properties stay).
  virtual bool Execute();

 private:
  TFont font_;
};

}  // namespace vcl
