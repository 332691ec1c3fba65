// The canvas's creating actions: command type 3 (an object per press-move-release of a pen,
// of the class its design data holds), 9 (fill) and 11 (the hand-writing pen). The meta
// classes collect and shape the points; the canvas feeds them, runs the erasers and hands the
// finished design data to the document. The drawing between paints is in canvas_ink.cpp.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/gdip_fn.h"
#include "base/pen_ex.h"
#include "boardctrl/canvas/gestures.h"
#include "boardctrl/canvas/hand_recog_svr.h"
#include "boardctrl/canvas/ruvo_cursor.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/canvas/shape_recognition.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/link_points.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/text_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/canvas.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// The class whose creation protocol drives the mouse (the template's design class, else the
// class it makes).
const TMetaClass* creatingClass(const TRuvoMetaXmlData& insert) {
  return insert.DesignClass ? insert.DesignClass : insert.MetaClass;
}

// The fill tool's cursor among the board's cursors.
constexpr int kFillCursor = 331;
// The control-point pictures of a link point and of the hot one (as containers draw them).
constexpr int kLinkPointPicture = 144, kHotLinkPointPicture = 137;

// The pens' cursor: the template's own is an opaque handle nothing here can show.
vcl::TCursor penCursor() { return GetRuvoCursor().CursorForMetaClass(&TNormalPenMeta::ClassInfo()); }

bool isPenEraser(const TMetaClass* cls) { return cls && cls->CreationDraw() == TCreationDraw::PenEraser; }

// Whether the container, whose hit area misses `area` (page units) by half a pixel, may still
// show within it: its drawing may reach past its hit area and its drawn bounds meet the area.
bool mayShowWithin(const TContainer& container, const gp::RectF& area) {
  if (container.Meta() && container.Meta()->DrawsWithinHitArea()) return false;
  const std::optional<gp::RectF> drawn = container.DrawnBounds();
  return !drawn || zorv::TZorvGDIPfn::RectsTouch(*drawn, area);
}

// The creation protocol's mouse event: page point, pen id and its pen states, the button (0
// for moves).
TMouseRecord mouseRecord(TPenStates& pens, const TMouseData& mouse, bool withButton) {
  TMouseRecord record;
  record.Pens = &pens;
  record.Button = withButton ? static_cast<std::uint8_t>(mouse.Button) : std::uint8_t{mbLeft};
  if (mouse.Shift.Contains(vcl::ssShift)) record.Shift |= ssShift;
  if (mouse.Shift.Contains(vcl::ssAlt)) record.Shift |= ssAlt;
  if (mouse.Shift.Contains(vcl::ssCtrl)) record.Shift |= ssCtrl;
  record.X = mouse.X;
  record.Y = mouse.Y;
  record.PenId = mouse.PenId;
  return record;
}

// Where the page's strokes the pen's pass erased show: nullopt when one cannot tell.
std::optional<vcl::TRect> tempErasedShownRect(const TRuvoCustomImage& canvas, const TMouseData& mouse) {
  // Only the strokes the page shows: those of other pages show nothing, and a stroke deleted
  // meanwhile is on no page (its pointer is not followed).
  vcl::TRect shown;
  const TContainerList& page = *canvas.Graphic()->CurrentConts();
  for (int i = 0; i < page.Count(); ++i) {
    const TBaseMeta* meta = page.GetCont(i)->Meta();
    if (!meta || !mouse.TempErased.contains(meta)) continue;
    const std::optional<gp::RectF> bounds = meta->DrawnBounds();
    if (!bounds) return std::nullopt;
    shown = vcl::UnionRect(shown, canvas.PageToClientRect(*bounds));
  }
  return shown;
}

}  // namespace

