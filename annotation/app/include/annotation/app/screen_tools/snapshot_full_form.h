#pragma once
// The screen snapshot: the whole primary screen at once, or a rectangle, ellipse, heart or free
// shape the person marks on a frozen picture of the screen; what lies outside the shape is
// transparent. A camera picture flashes over what was taken, after a shutter sound when asked.
//
// TSnapshotFullForm is the frozen-screen window of the marking modes. Its window class is the
// plain "TSnapshotFullForm.UnicodeClass", which the main form looks for to close a snapshot
// left open.

#include <memory>
#include <optional>

#include "annotation/common/config_info.h"
#include "base/base_form.h"
#include "base/locus_pen.h"
#include "base/point_f_list.h"
#include "platform/gdiplus/region.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/image_control.h"

namespace zorv {
class TZorvImageEx;
}

namespace annotation {

// The sibling program's window that is hidden while a snapshot is marked (it is in the picture
// when it was visible at the grab).
inline constexpr std::string_view kSnapshotSiblingClass = "{768A1807-A7F4-4D6E-903E-3ED0B0E37EBB}.UnicodeClass";

class TSnapshotFullForm : public zorv::TBaseForm {
  ZORV_CLASS(TSnapshotFullForm, zorv::TBaseForm)
 public:
  // Grabs the primary screen.
  explicit TSnapshotFullForm(vcl::TComponent* owner = nullptr);
  ~TSnapshotFullForm() override;

  // Takes a snapshot into `image`: smeFullScreen the primary screen at once (after the camera
  // flash over all monitors when `showCamera`), the other modes the shape the person marks
  // with a left drag (a right click or Esc cancels; until the drag starts a hint at the top of
  // the frozen screen says so). True when a picture was put into the image.
  static bool CaptureScreen(TSnapshotModeEnum mode, zorv::TZorvImageEx& image, bool playSound, bool showCamera);

  const vcl::TBitmap& ScreenPicture() const { return screen_; }
  const zorv::TZorvPointFList& Points() const { return points_; }
  vcl::TImage* imgCamera;
  std::string ResMarkHint = "拖动鼠标选取抓图区域，按 Esc 键或单击右键取消";

 protected:
  vcl::LRESULT WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) override;
  void CreateParams(vcl::TCreateParams& params) override;

 private:
  void GrabScreen();
  void FormMouseDown(vcl::TMouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(vcl::TMouseButton button);
  void FormPaint();
  // Where the hint of the marking is drawn, at the top of the screen.
  vcl::TRect HintRect() const;
  bool BuildRegionAndCapture();
  void CameraFlash(const vcl::TRect& rect, bool playSound);

  vcl::TBitmap screen_;
  zorv::TZorvLocusPen pen_;
  zorv::TZorvPointFList points_;
  bool dragging_ = false;
  TSnapshotModeEnum mode_ = smeRectangle;
  zorv::TZorvImageEx* image_ = nullptr;
  bool playSound_ = false;
  bool showCamera_ = false;
  std::optional<platform::gdiplus::Region> region_;
};

}  // namespace annotation
