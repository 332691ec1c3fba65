#include "annotation/app/logic/snapshot_region.h"

#include <cmath>

#include "base/gdip_fn.h"
#include "base/image_ex.h"
#include "base/point_f_list.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"

namespace annotation {

namespace gp = platform::gdiplus;

std::optional<gp::Region> BuildSnapshotRegion(TSnapshotModeEnum mode, const zorv::TZorvPointFList& points) {
  const int count = points.GetCount();
  const gp::RectF box = points.GetBounds(-1);
  switch (mode) {
    case smeRectangle:
      if (count != 2) return std::nullopt;
      return gp::Region(box);
    case smeEllipse: {
      if (count != 2) return std::nullopt;
      gp::Path path;
      path.addEllipse(box);
      return gp::Region(path);
    }
    case smeHeartShape: {
      if (count != 2) return std::nullopt;
      gp::Path path;
      zorv::TZorvGDIPfn::ShapePath(box, path);
      return gp::Region(path);
    }
    case smePolygon: {
      if (count <= 2) return std::nullopt;
      gp::Path path;
      path.addPolygon(points.GetPointArray());
      return gp::Region(path);
    }
    case smeFullScreen: break;
  }
  return std::nullopt;
}

bool CaptureRegion(const gp::Region& region, const gp::Bitmap& screen, zorv::TZorvImageEx& image) {
  const gp::RectF b = region.bounds();
  const int left = static_cast<int>(std::floor(b.X)), top = static_cast<int>(std::floor(b.Y));
  const int width = static_cast<int>(std::ceil(b.X + b.Width)) - left;
  const int height = static_cast<int>(std::ceil(b.Y + b.Height)) - top;
  if (width <= 0 || height <= 0 || region.isInfinite()) return false;
  image.SetSize(width, height);
  gp::Region clip = region;
  clip.translate(static_cast<float>(-left), static_cast<float>(-top));
  {
    gp::Graphics g(*image.GetBitmap());
    g.setClip(clip);
    g.setInterpolationMode(gp::InterpolationModeNearestNeighbor);
    g.setPixelOffsetMode(gp::PixelOffsetModeHalf);
    g.drawImage(screen, gp::RectF{static_cast<float>(-left), static_cast<float>(-top), static_cast<float>(screen.width()),
                                  static_cast<float>(screen.height())});
  }
  image.Changed();
  return true;
}

void DrawSnapshotOutline(gp::Graphics& g, const gp::Pen& pen, TSnapshotModeEnum mode,
                         const zorv::TZorvPointFList& points) {
  const gp::RectF box = points.GetBounds(-1);
  switch (mode) {
    case smeRectangle: g.drawRectangle(pen, box); break;
    case smeEllipse: g.drawEllipse(pen, box); break;
    case smeHeartShape:
      if (points.GetCount() == 2) {
        gp::Path path;
        zorv::TZorvGDIPfn::ShapePath(box, path);
        g.drawPath(pen, path);
      }
      break;
    case smePolygon:
      if (points.GetCount() >= 2) g.drawLines(pen, points.GetPointArray());
      break;
    case smeFullScreen: break;
  }
}

}  // namespace annotation
