#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "badge_pictures.h"
#include "base/client_event_url.h"
#include "base/testing/params_receiver.h"
#include "base/single_instance.h"
#include "capture_screen_tools_form.h"
#include "countdown_form.h"
#include "main_form.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/image.h"
#include "platform/launcher.h"
#include "platform/locale.h"
#include "platform/main_loop.h"
#include "platform/vcl/dialogs.h"
#include "platform/virtual_clock.h"
#include "platform/win/named_objects.h"
#include "platform/win_testing/child_process.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/x11_testing/x_server.h"
#include "snapdeck_messages.h"
#include "stand_in_recorder.h"
#include "start_capture_screen_form.h"
#include "upload_badges.h"

namespace snapdeck {
namespace {

namespace fs = std::filesystem;
using namespace platform::win;
using platform::win::testing::ChildProcess;
using Params = std::vector<std::string>;

const std::string kSnapdeck = SNAPDECK_PATH;
constexpr platform::Millis kEpoch = 1'773'133'702'000;  // 2026-03-10 09:08:22 UTC

// Records what Snapdeck starts and opens; starting the recorder brings up a stand-in recorder
// in this process, which writes its lines into `recorderLines`.
class RecorderLauncher : public platform::RecordingLauncher {
 public:
  platform::StartResult startProgram(const std::vector<std::string>& argv, const std::string& workDir) override {
    platform::StartResult r = RecordingLauncher::startProgram(argv, workDir);
    if (r.ok() && !argv.empty() && fs::path(argv[0]).filename() == kRecorderFileName)
      recorder = std::make_unique<testing::TStandInRecorder>(
          std::vector<std::string>(argv.begin() + 1, argv.end()),
          [this](const std::string& line) { recorderLines.push_back(line); }, savedNotices);
    return r;
  }
  // The event URLs handed to the URL handler, without their "&Rnd=" time stamps.
  Params Urls() const {
    Params urls;
    for (const Request& r : requests())
      if (r.kind == Request::Open) urls.push_back(r.target.substr(0, r.target.find("&Rnd=")));
    return urls;
  }
  int savedNotices = 2;
  std::unique_ptr<testing::TStandInRecorder> recorder;
  Params recorderLines;
};

class Snapdeck : public platform::win::testing::FreshRuntime {
 protected:
  Snapdeck() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    fs::create_directories(app_);
    env_.set("CT_EXE_DIR", app_.string());
    std::ofstream(app_ / kRecorderFileName) << "recorder";
  }
  ~Snapdeck() override { Stop(); }

