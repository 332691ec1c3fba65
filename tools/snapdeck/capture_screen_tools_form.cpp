#include "capture_screen_tools_form.h"

#include "badge_pictures.h"
#include "platform/win/screen.h"
#include "snapdeck_messages.h"

namespace snapdeck {

ZORV_PUBLISHED(TCaptureScreenToolsForm)

using namespace platform::win;

namespace {

HWND RecorderWindow() { return FindWindow(std::nullopt, kRecorderTitle); }

}  // namespace

TCaptureScreenToolsForm::TCaptureScreenToolsForm(vcl::TComponent* owner) : zorv::TBaseForm(owner) {
  SetName("CaptureScreenToolsForm");
  SetCaption("");
  SetBorderStyle(vcl::bsNone);
  SetColor(vcl::clWhite);
  SetAlphaBlend(true);
  SetAlphaBlendValue(186);
  SetBounds(GetScreenWidth() - 200, 140, 135, 102);
  MakeTopMost(*this);
  img2 = MakeBadgePicture(this, "img2", TBadgePicture::Pause, 17, 16, 50, 80);
  img1 = MakeBadgePicture(this, "img1", TBadgePicture::Resume, 17, 16, 50, 80);
  img3 = MakeBadgePicture(this, "img3", TBadgePicture::Stop, 70, 16, 50, 80);
  img1->SetVisible(false);
  img1->OnClick = [this](platform::TObject*) { img1Click(); };
  img2->OnClick = [this](platform::TObject*) { img2Click(); };
  img3->OnClick = [this](platform::TObject*) { img3Click(); };
  drag_.Attach(*this, {img1, img2, img3});
}

vcl::LRESULT TCaptureScreenToolsForm::WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) {
  if (msg == WM_STOP_RECORDING) {
    img3Click();
    return 0;
  }
  return zorv::TBaseForm::WndProc(msg, wParam, lParam);
}

void TCaptureScreenToolsForm::img2Click() {
  if (state_ != rsRecording) return;
  const HWND recorder = RecorderWindow();
  if (!recorder) return;
  SendMessage(recorder, WM_RECORDER_PAUSE, 0, 0);
  img1->SetVisible(true);
  img2->SetVisible(false);
  state_ = rsPaused;
}

void TCaptureScreenToolsForm::img1Click() {
  if (state_ != rsPaused) return;
  const HWND recorder = RecorderWindow();
  if (!recorder) return;
  SendMessage(recorder, WM_RECORDER_RESUME, 0, 0);
  img1->SetVisible(false);
  img2->SetVisible(true);
  state_ = rsRecording;
}

void TCaptureScreenToolsForm::img3Click() {
  if (state_ == rsStopped) return;
  const HWND recorder = RecorderWindow();
  if (!recorder) return;
  state_ = rsStopped;
  SendMessage(messageWindow_, WM_STOP_RECORDING, 0, 0);
  SendMessage(recorder, WM_RECORDER_STOP, 0, 0);
  SendMessage(Handle(), WM_CLOSE, 0, 0);
}

}  // namespace snapdeck
