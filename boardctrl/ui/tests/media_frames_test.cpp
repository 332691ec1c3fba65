#include "boardctrl/ui/media_frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/sys_fn.h"
#include "boardctrl/model/board_texts.h"
#include "boardctrl/ui/still_movie_player.h"
#include "media_fixture.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/gif_image.h"
#include "video_writer.h"

namespace boardctrl::testing {
namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;

class MediaFrames : public MediaTest {
 protected:
  // A file of that name in the test's folder.
  std::string File(const std::string& name, const std::string& content = "x") {
    const std::string path = (Folder.path() / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::vector<std::string> Enabled(TFlashMetaFrame& frame) {
    frame.alFlash->UpdateActions();
    std::vector<std::string> on;
    for (auto* a : {frame.acPlay, frame.acPause, frame.acStop})
      if (a->Enabled()) on.push_back(a->Caption());
    return on;
  }
};

TEST_F(MediaFrames, FlashPlaysPausesStopsAndResumesOnANewControlAfterBeingHidden) {
  UseFakePlayers();
  DesignData().Formats()->FlashFileName = File("lesson.swf");
  auto& flash = Media<TFlashMeta>("TFlashMeta", 100, 100, 400, 300);
  auto& frame = static_cast<TFlashMetaFrame&>(*flash.Frame());
  EXPECT_EQ(frame.PlayState(), TFlashMetaFrame::psStopped);
  EXPECT_EQ(Log, (TPlayerLog{"flash movie lesson.swf", "flash goto 0", "flash resize"}));
  EXPECT_EQ(Enabled(frame), (std::vector<std::string>{"播放"}));

  struct Step {
    const char* what;
    vcl::TAction* TFlashMetaFrame::*action;
    TFlashMetaFrame::TPlayState state;
    TPlayerLog calls;
    std::vector<std::string> enabled;
  };
  const Step steps[] = {
      {"play", &TFlashMetaFrame::acPlay, TFlashMetaFrame::psPlaying, {"flash movie lesson.swf", "flash play"}, {"暂停", "停止"}},
      {"play again", &TFlashMetaFrame::acPlay, TFlashMetaFrame::psPlaying, {}, {"暂停", "停止"}},
      {"pause", &TFlashMetaFrame::acPause, TFlashMetaFrame::psPaused, {"flash stop"}, {"播放", "停止"}},
      {"pause again", &TFlashMetaFrame::acPause, TFlashMetaFrame::psPaused, {}, {"播放", "停止"}},
      {"resume", &TFlashMetaFrame::acPlay, TFlashMetaFrame::psPlaying, {"flash movie lesson.swf", "flash play"}, {"暂停", "停止"}},
      {"stop", &TFlashMetaFrame::acStop, TFlashMetaFrame::psStopped, {"flash goto 0", "flash stop"}, {"播放"}},
      {"stop again", &TFlashMetaFrame::acStop, TFlashMetaFrame::psStopped, {}, {"播放"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Log.clear();
    (frame.*step.action)->Execute();
    EXPECT_EQ(frame.PlayState(), step.state);
    EXPECT_EQ(Log, step.calls);
    EXPECT_EQ(Enabled(frame), step.enabled);
  }

  // The tool bar's play button runs its action.
  Log.clear();
  frame.btnPlay->Click();
  EXPECT_EQ(frame.PlayState(), TFlashMetaFrame::psPlaying);

  // Hidden while playing: paused, the control freed, resuming remembered.
  Log.clear();
  frame.SetShown(false);
  EXPECT_EQ(Log, (TPlayerLog{"flash stop", "flash free"}));
  EXPECT_EQ(frame.Control(), nullptr);
  EXPECT_TRUE(frame.Resume());
  EXPECT_FALSE(frame.Visible());
  frame.SetShown(false);  // no change, nothing done
  // Shown again: a new control loads the movie and plays.
  Log.clear();
  frame.SetShown(true);
  EXPECT_EQ(Log, (TPlayerLog{"flash movie lesson.swf", "flash goto 0", "flash movie lesson.swf", "flash play"}));
  EXPECT_NE(frame.Control(), nullptr);
  EXPECT_FALSE(frame.Resume());
  EXPECT_EQ(frame.PlayState(), TFlashMetaFrame::psPlaying);
  EXPECT_TRUE(frame.Visible());
  // The canvas stops the media.
  Log.clear();
  frame.StopMedia();
  EXPECT_EQ(Log, (TPlayerLog{"flash goto 0", "flash stop"}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MediaFrames, FlashWithoutAPlayerTellsTheUserAndCopiesNoControl) {
  // A program folder holding the control file, and a system folder with its Flash folder.
  const fs::path program = Folder.path() / "program", system = Folder.path() / "system";
  fs::create_directories(program);
  fs::create_directories(system / "bin" / "Macromed" / "Flash");
  std::ofstream(program / "Flash10o.ocx") << "MZ";
  platform::testing::ScopedEnv env;
  env.set("CT_EXE_DIR", program.string()).set("CT_SYSTEM_ROOT", system.string());
  ASSERT_EQ(zorv::TZorvSysfn::GetExeDir(), program.string() + "/");
  int asked = 0;
  MediaPlayers().Flash = [&]() -> std::unique_ptr<TFlashPlayer> {
    ++asked;
    return nullptr;
  };

  DesignData().Formats()->FlashFileName = File("lesson.swf");
  auto& flash = Media<TFlashMeta>("TFlashMeta", 100, 100, 400, 300);
  auto& frame = static_cast<TFlashMetaFrame&>(*flash.Frame());
  EXPECT_FALSE(TFlashMetaFrame::RegisterFlashControl());
  EXPECT_EQ(frame.Control(), nullptr);
  EXPECT_FALSE(fs::exists(system / "bin" / "Macromed" / "Flash" / "Flash10o.ocx"));
  EXPECT_EQ(fs::directory_iterator(system / "bin" / "Macromed" / "Flash"), fs::directory_iterator());
  const int askedAtCreation = asked;
  EXPECT_GE(askedAtCreation, 1);

  frame.acPlay->Execute();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{TRuvoStrs().CannotPlayFlash}));
  EXPECT_EQ(frame.PlayState(), TFlashMetaFrame::psStopped);
  frame.acStop->Execute();
  frame.FitControl();
  EXPECT_EQ(Boxes().size(), 1u);
}

// The user works the Flash bar with the mouse: its buttons follow the actions' enabled states,
// which must follow the frame's state and the meta's file as they change.
TEST_F(MediaFrames, TheFlashBarsButtonsAnswerTheMouse) {
  const auto click = [&](vcl::TControl* button) {
    int x = button->Width() / 2, y = button->Height() / 2;
    button->ClientToScreen(x, y);  // the canvas stands at the screen's corner
    Canvas().DispatchMouseDown(vcl::mbLeft, {}, x, y);
    Canvas().DispatchMouseUp(vcl::mbLeft, {}, x, y);
  };
  UseFakePlayers();
  DesignData().Formats()->FlashFileName = File("lesson.swf");
  auto& flash = Media<TFlashMeta>("TFlashMeta", 100, 100, 400, 300);
  auto& frame = static_cast<TFlashMetaFrame&>(*flash.Frame());
  EXPECT_TRUE(frame.btnPlay->Enabled());
  EXPECT_FALSE(frame.btnPause->Enabled());
  EXPECT_FALSE(frame.btnStop->Enabled());
  const struct {
    vcl::TRzToolButton* TFlashMetaFrame::*button;
    TFlashMetaFrame::TPlayState state;
  } clicks[] = {{&TFlashMetaFrame::btnPlay, TFlashMetaFrame::psPlaying},
                {&TFlashMetaFrame::btnPause, TFlashMetaFrame::psPaused},
                {&TFlashMetaFrame::btnPlay, TFlashMetaFrame::psPlaying},
                {&TFlashMetaFrame::btnStop, TFlashMetaFrame::psStopped}};
  for (const auto& c : clicks) {
    click(frame.*c.button);
    EXPECT_EQ(frame.PlayState(), c.state);
    EXPECT_EQ(frame.btnPlay->Enabled(), c.state != TFlashMetaFrame::psPlaying);
    EXPECT_EQ(frame.btnPause->Enabled(), c.state == TFlashMetaFrame::psPlaying);
    EXPECT_EQ(frame.btnStop->Enabled(), c.state != TFlashMetaFrame::psStopped);
  }

  // A meta read from a page gets its file after its frame: play is offered once it has one.
  const std::string xml = SavePageXml(Page());
  LoadPageXml(SecondPage(), xml);
  auto& loaded = static_cast<TFlashMetaFrame&>(*static_cast<TFlashMeta*>(SecondPage().GetCont(0)->Meta())->Frame());
  EXPECT_TRUE(loaded.btnPlay->Enabled());

  // Without a player the play button tells the user why nothing plays.
  MediaPlayers().Flash = nullptr;
  Page().Clear();
  SecondPage().Clear();
  auto& bare = static_cast<TFlashMetaFrame&>(*Media<TFlashMeta>("TFlashMeta", 100, 100, 400, 300).Frame());
  click(bare.btnPlay);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{TRuvoStrs().CannotPlayFlash}));
}

TEST_F(MediaFrames, MoviePausesWhenHiddenResumesWhenShownAndSwallowsItsPlayersErrors) {
  UseFakePlayers();
  DesignData().Formats()->MovieFileName = File("film.avi");
  auto& movie = Media<TMovieMeta>("TMovieMeta", 100, 100, 400, 300);
  auto& frame = static_cast<TMovieMetaFrame&>(*movie.Frame());
  TFakeMoviePlayer& player = *LastMoviePlayer;
  EXPECT_EQ(Log, (TPlayerLog{"movie autostart off", "movie url film.avi", "movie resize"}));
  EXPECT_EQ(&player.Control(), frame.Controls(0));
  EXPECT_EQ(player.Control().Align(), vcl::alClient);

  player.Play();
  Log.clear();
  frame.SetShown(false);
  EXPECT_EQ(Log, (TPlayerLog{"movie pause"}));
  EXPECT_TRUE(frame.Resume());
  EXPECT_FALSE(frame.Visible());
  Log.clear();
  frame.SetShown(true);
  EXPECT_EQ(Log, (TPlayerLog{"movie play"}));
  EXPECT_EQ(player.PlayState(), TMoviePlayer::kPlaying);

  // A player that fails: the frame still hides and shows.
  player.Failing = true;
  frame.SetShown(false);
  EXPECT_FALSE(frame.Visible());
  EXPECT_TRUE(frame.Resume());
  frame.SetShown(true);
  EXPECT_TRUE(frame.Visible());

  // The player's error event tells the user.
  player.OnError();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{TRuvoStrs().CannotPlayMovie}));

