#pragma once
// The players that the media frames host (frame_metas.h). On Windows they were ActiveX
// controls of other parties (the Flash control, Windows Media Player, the teaching product's
// lab and video-booth controls); here each kind is an interface, made by a provider that the
// program or a test installs. A provider that cannot make a player answers null (or throws),
// and the frame then lives without one, as the original did on a system without the control.
//
// Defaults: no Flash, lab or video-booth player; movies get TStillMoviePlayer, which shows a
// video's first frame (FFmpeg, base/mm_fn.h) and cannot play: playing raises its error event,
// so the frame tells the user that the movie cannot be played. Real playback needs an audio
// device, a media clock and controls: not here.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win/windows.h"

namespace vcl {
class TWinControl;
}

namespace boardctrl {

// What every player is: a control of its own that the frame parents and aligns.
class TMediaPlayer {
 public:
  virtual ~TMediaPlayer() = default;
  virtual vcl::TWinControl& Control() = 0;
  // The control's bounds changed: the player fits its picture to them again (the original
  // activated the ActiveX control in place once more after each resize).
  virtual void Resize() = 0;
};

class TFlashPlayer : public TMediaPlayer {
 public:
  virtual void SetMovie(const std::string& fileName) = 0;
  virtual void GotoFrame(int frame) = 0;
  virtual void Play() = 0;
  // Stops where it is: the current frame stays.
  virtual void Stop() = 0;
};

class TMoviePlayer : public TMediaPlayer {
 public:
  // Playing states as the media player reports them.
  static constexpr int kStopped = 1, kPaused = 2, kPlaying = 3;

  virtual void SetURL(const std::string& fileName) = 0;
  virtual std::string URL() const = 0;
  // Whether setting a URL starts playing.
  virtual void SetAutoStart(bool autoStart) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual int PlayState() const = 0;
  // Lets go of the media.
  virtual void Close() = 0;
  // Raised by the player when it cannot play its media.
  std::function<void()> OnError;
};

class TLabPlayer : public TMediaPlayer {
 public:
  // The window the control treats as its application's.
  virtual platform::win::HWND AppHandle() const = 0;
  virtual void SetAppHandle(platform::win::HWND handle) = 0;
  // Stops the simulation (the control's own stop method).
  virtual void StopLab() = 0;
};

class TCamorinPlayer : public TMediaPlayer {
 public:
  // The control's own visibility property (not the window's).
  virtual void SetControlVisible(bool visible) = 0;
};

struct TMediaPlayerProvider {
  std::function<std::unique_ptr<TFlashPlayer>()> Flash;
  std::function<std::unique_ptr<TMoviePlayer>()> Movie;
  std::function<std::unique_ptr<TLabPlayer>()> Lab;
  std::function<std::unique_ptr<TCamorinPlayer>()> Camorin;
};

// The process's providers (main thread), the defaults above until replaced. Tests replace
// them under a guard that puts back what was there (boardctrl/testing/scoped_media_players.h).
TMediaPlayerProvider& MediaPlayers();

// A player made by the provider, or null when it has none or making one fails.
template <class P>
std::unique_ptr<P> MakePlayer(const std::function<std::unique_ptr<P>()>& make) {
  if (!make) return nullptr;
  try {
    return make();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace boardctrl
