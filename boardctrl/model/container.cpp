#include "boardctrl/model/container.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>

#include "base/convert_error.h"
#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "base/str_fn.h"
#include "boardctrl/model/construction_links.h"
#include "boardctrl/model/cursor_shapes.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/load_limits.h"
#include "boardctrl/model/document_paths.h"
#include "boardctrl/model/locus_pens.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/path_metas.h"
#include "platform/assert.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/status.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

gp::PointF centreOf(const gp::RectF& r) { return {r.X + r.Width / 2, r.Y + r.Height / 2}; }

gp::RectF unionOf(const gp::RectF& a, const gp::RectF& b) {
  const float left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
  const float right = std::max(a.X + a.Width, b.X + b.Width), bottom = std::max(a.Y + a.Height, b.Y + b.Height);
  return {left, top, right - left, bottom - top};
}

bool inBox(float x, float y, gp::PointF centre, float half) {
  return std::fabs(x - centre.X) <= half && std::fabs(y - centre.Y) <= half;
}

// Nesting depth of the group being loaded: documents are outside input.
thread_local int loadDepth = 0;

// One object of a document that does not load (an unregistered class, a value that does not
// fit its property, a broken table) is left out with a log line; the rest of the page loads.
void skipUnloadable(platform::XmlNode element, std::string_view reason) {
  const platform::XmlNode prop = element.NodeByName("Prop");
  const std::string className = prop ? prop.ReadAttributeString("MetaClassName") : std::string();
  const std::string guid = prop ? prop.ReadAttributeString("GUID") : std::string();
  platform::debugOutput("board: the object " + className + " " + guid + " cannot be loaded and is left out: " +
                        std::string(reason));
}

}  // namespace

// --- TContainerProp

ZORV_PUBLISHED(TContainerProp,
               prop("CanSelect", &Self::CanSelect),
               prop("ContName", &Self::ContName),
               prop("Degree", &Self::Degree),
               prop("GUID", &Self::GUID),
               prop("Locked", &Self::Locked),
               prop("MetaClassName", &Self::MetaClassName),
               prop("NeedHide", &Self::NeedHide),
               prop("Perspective", &Self::Perspective),
               prop("UrlType", &Self::UrlType),
               prop("UrlValueFileName", &Self::UrlValueFileName),
               prop("UrlValueGotoPageGUID", &Self::UrlValueGotoPageGUID),
               prop("UrlValueWebsite", &Self::UrlValueWebsite))

TContainerProp::TContainerProp()
    : GUID(zorv::TZorvStrfn::NewGUIDText()), degree_(std::make_unique<zorv::TZorvDegree>()) {}

TContainerProp::~TContainerProp() = default;

void TContainerProp::LoadFromXmlNode(platform::XmlNode node) {
  zorv::TUpdateScope update(*this);
  zorv::TXmlPersistent::LoadFromXmlNode(node);
  UrlValueFileName = ExpandDocumentPath(UrlValueFileName);
}

void TContainerProp::SaveToXmlNode(platform::XmlNode node) {
  const std::string held = UrlValueFileName;
  UrlValueFileName = DocumentRelativePath(held);
  try {
    zorv::TXmlPersistent::SaveToXmlNode(node);
  } catch (...) {
    UrlValueFileName = held;
    throw;
  }
  UrlValueFileName = held;
}

ZORV_PUBLISHED(TContainerInnerOp,
               prop("CanOffsetX", &Self::CanOffsetX),
               prop("CanOffsetY", &Self::CanOffsetY),
               prop("CanZoom", &Self::CanZoom))

// --- TContainer

ZORV_PUBLISHED(TContainer,
               prop("ChildConts", &Self::ChildConts),
               prop("InnerOp", &Self::InnerOp),
               prop("LinkPoints", &Self::LinkPoints),
               prop("Prop", &Self::Prop))

TContainer::TContainer()
    : childConts_(std::make_unique<TContainerList>()),
      innerOp_(std::make_unique<TContainerInnerOp>()),
      linkPoints_(std::make_unique<TRuvoLinkPointList>()),
      linkPointsBackup_(std::make_unique<TRuvoLinkPointList>()),
      prop_(std::make_unique<TContainerProp>()) {
  TLoadLimits::CountContainer();
  childConts_->SetHolder(this);
}

TContainer::~TContainer() = default;

TBoardHost* TContainer::Host() const {
  TBoardHost* onPage = ownerList_ ? ownerList_->Host() : nullptr;
  return onPage ? onPage : board_;
}