  // Ends the running Snapdeck, if any (form, recorder, loop and single-instance block).
  void Stop() {
    form_.reset();
    launcher_.recorder.reset();
    loop_.reset();
    zorv::TZorvOneApp::Close();
  }
  // A first start with these parameters, on a loop of its own: the process's main loop, which
  // Snapdeck's end quits.
  void Start(const Params& params) {
    Stop();
    loop_ = std::make_unique<platform::MainLoop>();
    launcher_.clear();
    launcher_.recorderLines.clear();
    dialogs_.MessageBoxes.clear();
    ASSERT_FALSE(zorv::TZorvOneApp::CheckOneApp(kSnapdeckGuid, params));
    form_ = std::make_unique<TMainForm>(nullptr);
    zorv::TZorvOneApp::SetParamsReceiver(form_->Handle());
  }
  // A later start's parameters, as the single-instance guard delivers them.
  void Forward(const Params& params) {
    auto block = NamedMapping::openExisting(std::string(kSnapdeckGuid) + kSnapdeckGuid, 2052);
    ASSERT_TRUE(block);
    const std::u16string text = zorv::TZorvOneApp::ParamsText(params);
    auto* bytes = static_cast<char*>(block->data());
    std::memset(bytes + 4, 0, 2048);
    std::memcpy(bytes + 4, text.data(), text.size() * 2);
    SendMessage(form_->Handle(), zorv::WM_FORWARDED_PARAMS, 0, 0);
    vcl::Application().ProcessMessages();
  }
  // Moves time on and runs what became due, and what that posted (forms freed after their
  // handlers returned).
  void Tick(platform::Millis ms) {
    clock_.advance(ms);
    vcl::Application().ProcessMessages();
    vcl::Application().ProcessMessages();
  }
  static void Click(vcl::TControl* control) {
    ASSERT_TRUE(control->Visible());
    int x = control->Width() / 2, y = control->Height() / 2;
    control->ClientToParentForm(x, y);
    vcl::TCustomForm* form = control->GetParentForm();
    form->DispatchMouseDown(vcl::mbLeft, {}, x, y);
    form->DispatchMouseUp(vcl::mbLeft, {}, x, y);
  }
  static TCountdownForm* Countdown() {
    for (vcl::TCustomForm* f : vcl::Forms())
      if (auto* c = dynamic_cast<TCountdownForm*>(f)) return c;
    return nullptr;
  }
  bool Ended() const { return loop_->quitting(); }
  // Starts a recording and runs it to the recording bar.
  void RecordTo(const std::string& platformWord, const std::string& givenPath) {
    Start({"startcapture", platformWord, givenPath});
    Click(form_->StartBadge()->img1);
    for (int i = 0; i < 6; ++i) Tick(1000);
  }
  // An event URL without its "&Rnd=" time stamp (RecorderLauncher::Urls leaves it out).
  static std::string Url(const std::string& platformWord, const std::string& type, const std::string& file) {
    return "ZorvSSO://--platform=" + platformWord + "&eventType=" + type + "&fileName=" + zorv::ClientEventValue(file);
  }

