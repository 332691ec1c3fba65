// The canvas's structure, view transform and painting; its input is in canvas_input.cpp.
#include "boardctrl/canvas/ruvo_custom_image.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/inner_op_handles.h"

#include "base/float_compare.h"
#include "base/font_ex.h"
#include "base/gdip_fn.h"
#include "base/image_ex.h"
#include "base/line_f.h"
#include "base/pen_ex.h"
#include "base/sys_fn.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/creation_preview.h"
#include "boardctrl/model/curve_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/ui/media_frames.h"
#include "boardctrl/model/link_points.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/page_reveal.h"
#include "boardctrl/model/page_spotlight.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/screen_units.h"
#include "boardctrl/model/zoomer.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/utf.h"
#include "platform/vcl/font.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

// Lengths on the board and the window layer's fonts are measured at one resolution.
static_assert(kBoardPixelsPerInch == vcl::kScreenPixelsPerInch);

ZORV_PUBLISHED(TRuvoCustomImage)

TRuvoCustomImage::TRuvoCustomImage(vcl::TComponent* owner)
    : vcl::TCustomControl(owner),
      penStates_(std::make_unique<TPenStates>()),
      mouseDataList_(std::make_unique<TMouseDataList>(*penStates_)),
      graphic_(std::make_unique<TRuvoGraphic>(this, this)),
      createPointList_(std::make_unique<TShapePointList>()),
      spotlightView_(std::make_unique<TRuvoPView>()),
      cornerImage_(std::make_unique<zorv::TZorvImageEx>()) {
  // Whatever a tool of this canvas creates, the documents it saves can name and load again,
  // media frames included.
  RegisterBoardClasses();
  RegisterMediaFrames();
  if (auto* parent = dynamic_cast<vcl::TWinControl*>(owner)) SetParent(parent);
  graphic_->OnChange = [this](platform::TObject* sender, std::uint16_t flags, int page) {
    NotifyDocumentChange(sender, flags, page);
  };
  spotlightView_->SetSurface(&coverSurface_);
  spotlightView_->ShowHandle = true;
  spotlightView_->SetPViewColor(gp::makeArgb(0, 0, 0, 0));
  spotlightView_->SetBoundsColor(gp::makeArgb(255, 51, 177, 255));
  spotlightView_->SetBoundsWidth(24);
  // A design state asks its owner for containers and link points of the current page.
  TRuvoDesignDataList& designs = penStates_->Designs();
  designs.OnFindCont = [this](platform::TObject*, const std::string& guid) -> TContainer* {
    TContainerList* conts = hasPages() ? graphic_->CurrentConts() : nullptr;
    const int index = conts ? conts->IndexOfGUID(guid) : -1;
    return index >= 0 ? conts->GetItems(index) : nullptr;
  };
  designs.OnFindLinkPoint = [this](platform::TObject*, const std::string& guid) -> TRuvoLinkPoint* {
    return hasPages() ? graphic_->CurrentConts()->FindLinkPointByGUID(guid) : nullptr;
  };
  designs.OnGetCanvas = [this](platform::TObject*) -> vcl::TWinControl* { return this; };
  designs.OnShiftHeld = [] { return vcl::IsKeyDown(vcl::VK_SHIFT); };
  makePenCurrent(0);
  handlerOfType_.fill(&idleHandler_);
  InstallEditCommands(*this);
  GetMultiPenList().SwitchOffCallbacks().Add(
      TPenChangeCallbackList::PenChangeMethod<&TRuvoCustomImage::multiPenModeGoingOff>(this));
  zorv::TZorvSysfn::RegisterTouchWindow(Handle());
  addCreateHandlers();
  addSpotlightHandler();
}

TRuvoCustomImage::~TRuvoCustomImage() {
  GetMultiPenList().SwitchOffCallbacks().Remove(
      TPenChangeCallbackList::PenChangeMethod<&TRuvoCustomImage::multiPenModeGoingOff>(this));
  // The design data stop asking for this canvas's pages before the pages go.
  TRuvoDesignDataList& designs = penStates_->Designs();
  designs.OnFindCont = nullptr;
  designs.OnFindLinkPoint = nullptr;
  designs.OnGetCanvas = nullptr;
  designs.OnShiftHeld = nullptr;
  // Frames of the document's metas are components of this control: they go before the document.
  DestroyComponents();
  graphic_->OnChange = nullptr;
  graphic_->SetHost(nullptr);
}

