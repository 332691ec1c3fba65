#include "annotation/app/covers/cover_form.h"

#include <utility>

#include "annotation/app/screen_tools/select_rect_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/config_info.h"
#include "platform/gdiplus/graphics.h"

namespace annotation {

namespace win = platform::win;

ZORV_PUBLISHED(TCoverForm)

TCoverForm::TCoverForm(vcl::TComponent* owner, win::HWND ownerWindow, std::function<void()> onCoverDestroy)
    : zorv::TBaseForm(owner),
      Menu(this, {.OnColor = [this](vcl::TColor c) { SetCoverColor(c); },
                  .OnCustomColor = [this] { acColorCustomExecute(); },
                  .OnAlpha = [this](int percent) { acAlphaExecute(percent); },
                  .OnSelectRect = [this] { acSelectRectExecute(); },
                  .OnReset =
                      [this] {
                        ResetCover();
                        Invalidate();
                      },
                  .OnExit = [this] { ExitCoverWindow(*this); },
                  .OnUpdate = [this] { UpdateCoverActions(); }}),
      ownerWindow_(ownerWindow),
      onCoverDestroy_(std::move(onCoverDestroy)) {
  SetKeyPreview(true);
  Menu.AddColors();
  OnCreate = [this](platform::TObject*) { FormCreate(); };
  OnShow = [this](platform::TObject*) { FormShow(); };
  OnKeyDown = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState shift) {
    Menu.KeyDown(*this, key, shift);
  };
  OnMouseDown = [this](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    pressX_ = x;
    pressY_ = y;
    CoverMouseDown(b, s, x, y);
  };
  OnMouseMove = [this](platform::TObject*, vcl::TShiftState s, int x, int y) { CoverMouseMove(s, x, y); };
  OnMouseUp = [this](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    FormMouseUp(b, s, x, y);
  };
  OnPaint = [this](platform::TObject*) {
    Canvas()->WithGraphics([this](platform::gdiplus::Graphics& g) { DrawCover(g); });
  };
}

TCoverForm::~TCoverForm() {
  if (auto notice = std::exchange(onCoverDestroy_, nullptr)) notice();
  taskbar_.Restore();
}

void TCoverForm::Free() {
  onCoverDestroy_ = nullptr;
  // Not under a handler of ours that waits in its colour or picture dialog.
  FreeUnlessInDialog();
}

void TCoverForm::FinishMenu() {
  Menu.AddTail();
  pnlMenu = Menu.MakeMenuPanel(this);
}

void TCoverForm::CreateParams(vcl::TCreateParams& params) {
  zorv::TBaseForm::CreateParams(params);
  params.WinClassName = AnnotationWindowClass(ClassName());
  params.WndParent = ownerWindow_;
}

vcl::LRESULT TCoverForm::WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) {
  if (msg == WM_CONFIG_CHANGED) {
    ApplyCoverSettings();
    return 0;
  }
  return zorv::TBaseForm::WndProc(msg, wParam, lParam);
}

void TCoverForm::FormCreate() {
  SetUpCoverWindow(*this, onCoverDestroy_);
  MakeCover();
  tmAppBar = taskbar_.Attach(*this);
  PlaceMenu();
  ApplyCoverSettings();
}

void TCoverForm::FormShow() {
  vcl::Application().SetTitle(Caption());
  PlaceCoverWindow(*this);
  PlaceMenu();
  SetFocus();
}

void TCoverForm::ApplyCoverSettings() {
  TConfigInfo& config = ConfigInfo();
  config.Load();
  ApplyOwnSettings(config);
  const TCoverLook look = CoverLookIn(config);
  ApplyCoverLook(*this, look.Alpha, look.BackColor);
}

void TCoverForm::UpdateCoverActions() {
  TConfigInfo& config = ConfigInfo();
  const TCoverLook look = CoverLookIn(config);
  Menu.CheckColorAndAlpha(look.BackColor, look.Alpha);
  UpdateOwnActions(config);
}

void TCoverForm::SetCoverColor(vcl::TColor color) {
  ChangeSettings([this, color](TConfigInfo& config) {
    CoverLookIn(config).BackColor = color;
    return true;
  });
  ApplyCoverSettings();
}

void TCoverForm::acColorCustomExecute() {
  if (const auto color = ChooseCoverColor(*this, CoverLookIn(ConfigInfo()).BackColor)) SetCoverColor(*color);
}

void TCoverForm::acAlphaExecute(int percent) {
  ChangeSettings([this, percent](TConfigInfo& config) {
    CoverLookIn(config).Alpha = CoverAlphaOfPercent(percent);
    return true;
  });
  ApplyCoverSettings();
}

void TCoverForm::acSelectRectExecute() {
  Hide();
  vcl::TRect rect;
  if (TSelectRectForm::SelectRect(rect)) CoverRectChosen(rect);
  Show();
  Invalidate();
}

void TCoverForm::FormMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  Menu.MouseRelease(*this, CoverDragging(), button, pressX_, pressY_, x, y,
                    [&] { CoverMouseUp(button, shift, x, y); });
}

}  // namespace annotation
