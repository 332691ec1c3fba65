#pragma once
// The sample stroke of a pen set's current pen, as the pen popup and the settings dialog show
// it: a straight stroke across the box, drawn the way the board draws that style (ink, the
// highlighter's half-transparent colour, the art pens' nib shapes, the colour pen's three
// bands, the air brush's dots). The air brush's dots are kept between paints, so a repaint
// shows the same sample; they are made again once Built is cleared (a new width or style).

#include <functional>

#include "base/point_f_list.h"
#include "boardctrl/foundation/pen_data.h"

namespace platform::gdiplus {
class Graphics;
}

namespace annotation {

struct TPenPreviewSprays {
  zorv::TZorvPointFList Points;
  bool Built = false;
  // The air brush's random numbers (boardctrl::TSprayRandom); empty: the default generator.
  std::function<int(int range)> Random;
};

// Draws the sample of `pens`' current pen into a width x height box at the origin.
void DrawPenPreview(platform::gdiplus::Graphics& g, int width, int height, const boardctrl::TRuvoPenData& pens,
                    TPenPreviewSprays& sprays);

}  // namespace annotation
