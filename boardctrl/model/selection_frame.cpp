#include "boardctrl/model/selection_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/cursor_shapes.h"
#include "boardctrl/model/locus_pens.h"
#include "boardctrl/model/path_metas.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
using zorv::TZorvGDIPfn;

namespace {

// Picture ids of the frame (board resources).
constexpr int kRotatePicture = 135;
constexpr int kStretchPicture = 138;
constexpr int kDropDownPicture = 148;  // its width spaces the menu and lock buttons
constexpr int kLinkPicture = 151;
constexpr int kGroupedPicture = 153;
constexpr int kGroupablePicture = 154;
constexpr int kMenuPicture = 155;
constexpr int kLockedPicture = 156;
constexpr int kUnlockedPicture = 157;

// Buttons stand this far beyond the frame, and this far apart.
constexpr float kButtonOffset = 16;
constexpr float kButtonGap = 8;

gp::PointF midpoint(gp::PointF a, gp::PointF b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

// The point on the ray from `from` through `through` at distance |from through| + extra; a
// ray without direction (a frame of no width or height) takes the fallback unit vector.
gp::PointF pointBeyond(gp::PointF from, gp::PointF through, float extra, gp::PointF fallback) {
  const double dx = double(through.X) - from.X, dy = double(through.Y) - from.Y;
  const double length = std::hypot(dx, dy);
  if (length < 1e-6) return {from.X + fallback.X * extra, from.Y + fallback.Y * extra};
  const double f = (length + extra) / length;
  return {static_cast<float>(from.X + dx * f), static_cast<float>(from.Y + dy * f)};
}

// The rotate handle (shown point 9) stands at least `distance` shown pixels beyond the top
// edge's midpoint (shown point 1): scaled down with the frame when zoomed out, its picture and
// hit box would cover the top edge.
void keepRotateHandleOffTheEdge(TShapePointList& shown, float angle, float distance) {
  if (shown.Count() != TStretchRotatePoints::kPointCount) return;
  const gp::PointF top = shown.GetPointAt(1), handle = shown.GetPointAt(TStretchRotatePoints::kRotateHandle);
  if (std::hypot(double(handle.X) - top.X, double(handle.Y) - top.Y) >= distance) return;
  const gp::PointF up{std::sin(angle), -std::cos(angle)};
  shown.SetPointAt(TStretchRotatePoints::kRotateHandle,
                   pointBeyond(shown.GetPointAt(TStretchRotatePoints::kCentre), top, distance, up));
}

float pictureWidth(int id) { return static_cast<float>(GetControlPointImage().GetImage(id).width()); }

bool inPicture(int id, gp::PointF topLeft, float x, float y) {
  const zorv::TZorvBitmap& image = GetControlPointImage().GetImage(id);
  return x >= topLeft.X && x <= topLeft.X + static_cast<float>(image.width()) && y >= topLeft.Y &&
         y <= topLeft.Y + static_cast<float>(image.height());
}

void drawPicture(gp::Graphics& graphics, int id, gp::PointF topLeft) {
  GetControlPointImage().DrawPictureAt(graphics, id, topLeft);
}

}  // namespace

// --- TBaseControlPoints

ZORV_PUBLISHED(TBaseControlPoints, prop("PointsCanvas", &Self::PointsCanvas))

TBaseControlPoints::TBaseControlPoints()
    : pointsCanvas_(std::make_unique<TShapePointList>()), shownPoints_(std::make_unique<TShapePointList>()) {}

TBaseControlPoints::~TBaseControlPoints() = default;

void TBaseControlPoints::SetZoomRate(float rate) {
  zoomRate_ = rate;
  shownPoints_->Assign(pointsCanvas_.get());
  if (!zorv::SameSingle(rate, 1)) shownPoints_->Scale(rate, rate);
}

int TBaseControlPoints::MouseDown(std::uint8_t /*button*/, std::uint8_t /*shift*/, float x, float y) {
  GrabbedHandle = -1;
  const float tolerance = static_cast<float>(HitTolerance);
  for (int i = 0; i < pointsCanvas_->Count(); ++i) {
    const gp::PointF p = pointsCanvas_->GetPointAt(i);
    if (std::fabs(p.X - x) <= tolerance && std::fabs(p.Y - y) <= tolerance) {
      GrabbedHandle = i;
      break;
    }
  }
  return 0;
}

void TBaseControlPoints::Offset(float dx, float dy) {
  pointsCanvas_->OffsetBy(dx, dy);
  SetZoomRate(zoomRate_);
}

// --- TStretchRotatePoints

ZORV_PUBLISHED(TStretchRotatePoints,
               prop("ShowRotateCenter", &Self::ShowRotateCenter, &Self::SetShowRotateCenter))

TStretchRotatePoints::TStretchRotatePoints()
    : hatchBrush_(std::make_unique<zorv::TZorvBrushEx>()), rotateSegment_(std::make_unique<zorv::TZorvSegmentF>()) {
  hatchBrush_->SetBrushType(gp::BrushTypeHatchFill);
  hatchBrush_->SetHatchStyle(gp::HatchStyleBackwardDiagonal);
}

TStretchRotatePoints::~TStretchRotatePoints() = default;

gp::PointF TStretchRotatePoints::Shown(int index) const { return ShownPoints()->GetPointAt(index); }

void TStretchRotatePoints::SetShowRotateCenter(bool value) {
  showRotateCenter_ = value;
  PlaceRotateSegment();
}

void TStretchRotatePoints::PlaceRotateSegment() {
  if (ShownPoints()->Count() == kPointCount)
    rotateSegment_->SetPointsF(Shown(kRotateHandle), Shown(1));
  else
    rotateSegment_->SetPointsF({0, 0}, {0, 0});
}

void TStretchRotatePoints::SetFrame(const zorv::TZorvQuadRightAngle& quad, TRotateCentre rotateCentre) {
  const auto& c = quad.GetPoints();
  const gp::PointF centre = quad.GetBounds().GetCenter();
  const gp::PointF top = midpoint(c[0], c[1]);
  // Straight up in the turned frame, for a frame too flat to tell.
  const gp::PointF up{std::sin(RotationAngle), -std::cos(RotationAngle)};
  const gp::PointF points[kPointCount] = {
      c[0], top, c[1], midpoint(c[1], c[2]), c[2], midpoint(c[2], c[3]), c[3], midpoint(c[3], c[0]), centre,
      pointBeyond(centre, top, static_cast<float>(RotateHandleDistance), up)};
  TShapePointList& canvas = *PointsCanvas();
  canvas.Clear();
  for (const gp::PointF& p : points) canvas.AddPoint(p);
  if (rotateCentre == TRotateCentre::Hide) showRotateCenter_ = false;
  frameWidth_ = TZorvGDIPfn::Distance(points[0], points[2]);
  frameHeight_ = TZorvGDIPfn::Distance(points[0], points[6]);
  SetZoomRate(ZoomRate());
}

void TStretchRotatePoints::SetZoomRate(float rate) {
  TBaseControlPoints::SetZoomRate(rate);
  keepRotateHandleOffTheEdge(*ShownPoints(), RotationAngle, static_cast<float>(RotateHandleDistance));
  PlaceRotateSegment();
}


void TStretchRotatePoints::PlaceButtons() {
  if (ShownPoints()->Count() != kPointCount) return;
  const gp::PointF right{std::cos(RotationAngle), std::sin(RotationAngle)};
  const gp::PointF down{-std::sin(RotationAngle), std::cos(RotationAngle)};
  // A quarter of the width from the left edge, on the top and on the bottom edge.
  const gp::PointF a = midpoint(Shown(0), Shown(1));
  const gp::PointF b = midpoint(Shown(5), Shown(6));
  GroupButtonPos = pointBeyond(a, b, kButtonOffset, down);
  MenuButtonPos = pointBeyond(Shown(0), Shown(2), kButtonOffset, right);
  LockButtonPos = {MenuButtonPos.X + pictureWidth(kDropDownPicture) + kButtonGap, MenuButtonPos.Y};
  LinkButtonPos = {LockButtonPos.X + pictureWidth(kLinkPicture) + kButtonGap, LockButtonPos.Y};
}

int TStretchRotatePoints::MouseDown(const TFrameSelectionState& state, float x, float y) {
  const float px = x * ZoomRate(), py = y * ZoomRate();
  GrabbedHandle = kMenuButton;
  HandleHit = false;
  if (!IsPlaced()) return kCursorDefault;
  // A frame with points that are no numbers (a damaged file) is nowhere: it hits nothing (every
  // comparison with such a point fails, which would take any press as a handle).
  const std::vector<gp::PointF>& shown = ShownPoints()->GetPointArray();
  if (!std::all_of(shown.begin(), shown.end(), [](gp::PointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }))
    return kCursorDefault;
  PlaceButtons();

  struct Button {
    int picture;
    gp::PointF position;
    int code;
    bool offered;
  };
  const Button buttons[] = {{kMenuPicture, MenuButtonPos, kMenuButton, true},
                            // Only where it is drawn: a locked group is not ungrouped from a blank spot.
                            {kGroupedPicture, GroupButtonPos, kGroupButton, state.GroupState != 0 && !state.AllLocked},
                            {kLockedPicture, LockButtonPos, kLockButton, true},
                            {kLinkPicture, LinkButtonPos, kLinkButton, state.HasUrl}};
  for (const Button& button : buttons) {
    if (!button.offered || !inPicture(button.picture, button.position, px, py)) continue;
    GrabbedHandle = button.code;
    HandleHit = true;
    return kCursorHandPoint;
  }

  if (!state.AllLocked) {
    const float tolerance = static_cast<float>(HitTolerance);
    for (int index : {kStretchHandle, kRotateHandle}) {
      if (index == kRotateHandle && !(FrameFlags & kFrameRotate)) continue;
      const gp::PointF p = Shown(index);
      if (std::fabs(p.X - px) > tolerance || std::fabs(p.Y - py) > tolerance) continue;
      GrabbedHandle = index;
      HandleHit = true;
      break;
    }
  }

  if (GrabbedHandle == kRotateHandle) {
    SetShowRotateCenter(true);
    return 312;
  }
  if (GrabbedHandle == kCentre) {
    GrabbedHandle = -1;
    HandleHit = false;
    return kCursorDefault;
  }
  if (GrabbedHandle >= 0 && GrabbedHandle <= 7) {
    // The resize cursor points between the directions of the two edges meeting here.
    const gp::PointF here = Shown(GrabbedHandle);
    const float a1 = TZorvGDIPfn::LineAngle(Shown((GrabbedHandle + 7) % 8), here);
    const float a2 = TZorvGDIPfn::LineAngle(here, Shown((GrabbedHandle + 1) % 8));
    return DirectionCursor((double(a1) + a2) / 2 * 180 / std::numbers::pi);
  }
  return kCursorDefault;
}

int TStretchRotatePoints::GetHitOperation() const {
  switch (GrabbedHandle) {
    case -1:
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: return kOpStretch;
    case kRotateHandle: return kOpRotate;
    case kMenuButton: return kOpMenu;
    case kGroupButton: return kOpGroup;
    case kLockButton: return kOpLock;
    case kLinkButton: return kOpLink;
    default: return kOpNone;
  }
}

void TStretchRotatePoints::Draw(gp::Graphics& graphics, const TFrameSelectionState& state, std::uint16_t frameFlags,
                                bool hatched) {
  FrameFlags = frameFlags;
  if (!IsPlaced()) return;
  const std::vector<gp::PointF>& shown = ShownPoints()->GetPointArray();
  if (hatched)
    graphics.fillRectangle(HatchBrush()->GetGPBrush(),
                           TZorvGDIPfn::PointsBounds(std::span(shown.data(), kCentre + 1)));
  {
    gp::GraphicsStateGuard guard(graphics);
    TZorvGDIPfn::SetSmoothing(graphics, false);
    graphics.drawPolygon(GetSelectionLocusPen(), std::span(shown.data(), 7));
    if (!state.AllLocked && (frameFlags & kFrameRotate)) rotateSegment_->Draw(graphics, GetDefaultLocusPen());
  }
  TRuvoControlPointImage& images = GetControlPointImage();
  if (!state.AllLocked) {
    if (frameFlags & kFrameRotate) images.Draw(graphics, kRotatePicture, Shown(kRotateHandle));
    images.Draw(graphics, kStretchPicture, Shown(kStretchHandle));
  }
  PlaceButtons();
  drawPicture(graphics, kMenuPicture, MenuButtonPos);
  if (state.AllLocked) {
    drawPicture(graphics, kLockedPicture, LockButtonPos);
  } else {
    drawPicture(graphics, kUnlockedPicture, LockButtonPos);
    if (state.GroupState == 1) drawPicture(graphics, kGroupedPicture, GroupButtonPos);
    if (state.GroupState == 2) drawPicture(graphics, kGroupablePicture, GroupButtonPos);
  }
  if (state.HasUrl) drawPicture(graphics, kLinkPicture, LinkButtonPos);
}

gp::RectF TStretchRotatePoints::DrawnBounds(const TFrameSelectionState& state, std::uint16_t frameFlags) {
  if (!IsPlaced()) return {};
  const TRuvoControlPointImage& images = GetControlPointImage();
  // The outline's points and the rotate segment's ends, grown by a locus pen's width.
  gp::RectF drawn = GrowRect(TZorvGDIPfn::PointsBounds(ShownPoints()->GetPointArray()), 2);
  if (!state.AllLocked) {
    if (frameFlags & kFrameRotate) drawn = UniteRects(drawn, images.DrawnBounds(kRotatePicture, Shown(kRotateHandle)));
    drawn = UniteRects(drawn, images.DrawnBounds(kStretchPicture, Shown(kStretchHandle)));
  }
  PlaceButtons();
  const auto button = [&](int id, gp::PointF topLeft) {
    const zorv::TZorvBitmap& image = images.GetImage(id);
    drawn = UniteRects(drawn, {std::nearbyint(topLeft.X), std::nearbyint(topLeft.Y), float(image.width()),
                               float(image.height())});
  };
  button(kMenuPicture, MenuButtonPos);
  button(state.AllLocked ? kLockedPicture : kUnlockedPicture, LockButtonPos);
  if (!state.AllLocked && state.GroupState != 0)
    button(state.GroupState == 1 ? kGroupedPicture : kGroupablePicture, GroupButtonPos);
  if (state.HasUrl) button(kLinkPicture, LinkButtonPos);
  return drawn;
}

void TStretchRotatePoints::Rotate(gp::PointF centre, float angle) {
  ShownPoints()->RotateAboutPoint({centre.X * ZoomRate(), centre.Y * ZoomRate()}, angle);
  PlaceRotateSegment();
  RotationAngle += angle;
}

void TStretchRotatePoints::ScaleBy(gp::PointF reference, float rate) {
  ShownPoints()->Assign(PointsCanvas());
  ShownPoints()->ScaleAbout(reference.X, reference.Y, rate, rate);
  if (!zorv::SameSingle(ZoomRate(), 1)) ShownPoints()->Scale(ZoomRate(), ZoomRate());
  keepRotateHandleOffTheEdge(*ShownPoints(), RotationAngle, static_cast<float>(RotateHandleDistance));
  PlaceRotateSegment();
}

bool TStretchRotatePoints::CalcStretch(TStretchAspect aspect, gp::PointF mouse, zorv::TZorvLineF& line1,
                                       float& rate1, zorv::TZorvLineF& line2, float& rate2) {
  GrabbedHandle = kStretchHandle;
  if (!IsPlaced()) return false;
  const gp::PointF tl = Shown(0), tr = Shown(2), br = Shown(4), bl = Shown(6);
  const float height = TZorvGDIPfn::Distance(br, tr);
  const float width = TZorvGDIPfn::Distance(br, bl);
  // A frame of no width or height has no edge line to measure from.
  if (height == 0 || width == 0) return false;

  if (aspect == TStretchAspect::Keep) {
    const double reach = TZorvGDIPfn::Distance(mouse, tl);
    if (reach < 1) return false;
    const gp::PointF foot = zorv::TZorvLineF(tl, br).PerpendicularFoot(mouse);
    // A mouse square to the diagonal at the corner tells no side of it.
    if (TZorvGDIPfn::Distance(foot, tl) < 1e-6f) return false;
    mouse = zorv::TZorvLineF(tl, foot).PointAtDistance(reach);
  }

  line1.SetPointsF(tl, tr);
  line2.SetPointsF(tl, bl);
  const gp::PointF f1 = line1.PerpendicularFoot(mouse);
  const float fromTop = TZorvGDIPfn::Distance(mouse, f1);
  if (fromTop < 1) return false;
  rate1 = fromTop / height;
  const double r1 = line1.DivisionRatio(f1);
  const float sign = r1 > -1 && r1 < 0 ? -1.0f : 1.0f;  // the mouse is left of the left edge

  const gp::PointF f2 = line2.PerpendicularFoot(mouse);
  const float fromLeft = TZorvGDIPfn::Distance(mouse, f2);
  if (fromLeft < 1) return false;
  rate2 = sign * fromLeft / width;
  const double r2 = line2.DivisionRatio(f2);
  if (r2 > -1 && r2 < 0) rate1 = -rate1;  // the mouse is above the top edge
  return true;
}

gp::PointF TStretchRotatePoints::GetCentre() const {
  return IsPlaced() ? Shown(kCentre) : gp::PointF{0, 0};
}

gp::PointF TStretchRotatePoints::GetRotatePoint() const {
  return IsPlaced() ? PointsCanvas()->GetPointAt(kCentre) : gp::PointF{0, 0};
}

}  // namespace boardctrl