void TContainer::SetMetaClass(const TMetaClass& metaClass) {
  if (meta_ && &meta_->MetaClass() == &metaClass) return;
  std::unique_ptr<TBaseMeta> meta = metaClass.Create(this);
  ZORV_ASSERT(meta != nullptr, "a base meta class is never instantiated");
  meta_ = std::move(meta);
  if (ownerList_) ownerList_->revision_ = TContainerList::nextRevision();
}

void TContainer::SetMeta(const TBaseMeta* source) {
  if (!source) {
    meta_.reset();
    return;
  }
  SetMetaClass(source->MetaClass());
  meta_->Assign(source);
}

gp::PointF TContainer::MetaCentre() const {
  return meta_ ? meta_->PaintPoints()->GetBoundsRect().GetCenter() : gp::PointF{0, 0};
}

gp::Matrix TContainer::RotationMatrix() const {
  gp::Matrix m;
  m.rotateAt(prop_->Degree()->GetDegree(), MetaCentre());
  return m;
}

void TContainer::EnsureBounds() {
  if (boundsReady_) return;
  boundsReady_ = true;
  UpdateBounds();
  if (RotationCentre.X == -1000) RotationCentre = boundsQuad_.GetBounds().GetCenter();
}

gp::RectF TContainer::UpdateBounds() {
  if (!boundsReady_) return {0, 0, 0, 0};
  const zorv::TZorvDegree& degree = *prop_->Degree();
  hitStale_ = true;
  if (meta_) {
    const gp::RectF bounds = meta_->CalcShape();
    boundsQuad_.SetRect(bounds);
    if (degree.NonZero()) boundsQuad_.RotateAboutPoint(MetaCentre(), degree.GetRadian());
    return boundsQuad_.GetBounds().GetRectF();
  }
  gp::RectF result{0, 0, 0, 0};
  for (int i = 0; i < childConts_->Count(); ++i) {
    const gp::RectF r = childConts_->GetCont(i)->UpdateBounds();
    result = i == 0 ? r : unionOf(result, r);
  }
  boundsQuad_.SetRect(result);
  if (degree.NonZero()) boundsQuad_.RotateAboutPoint(centreOf(result), degree.GetRadian());
  RotationCentre = boundsQuad_.GetBounds().GetCenter();
  return result;
}

const gp::Region& TContainer::HitRegion() const {
  if (!hitStale_) return hitRegion_;
  // Marked built first: geometry that GDI+ refuses leaves an empty region, never hit, until
  // the geometry changes again.
  hitStale_ = false;
  hitRegion_.makeEmpty();
  hitBounds_ = {0, 0, 0, 0};
  if (meta_) {
    gp::Region region = gp::Region::empty();
    meta_->GetHitRegion(region, false);
    if (prop_->Degree()->NonZero()) region.transform(RotationMatrix());
    hitRegion_ = std::move(region);
  } else {
    gp::Region region = gp::Region::empty();
    for (int i = 0; i < childConts_->Count(); ++i) region.unite(childConts_->GetCont(i)->HitRegion());
    hitRegion_ = std::move(region);
  }
  hitBounds_ = hitRegion_.bounds();
  return hitRegion_;
}

bool TContainer::Draw(gp::Graphics& graphics, bool outlineOnly, std::uint32_t flags) {
  if (prop_->NeedHide) return true;
  {
    gp::GraphicsStateGuard state(graphics);
    if (meta_) {
      if (!meta_->IsHandWritingHidden()) {
        try {
          if (prop_->Degree()->NonZero()) graphics.multiplyTransform(RotationMatrix());
          meta_->Paint(graphics, outlineOnly, flags);
        } catch (const gp::Error& e) {
          // Geometry from a document that GDI+ refuses (points or angles that are no numbers):
          // this container is left out, the rest of the page is drawn.
          platform::debugOutput("TContainer.Draw: " + prop_->GUID + " not drawn: " + e.what());
        }
      }
    } else {
      for (int i = 0; i < childConts_->Count(); ++i)
        childConts_->GetCont(i)->Draw(graphics, outlineOnly, flags & ~kPaintSelectedOutline);
    }
  }
  // A group draws its own outline in place of its children's.
  if ((flags & kPaintSelectedOutline) && !(meta_ && meta_->IsLineMeta())) {
    gp::GraphicsStateGuard state(graphics);
    zorv::TZorvGDIPfn::SetSmoothing(graphics, false);
    graphics.drawPolygon(GetSelectionLocusPen(), boundsQuad_.GetPoints());
  }
  return true;
}

