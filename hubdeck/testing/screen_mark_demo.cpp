// Shows screen marking as Hubdeck does it: screen_mark_demo <picture.png>. Over a desktop
// picture (a slide of a lesson), the command tttScreenMark with the bold pen shows the overlay
// and its mouse catcher; a scripted mouse drag circles the slide's title, the pen underlines a
// line; the screen is saved as a PNG; tool none then writes the page's stroke file under the
// user's data folder ($XDG_DATA_HOME).

#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "command_hub.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"
#include "screen_mark_command.h"
#include "screen_mark_form.h"

using namespace hubdeck;
namespace gp = platform::gdiplus;

namespace {

constexpr const char* kPage = R"("activityID":12,"viewFileId":7,"viewFilePageIndex":1)";

// A slide: white, a blue title band, grey lines of text.
gp::Bitmap Slide(int w, int h) {
  gp::Bitmap slide(w, h);
  gp::Graphics g(slide);
  g.clear(0xFFFFFFFF);
  g.fillRectangle(gp::Brush::solid(0xFF2F5597), gp::RectF{0, 0, float(w), 140});
  g.fillRectangle(gp::Brush::solid(0xFFFFFFFF), gp::RectF{180, 50, 700, 40});
  for (int i = 0; i < 8; ++i)
    g.fillRectangle(gp::Brush::solid(0xFFB0B0B0), gp::RectF{180, 240 + 90.0f * i, 1100.0f - 60 * (i % 3), 24});
  return slide;
}

void Command(TCommandHub& hub, const std::string& members) {
  hub.ChooseTool(std::string(R"({"toolName":"tttScreenMark",)") + kPage + "," + members + "}");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <picture.png>\n", argv[0]);
    return 2;
  }
  try {
    const gp::Bitmap slide = Slide(platform::win::GetScreenWidth(), platform::win::GetScreenHeight());
    vcl::SetDesktopPicture(&slide);
    TCommandHub hub([](const std::string& text) { std::printf("log:%s\n", text.c_str()); });

    Command(hub, R"("workTypeID":2,"penSize":8,"penColor":255,"localTreatment":1,"screenMode":1)");
    // Around the title: an ellipse drawn point by point, as a hand would.
    std::vector<std::pair<int, int>> circle;
    for (int i = 0; i <= 72; ++i) {
      const double a = 2 * std::numbers::pi * i / 70;
      circle.emplace_back(530 + int(420 * std::cos(a)), 70 + int(55 * std::sin(a)));
    }
    vcl::SendMouseDrag(vcl::mbLeft, circle);
    Command(hub, R"("workTypeID":1,"penSize":4,"penColor":12582912,"localTreatment":1,"screenMode":1)");
    vcl::SendMouseDrag(vcl::mbLeft, {{180, 366}, {600, 368}, {1000, 366}, {1040, 340}});

    TScreenMarkCommand& marking = hub.ScreenMark();
    const int strokes = marking.Overlay()->StrokeList()->Count();
    vcl::CaptureScreen().save(argv[1], gp::ImageFormat::Png);
    std::printf("%d strokes drawn with the mouse on the overlay; the screen: %s\n", strokes, argv[1]);
    std::printf("(the overlay's key colour lets the slide show through; its region leaves the bottom 55 pixels free)\n");

    const std::string path = marking.StrokeFilePath();
    Command(hub, R"("workTypeID":0)");
    std::printf("tool none: the overlay is gone (%s) and the page's strokes are in %s\n",
                marking.Overlay() ? "still there" : "freed", path.c_str());
    vcl::SetDesktopPicture(nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screen mark demo failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
