#pragma once
// The board harness with this module's metas registered, and what their tests share.

#include <algorithm>
#include <string>

#include "boardctrl/metas/board_classes.h"
#include "boardctrl/metas/canvas_metas.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {

class LanguageMetasTest : public testing::BoardTest {
 protected:
  LanguageMetasTest() { RegisterBoardClasses(); }

  template <class Meta>
  static Meta& MetaOf(TContainer& container) {
    return dynamic_cast<Meta&>(*container.Meta());
  }

  // The widest run of columns without ink between the first and the last inked column of the
  // rows top..bottom (exclusive): the space between two words drawn on those rows.
  static int WidestGap(const platform::gdiplus::Bitmap& bitmap, int top, int bottom) {
    int widest = 0, run = 0;
    bool started = false;
    for (int x = 0; x < bitmap.width(); ++x) {
      bool inked = false;
      for (int y = top; y < bottom && !inked; ++y) inked = Ink(bitmap, x, y);
      if (inked) {
        if (started) widest = std::max(widest, run);
        started = true;
        run = 0;
      } else {
        ++run;
      }
    }
    return widest;
  }

  // The page saved, read into the second page and saved again gives the same bytes.
  void ExpectByteIdenticalRoundTrip() {
    const std::string saved = SavePageXml(Page());
    LoadPageXml(SecondPage(), saved);
    EXPECT_EQ(SavePageXml(SecondPage()), saved);
  }
};

// A graphics to measure with, as the harness draws.
struct MeasuringGraphics {
  platform::gdiplus::Bitmap bitmap{8, 8};
  platform::gdiplus::Graphics graphics{bitmap};
};

}  // namespace boardctrl