namespace {

// The box of a rectangle's corners once turned.
gp::RectF containerTurnedBounds(const gp::Matrix& turn, const gp::RectF& r) {
  std::array<gp::PointF, 4> corners{gp::PointF{r.X, r.Y}, gp::PointF{r.X + r.Width, r.Y},
                                    gp::PointF{r.X + r.Width, r.Y + r.Height}, gp::PointF{r.X, r.Y + r.Height}};
  turn.transformPoints(corners);
  return zorv::TZorvGDIPfn::PointsBounds(corners);
}

}  // namespace

std::optional<gp::RectF> TContainer::DrawnBounds() const {
  if (prop_->NeedHide) return gp::RectF{};
  if (!meta_) {
    gp::RectF all{};
    for (int i = 0; i < childConts_->Count(); ++i) {
      const std::optional<gp::RectF> child = childConts_->GetCont(i)->DrawnBounds();
      if (!child) return std::nullopt;
      all = UniteRects(all, *child);
    }
    return all;
  }
  if (meta_->IsHandWritingHidden()) return gp::RectF{};
  const std::optional<gp::RectF> drawn = meta_->DrawnBounds();
  if (!drawn || (drawn->Width <= 0 && drawn->Height <= 0)) return drawn;
  return TurnedBounds(*drawn);
}

gp::RectF TContainer::TurnedBounds(const gp::RectF& own) const {
  return prop_->Degree()->NonZero() ? containerTurnedBounds(RotationMatrix(), own) : own;
}

gp::RectF TContainer::OutlineBounds() const {
  if (prop_->NeedHide) return {};
  if (!meta_) {
    gp::RectF all{};
    for (int i = 0; i < childConts_->Count(); ++i) all = UniteRects(all, childConts_->GetCont(i)->OutlineBounds());
    return all;
  }
  if (meta_->IsHandWritingHidden()) return {};
  // Half the locus pen and a pixel for its edge.
  const gp::RectF outline = GrowRect(meta_->PaintPoints()->GetBounds(-1), GetDefaultLocusPen().width() / 2 + 1);
  return prop_->Degree()->NonZero() ? containerTurnedBounds(RotationMatrix(), outline) : outline;
}

std::array<gp::PointF, 4> TContainer::InnerOpCorners() const {
  const gp::PointF centre = boundsQuad_.GetBounds().GetCenter();
  const float left = centre.X - GetWidth() / 2, top = centre.Y - GetHeight() / 2;
  const float right = left + GetWidth(), bottom = top + GetHeight();
  return {gp::PointF{left, top}, gp::PointF{right, top}, gp::PointF{right, bottom}, gp::PointF{left, bottom}};
}

gp::RectF TContainer::UnturnedFrameBounds(const gp::RectF& unturned) const {
  if (!prop_->Degree()->NonZero() || (unturned.Width <= 0 && unturned.Height <= 0)) return unturned;
  gp::Matrix turn;
  turn.rotateAt(GetDegree(), boundsQuad_.GetBounds().GetCenter());
  return containerTurnedBounds(turn, unturned);
}

gp::RectF TContainer::LinkPointBounds() const {
  const TRuvoControlPointImage& images = GetControlPointImage();
  gp::RectF all{};
  for (int i = 0; i < linkPoints_->Count(); ++i) {
    const gp::PointF p = linkPoints_->GetPoint(i)->GetPointF();
    all = UniteRects(all, UniteRects(images.DrawnBounds(137, p), images.DrawnBounds(144, p)));
  }
  for (int i = 0; i < childConts_->Count(); ++i) all = UniteRects(all, childConts_->GetCont(i)->LinkPointBounds());
  return all;
}

void TContainer::DrawLinkPoints(gp::Graphics& graphics, const TRuvoLinkPoint* hot) {
  TRuvoControlPointImage& images = GetControlPointImage();
  for (int i = 0; i < linkPoints_->Count(); ++i) {
    const TRuvoLinkPoint* p = linkPoints_->GetPoint(i);
    images.Draw(graphics, p == hot ? 137 : 144, p->GetPointF());
  }
  for (int i = 0; i < childConts_->Count(); ++i) childConts_->GetCont(i)->DrawLinkPoints(graphics, hot);
}