TRuvoDesignData& TRuvoCustomImage::DesignDataOfPen(int penId) const { return penStates_->DesignDataOfPen(penId); }

bool TRuvoCustomImage::hasPages() const { return graphic_ && graphic_->GetPageCount() > 0; }

// --- View

TZoomer& TRuvoCustomImage::GetZoomer() const { return graphic_->CurrentPage()->Zoomer(); }

float TRuvoCustomImage::GetOffsetX() const { return graphic_->CurrentPage()->ViewOffsetX; }

float TRuvoCustomImage::GetOffsetY() const { return graphic_->CurrentPage()->ViewOffsetY; }

void TRuvoCustomImage::SetOffsetX(float x) { SetOffset(x, GetOffsetY()); }

void TRuvoCustomImage::SetOffsetY(float y) { SetOffset(GetOffsetX(), y); }

void TRuvoCustomImage::SetOffset(float x, float y) {
  TRuvoPage& page = *graphic_->CurrentPage();
  if (zorv::SameSingle(page.ViewOffsetX, x) && zorv::SameSingle(page.ViewOffsetY, y)) return;
  page.ViewOffsetX = x;
  page.ViewOffsetY = y;
  NotifyDocumentChange(this, gcfViewOffset, -1);
}

void TRuvoCustomImage::RepaintZoomedView() {
  if (currentPen_->mouse.Pressed) changedUnderPress_.whole = true;
  spoilAppendedStroke();
  viewChangedUnderEraser();
  Invalidate();
}

void TRuvoCustomImage::ApplyViewTransform(gp::Graphics& graphics) const {
  graphics.translateTransform(GetOffsetX(), GetOffsetY());
  const TZoomer& zoomer = GetZoomer();
  if (zoomer.ZoomRate() != 100) graphics.scaleTransform(zoomer.Factor(), zoomer.Factor());
}

gp::PointF TRuvoCustomImage::ClientToPagePoint(int x, int y) const {
  const float inverse = GetZoomer().InverseFactor();
  return {static_cast<float>(zorv::RoundHalfEven((x - GetOffsetX()) * zorv::Extended(inverse))),
          static_cast<float>(zorv::RoundHalfEven((y - GetOffsetY()) * zorv::Extended(inverse)))};
}

gp::PointF TRuvoCustomImage::PageToClientPoint(gp::PointF page) const {
  const float factor = GetZoomer().Factor();
  return {GetOffsetX() + page.X * factor, GetOffsetY() + page.Y * factor};
}

vcl::TRect TRuvoCustomImage::PageToClientRect(const gp::RectF& pageRect, float margin) const {
  const float factor = GetZoomer().Factor();
  const double left = GetOffsetX() + double(pageRect.X) * factor - margin;
  const double top = GetOffsetY() + double(pageRect.Y) * factor - margin;
  const double right = GetOffsetX() + double(pageRect.X + pageRect.Width) * factor + margin;
  const double bottom = GetOffsetY() + double(pageRect.Y + pageRect.Height) * factor + margin;
  const vcl::TRect client{0, 0, ClientWidth(), ClientHeight()};
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return client;
  // Whole pixels, within reach of the client area (beyond it nothing shows).
  auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
  return vcl::IntersectRect({pixel(std::floor(left)), pixel(std::floor(top)), pixel(std::ceil(right)), pixel(std::ceil(bottom))},
                            client);
}

gp::PointF TRuvoCustomImage::GetViewCenter() const { return ClientToPagePoint(ClientWidth() / 2, ClientHeight() / 2); }

gp::PointF TRuvoCustomImage::ClientToPage(int screenX, int screenY) const {
  ScreenToClient(screenX, screenY);
  return ClientToPagePoint(screenX, screenY);
}

