#include "screen_mark_strokes.h"

#include <algorithm>
#include <filesystem>

#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "stroke_file.h"

namespace hubdeck {
namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;

// Gives the picture a new size as a VCL bitmap takes one: the top-left part is kept and new
// parts are filled with `fill`.
void resize(std::unique_ptr<gp::Bitmap>& picture, int width, int height, gp::ARGB fill) {
  if (picture->width() == width && picture->height() == height) return;
  auto resized = FilledPicture(width, height, fill);
  resized->copyPixelsFrom(*picture);
  picture = std::move(resized);
}

}  // namespace

std::unique_ptr<gp::Bitmap> FilledPicture(int width, int height, gp::ARGB fill) {
  auto picture = std::make_unique<gp::Bitmap>(std::max(0, width), std::max(0, height));
  if (!picture->isEmpty()) gp::Graphics(*picture).clear(fill);
  return picture;
}

void TScreenMarkStrokes::InitResourceAppropriateFile(const std::string& path, TStrokeOverlay* overlay) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  bool given = false;
  if (!file_) {
    file_ = LoadStrokeFile(path, log_);
    if (overlay) overlay->SetStrokeList(file_->OneStrokeInfoList()), given = true;
  }
  if (overlay && !overlay->StrokeList()) overlay->SetStrokeList(file_->OneStrokeInfoList()), given = true;
  // Held strokes a failed save left unwritten are painted onto a new overlay as a file's are.
  const bool heldStrokes = given && file_->OneStrokeInfoList()->Count() > 0;
  if (!overlay || (!fs::exists(path, ec) && !heldStrokes)) return;
  PrepareStrokeBitmap(*overlay);
  if (picture_->isEmpty()) return;
  try {
    gp::Graphics graphics(*picture_);
    graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
    LogUnpainted(file_->OneStrokeInfoList()->Paint(graphics), *file_->OneStrokeInfoList());
  } catch (const std::exception& e) {
    log_(" (InitResourceAppropriateFile) 绘制出现异常");
    platform::debugOutput(std::string("InitResourceAppropriateFile: ") + e.what());
  }
}

void TScreenMarkStrokes::LogUnpainted(const TStrokePaintResult& result, const TOneStrokeInfoList& list) const {
  const auto points = [&](int i) { return std::to_string(list.GetItems(i)->Points()->Count()); };
  if (result.overlong > 0)
    log_(" (InitResourceAppropriateFile) " + std::to_string(result.overlong) +
         " stroke(s) longer than a pen draws in a lesson, the first the stroke " + std::to_string(result.firstOverlong) +
         " of " + points(result.firstOverlong) + " points, are not painted; the file keeps them");
  if (result.unreached > 0)
    log_(" (InitResourceAppropriateFile) painting the page took its " + std::to_string(kStrokePaintBudgetMs) + " ms: " +
         std::to_string(result.unreached) + " stroke(s) from the stroke " + std::to_string(result.firstUnreached) +
         " on are not painted (whole); the file keeps them");
}

void TScreenMarkStrokes::PrepareStrokeBitmap(TStrokeOverlay& overlay) {
  const gp::Bitmap& drawing = overlay.DrawingPicture();
  if (!picture_) picture_ = FilledPicture(drawing.width(), drawing.height(), overlay.KeyColor());
  resize(picture_, drawing.width(), drawing.height(), overlay.KeyColor());
}

void TScreenMarkStrokes::ApplyStrokeBitmap(TStrokeOverlay* overlay) {
  if (!overlay || !picture_) return;
  gp::Bitmap& drawing = overlay->DrawingPicture();
  resize(picture_, drawing.width(), drawing.height(), overlay->KeyColor());
  drawing.copyPixelsFrom(*picture_);
  overlay->CopyToSurface(*picture_);
  picture_.reset();
}

}  // namespace hubdeck
