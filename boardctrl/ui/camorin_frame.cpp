#include "boardctrl/ui/media_frames.h"

namespace boardctrl {

ZORV_PUBLISHED(TCamorinMetaFrame)

TCamorinMetaFrame::TCamorinMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta) : TBaseMetaFrame(owner, meta) {
  try {
    control_ = MakePlayer(MediaPlayers().Camorin);
    if (!control_) return;
    control_->Control().SetParent(this);
    control_->Control().SetAlign(vcl::alClient);
    control_->SetControlVisible(true);
  } catch (...) {
    control_.reset();
  }
}

TCamorinMetaFrame::~TCamorinMetaFrame() {
  try {
    control_.reset();
  } catch (...) {
  }
}

vcl::TControl* TCamorinMetaFrame::HostedControl() const { return control_ ? &control_->Control() : nullptr; }

void TCamorinMetaFrame::FitControl() {
  if (control_ && Visible()) TakeSnapshot();
}

void TCamorinMetaFrame::MetaChanged() {
  if (Visible()) TakeSnapshot();
}

void TCamorinMetaFrame::SetShown(bool visible) {
  if (visible == Visible() || !control_) return;
  if (visible) {
    hidden_ = false;
  } else {
    try {
      TakeSnapshot();
    } catch (...) {
    }
    hidden_ = true;
  }
  TBaseMetaFrame::SetShown(visible);
}

}  // namespace boardctrl
