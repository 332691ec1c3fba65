#include "annotation/app/screen_tools/snapshot_full_form.h"

#include <algorithm>

#include "annotation/app/logic/snapshot_region.h"
#include "annotation/app/screen_tools/camera_flash.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/common_fn.h"
#include "annotation/common/hard_toolbar.h"
#include "base/image_ex.h"
#include "base/pic_fn.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/screen_object.h"
#include "platform/win/screen.h"

namespace annotation {
namespace {

namespace gp = platform::gdiplus;
namespace win = platform::win;

// The outline: a checkerboard of black and nothing, so it shows on any screen.
constexpr gp::ARGB kOutlineFore = 0xFF000000u, kOutlineBack = 0x00000000u;
constexpr float kOutlineWidth = 2;

// Shows the sibling window again when it was hidden, whatever happens in between.
class HiddenSibling {
 public:
  HiddenSibling() : window_(TCommonfn::FindWindowByClass(std::string(kSnapshotSiblingClass))) {
    visible_ = window_ && win::IsWindowVisible(window_);
  }
  ~HiddenSibling() {
    if (hidden_) win::ShowWindow(window_, win::SW_SHOW);
  }
  HiddenSibling(const HiddenSibling&) = delete;
  HiddenSibling& operator=(const HiddenSibling&) = delete;
  void Hide() {
    if (!visible_) return;
    win::ShowWindow(window_, win::SW_HIDE);
    hidden_ = true;
  }

 private:
  win::HWND window_;
  bool visible_ = false;
  bool hidden_ = false;
};

}  // namespace

ZORV_PUBLISHED(TSnapshotFullForm, prop("ResMarkHint", &Self::ResMarkHint))

TSnapshotFullForm::TSnapshotFullForm(vcl::TComponent* owner)
    : zorv::TBaseForm(owner), pen_(kOutlineFore, kOutlineBack) {
  SetName("SnapshotFullForm");
  SetCaption("");
  SetBorderStyle(vcl::bsNone);
  SetFormStyle(vcl::fsStayOnTop);
  SetCursor(vcl::crCross);
  SetDoubleBuffered(true);
  SetBounds(0, 0, win::GetScreenWidth(), win::GetScreenHeight());
  pen_.setWidth(kOutlineWidth);
  imgCamera = new vcl::TImage(this);
  imgCamera->SetName("imgCamera");
  imgCamera->SetParent(this);
  imgCamera->SetVisible(false);
  imgCamera->SetBounds(0, 0, kCameraWidth, kCameraHeight);
  {
    vcl::TBitmap camera;
    camera.SetRaster(CameraPicture(), vcl::pf32bit);
    imgCamera->Picture()->Assign(&camera);
  }
  OnMouseDown = [this](platform::TObject*, vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
    FormMouseDown(button, x, y);
  };
  OnMouseMove = [this](platform::TObject*, vcl::TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](platform::TObject*, vcl::TMouseButton button, vcl::TShiftState, int, int) {
    FormMouseUp(button);
  };
  OnPaint = [this](platform::TObject*) { FormPaint(); };
  SetKeyPreview(true);
  OnKeyDown = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState) {
    if (key == vcl::VK_ESCAPE) SetModalResult(vcl::mrCancel);
  };
  GrabScreen();
}

TSnapshotFullForm::~TSnapshotFullForm() = default;

void TSnapshotFullForm::CreateParams(vcl::TCreateParams& params) {
  zorv::TBaseForm::CreateParams(params);
  params.WinClassName = std::string(kSnapshotWindowClass);
}

vcl::LRESULT TSnapshotFullForm::WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) {
  if (msg == CM_INVALIDATE) {
    Invalidate();
    return 0;
  }
  return zorv::TBaseForm::WndProc(msg, wParam, lParam);
}

