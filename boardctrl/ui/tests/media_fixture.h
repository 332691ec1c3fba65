#pragma once
// The media metas' tests: the board harness with the frame metas registered, its canvas the
// application's main form (snapshots need one), virtual time for GIF animation, message
// boxes answered and recorded, and fake players that record what the frames ask of them.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "boardctrl/model/frame_metas.h"
#include "boardctrl/ui/media_frames.h"
#include "boardctrl/ui/media_players.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/core_testing/test_folder.h"
#include "platform/main_loop.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/virtual_clock.h"

namespace boardctrl::testing {

// Every call of every fake player, in order ("flash movie a.swf", "movie pause", ...).
using TPlayerLog = std::vector<std::string>;

// A player's control: a panel of one colour.
template <class Base>
class TFakePlayer : public Base {
 public:
  TFakePlayer(std::shared_ptr<TPlayerLog> log, std::string kind, vcl::TColor color)
      : log_(std::move(log)), kind_(std::move(kind)) {
    control_ = std::make_unique<vcl::TPanel>();
    control_->SetCaption("");
    control_->SetBevelOuter(vcl::bvNone);
    control_->SetColor(color);
  }
  ~TFakePlayer() override { Log("free"); }
  vcl::TWinControl& Control() override { return *control_; }
  void Resize() override { Log("resize"); }
  void Log(const std::string& call) { log_->push_back(kind_ + " " + call); }

 private:
  // Shared: a frame may free its player after the test's own members are gone.
  std::shared_ptr<TPlayerLog> log_;
  std::string kind_;
  std::unique_ptr<vcl::TPanel> control_;
};

class TFakeFlashPlayer : public TFakePlayer<TFlashPlayer> {
 public:
  explicit TFakeFlashPlayer(std::shared_ptr<TPlayerLog> log) : TFakePlayer(std::move(log), "flash", vcl::clLime) {}
  void SetMovie(const std::string& fileName) override { Log("movie " + fileName.substr(fileName.rfind('/') + 1)); }
  void GotoFrame(int frame) override { Log("goto " + std::to_string(frame)); }
  void Play() override { Log("play"); }
  void Stop() override { Log("stop"); }
};

class TFakeMoviePlayer : public TFakePlayer<TMoviePlayer> {
 public:
  explicit TFakeMoviePlayer(std::shared_ptr<TPlayerLog> log) : TFakePlayer(std::move(log), "movie", vcl::clAqua) {}
  void SetURL(const std::string& fileName) override {
    url_ = fileName;
    Log("url " + fileName.substr(fileName.rfind('/') + 1));
  }
  std::string URL() const override { return url_; }
  void SetAutoStart(bool autoStart) override { Log(autoStart ? "autostart on" : "autostart off"); }
  void Play() override {
    Log("play");
    if (Failing) throw std::runtime_error("no codec");
    state_ = kPlaying;
  }
  void Pause() override {
    Log("pause");
    if (Failing) throw std::runtime_error("no codec");
    state_ = kPaused;
  }
  void Stop() override {
    Log("stop");
    state_ = kStopped;
  }
  int PlayState() const override { return state_; }
  void Close() override { Log("close"); }
  bool Failing = false;

 private:
  std::string url_;
  int state_ = kStopped;
};

class TFakeLabPlayer : public TFakePlayer<TLabPlayer> {
 public:
  explicit TFakeLabPlayer(std::shared_ptr<TPlayerLog> log) : TFakePlayer(std::move(log), "lab", vcl::clFuchsia) {}
  platform::win::HWND AppHandle() const override { return handle_; }
  void SetAppHandle(platform::win::HWND handle) override {
    Log(handle == 77 ? "app back" : "app set");
    handle_ = handle;
  }
  void StopLab() override { Log("stop"); }

 private:
  platform::win::HWND handle_ = 77;
};

class TFakeCamorinPlayer : public TFakePlayer<TCamorinPlayer> {
 public:
  explicit TFakeCamorinPlayer(std::shared_ptr<TPlayerLog> log) : TFakePlayer(std::move(log), "booth", vcl::clYellow) {}
  void SetControlVisible(bool visible) override { Log(visible ? "visible" : "invisible"); }
};

// The form a media meta's frame is (null without a frame).
inline TBaseMetaFrame* FormOf(const TBaseFrameMeta& meta) { return static_cast<TBaseMetaFrame*>(meta.Frame()); }

class MediaTest : public BoardTest {
 protected:
  MediaTest() {
    RegisterFrameMetas();
    clock_.advance(1000);
    vcl::Application().Loop();
    // A shown, borderless 640 x 480 canvas at the screen's corner (the lab control takes its
    // focus only on a showing form).
    Canvas().SetBorderStyle(vcl::bsNone);
    Canvas().SetBounds(0, 0, 640, 480);
    Canvas().SetColor(vcl::clWhite);
    Canvas().Show();
    vcl::Application().SetMainForm(&Canvas());
  }
  ~MediaTest() override {
    // The frames go while the clock and the dialogs they may use are still here.
    Page().Clear();
    SecondPage().Clear();
    vcl::Application().SetMainForm(nullptr);
  }

  // Fake players from now on, recording into Log.
  void UseFakePlayers() {
    TMediaPlayerProvider& players = MediaPlayers();
    players.Flash = [this] { return std::make_unique<TFakeFlashPlayer>(logHolder_); };
    players.Movie = [this] {
      auto player = std::make_unique<TFakeMoviePlayer>(logHolder_);
      LastMoviePlayer = player.get();
      return player;
    };
    players.Lab = [this] { return std::make_unique<TFakeLabPlayer>(logHolder_); };
    players.Camorin = [this] { return std::make_unique<TFakeCamorinPlayer>(logHolder_); };
  }
  // A media meta of the class on the current page over the rectangle (x, y, width, height).
  template <class M>
  M& Media(std::string_view className, float x, float y, float width, float height) {
    return static_cast<M&>(*Create(className, {{x, y}, {x + width, y + height}}).Meta());
  }
  // The texts of the message boxes shown so far.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : dialogs_.MessageBoxes) texts.push_back(box.Request.Text);
    return texts;
  }
  // Moves virtual time on by `ms`, running the timers due.
  void Advance(platform::Millis ms) {
    for (platform::Millis t = 0; t < ms; t += 10) {
      clock_.advance(10);
      vcl::Application().Loop().processPending();
    }
  }

  std::shared_ptr<TPlayerLog> logHolder_ = std::make_shared<TPlayerLog>();
  TPlayerLog& Log = *logHolder_;
  TFakeMoviePlayer* LastMoviePlayer = nullptr;
  platform::testing::TestFolder Folder{"media"};

 private:
  platform::testing::ScopedEnv env_;
  bool runtimeSet_ = (env_.set("XDG_RUNTIME_DIR", Folder.path().string()), true);
  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
  vcl::TScriptedDialogService dialogs_;
  vcl::TScopedDialogService scoped_{dialogs_};
};

}  // namespace boardctrl::testing
