// Moving, stretching and turning the selection with the pointer. Each move applies a live
// step of the document's transform; the release makes the one record call that turns the whole
// gesture into an undo step. A paint while dragging shows the page cached at the press with the
// selection's outlines over it: a step repaints where the outlines were and are, the release
// where the selection showed at the press and shows now. Each type has its handler; what they
// share (the press state, the release's end) is their base's.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "base/line_f.h"
#include "base/point_f.h"
#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/canvas/selection_repaint.h"
#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/model/zoomer.h"
#include "platform/vcl/screen_object.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// A table stretched alone keeps at least this size (page units) right of and below its first
// point.
constexpr float kTableMinimum = 64;

gp::PointF pagePoint(const TMouseData& mouse) { return {float(mouse.X), float(mouse.Y)}; }

// An angle difference brought into (-pi, pi]: the turn the short way round.
float shortTurn(float angle) {
  constexpr float pi = std::numbers::pi_v<float>;
  angle = std::remainder(angle, 2 * pi);
  return angle <= -pi ? angle + 2 * pi : angle;
}

// A live step of the selection: the view is painted again where its outlines were and are.
void liveStep(TRuvoCustomImage& canvas, const TSelectContList& selection, const std::function<void()>& step) {
  const vcl::TRect before = SelectionOutlineRect(canvas, selection);
  step();
  const vcl::TRect changed = vcl::UnionRect(before, SelectionOutlineRect(canvas, selection));
  if (!changed.IsEmpty()) canvas.Invalidate(changed);
}

void setupTwoPoints(TMouseData& mouse) {
  TShapePointList& points = *mouse.Points();
  points.Clear();
  points.AddPoint(pagePoint(mouse));
  points.AddPoint(pagePoint(mouse));
}

}  // namespace

// --- What the three drags share

TTransformHandler::TShownSelection& TTransformHandler::shownOf(const TMouseData& mouse) {
  return shown_.of(mouse);
}

void TTransformHandler::finish(TRuvoCustomImage& canvas, TMouseData& mouse, const std::function<void()>& change) {
  TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
  TShownSelection& shown = shownOf(mouse);
  const vcl::TRect outlines = SelectionOutlineRect(canvas, selection);
  // Link points shown while dragging are hidden at the end.
  const vcl::TRect linkPoints = ShownLinkPointsRect(canvas);
  ChangeUnrepainted(canvas, change);
  EndToSelection(canvas);
  const std::optional<vcl::TRect> now = SelectionAndFollowersShownRect(canvas, selection);
  shown.released.reset();
  if (shown.atPress && now)
    shown.released = vcl::UnionRect(vcl::UnionRect(*shown.atPress, outlines), vcl::UnionRect(*now, linkPoints));
  shown.atPress.reset();
  shown.started = false;
}

void TTransformHandler::start(TRuvoCustomImage& canvas, TMouseData& mouse) {
  // The lines bound to the selection and the constructions follow it: the page cached now shows
  // them where they were.
  shownOf(mouse) = {true, SelectionAndFollowersShownRect(canvas, canvas.PenSession(mouse.PenId).selection), std::nullopt};
}

void TTransformHandler::startAtFirstMove(TRuvoCustomImage& canvas, TMouseData& mouse) {
  if (mouse.Pressed && !shownOf(mouse).started) start(canvas, mouse);
}

std::optional<vcl::TRect> TTransformHandler::DirtyBounds(const TRuvoCustomImage&, const TMouseData& mouse) const {
  return shown_.of(mouse).released;
}

bool TTransformHandler::Key(TRuvoCustomImage& canvas, std::uint16_t key, vcl::TShiftState shift) {
  return PointerKey(canvas, key, shift, true);
}

bool TTransformHandler::DrawPreview(TRuvoCustomImage& canvas, gp::Graphics& graphics) {
  DrawCachedPage(canvas, graphics);
  DrawLayers(canvas, graphics, kLayerSelected);
  return true;
}

// --- Move (5)

void TMoveSelectionHandler::Setup(TRuvoCustomImage& canvas, TMouseData& mouse) {
  start(canvas, mouse);
  setupTwoPoints(mouse);
}

void TMoveSelectionHandler::StartPicked(TRuvoCustomImage& canvas, TMouseData& mouse,
                                        const std::optional<vcl::TRect>& shownBefore) {
  start(canvas, mouse);
  std::optional<vcl::TRect>& atPress = shownOf(mouse).atPress;
  atPress = shownBefore && atPress ? std::optional(vcl::UnionRect(*shownBefore, *atPress)) : std::nullopt;
}

