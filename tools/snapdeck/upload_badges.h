#pragma once
// The badges after a stop: "uploading" (shown until the client reports the upload done) and
// "upload completed", which ends Snapdeck after 5 seconds or when it is closed. Plain forms:
// they are not translated.

#include "badge_drag.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"

namespace snapdeck {

class TUploadingForm : public vcl::TForm {
  ZORV_CLASS(TUploadingForm, vcl::TForm)
 public:
  // 132 x 102 at (screen width - 132, 102), borderless, white, not top-most; the picture
  // (110 x 80) at (10, 10).
  explicit TUploadingForm(vcl::TComponent* owner);
  const TBadgeDrag& Drag() const { return drag_; }

  vcl::TPaintBox* imgUploading;

 private:
  TBadgeDrag drag_;
};

class TUploadCompletedForm : public vcl::TForm {
  ZORV_CLASS(TUploadCompletedForm, vcl::TForm)
 public:
  // 132 x 114 at (screen width - 132, 114), a top-most tool window, white; the picture
  // (110 x 80) at (10, 0). Timer1 (5000 ms) starts when it is shown.
  explicit TUploadCompletedForm(vcl::TComponent* owner);
  const TBadgeDrag& Drag() const { return drag_; }

  vcl::TPaintBox* imgCompleted;
  vcl::TTimer* Timer1;

 private:
  TBadgeDrag drag_;
};

}  // namespace snapdeck
