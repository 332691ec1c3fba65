#pragma once
// The renderer draws premultiplied colours and then makes them straight only where runs in a
// colour were drawn (black and transparent pixels read the same either way). Straightening
// every pixel instead is the plain form of the same step, kept for the tests to compare with.

#include "platform/gdiplus/image.h"
#include "platform/richtext/rich_document.h"

namespace platform::richtext {

enum class Straighten { ColouredRuns, EveryPixel };

gdiplus::Bitmap renderRichText(const RichDocument& document, int width, int height, Straighten straighten);

}  // namespace platform::richtext