void TMoveSelectionHandler::Move(TRuvoCustomImage& canvas, TMouseData& mouse) {
  startAtFirstMove(canvas, mouse);
  TShapePointList& points = *mouse.Points();
  if (points.Count() < 2) return;
  const gp::PointF before = points.LastPoint();
  points.SetLastPoint(pagePoint(mouse));
  const float dx = float(mouse.X) - before.X, dy = float(mouse.Y) - before.Y;
  if (dx == 0 && dy == 0) return;
  TRuvoGraphic& document = *canvas.Graphic();
  liveStep(canvas, canvas.PenSession(mouse.PenId).selection, [&] {
    document.OffsetSelection(true, dx, dy);
    document.RebindLines(true);
  });
}

void TMoveSelectionHandler::Release(TRuvoCustomImage& canvas, TMouseData& mouse) {
  vcl::Screen().SetCursor(vcl::crDefault);
  TRuvoGraphic& document = *canvas.Graphic();
  TShapePointList& points = *mouse.Points();
  float dx = 0, dy = 0;
  if (points.Count() >= 2) {
    dx = points.LastPoint().X - points.FirstPoint().X;
    dy = points.LastPoint().Y - points.FirstPoint().Y;
  }
  const bool moved = std::abs(dx) + std::abs(dy) > 0;
  TBaseReUndo* record = nullptr;
  finish(canvas, mouse, [&] {
    if (!moved) return;
    // A selection that moved nothing (locked, or no member moves) records nothing: the chain's
    // current step is then an earlier edit's, not this move's.
    TBaseReUndo* const earlier = document.ReUndoChain()->Current();
    // The moved lines' ends are bound to the link points under them, within the record.
    document.OffsetSelection(false, dx, dy, true);
    TBaseReUndo* const now = document.ReUndoChain()->Current();
    if (!document.NoUndo && now != earlier) record = now;
  });
  if (!canvas.OnAfterSelsOffset) return;
  bool needUndo = false;
  canvas.OnAfterSelsOffset(&canvas, needUndo);
  // A veto takes back this move only, never an earlier step.
  if (!needUndo || !moved) return;
  TReUndoChain& chain = *document.ReUndoChain();
  if (record && chain.Current() == record) {
    chain.Undo();
  } else if (document.NoUndo) {
    // Nothing recorded (NoUndo): the selection is put back where it was.
    document.OffsetSelection(true, -dx, -dy);
    document.RebindLines(true);
    document.OffsetSelection(false, -dx, -dy);
  }
}

// --- Stretch (6)

TStretchSelectionHandler::TStretchSelectionHandler()
    : refLine1_(std::make_unique<zorv::TZorvLineF>()), refLine2_(std::make_unique<zorv::TZorvLineF>()) {}
TStretchSelectionHandler::~TStretchSelectionHandler() = default;

void TStretchSelectionHandler::Setup(TRuvoCustomImage& canvas, TMouseData& mouse) {
  start(canvas, mouse);
  steps_.of(mouse) = {};
  setupTwoPoints(mouse);
}

// The reference lines and rates that put the stretch handle under the pointer, into the
// reference lines (page coordinates); false when the move is to be ignored.
bool TStretchSelectionHandler::calcStretch(TRuvoCustomImage& canvas, const TMouseData& mouse, float& rate1,
                                           float& rate2) {
  TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
  if (selection.Count() == 1) {
    const TBaseMeta* meta = selection.GetCont(0)->Meta();
    if (meta && meta->IsTableMeta() && meta->PaintPoints()->Count() > 0) {
      const gp::PointF first = meta->PaintPoints()->FirstPoint();
      if (float(mouse.X) < first.X + kTableMinimum || float(mouse.Y) < first.Y + kTableMinimum) return false;
    }
  }
  const TStretchAspect aspect =
      SnapRequested(canvas, mouse) || selection.HasCompasses() ? TStretchAspect::Keep : TStretchAspect::Free;
  // The frame measures in shown coordinates (the page scaled by the zoom); the containers live
  // on the page.
  const float factor = canvas.GetZoomer().Factor();
  TStretchRotatePoints& frame = *selection.Frame();
  frame.SetZoomRate(factor);
  zorv::TZorvLineF line1, line2;
  if (!frame.CalcStretch(aspect, {float(mouse.X) * factor, float(mouse.Y) * factor}, line1, rate1, line2, rate2))
    return false;
  const auto toPage = [factor](const zorv::TZorvLineF& shown, zorv::TZorvLineF& page) {
    const gp::PointF o = shown.GetOriginPoint(), d = shown.GetDirectionPoint();
    page.SetPointsF({o.X / factor, o.Y / factor}, {d.X / factor, d.Y / factor});
  };
  toPage(line1, *RefLine1());
  toPage(line2, *RefLine2());
  return true;
}

