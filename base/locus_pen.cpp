#include "base/locus_pen.h"

#include "platform/gdiplus/brush.h"

namespace zorv {

namespace gp = platform::gdiplus;

TZorvLocusPen::TZorvLocusPen() : TZorvLocusPen(0xFF000000u, 0xFFFFFFFFu) {}

// The pen keeps its own copy of the brush, so the temporary brush goes at once.
TZorvLocusPen::TZorvLocusPen(gp::ARGB Fore, gp::ARGB Back)
    : gp::Pen(gp::Brush::hatch(gp::HatchStyleLargeCheckerBoard, Fore, Back), 1.0f) {}

}  // namespace zorv