  // Recording paths lose dots and colons in their folders, so the folder must not hold any:
  // /tmp rather than the build tree, whose path may.
  platform::testing::TestFolder tmp_{"snapdeck", "/tmp"};
  fs::path app_ = tmp_ / "app/Snapdeck";
  platform::testing::ScopedEnv env_;
  platform::VirtualClock clock_{kEpoch};
  platform::ScopedClock useClock_{clock_};
  platform::ScopedFormatSettings format_{platform::FormatSettings{}};
  std::unique_ptr<platform::MainLoop> loop_;
  RecorderLauncher launcher_;
  platform::ScopedLauncher useLauncher_{launcher_};
  vcl::TScriptedDialogService dialogs_;
  vcl::TScopedDialogService useDialogs_{dialogs_};
  std::unique_ptr<TMainForm> form_;
};

enum Outcome { Idle, Ends, StartBadge, CompletionBadge };

void ExpectOutcome(Outcome outcome, bool ended, TMainForm& form) {
  EXPECT_EQ(ended, outcome == Ends);
  EXPECT_EQ(form.StartBadge() != nullptr, outcome == StartBadge);
  EXPECT_EQ(form.CompletionBadge() != nullptr, outcome == CompletionBadge);
}

struct CommandCase {
  Params params;
  Outcome own;        // as the first start's parameters
  Outcome forwarded;  // as a later start's
};

const CommandCase kCommands[] = {
    {{}, Idle, Ends},
    {{" ExitCS "}, Ends, Ends},
    {{" uploadcompleted\t"}, CompletionBadge, CompletionBadge},
    {{"uploadcompleted", "class"}, Ends, Ends},
    {{"exitcs", "class"}, Ends, Ends},
    {{" StartCapture ", " prepare ", " /v/a b.mp4 "}, StartBadge, StartBadge},
    {{"startcapture", "class"}, Ends, Ends},
    {{"recordnow", "class", "/v/a.mp4"}, Ends, Ends},
    {{"startcapture", "class", "/v/a.mp4", "x"}, Ends, Ends},
};

TEST_F(Snapdeck, OwnParametersByTable) {
  for (const CommandCase& c : kCommands) {
    SCOPED_TRACE(::testing::PrintToString(c.params));
    Start(c.params);
    ExpectOutcome(c.own, Ended(), *form_);
  }
}

TEST_F(Snapdeck, ForwardedParametersByTable) {
  for (const CommandCase& c : kCommands) {
    SCOPED_TRACE(::testing::PrintToString(c.params));
    Start({});
    ASSERT_FALSE(Ended());
    Forward(c.params);
    ExpectOutcome(c.forwarded, Ended(), *form_);
    if (c.forwarded == StartBadge) {
      EXPECT_EQ(form_->PlatformWord(), "prepare");
      EXPECT_EQ(form_->GivenPath(), "/v/a b.mp4");
    }
  }
}

TEST_F(Snapdeck, AWholeRecordingWithTheStandInRecorder) {
  // The recorder says "saved" twice, or never (then the 180 s timer reports the upload).
  for (int savedNotices : {2, 0}) {
    SCOPED_TRACE(savedNotices);
    launcher_.savedNotices = savedNotices;
    const std::string given = (tmp_ / "My.Videos/Lesson 1.mp4").string();
    const std::string video = (tmp_ / "MyVideos/Lesson 1.mp4").string();
    Start({" StartCapture ", "class", given});
    TStartCaptureScreenForm* badge = form_->StartBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(GetWindowRect(badge->Handle()), (Rect{1920 - 132, 114, 1920, 228}));
    EXPECT_TRUE(IsTopMost(badge->Handle()));

    // The click: the folder is made, the count starts at 5 and the recorder starts 6 s later.
    Click(badge->img1);
    EXPECT_FALSE(badge->Visible());
    EXPECT_TRUE(fs::is_directory(tmp_ / "MyVideos"));
    EXPECT_EQ(form_->VideoPath(), video);
    TCountdownForm* countdown = Countdown();
    ASSERT_NE(countdown, nullptr);
    std::vector<int> shown{countdown->Number()};
    for (int second = 1; second <= 5; ++second) {
      Tick(1000);
      shown.push_back(countdown->Number());
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_TRUE(launcher_.requests().empty());
    Tick(1000);
    EXPECT_EQ(Countdown(), nullptr) << "the countdown freed itself";
    const std::string recorder = app_.string() + "/vscap.exe";
    ASSERT_EQ(launcher_.requests().size(), 2u);
    EXPECT_EQ(launcher_.requests()[0].argv, (Params{recorder, recorder, "0", "0", "1920", "1080", video, "101"}));
    EXPECT_EQ(launcher_.Urls(), Params{Url("class", "startCaptureScreen", video)});
    if (savedNotices) {  // the first run: stamped 6 s after the test's start
      EXPECT_EQ(launcher_.requests()[1].target.substr(launcher_.requests()[1].target.find("&Rnd=")),
                "&Rnd=2026-03-10 09:08:28");
    }
    TCaptureScreenToolsForm* bar = form_->RecordingBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Visible());

    // Pause, resume, stop.
    Click(bar->img2);
    EXPECT_EQ(bar->State(), rsPaused);
    Click(bar->img1);
    EXPECT_EQ(bar->State(), rsRecording);
    Click(bar->img3);
    EXPECT_EQ(bar->State(), rsStopped);
    EXPECT_FALSE(bar->Visible());
    EXPECT_NE(form_->UploadingBadge(), nullptr);
    EXPECT_EQ(launcher_.recorderLines,
              (Params{"args [" + recorder + "] [0] [0] [1920] [1080] [" + video + "] [101]", "pause", "resume", "stop",
                      "saved sent " + std::to_string(savedNotices)}));
    // The upload is reported once: at the first saved notice, else when the timer runs out.
    const Params uploaded{Url("class", "startCaptureScreen", video), Url("class", "uploadMp4file", video)};
    Tick(179'999);
    EXPECT_EQ(launcher_.Urls().size(), savedNotices ? 2u : 1u);
    Tick(1);
    SendMessage(form_->Handle(), WM_RECORDING_SAVED, 0, 0);
    Tick(180'000);
    EXPECT_EQ(launcher_.Urls(), uploaded);

    // The client reports the upload done: the completion badge ends Snapdeck 5 s later.
    form_->HandleParams({"uploadcompleted"});
    EXPECT_EQ(form_->UploadingBadge(), nullptr);
    ASSERT_NE(form_->CompletionBadge(), nullptr);
    Tick(4999);
    EXPECT_FALSE(Ended());
    Tick(1);
    EXPECT_TRUE(Ended());
    EXPECT_TRUE(launcher_.recorder->Stopped());
  }
}

TEST_F(Snapdeck, TheEventsCarryThePlatformWordByTheirRule) {
  struct Case {
    std::string word, sent, uploadSent;
  } cases[] = {
      {"Class", "Class", "Class"},
      {"PREPARE", "PREPARE", "PREPARE"},
      {"preparing", "preparing", "prepare"},
      {"", "", "prepare"},
      {"a&eventType=x", "a%26eventType%3Dx", "prepare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    RecordTo(c.word, (tmp_ / "v#1/a=b.mp4").string());
    SendMessage(form_->RecordingBar()->Handle(), WM_STOP_RECORDING, 0, 0);  // as its stop button
    const std::string video = (tmp_ / "v#1/a=b.mp4").string();
    EXPECT_EQ(launcher_.Urls(),
              (Params{Url(c.sent, "startCaptureScreen", video), Url(c.uploadSent, "uploadMp4file", video)}));
  }
}

TEST_F(Snapdeck, TheStartBadgeClosedWithoutAClickCancelsAndEnds) {
  Start({"startcapture", "Class", "/v/a.mp4"});
  form_->StartBadge()->Close();
  EXPECT_EQ(launcher_.Urls(), Params{Url("Class", "notCaptureScreen", "")});
  EXPECT_TRUE(Ended());
  EXPECT_EQ(launcher_.recorder, nullptr);
}

TEST_F(Snapdeck, PathsThatCannotBeRecorded) {
  // No leading "/": the message, then the end, and no event.
  Start({"startcapture", "class", "D:\\Video\\a.mp4"});
  Click(form_->StartBadge()->img1);
  ASSERT_EQ(dialogs_.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs_.MessageBoxes[0].Request.Text, "文件路径格式错误!!!:D:\\Video\\a.mp4");
  EXPECT_TRUE(Ended());
  EXPECT_EQ(Countdown(), nullptr);
  EXPECT_TRUE(launcher_.requests().empty());

  // Not an .mp4 video: nothing happens and Snapdeck keeps running.
  Start({"startcapture", "class", (tmp_ / "v/a.avi").string()});
  Click(form_->StartBadge()->img1);
  Tick(10'000);
  EXPECT_EQ(Countdown(), nullptr);
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(launcher_.requests().empty());
  EXPECT_FALSE(fs::exists(tmp_ / "v"));
}

TEST_F(Snapdeck, AMissingRecorderIsToldAndNothingIsReported) {
  fs::remove(app_ / kRecorderFileName);
  RecordTo("class", (tmp_ / "v/a.mp4").string());
  ASSERT_EQ(dialogs_.MessageBoxes.size(), 1u);
  EXPECT_EQ(dialogs_.MessageBoxes[0].Request.Text, "123");
  EXPECT_TRUE(launcher_.requests().empty()) << "nothing started, no event";
  // The bar shows, but without a recorder window its buttons do nothing.
  TCaptureScreenToolsForm* bar = form_->RecordingBar();
  ASSERT_NE(bar, nullptr);
  Click(bar->img2);
  Click(bar->img3);
  EXPECT_EQ(bar->State(), rsRecording);
  EXPECT_EQ(form_->UploadingBadge(), nullptr);
  EXPECT_FALSE(Ended());
}

TEST_F(Snapdeck, AVideoFolderThatCannotBeMadeStillCountsDown) {
  std::ofstream(tmp_ / "file") << "in the way";
  RecordTo("class", (tmp_ / "file/sub/a.mp4").string());
  ASSERT_FALSE(launcher_.requests().empty());
  EXPECT_EQ(launcher_.requests()[0].argv[6], (tmp_ / "file/sub/a.mp4").string());
}

TEST_F(Snapdeck, BadgesByTheirPixels) {
  RecordTo("class", (tmp_ / "v/a.mp4").string());
  auto pixelAt = [](vcl::TControl* c, int x, int y) {
    vcl::TCustomForm* form = c->GetParentForm();
    c->ClientToParentForm(x, y);
    const vcl::TRect in = form->NonClientInsets();
    return form->Surface()->pixel(in.Left + x, in.Top + y) & 0xFFFFFFu;
  };
  auto rgb = [](vcl::TColor c) { return static_cast<std::uint32_t>(vcl::ColorToArgb(c)) & 0xFFFFFFu; };
  TCaptureScreenToolsForm* bar = form_->RecordingBar();
  EXPECT_EQ(pixelAt(bar, 2, 2), rgb(vcl::clWhite));
  EXPECT_EQ(pixelAt(bar->img3, 25, 40), rgb(kRecordRed)) << "stop";
  EXPECT_EQ(pixelAt(bar->img2, 15, 40), rgb(kPauseGrey)) << "pause shows while recording";
  EXPECT_EQ(bar->AlphaBlendValue(), 186);
  Click(bar->img2);
  EXPECT_EQ(pixelAt(bar->img1, 25, 40), rgb(kDoneGreen)) << "resume shows while paused";

  form_->HandleParams({"startcapture", "class", (tmp_ / "w/a.mp4").string()});
  TStartCaptureScreenForm* badge = form_->StartBadge();
  EXPECT_EQ(form_->RecordingBar(), nullptr) << "a new start badge frees the bar";
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(pixelAt(badge->img1, 55, 30), rgb(kRecordRed));
  EXPECT_EQ(pixelAt(badge, 2, 85), rgb(vcl::clWhite));
  Click(badge->img1);
  TCountdownForm* countdown = Countdown();
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(pixelAt(countdown, 3, 3), rgb(0x00E2A800));
  int white = 0;
  for (int y = 0; y < countdown->ClientHeight(); ++y)
    for (int x = 0; x < countdown->ClientWidth(); ++x) white += pixelAt(countdown, x, y) == rgb(vcl::clWhite);
  EXPECT_GT(white, 40) << "the number is drawn in white";
}

TEST_F(Snapdeck, BadgesAreDraggedByTheirSurface) {
  Start({"startcapture", "class", "/v/a.mp4"});
  TStartCaptureScreenForm* badge = form_->StartBadge();
  const int left = badge->Left(), top = badge->Top();
  badge->DispatchMouseMove({}, 5, 100);
  EXPECT_EQ(badge->Drag().Cursor(), crSizeAll);
  EXPECT_EQ(badge->Cursor(), crSizeAll) << "the form shows it";
  badge->img1->MouseMove({}, 5, 5);
  EXPECT_EQ(badge->Drag().Cursor(), crDefault);
  EXPECT_EQ(badge->Cursor(), crDefault);
  badge->DispatchMouseDown(vcl::mbLeft, {}, 5, 100);
  badge->DispatchMouseMove({}, 7, 102);
  EXPECT_EQ(badge->Left(), left) << "under 3 pixels: no move";
  badge->DispatchMouseMove({}, 25, 90);
  EXPECT_EQ(badge->Left(), left + 20);
  EXPECT_EQ(badge->Top(), top - 10);
  badge->DispatchMouseUp(vcl::mbLeft, {}, 25, 90);
  badge->DispatchMouseMove({}, 60, 100);
  EXPECT_EQ(badge->Left(), left + 20) << "released";
  badge->DispatchMouseDown(vcl::mbRight, {}, 5, 100);
  badge->DispatchMouseMove({}, 60, 100);
  EXPECT_EQ(badge->Left(), left + 20) << "only the left button drags";
}

// Whether the X server shows a top-level window (a badge).
bool ShowsAWindow(platform::x11::testing::XServer& server) {
  xcb_connection_t* c = server.connection();
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(c, xcb_query_tree(c, server.root()), nullptr), &std::free);
  if (!tree) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr), &std::free);
    if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) return true;
  }
  return false;
}

