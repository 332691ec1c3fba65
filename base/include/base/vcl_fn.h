#pragma once
// Message boxes and small dialogs every program shows the same way: captions from the
// translatable ShowDialogStr texts, each box on the monitor the user works on, the folder
// browser, the colour dialog that remembers its custom colours, the wait cursor. The dialogs
// go through the dialog service of platform/vcl/dialogs.h, so tests answer them from a script.

#include <string>

#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"

namespace vcl {
class TCustomEdit;
}

namespace zorv {

class TZorvVclfn {
 public:
  TZorvVclfn() = delete;

  // A modal message box (flags: MB_*), shown through ZorvApplication().MessageBox between the
  // application's modal start and end; the button pressed (IDOK, IDYES ...).
  static int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);
  // Error icon, caption ErrorCaption.
  static void ErrorBox(const std::string& text);
  // Information icon, caption PromptCaption; the button pressed.
  static int InfoBox(const std::string& text);
  // Warning icon, caption WarningCaption.
  static void WarningBox(const std::string& text);
  // Question icon, caption ConfirmCaption, Yes/No (and Cancel when withCancel); defaultButton
  // 2, 3 or 4 makes that button the default, anything else the first. IDYES, IDNO or IDCANCEL.
  static int ConfirmBox(const std::string& text, bool withCancel, int defaultButton);
  // The screen cursor becomes the hourglass, and back to the default.
  static void BeginWaitCursor();
  static void EndWaitCursor();
  // Enables or disables the edit, in the window colour or the button-face colour.
  static void SetEditEnabled(vcl::TCustomEdit& edit, bool enabled);
  // The folder browser, preselecting `folder` when it exists (a folder that does not exist is
  // cleared first), rooted at `root` when given. True with `folder` the chosen folder (with
  // trailing '/') when the user confirmed one.
  static bool BrowseForFolder(const std::string& title, const std::string& root, std::string& folder);
};

// A second application object, used for its monitor-following MessageBox.
class TZorvApplication : public vcl::TApplication {
  ZORV_CLASS(TZorvApplication, vcl::TApplication)

 public:
  TZorvApplication() = default;

  // The box's owner is this process's active window, its parent that owner (or this object's
  // window). When the owner sits on another monitor than this object's window, that window is
  // moved (unsized, unactivated) to the centre of the owner's monitor while the box shows and
  // put back afterwards; the owner is activated again. The program's forms are disabled while
  // the box shows. Right-to-left reading is added when BiDiRightToLeft is set.
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

  bool BiDiRightToLeft = false;
};

// The second application object, created on first use.
TZorvApplication& ZorvApplication();

// The colour dialog, always fully open, keeping the user's custom colours in the registry
// (current user, "Software\Microsoft\Windows\CurrentVersion", string value CustomColors: the
// dialog's "ColorA=..." lines joined by CR LF). Read when made, written back when freed.
class TZorvColorDialog : public vcl::TColorDialog {
  ZORV_CLASS(TZorvColorDialog, vcl::TColorDialog)

 public:
  static constexpr const char* kRegistryKey = "Software\\Microsoft\\Windows\\CurrentVersion";
  static constexpr const char* kRegistryValue = "CustomColors";

  explicit TZorvColorDialog(vcl::TComponent* owner = nullptr);
  ~TZorvColorDialog() override;

  // The dialog between the application's modal start and end.
  bool Execute() override;
};

}  // namespace zorv
