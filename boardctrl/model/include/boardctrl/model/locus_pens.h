#pragma once
// The board's shared locus pens: the two-colour checker line that stays visible on any
// background.

#include "base/locus_pen.h"

namespace boardctrl {

// Outlines of containers and of the selection frame: black on opaque cyan, width 1.
zorv::TZorvLocusPen& GetSelectionLocusPen();
// Preview and drag rectangles: the locus pen's own colours.
zorv::TZorvLocusPen& GetDefaultLocusPen();

}  // namespace boardctrl
