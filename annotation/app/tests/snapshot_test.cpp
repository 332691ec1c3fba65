#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "annotation/app/logic/snapshot_region.h"
#include "annotation/app/main_form.h"
#include "annotation/app/screen_tools/camera_flash.h"
#include "annotation/app/screen_tools/snapshot_full_form.h"
#include "annotation/common/hard_toolbar.h"
#include "base/gdip_fn.h"
#include "base/image_ex.h"
#include "base/point_f_list.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/path.h"
#include "platform/sound/recording_wave_player.h"
#include "platform/win/screen.h"
#include "screen_tools_fixture.h"

namespace annotation::testing {
namespace {

namespace win = platform::win;

class Snapshot : public ScreenTools {
 protected:
  bool Capture(TSnapshotModeEnum mode, bool playSound = false, bool showCamera = false) {
    return TSnapshotFullForm::CaptureScreen(mode, image_, playSound, showCamera);
  }
  zorv::TZorvImageEx image_;
};

// A press, each move, a release: the points exactly as given.
std::function<void()> Marking(std::vector<std::pair<int, int>> points) {
  return [points] {
    vcl::SendMouseDown(vcl::mbLeft, points.front().first, points.front().second);
    for (std::size_t i = 1; i < points.size(); ++i) vcl::SendMouseMove(points[i].first, points[i].second);
    vcl::SendMouseUp(vcl::mbLeft, points.back().first, points.back().second);
  };
}

// Every pixel of the picture whose neighbours' centres all lie inside the shape is the
// desktop's at (left, top) + the pixel; every one whose neighbours all lie outside is
// transparent. Pixels within a pixel of the edge may be either.
void ExpectCutTo(const gp::Bitmap& picture, const gp::Path& shape, int left, int top) {
  const int w = picture.width(), h = picture.height();
  // Whether each pixel centre is in the shape, with a border of one pixel around the picture.
  std::vector<char> in(static_cast<std::size_t>((w + 2) * (h + 2)));
  for (int y = -1; y <= h; ++y)
    for (int x = -1; x <= w; ++x) in[(y + 1) * (w + 2) + x + 1] = shape.isVisible({left + x + 0.5f, top + y + 0.5f});
  int inside = 0, outside = 0, wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int count = 0;
      for (int dy = 0; dy <= 2; ++dy)
        for (int dx = 0; dx <= 2; ++dx) count += in[(y + dy) * (w + 2) + x + dx];
      const gp::ARGB p = picture.pixel(x, y);
      if (count == 9) {
        ++inside;
        wrong += p != Labelled(left + x, top + y);
      } else if (count == 0) {
        ++outside;
        wrong += (p >> 24) != 0;
      }
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(inside, 0);
  EXPECT_GT(outside, 0);
}

TEST_F(Snapshot, EachShapeIsCutFromTheFrozenScreen) {
  struct Case {
    const char* name;
    TSnapshotModeEnum mode;
    std::vector<std::pair<int, int>> points;
    vcl::TRect box;
  } cases[] = {
      {"rectangle dragged up and left", smeRectangle, {{300, 200}, {200, 120}, {100, 50}}, {100, 50, 300, 200}},
      {"ellipse", smeEllipse, {{100, 100}, {250, 200}}, {100, 100, 250, 200}},
      {"heart", smeHeartShape, {{600, 200}, {700, 300}, {750, 350}}, {600, 200, 750, 350}},
      {"three-point free shape", smePolygon, {{100, 100}, {250, 100}, {175, 250}}, {100, 100, 250, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive(Marking(c.points));
    ASSERT_TRUE(Capture(c.mode));
    const gp::Bitmap& picture = image_.GetGPImage();
    SavePicture(picture, std::string("snapshot_") + platform::EnumInfoOf<TSnapshotModeEnum>().NameOf(c.mode) + ".png");
    const gp::RectF box{float(c.box.Left), float(c.box.Top), float(c.box.Width()), float(c.box.Height())};
    // The heart's curves bulge a little past the dragged rectangle; the picture holds them.
    vcl::TRect taken = c.box;
    if (c.mode == smeHeartShape) {
      gp::Path heart;
      zorv::TZorvGDIPfn::ShapePath(box, heart);
      const gp::RectF b = gp::Region(heart).bounds();
      taken = vcl::Rect(int(std::floor(b.X)), int(std::floor(b.Y)), int(std::ceil(b.X + b.Width)),
                        int(std::ceil(b.Y + b.Height)));
      EXPECT_LE(taken.Width(), c.box.Width() + 4);
      EXPECT_LE(taken.Height(), c.box.Height() + 4);
    }
    ASSERT_EQ(picture.width(), taken.Width());
    ASSERT_EQ(picture.height(), taken.Height());
    gp::Path shape;
    switch (c.mode) {
      case smeRectangle: {
        // Every pixel is the source's.
        int wrong = 0;
        for (int y = 0; y < picture.height(); ++y)
          for (int x = 0; x < picture.width(); ++x) wrong += picture.pixel(x, y) != Labelled(100 + x, 50 + y);
        EXPECT_EQ(wrong, 0);
        continue;
      }
      case smeEllipse: shape.addEllipse(box); break;
      case smeHeartShape: zorv::TZorvGDIPfn::ShapePath(box, shape); break;
      default: {
        const gp::PointF triangle[] = {{100, 100}, {250, 100}, {175, 250}};
        shape.addPolygon(triangle);
      }
    }
    ExpectCutTo(picture, shape, taken.Left, taken.Top);
  }
}

TEST_F(Snapshot, TooLittleMarkedTakesNothing) {
  struct Case {
    const char* name;
    TSnapshotModeEnum mode;
    std::function<void()> input;
  } cases[] = {
      {"a free shape of two points", smePolygon, Marking({{100, 100}, {400, 300}})},
      {"a rectangle of the press point only", smeRectangle, Marking({{100, 100}})},
      {"a heart of the press point only", smeHeartShape, Marking({{100, 100}})},
      {"a rectangle of no width", smeRectangle, Marking({{100, 100}, {100, 300}})},
      {"an ellipse of no height", smeEllipse, Marking({{100, 100}, {300, 100}})},
      {"a right click", smeRectangle, [] { vcl::SendMouseClick(vcl::mbRight, 100, 100); }},
      {"Esc", smeRectangle, [] { vcl::SendKeyDown(vcl::VK_ESCAPE); }},
      {"Esc during a free shape", smePolygon,
       [] {
         vcl::SendMouseDown(vcl::mbLeft, 100, 100);
         vcl::SendMouseMove(300, 300);
         vcl::SendMouseMove(200, 400);
         vcl::SendKeyDown(vcl::VK_ESCAPE);
       }},
      {"a right click during a drag", smeRectangle,
       [] {
         vcl::SendMouseDown(vcl::mbLeft, 100, 100);
         vcl::SendMouseMove(300, 300);
         vcl::SendMouseClick(vcl::mbRight, 300, 300);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_.Clear();
    Drive(c.input);
    EXPECT_FALSE(Capture(c.mode, true, true));
    EXPECT_TRUE(image_.IsEmpty());
    vcl::SendMouseUp(vcl::mbLeft, 0, 0);
  }
  EXPECT_TRUE(clock_.Sleeps.empty());  // no flash
}

TEST_F(Snapshot, TheFrozenScreenSaysWhatToDoUntilTheMarkingStarts) {
  Drive([] {
    const gp::Bitmap before = vcl::CaptureScreen();
    // Unlike the desktop: a line at the top centre tells how to mark and how to cancel.
    int differ = 0;
    for (int x = 760; x < 1160; ++x) differ += before.pixel(x, 14) != Labelled(x, 14);
    EXPECT_GT(differ, 300);
    vcl::SendMouseDown(vcl::mbLeft, 100, 100);
    vcl::SendMouseMove(300, 200);
    const gp::Bitmap marking = vcl::CaptureScreen();
    EXPECT_EQ(marking.pixel(960, 14), Labelled(960, 14)) << "gone once the marking starts";
    vcl::SendMouseClick(vcl::mbRight, 300, 200);
  });
  EXPECT_FALSE(Capture(smeRectangle));
}

TEST_F(Snapshot, TheOutlineIsDrawnOnTheFrozenScreenWhileMarking) {
  Drive([] {
    vcl::SendMouseDown(vcl::mbLeft, 100, 100);
    vcl::SendMouseMove(300, 200);
    const gp::Bitmap shown = vcl::CaptureScreen();
    // The frame shows black (its checkerboard's other colour lets the screen through).
    int black = 0, screen = 0;
    for (int x = 110; x < 290; ++x) {
      black += shown.pixel(x, 100) == 0xFF000000u;
      screen += shown.pixel(x, 100) == Labelled(x, 100);
    }
    EXPECT_GT(black, 40);
    EXPECT_GT(screen, 40);
    EXPECT_EQ(shown.pixel(200, 150), Labelled(200, 150));
    EXPECT_NE(win::FindWindow(std::string(kSnapshotWindowClass)), 0u);
    vcl::SendMouseClick(vcl::mbRight, 300, 200);
  });
  EXPECT_FALSE(Capture(smeRectangle));
}

TEST_F(Snapshot, FullScreenWithoutCameraIsTheScreenAtOnce) {
  int shown = 0;
  vcl::Application().OnModalBegin = [&](platform::TObject*) { ++shown; };
  ASSERT_TRUE(Capture(smeFullScreen, true, false));
  vcl::Application().OnModalBegin = nullptr;
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(modalRuns_, 0);
  EXPECT_TRUE(clock_.Sleeps.empty());
  const gp::Bitmap& picture = image_.GetGPImage();
  ASSERT_EQ(picture.width(), kScreenWidth);
  ASSERT_EQ(picture.height(), kScreenHeight);
  for (const auto& [x, y] : {std::pair{0, 0}, {1919, 1079}, {1234, 567}}) EXPECT_EQ(picture.pixel(x, y), Labelled(x, y));
}

// The flash as the test sees it while the flash waits: the top-most window of this process and
// what the screen shows there.
struct Flash {
  platform::Millis ms = 0;
  vcl::TRect bounds;
  bool showsCamera = false;
};

class CameraFlashes : public Snapshot {
 protected:
  CameraFlashes() {
    clock_.OnSleep = [this](platform::Millis ms) {
      for (vcl::TCustomForm* form : vcl::Forms())
        if (form->Visible() && form->Width() == kCameraWidth && form->Height() == kCameraHeight) {
          Flash f{ms, form->BoundsRect()};
          const gp::Bitmap* pixels = form->Surface();
          f.showsCamera = pixels && pixels->pixel(48, 37) == CameraPicture().pixel(48, 37) &&
                          pixels->pixel(10, 5) == CameraPicture().pixel(10, 5);
          flashes_.push_back(f);
        }
    };
  }
  std::vector<Flash> flashes_;
};

TEST_F(CameraFlashes, OverTheMarkedRegionWithTheShutterOnlyWhereThereIsWaveOutput) {
  struct Case {
    const char* name;
    bool hasOutput, playSound;
    std::size_t sounds;
  } cases[] = {
      {"sound on, a device", true, true, 1},
      {"sound on, no device", false, true, 0},
      {"sound off", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flashes_.clear();
    platform::sound::RecordingWavePlayer player(c.hasOutput);
    Drive(Marking({{100, 50}, {301, 251}}));
    ASSERT_TRUE(Capture(smeEllipse, c.playSound, true));
    ASSERT_EQ(flashes_.size(), 1u);
    EXPECT_EQ(flashes_[0].ms, kCameraFlashMs);
    // Centred on (100, 50)-(301, 251).
    EXPECT_EQ(flashes_[0].bounds, vcl::Bounds(100 + (201 - 97) / 2, 50 + (201 - 65) / 2, 97, 65));
    EXPECT_TRUE(flashes_[0].showsCamera);
    const auto sounds = player.PlayedSounds();
    ASSERT_EQ(sounds.size(), c.sounds);
    if (!sounds.empty()) {
      EXPECT_TRUE(sounds[0].Wait);
      EXPECT_EQ(sounds[0].Wave, ShutterSound());
      EXPECT_TRUE(platform::sound::ParseWave(sounds[0].Wave));
    }
  }
  // Gone once the snapshot returns.
  for (vcl::TCustomForm* form : vcl::Forms()) EXPECT_FALSE(form->Visible()) << form->Name();
}

TEST_F(CameraFlashes, FullScreenFlashesOnTheWholeDesktopButTakesThePrimaryScreen) {
  platform::testing::ScopedEnv env;
  env.set("CT_EXTRA_MONITORS", "1280x1024-1280+0");
  ASSERT_EQ(win::GetMonitors().size(), 2u);
  platform::sound::RecordingWavePlayer player;
  ASSERT_TRUE(Capture(smeFullScreen, false, true));
  ASSERT_EQ(flashes_.size(), 1u);
  // The desktop runs from (-1280, 0) to (1920, 1080).
  EXPECT_EQ(flashes_[0].bounds, vcl::Bounds(-1280 + (3200 - 97) / 2, (1080 - 65) / 2, 97, 65));
  EXPECT_TRUE(player.PlayedSounds().empty());
  EXPECT_EQ(image_.GetWidth(), kScreenWidth);
  EXPECT_EQ(image_.GetHeight(), kScreenHeight);
  // Taken before the flash showed.
  EXPECT_EQ(image_.GetGPImage().pixel(960, 540), Labelled(960, 540));
}

// A sibling program's window of the class the snapshot hides, painted red.
class SiblingWindow : public vcl::TForm {
 public:
  SiblingWindow() {
    SetBorderStyle(vcl::bsNone);
    SetColor(vcl::clRed);
    SetBounds(1000, 100, 200, 100);
    Show();
  }

 protected:
  void CreateParams(vcl::TCreateParams& params) override {
    vcl::TForm::CreateParams(params);
    params.WinClassName = std::string(kSnapshotSiblingClass);
  }
};

TEST_F(Snapshot, TheSiblingWindowIsInThePictureHiddenWhileMarkingAndShownAgain) {
  SiblingWindow sibling;
  const win::HWND window = sibling.Handle();
  bool visibleWhileMarking = true;
  Drive([&] {
    visibleWhileMarking = win::IsWindowVisible(window);
    Marking({{900, 50}, {1300, 300}})();
  });
  ASSERT_TRUE(Capture(smeRectangle));
  EXPECT_FALSE(visibleWhileMarking);
  EXPECT_TRUE(win::IsWindowVisible(window));
  EXPECT_EQ(image_.GetGPImage().pixel(150, 100), 0xFFFF0000u);  // (1050, 150) on the screen
  EXPECT_EQ(image_.GetGPImage().pixel(50, 100), Labelled(950, 150));

  // Hidden before the snapshot: left hidden.
  sibling.Hide();
  ASSERT_TRUE(Capture(smeFullScreen));
  EXPECT_FALSE(win::IsWindowVisible(window));
  EXPECT_EQ(image_.GetGPImage().pixel(1050, 150), Labelled(1050, 150));
}

TEST(SnapshotRegion, TooFewPointsForTheModeMakeNoRegion) {
  zorv::TZorvPointFList points;
  for (int n = 0; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(BuildSnapshotRegion(smeRectangle, points).has_value(), n == 2);
    EXPECT_EQ(BuildSnapshotRegion(smeEllipse, points).has_value(), n == 2);
    EXPECT_EQ(BuildSnapshotRegion(smeHeartShape, points).has_value(), n == 2);
    EXPECT_EQ(BuildSnapshotRegion(smePolygon, points).has_value(), n == 3);
    EXPECT_FALSE(BuildSnapshotRegion(smeFullScreen, points).has_value());
    points.AddXY(10.0f * n, 20.0f * n * n);
  }
}

// The main form's snapshot command runs the program's snapshot window.
class MainFormSnapshot : public ScreenTools {
 protected:
  platform::testing::TestFolder folder_{"snapshot"};
};

TEST_F(MainFormSnapshot, TheSnapshotCommandSavesTheMarkedRectangle) {
  platform::testing::TestFolder user{"annotation"};
  platform::testing::ScopedEnv env;
  env.set("XDG_DATA_HOME", (user.path() / "data").string()).set("HOME", user.path().string());
  ConfigInfo().SetDefaults();
  TSnapshotInfo& snapshot = *ConfigInfo().SnapshotInfo();
  snapshot.SnapshotMode = smeRectangle;
  snapshot.OutputMode = somSaveToFile;
  snapshot.SaveAsPath = folder_.path().string();
  snapshot.ShowCamera = false;
  const std::unique_ptr<TToolForms> toolForms = MakeProgramToolForms();
  std::unique_ptr<TMainForm> form(zorv::TBaseForm::New<TMainForm>(nullptr, *toolForms, std::vector<std::string>{}));
  Drive(Marking({{300, 200}, {100, 50}}));
  // The sender has its answer before the marking starts; the marking runs from the loop.
  EXPECT_TRUE(THardToolBarCmd::SendCmd(form->Handle(), hctSnapshot));
  EXPECT_EQ(modalRuns_, 0);
  vcl::Application().ProcessMessages();
  EXPECT_EQ(modalRuns_, 1);
  std::vector<std::filesystem::path> saved;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].filename().string().rfind("PIC ", 0), 0u);
  const gp::Bitmap picture = gp::Bitmap::load(saved[0]);
  EXPECT_EQ(picture.width(), 200);
  EXPECT_EQ(picture.height(), 150);
  EXPECT_EQ(picture.pixel(0, 0), Labelled(100, 50));
  ConfigInfo().SetDefaults();
}

}  // namespace
}  // namespace annotation::testing