namespace {

// The back buffer replaces the painted pixels: drawn over them, its clear parts would keep what
// the surface showed before (strokes gone from a transparent page).
void CopyBackBuffer(gp::Graphics& target, const gp::Bitmap& buffer) {
  target.setCompositingMode(gp::CompositingModeSourceCopy);
  target.drawImage(buffer, gp::RectF{0, 0, float(buffer.width()), float(buffer.height())});
  target.setCompositingMode(gp::CompositingModeSourceOver);
}

bool holdsLinkPoint(const TContainer& container, const TRuvoLinkPoint* point) {
  const TRuvoLinkPointList& points = *container.LinkPoints();
  for (int i = 0; i < points.Count(); ++i)
    if (points.GetPoint(i) == point) return true;
  const TContainerList& children = *container.ChildConts();
  for (int i = 0; i < children.Count(); ++i)
    if (holdsLinkPoint(*children.GetCont(i), point)) return true;
  return false;
}

}  // namespace

bool TRuvoCustomImage::OnPage(const TContainer* container) const {
  if (!container || !hasPages()) return false;
  // Only the address is compared: a container that left the page may be freed already.
  const TContainerList& page = *graphic_->CurrentConts();
  for (int i = 0; i < page.Count(); ++i)
    if (page.GetCont(i) == container) return true;
  return false;
}

bool TRuvoCustomImage::LinkPointOnPage(const TRuvoLinkPoint* point) const {
  if (!point || !hasPages()) return false;
  const TContainerList& page = *graphic_->CurrentConts();
  for (int i = 0; i < page.Count(); ++i)
    if (holdsLinkPoint(*page.GetCont(i), point)) return true;
  return false;
}

void TRuvoCustomImage::SetHotLinkPoint(TRuvoLinkPoint* point) {
  hotLinkPoint_ = LinkPointOnPage(point) ? point : nullptr;
}

TRuvoLinkPoint* TRuvoCustomImage::HotLinkPointAt(gp::PointF page) {
  hotLinkPoint_ = hasPages() ? graphic_->CurrentConts()->FindLinkPointAt(page) : nullptr;
  return hotLinkPoint_;
}

void TRuvoCustomImage::forgetWhatLeftThePage() {
  if (hotLinkPoint_ && !LinkPointOnPage(hotLinkPoint_)) hotLinkPoint_ = nullptr;
  for (const auto& handler : inputHandlers_) handler->PageChanged(*this);
}

void TRuvoCustomImage::NotifyDocumentChange(platform::TObject* sender, std::uint16_t flags, int pageIndex) {
  // The gesture making a content or selection change repaints where it shows.
  const bool held =
      contentRepaintHeld_ > 0 && sender == graphic_.get() && (flags == gcfContent || flags == gcfSelection);
  if (currentPen_->mouse.Pressed && (flags & gcfSelection) && !held) selectionChangedWhilePressed_ = true;
  if (flags != gcfViewOffset) forgetWhatLeftThePage();
  if (!std::exchange(erasedCopy_.erasing, false)) viewChangedUnderEraser();
  spoilAppendedStroke();
  if (sender == graphic_.get() && (flags & gcfPageSwitched)) restartEraserPassesOnTurnedPage();
  // A content change that knows where it lies repaints there alone.
  const std::optional<gp::RectF>& changed = graphic_->ChangedRect();
  const bool content = sender == graphic_.get() && flags == gcfContent;
  // A change of the selection alone repaints at the release where the selections showed and
  // show (repaintAfterPress).
  if (currentPen_->mouse.Pressed && !held && flags != gcfSelection) {
    if (content && changed)
      changedUnderPress_.part = vcl::UnionRect(changedUnderPress_.part, PageToClientRect(*changed));
    else
      changedUnderPress_.whole = true;
  }
  if (held) {
    // Repainted by the gesture.
  } else if (content && changed) {
    Invalidate(PageToClientRect(*changed));
  } else {
    Invalidate();
  }
  DocumentChanged(sender, flags, pageIndex);
}

void TRuvoCustomImage::changeUnrepainted(const std::function<void()>& change) {
  struct Hold {
    int& held;
    explicit Hold(int& h) : held(h) { ++held; }
    ~Hold() { --held; }
  } hold(contentRepaintHeld_);
  change();
}

