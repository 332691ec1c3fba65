#include "annotation/app/covers/reveal_form.h"

#include <algorithm>
#include <filesystem>

#include "annotation/app/screen_tools/select_rect_form.h"
#include "annotation/app/settings/settings_picture.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/config_info.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
#include "boardctrl/model/page_reveal.h"
#include "platform/gdiplus/graphics.h"

namespace annotation {

namespace win = platform::win;

ZORV_PUBLISHED(TRevealForm)

namespace {

constexpr const char* kBkPosCaptions[5] = {"填充", "适应", "拉伸", "平铺", "居中"};

std::string SettingsFolderFile(const std::string& name) {
  return (std::filesystem::path(TConfigInfo::GetFileName()).parent_path() / name).string();
}

}  // namespace

TRevealForm::TRevealForm(vcl::TComponent* owner, win::HWND ownerWindow, std::function<void()> onCoverDestroy)
    : zorv::TBaseForm(owner),
      Menu(this, {.OnColor = [this](vcl::TColor c) { SetCoverColor(c); },
                  .OnCustomColor = [this] { acColorCustomExecute(); },
                  .OnAlpha = [this](int percent) { acAlphaExecute(percent); },
                  .OnSelectRect = [this] { acSelectRectExecute(); },
                  .OnReset = [this] { acResetExecute(); },
                  .OnExit = [this] { actExitExecute(); },
                  .OnUpdate = [this] { UpdateCoverActions(); }}),
      ownerWindow_(ownerWindow),
      onCoverDestroy_(std::move(onCoverDestroy)) {
  SetName("RevealForm");
  SetCaption("遮屏");
  SetKeyPreview(true);
  Menu.AddColors();
  acAddBkGraphic = Menu.NewAction("更改背景图片...", [this] { acAddBkGraphicExecute(); });
  acClearBkGraphic = Menu.NewAction("清除背景图片", [this] { acClearBkGraphicExecute(); });
  vcl::TMenuItem* pictures = Menu.AddSubmenu("背景图片(&P)");
  Menu.AddItem(pictures, acAddBkGraphic);
  Menu.AddItem(pictures, acClearBkGraphic);
  miBkGraphicPos = Menu.AddSubmenu("背景图显示方式");
  for (int pos = 0; pos < 5; ++pos) {
    acBkPos[pos] = Menu.NewAction(kBkPosCaptions[pos], [this, pos] { acBkPosExecute(pos); }, pos);
    Menu.AddItem(miBkGraphicPos, acBkPos[pos]);
  }
  Menu.AddTransparency();
  Menu.AddTail();
  pnlMenu = Menu.MakeMenuPanel(this);
  OpenPicDialog = new vcl::TOpenPictureDialog(this);
  OnCreate = [this](platform::TObject*) { FormCreate(); };
  OnShow = [this](platform::TObject*) { TntFormShow(); };
  OnKeyDown = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState shift) {
    Menu.KeyDown(*this, key, shift);
  };
  OnMouseDown = [this](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    FormMouseDown(b, s, x, y);
  };
  OnMouseMove = [this](platform::TObject*, vcl::TShiftState s, int x, int y) { FormMouseMove(s, x, y); };
  OnMouseUp = [this](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    FormMouseUp(b, s, x, y);
  };
  OnPaint = [this](platform::TObject*) { FormPaint(); };
}

TRevealForm::~TRevealForm() {
  if (auto notice = std::exchange(onCoverDestroy_, nullptr)) notice();
  taskbar_.Restore();
  if (sheet_) sheet_->SetControl(nullptr);
}

void TRevealForm::Free() {
  onCoverDestroy_ = nullptr;
  // Not under a handler of ours that waits in its colour or picture dialog.
  FreeUnlessInDialog();
}

void TRevealForm::CreateParams(vcl::TCreateParams& params) {
  zorv::TBaseForm::CreateParams(params);
  params.WinClassName = AnnotationWindowClass(ClassName());
  params.WndParent = ownerWindow_;
}

vcl::LRESULT TRevealForm::WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) {
  if (msg == WM_CONFIG_CHANGED) {
    ApplyCoverSettings();
    return 0;
  }
  return zorv::TBaseForm::WndProc(msg, wParam, lParam);
}

void TRevealForm::FormCreate() {
  SetUpCoverWindow(*this);
  sheet_ = std::make_unique<boardctrl::TFileBkReveal>();
  sheet_->SetControl(this);
  tmAppBar = taskbar_.Attach(*this);
  PlaceMenu();
  ApplyCoverSettings();
}

void TRevealForm::TntFormShow() {
  vcl::Application().SetTitle(Caption());
  PlaceCoverWindow(*this);
  PlaceMenu();
  SetFocus();
}

void TRevealForm::ApplyCoverSettings() {
  TConfigInfo& config = ConfigInfo();
  config.Load();
  const TRevealInfo& info = *config.RevealInfo();
  sheet_->SetRevealColor(static_cast<std::uint32_t>(info.BackColor));
  sheet_->BkGraphicPos = info.BkGraphicPos;
  sheet_->SetBkGraphicFile(info.BkGraphicFileName.empty() ? "" : SettingsFolderFile(info.BkGraphicFileName));
  ApplyCoverLook(*this, info.Alpha, info.BackColor);
}

