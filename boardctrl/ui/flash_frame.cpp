#include <filesystem>

#include "base/vcl_fn.h"
#include "boardctrl/model/board_texts.h"
#include "boardctrl/ui/media_frames.h"

namespace boardctrl {

ZORV_PUBLISHED(TFlashMetaFrame)

TFlashMetaFrame::TFlashMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta) : TBaseMetaFrame(owner, meta) {
  alFlash = new vcl::TActionList(this);
  alFlash->SetName("alFlash");
  // The bar's buttons show their actions' enabled states, which nothing updates at idle time:
  // they are updated after each action, when the movie loads and when the meta changes.
  const auto action = [this](const char* name, const char* caption, void (TFlashMetaFrame::*run)()) {
    auto* a = new vcl::TAction(this);
    a->SetName(name);
    a->SetCaption(caption);
    a->SetActionList(alFlash);
    a->OnExecute = [this, run](platform::TObject*) {
      (this->*run)();
      alFlash->UpdateActions();
    };
    return a;
  };
  acPlay = action("acPlay", "播放", &TFlashMetaFrame::acPlayExecute);
  acPause = action("acPause", "暂停", &TFlashMetaFrame::acPauseExecute);
  acStop = action("acStop", "停止", &TFlashMetaFrame::acStopExecute);
  alFlash->OnUpdate = [this](vcl::TBasicAction*, bool& handled) {
    alFlashUpdate();
    handled = true;
  };

  dkBottom = new vcl::TPanel(this);
  dkBottom->SetName("dkBottom");
  dkBottom->SetParent(this);
  dkBottom->SetCaption("");
  dkBottom->SetBevelOuter(vcl::bvNone);
  dkBottom->SetHeight(27);
  dkBottom->SetAlign(vcl::alBottom);
  tbFlash = new vcl::TRzToolbar(this);
  tbFlash->SetName("tbFlash");
  tbFlash->SetParent(dkBottom);
  tbFlash->SetAlign(vcl::alClient);
  const auto button = [this](const char* name, vcl::TAction* a) {
    auto* b = new vcl::TRzToolButton(this);
    b->SetName(name);
    b->SetParent(tbFlash);
    b->SetShowCaption(true);
    b->SetAction(a);
    return b;
  };
  btnPlay = button("btnPlay", acPlay);
  btnPause = button("btnPause", acPause);
  btnStop = button("btnStop", acStop);

  pnlClient = new vcl::TPanel(this);
  pnlClient->SetName("pnlClient");
  pnlClient->SetParent(this);
  pnlClient->SetCaption("");
  pnlClient->SetBevelOuter(vcl::bvNone);
  pnlClient->SetColor(vcl::clWhite);
  pnlClient->SetAlign(vcl::alClient);

  CreateFlashControl();
  playState_ = psStopped;
  alFlash->UpdateActions();
}

TFlashMetaFrame::~TFlashMetaFrame() = default;

vcl::TControl* TFlashMetaFrame::HostedControl() const { return control_ ? &control_->Control() : nullptr; }

void TFlashMetaFrame::CreateFlashControl() {
  control_ = MakePlayer(MediaPlayers().Flash);
  if (!control_ && RegisterFlashControl()) control_ = MakePlayer(MediaPlayers().Flash);
  if (!control_) return;
  vcl::TWinControl& c = control_->Control();
  c.SetParent(pnlClient);
  c.SetAlign(vcl::alClient);
  c.SetVisible(true);
  c.SetTabStop(false);
}

bool TFlashMetaFrame::RegisterFlashControl() { return false; }

std::string TFlashMetaFrame::existingFile() const {
  const auto* meta = dynamic_cast<const TFlashMeta*>(Meta());
  if (!meta || meta->FileName.empty()) return {};
  std::error_code ec;
  return std::filesystem::is_regular_file(meta->FileName, ec) ? meta->FileName : std::string();
}

void TFlashMetaFrame::LoadMovie() {
  if (!control_) CreateFlashControl();
  const std::string file = existingFile();
  if (control_ && !file.empty()) {
    control_->SetMovie(file);
    control_->GotoFrame(0);
  }
  // The meta's file may be new.
  alFlash->UpdateActions();
}

void TFlashMetaFrame::acPlayExecute() {
  if (!control_) {
    zorv::TZorvVclfn::InfoBox(TRuvoStrs().CannotPlayFlash);
    return;
  }
  if (playState_ == psPlaying) return;
  const std::string file = existingFile();
  if (file.empty()) return;
  control_->SetMovie(file);
  control_->Play();
  control_->Control().SetAlign(vcl::alClient);
  pnlClient->AlignControls();
  playState_ = psPlaying;
}

void TFlashMetaFrame::acPauseExecute() {
  if (!control_ || playState_ != psPlaying) return;
  control_->Stop();  // holds the current frame
  playState_ = psPaused;
}

void TFlashMetaFrame::acStopExecute() {
  if (!control_ || playState_ == psStopped) return;
  control_->GotoFrame(0);
  control_->Stop();
  playState_ = psStopped;
}

void TFlashMetaFrame::alFlashUpdate() {
  const auto* meta = dynamic_cast<const TFlashMeta*>(Meta());
  acPlay->SetEnabled(playState_ != psPlaying && meta && !meta->FileName.empty());
  acPause->SetEnabled(playState_ == psPlaying);
  acStop->SetEnabled(playState_ != psStopped);
}

void TFlashMetaFrame::FitControl() {
  if (!control_) return;
  control_->Resize();
  if (Visible()) TakeSnapshot();
}

void TFlashMetaFrame::MetaChanged() {
  alFlash->UpdateActions();
  if (Visible()) TakeSnapshot();
}

void TFlashMetaFrame::StopMedia() { acStop->Execute(); }

void TFlashMetaFrame::SetShown(bool visible) {
  if (visible == Visible()) return;
  if (visible) {
    LoadMovie();
    if (resume_) {
      acPlay->Execute();
      resume_ = false;
    }
  } else {
    TakeSnapshot();
    if (playState_ == psPlaying) {
      resume_ = true;
      acPause->Execute();
    }
    control_.reset();
  }
  TBaseMetaFrame::SetShown(visible);
}

}  // namespace boardctrl