bool TContainer::HitTest(gp::PointF point, bool includeFill) {
  if (!meta_) {
    for (int i = 0; i < childConts_->Count(); ++i)
      if (childConts_->GetCont(i)->HitTest(point, includeFill)) return true;
    return false;
  }
  if (meta_->IsHandWritingHidden()) return false;
  try {
    return MetaHitTest(point, includeFill);
  } catch (const gp::Error&) {
    // Geometry from a document that GDI+ refuses (points or angles that are no numbers) is
    // not drawn either; asked on every mouse move, so not logged.
    return false;
  }
}

bool TContainer::MetaHitTest(gp::PointF point, bool includeFill) const {
  const bool turned = prop_->Degree()->NonZero();
  gp::PointF local = point;  // in the meta's own frame
  if (turned) {
    gp::Matrix back = RotationMatrix();
    back.invert();
    local = back.transform(point);
  }
  if (const std::optional<gp::Region> near = meta_->HitRegionNear({local.X, local.Y, 0, 0}, includeFill))
    return near->isVisible(local);
  if (!includeFill) {
    const gp::Region& region = HitRegion();
    const gp::RectF& b = hitBounds_;
    if (point.X < b.X || point.Y < b.Y || point.X > b.X + b.Width || point.Y > b.Y + b.Height) return false;
    return region.isVisible(point);
  }
  gp::Region filled = gp::Region::empty();
  meta_->GetHitRegion(filled, true);
  if (turned) filled.transform(RotationMatrix());
  if (filled.isVisible(point)) return true;
  // Thin lines are hard to hit with a finger: they take the pen widened by 32 pixels.
  const gp::Path* path = meta_->GetPath();
  const zorv::TZorvPenEx* penEx = meta_->GetPenEx();
  if (!meta_->IsLineMeta() || !path || !penEx || path->pointCount() == 0) return false;
  gp::Pen pen = penEx->GetGPPen();
  pen.setWidth(penEx->GetWidth() + 32);
  return path->isOutlineVisible(local, pen);
}

bool TContainer::IntersectsRect(const gp::RectF& rect) const {
  if (!meta_) {
    for (int i = 0; i < childConts_->Count(); ++i)
      if (childConts_->GetCont(i)->IntersectsRect(rect)) return true;
    return false;
  }
  if (meta_->IsHandWritingHidden()) return false;
  try {
    // The area near the rectangle, in the meta's own frame: the box of the rectangle turned
    // back, which the rectangle lies within once turned again.
    const bool turned = prop_->Degree()->NonZero();
    gp::RectF area = rect;
    if (turned) {
      gp::Matrix back = RotationMatrix();
      back.invert();
      const float right = rect.X + rect.Width, bottom = rect.Y + rect.Height;
      std::array<gp::PointF, 4> corners{gp::PointF{rect.X, rect.Y}, gp::PointF{right, rect.Y}, gp::PointF{right, bottom},
                                        gp::PointF{rect.X, bottom}};
      for (gp::PointF& corner : corners) corner = back.transform(corner);
      area = zorv::TZorvGDIPfn::PointsBounds(corners);
    }
    if (!turned && meta_->HitAreaPointWithin(area)) return true;
    if (!turned)
      if (const std::optional<bool> meets = meta_->HitAreaMeetsClearly(area)) return *meets;
    if (std::optional<gp::Region> near = meta_->HitRegionNear(area, false)) {
      if (turned) near->transform(RotationMatrix());
      return near->intersects(rect);
    }
    return HitRegion().intersects(rect);
  } catch (const gp::Error&) {
    return false;  // as in HitTest
  }
}

TContainer* TContainer::FindContAt(gp::PointF point) {
  if (HitTest(point, false)) return this;
  for (int i = childConts_->Count() - 1; i >= 0; --i)
    if (TContainer* found = childConts_->GetCont(i)->FindContAt(point)) return found;
  return nullptr;
}

TRuvoLinkPoint* TContainer::FindLinkPointAt(gp::PointF point) const {
  const int index = linkPoints_->IndexAt(point);
  if (index >= 0) return linkPoints_->GetPoint(index);
  for (int i = childConts_->Count() - 1; i >= 0; --i)
    if (TRuvoLinkPoint* found = childConts_->GetCont(i)->FindLinkPointAt(point)) return found;
  return nullptr;
}

TRuvoLinkPoint* TContainer::FindLinkPointByGUID(std::string_view guid) const {
  const int index = linkPoints_->IndexOfGUID(guid);
  if (index >= 0) return linkPoints_->GetPoint(index);
  for (int i = childConts_->Count() - 1; i >= 0; --i)
    if (TRuvoLinkPoint* found = childConts_->GetCont(i)->FindLinkPointByGUID(guid)) return found;
  return nullptr;
}

