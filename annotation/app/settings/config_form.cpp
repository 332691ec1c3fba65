#include "annotation/app/settings/config_form.h"

#include <charconv>
#include <filesystem>
#include <string>

#include "annotation/app/settings/config_pages.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/common_fn.h"
#include "annotation/common/config_str.h"
#include "annotation/common/hard_toolbar.h"
#include "annotation/common/window_guard.h"
#include "base/ods_trace.h"
#include "base/sys_fn.h"
#include "base/translator.h"
#include "base/vcl_fn.h"
#include "platform/win/windows.h"

namespace annotation {

namespace win = platform::win;

ZORV_PUBLISHED(TConfigForm, prop("ResDblDelayMustBeInt", &Self::ResDblDelayMustBeInt),
               prop("ResWebsite", &Self::ResWebsite), prop("ResWebsiteName", &Self::ResWebsiteName),
               prop("ResConfigNotSaved", &Self::ResConfigNotSaved))

namespace {

constexpr int kButtonWidth = 75, kButtonHeight = 25, kButtonGap = 8, kButtonTop = 10;
// ShellOpen's "shown without activation".
constexpr int kShowNoActivate = 4;

// Registered by the Mouse program's main form.
constexpr const char* kMouseProgramClass = "TMainForm{1525D6C7-8D75-4FE8-A843-170AF20D6440}.UnicodeClass";

std::string coverClass(const char* form) { return AnnotationWindowClass(form); }

bool isWholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && at == end;
}

vcl::TTabSheet* newSheet(TConfigForm* form, vcl::TPageControl* control, const char* name, const char* caption) {
  auto* sheet = new vcl::TTabSheet(form);
  sheet->SetName(name);
  sheet->SetCaption(caption);
  sheet->SetPageControl(control);
  return sheet;
}

// Times a block of the construction or showing for the trace output.
struct TracedBlock {
  explicit TracedBlock(const char* name) { zorv::ZorvODS().Start(name); }
  ~TracedBlock() { zorv::ZorvODS().Stop(); }
};

}  // namespace

TConfigForm::TConfigForm(vcl::TComponent* owner, std::function<void()> onDestroyNotify)
    : zorv::TBaseDialogForm(owner), onDestroyNotify_(std::move(onDestroyNotify)) {
  // The dialog starts from the file, whatever the program's settings hold now.
  ConfigInfo().Load();
  workConfig_ = std::make_unique<TConfigInfo>();
  workConfig_->Assign(&ConfigInfo());
  appliedConfig_ = std::make_unique<TConfigInfo>();
  appliedConfig_->Assign(workConfig_.get());

  SetName("ConfigForm");
  SetCaption("设置");
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  SetFormStyle(vcl::fsStayOnTop);
  SetKeyPreview(true);

  btnOk->SetModalResult(vcl::mrNone);
  btnOk->OnClick = [this](platform::TObject*) { btnOkClick(); };
  btnCancel->SetModalResult(vcl::mrNone);
  btnCancel->OnClick = [this](platform::TObject*) { Close(); };
  btnRestoreDef = new vcl::TButton(this);
  btnRestoreDef->SetName("btnRestoreDef");
  btnRestoreDef->SetParent(pnlButtons);
  btnRestoreDef->SetCaption("恢复默认");
  btnRestoreDef->OnClick = [this](platform::TObject*) { btnRestoreDefClick(); };
  btnApply = new vcl::TButton(this);
  btnApply->SetName("btnApply");
  btnApply->SetParent(pnlButtons);
  btnApply->SetCaption("应用(&A)");
  btnApply->SetEnabled(false);
  btnApply->OnClick = [this](platform::TObject*) { btnApplyClick(); };
  btnRestoreDef->SetTabOrder(0);  // the buttons' Tab order is their row's, left to right
  pnlButtons->OnResize = [this](platform::TObject*) { PlaceButtons(); };
  PlaceButtons();

  pcOptions = new vcl::TPageControl(this);
  pcOptions->SetName("pcOptions");
  pcOptions->SetParent(pnlBackClient);
  pcOptions->SetAlign(vcl::alClient);
  pcOptions->SetMultiLine(true);
  pcOptions->OnChange = [this](platform::TObject*) { UpdateControls(); };
  tsScreenMark = newSheet(this, pcOptions, "tsScreenMark", "标注");
  tsEraser = newSheet(this, pcOptions, "tsEraser", "橡皮");
  tsSpotlight = newSheet(this, pcOptions, "tsSpotlight", "聚光灯");
  tsReveal = newSheet(this, pcOptions, "tsReveal", "遮屏");
  tsSnapshot = newSheet(this, pcOptions, "tsSnapshot", "快照");
  tsWebSites = newSheet(this, pcOptions, "tsWebSites", "网址");
  tsZDY = newSheet(this, pcOptions, "tsZDY", "自定义");
  tsAdvanced = newSheet(this, pcOptions, "tsAdvanced", "高级");
  pcZDY = new vcl::TPageControl(this);
  pcZDY->SetName("pcZDY");
  pcZDY->SetParent(tsZDY);
  pcZDY->SetAlign(vcl::alClient);
  pcZDY->OnChange = [this](platform::TObject*) { UpdateControls(); };
  tsF1 = newSheet(this, pcZDY, "tsF1", "F1");
  tsF2 = newSheet(this, pcZDY, "tsF2", "F2");
  tsF3 = newSheet(this, pcZDY, "tsF3", "F3");
  tsF4 = newSheet(this, pcZDY, "tsF4", "F4");
  tsFYB = newSheet(this, pcZDY, "tsFYB", "硬边条自定义");

  cbxDblClickDelay = new vcl::TComboBox(this);
  cbxDblClickDelay->SetName("cbxDblClickDelay");
  cbxDblClickDelay->SetParent(tsAdvanced);

  for (const TConfigPageMaker& make : ConfigPageMakers()) pages_.push_back(make(*this));

  OnCreate = [this](platform::TObject*) { FormCreate(); };
  OnShow = [this](platform::TObject*) { FormShow(); };
  OnClose = [this](platform::TObject*, vcl::TCloseAction& action) {
    action = ConfirmClose() ? vcl::caFree : vcl::caNone;
  };
  OnKeyDown = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState) {
    if (key != vcl::VK_ESCAPE) return;
    // Taken here: the form's Esc would press the cancel button, which closes (and asks) again.
    key = 0;
    Close();
  };
}

