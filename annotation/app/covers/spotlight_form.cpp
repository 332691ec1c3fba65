#include "annotation/app/covers/spotlight_form.h"

#include "annotation/app/screen_tools/select_rect_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/config_info.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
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
    : zorv::TBaseForm(owner),
      Menu(this, {.OnColor = [this](vcl::TColor c) { SetSpotlightColor(c); },
                  .OnCustomColor = [this] { acColorCustomExecute(); },
                  .OnAlpha = [this](int percent) { acAlphaExecute(percent); },
                  .OnSelectRect = [this] { acSelectRectExecute(); },
                  .OnReset = [this] { acResetExecute(); },
                  .OnExit = [this] { actExitExecute(); },
                  .OnUpdate = [this] { UpdateCoverActions(); }}),
      ownerWindow_(ownerWindow),
      onCoverDestroy_(std::move(onCoverDestroy)) {
  SetName("SpotlightForm");
  SetCaption("聚光灯");
  SetKeyPreview(true);
  Menu.AddColors();
  Menu.AddTransparency();
  vcl::TMenuItem* shapes = Menu.AddSubmenu("形状(&S)");
  const TPViewRegionClassList& classes = PViewRegionClassList();
  for (int i = 0; i < classes.Count() && i < static_cast<int>(std::size(kShapeCaptions)); ++i) {
    const TPViewRegionClass* cls = classes.GetItems(i);
    acShapes.push_back(Menu.NewAction(kShapeCaptions[i], [this, cls] { SetSpotlightShape(*cls); }, i));
    Menu.AddItem(shapes, acShapes.back());
  }
  Menu.AddTail();
  pnlMenu = Menu.MakeMenuPanel(this);
  OnCreate = [this](platform::TObject*) { FormCreate(); };
  OnShow = [this](platform::TObject*) { TntFormShow(); };
  OnKeyDown = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState shift) {
    Menu.KeyDown(*this, key, shift);
  };
  OnMouseDown = [this](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    FormMouseDown(b, s, x, y);
  };
  OnMouseMove = [this](platform::TObject*, vcl::TShiftState s, int x, int y) { view_->MouseMove(s, x, y); };
  OnMouseUp = [this](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    FormMouseUp(b, s, x, y);
  };
  OnPaint = [this](platform::TObject*) { FormPaint(); };
}

TSpotlightForm::~TSpotlightForm() {
  if (auto notice = std::exchange(onCoverDestroy_, nullptr)) notice();
  taskbar_.Restore();
  if (view_) view_->SetControl(nullptr);
}

void TSpotlightForm::Free() {
  onCoverDestroy_ = nullptr;
  // Not under a handler of ours that waits in its colour or picture dialog.
  FreeUnlessInDialog();
}

void TSpotlightForm::CreateParams(vcl::TCreateParams& params) {
  zorv::TBaseForm::CreateParams(params);
  params.WinClassName = AnnotationWindowClass(ClassName());
  params.WndParent = ownerWindow_;
}

vcl::LRESULT TSpotlightForm::WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) {
  if (msg == WM_CONFIG_CHANGED) {
    ApplyCoverSettings();
    return 0;
  }
  return zorv::TBaseForm::WndProc(msg, wParam, lParam);
}

void TSpotlightForm::FormCreate() {
  SetUpCoverWindow(*this);
  view_ = std::make_unique<boardctrl::TRuvoPView>();
  view_->SetControl(this);
  tmAppBar = taskbar_.Attach(*this);
  ApplyCoverSettings();
}

void TSpotlightForm::TntFormShow() {
  vcl::Application().SetTitle(Caption());
  PlaceCoverWindow(*this);
  // Once, at the window's bottom right; it does not follow the hole.
  pnlMenu->SetBounds(ClientWidth() - pnlMenu->Width() - 70, ClientHeight() - pnlMenu->Height(), pnlMenu->Width(),
                     pnlMenu->Height());
  SetFocus();
}

void TSpotlightForm::ApplyCoverSettings() {
  TConfigInfo& config = ConfigInfo();
  config.Load();
  const TSpotlightInfo& info = *config.SpotlightInfo();
  view_->SetPViewColor(vcl::ColorToArgb(info.BackColor));
  view_->SetPViewRegionClass(*info.ShapeClass);
  ApplyCoverLook(*this, info.Alpha, info.BackColor);
}

void TSpotlightForm::SetSpotlightColor(vcl::TColor color) {
  ChangeSettings([color](TConfigInfo& config) {
    config.SpotlightInfo()->BackColor = color;
    return true;
  });
  ApplyCoverSettings();
}

void TSpotlightForm::SetSpotlightShape(const TPViewRegionClass& cls) {
  ChangeSettings([&cls](TConfigInfo& config) {
    config.SpotlightInfo()->ShapeClass = &cls;
    return true;
  });
  ApplyCoverSettings();
}

void TSpotlightForm::UpdateCoverActions() {
  const TSpotlightInfo& info = *ConfigInfo().SpotlightInfo();
  Menu.CheckColorAndAlpha(info.BackColor, info.Alpha);
  const TPViewRegionClassList& classes = PViewRegionClassList();
  for (vcl::TAction* action : acShapes) action->SetChecked(classes.GetItems(action->Tag()) == info.ShapeClass);
}

void TSpotlightForm::acColorCustomExecute() {
  if (const auto color = ChooseCoverColor(*this, ConfigInfo().SpotlightInfo()->BackColor)) SetSpotlightColor(*color);
}

void TSpotlightForm::acAlphaExecute(int percent) {
  ChangeSettings([percent](TConfigInfo& config) {
    config.SpotlightInfo()->Alpha = CoverAlphaOfPercent(percent);
    return true;
  });
  ApplyCoverSettings();
}

void TSpotlightForm::acSelectRectExecute() {
  Hide();
  vcl::TRect rect;
  if (TSelectRectForm::SelectRect(rect)) {
    SetSpotlightShape(PViewRegionClassOf<TRectanglePViewRegion>());
    // The selection is in screen pixels; the hole is the window's.
    view_->SetPViewRect({static_cast<float>(rect.Left - Left()), static_cast<float>(rect.Top - Top()),
                         static_cast<float>(rect.Right - rect.Left), static_cast<float>(rect.Bottom - rect.Top)});
  }
  Show();
  Invalidate();
}

void TSpotlightForm::acResetExecute() {
  // Centred on the screen, in the window's pixels.
  view_->SetPViewRect({static_cast<float>(win::GetScreenWidth() / 2 - kResetSide / 2 - Left()),
                       static_cast<float>(win::GetScreenHeight() / 2 - kResetSide / 2 - Top()),
                       static_cast<float>(kResetSide), static_cast<float>(kResetSide)});
  Invalidate();
}

void TSpotlightForm::actExitExecute() {
  ExitCoverWindow(*this);
}

void TSpotlightForm::FormMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  pressX_ = x;
  pressY_ = y;
  view_->MouseDown(button, shift, x, y);
}

void TSpotlightForm::FormMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  Menu.MouseRelease(*this, view_->Dragging(), button, pressX_, pressY_, x, y,
                    [&] { view_->MouseUp(button, shift, x, y); });
}

void TSpotlightForm::FormPaint() {
  Canvas()->WithGraphics([this](platform::gdiplus::Graphics& g) { view_->Draw(g); });
}

}  // namespace annotation