int TContainer::HitInnerOpPoint(float x, float y, int& handleCode, TContainer*& container) {
  handleCode = -1;
  container = nullptr;
  if (innerOp_->CanZoom) {
    const std::array<gp::PointF, 4> corners = InnerOpCorners();
    const int cursors[] = {kCursorSizeNWSE, kCursorSizeNESW, kCursorSizeNWSE, kCursorSizeNESW};
    for (int code = 0; code < 4; ++code) {
      if (!inBox(x, y, corners[code], 8)) continue;
      handleCode = code;
      container = this;
      return cursors[code];
    }
  }
  if (innerOp_->CanOffsetX || innerOp_->CanOffsetY) {
    if (inBox(x, y, boundsQuad_.GetBounds().GetCenter(), 8)) {
      handleCode = kInnerOpMove;
      container = this;
      if (innerOp_->CanOffsetX && innerOp_->CanOffsetY) return kCursorSizeAll;
      return innerOp_->CanOffsetX ? kCursorSizeWE : kCursorSizeNS;
    }
  }
  for (int i = 0; i < childConts_->Count(); ++i) {
    const int cursor = childConts_->GetCont(i)->HitInnerOpPoint(x, y, handleCode, container);
    if (cursor != 0) return cursor;
  }
  handleCode = -1;
  container = nullptr;
  return 0;
}

void TContainer::Offset(float dx, float dy) {
  if (!boundsReady_) return;
  RotationCentre.X += dx;
  RotationCentre.Y += dy;
  linkPoints_->Offset(dx, dy);
  if (meta_) {
    meta_->Offset(dx, dy);
  } else {
    for (int i = 0; i < childConts_->Count(); ++i) childConts_->GetCont(i)->Offset(dx, dy);
  }
  UpdateBounds();
}

void TContainer::Rotate(gp::PointF centre, float angle) {
  if (meta_ && meta_->IsLineMeta()) return;
  zorv::TZorvDegree& degree = *prop_->Degree();
  double degrees = std::fmod((static_cast<double>(degree.GetRadian()) + angle) * 180.0 / std::numbers::pi, 360.0);
  if (degrees < 0) degrees += 360.0;
  // A turn back to the start lands a rounding error away from 0 or 360 degrees: the angle
  // persistence reads back as 0 (it compares to the single's resolution), so it is 0 here too.
  if (zorv::IsZeroSingle(degrees) || zorv::IsZeroSingle(degrees - 360.0)) degrees = 0;
  degree.SetDegree(static_cast<float>(degrees));
  linkPoints_->RotateAbout(angle, centre);
  if (meta_) {
    // The drawing turns about its own centre; that centre turns about the given one.
    const gp::PointF before = boundsQuad_.GetBounds().GetCenter();
    const gp::PointF after = zorv::TZorvGDIPfn::RotatePointAbout(centre, before, angle);
    const float dx = after.X - before.X, dy = after.Y - before.Y;
    RotationCentre.X += dx;
    RotationCentre.Y += dy;
    meta_->Offset(dx, dy);
  } else {
    // Turning each child about the centre moves it too.
    for (int i = 0; i < childConts_->Count(); ++i) {
      TContainer* child = childConts_->GetCont(i);
      if (!child->IsConstruction()) child->Rotate(centre, angle);
    }
  }
  UpdateBounds();
}

void TContainer::ZoomBy(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
                        bool backup) {
  bool zoomLinks = true;
  if (backup) {
    if (linkPointsBackup_->Count() == 0)
      linkPointsBackup_->Assign(linkPoints_.get());
    else
      linkPoints_->Assign(linkPointsBackup_.get());
  } else if (linkPointsBackup_->Count() != 0) {
    linkPointsBackup_->Clear();
    zoomLinks = false;
  }
  if (zoomLinks) {
    if (line1 && !zorv::SameSingle(rate1, 1)) linkPoints_->Zoom(*line1, rate1);
    if (line2 && !zorv::SameSingle(rate2, 1)) linkPoints_->Zoom(*line2, rate2);
  }
  if (meta_) {
    meta_->Zoom(line1, line2, rate1, rate2, backup);
  } else {
    for (int i = 0; i < childConts_->Count(); ++i) childConts_->GetCont(i)->ZoomBy(line1, line2, rate1, rate2, backup);
  }
  UpdateBounds();
  if (!backup) RotationCentre = boundsQuad_.GetBounds().GetCenter();
}