// Creating (3): each pen's press, moves and release feed its class's creation protocol; the
// state is per pen and the paint's (the pen's mouse data, stroke trail and preview), so the
// handler runs the canvas's creation steps.
class TRuvoCustomImage::TCreateHandler : public TInputHandler {
 public:
  TTraits Traits() const override { return {.doubleClicks = true, .contextMenu = false}; }
  // No points of an earlier creation stay; the cursor is the class's, or the pens' for the
  // classes drawn with a pen.
  void Entered(TRuvoCustomImage& canvas) override {
    TPenSession& pen = canvas.CurrentPen();
    pen.mouse.Points()->Clear();
    canvas.createPointList_->Clear();
    const TRuvoMetaXmlData& insert = *pen.design.InsertTemplate();
    const TMetaClass* cls = insert.MetaClass;
    if (!insert.CreatesMeta())
      canvas.SetCursor(vcl::crDefault);
    else if (cls->CreatesWithPenCursor())
      canvas.SetCursor(penCursor());
    else
      canvas.SetCursor(GetRuvoCursor().CursorForMetaClass(&cls->Info()));
  }
  void Left(TRuvoCustomImage& canvas) override { canvas.SetCursor(vcl::crDefault); }
  // A pen with nothing to create has no right release either.
  bool TakesRightRelease(const TRuvoCustomImage& canvas, int penId) const override {
    const TRuvoDesignData* design = canvas.penStates_->Designs().FindByPenId(penId);
    return design && design->InsertTemplate()->MetaClass;
  }
  void Press(TRuvoCustomImage& canvas, TMouseData& mouse) override { canvas.BeginCreate(mouse); }
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override { canvas.MoveCreate(mouse); }
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override { canvas.EndCreate(mouse); }
  // EndCreate repainted where the ink and the preview lay and the document where its object
  // lies, and what the end of the tool needs when the creation ended it (a table, a media
  // frame); another end of the tool at the release has the view painted again.
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage& canvas, const TMouseData& mouse) const override {
    const TMetaClass* cls = canvas.DesignDataOfPen(mouse.PenId).InsertTemplate()->MetaClass;
    if (canvas.CommandType() == cmd::Create || (cls && cls->EndsToolAfterCreation())) return vcl::TRect{};
    return std::nullopt;
  }
  void Cancel(TRuvoCustomImage& canvas, TMouseData& mouse) override { canvas.CancelCreate(mouse); }
  bool Key(TRuvoCustomImage& canvas, std::uint16_t key, vcl::TShiftState shift) override {
    return PointerKey(canvas, key, shift, true);
  }
  // Previews that depend on the page (pies, arcs, curves, freehand strokes) render it again.
  bool DrawPreview(TRuvoCustomImage& canvas, gp::Graphics& graphics) override {
    const TMetaClass* cls = canvas.CurrentPen().design.InsertTemplate()->MetaClass;
    if (cls && cls->PreviewRendersPage()) return false;
    DrawCachedPage(canvas, graphics);
    DrawLayers(canvas, graphics, kLayerPreviews);
    return true;
  }
};

// Filling (9) with the colour under the pointer.
class TRuvoCustomImage::TFillHandler : public TInputHandler {
 public:
  TTraits Traits() const override { return {.contextMenu = false}; }
  void Press(TRuvoCustomImage& canvas, TMouseData& mouse) override { canvas.FillPress(mouse); }
  void Move(TRuvoCustomImage& canvas, TMouseData&) override { canvas.SetCursor(GetRuvoCursor().GetCursor(kFillCursor)); }
  // The document repainted where the fill changed the page.
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage&, const TMouseData&) const override {
    return vcl::TRect{};
  }
};

// The hand-writing pen (11): the service's strokes in client points, drawn as they grow; a right
// click leaves the tool.
class TRuvoCustomImage::THandWritingHandler : public TInputHandler {
 public:
  TTraits Traits() const override { return {.clientPoints = true, .focusAtPress = false, .contextMenu = false}; }
  void Entered(TRuvoCustomImage& canvas) override { canvas.SetCursor(penCursor()); }
  void Press(TRuvoCustomImage& canvas, TMouseData& mouse) override { canvas.handWritingPress(mouse); }
  void Move(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    canvas.SetCursor(TRuvoCursor::kMetaClassCursor);
    if (mouse.Pressed) canvas.handWritingMove(mouse.X, mouse.Y);
  }
  void Release(TRuvoCustomImage& canvas, TMouseData& mouse) override {
    if (mouse.Button != vcl::mbRight) {
      THandRecogSvr::Instance().EndStroke();
      return;
    }
    canvas.CancelCreating();
    canvas.SetCursor(vcl::crDefault);
    if (canvas.CanFocus()) canvas.SetFocus();
    canvas.Invalidate();
  }
  // The strokes stay drawn on the surface until the service answers; leaving the tool repaints
  // the view.
  std::optional<vcl::TRect> DirtyBounds(const TRuvoCustomImage&, const TMouseData&) const override {
    return vcl::TRect{};
  }
};

