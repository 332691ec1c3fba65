// Hubdeck's screen marking on an X desktop (Xvfb 1920 x 1080, started here, no window manager),
// beside Annotation's live overlay on the same server. Hubdeck runs as the program of its own
// (started with a marking command: pen 6 pixels wide, red), Annotation's overlay in this
// process with its loop run here (an empty page); Annotation goes first, and its overlay is
// closed before Hubdeck starts.
//
// A pen move: from the XTest motion to the stroke's new end shown on the screen (the root read
// back until it holds the ink there), in rows of 199 moves 7 pixels apart. Goal: Hubdeck's
// move within 1.5x of Annotation's (counter "over_annotation" of the Hubdeck row, when both
// rows ran).
//
// Quick strokes: 300 strokes of a press, four moves 10 pixels apart and a release, each in a
// place of its own, sent as fast as the server takes XTest input; timed from the server having
// handled the last release until the last stroke's end shows (counter "shown": how many of the
// 300 strokes' ends show then). Goal: within 100 ms. The page is cleared between runs.
//
// Latest (release build, load 12-15 on 8 cores, three runs): moves, Annotation 1.5-2.5 ms,
// Hubdeck 0.32-0.87 ms (0.21-0.46x: met); the last quick stroke shown 4-16 ms after the
// input's end, all 300 shown (met). Sending the strokes takes the bench about 0.2 s of round trips,
// and Hubdeck keeps up with them.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "annotation_live_overlay_bench_support.h"
#include "desktop_on_x_server_bench_support.h"
#include "platform/core_testing/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kMovesPerStroke = 199;
constexpr int kQuickStrokes = 300;

bench_support::DesktopOnXServer& desktop() {
  static bench_support::DesktopOnXServer d(kWidth, kHeight);  // ended at exit, the server with it
  return d;
}

// The point of a timed stroke's k-th move (0: its press): a row across the screen's lower
// half, lower each stroke.
int MoveX(int k) { return 200 + k * 7; }
int MoveY(int stroke) { return 700 + (stroke % 20) * 12; }

// A pixel of Hubdeck's red ink (0xRRGGBB): its anti-aliased edges aside.
bool Red(std::uint32_t p) { return (p >> 16) >= 0xC0 && ((p >> 8) & 0xFF) <= 0x40 && (p & 0xFF) <= 0x40; }

// The screen's pixels in a rectangle (0xRRGGBB, rows of `width`), read back from the root.
std::vector<std::uint32_t> Pixels(int left, int top, int width, int height) {
  xcb_connection_t* c = desktop().server.connection();
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> r(
      xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, desktop().server.root(),
                                           static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                           static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
                          nullptr),
      &std::free);
  std::vector<std::uint32_t> pixels;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!r || static_cast<std::size_t>(xcb_get_image_data_length(r.get())) < count * 4) return pixels;
  const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(r.get()));
  pixels.reserve(count);
  for (std::size_t i = 0; i < count; ++i) pixels.push_back(data[i] & 0xFFFFFF);
  return pixels;
}

// Reads the screen back until `shown` holds, for at most `limit`; whether it held. The
// program draws in its own process meanwhile.
template <typename Predicate>
bool ReadUntil(Predicate shown, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!shown())
    if (Clock::now() > end) return false;
  return true;
}

std::string MarkCommand(const std::string& tool, const std::string& members) {
  return R"({"toolName":")" + tool + R"(","platform":"class")" + (members.empty() ? "" : "," + members) + "}";
}

// Hubdeck on the bench's server with the user folders of this process, its output left out;
// ended (SIGTERM: it keeps the page and ends) with the object.
struct Hubdeck {
  Hubdeck() {
    pid = start(MarkCommand("tttScreenMark", R"("workTypeID":1,"penSize":6,"penColor":255,"localTreatment":0)"));
    // Ready once its overlay shows the red label at the top-left corner.
    ready = pid > 0 && ReadUntil(
                           [] {
                             for (std::uint32_t p : Pixels(0, 0, 100, 30))
                               if (Red(p)) return true;
                             return false;
                           },
                           std::chrono::seconds(30));
  }
  // Killed when it has not ended within 10 s, so a hung Hubdeck never holds the bench.
  ~Hubdeck() {
    if (pid > 0) platform::testing::EndChild(pid, std::chrono::seconds(10));
  }
  Hubdeck(const Hubdeck&) = delete;
  Hubdeck& operator=(const Hubdeck&) = delete;

  static pid_t start(const std::string& command) {
    // From the bench's main thread: the program dies with it (see StartChild).
    return platform::testing::StartChild({HUBDECK_PATH, command}, platform::testing::OwnEnvironment(),
                                              {{1, -1, "/dev/null", O_WRONLY}, {2, -1, "/dev/null", O_WRONLY}});
  }
  // A later start with `command`, handed to the running one; whether it was.
  static bool again(const std::string& command) {
    const pid_t later = start(command);
    return later > 0 && platform::testing::WaitChild(later, std::chrono::seconds(60)) == 0;
  }

  pid_t pid = -1;
  bool ready = false;
};

Hubdeck& hubdeck() {
  static Hubdeck h;  // made after the desktop, so ended before it
  return h;
}

