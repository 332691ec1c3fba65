#include "boardctrl/ui/media_frames.h"

#include <algorithm>
#include <cstdint>

#include "base/str_fn.h"
#include "platform/assert.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/forms.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

void RegisterMediaFrames() {
  RegisterFrameClass(TFlashMeta::MetaClassInfo(), &TBaseMetaFrame::Make<TFlashMetaFrame>);
  RegisterFrameClass(TGifMeta::MetaClassInfo(), &TBaseMetaFrame::Make<TGifMetaFrame>);
  RegisterFrameClass(TMovieMeta::MetaClassInfo(), &TBaseMetaFrame::Make<TMovieMetaFrame>);
  RegisterFrameClass(TLabMeta::MetaClassInfo(), &TBaseMetaFrame::Make<TLabMetaFrame>);
  RegisterFrameClass(TCamorin::MetaClassInfo(), &TBaseMetaFrame::Make<TCamorinMetaFrame>);
}

ZORV_PUBLISHED(TBaseMetaFrame)

TBaseMetaFrame::TBaseMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta) : zorv::TBaseForm(owner), TMetaFrame(meta) {
  SetBorderStyle(vcl::bsNone);
  if (auto* canvas = dynamic_cast<vcl::TWinControl*>(owner)) SetParent(canvas);
  std::string name = "A" + zorv::TZorvStrfn::NewGUIDText();
  std::erase_if(name, [](char c) { return c == '{' || c == '}' || c == '-'; });
  SetName(name);
  SetVisible(false);
  SetDoubleBuffered(true);
}

vcl::TWinControl* TBaseMetaFrame::windowedCanvas(platform::TObject* canvas) {
  auto* control = dynamic_cast<vcl::TWinControl*>(canvas);
  ZORV_ASSERT(control != nullptr, "media frames are made over a windowed control");
  return control;
}

void TBaseMetaFrame::SetFrameBounds(const TFrameBounds& bounds) {
  SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void TBaseMetaFrame::TakeSnapshot() {
  const vcl::TControl* control = HostedControl();
  if (!control || !Meta()) return;
  const vcl::TCustomForm* mainForm = vcl::Application().MainForm();
  if (!mainForm) return;
  int x = 0, y = 0;
  control->ClientToScreen(x, y);
  // A frame reaching past the main form would copy what lies outside it.
  const vcl::TRect main = mainForm->BoundsRect();
  if (std::int64_t{x} + Width() > main.Right || std::int64_t{y} + Height() > main.Bottom) return;
  const gp::Bitmap* pixels = Surface();
  if (!pixels) return;
  // A frame partly out of the canvas's view has pixels only for the part that can be seen:
  // the older snapshot stays.
  const vcl::TPoint origin = SurfaceOrigin();
  if (origin.X != 0 || origin.Y != 0 || pixels->width() != Width() || pixels->height() != Height()) return;
  Meta()->SetSnapshot(*pixels);
}

}  // namespace boardctrl
