// Selecting with the pointer: a click picks the object under it (Ctrl adds or removes), a
// drag from an object moves it, a drag from empty page draws a rubber band; with a selection,
// a press on a frame button groups, locks, opens the menu or the link, and a press on a handle
// starts a stretch or a turn.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_cursor.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/canvas/selection_repaint.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/cursor_shapes.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/zoomer.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/screen_object.h"
#include "platform/win/screen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The rubber band selects only when it is wider or higher than this (page units).
constexpr float kBandMinimum = 5;
// The frame's menu opens below the cursor by the height of this control-point picture.
constexpr int kMenuOffsetPicture = 148;
// The frame's second menu: none is assigned in this system.
constexpr int kOpSecondMenu = 13;

// The press of the select type: the two points of the gesture, Ctrl kept in their state, and
// the wait for the first move.
void pressSelect(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TShapePointList& points = *mouse.Points();
  points.Clear();
  points.AddPoint({float(mouse.X), float(mouse.Y)});
  points.AddPoint({float(mouse.X), float(mouse.Y)});
  mouse.PointsState = mouse.Shift.Contains(vcl::ssCtrl) ? 1 : 0;
  // A pen or a finger presses without hovering first: the object under the press is the hot one.
  canvas.Graphic()->UpdateHotCont(float(mouse.X), float(mouse.Y), false);
  canvas.ChangeCommandType(cmd::SelectPressed);
}

void hoverCursor(TRuvoCustomImage& canvas, int answer) {
  if (answer == 0) canvas.SetCursor(vcl::crDefault);
  if (answer == 1) canvas.SetCursor(TRuvoCursor::GetCursor(316));
}

void hoverSelection(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TRuvoGraphic& document = *canvas.Graphic();
  int cursor = canvas.PenSession(mouse.PenId).selection.CursorAt(float(mouse.X), float(mouse.Y));
  if (cursor == kCursorDefault) {
    document.UpdateHotCont(float(mouse.X), float(mouse.Y), false);
    if (document.HotIndex >= 0) cursor = TRuvoCursor::GetCursor(316);
  }
  canvas.SetCursor(cursor);
}

// The band between the first and the last point, in page units.
gp::RectF bandOf(const TShapePointList& points) {
  const gp::PointF a = points.GetPointAt(0), b = points.LastPoint();
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y)};
}

void bandMove(TRuvoCustomImage& canvas, TMouseData& mouse) {
  TShapePointList& points = *mouse.Points();
  if (points.Count() < 2) return;
  // The dashed band is drawn over the cached page: only the old and the new band change.
  const vcl::TRect before = canvas.PageToClientRect(bandOf(points));
  points.SetLastPoint({float(mouse.X), float(mouse.Y)});
  canvas.Invalidate(vcl::UnionRect(before, canvas.PageToClientRect(bandOf(points))));
}

// Selecting (0): a left press hits the selection's handles first.
class TSelectHandler : public TInputHandler {
 public:
  // The hover's cursor over an object goes with the type.
  void Left(TRuvoCustomImage& canvas) override { canvas.SetCursor(vcl::crDefault); }
  void Press(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    HitSelectionHandles(canvas, mouse);
    if (canvas.CommandType() == cmd::Select) pressSelect(canvas, mouse);
  }
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    if (!mouse.Pressed) hoverCursor(canvas, canvas.Graphic()->UpdateHotCont(float(mouse.X), float(mouse.Y), false));
  }
};

// Both rectangles united when both are known.
std::optional<vcl::TRect> unitedIfKnown(const std::optional<vcl::TRect>& a, const std::optional<vcl::TRect>& b) {
  if (!a || !b) return std::nullopt;
  return vcl::UnionRect(*a, *b);
}

