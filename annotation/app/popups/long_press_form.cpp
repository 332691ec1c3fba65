#include "annotation/app/popups/long_press_form.h"

#include <algorithm>
#include <utility>

#include "base/gdip_fn.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/region.h"

namespace annotation {

namespace win = platform::win;
namespace gp = platform::gdiplus;

TPopupPos PlacePopup(const TPopupPlace& place, int width, int height, TPopupPos current, const win::Rect& screen,
                     const win::Rect& workArea) {
  TPopupPos pos = current;
  const int screenWidth = screen.width(), screenHeight = screen.height();
  switch (place.AnchorSide) {
    case 0:
      pos = place.AtPoint ? TPopupPos{place.X, place.Y} : TPopupPos{workArea.left, (screenHeight - height) / 2};
      break;
    case 1:
      pos = place.AtPoint ? TPopupPos{place.X - width, place.Y}
                          : TPopupPos{workArea.right - width, (screenHeight - height) / 2};
      break;
    case 2:
      pos = place.AtPoint ? TPopupPos{place.X, place.Y} : TPopupPos{(screenWidth - width) / 2, workArea.top};
      break;
    case 3:
      pos = place.AtPoint ? TPopupPos{place.X, place.Y - height}
                          : TPopupPos{(screenWidth - width) / 2, workArea.bottom - height};
      break;
    default:
      break;
  }
  pos.Top = std::min(pos.Top, workArea.bottom - height);
  pos.Left = std::min(pos.Left, workArea.right - width);
  // Near the left or top edge too: a popup partly off the screen has buttons out of reach.
  pos.Top = std::max(pos.Top, workArea.top);
  pos.Left = std::max(pos.Left, workArea.left);
  return pos;
}

ZORV_PUBLISHED(TLongPressForm)

TLongPressForm::TLongPressForm(vcl::TComponent* owner, TPopupNotices notices)
    : zorv::TBaseForm(owner), notices_(std::move(notices)) {
  SetCaption("");
  SetBorderStyle(vcl::bsNone);
  SetFormStyle(vcl::fsStayOnTop);
  tmSelfClose = new vcl::TTimer(this);
  tmSelfClose->SetEnabled(false);
  tmSelfClose->OnTimer = [this](platform::TObject*) { tmSelfCloseTimer(); };
  OnClose = [this](platform::TObject*, vcl::TCloseAction& action) {
    if (tmSelfClose->Enabled()) tmSelfClose->SetEnabled(false);
    action = vcl::caFree;
  };
}

TLongPressForm::~TLongPressForm() {
  if (auto destroyed = std::exchange(notices_.OnPopupDestroy, nullptr)) destroyed();
}

vcl::TPanel* AddPopupFramePiece(vcl::TWinControl* parent, vcl::TAlign align, vcl::TColor color) {
  auto* panel = new vcl::TPanel(parent);
  panel->SetParent(parent);
  panel->SetBevelOuter(vcl::bvNone);
  panel->SetShowCaption(false);
  panel->SetColor(color);
  if (align == vcl::alTop || align == vcl::alBottom)
    panel->SetHeight(kPopupFrameWidth);
  else
    panel->SetWidth(kPopupFrameWidth);
  panel->SetAlign(align);
  return panel;
}

void TLongPressForm::InitForm() {
  tmSelfClose->SetInterval(kSelfCloseMs);
  tmSelfClose->SetEnabled(true);
}

void TLongPressForm::CreateParams(vcl::TCreateParams& params) {
  zorv::TBaseForm::CreateParams(params);
  params.Style = (params.Style & ~(vcl::WS_CHILD | vcl::WS_GROUP | vcl::WS_TABSTOP)) | vcl::WS_POPUP;
  params.ExStyle |= vcl::WS_EX_TOPMOST | vcl::WS_EX_TOOLWINDOW | vcl::WS_EX_NOACTIVATE;
}

void TLongPressForm::ShowAtPoint(const TPopupPlace& place) {
  place_ = place;
  LayoutPopup();
  Show();
}

void TLongPressForm::LayoutPopup() {
  const TPopupPos pos =
      PlacePopup(place_, Width(), Height(), {Left(), Top()}, win::GetScreenRect(), win::GetWorkArea());
  SetBounds(pos.Left, pos.Top, Width(), Height());
  gp::Path outline;
  zorv::TZorvGDIPfn::RoundRectPath({0, 0, static_cast<float>(Width() + 1), static_cast<float>(Height() + 1)}, outline,
                                   kCornerRadius);
  const gp::Region region(outline);
  SetWindowRegion(&region);
}

void TLongPressForm::Drop() {
  notices_ = {};
  Hide();
}

void TLongPressForm::SetSelfCloseEnabled(bool enabled) {
  outsideTicks_ = 0;
  tmSelfClose->SetEnabled(enabled);
}

void TLongPressForm::tmSelfCloseTimer() {
  const win::Point p = win::GetCursorPos();
  const win::Rect r = win::GetWindowRect(Handle());
  if (r.contains(p.x, p.y)) {
    outsideTicks_ = 0;
    return;
  }
  if (++outsideTicks_ < kSelfCloseTicks) return;
  tmSelfClose->SetEnabled(false);
  Close();
}

}  // namespace annotation
