#include <gtest/gtest.h>

#include "annotation/app/screen_tools/select_rect_form.h"
#include "screen_tools_fixture.h"

namespace annotation::testing {
namespace {

using Selection = ScreenTools;

struct Outcome {
  bool ok;
  vcl::TRect rect;
};
Outcome Select(vcl::TRect given = {1, 2, 3, 4}) {
  Outcome o{false, given};
  o.ok = TSelectRectForm::SelectRect(o.rect);
  return o;
}

// What a colour looks like at alpha 80 over the desktop pixel.
gp::ARGB Blended(gp::ARGB over, gp::ARGB under) {
  gp::ARGB out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const int a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
    out |= gp::ARGB((a * 80 + b * 175 + 127) / 255) << shift;
  }
  return out;
}

void ExpectNear(gp::ARGB actual, gp::ARGB expected) {
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(int((actual >> shift) & 0xFF), int((expected >> shift) & 0xFF), 2)
        << std::hex << actual << " against " << expected;
}

TEST_F(Selection, ClickAndDragsInEitherDirection) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> drag;
    vcl::TRect rect;
  } cases[] = {
      {"a click: no size at the point", {{500, 400}}, {500, 400, 500, 400}},
      {"down and right", {{100, 50}, {200, 120}, {300, 200}}, {100, 50, 300, 200}},
      {"up and left", {{300, 200}, {200, 120}, {100, 50}}, {100, 50, 300, 200}},
      {"up and right", {{100, 200}, {300, 50}}, {100, 50, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive([&] { vcl::SendMouseDrag(vcl::mbLeft, c.drag); });
    const Outcome o = Select();
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.rect, c.rect);
  }
}

TEST_F(Selection, CancelStillWritesTheRectangleBack) {
  struct Case {
    const char* name;
    std::function<void()> input;
    vcl::TRect rect;
  } cases[] = {
      {"escape before a drag: the given rectangle", [] { vcl::SendKey(vcl::VK_ESCAPE, {}, 27); }, {1, 2, 3, 4}},
      {"escape during a drag",
       [] {
         vcl::SendMouseDown(vcl::mbLeft, 100, 100);
         vcl::SendMouseMove(200, 250);
         vcl::SendKey(vcl::VK_ESCAPE, {}, 27);
       },
       {100, 100, 200, 250}},
      {"right release during a drag",
       [] {
         vcl::SendMouseDown(vcl::mbLeft, 100, 100);
         vcl::SendMouseMove(50, 250);
         vcl::SendMouseClick(vcl::mbRight, 50, 250);
       },
       {50, 100, 100, 250}},
      {"a middle click changes nothing", [] { vcl::SendMouseClick(vcl::mbMiddle, 10, 10); }, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive(c.input);
    const Outcome o = Select();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.rect, c.rect);
    vcl::SendMouseUp(vcl::mbLeft, 0, 0);
  }
}

TEST_F(Selection, TheScreenIsDimmedAndTheDragFilled) {
  Drive([this] {
    vcl::SendMouseDown(vcl::mbLeft, 100, 100);
    vcl::SendMouseMove(300, 200);
    const gp::Bitmap shown = vcl::CaptureScreen();
    SavePicture(shown, "select_rect.png");
    // The window's black at alpha 80 over the desktop; the drag light blue with a blue frame.
    ExpectNear(shown.pixel(50, 50), Blended(0xFF000000u, Labelled(50, 50)));
    ExpectNear(shown.pixel(1900, 1000), Blended(0xFF000000u, Labelled(1900, 1000)));
    ExpectNear(shown.pixel(200, 150), Blended(0xFF9EC4FCu, Labelled(200, 150)));
    ExpectNear(shown.pixel(100, 150), Blended(0xFF0000FFu, Labelled(100, 150)));
    ExpectNear(shown.pixel(299, 150), Blended(0xFF0000FFu, Labelled(299, 150)));
    ExpectNear(shown.pixel(301, 150), Blended(0xFF000000u, Labelled(301, 150)));
    vcl::SendMouseUp(vcl::mbLeft, 300, 200);
  });
  EXPECT_TRUE(Select().ok);
  EXPECT_EQ(modalRuns_, 1);
}

}  // namespace
}  // namespace annotation::testing