TEST_F(Snapdeck, WithoutTheProjectsFontsTheBadgesStillPaintTheirText) {
  platform::x11::testing::XServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  env_.set("DISPLAY", server.name());
  // Fonts as a program run without its fonts configuration finds them: neither the badges'
  // family nor the default one.
  const fs::path conf = tmp_ / "fonts.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                         "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                         "  <cachedir>" << (tmp_ / "fontcache").string() << "</cachedir>\n</fontconfig>\n";
  env_.set("FONTCONFIG_FILE", conf.string());
  ChildProcess first({kSnapdeck, "uploadcompleted"});
  ASSERT_TRUE(zorv::testing::WaitForParamsReceiver(kSnapdeckGuid));
  // Each look is a round trip to the server; the bound only ends a program that never shows.
  for (int look = 0; look < 200'000 && !ShowsAWindow(server); ++look) server.sync();
  ASSERT_TRUE(ShowsAWindow(server)) << "the completion badge shows";
  ChildProcess ending({kSnapdeck, "exitcs"});
  EXPECT_EQ(ending.wait(), 0);
  EXPECT_EQ(first.wait(), 0) << "the badge painted";
}

TEST_F(Snapdeck, ASecondStartHandsItsWordsToTheRunningSnapdeck) {
  ChildProcess first({kSnapdeck});
  ASSERT_TRUE(zorv::testing::WaitForParamsReceiver(kSnapdeckGuid));
  ChildProcess second({kSnapdeck, "exitcs"});
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(first.wait(), 0);
  ChildProcess idle({kSnapdeck});
  ASSERT_TRUE(zorv::testing::WaitForParamsReceiver(kSnapdeckGuid));
  // Help and the version are answered by the start itself, not handed over (an unknown word
  // would end the running copy).
  for (const char* option : {"--help", "--version"}) {
    ChildProcess asked({kSnapdeck, option}, ChildProcess::StdoutAndStderr);
    EXPECT_EQ(asked.wait(), 0);
    const std::optional<std::string> said = asked.readLine();
    EXPECT_EQ(said.value_or("").rfind(option == std::string("--help") ? "Usage: snapdeck" : "snapdeck ", 0), 0u)
        << said.value_or("");
  }
  EXPECT_EQ(idle.waitFor(0), std::nullopt) << "the running copy still runs";
  ChildProcess four({kSnapdeck, "a", "b", "c", "d"});
  EXPECT_EQ(four.wait(), 0);
  EXPECT_EQ(idle.wait(), 0);
}

// Started where it cannot tell where its own file lies (no /proc, no path it was started by),
// the program takes its libraries, pictures and language files from no folder: it says why
// and ends with 1 before it starts anything.
TEST(SnapdeckStart, WithoutItsOwnPathItDoesNotStart) {
  platform::testing::TestFolder folder("snapdeck-no-own-path");
  const auto program = platform::win::testing::RunWithoutOwnPath(NO_OWN_PATH_PRELOAD, folder.path().string(), {kSnapdeck, "uploadcompleted"});
  EXPECT_EQ(program.exitCode, 1) << program.said;
  EXPECT_NE(program.said.find("snapdeck: cannot tell where this program lies"), std::string::npos) << program.said;
}

}  // namespace
}  // namespace snapdeck