void TContainer::DropZoomBackup() {
  linkPointsBackup_->Clear();
  if (meta_) meta_->DropZoomBackup();
  for (int i = 0; i < childConts_->Count(); ++i) childConts_->GetCont(i)->DropZoomBackup();
}

float TContainer::GetLeft() const { return boundsQuad_.GetBounds().GetX(); }
float TContainer::GetTop() const { return boundsQuad_.GetBounds().GetY(); }

void TContainer::SetLeft(float value) {
  const float left = GetLeft();
  if (!zorv::SameSingle(left, value)) Offset(value - left, 0);
}

void TContainer::SetTop(float value) {
  const float top = GetTop();
  if (!zorv::SameSingle(top, value)) Offset(0, value - top);
}

void TContainer::SetWidth(float value) {
  if (meta_ && meta_->IsPointMeta()) {
    if (zorv::TZorvPenEx* pen = meta_->GetPenEx()) pen->SetWidth(value / 2);
    UpdateBounds();
    RotationCentre = boundsQuad_.GetBounds().GetCenter();
    return;
  }
  const float current = GetWidth();
  if (current == 0) return;
  const float rate = std::max(value, 1.0f) / current;
  if (zorv::SameSingle(rate, 1)) return;
  gp::PointF p0, p3;
  boundsQuad_.GetCorner(0, p0);
  boundsQuad_.GetCorner(3, p3);
  const zorv::TZorvLineF leftEdge(p0, p3);
  ZoomBy(&leftEdge, nullptr, rate, 1, false);
}

void TContainer::SetHeight(float value) {
  if (meta_ && meta_->IsPointMeta()) {
    if (zorv::TZorvPenEx* pen = meta_->GetPenEx()) pen->SetWidth(value / 2);
    UpdateBounds();
    RotationCentre = boundsQuad_.GetBounds().GetCenter();
    return;
  }
  const float current = GetHeight();
  if (current == 0) return;
  const float rate = std::max(value, 1.0f) / current;
  if (zorv::SameSingle(rate, 1)) return;
  gp::PointF p0, p1;
  boundsQuad_.GetCorner(0, p0);
  boundsQuad_.GetCorner(1, p1);
  const zorv::TZorvLineF topEdge(p0, p1);
  ZoomBy(&topEdge, nullptr, rate, 1, false);
}

std::uint8_t TContainer::GetAlpha() const {
  if (meta_) return meta_->GetAlpha();
  // The second child speaks for the group; a one-child group (documents make them) has only
  // its first.
  const int count = childConts_->Count();
  if (count == 0) return 255;
  return childConts_->GetCont(count >= 2 ? 1 : 0)->GetAlpha();
}

void TContainer::SetAlpha(std::uint8_t alpha) {
  if (meta_) {
    meta_->SetAlpha(alpha);
    return;
  }
  for (int i = 0; i < childConts_->Count(); ++i) childConts_->GetCont(i)->SetAlpha(alpha);
}

bool TContainer::IsPenStroke(const gp::RectF* rect) const {
  if (!prop_->CanSelect || prop_->Locked || !meta_) return false;
  if (!meta_->IsPenStrokeMeta()) {
    // A text counts as a stroke when its board says so.
    const TRuvoDesignData* design = meta_->IsTextMeta() ? meta_->BoardDesignData() : nullptr;
    if (!design || !design->TextIsPenStroke) return false;
  }
  return rect == nullptr || IntersectsRect(*rect);
}

void TContainer::SetOwnedHidden(bool hide) {
  if (!meta_) {
    for (int i = 0; i < childConts_->Count(); ++i) childConts_->GetCont(i)->SetOwnedHidden(hide);
    return;
  }
  // Its dependants lie on its board's page: off a board it has none to reach.
  TRuvoDesignData* designData = meta_->BoardDesignData();
  if (!designData) return;
  const TOwnedContList& owned = *meta_->OwnedConts();
  for (int i = 0; i < owned.Count(); ++i) {
    TContainer* dependant = designData->FindContByGUID(owned.GetItem(i)->GUID);
    if (!dependant) continue;
    dependant->Prop()->NeedHide = hide;
    dependant->Prop()->CanSelect = !hide;
  }
}

