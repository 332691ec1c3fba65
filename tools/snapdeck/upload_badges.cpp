#include "upload_badges.h"

#include "badge_pictures.h"
#include "platform/win/screen.h"

namespace snapdeck {

ZORV_PUBLISHED(TUploadingForm)
ZORV_PUBLISHED(TUploadCompletedForm)

using namespace platform::win;

TUploadingForm::TUploadingForm(vcl::TComponent* owner) : vcl::TForm(owner) {
  SetName("UploadingForm");
  SetCaption("");
  SetBorderStyle(vcl::bsNone);
  SetColor(vcl::clWhite);
  SetBounds(GetScreenWidth() - 132, 102, 132, 102);
  imgUploading = MakeBadgePicture(this, "imgUploading", TBadgePicture::Uploading, 10, 10, 110, 80);
  drag_.Attach(*this, {imgUploading});
  DoCreate();
}

TUploadCompletedForm::TUploadCompletedForm(vcl::TComponent* owner) : vcl::TForm(owner) {
  SetName("UploadCompletedForm");
  SetCaption("");
  SetBorderStyle(vcl::bsToolWindow);
  SetColor(vcl::clWhite);
  SetBounds(GetScreenWidth() - 132, 114, 132, 114);
  MakeTopMost(*this);
  imgCompleted = MakeBadgePicture(this, "imgCompleted", TBadgePicture::UploadCompleted, 10, 0, 110, 80);
  Timer1 = new vcl::TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(5000);
  // Snapdeck's work is done once the client has the video: the badge ends the program.
  Timer1->OnTimer = [this](platform::TObject*) {
    Timer1->SetEnabled(false);
    vcl::Application().Terminate();
  };
  OnShow = [this](platform::TObject*) { Timer1->SetEnabled(true); };
  OnClose = [](platform::TObject*, vcl::TCloseAction&) { vcl::Application().Terminate(); };
  drag_.Attach(*this, {imgCompleted});
  DoCreate();
}

}  // namespace snapdeck
