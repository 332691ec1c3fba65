#include "platform/vcl/image_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdiplus/image.h"
#include "platform/main_loop.h"
#include "platform/vcl/forms.h"
#include "platform/virtual_clock.h"
#include "vcl_test_support.h"

namespace vcl {
namespace {

namespace gdip = platform::gdiplus;

constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kClear = 0;

TGIFFrame Frame(int left, int top, int width, int height, std::uint8_t colour, int disposal, int delay) {
  TGIFFrame f;
  f.Left = left;
  f.Top = top;
  f.Width = width;
  f.Height = height;
  f.Pixels.assign(static_cast<std::size_t>(width) * height, colour);
  f.HasGraphicControl = true;
  f.Disposal = disposal;
  f.Delay = delay;
  return f;
}

// A 6 x 4 animation: a red picture (kept), a blue corner with a see-through pixel that goes
// back to what was under it, a green square at an offset cleared after it. Saved and read
// back, so the file's own blocks carry the delays, disposals and the loop count.
std::unique_ptr<TGIFImage> ThreeFrames(int loopCount) {
  TGIFImage gif;
  gif.SetSize(6, 4);
  gif.GlobalColorMap() = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
  gif.Images().push_back(Frame(0, 0, 6, 4, 1, 1, 10));
  TGIFFrame corner = Frame(0, 0, 2, 2, 2, 3, 20);
  corner.Pixels[3] = 0;  // (1, 1)
  corner.Transparent = true;
  corner.TransparentIndex = 0;
  gif.Images().push_back(corner);
  gif.Images().push_back(Frame(4, 2, 2, 2, 3, 2, 0));
  gif.SetLoopCount(loopCount);
  gif.Modified();
  std::stringstream file;
  gif.SaveToStream(file);
  auto read = std::make_unique<TGIFImage>();
  read->LoadFromStream(file);
  return read;
}

// The 6 x 4 pixels, row by row.
std::vector<std::uint32_t> Pixels(const gdip::Bitmap& bitmap) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) out.push_back(bitmap.pixel(x, y));
  return out;
}

std::vector<std::uint32_t> AllRed() { return std::vector<std::uint32_t>(24, kRed); }

std::vector<std::uint32_t> CornerOverRed() {
  auto p = AllRed();
  p[0] = p[1] = p[6] = kBlue;  // (1, 1) lets the red through
  return p;
}

std::vector<std::uint32_t> GreenOverRed() {
  auto p = AllRed();  // the corner went back to the red under it
  p[2 * 6 + 4] = p[2 * 6 + 5] = p[3 * 6 + 4] = p[3 * 6 + 5] = kGreen;
  return p;
}

class ImageControl : public platform::win::testing::FreshRuntime {
 protected:
  ImageControl() {
    clock_.advance(1000);
    Application().Loop();
  }
  // Moves virtual time on by `ms`, running the timers due.
  void Advance(platform::Millis ms) {
    for (platform::Millis t = 0; t < ms; t += 10) {
      clock_.advance(10);
      Application().Loop().processPending();
    }
  }

 private:
  platform::VirtualClock clock_;
  platform::ScopedClock useClock_{clock_};
};

TEST_F(ImageControl, AnimatesAGifFrameByFrameOnItsDelaysForItsRounds) {
  TImage image;
  image.SetBounds(0, 0, 6, 4);
  const auto gif = ThreeFrames(1);  // one repeat: two rounds
  image.Picture()->Assign(gif.get());
  // Not animated until asked: the first frame stands.
  EXPECT_FALSE(image.Animating());
  EXPECT_EQ(Pixels(*image.Surface()), AllRed());
  static_cast<TGIFImage*>(image.Picture()->Graphic())->SetAnimate(true);
  ASSERT_TRUE(image.Animating());

  struct Step {
    platform::Millis after;
    int frame;
    std::vector<std::uint32_t> pixels;
  };
  // Delays: 100 ms, 200 ms, and 100 ms for the third's 0.
  const std::vector<Step> steps = {
      {90, 0, AllRed()},   {10, 1, CornerOverRed()}, {190, 1, CornerOverRed()}, {10, 2, GreenOverRed()},
      {100, 0, AllRed()},  {100, 1, CornerOverRed()}, {200, 2, GreenOverRed()},
      // The rounds are over: the last frame stays.
      {100, 2, GreenOverRed()}, {1000, 2, GreenOverRed()}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    Advance(steps[i].after);
    EXPECT_EQ(image.AnimationFrame(), steps[i].frame);
    EXPECT_EQ(Pixels(*image.Surface()), steps[i].pixels);
  }
  EXPECT_FALSE(image.Animating());
  testing::SavePicture(*image.Surface(), "gif_last_frame");

  // Without a loop block it plays once; with 0 for ever.
  for (const int loops : {-1, 0}) {
    SCOPED_TRACE("loop count " + std::to_string(loops));
    const auto other = ThreeFrames(loops);
    other->SetAnimate(true);
    image.Picture()->Assign(other.get());
    EXPECT_EQ(image.AnimationFrame(), 0);
    Advance(400);
    EXPECT_EQ(image.AnimationFrame(), loops == 0 ? 0 : 2);
    EXPECT_EQ(image.Animating(), loops == 0);
    Advance(4000);
    EXPECT_EQ(image.Animating(), loops == 0);
  }
  // Another picture ends the animation.
  image.Picture()->Assign(nullptr);
  EXPECT_FALSE(image.Animating());
}

TEST_F(ImageControl, RestoringToTheBackgroundClearsTheFramesRectangle) {
  TGIFImage gif;
  gif.SetSize(6, 4);
  gif.GlobalColorMap() = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
  gif.Images().push_back(Frame(0, 0, 3, 4, 1, 2, 10));
  gif.Images().push_back(Frame(3, 0, 3, 4, 2, 1, 10));
  gif.Modified();
  TGIFRenderer renderer(gif);
  EXPECT_EQ(renderer.Bitmap().pixel(0, 0), kRed);
  EXPECT_EQ(renderer.Bitmap().pixel(4, 0), kClear);  // the picture starts transparent
  ASSERT_TRUE(renderer.NextFrame());
  EXPECT_EQ(renderer.Bitmap().pixel(0, 0), kClear);
  EXPECT_EQ(renderer.Bitmap().pixel(4, 3), kBlue);
  EXPECT_FALSE(renderer.NextFrame());  // no loop block: once
  EXPECT_EQ(renderer.FrameIndex(), 1);

  // Stretched and centred drawing of the image control.
  TImage image;
  image.SetBounds(0, 0, 60, 20);
  image.Picture()->Assign(&gif);
  image.SetStretch(true);
  image.SetProportional(true);
  image.SetCenter(true);
  const gdip::Bitmap* pixels = image.Surface();
  // 6 x 4 fitted into 60 x 20: 30 x 20 in the middle, the red first frame on its left half.
  EXPECT_EQ(pixels->pixel(5, 10), kClear);
  EXPECT_EQ(pixels->pixel(20, 10), kRed);
  EXPECT_EQ(pixels->pixel(40, 10), kClear);
  EXPECT_EQ(pixels->pixel(50, 10), kClear);
}

}  // namespace
}  // namespace vcl