  // A new frame: the old one's player is closed and freed, the new one placed.
  Log.clear();
  player.Failing = false;
  movie.ShowFrame();
  EXPECT_EQ(Log, (TPlayerLog{"movie close", "movie free", "movie autostart off", "movie resize", "movie url film.avi"}));

  // Assigning the meta hands the player the file name (a copy made for this board, whose
  // canvas its frame needs).
  TContainer holder;
  holder.SetBoard(this);
  holder.SetMetaClass(TMovieMeta::MetaClassInfo());
  auto& copy = static_cast<TMovieMeta&>(*holder.Meta());
  copy.SetFileName("/elsewhere/other.avi");
  Log.clear();
  movie.Assign(&copy);
  EXPECT_EQ(static_cast<TMovieMetaFrame&>(*movie.Frame()).Player()->URL(), "/elsewhere/other.avi");

}

TEST_F(MediaFrames, APageSwitchHidesAndShowsTheFramesOfThePages) {
  UseFakePlayers();
  DesignData().Formats()->FlashFileName = File("lesson.swf");
  auto& flash = Media<TFlashMeta>("TFlashMeta", 100, 100, 400, 300);
  auto& frame = static_cast<TFlashMetaFrame&>(*flash.Frame());
  frame.acPlay->Execute();
  SetCurrentPage(1);
  EXPECT_FALSE(frame.Visible());
  EXPECT_TRUE(frame.Resume());
  SetCurrentPage(0);
  EXPECT_TRUE(frame.Visible());
  EXPECT_EQ(frame.PlayState(), TFlashMetaFrame::psPlaying);
  // A frame the canvas took away is made anew when its page shows.
  SetCurrentPage(1);
  delete flash.Frame();
  EXPECT_EQ(flash.Frame(), nullptr);
  SetCurrentPage(0);
  ASSERT_NE(flash.Frame(), nullptr);
  EXPECT_TRUE(FormOf(flash)->Visible());
  EXPECT_EQ(FormOf(flash)->BoundsRect(), (vcl::TRect{116, 116, 484, 384}));
}

TEST_F(MediaFrames, WithoutAPlayerTheMovieFrameNeverChangesItsVisibility) {
  MediaPlayers().Movie = nullptr;
  auto& movie = Media<TMovieMeta>("TMovieMeta", 100, 100, 400, 300);
  TBaseMetaFrame& frame = *FormOf(movie);
  EXPECT_EQ(static_cast<TMovieMetaFrame&>(frame).Player(), nullptr);
  EXPECT_TRUE(frame.Visible());
  frame.SetShown(false);
  EXPECT_TRUE(frame.Visible());
  frame.StopMedia();
  frame.FitControl();
  EXPECT_TRUE(movie.Snapshot().isEmpty());
}

TEST_F(MediaFrames, TheStillPlayerShowsTheFirstFrameAndCannotPlay) {
  const std::string film = (Folder.path() / "film.avi").string();
  // Red on the left, blue on the right in the first frame; green afterwards.
  zorv::testing::WriteTestVideo(film, 64, 48, 3, [](int frame, int x, int) -> std::uint32_t {
    if (frame > 0) return 0x00FF00;
    return x < 32 ? 0xFF0000 : 0x0000FF;
  });
  DesignData().Formats()->MovieFileName = film;
  auto& movie = Media<TMovieMeta>("TMovieMeta", 100, 100, 160, 128);  // a 128 x 96 frame
  auto& frame = static_cast<TMovieMetaFrame&>(*movie.Frame());
  auto* player = dynamic_cast<TStillMoviePlayer*>(frame.Player());
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->HasFrame());
  EXPECT_TRUE(Boxes().empty());  // not started on loading