void TRevealForm::PlaceMenu() {
  // Inside the sheet, near its bottom right corner.
  pnlMenu->SetBounds(ClientWidth() - sheet_->RevealR - pnlMenu->Width() - 70,
                     ClientHeight() - sheet_->RevealB - pnlMenu->Height(), pnlMenu->Width(), pnlMenu->Height());
}

void TRevealForm::UpdateCoverActions() {
  const TRevealInfo& info = *ConfigInfo().RevealInfo();
  Menu.CheckColorAndAlpha(info.BackColor, info.Alpha);
  const bool picture = !info.BkGraphicFileName.empty();
  acClearBkGraphic->SetEnabled(picture);
  miBkGraphicPos->SetEnabled(picture);
  for (int pos = 0; pos < 5; ++pos) {
    acBkPos[pos]->SetEnabled(picture);
    acBkPos[pos]->SetChecked(pos == info.BkGraphicPos);
  }
}

void TRevealForm::SetCoverColor(vcl::TColor color) {
  ChangeSettings([color](TConfigInfo& config) {
    config.RevealInfo()->BackColor = color;
    return true;
  });
  ApplyCoverSettings();
}

void TRevealForm::acColorCustomExecute() {
  if (const auto color = ChooseCoverColor(*this, ConfigInfo().RevealInfo()->BackColor)) SetCoverColor(*color);
}

void TRevealForm::acAlphaExecute(int percent) {
  ChangeSettings([percent](TConfigInfo& config) {
    config.RevealInfo()->Alpha = CoverAlphaOfPercent(percent);
    return true;
  });
  ApplyCoverSettings();
}

void TRevealForm::acAddBkGraphicExecute() {
  zorv::TZorvSysfn::SetTopMost(Handle(), false);
  struct TopMostAgain {
    TRevealForm* form;
    ~TopMostAgain() { zorv::TZorvSysfn::SetTopMost(form->Handle(), true); }
  } again{this};
  if (!OpenPicDialog->Execute()) return;
  vcl::Application().ProcessMessages();
  zorv::TZorvVclfn::BeginWaitCursor();
  struct CursorBack {
    ~CursorBack() { zorv::TZorvVclfn::EndWaitCursor(); }
  } back;
  // A refused or failed copy keeps the picture shown and stored.
  const std::optional<std::string> name = CopyPictureToSettingsFolder(OpenPicDialog->FileName);
  if (!name) return;
  ChangeSettings([&](TConfigInfo& config) {
    config.RevealInfo()->BkGraphicFileName = *name;
    return true;
  });
  sheet_->SetBkGraphicFile(SettingsFolderFile(*name));
  Invalidate();
}

void TRevealForm::acClearBkGraphicExecute() {
  ChangeSettings([](TConfigInfo& config) {
    config.RevealInfo()->BkGraphicFileName.clear();
    return true;
  });
  sheet_->SetBkGraphicFile("");
  Invalidate();
}

void TRevealForm::acBkPosExecute(int pos) {
  const auto value = static_cast<TBkGraphicPosEnum>(pos);
  ChangeSettings([value](TConfigInfo& config) {
    config.RevealInfo()->BkGraphicPos = value;
    return true;
  });
  sheet_->BkGraphicPos = value;
  Invalidate();
}

void TRevealForm::acSelectRectExecute() {
  Hide();
  vcl::TRect rect;
  if (TSelectRectForm::SelectRect(rect)) {
    // The selection is in screen pixels; the margins are the window's.
    const int left = rect.Left - Left(), top = rect.Top - Top();
    const int right = rect.Right - Left(), bottom = rect.Bottom - Top();
    sheet_->RevealL = std::max(0, left);
    sheet_->RevealT = std::max(0, top);
    sheet_->RevealR = std::max(0, ClientWidth() - right);
    sheet_->RevealB = std::max(0, ClientHeight() - bottom);
    PlaceMenu();
  }
  Show();
  Invalidate();
}

void TRevealForm::acResetExecute() {
  sheet_->RevealL = sheet_->RevealT = sheet_->RevealR = sheet_->RevealB = 0;
  PlaceMenu();
  Invalidate();
}

void TRevealForm::actExitExecute() {
  ExitCoverWindow(*this);
}

void TRevealForm::FormMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  pressX_ = x;
  pressY_ = y;
  sheet_->MouseDown(button, shift, x, y);
}

void TRevealForm::FormMouseMove(vcl::TShiftState shift, int x, int y) {
  sheet_->MouseMove(shift, x, y);
  if (sheet_->Dragging()) PlaceMenu();
}

void TRevealForm::FormMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  Menu.MouseRelease(*this, sheet_->Dragging(), button, pressX_, pressY_, x, y,
                    [&] { sheet_->MouseUp(button, shift, x, y); });
}

void TRevealForm::FormPaint() {
  Canvas()->WithGraphics([this](platform::gdiplus::Graphics& g) { sheet_->Draw(g); });
}

}  // namespace annotation
