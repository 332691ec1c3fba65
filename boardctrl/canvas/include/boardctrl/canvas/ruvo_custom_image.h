#pragma once
// TRuvoCustomImage: the windowed control that shows the current page of its board document and
// turns mouse, board-pen and touch input into the actions of its command type.
//
// Painting: the page is rendered through GDI+ into a 32-bit ARGB back buffer of the client's
// size, which the paint then draws onto the control. While an object whose preview does not
// depend on the page is being created, and while a selection is moved, stretched or rotated,
// a paint draws the cached buffer and only the changing layer over it.
//
// Input: every event first gets its pen id (0 to 10), which chooses the pointer state, the
// design state and the selection it works on. Mouse messages carry a board pen's number in
// their extra information (1 to 10); touch contacts become private pen messages posted to the
// control's own window (multi-pen mode only); the private messages WM_PEN_* (any program may
// post them) carry the pen id in the high word of wParam. Pen id 1 counts as pen 0, and pen ids
// above 10 are ignored: no pen state exists for them.
//
// What a command type does with the pointer, its keys and its paint is its input handler's
// (input_handler.h): the gestures built over this control add theirs.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/string_format_ex.h"
#include "boardctrl/canvas/ink_mask.h"
#include "boardctrl/canvas/input_handler.h"
#include "boardctrl/canvas/mouse_data.h"
#include "boardctrl/canvas/pen_session.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/foundation/ruvo_types.h"
#include "boardctrl/model/board_host.h"
#include "boardctrl/model/eraser_point_list.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/ui/control_surface.h"
#include "platform/vcl/controls.h"
#include "platform/win/touch.h"

namespace platform::gdiplus {
class Bitmap;
class Graphics;
}  // namespace platform::gdiplus

namespace zorv {
class TZorvImageEx;
class TZorvLineF;
class TZorvPenEx;
}  // namespace zorv

namespace boardctrl {

class TBaseMeta;
class TContainer;
class TBaseMeta;
class TRuvoLinkPoint;
class TRuvoPView;
class TTableMeta;
class TZoomer;

// The canvas's private pen messages: wParam high word the pen id, lParam x (low word) and y
// (high word), unsigned client coordinates; WM_PEN_MOUSEMOVE's wParam low word holds MK_ flags.
inline constexpr platform::win::UINT WM_PEN_LBUTTONDOWN = 0x83F2, WM_PEN_LBUTTONUP = 0x83F3,
                                     WM_PEN_RBUTTONDOWN = 0x83F4, WM_PEN_RBUTTONUP = 0x83F5,
                                     WM_PEN_MBUTTONDOWN = 0x83F6, WM_PEN_MBUTTONUP = 0x83F7,
                                     WM_PEN_MOUSEMOVE = 0x83F8;

// The highest pen id: pen ids 0 to 10 have a pen state.
inline constexpr int kMaxPenId = 10;
// How far (pixels) a touch down may lie from the last point of a pen's line to continue it.
inline constexpr float kTouchPenReach = 50.0f;
// A touch contact's cell of TouchPens when its down found no free pen: it posts nothing.
inline constexpr int kTouchPenBusy = -2;

// Command types (one byte): what the pointer does.
namespace cmd {
inline constexpr std::uint8_t Select = 0, RubberBand = 1, SelectPressed = 2, Create = 3, Selected = 4, Move = 5,
                              Stretch = 6, Rotate = 7, Pan = 8, Fill = 9, Spotlight = 10, HandWriting = 11,
                              AdjustPoint = 17, InnerOp = 18, LinkPoints = 19;
}

// DrawLayers flags. With kLayerContent, kLayerUnderPenStrokes leaves out the objects a pen
// eraser erases (what its erased pixels show). kLayerPreviews draws every pen's creation
// preview; kLayerSettledPreviews leaves out those of pressed pens whose class draws its preview
// over the cached page (their next moves change them over that page: they never go into it),
// and kLayerMovingPreviews draws those alone.
inline constexpr std::uint32_t kLayerContent = 1, kLayerPreviews = 2, kLayerSelected = 4, kLayerUnderPenStrokes = 8,
                               kLayerSettledPreviews = 16, kLayerMovingPreviews = 32;

class TRuvoCustomImage;

// After a selection was moved with the pointer; a handler setting needUndo undoes the move.
using TAfterSelsOffsetEvent = std::function<void(platform::TObject* sender, bool& needUndo)>;
// What the descendant's change hook gets when a pan ends (with page -1).
inline constexpr std::uint16_t kPanEnded = 1024;
// Pasted text: the host renders it (rich text) into the stream and tells its size in pixels.
using TBeforePasteTextEvent = std::function<void(platform::TObject* sender, const std::string& text,
                                                 std::ostream& stream, float& width, float& height)>;

namespace testing {
class CanvasTest;
}

// The board host of its document: the metas on its pages reach its pens and repaint it.
class TRuvoCustomImage : public vcl::TCustomControl, public TBoardHost {
  ZORV_CLASS(TRuvoCustomImage, vcl::TCustomControl)
  // The tests' fixture starts each case's input afresh.
  friend class testing::CanvasTest;
  // Its helpers draw and act through the canvas's protected steps.
  friend class TInputHandler;

