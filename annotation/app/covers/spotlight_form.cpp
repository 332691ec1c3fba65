#include "annotation/app/covers/spotlight_form.h"

#include "annotation/common/config_info.h"
#include "boardctrl/model/page_spotlight.h"
#include "platform/gdiplus/graphics.h"
#include "platform/win/screen.h"

namespace annotation {

namespace win = platform::win;

ZORV_PUBLISHED(TSpotlightForm)

namespace {

constexpr const char* kShapeCaptions[] = {"矩形", "正方形",   "圆角矩形", "圆角正方形", "椭圆形",
                                          "圆形", "五角星",   "三角形",   "五边形",     "蝴蝶形"};

}  // namespace

TSpotlightForm::TSpotlightForm(vcl::TComponent* owner, win::HWND ownerWindow, std::function<void()> onCoverDestroy)
    : TCoverForm(owner, ownerWindow, std::move(onCoverDestroy)) {
  SetName("SpotlightForm");
  SetCaption("聚光灯");
  Menu.AddTransparency();
  vcl::TMenuItem* shapes = Menu.AddSubmenu("形状(&S)");
  const boardctrl::TPViewRegionClassList& classes = boardctrl::PViewRegionClassList();
  for (int i = 0; i < classes.Count() && i < static_cast<int>(std::size(kShapeCaptions)); ++i) {
    const boardctrl::TPViewRegionClass* cls = classes.GetItems(i);
    acShapes.push_back(Menu.NewAction(kShapeCaptions[i], [this, cls] { SetSpotlightShape(*cls); }, i));
    Menu.AddItem(shapes, acShapes.back());
  }
  FinishMenu();
}

TSpotlightForm::~TSpotlightForm() {
  if (view_) view_->SetSurface(nullptr);
}

TCoverForm::TCoverLook TSpotlightForm::CoverLookIn(TConfigInfo& config) const {
  TSpotlightInfo& info = *config.SpotlightInfo();
  return {info.Alpha, info.BackColor};
}

void TSpotlightForm::MakeCover() {
  view_ = std::make_unique<boardctrl::TRuvoPView>();
  view_->SetSurface(&CoverSurface());
}

void TSpotlightForm::ApplyOwnSettings(const TConfigInfo& config) {
  const TSpotlightInfo& info = *config.SpotlightInfo();
  view_->SetPViewColor(vcl::ColorToArgb(info.BackColor));
  view_->SetPViewRegionClass(*info.ShapeClass);
}

void TSpotlightForm::UpdateOwnActions(const TConfigInfo& config) {
  const TSpotlightInfo& info = *config.SpotlightInfo();
  const boardctrl::TPViewRegionClassList& classes = boardctrl::PViewRegionClassList();
  for (vcl::TAction* action : acShapes) action->SetChecked(classes.GetItems(action->Tag()) == info.ShapeClass);
}

void TSpotlightForm::PlaceMenu() {
  pnlMenu->SetBounds(ClientWidth() - pnlMenu->Width() - 70, ClientHeight() - pnlMenu->Height(), pnlMenu->Width(),
                     pnlMenu->Height());
}

void TSpotlightForm::SetSpotlightShape(const boardctrl::TPViewRegionClass& cls) {
  ChangeSettings([&cls](TConfigInfo& config) {
    config.SpotlightInfo()->ShapeClass = &cls;
    return true;
  });
  ApplyCoverSettings();
}

void TSpotlightForm::CoverRectChosen(const vcl::TRect& rect) {
  SetSpotlightShape(boardctrl::PViewRegionClassOf<boardctrl::TRectanglePViewRegion>());
  // The selection is in screen pixels; the hole is the window's.
  view_->SetPViewRect({static_cast<float>(rect.Left - Left()), static_cast<float>(rect.Top - Top()),
                       static_cast<float>(rect.Right - rect.Left), static_cast<float>(rect.Bottom - rect.Top)});
}

void TSpotlightForm::ResetCover() {
  // Centred on the screen, in the window's pixels.
  view_->SetPViewRect({static_cast<float>(win::GetScreenWidth() / 2 - kResetSide / 2 - Left()),
                       static_cast<float>(win::GetScreenHeight() / 2 - kResetSide / 2 - Top()),
                       static_cast<float>(kResetSide), static_cast<float>(kResetSide)});
}

void TSpotlightForm::CoverMouseDown(vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
  view_->MouseDown(static_cast<boardctrl::TMouseButton>(button), x, y);
}

void TSpotlightForm::CoverMouseMove(vcl::TShiftState shift, int x, int y) {
  view_->MouseMove(shift.Contains(vcl::ssLeft), x, y);
}

void TSpotlightForm::CoverMouseUp(vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
  view_->MouseUp(static_cast<boardctrl::TMouseButton>(button), x, y);
}

bool TSpotlightForm::CoverDragging() const { return view_->Dragging(); }

void TSpotlightForm::DrawCover(platform::gdiplus::Graphics& graphics) { view_->Draw(graphics); }

}  // namespace annotation