bool TSnapshotFullForm::CaptureScreen(TSnapshotModeEnum mode, zorv::TZorvImageEx& image, bool playSound,
                                      bool showCamera) {
  HiddenSibling sibling;
  std::unique_ptr<TSnapshotFullForm> form(TBaseForm::New<TSnapshotFullForm>(nullptr));
  // After the grab: a visible sibling is in the picture.
  sibling.Hide();
  if (mode != smeFullScreen) {
    form->mode_ = mode;
    form->image_ = &image;
    form->playSound_ = playSound;
    form->showCamera_ = showCamera;
    return form->ShowModal() == vcl::mrOk;
  }
  if (showCamera) {
    const win::Rect all = win::GetVirtualScreenRect();
    form->CameraFlash(vcl::TRect{all.left, all.top, all.right, all.bottom}, playSound);
  }
  image.AssignGraphic(&form->screen_, true);
  return true;
}

void TSnapshotFullForm::GrabScreen() {
  screen_.SetSize(win::GetScreenWidth(), win::GetScreenHeight());
  zorv::TZorvPicfn::CaptureScreen(screen_, true);
}

void TSnapshotFullForm::FormMouseDown(vcl::TMouseButton button, int x, int y) {
  if (button != vcl::mbLeft) return;
  points_.SetCount(1);
  points_.SetFirstPoint({static_cast<float>(x), static_cast<float>(y)});
  dragging_ = true;
  Invalidate();  // the hint goes
}

void TSnapshotFullForm::FormMouseMove(int x, int y) {
  if (dragging_) {
    const gp::PointF p{static_cast<float>(x), static_cast<float>(y)};
    if (mode_ == smePolygon) {
      points_.AddPoint(p);
    } else {
      points_.SetCount(2);
      points_.SetLastPoint(p);
    }
  }
  Invalidate();
}

void TSnapshotFullForm::FormMouseUp(vcl::TMouseButton button) {
  if (button == vcl::mbLeft)
    SetModalResult(BuildRegionAndCapture() ? vcl::mrOk : vcl::mrCancel);
  else if (button == vcl::mbRight)
    SetModalResult(vcl::mrCancel);
}

void TSnapshotFullForm::FormPaint() {
  Canvas()->WithGraphics([&](gp::Graphics& g) {
    g.drawImage(screen_.Raster(), gp::RectF{0, 0, static_cast<float>(screen_.Width()), static_cast<float>(screen_.Height())});
    if (dragging_) DrawSnapshotOutline(g, pen_, mode_, points_);
  });
  // The frozen screen would look like the desktop itself: until the marking starts, a line at
  // the top says what to do (it is no part of the picture taken).
  if (!dragging_) {
    const vcl::TRect hint = HintRect();
    Canvas()->WithGraphics([&](gp::Graphics& g) {
      vcl::FillControlRect(g, hint, static_cast<vcl::TColor>(0x303030));
      vcl::DrawControlText(g, *Font(), ResMarkHint, hint, vcl::taCenter, vcl::clWhite);
    });
  }
}

vcl::TRect TSnapshotFullForm::HintRect() const {
  constexpr int kHintWidth = 420, kHintHeight = 28;
  const int left = (Width() - kHintWidth) / 2;
  return {left, 0, left + kHintWidth, kHintHeight};
}

bool TSnapshotFullForm::BuildRegionAndCapture() {
  region_ = BuildSnapshotRegion(mode_, points_);
  if (!region_ || !image_) return false;
  if (!CaptureRegion(*region_, screen_.Raster(), *image_)) return false;
  if (showCamera_) {
    const gp::RectF b = region_->bounds();
    CameraFlash(vcl::Bounds(static_cast<int>(b.X), static_cast<int>(b.Y), static_cast<int>(b.Width), static_cast<int>(b.Height)),
                playSound_);
  }
  return true;
}

void TSnapshotFullForm::CameraFlash(const vcl::TRect& rect, bool playSound) {
  const vcl::TGraphic* camera = imgCamera->Picture()->Graphic();
  annotation::CameraFlash(rect, playSound, camera ? camera->Raster() : CameraPicture());
}

}  // namespace annotation