void TRuvoCustomImage::RepaintPageRect(const std::optional<gp::RectF>& pageRect) {
  if (!hasPages()) return;
  viewChangedUnderEraser();
  spoilAppendedStroke();
  if (pageRect)
    Invalidate(PageToClientRect(*pageRect));
  else
    Invalidate();
}

void TRuvoCustomImage::InvalidateBeforeAndAfter(const std::optional<vcl::TRect>& before,
                                                const std::optional<vcl::TRect>& after) {
  InvalidateShown(before && after ? std::optional(vcl::UnionRect(*before, *after)) : std::nullopt);
}

void TRuvoCustomImage::InvalidateShown(const std::optional<vcl::TRect>& shown) {
  if (shown)
    Invalidate(*shown);
  else
    Invalidate();
}

void TRuvoCustomImage::Resize() {
  vcl::TCustomControl::Resize();
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* frame = dynamic_cast<TBaseMetaFrame*>(Components(i))) frame->FitControl();
  NotifyDocumentChange(this, gcfPages, -1);
}

// --- Painting

void TRuvoCustomImage::Paint(gp::Graphics& g) {
  // The control's own paint draws nothing (no fill with its colour): the page covers it.
  if (painting_) return;  // the paint under way says what it drew
  pageDrawn_ = !IsBuzy && hasPages();
  if (!pageDrawn_) return;
  firstSegmentPending_ = true;
  for (int pen = 0; pen <= kMaxPenId; ++pen) {
    const TMouseData* mouse = mouseDataList_->FindByPenId(pen);
    const bool stroke = mouse && mouse->Points()->Count() >= 2;
    if (TPenSession* session = stroke ? &PenSession(pen) : findSession(pen))
      session->strokePainted = stroke && !session->inkMask.InUse();
  }
  painting_ = true;
  struct Finally {
    TRuvoCustomImage& canvas;
    ~Finally() {
      canvas.updateMediaFrames();
      canvas.painting_ = false;
    }
  } finally{*this};

  if (input_.pendingPenId != -1) {
    makePenCurrent(input_.pendingPenId);
    input_.pendingPenId = -1;
  }
  // While a pen is pressed the gesture may draw over the cached page what it changes alone.
  TInputHandler& gesture = InputHandlerOf(commandType_);
  const bool bufferFits = backBuffer_ && backBuffer_->width() == ClientWidth() && backBuffer_->height() == ClientHeight();
  if (paintPresentsErasedPixelsOnly() && bufferFits)
    drawCachedPage(g);  // the eraser's moves brought the back buffer up to date
  else if (!currentPen_->mouse.Pressed || !bufferFits || !gesture.DrawPreview(*this, g))
    renderBackBuffer(g);
  drawLiveInk(g);
  drawLinkPoints(g);
  gesture.DrawOverPage(*this, g);
  drawPageNumber(g);
  if (gesture.Traits().pageExtension) drawPageExtension(g);
}

void TRuvoCustomImage::Painted(const vcl::TRect& painted) {
  // The paint covered the rings' pixels there: each ring shows on, inverted from what it left
  // (a paint that drew nothing left the rings as they were).
  if (!pageDrawn_) return;
  for (const auto& [pen, session] : sessions_)
    if (session->eraserRing.shown) invertEraserRing(session->eraserRing, &painted);
}

void TRuvoCustomImage::drawCachedPage(gp::Graphics& target) {
  if (backBuffer_) CopyBackBuffer(target, *backBuffer_);
}