void TStretchSelectionHandler::Move(TRuvoCustomImage& canvas, TMouseData& mouse) {
  startAtFirstMove(canvas, mouse);
  TStretchStep& step = steps_.of(mouse);
  TShapePointList& points = *mouse.Points();
  if (points.Count() < 2) return;
  points.SetLastPoint(pagePoint(mouse));
  if (points.FirstPoint().X == points.LastPoint().X && points.FirstPoint().Y == points.LastPoint().Y) return;
  float rate1 = 1, rate2 = 1;
  // A refused step leaves the objects as the previous one showed them.
  if (!calcStretch(canvas, mouse, rate1, rate2)) return;
  TRuvoGraphic& document = *canvas.Graphic();
  liveStep(canvas, canvas.PenSession(mouse.PenId).selection, [&] {
    document.ZoomSelection(RefLine1(), RefLine2(), rate1, rate2, true);
    document.RebindLines(true);
  });
  step = {true,
          {RefLine1()->GetOriginPoint(), RefLine1()->GetDirectionPoint(),
           RefLine2()->GetOriginPoint(), RefLine2()->GetDirectionPoint()},
          rate1,
          rate2};
}

void TStretchSelectionHandler::Release(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TStretchStep& step = steps_.of(mouse);
  TShapePointList& points = *mouse.Points();
  TRuvoGraphic& document = *canvas.Graphic();
  finish(canvas, mouse, [&] {
    if (step.live) {
      // What the last live step showed is what the record keeps, wherever the release lands.
      RefLine1()->SetPointsF(step.lines[0], step.lines[1]);
      RefLine2()->SetPointsF(step.lines[2], step.lines[3]);
      document.ZoomSelection(RefLine1(), RefLine2(), step.rate1, step.rate2, false);
      document.RebindLines(true);
    } else if (points.Count() >= 2) {
      points.SetLastPoint(pagePoint(mouse));
      float rate1 = 1, rate2 = 1;
      const bool atPress =
          points.FirstPoint().X == points.LastPoint().X && points.FirstPoint().Y == points.LastPoint().Y;
      if (!atPress && calcStretch(canvas, mouse, rate1, rate2)) {
        document.ZoomSelection(RefLine1(), RefLine2(), rate1, rate2, false);
        document.RebindLines(true);
      }
    }
  });
  step = {};
}

// --- Rotate (7)

void TRotateSelectionHandler::Setup(TRuvoCustomImage& canvas, TMouseData& mouse) {
  start(canvas, mouse);
  const TStretchRotatePoints& frame = *canvas.PenSession(mouse.PenId).selection.Frame();
  TShapePointList& points = *mouse.Points();
  points.Clear();
  points.AddPoint(frame.GetRotatePoint());
  const gp::PointF handle =
      frame.IsPlaced() ? frame.PointsCanvas()->GetPointAt(TStretchRotatePoints::kRotateHandle) : pagePoint(mouse);
  points.AddPoint(handle);
  points.AddPoint(handle);
  mouse.PointsTag = points.ChordAngle();
}

void TRotateSelectionHandler::Move(TRuvoCustomImage& canvas, TMouseData& mouse) {
  startAtFirstMove(canvas, mouse);
  TShapePointList& points = *mouse.Points();
  if (points.Count() < 3) return;
  const float a0 = points.ChordAngle();
  const gp::PointF centre = points.FirstPoint();
  gp::PointF at = pagePoint(mouse);
  if (SnapRequested(canvas, mouse)) at = points.GetItems(0)->SnapAngle45(at);
  points.SetLastPoint(at);
  const float turn = shortTurn(points.ChordAngle() - a0);
  if (turn == 0) return;
  TRuvoGraphic& document = *canvas.Graphic();
  liveStep(canvas, canvas.PenSession(mouse.PenId).selection, [&] {
    document.RotateSelection(centre, true, turn);
    document.RebindLines(true);
  });
}

void TRotateSelectionHandler::Release(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TShapePointList& points = *mouse.Points();
  finish(canvas, mouse, [&] {
    if (points.Count() < 3) return;
    const float total = shortTurn(points.ChordAngle() - mouse.PointsTag);
    const gp::PointF last = points.LastPoint(), handle = points.GetPointAt(1);
    // A press on the handle without a turn records nothing.
    if (last.X != handle.X || last.Y != handle.Y) canvas.Graphic()->RotateSelection(points.FirstPoint(), false, total);
  });
}

void InstallTransformCommands(TRuvoCustomImage& canvas) {
  canvas.AddInputHandler(std::make_unique<TMoveSelectionHandler>(), {cmd::Move});
  canvas.AddInputHandler(std::make_unique<TStretchSelectionHandler>(), {cmd::Stretch});
  canvas.AddInputHandler(std::make_unique<TRotateSelectionHandler>(), {cmd::Rotate});
}

}  // namespace boardctrl