 public:
  // Parented to the owner when that is a windowed control; registers its window for touch.
  explicit TRuvoCustomImage(vcl::TComponent* owner = nullptr);
  ~TRuvoCustomImage() override;

  // --- Published properties
  bool IsBuzy = false;  // while true, painting does nothing
  bool OffsetLimited = false;
  zorv::THorzAlignment PageNumberHorzPos = zorv::haCenter;
  std::string PageNumberPrefix;
  bool ShowPageNumber = true;
  bool BoardDetectHard = false;  // stored only
  bool TouchPrimaryPenDown = false;
  int TouchPrimaryPenDownCount = 0;

  // --- State
  TRuvoGraphic* Graphic() const { return graphic_.get(); }
  TMouseDataList* MouseDataList() const { return mouseDataList_.get(); }
  // A pen on this canvas: its pointer state, design data and selection, and its gesture as the
  // view shows it; made at the pen's first use.
  TPenSession& PenSession(int penId);
  // The pen the canvas took its last input from (or a paint's pending pen; pen 0 at first and
  // once multi-pen mode goes off): keys, edit messages and host calls that name no pen act on
  // it.
  TPenSession& CurrentPen() const { return *currentPen_; }
  // This canvas's pens: their design data and creation state, seen by no other canvas.
  TPenStates& PenStates() const { return *penStates_; }
  // TBoardHost
  TPenStates& Pens() override { return *penStates_; }
  void RepaintPageRect(const std::optional<platform::gdiplus::RectF>& pageRect) override;
  // Repaints where something showed before a change and where it shows after it (client
  // pixels), when both are known; else the whole view.
  void InvalidateBeforeAndAfter(const std::optional<vcl::TRect>& before, const std::optional<vcl::TRect>& after);
  // Repaints where something showed, or the whole view when that is not known.
  void InvalidateShown(const std::optional<vcl::TRect>& shown);
  // The design data of the current pen.
  TRuvoDesignData& CurrentDesignData() const { return currentPen_->design; }
  // The design data of the pen id, the current one when the pen id has none.
  TRuvoDesignData& DesignDataOfPen(int penId) const;
  std::uint8_t CommandType() const { return commandType_; }
  bool ReadOnly = false;
  // The cached rendering of the page (client size); null before the first full render.
  platform::gdiplus::Bitmap* BackBuffer() const { return backBuffer_.get(); }
  // Whether a pen eraser's ring shows (any pen's).
  bool EraserRingShown() const;
  bool ShowLinkPoints = false;
  // The link point under the pointer while a line is created or a line's end is dragged: drawn
  // highlighted while ShowLinkPoints; forgotten when it leaves the page.
  TRuvoLinkPoint* HotLinkPoint() const { return hotLinkPoint_; }
  // A point that is not on the current page is refused: none is hot then.
  void SetHotLinkPoint(TRuvoLinkPoint* point);
  // The current page's link point at a page point (none: nullptr) becomes hot and is answered;
  // found on the page, it needs no check that it is there.
  TRuvoLinkPoint* HotLinkPointAt(platform::gdiplus::PointF page);
  // The client pixels a link point's picture covers (plain or hot); empty without a point.
  vcl::TRect linkPointRect(const TRuvoLinkPoint* point) const;
  int PasteCount = 0;
  bool ShowMediaFrames = true;
  // The pen id of the last pen button-up, made current at the start of the next paint (-1:
  // none).
  int PendingPenId() const { return input_.pendingPenId; }
  // A board pen's input was seen since the last touch message: mouse input stays with its pen.
  bool PenInputSeen() const { return input_.penInputSeen; }
  // Per touch slot, the contact holding it and the pen it draws with (ForgetTouches empties them).
  const TIntList& TouchSlots() const { return touchSlots_; }
  const TIntList& TouchPens() const { return touchPens_; }
  // The contacts of the last touch message.
  int TouchCount() const { return input_.touchCount; }
  // The last touch down found no free pen (that contact alone is dropped: kTouchPenBusy).
  bool AllPensBusy() const { return input_.allPensBusy; }
  // How many pen eraser moves copied their erased pixels instead of having them rendered.
  int ErasedPixelCopies() const { return erasedCopy_.copies; }
  // Makes the pen eraser's copy source (a bitmap of the client's size). It may throw, as a
  // bitmap the memory cannot hold does: the moves then have their pixels rendered. Tests stand
  // a refusal in; none given: a plain bitmap.
  using TCopySourceMaker = std::function<std::unique_ptr<platform::gdiplus::Bitmap>(int width, int height)>;
  void SetErasedCopySourceMaker(TCopySourceMaker maker) { erasedCopy_.makeSource = std::move(maker); }
  // Every touch contact forgotten: no slot holds a pen, and no down went without one.
  void ForgetTouches();
  TShapePointList* CreatePointList() const { return createPointList_.get(); }
  TRuvoPView* SpotlightView() const { return spotlightView_.get(); }
  zorv::TZorvImageEx* CornerImage() const { return cornerImage_.get(); }