void TRuvoCustomImage::addCreateHandlers() {
  AddInputHandler(std::make_unique<TCreateHandler>(), {cmd::Create});
  AddInputHandler(std::make_unique<TFillHandler>(), {cmd::Fill});
  AddInputHandler(std::make_unique<THandWritingHandler>(), {cmd::HandWriting});
}

// --- Command type 3

void TRuvoCustomImage::BeginCreate(TMouseData& mouse) {
  clearStrokeTrail(mouse.PenId);
  TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  const TRuvoMetaXmlData& insert = *design.InsertTemplate();
  const TMetaClass* cls = insert.MetaClass;
  if (!cls) return;
  const TMetaClass* driver = creatingClass(insert);
  if (driver->IsFreehand() && isPenEraser(cls)) {
    TRuvoFormats& formats = *design.Formats();
    TPenSession& pen = PenSession(mouse.PenId);
    TEraserRing& ring = pen.eraserRing;
    switch (formats.GetEraserType()) {
      case eteSmallEraser: ring.size = static_cast<float>(formats.SmallEraserSize); break;
      case eteBigEraser: ring.size = static_cast<float>(formats.BigEraserSize); break;
      default: ring.size = formats.EraserPen()->GetWidth(); break;
    }
    formats.EraserPen()->SetWidth(ring.size);
    ShowEraserRing(pen, mouse.ClientX, mouse.ClientY);
    erasedCopy_.sourceRefused = false;  // each pass tries to make a source it lacks
    prepareErasedPixelCopy(mouse.PenId);
  }
  driver->CreatingMouseDown(mouseRecord(*penStates_, mouse, true), *mouse.Points());
  mouse.PreviewBounds = previewBounds(mouse);
}

std::optional<gp::RectF> TRuvoCustomImage::previewBounds(const TMouseData& mouse) {
  TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  const TRuvoMetaXmlData& insert = *design.InsertTemplate();
  const TMetaClass* cls = insert.MetaClass;
  if (!cls || !design.CurrentPenData) return std::nullopt;
  // Previews the paint draws: shapes, lines and the object, box and polygon erasers' outlines.
  const TCreationDraw draw = cls->CreationDraw();
  if (draw != TCreationDraw::PaintPreview && (creatingClass(insert)->IsFreehand() || draw != TCreationDraw::Default))
    return std::nullopt;
  return cls->CreatingBounds(*mouse.Points(), design.CurrentPenData->GetPen()->GetGPPen(), mouse.PreviewRecord(*penStates_));
}

std::optional<vcl::TRect> TRuvoCustomImage::previewClientRect(const std::optional<gp::RectF>& bounds) const {
  if (!bounds) return std::nullopt;
  if (bounds->Width <= 0 && bounds->Height <= 0) return vcl::TRect{};
  return PageToClientRect(*bounds);
}

void TRuvoCustomImage::MoveCreate(TMouseData& mouse) {
  TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  const TRuvoMetaXmlData& insert = *design.InsertTemplate();
  const TMetaClass* cls = insert.MetaClass;
  // The empty insertion creates nothing (the other classes that cannot are never chosen).
  if (!cls || !cls->CanCreate()) return;
  const TMetaClass* driver = creatingClass(insert);
  // Shapes and lines are previewed by the paint: the view repaints where the preview lay
  // before the move and where it lies after it, when the class can tell (no points, no
  // preview: nothing). Before the move is where it was bounded last, kept in page units so that
  // it holds in the view as it is now (not known: where the points put it).
  const std::optional<vcl::TRect> before =
      previewClientRect(mouse.PreviewBounds ? mouse.PreviewBounds : previewBounds(mouse));
  driver->CreatingMouseMove(mouseRecord(*penStates_, mouse, false), *mouse.Points());
  mouse.PreviewBounds = previewBounds(mouse);
  const std::optional<vcl::TRect> after = previewClientRect(mouse.PreviewBounds);
  const gp::PointF page{mouse.FX, mouse.FY};
  // A line's end may land on a link point: the one under the pointer is hot.
  const bool line = cls->IsLineClass();
  switch (cls->CreationDraw()) {
    case TCreationDraw::PaintPreview: InvalidateBeforeAndAfter(before, after); return;
    case TCreationDraw::ArtPenSegment: DrawArtPenSegment(mouse.PenId); return;
    case TCreationDraw::ColorPenStroke: DrawColorPenStroke(mouse); return;
    case TCreationDraw::Default:
    case TCreationDraw::PenEraser: break;
  }
  if (driver->IsFreehand()) {
    if (isPenEraser(cls)) {
      if (!mouse.Pressed) return;
      TPenSession& pen = PenSession(mouse.PenId);
      HideEraserRing(pen);
      ShowEraserRing(pen, mouse.ClientX, mouse.ClientY);
      // The strokes repaint where the segment erased them (the change says where), and the
      // ring's pixels too.
      EraseAlongStroke(mouse);
      invalidateForEraser(pen.eraserRing.Bounds());
      return;
    }
    DrawStrokeIncrement(mouse);
    // A freehand line shows where it would start while it hovers (its hot link point alone).
    if (!line || mouse.Pressed) return;
  }
  std::optional<vcl::TRect> changed;
  if (driver->IsFreehand()) {
    changed = vcl::TRect{};
  } else if (before && after) {
    changed = vcl::UnionRect(*before, *after);
  }
  if (line) {
    const TRuvoLinkPoint* was = hotLinkPoint_;
    const TRuvoLinkPoint* hot = HotLinkPointAt(page);
    if (changed && hot != was)
      changed = vcl::UnionRect(*changed, vcl::UnionRect(linkPointRect(was), linkPointRect(hot)));
  }
  InvalidateShown(changed);
}