void TContainer::Assign(const platform::TPersistent* source) {
  // A copy made off a board's page is made for the board of what it copies.
  if (const auto* cont = dynamic_cast<const TContainer*>(source); cont && !Host()) board_ = cont->Host();
  zorv::TXmlPersistent::Assign(source);
  if (const auto* cont = dynamic_cast<const TContainer*>(source)) {
    RotationCentre = cont->RotationCentre;
    SetMeta(cont->meta_.get());
  }
  boundsReady_ = false;
  EnsureBounds();
}

std::unique_ptr<zorv::TXmlPersistent> TContainer::Clone() const {
  auto copy = std::make_unique<TContainer>();
  copy->Assign(this);
  return copy;
}

void TContainer::LoadFromXmlNode(platform::XmlNode node) {
  zorv::TUpdateScope update(*this);
  if (const platform::XmlNode prop = node.NodeByName("Prop"); !prop || !prop.HasAttribute("GUID"))
    TLoadLimits::NoteMadeUpGUID();
  zorv::TXmlPersistent::LoadFromXmlNode(node);
  const std::string& name = prop_->MetaClassName;
  if (name.empty() || platform::SameText(name, TInsertNoneMeta::ClassInfo().ClassName())) {
    meta_.reset();
  } else {
    const TMetaClass* metaClass = GetMetaClassList().FindClass(name);
    ZORV_ASSERT(metaClass != nullptr, name.c_str());
    platform::XmlNode metaNode = node.NodeByName("Meta");
    ZORV_ASSERT(metaNode, "Assertion failure");
    SetMetaClass(*metaClass);
    meta_->LoadFromXmlNode(metaNode);
  }
  AddUndo = nullptr;
  boundsReady_ = false;
  EnsureBounds();
}

void TContainer::SaveToXmlNode(platform::XmlNode node) {
  prop_->MetaClassName = meta_ ? meta_->ClassName() : std::string();
  zorv::TXmlPersistent::SaveToXmlNode(node);
  if (meta_) meta_->SaveToXmlNode(node.NodeNew("Meta"));
}

// --- TContainerList

ZORV_PUBLISHED(TContainerList)

void TContainerList::AddList(TContainerList& list) {
  if (&list == this) return;
  if (OwnsObjects() && list.OwnsObjects()) {
    // Both own: the containers change hands, so each is freed once.
    while (list.Count() > 0) Add(list.Extract(list.GetCont(0)));
    return;
  }
  // A list that owns nothing only names them; one taking over a non-owning list's entries
  // owns them from now on.
  for (int i = 0; i < list.Count(); ++i) Add(list.GetCont(i));
}

TContainer* TContainerList::FindByGUID(std::string_view guid) const {
  for (int i = 0; i < Count(); ++i) {
    TContainer* cont = GetCont(i);
    if (cont->Prop()->GUID == guid) return cont;
    if (TContainer* found = cont->ChildConts()->FindByGUID(guid)) return found;
  }
  return nullptr;
}

int TContainerList::IndexOfGUID(std::string_view guid) const {
  return guidIndex_ ? guidIndex_->IndexOfGUID(guid) : searchGUID(guid);
}

int TContainerList::searchGUID(std::string_view guid) const {
  for (int i = 0; i < Count(); ++i)
    if (GetCont(i)->Prop()->GUID == guid) return i;
  return -1;
}

TContainerList::TGUIDIndexScope::TGUIDIndexScope(const TContainerList& list) : list_(list) {
  if (list_.guidIndex_) return;
  owns_ = true;
  list_.guidIndex_ = this;
}

TContainerList::TGUIDIndexScope::~TGUIDIndexScope() {
  if (owns_) list_.guidIndex_ = nullptr;
}

int TContainerList::TGUIDIndexScope::IndexOfGUID(std::string_view guid) {
  if (!owns_) return list_.IndexOfGUID(guid);
  if (!built_) rebuild();  // on the first lookup: many passes look nothing up
  const auto found = positions_.find(std::string(guid));
  if (found != positions_.end() && found->second < list_.Count() &&
      list_.GetCont(found->second)->Prop()->GUID == guid)
    return found->second;
  // Not indexed, or the list changed since: the search answers; a hit means the index is stale.
  const int index = list_.searchGUID(guid);
  if (index >= 0 || found != positions_.end()) rebuild();
  return index;
}

void TContainerList::TGUIDIndexScope::rebuild() {
  positions_.clear();
  built_ = true;
  for (int i = 0; i < list_.Count(); ++i) positions_.emplace(list_.GetCont(i)->Prop()->GUID, i);
}

