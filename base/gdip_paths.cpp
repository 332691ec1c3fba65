// The routines of TZorvGDIPfn that build GDI+ paths and measure and snap GDI+ regions.

#include <algorithm>
#include <array>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "base/point_f_list.h"
#include "base/rect_f.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/region.h"

namespace zorv {

namespace gp = platform::gdiplus;

namespace {

// The heart in its 0..500 design space: a start point and four cubic Bezier segments.
constexpr std::array<PointF, 13> kHeart{{
    {150, 185}, {140, 80}, {250, 50}, {300, 131}, {350, 50}, {460, 80}, {450, 185},
    {430, 250}, {320, 330}, {300, 387}, {280, 330}, {170, 250}, {150, 185},
}};

}  // namespace

void TZorvGDIPfn::RoundRectPath(const RectF& R, gp::Path& Path, float Radius) {
  Path.reset();
  const float most = std::min(R.Height, R.Width) / 2;
  if (Radius > most) Radius = most;
  if (Radius < 1) {
    Path.addRectangle(R);
    return;
  }
  const float d = 2 * Radius;
  Path.addArc({R.X, R.Y, d, d}, 180, 90);
  Path.addArc({R.X + R.Width - d, R.Y, d, d}, 270, 90);
  Path.addArc({R.X + R.Width - d, R.Y + R.Height - d, d, d}, 0, 90);
  Path.addArc({R.X, R.Y + R.Height - d, d, d}, 90, 90);
  Path.closeFigure();
}

RectF HeartOutline(TZorvPointFList& List) {
  List.Clear();
  for (PointF p : kHeart) List.AddPoint(p);
  // The nominal box: point 0, (X of point 3, Y of point 5), point 6 and point 9; some control
  // points lie outside it.
  const std::array<PointF, 4> corners{kHeart[0], PointF{kHeart[3].X, kHeart[5].Y}, kHeart[6], kHeart[9]};
  return TZorvGDIPfn::PointsBounds(corners);
}

void TZorvGDIPfn::ShapePath(const RectF& R, gp::Path& Path) {
  TZorvPointFList outline;
  const RectF box = HeartOutline(outline);
  outline.ScaleAbout(box.X, box.Y, R.Width / box.Width, R.Height / box.Height);
  outline.OffsetBy(R.X - box.X, R.Y - box.Y);
  const auto& p = outline.GetPointArray();
  Path.reset();
  for (std::size_t start = 0; start + 3 < p.size(); start += 3) Path.addBezier(p[start], p[start + 1], p[start + 2], p[start + 3]);
  Path.closeFigure();
}

RectF TZorvGDIPfn::PathBounds(const gp::Path& Path) {
  if (Path.pointCount() == 0) return {};
  return PointsBounds(Path.data().points);
}

void TZorvGDIPfn::RebuildRegion(gp::Region& Region) { Region = Region.pixelSnapped(); }

gp::Region TZorvGDIPfn::CloneRegion(const gp::Region& Region) { return Region.pixelSnapped(); }

RectF TZorvGDIPfn::GetRegionBoundsOn(const gp::Region& Region, const gp::Graphics& Graphics) {
  // The integer box of the region's device pixels under the graphics' world and page
  // transforms: the affine map from world to device space, read off three mapped points.
  gp::PointF p[3] = {{0, 0}, {1, 0}, {0, 1}};
  Graphics.transformPoints(gp::CoordinateSpaceDevice, gp::CoordinateSpaceWorld, p);
  const gp::Matrix matrix(p[1].X - p[0].X, p[1].Y - p[0].Y, p[2].X - p[0].X, p[2].Y - p[0].Y, p[0].X, p[0].Y);
  const std::vector<RectF> scans = Region.scans(&matrix);
  if (scans.empty()) return {};
  float left = scans[0].X, top = scans[0].Y, right = left + scans[0].Width, bottom = top + scans[0].Height;
  for (const RectF& s : scans) {
    left = std::min(left, s.X);
    top = std::min(top, s.Y);
    right = std::max(right, s.X + s.Width);
    bottom = std::max(bottom, s.Y + s.Height);
  }
  return {left, top, right - left, bottom - top};
}

RectF TZorvGDIPfn::GetRegionBounds(const gp::Region& Region) { return Region.bounds(); }

void RectFFromRegion(TZorvRectF& Rect, const gp::Region& Region) { Rect.Union(TZorvGDIPfn::GetRegionBounds(Region)); }

}  // namespace zorv