  // The snapshot holds the first frame, fitted into the frame.
  frame.MetaChanged();
  const gp::Bitmap& snapshot = movie.Snapshot();
  ASSERT_EQ(snapshot.width(), 128);
  SavePicture(snapshot, "still_movie_snapshot");
  const auto near = [](gp::ARGB got, gp::ARGB want) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 48) return false;
    return true;
  };
  EXPECT_TRUE(near(snapshot.pixel(20, 48), 0xFFFF0000)) << std::hex << snapshot.pixel(20, 48);
  EXPECT_TRUE(near(snapshot.pixel(108, 48), 0xFF0000FF)) << std::hex << snapshot.pixel(108, 48);
  EXPECT_EQ(player->PlayState(), TMoviePlayer::kStopped);

  // A click on it asks to play: the user is told it cannot.
  Canvas().DispatchMouseDown(vcl::mbLeft, {}, 180, 160);
  Canvas().DispatchMouseUp(vcl::mbLeft, {}, 180, 160);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{TRuvoStrs().CannotPlayMovie}));
  EXPECT_EQ(player->PlayState(), TMoviePlayer::kStopped);
}

// A frame whose player has shown nothing yet takes its snapshot when a paint draws it: a paint
// of a part of the page over the frame, away from the page's corner, draws it too.
TEST_F(MediaFrames, APaintOfAPartOverAFrameWithoutASnapshotTakesOne) {
  const std::string film = (Folder.path() / "film.avi").string();
  zorv::testing::WriteTestVideo(film, 64, 48, 1, [](int, int, int) -> std::uint32_t { return 0xFF0000; });
  DesignData().Formats()->MovieFileName = film;
  auto& movie = Media<TMovieMeta>("TMovieMeta", 100, 100, 160, 128);
  // As before the player first showed a picture (or while the frame reached past the window).
  movie.SetSnapshot(gp::Bitmap(0, 0));
  ASSERT_TRUE(movie.Snapshot().isEmpty());
  gp::Bitmap view(640, 480);
  gp::Graphics graphics(view);
  graphics.setClip(gp::RectF{150, 150, 40, 40});
  for (int i = 0; i < Page().Count(); ++i) Page().GetCont(i)->Draw(graphics, false, kPaintDraw);
  EXPECT_FALSE(movie.Snapshot().isEmpty());
}