TContainer* TContainerList::FindContAt(gp::PointF point) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (TContainer* found = GetCont(i)->FindContAt(point)) return found;
  return nullptr;
}

TRuvoLinkPoint* TContainerList::FindLinkPointByGUID(std::string_view guid) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (TRuvoLinkPoint* found = GetCont(i)->FindLinkPointByGUID(guid)) return found;
  return nullptr;
}

TRuvoLinkPoint* TContainerList::FindLinkPointAt(gp::PointF point) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (TRuvoLinkPoint* found = GetCont(i)->FindLinkPointAt(point)) return found;
  return nullptr;
}

gp::RectF TContainerList::GetUnionBounds() const {
  gp::RectF result{0, 0, 0, 0};
  for (int i = 0; i < Count(); ++i) {
    const gp::RectF r = GetCont(i)->BoundsQuad().GetBounds().GetRectF();
    result = i == 0 ? r : unionOf(result, r);
  }
  return result;
}

int TContainerList::IndexAt(gp::PointF point, bool skipSelected, bool includeFill) const {
  for (int i = Count() - 1; i >= 0; --i) {
    TContainer* cont = GetCont(i);
    if (!cont->Prop()->CanSelect) continue;
    if (skipSelected && cont->Selected) continue;
    if (cont->HitTest(point, includeFill)) return i;
  }
  return -1;
}

void TContainerList::DrawLinkPoints(gp::Graphics& graphics, const TRuvoLinkPoint* hot) const {
  for (int i = 0; i < Count(); ++i) GetCont(i)->DrawLinkPoints(graphics, hot);
}

bool TContainerList::HasFrameMeta() const {
  for (int i = 0; i < Count(); ++i)
    if (const TBaseMeta* meta = GetCont(i)->Meta(); meta && meta->IsFrameMeta()) return true;
  return false;
}

bool TContainerList::SameGUIDs(const TContainerList& other) const {
  if (other.Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (GetCont(i)->Prop()->GUID != other.GetCont(i)->Prop()->GUID) return false;
  return true;
}

void TContainerList::Assign(const platform::TPersistent* source) {
  const auto* list = dynamic_cast<const TContainerList*>(source);
  if (!list) {
    zorv::TXmlObjectListOf<TContainer>::Assign(source);
    return;
  }
  if (list == this) return;
  if (SameGUIDs(*list)) {
    for (int i = 0; i < Count(); ++i)
      if (GetCont(i) != list->GetCont(i)) GetCont(i)->Assign(list->GetCont(i));
    return;
  }
  Clear();
  for (int i = 0; i < list->Count(); ++i) {
    auto copy = std::make_unique<TContainer>();
    copy->Assign(list->GetCont(i));
    Add(std::move(copy));
  }
}

TBoardHost* TContainerList::Host() const {
  if (holderGroup_) return holderGroup_->Host();
  return holderPage_ ? holderPage_->Host() : board_;
}

void TContainerList::ItemAdopted(zorv::TXmlPersistent& item) {
  static_cast<TContainer&>(item).ownerList_ = this;
  revision_ = nextRevision();
}

std::uint64_t TContainerList::nextRevision() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void TContainerList::ItemLetGo(zorv::TXmlPersistent& item) {
  auto& container = static_cast<TContainer&>(item);
  if (container.ownerList_ == this) container.ownerList_ = nullptr;
}

void TContainerList::LoadFromXmlNode(platform::XmlNode node) {
  struct DepthGuard {
    DepthGuard() { ++loadDepth; }
    ~DepthGuard() { --loadDepth; }
  } depth;
  ZORV_ASSERT(loadDepth <= TContainer::kMaxGroupDepth, "groups nested too deep");
  // Constructions loaded before their owners are recalculated once everything is in.
  TDeferredRecalc deferred;
  zorv::TUpdateScope update(*this);
  zorv::TXmlPersistent::LoadFromXmlNode(node);
  Clear();
  if (platform::XmlNode items = node.NodeByName("Items")) {
    for (platform::XmlNode element = items.FirstElement(); element; element = element.NextSiblingElement()) {
      auto container = std::make_unique<TContainer>();
      container->SetBoard(Host());
      try {
        container->LoadFromXmlNode(element);
      } catch (const platform::AssertionFailed& failure) {
        skipUnloadable(element, failure.what());
        continue;
      } catch (const zorv::EConvertError& failure) {
        skipUnloadable(element, failure.what());
        continue;
      }
      Add(std::move(container));
    }
  }
  deferred.Flush(Host());
}

}  // namespace boardctrl
