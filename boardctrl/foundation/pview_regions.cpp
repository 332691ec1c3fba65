#include "boardctrl/foundation/pview_regions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/gdip_fn.h"
#include "base/sys_fn.h"
#include "platform/assert.h"
#include "platform/class_info.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using gp::PointF;
using gp::RectF;

// Shapes are built small and shown up to screen size, so their curves are flattened finely
// enough to stay within a fraction of a pixel after a tenfold enlargement.
constexpr float kFineFlatness = 0.02f;

// A box of the size with its centre near the centre of the primary screen.
RectF centredBox(int width, int height) {
  const zorv::TZorvSize screen = zorv::TZorvSysfn::GetScreenSize();
  return {static_cast<float>(screen.cx / 2 - width / 2), static_cast<float>(screen.cy / 2 - height / 2),
          static_cast<float>(width), static_cast<float>(height)};
}

std::unique_ptr<gp::Path> rectanglePath(int width, int height) {
  auto path = std::make_unique<gp::Path>();
  path->addRectangle(centredBox(width, height));
  return path;
}

std::unique_ptr<gp::Path> ellipsePath(int width, int height) {
  auto path = std::make_unique<gp::Path>();
  path->addEllipse(centredBox(width, height));
  return path;
}

// Four sides joined by quarter arcs of an ellipse 10 % of the width by 10 % of the height.
std::unique_ptr<gp::Path> roundRectPath(int width, int height) {
  const RectF box = centredBox(width, height);
  const float aw = box.Width * 0.1f, ah = box.Height * 0.1f;
  const float right = box.X + box.Width - aw, bottom = box.Y + box.Height - ah;
  auto path = std::make_unique<gp::Path>();
  path->addArc({right, box.Y, aw, ah}, 270, 90);
  path->addArc({right, bottom, aw, ah}, 0, 90);
  path->addArc({box.X, bottom, aw, ah}, 90, 90);
  path->addArc({box.X, box.Y, aw, ah}, 180, 90);
  path->closeFigure();
  return path;
}

// The star and pentagon factors of the 150 x 150 box, in single precision as they always were.
struct StarFactors {
  float A, B, C, D, E, G;
};
const StarFactors& starFactors() {
  static const StarFactors f = [] {
    const float pi = 3.14159265358979f;
    StarFactors s{};
    s.A = std::tan(pi / 5) / std::cos(pi / 10) / 2;
    s.B = 1 - s.A;
    s.C = 1 - std::tan(pi / 10) * std::tan(pi / 5);
    s.D = s.C / 2;
    s.G = 0.5f - std::sin(pi / 10);
    s.E = std::tan(pi / 5) * std::tan(pi / 10) / 2 + s.G;
    return s;
  }();
  return f;
}

// Factor pairs to a polygon on the 150 x 150 box: each coordinate rounded to a whole number.
template <std::size_t N>
std::unique_ptr<gp::Path> factorPolygon(const std::array<std::array<float, 2>, N>& factors) {
  const RectF box = centredBox(150, 150);
  std::array<PointF, N> points;
  for (std::size_t i = 0; i < N; ++i)
    points[i] = {box.X + std::nearbyint(factors[i][0] * 150), box.Y + std::nearbyint(factors[i][1] * 150)};
  auto path = std::make_unique<gp::Path>();
  path->addPolygon(points);
  return path;
}

gp::Region discAt(float cx, float cy, float radius) {
  gp::Path path;
  path.addEllipse({cx - radius, cy - radius, 2 * radius, 2 * radius});
  path.flatten(nullptr, kFineFlatness);
  return gp::Region(path);
}

}  // namespace

ZORV_PUBLISHED(TBasePViewRegion)
ZORV_PUBLISHED(TRectanglePViewRegion)
ZORV_PUBLISHED(TSquarePViewRegion)
ZORV_PUBLISHED(TRoundRectPViewRegion)
ZORV_PUBLISHED(TRoundSquareRectPViewRegion)
ZORV_PUBLISHED(TEllipsePViewRegion)
ZORV_PUBLISHED(TCirclePViewRegion)
ZORV_PUBLISHED(TPentaclePViewRegion)
ZORV_PUBLISHED(TTrianglePViewRegion)
ZORV_PUBLISHED(TPentagonPViewRegion)
ZORV_PUBLISHED(TButterflyPViewRegion)

TBasePViewRegion::TBasePViewRegion(std::unique_ptr<gp::Path> outline) {
  if (!outline) return;
  outline->flatten(nullptr, kFineFlatness);
  static_cast<gp::Region&>(*this) = gp::Region(*outline);
}

// GDI+ measures a region's bounds on a graphics in the graphics' world units, which are the
// region's own coordinates; a graphics made fresh for a window (or handed in) has nothing to
// add, so both operations measure the region itself.
void TBasePViewRegion::FitToRect(const RectF& rect, const gp::Graphics&) {
  const RectF bounds = zorv::TZorvGDIPfn::GetRegionBounds(*this);
  ZORV_ASSERT(bounds.Width != 0 && bounds.Height != 0, "Assertion failure");
  gp::Matrix scale;
  scale.scale(rect.Width / bounds.Width, rect.Height / bounds.Height);
  transform(scale);
  const RectF scaled = zorv::TZorvGDIPfn::GetRegionBounds(*this);
  translate(rect.X - scaled.X, rect.Y - scaled.Y);
}