// The rubber band (1), drawn over the cached page. The page cached at the press shows the
// selection as it was then, also once the band's start cleared it: the release repaints where
// that selection, the band and the new selection show.
class TRubberBandHandler : public TInputHandler {
 public:
  // The band stands where the frames would; a board pen moving it is the pen the next paint
  // makes current.
  TTraits Traits() const override { return {.selectionFrames = false, .movesSetPendingPen = true}; }
  // The band starts at the first move of a press on empty page (without Ctrl it clears the
  // selection; the band's release repaints where it showed).
  void Start(TRuvoCustomImage& canvas, TMouseData& mouse) {
    TRuvoGraphic& document = *canvas.Graphic();
    shownAtPress_.of(mouse) = SelectionShownRect(canvas, canvas.PenSession(mouse.PenId).selection);
    ChangeUnrepainted(canvas, [&] { document.ClickSelect(mouse.PointsState == 1, true); });
    canvas.ChangeCommandType(cmd::RubberBand);
  }
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override { bandMove(canvas, mouse); }
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    TRuvoGraphic& document = *canvas.Graphic();
    TShapePointList& points = *mouse.Points();
    vcl::TRect outline{};
    if (points.Count() >= 2) {
      outline = canvas.PageToClientRect(bandOf(points));
      points.SetLastPoint({float(mouse.X), float(mouse.Y)});
      outline = vcl::UnionRect(outline, canvas.PageToClientRect(bandOf(points)));
      const gp::RectF band = bandOf(points);
      if (band.Width > kBandMinimum || band.Height > kBandMinimum)
        ChangeUnrepainted(canvas, [&] { document.SelectInRect(mouse.Shift.Contains(vcl::ssCtrl), band); });
    }
    const bool linkPointsHidden = EndToSelection(canvas);
    const std::optional<vcl::TRect> now = SelectionShownRect(canvas, canvas.PenSession(mouse.PenId).selection);
    // (A band that did not start here repaints the whole view.)
    const std::optional<vcl::TRect> atPress = std::exchange(shownAtPress_.of(mouse), std::nullopt);
    std::optional<vcl::TRect>& released = released_.of(mouse);
    released = linkPointsHidden ? std::nullopt : unitedIfKnown(atPress, now);
    if (released) released = vcl::UnionRect(*released, outline);
    if (canvas.CanFocus()) canvas.SetFocus();
  }
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage&, const TMouseData& mouse) const override {
    return released_.of(mouse);
  }
  // Cut short, the band selects nothing; as after a release, the view shows the selection
  // again.
  void Cancel(TRuvoCustomImage& canvas, TMouseData&) override { canvas.CancelCreating(); }
  bool DrawPreview(TRuvoCustomImage& canvas, gp::Graphics& graphics) override {
    DrawCachedPage(canvas, graphics);
    return true;
  }
  // Each pen's band, dashed, in client pixels: its points scaled by the zoom, the pen unscaled.
  void DrawOverPage(TRuvoCustomImage& canvas, gp::Graphics& graphics) override {
    gp::GraphicsStateGuard state(graphics);
    const float factor = canvas.GetZoomer().Factor();
    const TMouseDataList& pens = *canvas.MouseDataList();
    for (int i = 0; i < pens.Count(); ++i) {
      const TMouseData* mouse = pens.GetItems(i);
      if (mouse->Points()->Count() < 2) continue;
      graphics.resetTransform();
      graphics.translateTransform(canvas.GetOffsetX(), canvas.GetOffsetY());
      zorv::TZorvPointFList scaled;
      for (int p = 0; p < 2; ++p) {
        const gp::PointF at = mouse->Points()->GetPointAt(p);
        scaled.AddPoint({at.X * factor, at.Y * factor});
      }
      gp::RectF rect;
      DrawDragRect(scaled, graphics, false, 0, rect);
    }
  }

 private:
  // Where the selection showed at the press, and where the release changed the view (client
  // pixels; nullopt: all of it).
  TPerPen<std::optional<vcl::TRect>> shownAtPress_, released_;
};

// Pressed in select mode (2): the first move says what the drag does (move the selection,
// draw a rubber band or nothing); a release clicks, and repaints where the selection showed
// before and shows after.
class TSelectPressedHandler : public TInputHandler {
 public:
  explicit TSelectPressedHandler(TRubberBandHandler& band) : band_(band) {}
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    TRuvoGraphic& document = *canvas.Graphic();
    // Empty page under the press: a rubber band.
    if (document.HotIndex < 0) {
      band_.Start(canvas, mouse);
      return;
    }
    // The object under the press is picked (alone, or added with Ctrl) to be dragged.
    TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
    const std::optional<vcl::TRect> before = SelectionShownRect(canvas, selection);
    int next = cmd::Select;
    ChangeUnrepainted(canvas, [&] { next = document.ClickSelect(mouse.PointsState == 1, true); });
    canvas.ChangeCommandType(static_cast<std::uint8_t>(next));
    TMoveSelectionHandler* drag = canvas.InputHandler<TMoveSelectionHandler>();
    if (canvas.CommandType() != cmd::Move || !drag) {
      canvas.InvalidateBeforeAndAfter(before, SelectionShownRect(canvas, selection));
      return;
    }
    drag->StartPicked(canvas, mouse, before);
    // Its outlines show over the page cached at the press.
    const vcl::TRect outlines = SelectionOutlineRect(canvas, selection);
    if (!outlines.IsEmpty()) canvas.Invalidate(outlines);
  }
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    TRuvoGraphic& document = *canvas.Graphic();
    TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
    const std::optional<vcl::TRect> before = SelectionShownRect(canvas, selection);
    ChangeUnrepainted(canvas, [&] { document.ClickSelect(mouse.PointsState == 1, false); });
    const bool linkPointsHidden = EndToSelection(canvas);
    const std::optional<vcl::TRect> after = SelectionShownRect(canvas, selection);
    released_.of(mouse) = linkPointsHidden ? std::nullopt : unitedIfKnown(before, after);
  }
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage&, const TMouseData& mouse) const override {
    return released_.of(mouse);
  }

 private:
  TRubberBandHandler& band_;
  TPerPen<std::optional<vcl::TRect>> released_;  // where the release changed the view
};

