// What every input handler has: the release a gesture cut short ends with, and the helpers that
// draw through the canvas (the pointer keys are in canvas_keys.cpp).
#include "boardctrl/canvas/input_handler.h"

#include "boardctrl/canvas/ruvo_custom_image.h"

namespace boardctrl {

void TInputHandler::Cancel(TRuvoCustomImage& canvas, TMouseData& mouse) { canvas.releaseCutShort(mouse); }

void TInputHandler::DrawCachedPage(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics) {
  canvas.drawCachedPage(graphics);
}

void TInputHandler::DrawLayers(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics, std::uint32_t flags) {
  canvas.DrawLayers(graphics, flags);
}

void TInputHandler::DrawSelections(TRuvoCustomImage& canvas, platform::gdiplus::Graphics& graphics) {
  canvas.DrawSelections(graphics);
}

void TInputHandler::ChangeUnrepainted(TRuvoCustomImage& canvas, const std::function<void()>& change) {
  canvas.changeUnrepainted(change);
}

bool TInputHandler::EndToSelection(TRuvoCustomImage& canvas) {
  const bool linkPointsShown = canvas.ShowLinkPoints;
  canvas.endCreating(0);
  return linkPointsShown;
}

}  // namespace boardctrl