vcl::TRect TRuvoCustomImage::linkPointRect(const TRuvoLinkPoint* point) const {
  if (!point) return {};
  // What either of its two pictures (plain and hot) paints.
  const TRuvoControlPointImage& images = GetControlPointImage();
  const gp::PointF at = point->GetPointF();
  return vcl::UnionRect(PageToClientRect(images.DrawnBounds(kLinkPointPicture, at)),
                        PageToClientRect(images.DrawnBounds(kHotLinkPointPicture, at)));
}

void TRuvoCustomImage::EndCreate(TMouseData& mouse) {
  clearStrokeTrail(mouse.PenId);
  if (gp::Region* segment = GetLastAddRegion(*penStates_, mouse.PenId)) segment->makeEmpty();
  TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  const TRuvoMetaXmlData& insert = *design.InsertTemplate();
  const TMetaClass* cls = insert.MetaClass;
  if (!cls) {
    EndArtPenStroke(*penStates_, mouse.PenId);
    return;
  }
  // The ink and preview go where they lay; the document repaints where what it made lies.
  // What is not known repaints the whole view.
  std::optional<vcl::TRect> shown = creationShownRect(mouse);
  TShapePointList& points = *mouse.Points();
  if (cls->ReleasesFromOrigin()) {
    points.Clear();
    for (int i = 0; i < 4; ++i) points.AddXY(0, 0);
  }
  bool cancelled = false, finished = false;
  creatingClass(insert)->CreatingMouseUp(mouseRecord(*penStates_, mouse, true), points, cancelled, finished);
  if (cancelled) {
    shown.reset();
    CancelCreating();
  } else if (finished) {
    if (isPenEraser(cls)) HideEraserRing(PenSession(mouse.PenId));
    if (cls->CreationEnd() == TCreationEnd::EraseAlongSegment) {
      if (points.Count() > 0) graphic_->EraseAlongSegment(points.FirstPoint(), points.LastPoint());
      points.Clear();
      mouse.PointsState = 0;
      if (!design.KeepCommand) CancelCreating();
    } else {
      FinishStroke(mouse);
    }
    // The eraser's whole path replaced its pieces on the strokes it reached; none stay on
    // any other. An eraser of another shape took the pieces of the passes held off the strokes
    // it erased: those passes lay their paths there again.
    if (isPenEraser(cls)) {
      dropTempErase(mouse);
    } else {
      relayHeldPasses(mouse.PenId);
    }
    if (cls->EndsToolAfterCreation()) endToolAfterCreation();
  }
  // A creation of several clicks goes on from the points the release left: its preview shows
  // where they put it.
  mouse.PreviewBounds = previewBounds(mouse);
  const std::optional<vcl::TRect> next =
      finished || cancelled ? std::optional(vcl::TRect{}) : previewClientRect(mouse.PreviewBounds);
  if (appended_.container) {
    if (shown && next && next->IsEmpty())
      appended_.asked = vcl::UnionRect(appended_.asked, *shown);
    else
      spoilAppendedStroke();
  }
  InvalidateBeforeAndAfter(shown, next);
  // An art pen's region was read for the repaint and by the object made: the stroke is over.
  EndArtPenStroke(*penStates_, mouse.PenId);
}