void TRuvoCustomImage::renderBackBuffer(gp::Graphics& target) {
  const int w = ClientWidth(), h = ClientHeight();
  if (w <= 0 || h <= 0) return;
  const bool fresh = !backBuffer_ || backBuffer_->width() != w || backBuffer_->height() != h;
  if (fresh) backBuffer_ = std::make_unique<gp::Bitmap>(w, h);
  // A paint of a part renders that part of the page again (a new buffer all of it).
  const vcl::TRect area = PaintRect();
  const bool part = !fresh && !area.IsEmpty() && area != vcl::TRect{0, 0, w, h};
  if (part && appendedStrokeAloneIn(area)) {
    // The page as the buffer holds it with the released stroke on top: that stroke alone.
    gp::Graphics g(*backBuffer_);
    g.setClip(gp::RectF{float(area.Left), float(area.Top), float(area.Width()), float(area.Height())});
    ApplyViewTransform(g);
    const TContainerList& page = *graphic_->CurrentConts();
    graphic_->CurrentPage()->Draw(g, 1, 0, page.Count() - 1);
  } else {
    renderPage(*backBuffer_, part ? &area : nullptr, !fresh, kLayerContent | kLayerSettledPreviews);
  }
  CopyBackBuffer(target, *backBuffer_);
  DrawLayers(target, kLayerMovingPreviews);
  // Another pen's drag of the selection shows it where it is now on the page cached here, which
  // that pen's paints go on showing: its release paints this part again.
  const int dragging = gestureOwnerPressed();
  if (dragging != -1 && dragging != currentPen_->PenId()) {
    if (part)
      changedUnderPress_.part = vcl::UnionRect(changedUnderPress_.part, area);
    else
      changedUnderPress_.whole = true;
  }
}

bool TRuvoCustomImage::appendedStrokeAloneIn(const vcl::TRect& part) const {
  const TAppendedStroke& appended = appended_;
  if (!appended.container || appended.spoiled || bufferHoldsPreview_ || !hasPages()) return false;
  const TContainerList* page = graphic_->CurrentConts();
  if (page != appended.page || page->Last() != appended.container) return false;
  if (vcl::IntersectRect(part, appended.asked) != part) return false;
  // No pen's preview or selection goes over the page where the render would draw it.
  for (int i = 0; i < mouseDataList_->Count(); ++i) {
    const TMouseData* mouse = mouseDataList_->GetItems(i);
    if (mouse->Pressed || mouse->Points()->Count() > 0) return false;
    const TSelectContList* selection = graphic_->Selections()->FindByPenId(mouse->PenId);
    if (selection && selection->Count() > 0) return false;
  }
  return true;
}

void TRuvoCustomImage::renderPage(gp::Bitmap& into, const vcl::TRect* part, bool clear, std::uint32_t layers) {
  const int previewsBefore = previewsDrawn_;
  gp::Graphics g(into);
  if (part) g.setClip(gp::RectF{float(part->Left), float(part->Top), float(part->Width()), float(part->Height())});
  // A page that is not opaque (the live overlay's) shows what lies below it: what the buffer
  // held there goes first.
  if (clear) g.clear(0);
  TRuvoPage& page = *graphic_->CurrentPage();
  const platform::win::Rect screen = platform::win::GetScreenRect();
  page.Prop()->DrawBackground(g, &page.Zoomer(), GetOffsetX(), GetOffsetY(), screen.width(), screen.height(), false);
  if (!cornerImage_->IsEmpty()) {
    const gp::Bitmap& corner = cornerImage_->GetGPImage();
    g.drawImage(corner, gp::RectF{float(into.width() - 16 - corner.width()), float(into.height() - 16 - corner.height()),
                                  float(corner.width()), float(corner.height())});
  }
  ApplyViewTransform(g);
  DrawLayers(g, layers);
  DrawSelections(g);
  if (&into == backBuffer_.get()) {
    if (previewsDrawn_ != previewsBefore)
      bufferHoldsPreview_ = true;
    else if (!part)
      bufferHoldsPreview_ = false;
  }
}

void TRuvoCustomImage::DrawLayers(gp::Graphics& graphics, std::uint32_t flags) {
  gp::GraphicsStateGuard state(graphics);
  graphics.resetTransform();
  ApplyViewTransform(graphics);
  if (flags & kLayerContent) graphic_->Draw(graphics, (flags & kLayerUnderPenStrokes) ? 1 | kPageDrawUnderPenStrokes : 1, 0);
  const std::uint32_t previews = kLayerPreviews | kLayerSettledPreviews | kLayerMovingPreviews;
  if ((flags & previews) && InputHandlerOf(commandType_).Traits().creationPreviews) drawCreatingPreviews(graphics, flags);
  if (flags & kLayerSelected) graphic_->Draw(graphics, kPageDrawSelected | 1, 1);
}

