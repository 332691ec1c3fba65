#pragma once
// The board harness with this module's metas registered, and what their tests share.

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