std::optional<vcl::TRect> TRuvoCustomImage::creationShownRect(const TMouseData& mouse) {
  if (std::optional<vcl::TRect> ink = liveInkRect(mouse)) return ink;
  std::optional<vcl::TRect> drawn = previewClientRect(mouse.PreviewBounds);
  if (drawn && hotLinkPoint_) drawn = vcl::UnionRect(*drawn, linkPointRect(hotLinkPoint_));
  return drawn;
}

void TRuvoCustomImage::CancelCreate(TMouseData& mouse) {
  if (isPenEraser(DesignDataOfPen(mouse.PenId).InsertTemplate()->MetaClass)) {
    EndCreate(mouse);
    return;
  }
  // What goes from the view: the ink or the preview where it was bounded last and the hot
  // link point's picture. Ink and previews that are not bounded repaint the whole view (as
  // link points hidden and a tool ended do, through CancelCreating).
  const std::optional<vcl::TRect> drawn = creationShownRect(mouse);
  clearStrokeTrail(mouse.PenId);
  EndArtPenStroke(*penStates_, mouse.PenId);
  hotLinkPoint_ = nullptr;
  mouse.PreviewBounds.reset();
  ResetPoints(mouse);
  InvalidateShown(drawn);
}

void TRuvoCustomImage::FinishStroke(TMouseData& mouse) {
  TShapePointList& points = *mouse.Points();
  if (points.Count() == 0) return;
  TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  const TMetaClass* cls = design.InsertTemplate()->MetaClass;
  if (!cls) return;
  const TCreationEnd end = cls->CreationEnd();
  if (end == TCreationEnd::AddUnlessTap && IsUnmovedPress(*penStates_, mouse.PenId, points)) {
    ResetPoints(mouse);  // a tap sprays nothing worth keeping
    return;
  }
  if (end == TCreationEnd::Gesture) {
    // A flick is a command to the host, never an object.
    const TBoardPenEx* pen = design.CurrentPenData ? design.CurrentPenData->GetPen() : nullptr;
    const TGestureTypeEnum gesture = pen ? GetGestureType(points, *pen) : gteUnknown;
    if (gesture != gteUnknown && OnGesture) OnGesture(this, gesture);
    ResetPoints(mouse);
    return;
  }
  if (!AcceptsCreation(design, mouse)) {
    ResetPoints(mouse);
    return;
  }
  // The meta takes the points (the trail is reset below). The picture-identify pen's become
  // the recognised shape's, when the library finds one (a shape without points would leave an
  // object that cannot be seen: the stroke stays).
  if (end == TCreationEnd::RecogniseShape && TRecongenitio::Instance().IsAvailable()) {
    TShapePointList shape;
    if (TRecongenitio::Instance().Recognise(points, shape) && shape.Count() > 0) {
      points.Clear();
      for (int i = 0; i < shape.Count(); ++i) points.AddPoint(shape.GetPointAt(i));
    }
  }
  // A pen stroke only joins the page (its adding tells the document, as the record it makes
  // here is the release's own); other objects may change the page besides (erasers, lines
  // bound to link points).
  const bool appendedAlone = !appended_.spoiled && !appended_.container;
  const TContainerList* page = graphic_->CurrentConts();
  const bool frameless = framelessPage_.page == page && framelessPage_.revision == page->Revision();
  TContainer* added = nullptr;
  if (end == TCreationEnd::AddWithoutUndo) {
    // A laser stroke fades away: it never becomes an undo step.
    TNoUndoScope noUndo(*graphic_);
    added = graphic_->AddMeta(design, std::move(points));
  } else {
    added = graphic_->AddMeta(design, std::move(points));
  }
  const bool penStroke = added && added->Meta() && added->Meta()->IsPenStrokeMeta() &&
                         graphic_->CurrentConts() == page && added == page->Last();
  // A page known to hold no media frame holds none with a pen stroke more.
  if (frameless && penStroke) framelessPage_.revision = page->Revision();
  if (appendedAlone && penStroke && added->DrawnBounds())
    appended_ = {.container = added, .page = page, .asked = PageToClientRect(*added->DrawnBounds())};
  else
    spoilAppendedStroke();
  ResetPoints(mouse);
  // Only an object this creation made is told so (a template that makes none leaves the
  // page's other objects alone).
  if (added)
    if (TBaseMeta* created = added->GetGraphicMeta()) MetaAction(this, created, 3);
}