bool TRuvoCustomImage::previewMovesOverCache(const TRuvoDesignData& design, const TMouseData& mouse) const {
  const TMetaClass* cls = design.InsertTemplate()->MetaClass;
  return mouse.Pressed && commandType_ == cmd::Create && cls && !cls->PreviewRendersPage();
}

void TRuvoCustomImage::drawCreatingPreviews(gp::Graphics& graphics, std::uint32_t flags) {
  TRuvoDesignDataList& designs = penStates_->Designs();
  for (int i = 0; i < designs.Count(); ++i) {
    TRuvoDesignData& design = designs.GetItem(i);
    TMouseData* mouse = mouseDataList_->FindByPenId(design.PenId());
    if (!mouse || design.PenId() < 0 || design.PenId() > kMaxPenId) continue;
    if (!(flags & kLayerPreviews)) {
      const bool moving = previewMovesOverCache(design, *mouse);
      if (moving ? !(flags & kLayerMovingPreviews) : !(flags & kLayerSettledPreviews)) continue;
    }
    // Translucent ink in progress lies over the page, through its mask (drawLiveInk).
    if (const TPenSession* session = findSession(design.PenId()); session && session->inkMask.InUse()) continue;
    if (mouse->Points()->Count() > 0) ++previewsDrawn_;  // none drawn without points
    DrawCreationPreview(graphics, design, *mouse->Points(), mouse->PreviewRecord(*penStates_));
  }
}

void TRuvoCustomImage::DrawSelections(gp::Graphics& graphics) {
  // A pen dragging a rubber band shows its band instead; the other pens' selections stay.
  const bool bandsShown = !InputHandlerOf(commandType_).Traits().selectionFrames;
  gp::GraphicsStateGuard state(graphics);
  const TZoomer& zoomer = GetZoomer();
  for (int i = 0; i < mouseDataList_->Count(); ++i) {
    TMouseData* mouse = mouseDataList_->GetItems(i);
    const int penId = mouse->PenId;
    if (bandsShown && mouse->Points()->Count() >= 2) continue;
    graphics.resetTransform();
    graphics.translateTransform(GetOffsetX(), GetOffsetY());
    if (selectionChangedWhilePressed_) continue;
    TSelectContList* selection = graphic_->Selections()->FindByPenId(penId);
    if (!selection || selection->Count() == 0) continue;
    // The frame keeps its handles in page points and shows (and hits) them scaled by the zoom
    // factor, in client pixels past the view offset.
    selection->Frame()->SetZoomRate(zoomer.Factor());
    graphic_->DrawSelection(graphics, *selection, zoomer.Factor());
    drawBeelineFrame(graphics, *selection);
    drawInnerOpHandles(graphics, *selection);
  }
}

void TRuvoCustomImage::drawBeelineFrame(gp::Graphics& graphics, TSelectContList& selection) {
  // A single straight line shows its frame's handles and buttons besides its points; lines
  // are never turned, so without the rotate handle.
  if (selection.Count() != 1 || !selection.GetCont(0)->Meta() || !selection.GetCont(0)->Meta()->IsBeelineMeta()) return;
  selection.Frame()->Draw(graphics, selection.FrameState(), selection.FrameFlags & selection.HandleSet & ~kFrameRotate,
                          false);
}

void TRuvoCustomImage::drawInnerOpHandles(gp::Graphics& graphics, const TSelectContList& selection) {
  if (selection.Count() != 1) return;
  TContainer& container = *selection.GetCont(0);
  if (container.Prop()->Locked || (container.Meta() && container.Meta()->IsLineMeta())) return;
  gp::GraphicsStateGuard state(graphics);
  graphics.resetTransform();
  ApplyViewTransform(graphics);
  // The handles live in the container's unturned frame.
  if (container.Prop()->Degree()->NonZero()) {
    gp::Matrix turn;
    turn.rotateAt(container.GetDegree(), container.BoundsQuad().GetBounds().GetCenter());
    graphics.multiplyTransform(turn);
  }
  DrawInnerOpHandles(graphics, container, container.Meta() != nullptr);
}

