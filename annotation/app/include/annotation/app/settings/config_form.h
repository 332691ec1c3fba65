#pragma once
// The settings dialog: a modeless, stay-on-top dialog over a private working copy of the
// settings (Config.ini). Its pages are selected by settings page number (ShowPage); each page
// is a TConfigPage that fills its controls from the working copy and writes every change back
// into it. Apply (and OK) writes the values changed in the dialog since it was filled or last
// applied onto Config.ini as it is now (what other windows saved meanwhile stays), makes that
// the program's settings, and tells every other top-level window, the board program or
// Annotation's overlay, the Mouse program and the soft-toolbar program to reload; a file that
// cannot be written is told in a message box with the reason. Closing with unapplied changes
// asks whether to save them. A WM_CONFIG_CHANGED from elsewhere reloads the working copy,
// dropping edits.
//
// Pages are made by the makers in config_pages.h; the frame knows only the sheets they fill.

#include <functional>
#include <memory>
#include <vector>

#include "annotation/app/popups/pen_preview.h"
#include "annotation/app/tool_forms.h"
#include "annotation/common/config_info.h"
#include "base/base_form.h"
#include "platform/vcl/page_control.h"

namespace zorv {
class TZorvTranslator;
}

namespace annotation {

class TConfigForm;

// One page of the dialog. Its controls live on the sheets of the dialog.
class TConfigPage {
 public:
  virtual ~TConfigPage() = default;
  // Rebuilds the page's item lists through the translator (names of enumeration values).
  virtual void TranslateItems(zorv::TZorvTranslator&) {}
  // Stores the current item texts under their names (a writable translator only).
  virtual void HarvestItems(zorv::TZorvTranslator&) {}
  // Fills the controls from the dialog's working copy.
  virtual void LoadControls() = 0;
  // The controls' states by the page's rules; runs only while `sheet` is the active page.
  virtual void UpdateControls() {}
  // The sheet (or sub-sheet) whose controls UpdateControls updates.
  virtual vcl::TTabSheet* Sheet() const = 0;
  // Repaints the page's pictures (swatches, samples).
  virtual void Repaint() {}
};

class TConfigForm : public zorv::TBaseDialogForm, public TConfigDialog {
  ZORV_CLASS(TConfigForm, zorv::TBaseDialogForm)
 public:
  static constexpr int kClientWidth = 561, kClientHeight = 482;
  // Settings page numbers and the sheets they select.
  static constexpr int kPageScreenMark = 0, kPageEraser = 1, kPageSpotlight = 2, kPageReveal = 3,
                       kPageSnapshot = 4, kPageWebSites = 6, kPageF1 = 7, kPageF2 = 8, kPageAdvanced = 11;

  explicit TConfigForm(vcl::TComponent* owner, std::function<void()> onDestroyNotify = nullptr);
  ~TConfigForm() override;

  // TConfigDialog
  platform::win::HWND Handle() override { return zorv::TBaseDialogForm::Handle(); }
  void ShowPage(int page) override;
  // Frees the dialog without its destroyed notice.
  void Free() override;

  TConfigInfo& WorkConfig() { return *workConfig_; }
  bool Modified() const { return modified_; }
  void SetModified(bool modified);
  void LoadControls();
  void UpdateControls();
  // The delay text must be a whole number; otherwise the message, the page "高级" and false.
  bool ValidateInput();
  // Saves the changes and broadcasts when modified (see the top of this file). False when
  // Config.ini could not be written: the person is told why, nobody else is told, and the
  // dialog stays modified.
  bool ApplyConfig();
  // Asks about unapplied changes; true when the dialog may close.
  bool ConfirmClose();
  void ReleaseTopMost();
  void RestoreTopMost();
  void ReleaseCoverWindows();
  void RestoreCoverWindows();
  // Runs a sub-dialog with the dialog's top-most state released around it.
  void WithoutTopMost(const std::function<void()>& dialog);

  TPenPreviewSprays& Sprays(int pen) { return pen == 1 ? sprays1_ : sprays2_; }
  const std::vector<std::unique_ptr<TConfigPage>>& ConfigPages() const { return pages_; }

  // Published, so the translator translates them with the form.
  std::string ResDblDelayMustBeInt = "响应时间只能为整数值。";
  std::string ResWebsite = "网址";
  std::string ResWebsiteName = "名称";
  std::string ResConfigNotSaved = kSettingsNotSavedText;

  vcl::TButton* btnRestoreDef;
  vcl::TButton* btnApply;
  vcl::TPageControl* pcOptions;
  vcl::TTabSheet* tsScreenMark;
  vcl::TTabSheet* tsEraser;
  vcl::TTabSheet* tsSpotlight;
  vcl::TTabSheet* tsReveal;
  vcl::TTabSheet* tsSnapshot;
  vcl::TTabSheet* tsWebSites;
  vcl::TTabSheet* tsZDY;
  vcl::TTabSheet* tsAdvanced;
  vcl::TPageControl* pcZDY;
  vcl::TTabSheet* tsF1;
  vcl::TTabSheet* tsF2;
  vcl::TTabSheet* tsF3;
  vcl::TTabSheet* tsF4;
  vcl::TTabSheet* tsFYB;
  vcl::TComboBox* cbxDblClickDelay;  // the long-press delay of the advanced page

  void btnApplyClick();
  void btnOkClick();
  void btnRestoreDefClick();
  // A WM_CONFIG_CHANGED: reloads the working copy from Config.ini.
  void WMConfigChanged();

 protected:
  void TranslateForm() override;
  void InitForm() override;
  platform::win::LRESULT WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                 platform::win::LPARAM lParam) override;

 private:
  void FormCreate();
  void FormShow();
  void PlaceButtons();
  void NotifyMouseProgram();
  void NotifySoftbarProgram();
  void RepaintPages();

  std::function<void()> onDestroyNotify_;
  std::unique_ptr<TConfigInfo> workConfig_;
  // The working copy as last filled from the file or applied: what differs from it is the
  // person's change.
  std::unique_ptr<TConfigInfo> appliedConfig_;
  std::vector<std::unique_ptr<TConfigPage>> pages_;
  TPenPreviewSprays sprays1_, sprays2_;
  bool shown_ = false;
  bool modified_ = false;
};

}  // namespace annotation
