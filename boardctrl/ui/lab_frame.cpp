#include "boardctrl/ui/media_frames.h"

namespace boardctrl {

ZORV_PUBLISHED(TLabMetaFrame)

TLabMetaFrame::TLabMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta) : TBaseMetaFrame(owner, meta) {
  ppEmpty = new vcl::TPopupMenu(this);
  ppEmpty->SetName("ppEmpty");
  SetPopupMenu(ppEmpty);
  OnResize = [this](platform::TObject*) { TntFrameResize(); };
  try {
    control_ = MakePlayer(MediaPlayers().Lab);
    if (!control_) return;
    control_->Control().SetParent(this);
    control_->Control().SetAlign(vcl::alClient);
    oldAppHandle_ = control_->AppHandle();
    control_->SetAppHandle(vcl::Application().Handle());
  } catch (...) {
    control_.reset();
  }
}

TLabMetaFrame::~TLabMetaFrame() {
  OnResize = nullptr;
  if (!control_) return;
  try {
    control_->SetAppHandle(oldAppHandle_);
  } catch (...) {
  }
  control_.reset();
}

vcl::TControl* TLabMetaFrame::HostedControl() const { return control_ ? &control_->Control() : nullptr; }

void TLabMetaFrame::FitControl() {
  if (!control_) return;
  control_->Resize();
  if (Visible()) TakeSnapshot();
}

void TLabMetaFrame::StopMedia() {
  if (control_) control_->StopLab();
}

void TLabMetaFrame::TntFrameResize() {
  if (!control_ || !control_->Control().CanFocus()) return;
  vcl::TCustomForm* mainForm = vcl::Application().MainForm();
  if (!mainForm) return;
  try {
    mainForm->SetActiveControl(nullptr);
    mainForm->SetActiveControl(&control_->Control());
  } catch (...) {
  }
}

}  // namespace boardctrl