TEST_F(MediaFrames, TheGifFramePlaysTheAnimationFrameByFrame) {
  DesignData().Formats()->GifFileName = CT_MEDIA_FIXTURES "/three_frames.gif";
  // A 40 x 30 GIF shown at its own size: the image inside the panel's 3-pixel border and
  // 1-pixel bevel.
  auto& gif = Media<TGifMeta>("TGifMeta", 100, 100, 80, 70);
  auto& frame = static_cast<TGifMetaFrame&>(*gif.Frame());
  ASSERT_EQ(frame.imgGIF->BoundsRect(), (vcl::TRect{4, 4, 44, 34}));
  EXPECT_TRUE(frame.imgGIF->Stretch());
  ASSERT_TRUE(frame.imgGIF->Animating());

  const gp::ARGB red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00A000;
  struct Step {
    platform::Millis after;
    int frame;
    gp::ARGB block, blockEdge, square;  // at (10, 10), (5, 10), (30, 20) of the picture
  };
  // Delays 0.1 s, 0.2 s, 0.3 s; the block goes back to red, the square is cleared to the
  // panel behind it; one repeat, then the last frame stays.
  const Step steps[] = {{0, 0, red, red, red},        {100, 1, blue, red, red}, {200, 2, red, red, green},
                        {300, 0, red, red, red},      {100, 1, blue, red, red}, {200, 2, red, red, green},
                        {300, 2, red, red, green}};
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    Advance(step.after);
    EXPECT_EQ(frame.imgGIF->AnimationFrame(), step.frame);
    const gp::Bitmap* pixels = Canvas().Surface();
    // The frame at (116, 116), the image 4 pixels into it.
    EXPECT_EQ(pixels->pixel(120 + 10, 120 + 10), step.block);
    EXPECT_EQ(pixels->pixel(120 + 5, 120 + 10), step.blockEdge);
    EXPECT_EQ(pixels->pixel(120 + 30, 120 + 20), step.square);
  }
  EXPECT_FALSE(frame.imgGIF->Animating());
  SavePicture(*Canvas().Surface(), "gif_frame_last");

  // Drawn while shown, the meta takes a snapshot; hidden, it draws that.
  Render(Page(), 640, 480);
  frame.SetShown(false);
  EXPECT_EQ(Canvas().Surface()->pixel(120 + 30, 120 + 20), 0xFFFFFFFFu);
  const gp::Bitmap page = Render(Page(), 640, 480);
  EXPECT_EQ(page.pixel(120 + 30, 120 + 20), green);
}

