#include "start_capture_screen_form.h"

#include "badge_pictures.h"
#include "platform/win/screen.h"
#include "snapdeck_messages.h"

namespace snapdeck {

ZORV_PUBLISHED(TStartCaptureScreenForm)

using namespace platform::win;

TStartCaptureScreenForm::TStartCaptureScreenForm(vcl::TComponent* owner) : zorv::TBaseForm(owner) {
  SetName("StartCaptureScreenForm");
  SetCaption("");
  SetBorderStyle(vcl::bsToolWindow);
  SetColor(vcl::clWhite);
  SetBounds(GetScreenWidth() - 132, 114, 132, 114);
  MakeTopMost(*this);
  img1 = MakeBadgePicture(this, "img1", TBadgePicture::StartRecording, 10, 0, 110, 80);
  img1->OnClick = [this](platform::TObject*) { img1Click(); };
  OnShow = [this](platform::TObject*) { clicked_ = false; };
  OnClose = [this](platform::TObject*, vcl::TCloseAction&) { FormClose(); };
  drag_.Attach(*this, {img1});
}

void TStartCaptureScreenForm::img1Click() {
  clicked_ = true;
  SendMessage(messageWindow_, WM_START_RECORDING, 0, kPrepareRecording);
  SendMessage(Handle(), WM_CLOSE, 0, 0);
}

void TStartCaptureScreenForm::FormClose() {
  if (!clicked_) SendMessage(messageWindow_, WM_CANCEL_RECORDING, 0, 0);
}

}  // namespace snapdeck