void TRuvoCustomImage::ResetPoints(TMouseData& mouse) {
  mouse.Points()->Clear();
  mouse.PointsState = 0;
  if (!DesignDataOfPen(mouse.PenId).KeepCommand) CancelCreating();
}

void TRuvoCustomImage::EraseAlongStroke(TMouseData& mouse) {
  const TShapePointList& points = *mouse.Points();
  if (points.Count() == 0) return;
  TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  const zorv::TZorvPenEx& eraserPen = *design.Formats()->EraserPen();
  // The newest segment (or the lone first point).
  zorv::TZorvPointFList segment;
  if (points.Count() >= 2) segment.AddPoint(points.GetPointAt(points.Count() - 2));
  segment.AddPoint(points.LastPoint());
  // The pixels it erases, widened once for all the strokes under it: where the view changes
  // (their cells, which may reach half a unit past the widened segment), and, half a unit
  // more, a box that holds the widened segment, for the strokes it meets. A copy: a turned
  // stroke's own segment goes through the same cache.
  gp::RectF erased;
  const std::vector<gp::RectF> pixels = eraserSegments_.Pixels(segment.GetPointArray(), eraserPen.GetWidth(), erased);
  TContainerList& targets = *graphic_->EraseTargets();
  targets.Clear();
  if (!(erased.Width > 0 && erased.Height > 0)) return;  // a width that erases nothing
  const gp::RectF rect{erased.X - 0.5f, erased.Y - 0.5f, erased.Width + 1, erased.Height + 1};
  // Whether the erased pixels now show what lies under the erasable strokes: each one drawn
  // there is erased there, on the page's pixels (a turned one is erased in its own frame).
  bool underStrokesShow = true;
  TContainerList& page = *graphic_->CurrentConts();
  for (int i = 0; i < page.Count(); ++i) {
    TContainer* container = page.GetCont(i);
    if (!container->IsPenStroke(nullptr)) continue;
    if (!container->IntersectsRect(rect)) {
      if (underStrokesShow && mayShowWithin(*container, erased)) underStrokesShow = false;
      continue;
    }
    if (container->Prop()->Degree()->NonZero()) underStrokesShow = false;
    // Each segment is a temporary piece (the release puts the whole path in their place, one
    // erase stroke to undo); a temporary erase something else left open is dropped first, but
    // not the pieces of another pen's pass held over the same stroke.
    TBaseMeta& meta = *container->Meta();
    if (mouse.TempErased.insert(&meta).second && !otherPassErases(meta, mouse.PenId)) meta.CancelTempErase();
    meta.AddTempEraseStroke(segment, emPen, eraserPen.GetWidth(), &eraserSegments_);
    NameCont(targets, container);
  }
  if (!copyErasedPixels(mouse.PenId, pixels, underStrokesShow)) erasedCopy_.Record().copiedAll = false;
  erasedCopy_.erasing = true;
  struct Told {
    bool& erasing;
    ~Told() { erasing = false; }
  } told{erasedCopy_.erasing};
  graphic_->DoChange(gcfContent, erased);
  TErasedPixelCopy& copy = erasedCopy_.Record();
  copy.invalidated = vcl::UnionRect(copy.invalidated, PageToClientRect(erased));
}

bool TRuvoCustomImage::otherPassErases(const TBaseMeta& meta, int pen) const {
  for (int other = 0; other <= kMaxPenId; ++other) {
    const TMouseData* mouse = other == pen ? nullptr : mouseDataList_->FindByPenId(other);
    if (mouse && mouse->Pressed && mouse->TempErased.contains(&meta)) return true;
  }
  return false;
}

bool TRuvoCustomImage::dropTempErase(TMouseData& mouse) {
  const bool dropped = !mouse.TempErased.empty();
  if (dropped) {
    // Every page's: the page may have turned under the pass.
    const TRuvoPageList& pages = *graphic_->PageList();
    for (int p = 0; p < pages.Count(); ++p) {
      const TContainerList& page = *pages.GetPage(p)->Conts();
      for (int i = 0; i < page.Count(); ++i)
        if (TBaseMeta* meta = page.GetCont(i)->Meta(); meta && mouse.TempErased.contains(meta)) meta->CancelTempErase();
    }
    mouse.TempErased.clear();
  }
  // A stroke keeps one pile of temporary pieces for all pens: the other passes held over the
  // strokes that lost theirs (here, or to the erase stroke a release just pushed) lay them again.
  relayHeldPasses(mouse.PenId);
  return dropped;
}