// A picture zoomed to 20,000 pixels a side on a 640 x 480 canvas: every control of its frame
// has pixels for the part the canvas shows, and that part shows the picture as a small frame
// does.
TEST_F(MediaFrames, AHugeGifFrameTakesNoMoreThanTheCanvasShows) {
  // Four 2 x 2 blocks: red, lime over blue, yellow.
  vcl::TGIFImage quadrants;
  quadrants.SetSize(4, 4);
  quadrants.GlobalColorMap() = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  vcl::TGIFFrame picture;
  picture.Width = picture.Height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.Pixels.push_back(static_cast<std::uint8_t>((y / 2) * 2 + x / 2));
  quadrants.Images().push_back(picture);
  quadrants.Modified();
  const std::string file = (Folder.path() / "quadrants.gif").string();
  quadrants.SaveToFile(file);
  DesignData().Formats()->GifFileName = file;
  const gp::ARGB colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

  struct Case {
    const char* name;
    float x, y, side;  // the meta; its frame is 32 pixels smaller
    int split;         // where the blocks meet on the canvas (both ways)
  };
  // The frame's picture starts 4 pixels in (the panel's border and bevel): the blocks meet
  // half way through the 8-pixel-smaller picture.
  const Case cases[] = {
      {"small", 100, 100, 432, 100 + 16 + 4 + 196},
      {"20,000 pixels, its middle on the canvas", -9700, -9700, 20032, -9700 + 16 + 4 + 9996},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& gif = Media<TGifMeta>("TGifMeta", c.x, c.y, c.side, c.side);
    auto& frame = static_cast<TGifMetaFrame&>(*gif.Frame());
    ASSERT_EQ(frame.Width(), int(c.side) - 32);
    const gp::Bitmap* shown = Canvas().Surface();
    ASSERT_NE(shown, nullptr);
    for (vcl::TControl* control : {static_cast<vcl::TControl*>(&frame), static_cast<vcl::TControl*>(frame.pnlImage),
                                   static_cast<vcl::TControl*>(frame.imgGIF)}) {
      SCOPED_TRACE(control->Name());
      const gp::Bitmap* pixels = control->Surface();
      ASSERT_NE(pixels, nullptr);
      EXPECT_LE(pixels->width(), Canvas().ClientWidth());
      EXPECT_LE(pixels->height(), Canvas().ClientHeight());
    }
    // The middle of each block's part on the canvas.
    for (int q = 0; q < 4; ++q) {
      const int x = q % 2 ? (c.split + 640) / 2 : c.split / 2, y = q / 2 ? (c.split + 480) / 2 : c.split / 2;
      EXPECT_EQ(Canvas().Surface()->pixel(x, y), colours[q]) << "block " << q << " at " << x << "," << y;
    }
    Page().Clear();
  }

  // Past what a bitmap can hold (40,000 pixels a side), from the canvas's middle on: the frame
  // shows nothing, and the canvas left and above it paints as before.
  const gp::ARGB pageColour = Canvas().Surface()->pixel(100, 100);
  auto& gif = Media<TGifMeta>("TGifMeta", 300, 200, 40032, 40032);
  auto& frame = static_cast<TGifMetaFrame&>(*gif.Frame());
  ASSERT_EQ(frame.Width(), 40000);
  ASSERT_NE(Canvas().Surface(), nullptr);
  for (vcl::TControl* control : {static_cast<vcl::TControl*>(&frame), static_cast<vcl::TControl*>(frame.pnlImage),
                                 static_cast<vcl::TControl*>(frame.imgGIF)})
    if (const gp::Bitmap* pixels = control->Surface()) {
      EXPECT_LE(pixels->width(), Canvas().ClientWidth()) << control->Name();
      EXPECT_LE(pixels->height(), Canvas().ClientHeight()) << control->Name();
    }
  EXPECT_EQ(Canvas().Surface()->pixel(100, 100), pageColour);
  EXPECT_EQ(Canvas().Surface()->pixel(250, 400), pageColour);
}

