#pragma once
// The frames of the media metas (boardctrl/model/frame_metas.h): borderless forms over the
// board's canvas, each hosting one player of media_players.h: Flash (with its play, pause and
// stop bar), movie, lab simulation, animated GIF (an image control, always present) and the
// video booth. A frame whose player could not be made does nothing for play, stop, fit and
// show requests (the movie and video-booth frames do not even change their visibility), and
// its meta keeps drawing the last snapshot.

#include <memory>

#include "base/base_form.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/ui/media_players.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/image_control.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/tool_bar.h"

namespace boardctrl {

// Each media meta class makes its frames through the frame class of this module from now on.
// Every program that makes a board calls it first (the canvas, the board harness, the board
// demo and the page fuzz target do); a second call changes nothing.
void RegisterMediaFrames();

// The frame over the canvas. Made through TBaseForm::New (the frames' Create functions), so
// its controls are built before translation.
class TBaseMetaFrame : public zorv::TBaseForm, public TMetaFrame {
  ZORV_CLASS(TBaseMetaFrame, zorv::TBaseForm)

 public:
  // Borderless, parented to the owner when that is a windowed control, named "A" and a new
  // GUID's hexadecimal digits, hidden and double-buffered; linked with the meta both ways.
  TBaseMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta);

  TFrameBounds FrameBounds() const override { return {Left(), Top(), Width(), Height()}; }
  void SetFrameBounds(const TFrameBounds& bounds) override;
  // Shows or hides the frame (the base sets the form's visibility).
  void SetShown(bool visible) override { SetVisible(visible); }
  void CloseFrame() override { Close(); }

  // The meta's snapshot becomes the frame's pixels; nothing without a hosted control, without
  // a main form, or when the frame reaches past the main form's right or bottom edge (the
  // meta keeps drawing its older snapshot).
  void TakeSnapshot();

 protected:
  // The hosted control, or null without one.
  virtual vcl::TControl* HostedControl() const = 0;
  // Makes a frame of class F over the canvas, which is a windowed control (an assertion
  // otherwise), shown: the frame class registered for a meta.
  template <class F>
  static TMetaFrame* Make(platform::TObject* canvas, TBaseFrameMeta& meta) {
    F* frame = zorv::TBaseForm::New<F>(windowedCanvas(canvas), &meta);
    frame->Show();
    return frame;
  }
  friend void RegisterMediaFrames();

 private:
  static vcl::TWinControl* windowedCanvas(platform::TObject* canvas);
};

class TFlashMetaFrame : public TBaseMetaFrame {
  ZORV_CLASS(TFlashMetaFrame, TBaseMetaFrame)

 public:
  enum TPlayState { psPlaying = 0, psPaused = 1, psStopped = 2 };

  TFlashMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta);
  ~TFlashMetaFrame() override;

  TFlashPlayer* Control() const { return control_.get(); }
  TPlayState PlayState() const { return playState_; }
  bool Resume() const { return resume_; }

  // The player from the provider; without one, the control would be registered and asked for
  // once more (RegisterFlashControl never succeeds here).
  void CreateFlashControl();
  // The original copied the Flash control found beside the program into the system folder and
  // registered the copy as a COM server, running an unchecked binary with the program's rights.
  // Not done here: nothing is copied and the answer is false.
  static bool RegisterFlashControl();
  // Makes the control when missing; an existing file becomes its movie, at frame 0.
  void LoadMovie();
  void LoadMedia() override { LoadMovie(); }

  void FitControl() override;
  void MetaChanged() override;
  void StopMedia() override;
  // Hiding takes a snapshot, pauses a playing movie to resume it on showing, and frees the
  // control (a hidden Flash frame holds none); showing loads the movie on a new control.
  void SetShown(bool visible) override;

  vcl::TPanel* dkBottom;
  vcl::TRzToolbar* tbFlash;
  vcl::TRzToolButton* btnPlay;
  vcl::TRzToolButton* btnPause;
  vcl::TRzToolButton* btnStop;
  vcl::TPanel* pnlClient;
  vcl::TActionList* alFlash;
  vcl::TAction* acPlay;
  vcl::TAction* acPause;
  vcl::TAction* acStop;

 protected:
  vcl::TControl* HostedControl() const override;

 private:
  void acPlayExecute();
  void acPauseExecute();
  void acStopExecute();
  void alFlashUpdate();
  // The meta's file when it exists, else empty.
  std::string existingFile() const;
  std::unique_ptr<TFlashPlayer> control_;
  TPlayState playState_ = psStopped;
  bool resume_ = false;
};

class TMovieMetaFrame : public TBaseMetaFrame {
  ZORV_CLASS(TMovieMetaFrame, TBaseMetaFrame)

 public:
  TMovieMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta);
  ~TMovieMetaFrame() override;

  TMoviePlayer* Player() const { return player_.get(); }
  bool Resume() const { return resume_; }

  // An existing file becomes the player's URL.
  void LoadMovie();
  void LoadMedia() override { LoadMovie(); }
  // The player takes the meta's file name as its URL, whether the file exists or not; a
  // player that refuses it keeps what it had.
  void FileNameAssigned() override;

  void FitControl() override;
  void MetaChanged() override;
  void StopMedia() override;
  // Only with a player: hiding takes a snapshot and pauses a playing movie to resume it on
  // showing; the player's errors are swallowed.
  void SetShown(bool visible) override;

 protected:
  vcl::TControl* HostedControl() const override;

 private:
  std::unique_ptr<TMoviePlayer> player_;
  bool resume_ = false;
};

class TLabMetaFrame : public TBaseMetaFrame {
  ZORV_CLASS(TLabMetaFrame, TBaseMetaFrame)

 public:
  TLabMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta);
  ~TLabMetaFrame() override;

  TLabPlayer* Control() const { return control_.get(); }

  void FitControl() override;
  void StopMedia() override;

  vcl::TPopupMenu* ppEmpty;

 protected:
  vcl::TControl* HostedControl() const override;

 private:
  // The lab control takes the main form's focus whenever the frame is resized.
  void TntFrameResize();
  std::unique_ptr<TLabPlayer> control_;
  platform::win::HWND oldAppHandle_ = 0;
};

class TGifMetaFrame : public TBaseMetaFrame {
  ZORV_CLASS(TGifMetaFrame, TBaseMetaFrame)

 public:
  TGifMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta);

  // The meta's file into the image, animated; a missing or broken file, or one that is no
  // regular file, is ignored.
  void LoadGif();
  void LoadMedia() override { LoadGif(); }

  void FitControl() override;
  void MetaChanged() override;

  vcl::TPanel* pnlImage;
  vcl::TImage* imgGIF;

 protected:
  vcl::TControl* HostedControl() const override { return imgGIF; }
};

// The video booth.
class TCamorinMetaFrame : public TBaseMetaFrame {
  ZORV_CLASS(TCamorinMetaFrame, TBaseMetaFrame)

 public:
  TCamorinMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta);
  ~TCamorinMetaFrame() override;

  TCamorinPlayer* Control() const { return control_.get(); }
  bool Hidden() const { return hidden_; }

  void FitControl() override;
  void MetaChanged() override;
  // Only with a control: hiding takes a snapshot.
  void SetShown(bool visible) override;

 protected:
  vcl::TControl* HostedControl() const override;

 private:
  std::unique_ptr<TCamorinPlayer> control_;
  bool hidden_ = false;
};

}  // namespace boardctrl
