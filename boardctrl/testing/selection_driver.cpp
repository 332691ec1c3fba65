#include "boardctrl/testing/selection_driver.h"

#include <numbers>

#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl::testing {

namespace gp = platform::gdiplus;

TSelectContList& SelectionDriver::Current() { return board_.Selections().Current(); }

void SelectionDriver::Select(std::initializer_list<TContainer*> containers) {
  TSelectContList& selection = Current();
  selection.Clear();
  for (TContainer* container : containers) selection.AddCont(container);
  selection.UpdateFrame(TFrameRotation::Reset);
  Paint();
}

void SelectionDriver::Clear() { Current().Clear(); }

void SelectionDriver::SetZoomRate(float rate) {
  zoom_ = rate;
  TSelectContListList& lists = board_.Selections();
  for (int i = 0; i < lists.Count(); ++i) lists.GetItem(i)->Frame()->SetZoomRate(rate);
  Paint();
}

void SelectionDriver::DrawFrame(gp::Graphics& graphics, bool hatched) {
  TSelectContList& selection = Current();
  if (selection.Count() == 0) return;
  std::uint16_t flags = selection.FrameFlags & selection.HandleSet;
  const TBaseMeta* single = selection.Count() == 1 ? selection.GetCont(0)->Meta() : nullptr;
  if (single && single->IsBeelineMeta()) flags &= static_cast<std::uint16_t>(~kFrameRotate);
  selection.Frame()->Draw(graphics, selection.FrameState(), flags, hatched);
}

void SelectionDriver::Paint() {
  // The canvas paints the frame before the user can press on it; the frame's hit test reads
  // the flags it was last drawn with.
  gp::Bitmap scratch(1, 1);
  gp::Graphics graphics(scratch);
  DrawFrame(graphics);
}

gp::Bitmap SelectionDriver::Render(int width, int height, std::uint32_t background) {
  gp::Bitmap bitmap(width, height);
  gp::Graphics graphics(bitmap);
  graphics.clear(background);
  {
    gp::GraphicsStateGuard state(graphics);
    graphics.scaleTransform(zoom_, zoom_);
    const TContainerList& page = board_.Page();
    for (int i = 0; i < page.Count(); ++i) page.GetCont(i)->Draw(graphics, false, kPaintDraw);
  }
  DrawFrame(graphics);
  return bitmap;
}

int SelectionDriver::Hover(gp::PointF at) { return Current().CursorAt(at.X, at.Y); }

int SelectionDriver::Press(gp::PointF at) {
  TSelectContList& selection = Current();
  selection.CursorAt(at.X, at.Y);
  operation_ = selection.GetHitOperation();
  press_ = last_ = at;
  moved_ = false;
  if (operation_ == kOpRotate) {
    const gp::PointF shownCentre = selection.Frame()->GetCentre();
    centre_ = {shownCentre.X / zoom_, shownCentre.Y / zoom_};
  }
  if (operation_ != kOpNone) reported_.push_back(operation_);
  return operation_;
}

std::vector<TContainer*> SelectionDriver::Unlocked() {
  std::vector<TContainer*> result;
  TSelectContList& selection = Current();
  for (int i = 0; i < selection.Count(); ++i)
    if (!selection.GetCont(i)->Prop()->Locked) result.push_back(selection.GetCont(i));
  return result;
}

bool SelectionDriver::Move(gp::PointF to) {
  if (operation_ == kOpStretch) {
    if (to.X == press_.X && to.Y == press_.Y) return false;
    TSelectContList& selection = Current();
    const TStretchAspect aspect = selection.HasCompasses() ? TStretchAspect::Keep : TStretchAspect::Free;
    zorv::TZorvLineF line1, line2;
    float rate1 = 1, rate2 = 1;
    if (!selection.Frame()->CalcStretch(aspect, Shown(to), line1, rate1, line2, rate2)) return false;
    // The frame measures in shown coordinates; the containers live on the page.
    for (zorv::TZorvLineF* line : {&line1, &line2}) {
      const gp::PointF origin = line->GetOriginPoint(), direction = line->GetDirectionPoint();
      line->SetPointsF({origin.X / zoom_, origin.Y / zoom_}, {direction.X / zoom_, direction.Y / zoom_});
    }
    for (TContainer* container : Unlocked()) container->ZoomBy(&line1, &line2, rate1, rate2, true);
    moved_ = true;
    return true;
  }
  if (operation_ == kOpRotate) {
    const float before = zorv::TZorvGDIPfn::LineAngle(last_, centre_);
    const float after = zorv::TZorvGDIPfn::LineAngle(to, centre_);
    // The turn since the last move, the short way round.
    float angle = after - before;
    if (angle > std::numbers::pi_v<float>) angle -= 2 * std::numbers::pi_v<float>;
    if (angle <= -std::numbers::pi_v<float>) angle += 2 * std::numbers::pi_v<float>;
    for (TContainer* container : Unlocked()) container->Rotate(centre_, angle);
    Current().Frame()->Rotate(centre_, angle);
    last_ = to;
    moved_ = true;
    return true;
  }
  return false;
}

int SelectionDriver::Release(gp::PointF /*at*/) {
  const int operation = operation_;
  if (operation == kOpStretch && moved_) {
    // One step without backup ends the interactive zoom and keeps its last step.
    for (TContainer* container : Unlocked()) container->ZoomBy(nullptr, nullptr, 1, 1, false);
  }
  if (operation == kOpStretch || operation == kOpRotate) {
    Current().UpdateFrame(TFrameRotation::Keep);
    Paint();
  }
  operation_ = kOpNone;
  moved_ = false;
  return operation;
}

int SelectionDriver::Drag(gp::PointF from, gp::PointF to, int steps) {
  Press(from);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    Move({from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t});
  }
  return Release(to);
}

gp::PointF SelectionDriver::PageOfShown(int index) {
  const gp::PointF shown = Frame().ShownPoints()->GetPointAt(index);
  return {shown.X / zoom_, shown.Y / zoom_};
}

}  // namespace boardctrl::testing
