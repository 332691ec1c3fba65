#include "mouse_catcher.h"

#include <algorithm>

#include "platform/vcl/color.h"

namespace hubdeck {

ZORV_PUBLISHED(TBK)

namespace {

namespace win = platform::win;

constexpr win::UINT WM_SETFOCUS = 0x0007;

}  // namespace

TBK::TBK(vcl::TComponent* owner, int left, int top, int width, int height, int screenMode, win::HWND markedAreaWindow,
         bool localTreatment, TLog log)
    : zorv::TBaseForm(owner),
      log_(std::move(log)),
      left_(left),
      top_(top),
      width_(width),
      height_(height),
      screenMode_(screenMode),
      markedAreaWindow_(markedAreaWindow),
      localTreatment_(localTreatment) {
  SetName("BK");
  SetBorderStyle(vcl::bsNone);
  // Stay-on-top, so on X it is an override-redirect window like the overlay, just below it
  // (shown before it): a managed one would be framed by the window manager in a full-screen
  // frame that hides every update below the marking and takes the clicks of the strip the
  // overlay leaves uncovered.
  SetFormStyle(vcl::fsStayOnTop);
  SetColor(vcl::clSilver);
  SetAlphaBlend(true);
  SetAlphaBlendValue(1);
  const TExitMarkingMenu menu = MakeExitMarkingMenu(*this, [this] {
    if (OnExitMarking) OnExitMarking(this);
  });
  pm_MarkScreen = menu.pm_MarkScreen;
  sptbxtm1 = menu.sptbxtm1;
  ac_List = menu.ac_List;
  act1 = menu.act1;

  OnCreate = [this](platform::TObject*) { TntFormCreate(); };
  OnShow = [this](platform::TObject*) { FormShow(); };
  OnKeyDown = [this](platform::TObject*, std::uint16_t&, vcl::TShiftState) { FormKeyDown(); };
  OnMouseDown = [this](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    TntFormMouseDown(b, s, x, y);
  };
  OnMouseMove = [this](platform::TObject* sender, vcl::TShiftState s, int x, int y) {
    if (OnCatchMouseMove) OnCatchMouseMove(sender, s, x, y);
  };
  OnMouseUp = [this](platform::TObject* sender, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    if (OnCatchMouseUp) OnCatchMouseUp(sender, b, s, x, y);
  };
}

void TBK::CreateParams(vcl::TCreateParams& params) {
  zorv::TBaseForm::CreateParams(params);
  // A press does not activate it: being top-most here, it would come above the overlay.
  params.ExStyle |= vcl::WS_EX_NOACTIVATE;
}

void TBK::TntFormCreate() {
  SetBorderStyle(vcl::bsNone);
  if (markedAreaWindow_ && win::IsWindow(markedAreaWindow_)) {
    const win::Rect r = win::GetWindowRect(markedAreaWindow_);
    SetBounds(r.left, r.top, r.width(), r.height());
  } else {
    SetBounds(left_, top_, std::max(0, width_), std::max(0, height_));
  }
}

void TBK::FormShow() {
  // (The application window, hidden on Windows here, is never shown.)
  vcl::SetWindowLong(Handle(), vcl::GWL_EXSTYLE,
                     vcl::GetWindowLong(Handle(), vcl::GWL_EXSTYLE) & ~vcl::WS_EX_TOOLWINDOW);
}

void TBK::FormKeyDown() {
  // The window below the catcher gets the focus message (the keys are not the overlay's).
  const std::vector<win::HWND> windows = win::EnumWindows();
  auto self = std::find(windows.begin(), windows.end(), Handle());
  if (self != windows.end() && self + 1 != windows.end()) win::SendMessage(*(self + 1), WM_SETFOCUS, 0, 0);
}

void TBK::TntFormMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  if (button == vcl::mbRight) {
    log_(" (TBK.TntFormMouseDown) RightDown!!!");
    ClientToScreen(x, y);
    pm_MarkScreen->SetPopupComponent(this);
    pm_MarkScreen->Popup(x, y);
    return;
  }
  if (OnCatchMouseDown) OnCatchMouseDown(this, button, shift, x, y);
}

}  // namespace hubdeck
