// Pasting a picture another program copied (xclip owning the X clipboard with a 1024x768 PNG):
// open the clipboard, take the bitmap, close it, as a program does each time it looks, beside
// the PNG's decoding alone. The read through the server is paid each time; the decoding only
// once per picture, so a paste costs well under one decode plus the read (goal: at most the
// read and a tenth of a decode). Needs Xvfb (started here) and xclip.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdiplus/image.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/win/clipboard.h"
#include "platform/x11/x_display.h"
#include "platform/core_testing/child_process.h"
#include "platform/x11_testing/x_server.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// A picture with detail everywhere (a flat one would decode unrealistically fast).
std::vector<std::uint8_t> PictureAsPng() {
  platform::gdiplus::Bitmap picture(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      picture.setPixel(x, y, 0xFF000000u | ((x * 7 + y * 3) & 0xFF) << 16 | ((x ^ y) & 0xFF) << 8 | ((x * y) & 0xFF));
  return picture.encode(platform::gdiplus::ImageFormat::Png);
}

struct World {
  platform::x11::testing::XServer server{kWidth, kHeight};
  std::unique_ptr<vcl::TForm> form;
  std::vector<std::uint8_t> png = PictureAsPng();
  bool ok = false;
  World() {
    platform::x11::UseDisplay({});
    if (server.name().empty() || !vcl::ConnectDisplay(server.name())) return;
    form = std::make_unique<vcl::TForm>();
    form->Show();
    // xclip copies the picture and stays behind to serve it.
    const std::string file = "/tmp/bench-x11-clipboard-" + std::to_string(::getpid()) + ".png";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::vector<std::string> args{"xclip", "-display", server.name(), "-selection", "clipboard", "-t", "image/png", "-i", file};
    const pid_t pid = platform::testing::StartChild(args, platform::testing::OwnEnvironment());
    // The copy is made; its server runs on in the background (a forked child of xclip's own).
    if (pid < 0 || platform::testing::WaitChild(pid, std::chrono::seconds(30)) != 0) return;
    xcb_connection_t* c = server.connection();
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
    const xcb_atom_t clipboard = a ? a->atom : 0;
    std::free(a);
    for (int i = 0; i < 500 && !ok; ++i) {
      xcb_get_selection_owner_reply_t* o =
          xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
      ok = o && o->owner != XCB_NONE;
      std::free(o);
      if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // xclip runs beside us
    }
    std::remove(file.c_str());
  }
  ~World() {
    form.reset();
    vcl::DisconnectDisplay();
  }
};

World& world() {
  static World w;  // ended at exit: the server goes, and xclip with it
  return w;
}

void BM_PasteAnotherProgramsPicture(benchmark::State& state) {
  World& w = world();
  if (!w.ok) return state.SkipWithError("Xvfb or xclip did not start");
  namespace win = platform::win;
  for (auto _ : state) {
    win::OpenClipboard(0);
    auto dib = win::GetClipboardData(win::CF_DIB);
    win::CloseClipboard();
    if (!dib || dib->size() < static_cast<std::size_t>(kWidth) * kHeight * 3) return state.SkipWithError("no picture pasted");
    benchmark::DoNotOptimize(dib->data());
  }
}
BENCHMARK(BM_PasteAnotherProgramsPicture)->Unit(benchmark::kMillisecond);

void BM_DecodeThePictureAlone(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) benchmark::DoNotOptimize(platform::gdiplus::Bitmap::decode(w.png));
}
BENCHMARK(BM_DecodeThePictureAlone)->Unit(benchmark::kMillisecond);

}  // namespace