RectF TBasePViewRegion::GetBoundsOnWindow(platform::win::HWND) const { return zorv::TZorvGDIPfn::GetRegionBounds(*this); }

TRectanglePViewRegion::TRectanglePViewRegion() : TBasePViewRegion(CreatePath()) {}
std::unique_ptr<gp::Path> TRectanglePViewRegion::CreatePath() { return rectanglePath(200, 100); }

TSquarePViewRegion::TSquarePViewRegion() : TBasePViewRegion(CreatePath()) {}
std::unique_ptr<gp::Path> TSquarePViewRegion::CreatePath() { return rectanglePath(150, 150); }

TRoundRectPViewRegion::TRoundRectPViewRegion() : TBasePViewRegion(CreatePath()) {}
std::unique_ptr<gp::Path> TRoundRectPViewRegion::CreatePath() { return roundRectPath(350, 200); }

TRoundSquareRectPViewRegion::TRoundSquareRectPViewRegion() : TBasePViewRegion(CreatePath()) {}
std::unique_ptr<gp::Path> TRoundSquareRectPViewRegion::CreatePath() { return roundRectPath(250, 225); }

TEllipsePViewRegion::TEllipsePViewRegion() : TBasePViewRegion(CreatePath()) {}
std::unique_ptr<gp::Path> TEllipsePViewRegion::CreatePath() { return ellipsePath(200, 100); }

TCirclePViewRegion::TCirclePViewRegion() : TBasePViewRegion(CreatePath()) {}
std::unique_ptr<gp::Path> TCirclePViewRegion::CreatePath() { return ellipsePath(150, 150); }

TPentaclePViewRegion::TPentaclePViewRegion() : TBasePViewRegion(CreatePath()) {}
std::unique_ptr<gp::Path> TPentaclePViewRegion::CreatePath() {
  const StarFactors& f = starFactors();
  return factorPolygon<10>({{{0.5f, 0},
                             {f.D, f.A},
                             {0, f.A},
                             {f.E, f.B},
                             {f.G, 1},
                             {0.5f, f.C},
                             {1 - f.G, 1},
                             {1 - f.E, f.B},
                             {1, f.A},
                             {1 - f.D, f.A}}});
}

TTrianglePViewRegion::TTrianglePViewRegion() : TBasePViewRegion(CreatePath()) {}
std::unique_ptr<gp::Path> TTrianglePViewRegion::CreatePath() {
  return factorPolygon<3>({{{0.5f, 0}, {0, 1}, {1, 1}}});
}

TPentagonPViewRegion::TPentagonPViewRegion() : TBasePViewRegion(CreatePath()) {}
std::unique_ptr<gp::Path> TPentagonPViewRegion::CreatePath() {
  const StarFactors& f = starFactors();
  return factorPolygon<5>({{{0.5f, 0}, {0, f.A}, {f.G, 1}, {1 - f.G, 1}, {1, f.A}}});
}

// Four lens-shaped petals: each the overlap of two neighbouring discs centred on the sides of
// the square, meeting in its centre and pointing to its corners.
TButterflyPViewRegion::TButterflyPViewRegion() : TBasePViewRegion(CreatePath()) {
  const RectF s = centredBox(150, 150);
  const float r = s.Width / 2, cx = s.X + r, cy = s.Y + r;
  gp::Region vertical = discAt(cx, s.Y, r);
  vertical.unite(discAt(cx, s.Y + s.Height, r));
  gp::Region horizontal = discAt(s.X, cy, r);
  horizontal.unite(discAt(s.X + s.Width, cy, r));
  vertical.intersect(horizontal);
  static_cast<gp::Region&>(*this) = vertical;
}
std::unique_ptr<gp::Path> TButterflyPViewRegion::CreatePath() { return nullptr; }

void TPViewRegionClassList::Add(const TPViewRegionClass& cls) {
  if (std::find(items_.begin(), items_.end(), &cls) == items_.end()) items_.push_back(&cls);
}

const TPViewRegionClass* TPViewRegionClassList::GetItems(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

const TPViewRegionClass* TPViewRegionClassList::FindClass(std::string_view name) const {
  for (const TPViewRegionClass* cls : items_)
    if (platform::SameText(cls->ClassName(), name)) return cls;
  return nullptr;
}

TPViewRegionClassList& PViewRegionClassList() {
  static TPViewRegionClassList list = [] {
    TPViewRegionClassList l;
    l.Add(PViewRegionClassOf<TRectanglePViewRegion>());
    l.Add(PViewRegionClassOf<TSquarePViewRegion>());
    l.Add(PViewRegionClassOf<TRoundRectPViewRegion>());
    l.Add(PViewRegionClassOf<TRoundSquareRectPViewRegion>());
    l.Add(PViewRegionClassOf<TEllipsePViewRegion>());
    l.Add(PViewRegionClassOf<TCirclePViewRegion>());
    l.Add(PViewRegionClassOf<TPentaclePViewRegion>());
    l.Add(PViewRegionClassOf<TTrianglePViewRegion>());
    l.Add(PViewRegionClassOf<TPentagonPViewRegion>());
    l.Add(PViewRegionClassOf<TButterflyPViewRegion>());
    return l;
  }();
  return list;
}

}  // namespace boardctrl