TConfigForm::~TConfigForm() {
  if (auto notify = std::exchange(onDestroyNotify_, nullptr)) notify();
  RestoreCoverWindows();
  pages_.clear();
}

void TConfigForm::Free() {
  onDestroyNotify_ = nullptr;
  Hide();
  Release();
}

void TConfigForm::PlaceButtons() {
  const int right = pnlButtons->ClientWidth();
  btnApply->SetBounds(right - kButtonGap - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
  btnCancel->SetBounds(btnApply->Left() - kButtonGap - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
  btnOk->SetBounds(btnCancel->Left() - kButtonGap - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
  btnRestoreDef->SetBounds(kButtonGap, kButtonTop, kButtonWidth, kButtonHeight);
}

void TConfigForm::TranslateForm() {
  zorv::TBaseDialogForm::TranslateForm();
  for (auto& page : pages_) page->TranslateItems(zorv::GlobalTranslator());
  // Hand recognition is not offered any more: such pens become an ink pen and a flat brush,
  // saved at once so every program sees them so.
  TScreenMarkInfo& marks = *workConfig_->ScreenMarkInfo();
  bool replaced = false;
  if (marks.PenData1()->GetStyle() == boardctrl::bpsHandRecogPen) {
    marks.PenData1()->SetStyle(boardctrl::bpsNormalPen);
    replaced = true;
  }
  if (marks.PenData2()->GetStyle() == boardctrl::bpsHandRecogPen) {
    marks.PenData2()->SetStyle(boardctrl::bpsPaibiPen);
    replaced = true;
  }
  if (replaced) {
    SetModified(true);
    ApplyConfig();
  }
}

void TConfigForm::InitForm() {
  zorv::TBaseDialogForm::InitForm();
  zorv::TZorvTranslator& translator = zorv::GlobalTranslator();
  if (translator.GetReadOnly()) return;
  for (auto& page : pages_) page->HarvestItems(translator);
}

void TConfigForm::FormCreate() {
  zorv::TZorvODS& trace = zorv::ZorvODS();
  trace.Print("Enter TConfigForm.Create");
  {
    TracedBlock block("TConfig.Create.inherited");
  }
  {
    TracedBlock block("TConfig.Create.Mix1");
    pcOptions->SetActivePage(tsScreenMark);
    SetDoubleBuffered(true);
  }
  {
    TracedBlock block("TConfig.Create.FindSoftbar");
    const win::HWND softbar = TCommonfn::FindWindowByClass(std::string(kSoftbarWindowClass));
    workConfig_->SoftbarInfo()->NeedShow = softbar != 0 && win::IsWindowVisible(softbar);
  }
  {
    TracedBlock block("TConfig.Create.FindMouse");
    if (TCommonfn::FindWindowByClass(kMouseProgramClass) == 0) workConfig_->MouseInfo()->Mode = smmeSystemDefault;
  }
  trace.Print("Leave TConfigForm.FormCreate");
}

void TConfigForm::FormShow() {
  zorv::TZorvODS& trace = zorv::ZorvODS();
  trace.Print("Enter TConfigForm.FormShow");
  {
    TracedBlock block("TConfig.FormShow.inherited");
  }
  {
    TracedBlock block("TConfig.FormShow.DoLoadConfig");
    if (!shown_) {
      shown_ = true;
      LoadControls();
      zorv::TZorvSysfn::SetImeName(this);
    }
  }
  vcl::Application().SetTitle(Caption());
  ReleaseCoverWindows();
  trace.Print("Leave TConfigForm.FormShow");
}

void TConfigForm::ShowPage(int page) {
  auto select = [this](vcl::TTabSheet* sheet, vcl::TTabSheet* sub) {
    if (!sheet->TabVisible() || (sub && !sub->TabVisible())) return;
    pcOptions->SetActivePage(sheet);
    if (sub) pcZDY->SetActivePage(sub);
  };
  switch (page) {
    case kPageScreenMark: select(tsScreenMark, nullptr); break;
    case kPageEraser: select(tsEraser, nullptr); break;
    case kPageSpotlight: select(tsSpotlight, nullptr); break;
    case kPageReveal: select(tsReveal, nullptr); break;
    case kPageSnapshot: select(tsSnapshot, nullptr); break;
    case kPageWebSites: select(tsWebSites, nullptr); break;
    case kPageF1: select(tsZDY, tsF1); break;
    case kPageF2: select(tsZDY, tsF2); break;
    case kPageAdvanced: select(tsAdvanced, nullptr); break;
    default: break;
  }
  Show();
  UpdateControls();
}

void TConfigForm::SetModified(bool modified) {
  modified_ = modified;
  btnApply->SetEnabled(modified);
}

void TConfigForm::LoadControls() {
  for (auto& page : pages_) page->LoadControls();
  UpdateControls();
  RepaintPages();
  SetModified(false);
}

void TConfigForm::UpdateControls() {
  btnApply->SetEnabled(modified_);
  vcl::TTabSheet* active = pcOptions->ActivePage();
  if (active == tsZDY) active = pcZDY->ActivePage();
  for (auto& page : pages_)
    if (page->Sheet() == active) page->UpdateControls();
}

void TConfigForm::RepaintPages() {
  for (auto& page : pages_) page->Repaint();
}

bool TConfigForm::ValidateInput() {
  if (isWholeNumber(cbxDblClickDelay->Text())) return true;
  zorv::TZorvVclfn::InfoBox(ResDblDelayMustBeInt);
  pcOptions->SetActivePage(tsAdvanced);
  UpdateControls();
  if (cbxDblClickDelay->CanFocus()) cbxDblClickDelay->SetFocus();
  return false;
}

void TConfigForm::btnApplyClick() {
  if (ValidateInput()) ApplyConfig();
}

void TConfigForm::btnOkClick() {
  if (ValidateInput() && ApplyConfig()) Close();
}

void TConfigForm::btnRestoreDefClick() {
  workConfig_->SetDefaults();
  workConfig_->SoftbarInfo()->NeedShow = true;
  LoadControls();
  RepaintPages();
  SetModified(true);
}

bool TConfigForm::ConfirmClose() {
  if (!modified_) return true;
  switch (zorv::TZorvVclfn::ConfirmBox(ConfigStr().ConfigModified, true, 1)) {
    case vcl::IDCANCEL: return false;
    case vcl::IDYES: return ApplyConfig();
    default: return true;
  }
}

bool TConfigForm::ApplyConfig() {
  if (!modified_) return true;
  zorv::TZorvVclfn::BeginWaitCursor();
  struct CursorBack {
    ~CursorBack() { zorv::TZorvVclfn::EndWaitCursor(); }
  } cursorBack;
  // Only what the person changed here goes onto the file as it is now: a choice another window
  // saved while the dialog was open (a popup's eraser) stays; another program's change waits.
  TConfigFileLock locked;
  TConfigInfo onFile;
  onFile.AssignChanges(*appliedConfig_, *workConfig_);
  // A file that could not be written tells nobody but the person: the others would reload the
  // old settings, and the dialog stays modified so the person can try again or is asked on
  // closing.
  std::string why;
  if (!onFile.Save(&why)) {
    zorv::TZorvVclfn::ErrorBox(ResConfigNotSaved + "\n" + why);
    return false;
  }
  ConfigInfo().Assign(&onFile);
  appliedConfig_->Assign(workConfig_.get());
  const win::HWND board = THardToolBarCmd::FindBoardWindow(false);
  const win::HWND overlay = THardToolBarCmd::FindScreenMarkWindow();
  const win::HWND self = Handle();
  for (const win::HWND window : win::EnumWindows())
    if (window != board && window != overlay && window != self) win::PostMessage(window, WM_CONFIG_CHANGED, 0, 0);
  if (overlay != 0)
    win::PostMessage(overlay, WM_CONFIG_CHANGED, 0, 0);
  else if (board != 0)
    win::PostMessage(board, WM_CONFIG_CHANGED, 0, 0);
  NotifyMouseProgram();
  NotifySoftbarProgram();
  SetModified(false);
  return true;
}

void TConfigForm::NotifyMouseProgram() {
  if (const win::HWND mouse = TCommonfn::FindWindowByClass(kMouseProgramClass)) {
    win::PostMessage(mouse, WM_CONFIG_CHANGED, 0, 0);
    return;
  }
  if (workConfig_->MouseInfo()->Mode == smmeSystemDefault) return;
  const std::string program = zorv::TZorvSysfn::GetExeDir() + "Mouse.exe";
  std::error_code error;
  if (std::filesystem::is_regular_file(program, error)) zorv::TZorvSysfn::ShellOpen(program, "Mouse", kShowNoActivate);
}

void TConfigForm::NotifySoftbarProgram() {
  if (const win::HWND softbar = TCommonfn::FindWindowByClass(std::string(kSoftbarWindowClass))) {
    win::PostMessage(softbar, WM_CONFIG_CHANGED, 0, 0);
    return;
  }
  if (!workConfig_->SoftbarInfo()->NeedShow) return;
  if (const win::HWND tools = TCommonfn::FindWindowByClass(std::string(kToolSelectionWindowClass)))
    win::PostMessage(tools, WM_SOFTBAR_VISIBILITY, WindowGuard(tools), 0);
}

void TConfigForm::WMConfigChanged() {
  workConfig_->Load();
  appliedConfig_->Assign(workConfig_.get());
  LoadControls();
  RepaintPages();
}

win::LRESULT TConfigForm::WndProc(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  if (msg == WM_CONFIG_CHANGED) {
    WMConfigChanged();
    return 0;
  }
  return zorv::TBaseDialogForm::WndProc(msg, wParam, lParam);
}

void TConfigForm::ReleaseTopMost() { zorv::TZorvSysfn::SetTopMost(Handle(), false); }

void TConfigForm::RestoreTopMost() { zorv::TZorvSysfn::SetTopMost(Handle(), true); }

void TConfigForm::WithoutTopMost(const std::function<void()>& dialog) {
  ReleaseTopMost();
  struct Back {
    TConfigForm* form;
    ~Back() { form->RestoreTopMost(); }
  } back{this};
  dialog();
}

void TConfigForm::ReleaseCoverWindows() {
  for (const char* form : {"TRevealForm", "TSpotlightForm"})
    if (const win::HWND cover = TCommonfn::FindWindowByClass(coverClass(form)))
      zorv::TZorvSysfn::SetTopMost(cover, false);
}

void TConfigForm::RestoreCoverWindows() {
  for (const char* form : {"TRevealForm", "TSpotlightForm"})
    if (const win::HWND cover = TCommonfn::FindWindowByClass(coverClass(form)))
      zorv::TZorvSysfn::SetTopMost(cover, true);
}

}  // namespace annotation
