// One move of a screen cover's edge dragged over the 1920 x 1030 cover window: the sheet's edge
// follows the pointer and the window is painted again, as a person sees it while uncovering the
// screen. With a picture laid out to fill the sheet (its size stays while the left edge moves
// right, the sheet keeping its height) and stretched over the sheet (its size changes with each
// move), beside the plain colour sheet. Goal: a move over a picture, whatever its layout, within
// 2x of the colour, so the edge keeps up with the hand.
//
// Where it stands (the last figures below, medians of 9 repetitions, three runs at load 3-6,
// ratios to the colour in the same run): filling picture 1.49-1.98x, stretched 1.43-2.07x
// (drawn half as sharp while the edge moves), enlarged 1.30-1.78x, the 4000 x 3000 photo
// 1.21-1.45x. Within 2x in two runs of three for every layout; in the third the stretched
// picture was at 2.07x. What is left is reading the picture's pixels at every move, where the
// colour only writes.
//
// Figures (release build, medians of 3-5 repetitions; 8 cores shared with other builds, load
// average 14-15): scaling the picture at every move, colour 4.09 ms, filling picture 350 ms
// (86x), stretched picture 391 ms; the picture kept scaled for its last three sizes and placed
// pixel for pixel: colour 2.07 ms, filling picture 5.93 ms (2.9x; 2.4x in the next run, 4.54
// against 1.90 ms), stretched picture 424 ms.
// Then (load 8-12, one run each, the window painted whole before the drag): before, colour
// 1.97 ms, filling 5.32 ms (2.7x), stretched 389 ms; after only the cover's old and new
// rectangles are painted again, the colour is left out under the picture's opaque core, a size
// a pixel or two off a kept one is placed instead during the drag and a size that changes with
// every move is drawn roughly (nearest pixels, straight into the window) until the release:
// colour 1.65-1.79 ms, filling 2.96-3.48 ms (1.8-1.9x), stretched 4.09-5.00 ms (2.3-3.0x).
// What is left of the stretched picture is the rough scaling's 1.5 million scattered reads and
// writes (2-3 ms on this loaded machine; an AVX2 gather was no faster).
// Then (CPU time, min and median of 24 runs each, alternating with the build before; load 8-12)
// with a 640 x 360 picture enlarged and a 4000 x 3000 photo added: before, colour 1.49/2.19 ms,
// filling 2.89/4.89 (1.9-2.2x), stretched 4.18/5.77 (2.6-2.8x), enlarged 3.94/5.17 (2.4-2.6x),
// photo 5.65/6.81 (3.1-3.8x); after an enlarged row repeating the row above is copied instead of
// sampled again and the rough copy is at most the window's size (it was twice that: a photo's
// copy was 3840 x 2060 and each move read a 15 KB row of it per row drawn): colour 1.56/1.80 ms,
// filling 2.98/3.91 (1.9-2.2x), stretched 4.26/5.18 (2.7-2.9x), enlarged 2.48/3.48 (1.6-1.9x),
// photo 4.15/4.69 (2.6x). The 1920 x 1080 picture stretched stays above 2x: its rough pass reads
// the whole 8 MB copy again at every move while the colour only writes, and a profile gives the
// pass 40-46 % of the move against 26-30 % for the window's clear and background fill beneath
// it; pairing the stores (two pixels at once) or prefetching the next source lines gained
// nothing measurable. Figures on this shared machine vary by up to 30 % between runs.
// Then with the rough copy at most half the window's size each way (2 MB read per move instead of
// 8 MB; the picture half as sharp while the edge moves, smooth again at the release), min and
// median of 15 repetitions, three runs alternating with the build before, load 11-13: before,
// colour 1.40-1.48 / 1.42-1.68 ms, stretched 3.00-3.83 / 3.17-4.30 ms (2.1-2.6x); after, colour
// 1.40-1.47 / 1.43-1.70 ms, stretched 2.12-3.34 / 2.35-3.57 ms (1.4-2.3x: within 2x but in the
// run with the heaviest load).
// The same build again, load 3-6 (medians of 9, three runs): colour 1.55-2.00 ms; filling
// 2.61-3.07 ms (1.49-1.98x); stretched 2.34-3.21 ms (1.43-2.07x); enlarged 2.61-2.92 ms
// (1.30-1.78x); photo 2.18-2.41 ms (1.21-1.45x, 2.6x before the rough copy was halved).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "annotation/app/covers/reveal_form.h"
#include "boardctrl/model/page_reveal.h"
#include "platform/gdiplus/image.h"
#include "platform/virtual_clock.h"