void TRuvoCustomImage::dropLeftoverErase(TMouseData& mouse) {
  // A press of the pen eraser that finds the points of a pass whose release never came starts a
  // pass of its own: going on from those points would erase a line from where that pass stopped.
  if (commandType_ == cmd::Create && isPenEraser(DesignDataOfPen(mouse.PenId).InsertTemplate()->MetaClass))
    mouse.Points()->Clear();
  const std::optional<vcl::TRect> shown = tempErasedShownRect(*this, mouse);
  if (!dropTempErase(mouse)) return;
  HideEraserRing(PenSession(mouse.PenId));
  InvalidateShown(shown);
}

void TRuvoCustomImage::dropFreehandStroke(TMouseData& mouse) {
  const TRuvoMetaXmlData& insert = *DesignDataOfPen(mouse.PenId).InsertTemplate();
  const TMetaClass* cls = insert.MetaClass;
  if (commandType_ != cmd::Create || !cls) return;
  // Strokes inked as the pen moves go; a creation of several clicks goes on from its points
  // at the next press, and a pen eraser's pass drops its own then, with its pieces.
  const TCreationDraw draw = cls->CreationDraw();
  const bool stroke = creatingClass(insert)->IsFreehand() || draw == TCreationDraw::ArtPenSegment ||
                      draw == TCreationDraw::ColorPenStroke;
  if (!stroke || isPenEraser(cls)) return;
  const std::optional<vcl::TRect> drawn = creationShownRect(mouse);
  clearStrokeTrail(mouse.PenId);
  mouse.Points()->Clear();
  mouse.PointsState = 0;
  mouse.PreviewBounds.reset();
  InvalidateShown(drawn);
}

void TRuvoCustomImage::relayHeldPasses(int except) {
  // The passes held, each laying its whole path again as its release will push it.
  std::vector<TMouseData*> held;
  for (int pen = 0; pen <= kMaxPenId; ++pen) {
    TMouseData* mouse = pen == except ? nullptr : mouseDataList_->FindByPenId(pen);
    if (mouse && mouse->Pressed && !mouse->TempErased.empty() && mouse->Points()->Count() > 0) held.push_back(mouse);
  }
  if (held.empty()) return;
  // The strokes that lost their pieces, found before any pass lays its path again: a stroke
  // keeps one pile for all the passes held over it, and each of them lays its path on it.
  std::vector<TBaseMeta*> bare;
  TContainerList& page = *graphic_->CurrentConts();
  for (int i = 0; i < page.Count(); ++i) {
    TBaseMeta* meta = page.GetCont(i)->Meta();
    if (meta && !meta->TempEraseActive &&
        std::any_of(held.begin(), held.end(), [meta](const TMouseData* m) { return m->TempErased.contains(meta); }))
      bare.push_back(meta);
  }
  for (TMouseData* mouse : held) relayPass(*mouse, bare);
}

void TRuvoCustomImage::relayPass(const TMouseData& mouse, const std::vector<TBaseMeta*>& bare) {
  const TShapePointList& points = *mouse.Points();
  const float width = DesignDataOfPen(mouse.PenId).Formats()->EraserPen()->GetWidth();
  bool relaid = false;
  for (TBaseMeta* meta : bare) {
    if (!mouse.TempErased.contains(meta)) continue;
    meta->AddTempEraseStroke(points, emPen, width);
    relaid = true;
  }
  if (!relaid) return;
  // Its pixels may fall a little apart from those of the pieces they replace.
  Invalidate(PageToClientRect(GrowRect(points.GetBounds(-1), width / 2 + 1)));
}

std::vector<int> TRuvoCustomImage::heldEraserPens() const {
  std::vector<int> held;
  if (commandType_ != cmd::Create) return held;
  for (int pen = 0; pen <= kMaxPenId; ++pen) {
    const TMouseData* mouse = mouseDataList_->FindByPenId(pen);
    if (mouse && mouse->Pressed && isPenEraser(DesignDataOfPen(pen).InsertTemplate()->MetaClass)) held.push_back(pen);
  }
  return held;
}