  // The handler of a command type; a type without one has the idle handler, which does
  // nothing (and ends as released when cut short).
  TInputHandler& InputHandlerOf(std::uint8_t type) const { return *handlerOfType_[type]; }
  // A handler added for a type takes its input from now on (one handler per type: the list
  // names that type); the canvas owns it for its life. A type's earlier handler keeps its state and
  // still hears PageChanged, but no input. Found by class with InputHandler<T>().
  template <class THandler>
  THandler& AddInputHandler(std::unique_ptr<THandler> handler, std::initializer_list<std::uint8_t> types) {
    THandler& added = *handler;
    inputHandlers_.push_back(std::move(handler));
    for (const std::uint8_t type : types) handlerOfType_[type] = &added;
    return added;
  }
  template <class THandler>
  THandler* InputHandler() const {
    for (const auto& handler : inputHandlers_)
      if (auto* found = dynamic_cast<THandler*>(handler.get())) return found;
    return nullptr;
  }

  // --- Pointer input that comes by no message of the canvas's window (the overlay's hooked
  // mouse): routed as the window's own mouse message of that kind is (routeMouse: the input's
  // pen current), then pressed, moved or released, at client points.
  enum class TPointerStep { Press, Move, Release };
  void RoutedMouse(TPointerStep step, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
  // The presses taken so far: each pen's TMouseData::Press is one of them, the newest this.
  std::uint64_t PressCount() const { return pressCount_; }

  // --- Editing existing objects (edit_commands.h)
  TAfterSelsOffsetEvent OnAfterSelsOffset;
  // The link button of a selection's frame was pressed.
  platform::TNotifyEvent OnUrlButtonClick;
  // A pan ended: the descendant's change hook hears of it (kPanEnded, page -1).
  void PanEnded() { DocumentChanged(this, kPanEnded, -1); }

  // --- Command type
  void ChangeCommandType(std::uint8_t type, int reason = 0);
  // Every pressed pen's gesture is cut short, by its command type's Cancel (else as its release
  // would end it): the pointer's capture was taken away (WM_CANCELMODE), Esc was pressed, or
  // the host chooses another tool under it. The pointer's later release does nothing.
  void CancelGesture();
  // Empties the current pen's points, hides the link points and goes back to selecting (4 with
  // a selection, else 0).
  void CancelCreating(int reason = 0);

  // --- View
  TZoomer& GetZoomer() const;
  float GetOffsetX() const;
  float GetOffsetY() const;
  // Stored when different; then a view change (flags 64) is notified.
  void SetOffsetX(float x);
  void SetOffsetY(float y);
  // Both at once, with one view change when either differs (panning, zooming about a point).
  void SetOffset(float x, float y);
  // Translates by the view offset, then scales by the zoom factor unless the rate is 100.
  void ApplyViewTransform(platform::gdiplus::Graphics& graphics) const;
  // Client point to page point: the nearest integers (halves to even) of (client - offset) x
  // the zoom's inverse factor.
  platform::gdiplus::PointF ClientToPagePoint(int x, int y) const;
  // The client pixels a page rectangle covers, grown by `margin` pixels (the whole client area
  // when the rectangle is not finite).
  vcl::TRect PageToClientRect(const platform::gdiplus::RectF& pageRect, float margin = 2) const;
  // Where a page point shows in the client area (not rounded).
  platform::gdiplus::PointF PageToClientPoint(platform::gdiplus::PointF page) const;
  // Page coordinates of the client rectangle's centre.
  platform::gdiplus::PointF GetViewCenter() const;
  // A screen point made client-relative, then converted as ClientToPagePoint.
  platform::gdiplus::PointF ClientToPage(int screenX, int screenY) const;

  // The page-number line: the prefix as written, then " n / count".
  std::string PageNumberText() const;

  // The document changed (or the view): the selection flag while pressed, the link points and
  // gestures whose objects left the page forgotten, a repaint (only where a content change
  // says it lies, `TRuvoGraphic::ChangedRect`), and the descendant's hook.
  void NotifyDocumentChange(platform::TObject* sender, std::uint16_t flags, int pageIndex);
  // The container is on the current page.
  bool OnPage(const TContainer* container) const;
  // The link point belongs to a container (or a child of one) on the current page.
  bool LinkPointOnPage(const TRuvoLinkPoint* point) const;

  // --- Creating with the pointer: command types 3 (create), 9 (fill) and 11 (hand-writing
  // pen), canvas_create.cpp and canvas_ink.cpp. Each works on the current pen's mouse data and
  // the design data of its pen id; a design data without a class to create does nothing.
  // A gesture-pen stroke was a flick in that direction.
  std::function<void(platform::TObject* sender, TGestureTypeEnum gesture)> OnGesture;
  // The hand-writing pen's look (made at its first press).
  zorv::TZorvPenEx* HandWritingPen() const { return handWritingPen_.get(); }
  // An ellipse of the pen's eraser size x zoom centred on the client point, inverted: a second
  // draw takes it away. Each pen shows its own ring.
  void ShowEraserRing(TPenSession& pen, int clientX, int clientY);
  void HideEraserRing(TPenSession& pen);
  // The current pen's ring.
  void HideEraserRing() { HideEraserRing(CurrentPen()); }
  // --- Keyboard, table-cell typing, clipboard and context (canvas_keys.cpp,
  // canvas_cell_typing.cpp, canvas_paste.cpp, canvas_context.cpp)
  TBeforePasteTextEvent OnBeforePasteText;
  // A double click on an unlocked container whose meta is no picture or text; the sender is
  // the container.
  platform::TNotifyEvent OnContDblClick;
  // The table whose edited cell takes typed text: the meta of the single selected container,
  // when it is a table editing a cell; else null.
  TTableMeta* EditingTable() const;
  // The clipboard onto the current page, the hourglass shown meanwhile: the board's own format
  // as objects, else text, else a picture; then PasteCount + 1. Bytes that are no board
  // objects paste nothing.
  void Paste();
  void PasteObjects();
  void PasteText();
  void PastePicture();
  // Kind 1: the picture as a new picture object of its screen size centred on the page point
  // of the screen point (else the view centre); fitted into the screen when larger (unless
  // keepSize), or of the screen's size with fillScreen; cascaded by PasteCount grid cells.
  // Kind 2: the page's background picture.
  void InsertPicture(zorv::TZorvImageEx& picture, int kind, bool keepSize, bool fillScreen, bool cascade,
                     std::optional<vcl::TPoint> screenPoint = std::nullopt);
  // The view centre in page coordinates, moved PasteCount grid cells right and down.
  platform::gdiplus::PointF GetPastePoint() const;

 protected:
  // Runs a change of the document whose content and selection changes repaint nothing (nor
  // count as changed under the press): the gesture that makes it repaints where it knows they
  // show. Other changes repaint as they would.
  void changeUnrepainted(const std::function<void()>& change);
  // The laser strokes of every page go (a press or a host's choice of a tool ends them),
  // repainted where they showed.
  void clearLaserStrokes();
  // The whole view painted again after the zoom changed; a press meanwhile repaints all of it
  // at its end too, since its paints show the page cached at the press.
  void RepaintZoomedView();
  // Before an undo: a drag that changes objects live and records them at its release (moving,
  // stretching, turning the selection, an adjust point, an inner operation) ends as its
  // release would, with its record; so does a pen eraser's pass (its pieces on the strokes lie
  // above the records' erase strokes, which the undo would take off in their place).
  void EndDragBeforeUndo();
  // --- The creation steps of command types 3 and 9 (canvas_create.cpp, canvas_ink.cpp), run
  // by their input handlers for the pen whose pointer state they are given (its client point,
  // ClientX and ClientY); a descendant may call them, a host never needs to.
  // Press, move and release of type 3; the class's creation protocol collects the points, the
  // canvas draws what must show at once and runs the pen erasers.
  void BeginCreate(TMouseData& mouse);
  void MoveCreate(TMouseData& mouse);
  void EndCreate(TMouseData& mouse);
  // Type 3 cut short: the points, the ink drawn between paints and the preview go, and nothing
  // is made (the tool stays while the design data keeps it); a pen eraser, which erased as it
  // went, ends as its release would.
  void CancelCreate(TMouseData& mouse);
  // The finished points become a meta on the page unless the descendant vetoes it
  // (AcceptsCreation); a gesture fires OnGesture instead, an air-brush tap makes nothing, a
  // laser stroke is not undoable.
  void FinishStroke(TMouseData& mouse);
  // The points emptied; without the design data's KeepCommand, back to selecting.
  void ResetPoints(TMouseData& mouse);
  // Freehand ink between paints: the newest segment on the control's bitmap (the whole
  // polyline after a paint); translucent ink goes through the stroke's mask (TInkMask), so it
  // never paints over its own stroke.
  void DrawStrokeIncrement(TMouseData& mouse);
  void DrawArtPenSegment(int penId);
  void DrawColorPenStroke(TMouseData& mouse);
  // The pen eraser's segment marks the pen strokes under it (EraseTargets).
  void EraseAlongStroke(TMouseData& mouse);
  // Type 9: the fill tool at the pen's client point, with the colour under the pointer.
  void FillPress(TMouseData& mouse);

  platform::win::LRESULT WndProc(platform::win::UINT msg, platform::win::WPARAM wParam,
                                 platform::win::LPARAM lParam) override;
  void Paint(platform::gdiplus::Graphics& g) override;
  void Painted(const vcl::TRect& painted) override;
  // A paint that draws nothing leaves the pixels of the last one.
  bool ClearsBeforePaint() const override { return false; }
  void Resize() override;
  void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseMove(vcl::TShiftState shift, int x, int y) override;
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;

  virtual void DrawLayers(platform::gdiplus::Graphics& graphics, std::uint32_t flags);
  virtual void DrawSelections(platform::gdiplus::Graphics& graphics);
  // Ignored while ReadOnly; sets the cursor for the new type, then the type.
  virtual void CommandTypeChanged(std::uint8_t type);
  // The descendant's hook of NotifyDocumentChange.
  virtual void DocumentChanged(platform::TObject* sender, std::uint16_t flags, int pageIndex) {}
  // The descendant's meta hook: kind 2, a picture or text object was double-clicked; kind 3,
  // one was just created.
  virtual void MetaAction(platform::TObject* sender, TBaseMeta* meta, int kind) {}
  // The descendant's veto of a finished creation, asked before the design data becomes a meta,
  // with the pen's pointer state (its Press tells which press the creation began with):
  // refused, nothing is made or recorded and the pen's ink goes from the view.
  virtual bool AcceptsCreation(const TRuvoDesignData& design, const TMouseData& mouse) { return true; }
  // Arrows move the selection (or the cursor while creating and dragging), Enter and Esc
  // click while creating and dragging, Backspace works in the edited cell; then OnKeyDown.
  void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;

  // A typed UTF-16 unit (a surrogate pair's second one completes it) into the edited cell
  // (canvas_cell_typing.cpp); a descendant that takes WM_CHAR away still types through it.
  void typeIntoCell(char16_t unit);

 private:
  void renderBackBuffer(platform::gdiplus::Graphics& target);
  // The page (background, the layers, the selections) rendered into `into`, of the client's
  // size, within `part` when given; `clear` first clears what it held there.
  void renderPage(platform::gdiplus::Bitmap& into, const vcl::TRect* part, bool clear, std::uint32_t layers);
  // The page as the last full render cached it (nothing before the first).
  void drawCachedPage(platform::gdiplus::Graphics& target);
  // A stroke's release lays its object on top of the page: the paint of where it lies draws
  // that object alone over the back buffer, which is what a render there gives, instead of
  // walking every object of the page. The record of the release, since the last paints:
  struct TAppendedStroke {
    const TContainer* container = nullptr;  // the object laid on top, none when not told
    const TContainerList* page = nullptr;   // the page it went on
    vcl::TRect asked{};  // where the release asked the view to be painted (client pixels)
    // Something else changed the view, or a second object came: the paint renders.
    bool spoiled = false;
  } appended_;
  // The view changed other than by the release recorded: its paint renders.
  void spoilAppendedStroke() { appended_ = {.spoiled = true}; }
  // Whether the paint of `part` (client pixels) may draw the recorded object alone over the
  // back buffer: the page holds it on top, nothing else changed, the part lies where the
  // release asked, and the buffer holds the page alone (no preview, no selection drawn in it).
  bool appendedStrokeAloneIn(const vcl::TRect& part) const;
  // Creation previews drawn so far (renderPage counts those it put in the back buffer).
  int previewsDrawn_ = 0;
  // The back buffer holds a creation preview somewhere (until it is rendered whole without).
  bool bufferHoldsPreview_ = false;
  // The creation previews of the pens (of those the kLayer*Previews flags choose).
  void drawCreatingPreviews(platform::gdiplus::Graphics& graphics, std::uint32_t flags);
  // Whether the pen's preview changes over the cached page: it is pressed and its class draws
  // its preview over that page.
  bool previewMovesOverCache(const TRuvoDesignData& design, const TMouseData& mouse) const;
  void drawPageNumber(platform::gdiplus::Graphics& graphics);
  void drawPageExtension(platform::gdiplus::Graphics& graphics);
  void drawLinkPoints(platform::gdiplus::Graphics& graphics);
  // The inner-operation handles (and adjust points) of a single unlocked selected object.
  void drawBeelineFrame(platform::gdiplus::Graphics& graphics, TSelectContList& selection);
  void drawInnerOpHandles(platform::gdiplus::Graphics& graphics, const TSelectContList& selection);
  void updateMediaFrames();
  // The page that updateMediaFrames last found without frame metas, and its revision then.
  struct TFramelessPage {
    const TContainerList* page = nullptr;
    std::uint64_t revision = 0;
  } framelessPage_;
  bool hasPages() const;
  // The hot link point when its container left the page, and the gestures' objects (the
  // handlers' PageChanged).
  void forgetWhatLeftThePage();

  // Input (canvas_input.cpp).
  // The one door of mouse input, the window's messages (WndProc) and RoutedMouse alike: the
  // message's pen id made current; false when the input is dropped.
  bool routeMouse(platform::win::UINT msg);
  void penMessage(platform::win::UINT msg, platform::win::WPARAM wParam, platform::win::LPARAM lParam);
  void touchMessage(platform::win::WPARAM wParam, platform::win::LPARAM lParam);
  void touchToPenMessage(const platform::win::TOUCHINPUT& input, int slot);
  // The pen becomes current on this canvas's lists: its pointer state, its design data and
  // its document's selection (no other canvas moves them).
  void makePenCurrent(int penId);
  // Page coordinates into the mouse data (also FX, FY).
  void toPage(TMouseData& mouse);
  // A press, move or release the page extension (reveal cover, spotlight) takes.
  bool extensionTakesPress(vcl::TMouseButton button, int x, int y);
  bool extensionTakesMove(vcl::TShiftState shift, int x, int y);
  bool extensionTakesRelease(vcl::TMouseButton button, int x, int y);
  // The handlers of command types 3, 9 and 11 (canvas_create.cpp) and 10 (spotlight_tool.cpp):
  // nested, as they run the canvas's private creation steps and read its spotlight.
  class TCreateHandler;
  class TFillHandler;
  class THandWritingHandler;
  class TSpotlightHandler;
  void addCreateHandlers();
  void addSpotlightHandler();
  // Where the creation preview of the pen's shape or line tool lies, as its class bounds it
  // (empty: nothing shown; nullopt: not known, or the tool shows no such preview).
  std::optional<platform::gdiplus::RectF> previewBounds(const TMouseData& mouse);
  std::optional<vcl::TRect> previewClientRect(const std::optional<platform::gdiplus::RectF>& bounds) const;
  // Where the pen's stroke in progress shows (its ink drawn between paints and the paint's
  // preview of it, canvas_ink.cpp: freehand ink, sprays, the colour pen's bands, an art pen's
  // segments): empty for a pen eraser, whose ring alone shows; nullopt when not known.
  std::optional<vcl::TRect> liveInkRect(const TMouseData& mouse);
  // Where the pen's art stroke shows: empty when it has none.
  vcl::TRect artPenStrokeRect(int penId);
  // What the pen's creation in progress shows, in client pixels: its live ink, else its
  // preview where it was bounded last with the hot link point; nullopt when not known.
  std::optional<vcl::TRect> creationShownRect(const TMouseData& mouse);
  // Type 11: the hand-writing service's stroke, its newest segment drawn as it grows.
  void handWritingPress(const TMouseData& mouse);
  void handWritingMove(int clientX, int clientY);
  // Runs the action, logging what it throws (canvas_input.cpp).
  static void runSwallowing(const char* what, const std::function<void()>& action);
  // A pen is pressed on the canvas.
  bool anyPenPressed() const;
  // Keyboard, edit and context messages: true when answered here (canvas_keys.cpp).
  bool editMessage(platform::win::UINT msg, platform::win::WPARAM wParam, platform::win::LPARAM lParam,
                   platform::win::LRESULT& result);
  // The input method placed at the caret and, when the person finished a text, that text into
  // the edited cell (canvas_cell_typing.cpp).
  void imeComposition(bool finished);
  void insertIntoCell(TTableMeta& table, const std::string& bytes);
  // Where the table's edited cell shows (client pixels; all of a turned table), and an edit
  // of it repainted there before and after.
  std::optional<vcl::TRect> editedCellRect(const TTableMeta& table) const;
  void editCell(TTableMeta& table, const std::function<void()>& edit);
  // An arrow key's step of the selection, one undo step; repaints where it showed and shows.
  void nudgeSelection(vcl::TPoint step);
  void editCopy();
  void editClear(bool shiftHeld);
  void editPaste();
  void selectAllMessage(platform::win::LPARAM lParam);
  // The object under the pointer at a double click (client point).
  void doubleClick(int x, int y);
  // The context part of a right release around the platform's handling (canvas_context.cpp).
  platform::win::LRESULT rightButtonUp(platform::win::WPARAM wParam, platform::win::LPARAM lParam);

  // First: the members after it (the mouse data, the document) reach these pens.
  std::unique_ptr<TPenStates> penStates_;
  std::unique_ptr<TMouseDataList> mouseDataList_;
  std::unique_ptr<TRuvoGraphic> graphic_;
  std::unique_ptr<platform::gdiplus::Bitmap> backBuffer_;
  std::unique_ptr<TShapePointList> createPointList_;
  // The canvas as the surface its spotlight and its pages' covers lie over.
  TControlSurface coverSurface_{*this};
  std::unique_ptr<TRuvoPView> spotlightView_;
  std::unique_ptr<zorv::TZorvImageEx> cornerImage_;
  std::unique_ptr<zorv::TZorvPenEx> handWritingPen_;
  TIntList touchSlots_, touchPens_;
  // Where each slot's contact was last posted (the pen message's point), for letting its pen
  // go when its up is lost.
  std::array<platform::win::LPARAM, TIntList::kCells + 1> touchPoints_{};
  std::vector<std::unique_ptr<TInputHandler>> inputHandlers_;
  // The handler of each command type (the idle one, or one of inputHandlers_).
  TInputHandler idleHandler_;
  std::array<TInputHandler*, 256> handlerOfType_{};
  // Which pen the next input belongs to (canvas_input.cpp).
  struct TInputRouting {
    int pendingPenId = -1;
    bool penInputSeen = false;
    int touchCount = 0;
    bool allPensBusy = false;
  } input_;
  TRuvoLinkPoint* hotLinkPoint_ = nullptr;
  // Each pen's gesture as the view shows it, by pen id (pen_session.h).
  std::map<int, std::unique_ptr<TPenSession>> sessions_;
  // The pen's session; null when the pen has none yet.
  TPenSession* findSession(int penId) const;
  // The current pen's session (CurrentPen).
  TPenSession* currentPen_ = nullptr;
  // The last paint drew the page (not while busy or without pages): Painted shows the ring again.
  bool pageDrawn_ = false;
  // The pen eraser's newest segment widened once for all the strokes under it.
  TEraserSegmentCache eraserSegments_{TEraserSegmentCache::kPointerSteps};
  // The pixels of a ring of each diameter in use from its box's corner (x - diameter / 2,
  // y - diameter / 2), drawn once per size: each move inverts them on the control's bitmap,
  // sending only the ring's box again.
  std::map<int, std::vector<vcl::TPoint>> ringPixels_;
  // Inverts the ring's pixels on the control's bitmap (with `within`, only those inside it).
  void invertEraserRing(const TEraserRing& ring, const vcl::TRect* within = nullptr);
  // Multi-pen mode is going off (the multi-pen list's switch-off callback).
  void multiPenModeGoingOff(platform::TObject* sender, int penId);
  // The pen, when pressed, ends what it does as its release would.
  void endPenGesture(int pen);
  // A gesture cut short ends as its release would (a handler's Cancel by default).
  void releaseCutShort(TMouseData& mouse);
  // Every pen but `except` that is pressed ends what it does as its release would.
  void endPressedPens(int except);
  // The presses taken so far, numbering each pen's gesture (TMouseData::Press).
  std::uint64_t pressCount_ = 0;
  // The press (pen and number) that made the current type one of the types whose gesture is
  // one pen's (moving, stretching, turning, a handle's drag, the rubber band and its first
  // move): another pen's press meanwhile starts nothing, and its moves and release end only
  // that press. Pen -1: no such gesture, or it started without a press.
  struct TGestureOwner {
    int pen = -1;
    std::uint64_t press = 0;
  } gestureOwner_;
  // The type's gesture is one pen's, its press still down, and `mouse` is not that press
  // (another pen, pressed or hovering, or a later press).
  bool isOtherPensPress(const TMouseData& mouse) const;
  // The pen whose press started the current one-pen gesture and is still down; -1: none.
  int gestureOwnerPressed() const;
  // The type just changed: a one-pen type notes the current pen's press as its gesture's.
  void noteGestureOwner();
  // Every pen id, `owner` (when not -1) first.
  static std::vector<int> pensOwnerFirst(int owner);
  // The selection changed while the current pen was pressed: no selection frame is drawn until
  // the next mouse-up.
  bool selectionChangedWhilePressed_ = false;
  // Where the selections showed at the press, before any change under it (nullopt: not known).
  std::optional<vcl::TRect> selectionsShownAtPress_;
  // What changed while the current pen was pressed, other than by its gesture: the paints
  // meanwhile may show the page cached at the press, so it is painted again when the press
  // ends. Whole: the view moved, or a change that cannot tell where it lies.
  struct TChangedUnderPress {
    bool whole = false;
    vcl::TRect part;
  } changedUnderPress_;
  // Asks the repaint of the press's gesture (`dirty`: none for the whole view), with what
  // changed under the press, and forgets what changed.
  void repaintAfterPress(const std::optional<vcl::TRect>& dirty);
  int contentRepaintHeld_ = 0;
  // CancelCreating without its repaint; true when the view changed where the caller cannot
  // tell (link points hidden, or another tool with its own look).
  bool endCreating(int reason);
  // A creation that ends the tool (EndsToolAfterCreation) ends it, the view painted again
  // whole only when link points were shown.
  void endToolAfterCreation();
  std::uint8_t commandType_ = cmd::Select;
  bool painting_ = false;
  TInkMask::TView inkView() const;
  // Where a polyline of the pen may lay ink, in client pixels.
  vcl::TRect inkReach(std::span<const platform::gdiplus::PointF> points, const platform::gdiplus::Pen& pen) const;
  // The pen's whole stroke drawn into its mask afresh, in the view as it is; answers where it
  // lies.
  vcl::TRect drawWholeStrokeIntoMask(int penId, const platform::gdiplus::Pen& pen, platform::gdiplus::ARGB colour);
  // A move of translucent ink: the newest segment into the mask and, where it newly covers
  // pixels, onto the control.
  void drawInkThroughMask(int penId, const platform::gdiplus::Pen& pen, platform::gdiplus::ARGB colour, bool trailAgain);
  // At a paint, over the page: each pen's translucent stroke in progress through its mask.
  void drawLiveInk(platform::gdiplus::Graphics& g);
  // The freehand stroke's first segment after a paint draws the whole stroke.
  bool firstSegmentPending_ = false;
  // Forgets the pen's stroke trail: a stroke starts or ends (the next stroke's points may
  // match the old ones where the trail looks).
  void clearStrokeTrail(int penId);
  // The temporary erase strokes the pen's eraser drag gave the page's metas are dropped (true
  // when it had given some); the other passes held lay theirs again where they went with them.
  bool dropTempErase(TMouseData& mouse);
  // At a press of the pen, no pass of it held: the points and pieces of a pass whose release
  // never reached the eraser (read-only, another command type) go.
  void dropLeftoverErase(TMouseData& mouse);
  // The pen's ring taken off, and the view repainted where it was.
  void dropEraserRing(TPenSession& pen);
  // The pen's art stroke taken off (a release that makes nothing), and the view repainted
  // where it was.
  void dropArtPenStroke(int penId);
  // The pen's stroke inked as it moved (freehand, art pen, colour pen), points and
  // ink, taken off (a release that makes nothing), and the view repainted where it showed.
  void dropFreehandStroke(TMouseData& mouse);
  // Whether a pass held by a pen other than `pen` has temporary pieces on the meta.
  bool otherPassErases(const TBaseMeta& meta, int pen) const;
  // Each pass held by a pen but `except` lays its path again as one temporary piece on the
  // strokes it erased that hold no temporary pieces now, and repaints where it lies.
  void relayHeldPasses(int except);
  // The pens pressed while creating whose tool is a pen eraser (none in another command type).
  std::vector<int> heldEraserPens() const;
  // The pass lays its path on those of the bare strokes it erased.
  void relayPass(const TMouseData& mouse, const std::vector<TBaseMeta*>& bare);
  // Every pressed pen that erases with a pen eraser ends its pass as its release would.
  void endEraserPasses();
  // The same for every such pen but `except`, the tool kept meanwhile; says whether one of
  // them ends its tool after an object.
  bool endHeldEraserPasses(int except);
  // The page turned under the held eraser passes: each starts again from its pen's point.
  void restartEraserPassesOnTurnedPage();
  // A pen eraser's move at zoom 1 (erased_pixel_copy.cpp): the pixels it newly erases show
  // exactly what lies under the erasable strokes there, so they are copied into the back buffer
  // from the view rendered once without those strokes, and the paint of the move's part only
  // presents the back buffer. Anything else that changes the view drops the copy source.
  struct TErasedPixelCopy {
    // The view without the strokes a pen eraser erases, rendered again when a move needs it
    // and it is not current (kept for the next pass: a new bitmap's first render costs many
    // times a render into one drawn on before).
    std::unique_ptr<platform::gdiplus::Bitmap> underStrokes;
    bool underStrokesCurrent = false;
    // Since the paints that showed the view last (a control paints each part it was asked to
    // apart; each paint reads this record; the next change, or the end of those paints, starts
    // a new one):
    // what the eraser's moves asked to repaint (client pixels),
    vcl::TRect invalidated;
    // whether every such move copied its erased pixels into the back buffer,
    bool copiedAll = true;
    // whether something else changed the view,
    bool otherChange = false;
    // the pen whose moves copy.
    int penId = -1;
    // A paint read the record: the next change starts a new one.
    bool painted = false;
    // The change being told is the eraser's own.
    bool erasing = false;
    // Moves that copied, all passes.
    int copies = 0;
    // The source could not be made for this pass (made again at the next press).
    bool sourceRefused = false;
    TCopySourceMaker makeSource;
    // The record as the next change finds it.
    TErasedPixelCopy& Record();
  } erasedCopy_;
  // Copies the move's erased pixels (page units, `pixels`) into the back buffer when the view
  // lets them be copied and `exact`: every erasable stroke drawn there is erased there, on the
  // page's own pixel grid. False: the paint of the part renders them.
  bool copyErasedPixels(int penId, const std::vector<platform::gdiplus::RectF>& pixels, bool exact);
  // The copy source rendered when it is not current and the view lets the pen's moves copy
  // (at a press, so that its moves only copy).
  void prepareErasedPixelCopy(int penId);
  // Whether the pen's copy source may serve: zoom 1 at a whole-pixel offset, the back buffer of
  // the client's size, no other pen creating (its preview or ink lies in the page as rendered).
  bool erasedPixelsCopyable(int penId) const;
  // The eraser asked to repaint `rect` (client pixels).
  void invalidateForEraser(const vcl::TRect& rect);
  // Something other than the eraser changed the view: the copy source goes.
  void viewChangedUnderEraser();
  // At a paint: whether it only presents what the eraser's moves copied (its part within what
  // they invalidated, nothing else changed).
  bool paintPresentsErasedPixelsOnly();
  // The paints of one showing; the eraser's record starts again after them.
  void RenderSurface() override;
  char16_t pendingHighSurrogate_ = 0;
};

}  // namespace boardctrl
