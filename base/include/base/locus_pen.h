#pragma once
// TZorvLocusPen: the pen construction loci and handles are drawn with. Its brush is the large
// checkerboard hatch in two colours, so a line drawn with it alternates them and stays
// visible on any background.

#include "platform/gdiplus/pen.h"

namespace zorv {

class TZorvLocusPen : public platform::gdiplus::Pen {
 public:
  // Opaque black on opaque white.
  TZorvLocusPen();
  // CreateColors: ARGB fore and back colours; width 1.
  TZorvLocusPen(platform::gdiplus::ARGB Fore, platform::gdiplus::ARGB Back);
};

}  // namespace zorv