std::string TRuvoCustomImage::PageNumberText() const {
  // Joined, never formatted: a "%" in the prefix is text like any other.
  return PageNumberPrefix + " " + std::to_string(graphic_->GetPageIndex() + 1) + " / " +
         std::to_string(graphic_->GetPageCount());
}

void TRuvoCustomImage::drawPageNumber(gp::Graphics& graphics) {
  if (!ShowPageNumber) return;
  gp::GraphicsStateGuard state(graphics);
  graphics.resetTransform();
  zorv::TZorvFontEx font;
  font.Assign(currentPen_->design.Formats()->FontEx());
  font.SetSize(18);
  font.Brush()->SetSolidColor(zorv::TZorvGDIPfn::InvertColor(graphic_->CurrentPage()->Prop()->PageColor));
  gp::StringFormat format;
  format.setAlignment(PageNumberHorzPos == zorv::haLeft    ? gp::StringAlignmentNear
                      : PageNumberHorzPos == zorv::haRight ? gp::StringAlignmentFar
                                                           : gp::StringAlignmentCenter);
  format.setLineAlignment(gp::StringAlignmentCenter);
  const gp::RectF line{0, float(ClientHeight() - 64), float(ClientWidth()), 64};
  graphics.drawString(platform::utf8ToUtf16(PageNumberText()), font.GetGPFont(), line, &format,
                      font.Brush()->GetGPBrush());
}

void TRuvoCustomImage::drawLinkPoints(gp::Graphics& graphics) {
  if (!ShowLinkPoints) return;
  gp::GraphicsStateGuard state(graphics);
  graphics.resetTransform();
  ApplyViewTransform(graphics);
  graphic_->CurrentConts()->DrawLinkPoints(graphics, hotLinkPoint_);
}

void TRuvoCustomImage::drawPageExtension(gp::Graphics& graphics) {
  TRuvoPageProp& prop = *graphic_->CurrentPage()->Prop();
  if (prop.PageExtend != peeReveal && prop.PageExtend != peeSpotlight) return;
  gp::GraphicsStateGuard state(graphics);
  graphics.resetTransform();
  switch (prop.PageExtend) {
    case peeReveal:
      prop.Reveal()->SetSurface(&coverSurface_);
      prop.Reveal()->Draw(graphics);
      break;
    case peeSpotlight:
      prop.PView()->SetSurface(&coverSurface_);
      prop.PView()->Draw(graphics);
      break;
    default: break;
  }
}

void TRuvoCustomImage::updateMediaFrames() {
  TContainerList* conts = hasPages() ? graphic_->CurrentConts() : nullptr;
  const bool editing = graphic_->FileMode == fmeEditMode;
  // Frames of metas made while another canvas took the input come over to this one. A page
  // found without frame metas is walked again only once its containers change (a paint of a
  // part of a full page would otherwise visit every object of it).
  if (conts && !(framelessPage_.page == conts && framelessPage_.revision == conts->Revision())) {
    bool frames = false;
    for (int i = 0; i < conts->Count(); ++i)
      if (TBaseMeta* meta = conts->GetCont(i)->Meta(); meta && meta->IsFrameMeta()) {
        frames = true;
        static_cast<TBaseFrameMeta*>(meta)->FollowBoard();
      }
    framelessPage_ = frames ? TFramelessPage{} : TFramelessPage{conts, conts->Revision()};
  }
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* frame = dynamic_cast<TBaseMetaFrame*>(Components(i));
    if (!frame) continue;
    const TBaseFrameMeta* meta = frame->Meta();
    const bool eligible = editing && conts && meta && meta->Owner() && conts->IndexOf(meta->Owner()) >= 0;
    if (eligible) {
      if (!ShowMediaFrames) frame->SetShown(false);
      else if (!frame->Visible()) frame->SetShown(true);
    } else if (frame->Visible()) {
      frame->SetShown(false);
      frame->SetVisible(false);
    }
  }
}

}  // namespace boardctrl