// With a selection (4): a left press hits the selection's handles, then the frame's. A press on
// a frame button (menu, group, lock, link) keeps the type: its release repaints where the
// selection showed at the press and shows now.
class TSelectedHandler : public TInputHandler {
 public:
  void Press(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    shownAtPress_.of(mouse) = SelectionShownRect(canvas, canvas.PenSession(mouse.PenId).selection);
    HitSelectionHandles(canvas, mouse);
    if (canvas.CommandType() == cmd::Selected) pressFrame(canvas, mouse);
  }
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override { hoverSelection(canvas, mouse); }
  // A press that made another type current (a handle's drag, a plain select) ends without
  // this handler's release: what it noted goes with the type.
  void Left(TRuvoCustomImage&) override {
    for (std::optional<vcl::TRect>& shown : shownAtPress_) shown.reset();
  }
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    // (A release without this handler's press repaints the whole view.)
    const std::optional<vcl::TRect> atPress = std::exchange(shownAtPress_.of(mouse), std::nullopt);
    released_.of(mouse) = unitedIfKnown(atPress, SelectionShownRect(canvas, canvas.PenSession(mouse.PenId).selection));
  }
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage&, const TMouseData& mouse) const override {
    return released_.of(mouse);
  }

 private:
  // Where the selection showed at the press, and where the release changed the view (client
  // pixels; nullopt: all of it).
  TPerPen<std::optional<vcl::TRect>> shownAtPress_, released_;

  // The press of a frame button, or of the frame or the page outside the handles.
  static void pressFrame(TRuvoCustomImage& canvas, TMouseData& mouse) {
    TRuvoGraphic& document = *canvas.Graphic();
    TSelectContList& selection = canvas.PenSession(mouse.PenId).selection;
    const int code = selection.GetHitOperation();
    switch (code) {
      case kOpNone: pressSelect(canvas, mouse); break;
      case kOpMenu:
        if (vcl::TPopupMenu* menu = canvas.PopupMenu()) {
          canvas.SetCursor(vcl::crDefault);
          const platform::win::Point at = platform::win::GetCursorPos();
          menu->Popup(at.x, at.y + GetControlPointImage().GetImage(kMenuOffsetPicture).height());
        }
        break;
      case kOpSecondMenu: break;
      // (Both repainted by the release, where the selection showed and shows.)
      case kOpGroup:
        ChangeUnrepainted(canvas, [&] {
          if (selection.Count() >= 2)
            document.GroupSelection();
          else if (selection.Count() == 1 && selection.GetCont(0)->ChildConts()->Count() > 1)
            document.UngroupSelection();
        });
        break;
      case kOpLock:
        ChangeUnrepainted(canvas, [&] {
          if (selection.HasUnlocked())
            document.LockSelection();
          else
            document.UnlockSelection();
        });
        break;
      case kOpLink:
        if (canvas.OnUrlButtonClick) canvas.OnUrlButtonClick(&canvas);
        break;
      default: canvas.ChangeCommandType(static_cast<std::uint8_t>(code)); break;
    }
  }
};

}  // namespace

std::uint8_t ModelShift(vcl::TShiftState shift) {
  std::uint8_t bits = 0;
  if (shift.Contains(vcl::ssShift)) bits |= ssShift;
  if (shift.Contains(vcl::ssAlt)) bits |= ssAlt;
  if (shift.Contains(vcl::ssCtrl)) bits |= ssCtrl;
  return bits;
}

bool SnapRequested(const TRuvoCustomImage& canvas, const TMouseData& mouse) {
  return mouse.Shift.Contains(vcl::ssShift) || canvas.DesignDataOfPen(mouse.PenId).Formats()->PressShift;
}

void InstallSelectCommands(TRuvoCustomImage& canvas) {
  canvas.AddInputHandler(std::make_unique<TSelectHandler>(), {cmd::Select});
  TRubberBandHandler& band = canvas.AddInputHandler(std::make_unique<TRubberBandHandler>(), {cmd::RubberBand});
  canvas.AddInputHandler(std::make_unique<TSelectPressedHandler>(band), {cmd::SelectPressed});
  canvas.AddInputHandler(std::make_unique<TSelectedHandler>(), {cmd::Selected});
}

void InstallEditCommands(TRuvoCustomImage& canvas) {
  InstallSelectCommands(canvas);
  InstallTransformCommands(canvas);
  InstallHandleCommands(canvas);
  InstallPanCommand(canvas);
  InstallLinkPointCommand(canvas);
}

}  // namespace boardctrl
