#include "countdown_form.h"

#include "badge_pictures.h"
#include "platform/win/screen.h"
#include "snapdeck_messages.h"

namespace snapdeck {

ZORV_PUBLISHED(TCountdownForm)

using namespace platform::win;

TCountdownForm::TCountdownForm(vcl::TComponent* owner) : zorv::TBaseForm(owner) {
  // Unnamed: a countdown keeps running when a new start begins another beside it.
  SetCaption("");
  SetBorderStyle(vcl::bsNone);
  SetColor(0x00E2A800);
  SetBounds((GetScreenWidth() - 120) / 2, (GetScreenHeight() - 73) / 2, 120, 73);
  MakeTopMost(*this);
  lblNumber = new vcl::TLabel(this);
  lblNumber->SetName("lblNumber");
  lblNumber->SetParent(this);
  lblNumber->SetAlign(vcl::alClient);
  lblNumber->SetAlignment(vcl::taCenter);
  lblNumber->SetTransparent(true);
  lblNumber->Font()->SetName("微软雅黑");
  lblNumber->Font()->SetHeight(-67);
  lblNumber->Font()->SetColor(vcl::clWhite);
  tmrCountDown = new vcl::TTimer(this);
  tmrCountDown->SetName("tmrCountDown");
  tmrCountDown->SetEnabled(false);
  tmrCountDown->SetInterval(1000);
  tmrCountDown->OnTimer = [this](platform::TObject*) { tmrCountDownTimer(); };
  OnShow = [this](platform::TObject*) { tmrCountDown->SetEnabled(true); };
}

void TCountdownForm::SetStartValue(int value) {
  number_ = value;
  lblNumber->SetCaption(std::to_string(number_));
}

void TCountdownForm::tmrCountDownTimer() {
  if (number_ != 0) {
    SetStartValue(number_ - 1);
    return;
  }
  tmrCountDown->SetEnabled(false);
  Close();
  SendMessage(messageWindow_, WM_START_RECORDING, 0, kStartRecorder);
  Release();  // once this handler has returned
}

}  // namespace snapdeck