bool TRuvoCustomImage::endHeldEraserPasses(int except) {
  // Each pass ends as its release would, the tool kept until the last has: a tool ended after
  // the first would take the others' releases for another tool's, their pieces neither kept
  // nor in the undo chain.
  bool endsTool = false;
  for (const int pen : heldEraserPens()) {
    if (pen == except) continue;
    TRuvoDesignData& design = DesignDataOfPen(pen);
    const bool keep = design.KeepCommand;
    design.KeepCommand = true;
    endPenGesture(pen);
    design.KeepCommand = keep;
    endsTool = endsTool || !keep;
  }
  return endsTool;
}

void TRuvoCustomImage::endEraserPasses() {
  // A pen whose tool ends after an object ends it after them all.
  if (endHeldEraserPasses(-1)) CancelCreating();
}

void TRuvoCustomImage::restartEraserPassesOnTurnedPage() {
  // What a pass drew over the page that left never showed on the new one: its pieces go from
  // the old page's strokes and its path goes on from where the pen is, for the release to
  // erase the new page only where the pen crossed it.
  for (const int pen : heldEraserPens()) {
    TMouseData& mouse = *mouseDataList_->FindByPenId(pen);
    dropTempErase(mouse);
    TShapePointList& points = *mouse.Points();
    if (points.Count() < 2) continue;
    const auto last = points.LastPoint();
    points.Clear();
    points.AddPoint(last);
  }
}

// --- Command type 11

void TRuvoCustomImage::handWritingPress(const TMouseData& mouse) {
  const TRuvoDesignData& design = DesignDataOfPen(mouse.PenId);
  if (!handWritingPen_) handWritingPen_ = std::make_unique<zorv::TZorvPenEx>();
  if (design.CurrentPenData && design.CurrentPenData->GetPen()) handWritingPen_->Assign(design.CurrentPenData->GetPen());
  handWritingPen_->SetDashStyle(gp::DashStyleSolid);
  handWritingPen_->SetStartCap(gp::LineCapRound);
  handWritingPen_->SetEndCap(gp::LineCapRound);
  handWritingPen_->SetLineJoin(gp::LineJoinRound);
  handWritingPen_->Brush()->SetAlpha(255);
  THandRecogSvr::Instance().BeginStroke();
}

void TRuvoCustomImage::handWritingMove(int clientX, int clientY) {
  THandRecogSvr& service = THandRecogSvr::Instance();
  service.AddPoint(clientX, clientY);
  const THandLine& stroke = service.CurrentStroke();
  if (stroke.size() < 2 || !handWritingPen_) return;
  const zorv::Point from = stroke[stroke.size() - 2], to = stroke.back();
  // Drawn in client pixels: the segment's box grown by the pen's width (caps and smoothing).
  const int reach = static_cast<int>(std::ceil(std::clamp(handWritingPen_->GetWidth(), 0.0f, 1000.0f))) + 2;
  const vcl::TRect changed{std::min(from.X, to.X) - reach, std::min(from.Y, to.Y) - reach,
                           std::max(from.X, to.X) + reach + 1, std::max(from.Y, to.Y) + reach + 1};
  gp::Bitmap* surface = SurfaceBitmap(changed);
  if (!surface) return;
  const auto g = SurfaceGraphics();
  g->drawLine(handWritingPen_->GetGPPen(), {float(from.X), float(from.Y)}, {float(to.X), float(to.Y)});
}

// --- Command type 9

void TRuvoCustomImage::FillPress(TMouseData& mouse) {
  vcl::TColor colour = Canvas()->Pixels(mouse.ClientX, mouse.ClientY);
  TContainerList& page = *graphic_->CurrentConts();
  const int index = page.IndexAt({mouse.FX, mouse.FY}, false, false);
  if (index >= 0)
    if (auto* fill = dynamic_cast<TRuvoFillMeta*>(page.GetCont(index)->Meta())) {
      const zorv::TZorvBrushEx* brush = fill->GetBrushEx();
      if (brush && brush->GetBrushType() == gp::BrushTypeHatchFill) {
        const gp::ARGB hatch = brush->GetHatchFgColor();
        colour = static_cast<vcl::TColor>(vcl::RGB((hatch >> 16) & 0xFF, (hatch >> 8) & 0xFF, hatch & 0xFF));
      }
    }
  if (colour < 0) colour = vcl::clWhite;  // off the surface: nothing under the pointer
  // The document repaints where the filled object lies (all the view when it cannot tell).
  graphic_->FillAt(mouse.FX, mouse.FY, static_cast<std::uint32_t>(colour));
}

}  // namespace boardctrl