namespace {

namespace gp = platform::gdiplus;

constexpr int kWidth = 1920, kHeight = 1030;

// A picture with detail everywhere (smooth ramps crossed by a fine grid), as a photo would have:
// scaling it is real work.
std::string writePicture(const std::filesystem::path& folder, int width, int height) {
  gp::Bitmap picture(width, height);
  {
    gp::BitmapLock pixels = picture.lockBits();
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x) {
        const std::uint32_t grid = (x % 16 == 0 || y % 16 == 0) ? 0x40 : 0;
        pixels.at(x, y) = 0xFF000000u | ((x * 255 / width) ^ grid) << 16 | ((y * 255 / height) ^ grid) << 8 |
                          static_cast<std::uint32_t>((x + y) % 256);
      }
  }
  const std::filesystem::path file = folder / "cover.png";
  picture.save(file, gp::ImageFormat::Png);
  return file.string();
}

// The cover on a virtual screen and a user of its own (runtime and data folders apart from any
// real program's), on the virtual clock, its left edge grabbed.
struct Cover {
  // `pictureWidth` 0: the colour alone.
  Cover(boardctrl::TBkGraphicPosEnum layout, int pictureWidth, int pictureHeight) {
    std::string base = "/tmp/bench-cover-drag-XXXXXX";
    if (::mkdtemp(base.data())) {
      ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
      ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    }
    ::setenv("CT_SCREEN_SIZE", "1920x1080", 1);
    form = zorv::TBaseForm::New<annotation::TRevealForm>(nullptr, platform::win::HWND(0), nullptr);
    form->Show();
    form->SetBounds(0, 0, kWidth, kHeight);
    form->Sheet().BkGraphicPos = layout;
    if (pictureWidth > 0) form->Sheet().SetBkGraphicFile(writePicture(base, pictureWidth, pictureHeight));
    // Shown whole before the person grabs an edge.
    form->Surface();
    form->DispatchMouseDown(vcl::mbLeft, {vcl::ssLeft}, 2, kHeight / 2);
    form->DispatchMouseMove({vcl::ssLeft}, 200, kHeight / 2);
  }
  platform::VirtualClock clock;
  platform::ScopedClock useClock{clock};
  annotation::TRevealForm* form;
};

// Arg: 0 the colour alone, 1 a 1920 x 1080 picture filling the sheet, 2 that picture stretched
// over it, 3 a 640 x 360 picture stretched over it (enlarged), 4 a 4000 x 3000 photo stretched
// over it.
void BM_CoverEdgeDrag(benchmark::State& state) {
  static Cover colour(boardctrl::bgpFill, 0, 0), fill(boardctrl::bgpFill, 1920, 1080),
      stretch(boardctrl::bgpStretch, 1920, 1080), enlarged(boardctrl::bgpStretch, 640, 360),
      photo(boardctrl::bgpStretch, 4000, 3000);
  Cover* const covers[] = {&colour, &fill, &stretch, &enlarged, &photo};
  Cover& cover = *covers[state.range(0)];
  int step = 0;
  for (auto _ : state) {
    // Right and back again in 4-pixel steps between 200 and 600.
    const int phase = step++ % 200;
    const int x = 200 + 4 * (phase < 100 ? phase : 200 - phase);
    // The drag repaints the window itself; the surface is then what the display shows.
    cover.form->DispatchMouseMove({vcl::ssLeft}, x, kHeight / 2);
    benchmark::DoNotOptimize(cover.form->Surface());
  }
}
BENCHMARK(BM_CoverEdgeDrag)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
