#include <filesystem>

#include "base/vcl_fn.h"
#include "boardctrl/model/board_texts.h"
#include "boardctrl/ui/media_frames.h"

namespace boardctrl {

ZORV_PUBLISHED(TMovieMetaFrame)

TMovieMetaFrame::TMovieMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta) : TBaseMetaFrame(owner, meta) {
  try {
    player_ = MakePlayer(MediaPlayers().Movie);
    if (!player_) return;
    vcl::TWinControl& c = player_->Control();
    c.SetParent(this);
    c.SetAlign(vcl::alClient);
    c.SetVisible(true);
    player_->SetAutoStart(false);
    player_->OnError = [] { zorv::TZorvVclfn::InfoBox(TRuvoStrs().CannotPlayMovie); };
  } catch (...) {
    player_.reset();
  }
}

TMovieMetaFrame::~TMovieMetaFrame() {
  if (!player_) return;
  try {
    player_->Close();
  } catch (...) {
  }
  try {
    player_.reset();
  } catch (...) {
  }
}

vcl::TControl* TMovieMetaFrame::HostedControl() const { return player_ ? &player_->Control() : nullptr; }

void TMovieMetaFrame::LoadMovie() {
  const auto* meta = dynamic_cast<const TMovieMeta*>(Meta());
  if (!player_ || !meta) return;
  std::error_code ec;
  if (meta->FileName().empty() || !std::filesystem::is_regular_file(meta->FileName(), ec)) return;
  player_->SetURL(meta->FileName());
}

void TMovieMetaFrame::FileNameAssigned() {
  const auto* meta = dynamic_cast<const TMovieMeta*>(Meta());
  if (!player_ || !meta) return;
  try {
    player_->SetURL(meta->FileName());
  } catch (...) {
    // A player that refuses the name keeps what it had.
  }
}

void TMovieMetaFrame::FitControl() {
  if (!player_) return;
  player_->Resize();
  if (Visible()) TakeSnapshot();
}

void TMovieMetaFrame::MetaChanged() {
  if (Visible() && player_) TakeSnapshot();
}

void TMovieMetaFrame::StopMedia() {
  if (player_) player_->Stop();
}

void TMovieMetaFrame::SetShown(bool visible) {
  if (visible == Visible() || !player_) return;
  try {
    if (visible) {
      if (resume_) {
        player_->Play();
        resume_ = false;
      }
    } else {
      TakeSnapshot();
      if (player_->PlayState() == TMoviePlayer::kPlaying) {
        resume_ = true;
        player_->Pause();
      }
    }
  } catch (...) {
    // The player's troubles do not keep the frame from showing or hiding.
  }
  TBaseMetaFrame::SetShown(visible);
}

}  // namespace boardctrl
