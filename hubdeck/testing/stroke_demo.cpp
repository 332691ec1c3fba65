// Shows a page's strokes going to disk and coming back onto the screen-marking overlay as
// Hubdeck does: stroke_demo <picture.png>. Writes the strokes of page 3 of view file 5 in
// activity 12 into the page's stroke file under the user's data folder ($XDG_DATA_HOME), then
// loads that file for a fresh overlay of pictures only, paints it back and saves the overlay's
// surface as a PNG.

#include <cstdio>
#include <exception>

#include "stroke_testing.h"
#include "screen_mark_strokes.h"
#include "stroke_file.h"

using hubdeck::testing::MakeStroke;
using namespace hubdeck;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <picture.png>\n", argv[0]);
    return 2;
  }
  try {
    // What the overlay collected: a black pen, a red bold pen with a round start and an
    // arrow at its end, a freehand eraser across both and a rectangle eraser.
    TResourceAppropriateFile drawn;
    auto* list = drawn.OneStrokeInfoList();
    list->Add(MakeStroke(ptPen1, 2, 0x000000, {{20, 150}, {60, 60}, {110, 140}, {160, 50}, {200, 130}}));
    auto bold = MakeStroke(ptPen2, 8, 0x0000FF, {{30, 30}, {150, 100}, {290, 40}});
    bold->PenEx()->SetStartCap(2);
    bold->PenEx()->SetEndCap(20);
    list->Add(std::move(bold));
    list->Add(MakeStroke(ptEraser, 30, testing::kKeyColorRef, {{80, 170}, {120, 60}}));
    list->Add(MakeStroke(ptRectEraser, 30, testing::kKeyColorRef, {{230, 100}, {175, 60}}));
    const std::string path = StrokeFilePath(12, 5, 3);
    SaveStrokeFile(&drawn, path);
    std::printf("%d strokes of the page saved to %s\n", list->Count(), path.c_str());

    // The tool applied again later: the page's file is loaded and painted back.
    TScreenMarkStrokes strokes([](const std::string& text) { std::printf("log:%s\n", text.c_str()); });
    testing::TPictureOverlay overlay(320, 200);
    strokes.InitResourceAppropriateFile(path, &overlay);
    strokes.ApplyStrokeBitmap(&overlay);
    overlay.surface.save(argv[1], platform::gdiplus::ImageFormat::Png);
    std::printf("%d strokes loaded and painted back onto the overlay; its surface: %s\n",
                overlay.list ? overlay.list->Count() : 0, argv[1]);
    std::printf("(sky blue is the key colour: there the screen below shows through)\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stroke demo failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