// Annotation's mean move, once its row ran (seconds).
double annotationMove = 0;

void BM_AnnotationLiveMoveToPixel(benchmark::State& state) {
  bench_support::DesktopOnXServer& d = desktop();
  if (!d.connected) return state.SkipWithError("no display on Xvfb");
  annotation::TScreenMarkForm* overlay = bench_support::OpenAnnotationLiveOverlay();
  if (!overlay) return state.SkipWithError("no live overlay with its hook on Xvfb");
  d.settle();
  int i = 0, stroke = 0;
  double total = 0;
  for (auto _ : state) {
    const int k = i % kMovesPerStroke + 1;
    if (k == 1) {
      if (i > 0) {
        d.server.release(1);
        d.settle();
      }
      ++stroke;
      bench_support::BeginAnnotationStroke(d, MoveX(0), MoveY(stroke));  // untimed
    }
    ++i;
    const int x = MoveX(k), y = MoveY(stroke);
    const auto t0 = Clock::now();
    d.server.moveTo(x, y);
    if (!d.waitForInk(x, y)) {
      overlay->Free();
      return state.SkipWithError("the move was not drawn");
    }
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(took);
    total += took;
  }
  d.server.release(1);
  d.settle();
  overlay->Free();
  d.settle();
  annotationMove = total / double(state.iterations());
}
BENCHMARK(BM_AnnotationLiveMoveToPixel)->Unit(benchmark::kMicrosecond)->Iterations(600)->UseManualTime();

void BM_HubdeckMoveToPixel(benchmark::State& state) {
  if (!desktop().connected) return state.SkipWithError("no display on Xvfb");
  Hubdeck& h = hubdeck();
  if (!h.ready) return state.SkipWithError("Hubdeck's overlay did not show");
  bench_support::DesktopOnXServer& d = desktop();
  int i = 0, stroke = 0;
  double total = 0;
  for (auto _ : state) {
    const int k = i % kMovesPerStroke + 1;
    if (k == 1) {
      if (i > 0) d.server.release(1);
      ++stroke;
      d.server.moveTo(MoveX(0), MoveY(stroke));
      d.server.press(1);
    }
    ++i;
    // The new segment's ink, short of its flat end.
    const int x = MoveX(k), y = MoveY(stroke);
    const auto t0 = Clock::now();
    d.server.moveTo(x, y);
    if (!ReadUntil([&] { return Red(d.pixel(x - 2, y)); }, std::chrono::seconds(5)))
      return state.SkipWithError("the move was not drawn");
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(took);
    total += took;
  }
  d.server.release(1);
  const double mean = total / double(state.iterations());
  if (annotationMove > 0) state.counters["over_annotation"] = mean / annotationMove;
}
BENCHMARK(BM_HubdeckMoveToPixel)->Unit(benchmark::kMicrosecond)->Iterations(600)->UseManualTime();

// The s-th quick stroke: from its start four moves to the right; its places in a grid.
int QuickX(int s) { return 100 + (s / 25) * 150; }
int QuickY(int s) { return 80 + (s % 25) * 25; }
constexpr int kQuickStep = 10, kQuickMoves = 4;

void BM_HubdeckQuickStrokes(benchmark::State& state) {
  if (!desktop().connected) return state.SkipWithError("no display on Xvfb");
  Hubdeck& h = hubdeck();
  if (!h.ready) return state.SkipWithError("Hubdeck's overlay did not show");
  bench_support::DesktopOnXServer& d = desktop();
  // Where each stroke's last segment shows its ink.
  auto endX = [](int s) { return QuickX(s) + kQuickMoves * kQuickStep - 2; };
  int shown = 0;
  for (auto _ : state) {
    if (!Hubdeck::again(MarkCommand("tttCleanScreenMark", "")) ||
        !ReadUntil([&] { return !Red(d.pixel(endX(kQuickStrokes - 1), QuickY(kQuickStrokes - 1))); },
                   std::chrono::seconds(5)))
      return state.SkipWithError("the page was not cleared");
    for (int s = 0; s < kQuickStrokes; ++s) {
      d.server.moveTo(QuickX(s), QuickY(s));
      d.server.press(1);
      for (int k = 1; k <= kQuickMoves; ++k) d.server.moveTo(QuickX(s) + k * kQuickStep, QuickY(s));
      d.server.release(1);
    }
    // The server has handled the last release (each XTest request waits for its reply).
    const auto inputEnd = Clock::now();
    const int last = kQuickStrokes - 1;
    if (!ReadUntil([&] { return Red(d.pixel(endX(last), QuickY(last))); }, std::chrono::seconds(10)))
      return state.SkipWithError("the last stroke did not show");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - inputEnd).count());
    const std::vector<std::uint32_t> screen = Pixels(0, 0, kWidth, kHeight);
    shown = 0;
    for (int s = 0; s < kQuickStrokes && !screen.empty(); ++s)
      shown += Red(screen[static_cast<std::size_t>(QuickY(s)) * kWidth + static_cast<std::size_t>(endX(s))]);
  }
  state.counters["shown"] = shown;
}
BENCHMARK(BM_HubdeckQuickStrokes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
