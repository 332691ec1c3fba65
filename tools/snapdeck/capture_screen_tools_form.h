#pragma once
// The recording bar: a small half-transparent top-most strip with pause (img2), resume (img1,
// in the same place) and stop (img3). Each button drives the recorder's window, found by its
// title; while there is none the buttons do nothing. Stop also tells the main form, which shows
// the uploading badge.

#include "badge_drag.h"
#include "base/base_form.h"
#include "platform/win/windows.h"

namespace snapdeck {

enum TRecordingState { rsStopped = 0, rsRecording = 1, rsPaused = 2 };

class TCaptureScreenToolsForm : public zorv::TBaseForm {
  ZORV_CLASS(TCaptureScreenToolsForm, zorv::TBaseForm)
 public:
  // 135 x 102 at (screen width - 200, 140), white, alpha 186; pictures 50 x 80: img1 and img2
  // at (17, 16), img3 at (70, 16). Starts recording: img2 and img3 shown, img1 hidden.
  explicit TCaptureScreenToolsForm(vcl::TComponent* owner);

  void SetMessageWindow(platform::win::HWND window) { messageWindow_ = window; }
  TRecordingState State() const { return state_; }
  const TBadgeDrag& Drag() const { return drag_; }

  vcl::TPaintBox* img1;
  vcl::TPaintBox* img2;
  vcl::TPaintBox* img3;

 protected:
  vcl::LRESULT WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) override;

 private:
  void img1Click();
  void img2Click();
  void img3Click();

  platform::win::HWND messageWindow_ = 0;
  TRecordingState state_ = rsRecording;
  TBadgeDrag drag_;
};

}  // namespace snapdeck
