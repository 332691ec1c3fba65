// The pen eraser's moves at zoom 1 without rendering the page. A move erases the pixels of its
// segment (whole page pixels, each stroke under it clipped there): where every erasable stroke
// drawn at those pixels is one the segment erases, a render of the page shows there exactly
// what it shows without the erasable strokes. That view is rendered once per pass; each move
// copies its erased pixels from it into the back buffer, and the paint of the move's part (its
// segment and ring) presents the back buffer as it stands.
#include <cmath>
#include <new>

#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/model/zoomer.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

bool TRuvoCustomImage::erasedPixelsCopyable(int penId) const {
  // Page pixels are client pixels only at zoom 1 and a whole-pixel offset.
  if (GetZoomer().ZoomRate() != 100 || GetOffsetX() != std::floor(GetOffsetX()) ||
      GetOffsetY() != std::floor(GetOffsetY()))
    return false;
  if (!backBuffer_ || backBuffer_->width() != ClientWidth() || backBuffer_->height() != ClientHeight()) return false;
  // Another pen's creation shows in the page as rendered and changes without telling.
  for (int pen = 0; pen <= kMaxPenId; ++pen) {
    if (pen == penId) continue;
    const TMouseData* mouse = mouseDataList_->FindByPenId(pen);
    if (mouse && (mouse->Pressed || mouse->Points()->Count() > 0)) return false;
    if (const TPenSession* session = findSession(pen); session && session->inkMask.InUse()) return false;
  }
  return true;
}

TRuvoCustomImage::TErasedPixelCopy& TRuvoCustomImage::TErasedPixelCopy::Record() {
  if (painted) {
    invalidated = {};
    copiedAll = true;
    otherChange = false;
    painted = false;
  }
  return *this;
}

bool TRuvoCustomImage::copyErasedPixels(int penId, const std::vector<gp::RectF>& pixels, bool exact) {
  TErasedPixelCopy& copy = erasedCopy_.Record();
  copy.penId = penId;
  // A paint that renders the part anyway needs no copy.
  if (!exact || copy.otherChange || !copy.copiedAll || !erasedPixelsCopyable(copy.penId))
    return false;
  prepareErasedPixelCopy(copy.penId);
  if (!copy.underStrokesCurrent) return false;  // no source: the paint renders the part
  const int dx = static_cast<int>(GetOffsetX()), dy = static_cast<int>(GetOffsetY());
  std::vector<gp::Rect> client;
  client.reserve(pixels.size());
  for (const gp::RectF& r : pixels) {
    // Rows far off the view are left out before they could overflow.
    if (std::fabs(r.X) > 1e6f || std::fabs(r.Y) > 1e6f || r.Width > 1e6f || r.Height > 1e6f) continue;
    if (r.X != std::floor(r.X) || r.Y != std::floor(r.Y) || r.Width != std::floor(r.Width) ||
        r.Height != std::floor(r.Height))
      return false;  // not whole pixels: a clip there would smooth its edge
    client.push_back({static_cast<int>(r.X) + dx, static_cast<int>(r.Y) + dy, static_cast<int>(r.Width),
                      static_cast<int>(r.Height)});
  }
  gp::Graphics g(*backBuffer_);
  if (!g.copyPixelsFrom(*copy.underStrokes, client)) return false;
  ++copy.copies;
  return true;
}

void TRuvoCustomImage::prepareErasedPixelCopy(int penId) {
  TErasedPixelCopy& copy = erasedCopy_.Record();
  if (copy.underStrokesCurrent || copy.sourceRefused || !erasedPixelsCopyable(penId)) return;
  const bool fits = copy.underStrokes && copy.underStrokes->width() == ClientWidth() &&
                    copy.underStrokes->height() == ClientHeight();
  if (!fits) {
    // Kept from pass to pass: a new one costs a press several times a render into it (tens of
    // ms for a full-HD view). One the memory cannot hold leaves the pass to rendering.
    copy.underStrokes.reset();
    try {
      copy.underStrokes = copy.makeSource ? copy.makeSource(ClientWidth(), ClientHeight())
                                          : std::make_unique<gp::Bitmap>(ClientWidth(), ClientHeight());
    } catch (const gp::Error&) {
    } catch (const std::bad_alloc&) {
    }
    if (!copy.underStrokes || copy.underStrokes->width() != ClientWidth() ||
        copy.underStrokes->height() != ClientHeight()) {
      copy.underStrokes.reset();
      copy.sourceRefused = true;
      return;
    }
  }
  renderPage(*copy.underStrokes, nullptr, fits, kLayerContent | kLayerUnderPenStrokes | kLayerPreviews);
  copy.underStrokesCurrent = true;
}

void TRuvoCustomImage::invalidateForEraser(const vcl::TRect& rect) {
  TErasedPixelCopy& copy = erasedCopy_.Record();
  copy.invalidated = vcl::UnionRect(copy.invalidated, rect);
  Invalidate(rect);
}

void TRuvoCustomImage::viewChangedUnderEraser() {
  TErasedPixelCopy& copy = erasedCopy_.Record();
  copy.otherChange = true;
  copy.underStrokesCurrent = false;
}

bool TRuvoCustomImage::paintPresentsErasedPixelsOnly() {
  TErasedPixelCopy& copy = erasedCopy_;
  const vcl::TRect part = PaintRect();
  // A pen that started creating after the copy is drawn by a render alone.
  const bool eraserOnly = !copy.otherChange && !part.IsEmpty() && !copy.invalidated.IsEmpty() &&
                          vcl::IntersectRect(part, copy.invalidated) == part && erasedPixelsCopyable(copy.penId);
  // A paint the eraser did not ask for may show what changed without telling (an Invalidate
  // alone): the copy source may lack it.
  if (!eraserOnly) copy.underStrokesCurrent = false;
  copy.painted = true;
  return eraserOnly && copy.copiedAll;
}

void TRuvoCustomImage::RenderSurface() {
  vcl::TCustomControl::RenderSurface();
  // The record is for the paints of one showing: a later paint was asked for by someone else.
  erasedCopy_.Record();
  // So is the release's.
  appended_ = {};
}

}  // namespace boardctrl
