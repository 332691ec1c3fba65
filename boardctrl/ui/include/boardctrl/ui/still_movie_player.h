#pragma once
// TStillMoviePlayer: the default movie player. It decodes the first frame of its URL (FFmpeg,
// through zorv::TZorvMMfn) and paints it fitted into its client, centred on black, keeping the
// frame's proportions; a URL that does not decode shows black. It never plays: Play and a
// click on it raise OnError, so the movie frame tells the user the movie cannot be played.

#include <memory>
#include <string>

#include "boardctrl/ui/media_players.h"

namespace vcl {
class TBitmap;
}

namespace boardctrl {

class TStillMoviePlayer : public TMoviePlayer {
 public:
  TStillMoviePlayer();
  ~TStillMoviePlayer() override;

  vcl::TWinControl& Control() override;
  void Resize() override;
  void SetURL(const std::string& fileName) override;
  std::string URL() const override { return url_; }
  void SetAutoStart(bool autoStart) override { autoStart_ = autoStart; }
  void Play() override;
  void Pause() override {}
  void Stop() override {}
  int PlayState() const override { return kStopped; }
  void Close() override;

  // Whether the URL's first frame decoded.
  bool HasFrame() const { return frame_ != nullptr; }

 private:
  class TStillView;
  std::string url_;
  bool autoStart_ = true;
  std::unique_ptr<vcl::TBitmap> frame_;
  std::unique_ptr<TStillView> view_;
};

}  // namespace boardctrl