TEST_F(MediaFrames, AMissingOrBrokenGifIsIgnored) {
  for (const std::string& file : {(Folder.path() / "missing.gif").string(), File("broken.gif", "GIF89a\x01")}) {
    SCOPED_TRACE(file);
    DesignData().Formats()->GifFileName = file;
    auto& gif = Media<TGifMeta>("TGifMeta", 100, 100, 80, 70);
    auto& frame = static_cast<TGifMetaFrame&>(*gif.Frame());
    EXPECT_EQ(frame.imgGIF->Picture()->Graphic(), nullptr);
    EXPECT_FALSE(frame.imgGIF->Animating());
  }
}

TEST_F(MediaFrames, LabAndVideoBoothFramesWithoutControlsDoNothing) {
  auto& lab = Media<TLabMeta>("TLabMeta", 100, 100, 200, 100);
  auto& booth = Media<TCamorin>("TCamorin", 100, 300, 200, 100);
  auto& labFrame = static_cast<TLabMetaFrame&>(*lab.Frame());
  auto& boothFrame = static_cast<TCamorinMetaFrame&>(*booth.Frame());
  EXPECT_EQ(labFrame.Control(), nullptr);
  EXPECT_EQ(boothFrame.Control(), nullptr);
  for (TBaseMetaFrame* frame : {FormOf(lab), FormOf(booth)}) {
    frame->FitControl();
    frame->MetaChanged();
    frame->StopMedia();
    frame->TakeSnapshot();
  }
  boothFrame.SetShown(false);
  EXPECT_TRUE(boothFrame.Visible());
  EXPECT_FALSE(boothFrame.Hidden());
  EXPECT_TRUE(lab.Snapshot().isEmpty());
  EXPECT_TRUE(booth.Snapshot().isEmpty());
  EXPECT_EQ(labFrame.PopupMenu(), labFrame.ppEmpty);
  EXPECT_EQ(labFrame.ppEmpty->Items()->Count(), 0);
}

TEST_F(MediaFrames, LabAndVideoBoothControls) {
  UseFakePlayers();
  auto& lab = Media<TLabMeta>("TLabMeta", 100, 100, 200, 100);
  auto& booth = Media<TCamorin>("TCamorin", 100, 300, 200, 100);
  auto& labFrame = static_cast<TLabMetaFrame&>(*lab.Frame());
  auto& boothFrame = static_cast<TCamorinMetaFrame&>(*booth.Frame());
  EXPECT_EQ(labFrame.Control()->AppHandle(), vcl::Application().Handle());
  // The lab control takes the main form's focus when its frame is resized.
  EXPECT_EQ(Canvas().ActiveControl(), &labFrame.Control()->Control());
  Log.clear();
  labFrame.StopMedia();
  EXPECT_EQ(Log, (TPlayerLog{"lab stop"}));

  boothFrame.SetShown(false);
  EXPECT_TRUE(boothFrame.Hidden());
  EXPECT_FALSE(boothFrame.Visible());
  EXPECT_EQ(booth.Snapshot().width(), 168);
  boothFrame.SetShown(true);
  EXPECT_FALSE(boothFrame.Hidden());

  // Their ends: the lab control gets its own application window back.
  Log.clear();
  Page().Clear();
  EXPECT_EQ(Log, (TPlayerLog{"lab app back", "lab free", "booth free"}));
}

}  // namespace
}  // namespace boardctrl::testing
