#pragma once
// The magnifier: a full-screen window shows a screen capture 1:1; the person drags a band
// around the part of interest (or clicks a point) and the view zooms onto it in 16 steps. The
// factor, the offset of the visible part and the magnified picture go back to the caller.
//
// TScreenZoomForm is the window around the arithmetic of zoom_view.h, a plain wide-string form.

#include <memory>

#include "annotation/app/logic/zoom_view.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/graphics.h"

namespace annotation {

class TScreenZoomForm : public vcl::TForm {
  ZORV_CLASS(TScreenZoomForm, vcl::TForm)
 public:
  // Shows the picture (not owned; a capture of the primary screen) over the primary screen.
  TScreenZoomForm(vcl::TComponent* owner, vcl::TBitmap& picture);
  ~TScreenZoomForm() override;

  // Runs the magnifier on the picture. On OK: zoom is the final factor, the offsets the
  // visible part's top-left corner (centre less half the visible size), the picture the
  // magnified view, result true. On cancel (Esc, a right release) the arguments stay as they
  // were and the result is false. The caller's zoom is the starting factor, with the whole
  // picture showing 1:1.
  static bool ChooseZoom(vcl::TBitmap& picture, double& zoom, double& offsetX, double& offsetY);

  const TZoomView& View() const { return view_; }
  // Shows the view at once (one step of the animation).
  void ShowView(const TZoomView& view);
  const TForZoom* Band() const { return band_.get(); }

 protected:
  void CreateParams(vcl::TCreateParams& params) override;

 private:
  void FormCreate();
  void FormKeyDown(std::uint16_t& key);
  void FormMouseDown(vcl::TMouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(vcl::TMouseButton button, int x, int y);
  void FormPaint();
  void SetZoom(double z);
  void ZoomToBand(int x, int y);

  vcl::TBitmap& picture_;
  std::unique_ptr<TForZoom> band_;
  TZoomView view_;
};

}  // namespace annotation
