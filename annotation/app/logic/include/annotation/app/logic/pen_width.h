#pragma once
// The width bars of the pen popup and of the settings dialog's pen page go from 1 to 50
// pixels. A stored width outside that range (or no number at all) is pulled into it before it
// is shown, and the pen keeps the pulled width, so what is saved is what the bar showed.

#include <cmath>

#include "annotation/common/config_info.h"

namespace annotation {

constexpr int kMinBarPenWidth = kMinScreenMarkPenWidth, kMaxBarPenWidth = kMaxScreenMarkPenWidth;

// The width within the bars' range.
inline float BarPenWidth(float width) {
  if (!(width >= kMinBarPenWidth)) return kMinBarPenWidth;  // not a number too
  return width > kMaxBarPenWidth ? static_cast<float>(kMaxBarPenWidth) : width;
}

// A width's place on a bar: the width within the range, rounded to the nearest whole number,
// halves to even.
inline int PenWidthPosition(float width) { return static_cast<int>(std::nearbyint(BarPenWidth(width))); }

// Pulls the pen's stored width into the bars' range; returns the bar's position for it.
template <class Pen>
int PullPenWidthIntoBar(Pen& pen) {
  const float width = pen.GetWidth();
  const float pulled = BarPenWidth(width);
  if (!(width == pulled)) pen.SetWidth(pulled);
  return PenWidthPosition(pulled);
}

}  // namespace annotation
