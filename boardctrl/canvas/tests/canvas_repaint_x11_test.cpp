// What a gesture repaints, on a real X server (the test program's Xvfb): input through XTest,
// the canvas's main loop, the root read back. What a gesture leaves on the screen is what a
// paint of the whole view shows (nothing stale of its ink, its preview or an old place), and
// the view is painted again only where the gesture changed it: a probe stroke away from the
// gesture, whose colour the test changes behind the canvas's back, keeps the colour it showed.

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_image.h"
#include "boardctrl/canvas/tool_tables.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/metas/func_curve_meta.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/circle_meta.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/curve_metas.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/formats.h"
#include "boardctrl/model/horz_vert_line_meta.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/link_points.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/meta_class.h"
#include "boardctrl/model/page_spotlight.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/polygon_meta.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/selection.h"
#include "boardctrl/model/selection_frame.h"
#include "boardctrl/model/simple_timer.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/text_metas.h"
#include "boardctrl/model/triangle_metas.h"
#include "boardctrl/model/zoomer.h"
#include "platform/clock.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/canvas.h"
#include "platform/virtual_clock.h"
#include "platform/win/touch.h"
#include "canvas_x11_fixture.h"
#include "platform/x11_testing/display_harness.h"

namespace boardctrl {
// (Named: the suites of this test program are built as one unit.)
namespace repaint_x11 {
namespace {

using platform::x11::testing::Picture;
using platform::x11::testing::Rect;
namespace gp = platform::gdiplus;

constexpr int kLeft = 100, kTop = 100, kWidth = 400, kHeight = 300;
constexpr Rect kCanvas{kLeft, kTop, kLeft + kWidth, kTop + kHeight};
// Where the gestures draw and erase (screen pixels).
constexpr Rect kGestures{kLeft + 40, kTop + 60, kLeft + 300, kTop + 260};
// The probe stroke, in the canvas's top-right corner (client pixels): no gesture comes near it.
constexpr int kProbeLeft = 330, kProbeRight = 385, kProbeY = 25;
constexpr Rect kProbe{kLeft + kProbeLeft - 10, kTop + kProbeY - 10, kLeft + kProbeRight + 10, kTop + kProbeY + 10};
// The probe's colour as drawn (a COLORREF, as the screen shows it) and the one it is changed to
// behind the canvas's back (ARGB).
constexpr std::uint32_t kProbeRef = 0xFF0000, kProbeShown = 0x0000FF;
constexpr std::uint32_t kProbeHidden = 0xFF00C000, kProbeHiddenShown = 0x00C000;
// The pens' colour as a COLORREF (red in the low byte) and as the screen shows it.
constexpr std::uint32_t kInkRef = 0x0000FF, kInk = 0xFF0000;
// Where a mark is laid on the canvas's bitmap behind its back (screen pixels, away from the
// gestures and the probe), and its colour.
constexpr Rect kMark{kLeft + 10, kTop + 280, kLeft + 16, kTop + 286};
constexpr std::uint32_t kMarkShown = 0xFF00FF;
// The time between two pen points posted on the test's clock: slow enough that an art pen's
// nib is at its full width after each move of these tests (a wait between two points only
// adds to it), so the widths are the same on every run.
constexpr platform::Millis kPenStepMs = 60;

class CanvasRepaintX11 : public testing::CanvasX11Test {
 protected:
  // Bare: the canvas's pixels are compared, at screen places it knows, with those of a whole
  // paint of it; no other program, nor a manager's frames and stacking, takes part.
  void ResetScreen() override {
    screen_.reset(platform::x11::testing::WindowManager::kNone, platform::x11::testing::Focus::kNobody);
  }
  void SetUp() override {
    CanvasX11Test::SetUp();
    canvas_ = ShowCanvas(kCanvas);
    ASSERT_NE(canvas_, nullptr);
    defaultBrush_.Assign(canvas_->PenStates().Designs().GetItem(0).Formats()->BrushEx());
  }

  // Every pen of the canvas creates objects of the class in the colour (red unless told),
  // `width` wide, with the caps at both ends (flat unless told), and keeps the tool after each.
  void UseTool(const TMetaClass& cls, float width, std::uint32_t colorRef = kInkRef, std::int32_t caps = 0) {
    canvas_->SetCommandType(tool::Pen);
    canvas_->SetFormatColor(colorRef);
    TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
    for (int i = 0; i < designs.Count(); ++i) {
      TRuvoDesignData& design = designs.GetItem(i);
      if (design.CurrentPenData) {
        design.CurrentPenData->GetPen()->SetWidth(width);
        design.CurrentPenData->GetPen()->SetStartCap(caps);
        design.CurrentPenData->GetPen()->SetEndCap(caps);
      }
      design.InsertTemplate()->MetaClass = &cls;
      design.InsertTemplate()->DesignClass = &cls;
      design.KeepCommand = true;
    }
    canvas_->ChangeCommandType(cmd::Create);
  }
  // The probe's pen set to the colour behind the canvas's back: only a paint where it lies shows it.
  void SetProbeColour(std::uint32_t argb) {
    canvas_->Graphic()->CurrentConts()->GetCont(0)->Meta()->GetPenEx()->Brush()->SetMainColor(argb);
  }
  // Whether the probe still shows as drawn: nothing painted it again.
  bool ProbeKept() {
    const Picture probe = screen_.grab(kProbe);
    return probe.count(kProbeShown, 8) > 0 && probe.count(kProbeHiddenShown, 8) == 0;
  }
  // The canvas's pixels once it painted what was pending and the server shows it (two reads
  // alike).
  Picture Settled() { return SettledPixels(*canvas_, kCanvas); }
  // What `shown` changed from `before` (within a part of the canvas, all of it unless told) is
  // one circle around (cx, cy) on the root, every pixel of it inverted (with a radius, that far
  // from the centre).
  void ExpectAnInvertedRingAround(const Picture& before, const Picture& shown, int cx, int cy, const std::string& name,
                                  const Rect& within = kCanvas, double radius = 0) {
    int ring = 0, notInverted = 0;
    double nearest = 1e9, farthest = 0;
    for (int y = within.top; y < within.bottom; ++y)
      for (int x = within.left; x < within.right; ++x) {
        if (shown.at(x, y) == before.at(x, y)) continue;
        ++ring;
        notInverted += (shown.at(x, y) ^ before.at(x, y)) != 0xFFFFFFu;
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
      }
    EXPECT_EQ(notInverted, 0) << screen_.saveRoot(name);
    EXPECT_GT(nearest, 10) << "a ring, not a disc";
    EXPECT_LT(farthest - nearest, 3) << "one circle, around the pointer";
    EXPECT_GT(ring, 2 * 3.14 * nearest * 0.8) << "all round";
    if (radius > 0) {
      EXPECT_NEAR((nearest + farthest) / 2, radius, 2) << "the eraser's size";
    }
  }
  // A two-finger turn on the canvas: its beginning at the angle `from`, then a message at `to`
  // (the angles in the gesture's units, 65535 for two full turns).
  bool PostTurn(std::uint64_t from, std::uint64_t to) {
    for (const bool begins : {true, false}) {
      platform::win::GESTUREINFO gesture;
      gesture.dwID = platform::win::GID_ROTATE;
      gesture.dwFlags = begins ? platform::win::GF_BEGIN : 0;
      gesture.hwndTarget = canvas_->Handle();
      gesture.ullArguments = begins ? from : to;
      if (!platform::win::PostGesture(canvas_->Handle(), gesture)) return false;
    }
    return true;
  }
  // The view painted whole again: what a gesture's repaints must have left.
  Picture RepaintedWhole() {
    canvas_->Invalidate();
    return Settled();
  }
  // How many pixels the gestures' ink covers (smoothed edges and sprayed dots included).
  static int Inked(const Picture& shown) {
    return kGestures.width() * kGestures.height() - shown.count(kGestures, 0xFFFFFF, 8);
  }
  // The colour most of the gestures' ink shows: the ink's full colour, where no edge smooths it.
  static std::uint32_t FullInk(const Picture& shown) {
    std::map<std::uint32_t, int> pixels;
    for (int y = kGestures.top; y < kGestures.bottom; ++y)
      for (int x = kGestures.left; x < kGestures.right; ++x)
        if (shown.at(x, y) != 0xFFFFFFu) ++pixels[shown.at(x, y)];
    const auto most = std::max_element(pixels.begin(), pixels.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == pixels.end() ? 0xFFFFFFu : most->first;
  }
  // How many pixels of two reads of the canvas differ (within a part of it, all unless told);
  // a pixel that shows a smoothed edge in both reads (neither the page nor the full ink of `b`)
  // may differ by `levels` in a colour.
  static int Differences(const Picture& a, const Picture& b, const Rect& within = kCanvas, int levels = 0) {
    const std::uint32_t ink = levels > 0 ? FullInk(b) : 0xFFFFFFu;
    const auto edge = [ink](std::uint32_t p) { return p != 0xFFFFFFu && p != ink; };
    const auto apart = [&](std::uint32_t p, std::uint32_t q) {
      const int allowed = edge(p) && edge(q) ? levels : 0;
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > allowed) return true;
      return false;
    };
    int n = 0;
    for (int y = within.top; y < within.bottom; ++y)
      for (int x = within.left; x < within.right; ++x)
        if (a.at(x, y) != b.at(x, y) && apart(a.at(x, y), b.at(x, y))) ++n;
    return n;
  }
  // What the gesture left, against a paint of the whole view with the probe as drawn.
  ::testing::AssertionResult ShowsAsAWholePaint(const Picture& shown, const std::string& label) {
    SetProbeColour(0xFF000000 | kProbeShown);
    return MatchesAWholePaint(shown, label);
  }
  // What the screen shows against a paint of the whole view as it stands (each colour of each
  // pixel within `levels` of it).
  ::testing::AssertionResult MatchesAWholePaint(const Picture& shown, const std::string& label, int levels = 0) {
    const Picture whole = RepaintedWhole();
    const int n = Differences(shown, whole, kCanvas, levels);
    if (n == 0) return ::testing::AssertionSuccess();
    // The screen as the gesture left it, beside the whole paint's.
    std::filesystem::path file = screen_.saveRoot(label + "-whole");
    file.replace_filename(file.stem().string() + "-left.png");
    shown.savePng(file);
    return ::testing::AssertionFailure() << n << " pixels stale: " << file;
  }
  // The page emptied and shown whole at the zoom rate and view offset, then the probe drawn with
  // a pen.
  void StartOver(int zoomRate = 100, float offsetX = 0, float offsetY = 0) {
    canvas_->Graphic()->Clear();
    UseBrush(std::nullopt);
    canvas_->GetZoomer().SetZoomRate(zoomRate);
    canvas_->SetOffset(offsetX, offsetY);
    canvas_->Invalidate();
    Settled();
    UseTool(TNormalPenMeta::MetaClassInfo(), 9, kProbeRef);
    screen_.drag(kLeft + kProbeLeft, kTop + kProbeY, kLeft + kProbeRight, kTop + kProbeY, 4);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 1; }));
    Settled();
    ASSERT_TRUE(ProbeKept()) << screen_.saveRoot("probe");
  }
  // Once the view shows what is pending, a mark is laid on the canvas's bitmap behind its back,
  // away from the gestures: the screen shows it only where the canvas presents its bitmap again.
  void LayMarkUnseen() {
    Settled();
    gp::Bitmap* surface = canvas_->Surface();
    ASSERT_NE(surface, nullptr);
    const vcl::TPoint origin = canvas_->SurfaceOrigin();
    for (int y = kMark.top; y < kMark.bottom; ++y)
      for (int x = kMark.left; x < kMark.right; ++x)
        surface->setPixel(x - kLeft - origin.X, y - kTop - origin.Y, 0xFF000000u | kMarkShown);
  }
  bool MarkPresented() { return screen_.count(kMark, kMarkShown, 8) > 0; }
  // How many pixels of the canvas (but the mark's) the screen shows otherwise than its bitmap
  // holds them: what the canvas drew and did not present.
  int Unpresented(const Picture& shown) {
    gp::Bitmap* surface = canvas_->Surface();
    if (!surface) return -1;
    const vcl::TPoint origin = canvas_->SurfaceOrigin();
    int n = 0;
    for (int y = kCanvas.top; y < kCanvas.bottom; ++y)
      for (int x = kCanvas.left; x < kCanvas.right; ++x) {
        const bool marked = x >= kMark.left && x < kMark.right && y >= kMark.top && y < kMark.bottom;
        n += !marked && shown.at(x, y) != (surface->pixel(x - kLeft - origin.X, y - kTop - origin.Y) & 0xFFFFFFu);
      }
    return n;
  }
  // Once the view shows what is pending, a mark is laid on the canvas's bitmap over the screen
  // rectangle and shown there, the canvas not knowing: a paint of the view over any of it takes
  // it away.
  void ShowMarkUnpainted(const Rect& at) {
    Settled();
    const vcl::TPoint origin = canvas_->SurfaceOrigin();
    const vcl::TRect client{at.left - kLeft, at.top - kTop, at.right - kLeft, at.bottom - kTop};
    gp::Bitmap* surface = canvas_->SurfaceBitmap(client);
    ASSERT_NE(surface, nullptr);
    for (int y = client.Top; y < client.Bottom; ++y)
      for (int x = client.Left; x < client.Right; ++x)
        surface->setPixel(x - origin.X, y - origin.Y, 0xFF000000u | kMarkShown);
    ASSERT_TRUE(screen_.waitUntil([&] { return MarkShownWhole(at); })) << screen_.saveRoot("mark-unshown");
  }
  // Whether the screen shows every pixel of the mark over the rectangle: nothing painted there.
  bool MarkShownWhole(const Rect& at) { return screen_.count(at, kMarkShown, 8) == at.width() * at.height(); }
  // Once the view shows what is pending, the probe is changed behind the canvas's back.
  void ChangeProbeUnseen() {
    Settled();
    SetProbeColour(kProbeHidden);
  }

  // An upright pen stroke at the client x, from y 60 to 260; whether the page holds it.
  bool DrawAnUprightStroke(int x) {
    UseTool(TNormalPenMeta::MetaClassInfo(), 9);
    const int count = canvas_->Graphic()->CurrentConts()->Count() + 1;
    screen_.drag(kLeft + x, kTop + 60, kLeft + x, kTop + 260, 6);
    return screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == count; });
  }
  // Whether the pens' ink shows at the client point.
  bool InkAt(int x, int y) { return screen_.count({kLeft + x, kTop + y, kLeft + x + 1, kTop + y + 1}, kInk, 8) == 1; }
  // Whether the 5 x 5 pixels about the client point show the page alone.
  bool ErasedAt(int x, int y) {
    return screen_.count({kLeft + x - 2, kTop + y - 2, kLeft + x + 3, kTop + y + 3}, 0xFFFFFF) == 25;
  }
  // A virtual clock installed while it lives: the pen points posted with it are stamped a
  // fixed time apart, whatever the machine's load.
  struct PenClock {
    platform::VirtualClock clock;
    platform::ScopedClock use{clock};
  };
  // A pen message posted as PostPen does, the clock stepped first.
  void PostPenStepped(PenClock& time, platform::win::UINT msg, int penId, int x, int y, int keys = 0) {
    time.clock.advance(kPenStepMs);
    PostPen(*canvas_, msg, penId, x, y, keys);
  }
  // A pen's stroke along the line between client points, posted on the clock: the press, `steps`
  // moves and the release.
  void DragPenStepped(PenClock& time, int penId, int x0, int y0, int x1, int y1, int steps) {
    PostPenStepped(time, WM_PEN_LBUTTONDOWN, penId, x0, y0);
    for (int i = 1; i <= steps; ++i)
      PostPenStepped(time, WM_PEN_MOUSEMOVE, penId, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, 1);
    PostPenStepped(time, WM_PEN_LBUTTONUP, penId, x1, y1);
  }
  // An undo, as the canvas's host sends it.
  void PostUndo() { platform::win::PostMessage(canvas_->Handle(), 0x0304 /* WM_UNDO */, 0, 0); }
  // Undoes the page's one stroke, then has every pen's art class driven by the freehand pen's
  // protocol (the pens gather their points as a plain pen does).
  void UndoTheStrokeAndDriveArtByAPlainPen() {
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
    PostUndo();
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 1; }));
    TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
    for (int i = 0; i < designs.Count(); ++i)
      designs.GetItem(i).InsertTemplate()->DesignClass = &TNormalPenMeta::MetaClassInfo();
  }
  // The stroke eraser, `size` wide whichever of its sizes the pens choose.
  void UseStrokeEraserOfSize(int size) {
    UseTool(TSmallPenEraserMeta::MetaClassInfo(), float(size));
    TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
    for (int i = 0; i < designs.Count(); ++i) {
      TRuvoFormats& formats = *designs.GetItem(i).Formats();
      formats.SmallEraserSize = formats.BigEraserSize = size;
      formats.EraserPen()->SetWidth(float(size));
    }
  }
  // Multi-pen mode on while it lives, off after (for the next case).
  struct MultiPenModeOn {
    MultiPenModeOn() { GetMultiPenList().SetEnabled(true); }
    ~MultiPenModeOn() { GetMultiPenList().SetEnabled(false); }
  };
  // Stroke erasers held across the upright strokes at 100 and 250, the mouse (pen 0) across
  // the first and pen 3 across the second, their pens keeping the tool after an object or
  // not; whether both erase.
  bool HoldTwoErasers(bool keepTool) {
    UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
    TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
    for (int i = 0; i < designs.Count(); ++i) designs.GetItem(i).KeepCommand = keepTool;
    screen_.moveTo(kLeft + 60, kTop + 100);
    screen_.press();
    for (int x = 70; x <= 140; x += 10) screen_.moveTo(kLeft + x, kTop + 100);
    PostPen(*canvas_, WM_PEN_LBUTTONDOWN, 3, 210, 200);
    for (int x = 220; x <= 290; x += 10) PostPen(*canvas_, WM_PEN_MOUSEMOVE, 3, x, 200, 1);
    return screen_.waitUntil([&] { return ErasedAt(100, 100) && ErasedAt(250, 200); });
  }

  // A rectangle drawn with the pen in the gestures' area and selected; none when that failed.
  const TContainer* DrawASelectedRectangle() {
    UseTool(TRectangleMeta::MetaClassInfo(), 5);
    const int count = canvas_->Graphic()->CurrentConts()->Count() + 1;
    screen_.drag(kLeft + 60, kTop + 80, kLeft + 220, kTop + 220, 8);
    if (!screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == count; }) || !SelectByBand())
      return nullptr;
    return canvas_->Graphic()->Selection().GetCont(0);
  }
  // A shape of the class drawn with the pen over the client rectangle, then showing its
  // measures; the compasses centred on the middle of its left edge, swept a quarter turn up
  // from three quarters of its height right. Whether the page holds it.
  bool DrawALabelledShape(const TMetaClass& cls, const Rect& place) {
    UseTool(cls, 5);
    const int count = canvas_->Graphic()->CurrentConts()->Count() + 1;
    if (&cls == &TPieMeta::MetaClassInfo()) {
      const int middle = (place.top + place.bottom) / 2, radius = (place.bottom - place.top) * 3 / 4;
      screen_.click(kLeft + place.left, kTop + middle);
      screen_.drag(kLeft + place.left + radius, kTop + middle, kLeft + place.left, kTop + middle - radius, 8);
    } else {
      screen_.drag(kLeft + place.left, kTop + place.top, kLeft + place.right, kTop + place.bottom, 8);
    }
    TContainerList& page = *canvas_->Graphic()->CurrentConts();
    if (!screen_.waitUntil([&] { return page.Count() == count; })) return false;
    page.GetCont(page.Count() - 1)->Meta()->SetShowScaleValue(true);
    canvas_->Invalidate();
    return true;
  }
  // The object in the gestures' area selected by a band around it (a click on it, just before a
  // drag's press there, would make that press a double click).
  bool SelectByBand(const Rect& band = {30, 50, 260, 260}) {
    canvas_->SetCommandType(tool::Select);
    const TContainer* before = canvas_->Graphic()->Selection().Count() ? canvas_->Graphic()->Selection().GetCont(0) : nullptr;
    screen_.drag(kLeft + band.left, kTop + band.top, kLeft + band.right, kTop + band.bottom, 4);
    return screen_.waitUntil([&] {
      const TSelectContList& selection = canvas_->Graphic()->Selection();
      return selection.Count() == 1 && selection.GetCont(0) != before;
    });
  }
  // Every pen's shapes and fills take a brush of the kind, solid ones of the colour (ARGB);
  // none: the brush the canvas started with.
  void UseBrush(std::optional<gp::BrushType> kind, std::uint32_t argb = 0) {
    TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
    for (int i = 0; i < designs.Count(); ++i) {
      zorv::TZorvBrushEx& brush = *designs.GetItem(i).Formats()->BrushEx();
      brush.Assign(&defaultBrush_);
      if (!kind) continue;
      brush.SetBrushType(*kind);
      brush.SetSolidColor(argb);
    }
  }
  // An object of the class put on the page over the client rectangle by its corners, shown.
  TContainer& Place(const TMetaClass& cls, const Rect& client, int corners) {
    if (corners == 4)
      return Place(cls, {{client.left, client.top}, {client.right, client.top}, {client.right, client.bottom},
                         {client.left, client.bottom}});
    return Place(cls, {{client.left, client.top}, {client.right, client.bottom}});
  }
  // An object of the class put on the page through the client points, shown.
  TContainer& Place(const TMetaClass& cls, const std::vector<std::pair<int, int>>& client) {
    TRuvoDesignData& design = canvas_->PenStates().Designs().GetItem(0);
    TShapePointList& creation = *design.CreationPoints();
    creation.Clear();
    for (const auto& [x, y] : client) creation.AddPoint(canvas_->ClientToPagePoint(x, y));
    auto container = std::make_unique<TContainer>();
    container->SetMetaClass(cls);
    container->Meta()->AssignDesignData(design);
    creation.Clear();
    TContainer& placed = *container;
    canvas_->Graphic()->CurrentConts()->Add(std::move(container));
    return placed;
  }
  // A text of a line in a box over the client rectangle.
  void PlaceText(const Rect& client) {
    TContainer& text = Place(TTextMeta::MetaClassInfo(), client, 4);
    static_cast<TTextMeta&>(*text.Meta())
        .RTFGraphic()
        ->LoadRTF(R"({\rtf1\ansi{\fonttbl{\f0 DejaVu Sans;}}{\colortbl;\red0\green0\blue200;}\f0\cf1\fs48 Board text\par})");
    text.EnsureBounds();
  }
  // A picture of two colour bands over the client rectangle.
  void PlacePicture(const Rect& client) {
    TContainer& picture = Place(TImageMeta::MetaClassInfo(), client, 2);
    zorv::TZorvImageEx& image = *static_cast<TImageMeta&>(*picture.Meta()).Image();
    image.SetSize(40, 30);
    {
      gp::Graphics g(*image.GetBitmap());
      g.clear(0xFF2060C0);
      g.fillRectangle(gp::Brush::solid(0xFFE0A020), gp::RectF{0, 0, 40, 12});
    }
    picture.EnsureBounds();
  }

  // A table over the client rectangle with a word in each cell.
  void PlaceTable(const Rect& client) {
    TContainer& table = Place(TTableMeta::MetaClassInfo(), client, 2);
    table.EnsureBounds();
    TCellRecord& cells = *static_cast<TTableMeta&>(*table.Meta()).CellContent();
    for (int i = 0; i < cells.Count(); ++i) cells.GetCell(i)->Text = "Wow";
  }

  // A laser stroke drawn across the gestures' area, its pulse held at full colour (the view
  // settles); whether the page holds it.
  bool DrawAHeldLaserStroke() {
    UseTool(TLaserPenMeta::MetaClassInfo(), 6);
    const int count = canvas_->Graphic()->CurrentConts()->Count() + 1;
    screen_.drag(kLeft + 60, kTop + 80, kLeft + 220, kTop + 220, 8);
    if (!screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == count; })) return false;
    TContainerList& page = *canvas_->Graphic()->CurrentConts();
    auto& laser = static_cast<TLaserPenMeta&>(*page.GetCont(page.Count() - 1)->Meta());
    laser.Timer()->SetEnabled(false);
    laser.SetAlpha(255);
    return true;
  }
  // A stroke zigzagging across the gestures' area with the pen, `dy` lower, drawn and shown.
  void DrawZigzag(int dy) {
    const int count = canvas_->Graphic()->CurrentConts()->Count() + 1;
    screen_.moveTo(kLeft + 50, kTop + 70 + dy);
    screen_.press();
    for (int i = 1; i <= 24; ++i) screen_.moveTo(kLeft + 50 + i * 9, kTop + (i % 2 ? 250 : 70) + dy);
    screen_.release();
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == count; }));
  }

  TRuvoImage* canvas_ = nullptr;
  zorv::TZorvBrushEx defaultBrush_;
};

// A class of the tools and the objects it makes, drawn by a drag (the compasses first click
// their centre, then drag the pencil round from the radius point), with the caps of the pen;
// whether its release repaints the whole view.
struct Creation {
  const char* name;
  const TMetaClass& (*cls)();
  float width;
  bool compasses = false;
  std::int32_t caps = 0;
  bool repaintsAll = false;
};

const Creation kCreations[] = {
    {"Rectangle", &TRectangleMeta::MetaClassInfo, 5},
    {"RoundRectangle", &TRoundRectangleMeta::MetaClassInfo, 5},
    {"Ellipse", &TEllipseMeta::MetaClassInfo, 9},
    {"Parallelogram", &TParallelogramMeta::MetaClassInfo, 5},
    {"Triangle", &TTriangleMeta::MetaClassInfo, 5},
    {"RightTriangle", &TRightTriangleMeta::MetaClassInfo, 5},
    {"Circle", &TCircleMeta::MetaClassInfo, 5},
    {"Polygon", &TPolygonMeta::MetaClassInfo, 5},
    {"Pie", &TPieMeta::MetaClassInfo, 5, true},
    {"Arc", &TArcMeta::MetaClassInfo, 5, true},
    {"Line", &TBeelineMeta::MetaClassInfo, 3},
    {"LineWithArrowEnds", &TBeelineMeta::MetaClassInfo, 1, false, zorv::TZorvPenEx::ArrowCapCode},
    {"ElbowLine", &THorzVertLineMeta::MetaClassInfo, 4},
    {"FreehandLine", &TFreedomLineMeta::MetaClassInfo, 4},
    {"AirBrush", &TAirBrushPenMeta::MetaClassInfo, 24},
    {"ColourPen", &TColorPenMeta::MetaClassInfo, 12},
    {"WritingBrush", &TMaobiPenMeta::MetaClassInfo, 16},
    {"FlatBrush", &TPaibiPenMeta::MetaClassInfo, 12},
    {"SoftPen", &TSoftPenMeta::MetaClassInfo, 10},
};

// Each class's object shows whole at its release and nothing of its preview or ink stays; the
// release repaints where those lie, not the whole view (a line with arrow ends too: its heads
// are stroked by the graphics layer itself, and filled within a part as in the whole view).
TEST_F(CanvasRepaintX11, AReleasedObjectShowsWholeAndRepaintsOnlyWhereItAndItsPreviewLie) {
  for (const Creation& c : kCreations) {
    SCOPED_TRACE(c.name);
    StartOver();
    UseTool(c.cls(), c.width, kInkRef, c.caps);
    ChangeProbeUnseen();
    if (c.compasses) {
      // The first click, which ends no creation, shows the compasses at their centre.
      screen_.click(kLeft + 140, kTop + 160);
      const Picture centred = Settled();
      EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: "
                               << screen_.saveRoot(std::string(c.name) + "-centre-whole");
      EXPECT_TRUE(ShowsAsAWholePaint(centred, std::string(c.name) + "-centre"));
      SetProbeColour(kProbeHidden);
    }
    if (c.compasses)
      screen_.drag(kLeft + 230, kTop + 160, kLeft + 140, kTop + 70, 8);
    else
      screen_.drag(kLeft + 60, kTop + 80, kLeft + 220, kTop + 220, 8);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
    const Picture released = Settled();
    EXPECT_GT(Inked(released), 100) << screen_.saveRoot(std::string(c.name) + "-released");
    EXPECT_EQ(ProbeKept(), !c.repaintsAll) << "the whole view was painted again, or not: "
                                           << screen_.saveRoot(std::string(c.name) + "-whole");
    // (Painted whole, the view shows the probe's changed colour.)
    EXPECT_TRUE(c.repaintsAll ? MatchesAWholePaint(released, c.name) : ShowsAsAWholePaint(released, c.name));
  }
}

struct HeldInk {
  const char* name;
  const TMetaClass& (*cls)();  // none: the hand-writing tool
  float width;
  // Drawn with a pen's points posted on the test's clock (an art pen's widths follow the time
  // between its points), else with the mouse.
  bool posted = false;
};

const HeldInk kHeldInks[] = {
    {"Pen", &TNormalPenMeta::MetaClassInfo, 9},
    {"AirBrush", &TAirBrushPenMeta::MetaClassInfo, 24},
    {"ColourPen", &TColorPenMeta::MetaClassInfo, 12},
    {"WritingBrush", &TMaobiPenMeta::MetaClassInfo, 16, true},
    {"FlatBrush", &TPaibiPenMeta::MetaClassInfo, 12, true},
    {"SoftPen", &TSoftPenMeta::MetaClassInfo, 10, true},
    {"HandWriting", nullptr, 0},
};

// Each move of a held stroke presents the pixels it drew and no others, the first after a paint
// (which draws the whole stroke again) and the next ones alike: the screen shows what the
// canvas's bitmap holds, but for a mark laid on it away from the stroke. The release leaves
// what a paint of the whole view shows (the hand-writing tool's strokes stay until the service
// answers).
TEST_F(CanvasRepaintX11, EachMoveOfAHeldStrokePresentsOnlyWhatItDrew) {
  for (const HeldInk& ink : kHeldInks) {
    SCOPED_TRACE(ink.name);
    StartOver();
    if (ink.cls)
      UseTool(ink.cls(), ink.width);
    else
      canvas_->ChangeCommandType(cmd::HandWriting);
    std::optional<PenClock> time;
    if (ink.posted) time.emplace();
    constexpr int kPen = 3;
    int x = 60;
    if (time) {
      PostPenStepped(*time, WM_PEN_LBUTTONDOWN, kPen, x, 150);
    } else {
      screen_.moveTo(kLeft + x, kTop + 150);
      screen_.press();
    }
    for (int step = 0; step < 4; ++step) {
      const std::string label = std::string(ink.name) + "-" + std::to_string(step);
      LayMarkUnseen();
      for (int move = 0; move < 3; ++move) {
        x += 15;
        const int y = 150 + (move == 1 ? 30 : 0);
        if (time)
          PostPenStepped(*time, WM_PEN_MOUSEMOVE, kPen, x, y, 1);
        else
          screen_.moveTo(kLeft + x, kTop + y);
      }
      const Picture shown = Settled();
      EXPECT_FALSE(MarkPresented()) << "the whole view was presented: " << screen_.saveRoot(label + "-presented");
      EXPECT_EQ(Unpresented(shown), 0) << screen_.saveRoot(label + "-unpresented");
      // A paint of the whole view: the next move is the first after a paint.
      if (step == 1) RepaintedWhole();
    }
    if (time)
      PostPenStepped(*time, WM_PEN_LBUTTONUP, kPen, x, 150);
    else
      screen_.release();
    if (ink.cls) {
      ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
      EXPECT_TRUE(ShowsAsAWholePaint(Settled(), std::string(ink.name) + "-released"));
    }
  }
}

// A click of the pan tool moves nothing and repaints nothing.
TEST_F(CanvasRepaintX11, APanToolsClickRepaintsNothing) {
  StartOver();
  canvas_->SetCommandType(tool::Pan);
  const Picture before = Settled();
  ChangeProbeUnseen();
  screen_.click(kLeft + 200, kTop + 150);
  ASSERT_TRUE(screen_.waitUntil([&] { return !canvas_->CurrentPen().mouse.Pressed; }));
  EXPECT_EQ(Differences(before, Settled()), 0) << screen_.saveRoot("pan-click");
  EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot("pan-click-whole");
}

// A translucent stroke whose points were replaced (its newest point moved, as a protocol that
// snaps it would) is drawn again whole at the next move: the view repaints where its old and
// new ink lie, not all of it, and shows what a paint of the whole view shows.
TEST_F(CanvasRepaintX11, ATranslucentStrokeDrawnAgainRepaintsOnlyWhereItsInkLies) {
  StartOver();
  UseTool(THighlightPenMeta::MetaClassInfo(), 16);
  TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
  for (int i = 0; i < designs.Count(); ++i)
    if (designs.GetItem(i).CurrentPenData) designs.GetItem(i).CurrentPenData->GetPen()->Brush()->SetSolidColor(0x80E03010);
  TMouseData& mouse = *canvas_->MouseDataList()->FindByPenId(0);
  screen_.moveTo(kLeft + 60, kTop + 150);
  screen_.press();
  for (int x = 80; x <= 140; x += 20) screen_.moveTo(kLeft + x, kTop + 150);
  ASSERT_TRUE(screen_.waitUntil([&] { return mouse.Pressed && mouse.ClientX == 140; }));
  ChangeProbeUnseen();
  mouse.Points()->SetLastPoint({140, 200});
  screen_.moveTo(kLeft + 170, kTop + 200);
  ASSERT_TRUE(screen_.waitUntil([&] { return mouse.ClientX == 170; }));
  const Picture moved = Settled();
  EXPECT_GT(Inked(moved), 100) << screen_.saveRoot("moved");
  EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot("moved-whole");
  EXPECT_TRUE(ShowsAsAWholePaint(moved, "moved"));
  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
  EXPECT_TRUE(ShowsAsAWholePaint(Settled(), "released"));
}

// A stroke released across other objects leaves what a paint of the whole view shows (the ink
// under it blended as the whole paint blends it, a selection's frame and handles over it), at
// any zoom and offset, and its release repaints only where it lies.
TEST_F(CanvasRepaintX11, AStrokeReleasedAcrossOtherObjectsShowsWhatAWholePaintShows) {
  struct Case {
    const char* name;
    int zoomRate;
    float offsetX, offsetY;
    const TMetaClass& (*cls)();
    float width;
    gp::ARGB colour;  // the pens' brush; 0: the tests' ink
    bool selection;   // a selected rectangle under the stroke, else a zigzag of the pen
  };
  const Case cases[] = {
      {"pen", 100, 0, 0, &TNormalPenMeta::MetaClassInfo, 9, 0, false},
      {"translucent", 100, 0, 0, &THighlightPenMeta::MetaClassInfo, 16, 0x80E03010, false},
      {"zoomed-and-offset", 150, 7.5f, -3.25f, &TNormalPenMeta::MetaClassInfo, 9, 0, false},
      {"brush", 100, 0, 0, &TMaobiPenMeta::MetaClassInfo, 16, 0, false},
      {"over-a-selection", 100, 0, 0, &TNormalPenMeta::MetaClassInfo, 9, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver(c.zoomRate, c.offsetX, c.offsetY);
    if (c.selection) {
      ASSERT_NE(DrawASelectedRectangle(), nullptr);
    } else {
      UseTool(TNormalPenMeta::MetaClassInfo(), 9);
      DrawZigzag(0);
    }
    UseTool(c.cls(), c.width);
    TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
    for (int i = 0; c.colour && i < designs.Count(); ++i)
      if (designs.GetItem(i).CurrentPenData) designs.GetItem(i).CurrentPenData->GetPen()->Brush()->SetSolidColor(c.colour);
    ChangeProbeUnseen();
    const int count = canvas_->Graphic()->CurrentConts()->Count() + 1;
    screen_.drag(kLeft + 40, kTop + 160, kLeft + 290, kTop + 140, 10);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == count; }));
    const Picture released = Settled();
    EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot(std::string(c.name) + "-whole");
    EXPECT_TRUE(ShowsAsAWholePaint(released, c.name));
  }
}

// A creation that ends the tool (a table) repaints at its release where the object and its
// preview lie, not the whole view (all of it only with link points shown, which the end of the
// tool hides), and leaves what a paint of the whole view shows.
TEST_F(CanvasRepaintX11, ACreationThatEndsTheToolRepaintsOnlyWhereItsObjectLies) {
  struct Case {
    const char* name;
    bool linkPointsShown;
  };
  const Case cases[] = {{"table", false}, {"table-with-link-points-shown", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    UseTool(TTableMeta::MetaClassInfo(), 2);
    canvas_->ShowLinkPoints = c.linkPointsShown;
    canvas_->Invalidate();
    ChangeProbeUnseen();
    screen_.drag(kLeft + 60, kTop + 80, kLeft + 220, kTop + 220, 8);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
    const Picture released = Settled();
    EXPECT_NE(canvas_->CommandType(), cmd::Create) << "the tool goes on";
    EXPECT_FALSE(canvas_->ShowLinkPoints);
    EXPECT_GT(Inked(released), 100) << screen_.saveRoot(std::string(c.name) + "-released");
    EXPECT_EQ(ProbeKept(), !c.linkPointsShown) << "the whole view was painted again, or not: "
                                                << screen_.saveRoot(std::string(c.name) + "-whole");
    EXPECT_TRUE(c.linkPointsShown ? MatchesAWholePaint(released, c.name) : ShowsAsAWholePaint(released, c.name));
  }
}

// The host changes the selection while the mouse draws a stroke (the frames go while it is
// down): the release repaints where the selections showed at the press and show now, not the
// whole view, and leaves what a paint of the whole view shows.
TEST_F(CanvasRepaintX11, ASelectionChangedWhileAStrokeIsDrawnRepaintsWhereTheSelectionsShow) {
  struct Case {
    const char* name;
    bool selectedAtPress;  // the rectangle, then taken off the selection; else selected then
  };
  const Case cases[] = {{"deselected", true}, {"selected", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    ASSERT_NE(DrawASelectedRectangle(), nullptr);
    TRuvoGraphic& document = *canvas_->Graphic();
    UseTool(TNormalPenMeta::MetaClassInfo(), 9);
    // The rectangle's page box and more.
    const gp::RectF around{50, 70, 180, 160};
    if (c.selectedAtPress)
      document.SelectInRect(false, around);
    else
      document.ClearSelection();
    ASSERT_EQ(document.Selection().Count(), c.selectedAtPress ? 1 : 0);
    const TMouseData& mouse = *canvas_->MouseDataList()->FindByPenId(0);
    screen_.moveTo(kLeft + 60, kTop + 268);
    screen_.press();
    screen_.moveTo(kLeft + 100, kTop + 268);
    ASSERT_TRUE(screen_.waitUntil([&] { return mouse.Pressed && mouse.ClientX == 100; }));
    if (c.selectedAtPress)
      document.ClearSelection();
    else
      document.SelectInRect(false, around);
    ChangeProbeUnseen();
    screen_.moveTo(kLeft + 200, kTop + 268);
    screen_.release();
    ASSERT_TRUE(screen_.waitUntil([&] { return document.CurrentConts()->Count() == 3; }));
    const Picture released = Settled();
    EXPECT_EQ(document.Selection().Count(), c.selectedAtPress ? 0 : 1);
    EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot(std::string(c.name) + "-whole");
    EXPECT_TRUE(ShowsAsAWholePaint(released, c.name));
  }
}

// A pen or brush stroke released while the canvas is read-only (its flag set as the pen moves,
// or just before the release) makes nothing and leaves nothing: its ink goes, and the next
// stroke, once the flag is off, starts at its own press, with no ink between the two and none of
// the first stroke's points in the object it makes. The view shows what a paint of the whole
// view shows.
TEST_F(CanvasRepaintX11, AStrokeReleasedWhileReadOnlyLeavesNothingForTheNext) {
  struct Case {
    const char* name;
    const TMetaClass& (*cls)();
    float width;
    bool setBeforeTheMoves;  // else once the pen moved, before the release
  };
  const Case cases[] = {{"pen-set-as-it-moves", &TNormalPenMeta::MetaClassInfo, 9, true},
                        {"pen-set-before-the-release", &TNormalPenMeta::MetaClassInfo, 9, false},
                        {"brush-set-before-the-release", &TMaobiPenMeta::MetaClassInfo, 16, false}};
  const Rect firstStroke{kLeft + 40, kTop + 80, kLeft + 200, kTop + 120};
  const Rect between{kLeft + 40, kTop + 130, kLeft + 200, kTop + 200};
  const auto blank = [](const Picture& shown, const Rect& where) {
    return shown.count(where, 0xFFFFFF) == where.width() * where.height();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    UseTool(c.cls(), c.width);
    const TMouseData& mouse = *canvas_->MouseDataList()->FindByPenId(0);
    screen_.moveTo(kLeft + 60, kTop + 100);
    screen_.press();
    for (int x = 75; x <= 180; x += 15) {
      screen_.moveTo(kLeft + x, kTop + 100);
      if (x == 105 && c.setBeforeTheMoves) {
        ASSERT_TRUE(screen_.waitUntil([&] { return mouse.ClientX == 105; }));
        canvas_->ReadOnly = true;
      }
    }
    // (A move while read-only tells the pen's position only.)
    ASSERT_TRUE(screen_.waitUntil([&] { return mouse.X == 180; }));
    canvas_->ReadOnly = true;
    screen_.release();
    ASSERT_TRUE(screen_.waitUntil([&] { return !mouse.Pressed; }));
    canvas_->ReadOnly = false;
    const Picture released = Settled();
    EXPECT_EQ(canvas_->Graphic()->CurrentConts()->Count(), 1);
    EXPECT_TRUE(blank(released, firstStroke)) << "its ink stays: " << screen_.saveRoot(std::string(c.name) + "-released");
    screen_.drag(kLeft + 60, kTop + 220, kLeft + 180, kTop + 220, 8);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
    const Picture next = Settled();
    // The object made holds the next stroke's points alone.
    const TShapePointList& made = *canvas_->Graphic()->CurrentConts()->GetCont(1)->Meta()->PaintPoints();
    ASSERT_GT(made.Count(), 0);
    for (int i = 0; i < made.Count(); ++i) EXPECT_EQ(made.GetPointAt(i).Y, 220) << i;
    EXPECT_TRUE(blank(next, between)) << "ink between the strokes: " << screen_.saveRoot(std::string(c.name) + "-next");
    EXPECT_TRUE(blank(next, firstStroke)) << screen_.saveRoot(std::string(c.name) + "-next");
    EXPECT_TRUE(MatchesAWholePaint(next, std::string(c.name) + "-next"));
  }
}

// A stroke cut short by Esc while the pen is down makes nothing and leaves nothing of its ink;
// the view repaints where the ink lay, not all of it.
TEST_F(CanvasRepaintX11, AStrokeCutShortLeavesNothingAndRepaintsOnlyWhereItsInkLay) {
  StartOver();
  UseTool(TNormalPenMeta::MetaClassInfo(), 9);
  ChangeProbeUnseen();
  int step = 0;
  screen_.drag(kLeft + 60, kTop + 80, kLeft + 220, kTop + 220, 8, 1, [&] {
    if (++step == 6) screen_.key(XK_Escape);
  });
  const Picture left = Settled();
  EXPECT_EQ(canvas_->Graphic()->CurrentConts()->Count(), 1);
  EXPECT_EQ(left.count(kCanvas, kInk, 8), 0) << screen_.saveRoot("ink-left");
  EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot("whole");
  EXPECT_TRUE(ShowsAsAWholePaint(left, "cut-short"));
}

// A view of the page: its zoom rate and offset (client pixels).
struct View {
  const char* name;
  int zoomRate;
  float offsetX, offsetY;
};

// At zoom 1, and zoomed and panned by fractions of a pixel, where page rectangles round to
// client pixels.
const View kViews[] = {{"Zoom100", 100, 0, 0}, {"Zoom150Panned", 150, -47.5f, -61.25f}};

// A gesture on a selected object: what the object is, where the gesture presses and how far it
// drags (client pixels).
struct Transform {
  const char* name;
  // (A turned table is turned about its centre. A line falls from the top-left corner to the
  // bottom-right one, a rising line the other way; a curve arches from the bottom-left corner
  // over the top's middle to the bottom-right one. A labelled shape shows its measures: the
  // rectangle its sides, the right triangle its corners and sides, the pie its radius and sweep
  // round its centre, on the left edge.)
  enum Subject {
    Rectangle,
    RoundRectangle,
    Text,
    Picture,
    Table,
    HollowRectangle,
    TurnedTable,
    Line,
    RisingLine,
    Curve,
    LabelledRectangle,
    LabelledTriangle,
    LabelledPie
  } subject;
  // (The inner-operation handles are offered for the drag alone: the centre moves the content,
  // a corner zooms it. A link point is put on the right edge, with a line from it or without,
  // and dragged with the link-point tool. A band drawn or a click beside the object leaves
  // nothing selected. The arrow keys nudge it |dx| times right or left, then |dy| times down or
  // up (with Ctrl by the page's grid). A press on it
  // while another object is selected picks it and drags it. The fill tool clicks inside it. The link-point tool adds a point
  // inside it, or deletes the one on its right edge with a right click. In a table's cell
  // being edited dx characters are typed, then dy taken back with Backspace. A line's end is its
  // last point. A press on the path presses where it first passes right of the object's left
  // edge at the height of its middle. The frame's lock button is clicked. A touch turn is two
  // rotate gestures posted to the canvas.)
  enum Grip {
    Edge,
    Inside,
    StretchHandle,
    RotateHandle,
    AdjustPoint,
    InnerOpCentre,
    InnerOpCorner,
    LinkPoint,
    LinkPointOfLine,
    BandAside,
    ClickAside,
    ArrowKeys,
    ArrowKeysByGrid,
    PressUnselected,
    FillInside,
    AddLinkPoint,
    DeleteLinkPoint,
    DeleteLinkPointOfLine,
    TypeInCell,
    LineEnd,
    OnPath,
    LockButton,
    TouchTurn
  } grip;
  int dx, dy;
  // What else is on the page: a line bound to a link point on the object's right edge (as for
  // LinkPointOfLine), or a picture with a link point where the drag ends and one beside it.
  enum Beside { Alone, BoundLine, LinkPointAtEnd } beside = Alone;
};

const Transform kTransforms[] = {
    {"Move", Transform::Rectangle, Transform::Edge, 50, 30},
    {"Stretch", Transform::Rectangle, Transform::StretchHandle, 40, 30},
    {"Turn", Transform::Rectangle, Transform::RotateHandle, 70, 40},
    {"MoveText", Transform::Text, Transform::Inside, 50, 30},
    {"TurnPicture", Transform::Picture, Transform::RotateHandle, 70, 40},
    {"StretchTable", Transform::Table, Transform::StretchHandle, 40, 30},
    {"RoundCorners", Transform::RoundRectangle, Transform::AdjustPoint, -16, 0},
    {"MoveContent", Transform::Rectangle, Transform::InnerOpCentre, -48, 60},
    {"ZoomContent", Transform::Rectangle, Transform::InnerOpCorner, 48, 36},
    {"MoveLinkPoint", Transform::Rectangle, Transform::LinkPoint, 40, 50},
    {"MoveLinkPointOfLine", Transform::Rectangle, Transform::LinkPointOfLine, 40, 50},
    {"BandAside", Transform::Rectangle, Transform::BandAside, 120, 55},
    {"ClickAside", Transform::Rectangle, Transform::ClickAside, 0, 0},
    {"Nudge", Transform::Rectangle, Transform::ArrowKeys, 3, 2},
    {"NudgeTextByGrid", Transform::Text, Transform::ArrowKeysByGrid, -1, 2},
    {"PressAndDrag", Transform::Rectangle, Transform::PressUnselected, 50, 30},
    {"Fill", Transform::HollowRectangle, Transform::FillInside, 0, 0},
    {"AddLinkPoint", Transform::Rectangle, Transform::AddLinkPoint, 0, 0},
    {"DeleteLinkPoint", Transform::Rectangle, Transform::DeleteLinkPoint, 0, 0},
    {"DeleteLinkPointOfLine", Transform::Rectangle, Transform::DeleteLinkPointOfLine, 0, 0},
    {"TypeInCell", Transform::Table, Transform::TypeInCell, 3, 1},
    {"TypeInCellOfTurnedTable", Transform::TurnedTable, Transform::TypeInCell, 3, 1},
    {"MoveLine", Transform::Line, Transform::Inside, 50, 30},
    {"StretchLine", Transform::RisingLine, Transform::StretchHandle, 40, 30},
    {"DragLineEnd", Transform::Line, Transform::LineEnd, -30, 40},
    {"DragLineEndOntoLinkPoint", Transform::Line, Transform::LineEnd, 40, 40, Transform::LinkPointAtEnd},
    {"MoveLinkPointOnALine", Transform::Line, Transform::LinkPoint, 40, 50},
    {"MoveCurve", Transform::Curve, Transform::OnPath, 50, 30},
    {"DragCurveEnd", Transform::Curve, Transform::LineEnd, -30, 40},
    {"MoveWithBoundLine", Transform::Rectangle, Transform::Edge, 50, 30, Transform::BoundLine},
    {"StretchWithBoundLine", Transform::Rectangle, Transform::StretchHandle, 40, 30, Transform::BoundLine},
    {"RoundCornersWithBoundLine", Transform::RoundRectangle, Transform::AdjustPoint, -16, 0, Transform::BoundLine},
    {"NudgeWithBoundLine", Transform::Rectangle, Transform::ArrowKeys, 3, 2, Transform::BoundLine},
    {"MoveLabelledRectangle", Transform::LabelledRectangle, Transform::Edge, 50, 30},
    {"TurnLabelledRectangle", Transform::LabelledRectangle, Transform::RotateHandle, 70, 40},
    {"MoveLabelledTriangle", Transform::LabelledTriangle, Transform::Edge, 50, 30},
    {"MoveLabelledPie", Transform::LabelledPie, Transform::Edge, 50, 30},
    {"Lock", Transform::Rectangle, Transform::LockButton, 0, 0},
    {"TurnByTouch", Transform::Rectangle, Transform::TouchTurn, 0, 0},
    {"TurnByTouchWithBoundLine", Transform::Rectangle, Transform::TouchTurn, 0, 0, Transform::BoundLine},
};

// Moving, stretching and turning a selection, dragging an object's adjust point, an
// inner-operation handle or a link point, a band or a click that changes the selection: after
// every step and after the release the screen is what a paint of
// the whole view shows (no outline, frame or handle left where it was), and the release
// repaints where the selection was and is, not the whole view.
TEST_F(CanvasRepaintX11, ATransformedSelectionShowsAsAWholePaintAfterEachStepAndRepaintsOnlyWhereItWasAndIs) {
  for (const View& view : kViews) {
    for (const Transform& t : kTransforms) {
      const std::string label = std::string(view.name) + "-" + t.name;
      SCOPED_TRACE(label);
      StartOver(view.zoomRate, view.offsetX, view.offsetY);
      constexpr Rect kPlace{60, 80, 200, 200};
      if (t.subject == Transform::Rectangle || t.subject == Transform::RoundRectangle ||
          t.subject == Transform::HollowRectangle) {
        if (t.subject == Transform::HollowRectangle) UseBrush(zorv::BrushTypeNone);
        UseTool(t.subject == Transform::RoundRectangle ? TRoundRectangleMeta::MetaClassInfo() : TRectangleMeta::MetaClassInfo(), 5);
        screen_.drag(kLeft + kPlace.left, kTop + kPlace.top, kLeft + kPlace.right, kTop + kPlace.bottom, 8);
        ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
      } else if (t.subject == Transform::LabelledRectangle || t.subject == Transform::LabelledTriangle ||
                 t.subject == Transform::LabelledPie) {
        ASSERT_TRUE(DrawALabelledShape(t.subject == Transform::LabelledRectangle  ? TRectangleMeta::MetaClassInfo()
                                       : t.subject == Transform::LabelledTriangle ? TRightTriangleMeta::MetaClassInfo()
                                                                                  : TPieMeta::MetaClassInfo(),
                                       kPlace));
      } else {
        if (t.subject == Transform::Text) PlaceText(kPlace);
        if (t.subject == Transform::Picture) PlacePicture(kPlace);
        if (t.subject == Transform::Table || t.subject == Transform::TurnedTable) PlaceTable(kPlace);
        if (t.subject == Transform::TurnedTable) {
          TContainer& table = *canvas_->Graphic()->CurrentConts()->GetCont(1);
          table.Rotate(table.BoundsQuad().GetBounds().GetCenter(), 0.3f);
        }
        if (t.subject == Transform::Line) Place(TBeelineMeta::MetaClassInfo(), kPlace, 2).EnsureBounds();
        if (t.subject == Transform::RisingLine)
          Place(TBeelineMeta::MetaClassInfo(), {kPlace.left, kPlace.bottom, kPlace.right, kPlace.top}, 2).EnsureBounds();
        if (t.subject == Transform::Curve)
          Place(TCurveLineMeta::MetaClassInfo(),
                {{kPlace.left, kPlace.bottom}, {(kPlace.left + kPlace.right) / 2, kPlace.top}, {kPlace.right, kPlace.bottom}})
              .EnsureBounds();
        canvas_->Invalidate();
      }
      // (The pie reaches up from the middle of the left edge.)
      ASSERT_TRUE(SelectByBand(t.subject == Transform::LabelledPie ? Rect{30, 30, 260, 260} : Rect{30, 50, 260, 260}));
      TContainer& object = *canvas_->Graphic()->Selection().GetCont(0);
      if (t.grip == Transform::PressUnselected) {
        // A picture below and left of it is selected instead.
        constexpr Rect kOther{10, 240, 45, 270};
        PlacePicture(kOther);
        canvas_->Invalidate();
        ASSERT_TRUE(SelectByBand({kOther.left - 8, kOther.top - 10, kOther.right + 10, kOther.bottom + 10}));
        ASSERT_NE(canvas_->Graphic()->Selection().GetCont(0), &object);
      }
      if (t.grip == Transform::FillInside) {
        UseBrush(gp::BrushTypeSolidColor, 0xFF40A0E0);
        canvas_->SetCommandType(tool::Fill);
      }
      if (t.grip == Transform::InnerOpCentre) object.InnerOp()->CanOffsetX = object.InnerOp()->CanOffsetY = true;
      if (t.grip == Transform::InnerOpCorner) object.InnerOp()->CanZoom = true;
      constexpr Rect kLinkLine{200, 140, 290, 250};
      const bool withLine = t.grip == Transform::LinkPointOfLine || t.grip == Transform::DeleteLinkPointOfLine ||
                            t.beside == Transform::BoundLine;
      const bool linkTool = t.grip == Transform::LinkPointOfLine || t.grip == Transform::DeleteLinkPointOfLine ||
                            t.grip == Transform::LinkPoint || t.grip == Transform::AddLinkPoint ||
                            t.grip == Transform::DeleteLinkPoint;
      const bool linkPoint = withLine || linkTool;
      if (linkPoint) {
        object.LinkPoints()->AddPoint(canvas_->ClientToPagePoint(kLinkLine.left, kLinkLine.top));
        if (withLine) {
          TContainer& line = Place(TBeelineMeta::MetaClassInfo(), kLinkLine, 2);
          canvas_->Graphic()->BindLineEnds(static_cast<TBaseLineMeta&>(*line.Meta()), false);
          ASSERT_EQ(object.LinkPoints()->GetPoint(0)->LineContGUIDs()->Count(), 1);
        }
        if (linkTool) canvas_->SetCommandType(tool::LinkPoints);
      }
      // The end of a line's drag over a picture's link point.
      const auto lineEnd = [&] { return object.Meta()->PaintPoints()->LastPoint(); };
      if (t.beside == Transform::LinkPointAtEnd) {
        const float factor = canvas_->GetZoomer().Factor();
        const int x = int(std::lround(lineEnd().X * factor + canvas_->GetOffsetX())) + t.dx;
        const int y = int(std::lround(lineEnd().Y * factor + canvas_->GetOffsetY())) + t.dy;
        PlacePicture({x - 15, y - 15, x + 15, y + 15});
        TContainer& picture = *canvas_->Graphic()->CurrentConts()->GetCont(canvas_->Graphic()->CurrentConts()->Count() - 1);
        picture.LinkPoints()->AddPoint(canvas_->ClientToPagePoint(x, y));
        // (One below it, clear of the line with its end and frame, and of the picture, which
        // repaints when the line binds to it.)
        picture.LinkPoints()->AddPoint(canvas_->ClientToPagePoint(x, y + 40));
      }
      const int placedCount = canvas_->Graphic()->CurrentConts()->Count();
      const auto linkAt = [&] {
        return linkPoint && object.LinkPoints()->Count() > 0 ? object.LinkPoints()->GetPoint(0)->GetPointF() : gp::PointF{};
      };
      const int placedLinks = object.LinkPoints()->Count();
      auto* table = dynamic_cast<TTableMeta*>(object.Meta());
      if (t.grip == Transform::TypeInCell) {
        // The cell of the second row and column edited, the caret where a click in its middle
        // puts it.
        constexpr int kCell = 6;
        table->EditingCellIndex = kCell;
        table->CellEditing = true;
        const gp::RectF cell = table->CellContent()->GetCell(kCell)->CellRect;
        table->PlaceCaretAt(cell.X + cell.Width / 2, cell.Y + cell.Height / 2);
        canvas_->Invalidate();
        ASSERT_EQ(canvas_->EditingTable(), table);
      }
      // The texts of a table's cells.
      const auto textsOf = [&] {
        std::string texts;
        for (int i = 0; table && i < table->CellContent()->Count(); ++i) texts += table->CellContent()->GetCell(i)->Text + "|";
        return texts;
      };
      const std::string placedTexts = textsOf();
      const gp::PointF linkPlaced = linkAt();
      canvas_->Invalidate();
      const gp::RectF placed = object.Meta()->PaintPoints()->GetBounds(-1);
      const gp::RectF handles = object.Meta()->AdjustPoints()->GetBounds(-1);
      ChangeProbeUnseen();
      // The frame's handles as the last paint placed them (shown points, past the view offset).
      const TShapePointList& frame = *canvas_->Graphic()->Selection().Frame()->ShownPoints();
      gp::PointF grip{60, 140};
      // (A press on a selected triangle's side marks the side: it is moved from inside.)
      if (t.subject == Transform::LabelledTriangle) grip = {100, 170};
      if (t.grip == Transform::Inside || t.grip == Transform::FillInside) grip = {130, 140};
      if (linkTool) grip = {float(kLinkLine.left), float(kLinkLine.top)};
      if (t.grip == Transform::AddLinkPoint) grip = {130, 120};
      if (t.grip == Transform::BandAside) grip = {30, 230};
      if (t.grip == Transform::ClickAside) grip = {330, 240};
      if (t.grip == Transform::StretchHandle) grip = frame.GetPointAt(TStretchRotatePoints::kStretchHandle);
      if (t.grip == Transform::RotateHandle) grip = frame.GetPointAt(TStretchRotatePoints::kRotateHandle);
      if (t.grip == Transform::LockButton) {
        const gp::PointF button = canvas_->Graphic()->Selection().Frame()->LockButtonPos;
        grip = {button.X + 4, button.Y + 4};
      }
      if (t.grip == Transform::AdjustPoint) {
        const float factor = canvas_->GetZoomer().Factor();
        grip = object.Meta()->AdjustPoints()->GetPointAt(0);
        grip = {grip.X * factor, grip.Y * factor};
      }
      if (t.grip == Transform::InnerOpCentre || t.grip == Transform::InnerOpCorner) {
        const float factor = canvas_->GetZoomer().Factor();
        const gp::PointF centre = object.BoundsQuad().GetBounds().GetCenter();
        grip = t.grip == Transform::InnerOpCentre ? centre
                                                  : gp::PointF{centre.X + object.GetWidth() / 2,
                                                               centre.Y + object.GetHeight() / 2};
        grip = {grip.X * factor, grip.Y * factor};
      }
      const bool aside = t.grip == Transform::BandAside || t.grip == Transform::ClickAside;
      const bool atClient = t.grip == Transform::Edge || t.grip == Transform::Inside || t.grip == Transform::OnPath ||
                            t.grip == Transform::PressUnselected || t.grip == Transform::FillInside;
      if (t.grip == Transform::LineEnd) {
        const float factor = canvas_->GetZoomer().Factor();
        grip = {lineEnd().X * factor, lineEnd().Y * factor};
      }
      if (t.grip == Transform::OnPath) {
        int x = kPlace.left;
        const int y = (kPlace.top + kPlace.bottom) / 2;
        while (x < kPlace.right && !object.HitTest(canvas_->ClientToPagePoint(x, y), false)) ++x;
        ASSERT_LT(x, kPlace.right) << "no path at the height of the middle";
        grip = {float(x + 2), float(y)};
      }
      if (!atClient && !linkTool && !aside)
        grip = {grip.X + canvas_->GetOffsetX(), grip.Y + canvas_->GetOffsetY()};
      const int x0 = kLeft + int(std::lround(grip.X)), y0 = kTop + int(std::lround(grip.Y));
      int step = 0;
      // (Until the first step changes it, the press shows the selection as it was. While a
      // selection is moved, stretched or turned, a paint of the whole view shows the page cached
      // at the press with the outlines over it; while a handle is dragged, the page.)
      const auto changed = [&] {
        const gp::RectF b = object.Meta()->PaintPoints()->GetBounds(-1);
        const gp::RectF h = object.Meta()->AdjustPoints()->GetBounds(-1);
        return b.X != placed.X || b.Y != placed.Y || b.Width != placed.Width || object.GetDegree() != 0 ||
               h.X != handles.X || linkAt().X != linkPlaced.X || canvas_->Graphic()->Selection().Count() != 1 ||
               canvas_->Graphic()->CurrentConts()->Count() != placedCount ||
               object.LinkPoints()->Count() != placedLinks || textsOf() != placedTexts || object.Prop()->Locked ||
               (t.grip == Transform::PressUnselected && canvas_->Graphic()->Selection().GetCont(0) != &object);
      };
      if (t.grip == Transform::ClickAside || t.grip == Transform::FillInside || t.grip == Transform::AddLinkPoint ||
          t.grip == Transform::LockButton) {
        screen_.click(x0, y0);
      } else if (t.grip == Transform::TouchTurn) {
        ASSERT_TRUE(PostTurn(0, 8000));
        ASSERT_TRUE(screen_.waitUntil(changed)) << "not turned";
      } else if (t.grip == Transform::DeleteLinkPoint || t.grip == Transform::DeleteLinkPointOfLine) {
        screen_.click(x0, y0, 3);
      } else if (t.grip == Transform::ArrowKeys || t.grip == Transform::ArrowKeysByGrid || t.grip == Transform::TypeInCell) {
        // Each key one step, shown as a whole paint shows it.
        const int across = std::abs(t.dx);
        for (int k = 0; k < across + std::abs(t.dy); ++k) {
          const gp::RectF was = object.Meta()->PaintPoints()->GetBounds(-1);
          const std::string texts = textsOf();
          std::uint32_t key = k < across ? (t.dx > 0 ? XK_Right : XK_Left) : (t.dy > 0 ? XK_Down : XK_Up);
          if (t.grip == Transform::TypeInCell) key = k < across ? XK_x : XK_BackSpace;
          screen_.key(key, false, t.grip == Transform::ArrowKeysByGrid);
          ASSERT_TRUE(screen_.waitUntil([&] {
            const gp::RectF now = object.Meta()->PaintPoints()->GetBounds(-1);
            return now.X != was.X || now.Y != was.Y || textsOf() != texts;
          })) << "key " << k << " changed nothing";
          const Picture nudged = Settled();
          EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot(label + "-key-whole");
          EXPECT_TRUE(ShowsAsAWholePaint(nudged, label + "-key" + std::to_string(k)));
          SetProbeColour(kProbeHidden);
        }
      } else {
        screen_.drag(x0, y0, x0 + t.dx, y0 + t.dy, 4, 1, [&] {
          if (changed()) {
            EXPECT_TRUE(ShowsAsAWholePaint(Settled(), label + "-step" + std::to_string(step)));
            SetProbeColour(kProbeHidden);
          }
          ++step;
        });
      }
      const Picture released = Settled();
      EXPECT_TRUE(changed()) << "the gesture changed nothing";
      EXPECT_GT(Inked(released), 100) << screen_.saveRoot(label + "-released");
      EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot(label + "-whole");
      EXPECT_TRUE(ShowsAsAWholePaint(released, label));
    }
  }
}

// The size of the box around the pixels of the canvas in the colour, -1 by -1 for none.
std::pair<int, int> BoxOf(const Picture& shown, std::uint32_t colour) {
  int left = kCanvas.right, top = kCanvas.bottom, right = kCanvas.left - 1, bottom = kCanvas.top - 1;
  for (int y = kCanvas.top; y < kCanvas.bottom; ++y)
    for (int x = kCanvas.left; x < kCanvas.right; ++x)
      if (shown.at(x, y) == colour) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return right < left ? std::pair{-1, -1} : std::pair{right - left + 1, bottom - top + 1};
}

// A second two-finger turn right after a first turns from where it begins: its first message
// turns nothing, however far the first turn went.
TEST_F(CanvasRepaintX11, ASecondTouchTurnTurnsOnlyAsFarAsItGoes) {
  StartOver();
  const TContainer* selected = DrawASelectedRectangle();
  ASSERT_NE(selected, nullptr);
  const TContainer& object = *selected;
  ChangeProbeUnseen();
  // How far the object is turned, in degrees either way.
  const auto turned = [&] {
    const double d = std::fmod(double(object.GetDegree()) + 720, 360);
    return d > 180 ? 360 - d : d;
  };
  const TRuvoImage& view = *canvas_;
  constexpr std::uint64_t kFirst = 3000, kSecond = 5000;
  constexpr double kDegreesPerUnit = 720.0 / 65535;
  ASSERT_TRUE(PostTurn(0, kFirst));
  ASSERT_TRUE(screen_.waitUntil([&] { return view.LastGestureArgument == std::int64_t(kFirst); }));
  EXPECT_NEAR(turned(), kFirst * kDegreesPerUnit, 0.01);
  ASSERT_TRUE(PostTurn(0, kSecond));
  ASSERT_TRUE(screen_.waitUntil([&] { return view.LastGestureArgument == std::int64_t(kSecond); }));
  const double total = (kFirst + kSecond) * kDegreesPerUnit;
  EXPECT_NEAR(turned(), total, 0.01);

  // The rectangle's outline (160 by 140 client pixels, 5 wide) shows turned that far.
  const Picture shown = Settled();
  const double radians = total * std::numbers::pi / 180;
  const auto [width, height] = BoxOf(shown, kInk);
  EXPECT_NEAR(width, 160 * std::abs(std::cos(radians)) + 140 * std::abs(std::sin(radians)) + 5, 6)
      << screen_.saveRoot("second-turn");
  EXPECT_NEAR(height, 160 * std::abs(std::sin(radians)) + 140 * std::abs(std::cos(radians)) + 5, 6);
  EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot("second-turn-whole");
  EXPECT_TRUE(ShowsAsAWholePaint(shown, "second-turn"));
}

// While a selection is moved, the paints show the page cached at the press: what changed
// meanwhile elsewhere on the page, or the view the host moved, shows at the release.
TEST_F(CanvasRepaintX11, WhatChangedWhileASelectionWasMovedShowsAtItsRelease) {
  enum Change { ContentElsewhere, ViewPanned, ViewZoomed };
  const char* const names[] = {"changed-elsewhere", "panned", "zoomed"};
  for (Change change : {ContentElsewhere, ViewPanned, ViewZoomed}) {
    SCOPED_TRACE(names[change]);
    StartOver();
    const TContainer* selected = DrawASelectedRectangle();
    ASSERT_NE(selected, nullptr);
    const TContainer& object = *selected;
    const float placedX = object.Meta()->PaintPoints()->GetBounds(-1).X;
    Settled();
    bool done = false;
    int calls = 0;
    screen_.drag(kLeft + 60, kTop + 150, kLeft + 110, kTop + 180, 4, 1, [&] {
      // After the first move, once the canvas moved the selection, the press is under way.
      if (++calls < 2 || done ||
          !screen_.waitUntil([&] { return object.Meta()->PaintPoints()->GetBounds(-1).X != placedX; }))
        return;
      done = true;
      if (change == ContentElsewhere) {
        // The probe recoloured, and the document told where.
        SetProbeColour(kProbeHidden);
        const gp::PointF a = canvas_->ClientToPagePoint(kProbeLeft - 10, kProbeY - 10);
        const gp::PointF b = canvas_->ClientToPagePoint(kProbeRight + 10, kProbeY + 10);
        canvas_->Graphic()->DoChange(gcfContent, gp::RectF{a.X, a.Y, b.X - a.X, b.Y - a.Y});
      } else if (change == ViewPanned) {
        canvas_->SetOffset(-12, -8);
      } else {
        canvas_->SetZoomRate(150);
      }
    });
    const Picture released = Settled();
    ASSERT_TRUE(done);
    if (change == ContentElsewhere) {
      EXPECT_GT(screen_.grab(kProbe).count(kProbeHiddenShown, 8), 0);
    }
    EXPECT_TRUE(MatchesAWholePaint(released, names[change]));
  }
}

// A selection moved with the pointer shows whole in its new place at the release, and nothing
// of it stays in the old one.
TEST_F(CanvasRepaintX11, AMovedSelectionLeavesNoTraceOfItsOldPlace) {
  StartOver();
  const TContainer* selected = DrawASelectedRectangle();
  ASSERT_NE(selected, nullptr);
  const TContainer& object = *selected;
  const gp::RectF placed = object.Meta()->PaintPoints()->GetBounds(-1);
  Settled();
  screen_.drag(kLeft + 60, kTop + 150, kLeft + 110, kTop + 180, 4);
  const Picture released = Settled();
  const gp::RectF now = object.Meta()->PaintPoints()->GetBounds(-1);
  EXPECT_FLOAT_EQ(now.X - placed.X, 50);
  EXPECT_FLOAT_EQ(now.Y - placed.Y, 30);
  EXPECT_GT(Inked(released), 100);
  EXPECT_TRUE(ShowsAsAWholePaint(released, "moved"));
}

// A drag of the spotlight: where it presses (client pixels; beside the hole it moves the hole, on
// the ring's right it widens it) and how far it drags.
struct SpotlightDrag {
  const char* name;
  int x, y, dx, dy;
};

// The hole (client pixels) placed well away from the probe, with its handle.
constexpr Rect kHole{60, 80, 200, 220};

const SpotlightDrag kSpotlightDrags[] = {
    {"MoveHole", 30, 250, 40, 10},
    {"WidenHole", kHole.right - 8, (kHole.top + kHole.bottom) / 2, 40, 0},
};

// Dragging the spotlight's hole or ring: after every step and after the release the screen is
// what a paint of the whole view shows (no ring or handle left where they were), and the view
// is painted again only where the hole, ring and handle were and are.
TEST_F(CanvasRepaintX11, ASpotlightDragShowsAsAWholePaintAfterEachStepAndRepaintsOnlyWhereTheHoleWasAndIs) {
  for (const View& view : kViews) {
    for (const SpotlightDrag& d : kSpotlightDrags) {
      const std::string label = std::string(view.name) + "-" + d.name;
      SCOPED_TRACE(label);
      StartOver(view.zoomRate, view.offsetX, view.offsetY);
      canvas_->SetCommandType(tool::Spotlight);
      TRuvoPView& spotlight = *canvas_->SpotlightView();
      spotlight.SetPViewRect({float(kHole.left), float(kHole.top), float(kHole.width()), float(kHole.height())});
      const gp::RectF placed = spotlight.PViewRect();
      ChangeProbeUnseen();
      const auto changed = [&] {
        const gp::RectF now = spotlight.PViewRect();
        return now.X != placed.X || now.Y != placed.Y || now.Width != placed.Width;
      };
      int step = 0;
      screen_.drag(kLeft + d.x, kTop + d.y, kLeft + d.x + d.dx, kTop + d.y + d.dy, 4, 1, [&] {
        if (changed()) {
          EXPECT_TRUE(ShowsAsAWholePaint(Settled(), label + "-step" + std::to_string(step)));
          SetProbeColour(kProbeHidden);
        }
        ++step;
      });
      const Picture released = Settled();
      EXPECT_TRUE(changed()) << "the drag changed nothing";
      EXPECT_GT(Inked(released), 100) << screen_.saveRoot(label + "-released");
      EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot(label + "-whole");
      EXPECT_TRUE(ShowsAsAWholePaint(released, label));
    }
  }
}

// An eraser that outlines what it erases while it is dragged; whether an upright line showing
// its length lies under it too (the object eraser takes it as it takes any object; the others
// erase pen strokes alone).
struct OutlineEraser {
  const char* name;
  const TMetaClass& (*cls)();
  bool lineShowingLength = false;
};

const OutlineEraser kOutlineErasers[] = {
    {"ObjectEraser", &TObjectEraserMeta::MetaClassInfo, true},
    {"BoxEraser", &TRectangleEraserMeta::MetaClassInfo},
    {"PolygonEraser", &TPolygonEraserMeta::MetaClassInfo},
};

// The object, box and polygon erasers dragged round a loop over a rectangle and an upright pen
// stroke: after every move the screen is what a paint of the whole view shows (nothing of the
// outline left where it was), and the view is painted again only where the outline was and is;
// the release erases ink (the object eraser the stroke, and the line, its own line from the
// press to the release crosses, the others the stroke within the box or the loop) and repaints
// only where what it erased and its outline lay.
TEST_F(CanvasRepaintX11, AnErasersOutlineShowsAsAWholePaintAfterEachMoveAndRepaintsOnlyWhereItWasAndIs) {
  // The loop's points after the press at (40, 240) (client pixels).
  constexpr int kLoop[][2] = {{90, 150}, {150, 110}, {220, 140}, {250, 200}, {230, 250}};
  for (const View& view : kViews) {
    for (const OutlineEraser& eraser : kOutlineErasers) {
      const std::string label = std::string(view.name) + "-" + eraser.name;
      SCOPED_TRACE(label);
      StartOver(view.zoomRate, view.offsetX, view.offsetY);
      UseTool(TRectangleMeta::MetaClassInfo(), 5);
      screen_.drag(kLeft + 60, kTop + 80, kLeft + 200, kTop + 200, 8);
      ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
      ASSERT_TRUE(DrawAnUprightStroke(150));
      if (eraser.lineShowingLength) {
        TContainer& line = Place(TBeelineMeta::MetaClassInfo(), {100, 150, 100, 260}, 2);
        line.Meta()->SetShowScaleValue(true);
        line.EnsureBounds();
      }
      const int inked = Inked(RepaintedWhole());
      UseTool(eraser.cls(), 3);
      ChangeProbeUnseen();
      screen_.moveTo(kLeft + 40, kTop + 240);
      screen_.press();
      for (int step = 1; step <= 5; ++step) {
        const int x = kLoop[step - 1][0], y = kLoop[step - 1][1];
        screen_.moveTo(kLeft + x, kTop + y);
        ASSERT_TRUE(screen_.waitUntil([&] {
          const TMouseData& mouse = canvas_->CurrentPen().mouse;
          return mouse.ClientX == x && mouse.ClientY == y;
        }));
        const Picture moved = Settled();
        EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: "
                                 << screen_.saveRoot(label + "-move" + std::to_string(step) + "-whole");
        EXPECT_TRUE(ShowsAsAWholePaint(moved, label + "-move" + std::to_string(step)));
        SetProbeColour(kProbeHidden);
      }
      screen_.release();
      const Picture released = Settled();
      EXPECT_LT(Inked(released), inked) << "the eraser erased ink: " << screen_.saveRoot(label + "-released");
      EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot(label + "-released-whole");
      EXPECT_TRUE(ShowsAsAWholePaint(released, label + "-released"));
    }
  }
}

// A line made of several clicks (a right click ends it).
struct ClickedLine {
  const char* name;
  const TMetaClass& (*cls)();
};

const ClickedLine kClickedLines[] = {
    {"Curve", &TCurveLineMeta::MetaClassInfo},
    {"BezierLine", &TBezierLineMeta::MetaClassInfo},
};

// Each click of a line made of several clicks: once it is released the screen is what a paint
// of the whole view shows (the preview through the clicked points, nothing where it lay), and
// the view is painted again only where the preview was and is.
TEST_F(CanvasRepaintX11, EachClickOfALineOfSeveralClicksRepaintsOnlyWhereItsPreviewWasAndIs) {
  constexpr int kClicks[][2] = {{60, 220}, {120, 90}, {180, 200}, {240, 110}};
  for (const View& view : kViews) {
    for (const ClickedLine& line : kClickedLines) {
      const std::string label = std::string(view.name) + "-" + line.name;
      SCOPED_TRACE(label);
      StartOver(view.zoomRate, view.offsetX, view.offsetY);
      UseTool(line.cls(), 3);
      ChangeProbeUnseen();
      int clicked = 0;
      for (const auto& at : kClicks) {
        screen_.moveTo(kLeft + at[0] - 20, kTop + at[1] + 10);
        const int points = canvas_->CurrentPen().mouse.Points()->Count();
        screen_.click(kLeft + at[0], kTop + at[1]);
        ++clicked;
        ASSERT_TRUE(screen_.waitUntil([&] {
          const TMouseData& mouse = canvas_->CurrentPen().mouse;
          return !mouse.Pressed && mouse.Points()->Count() != points;
        })) << "click " << clicked;
        const Picture shown = Settled();
        const std::string name = label + "-click" + std::to_string(clicked);
        EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot(name + "-whole");
        EXPECT_TRUE(ShowsAsAWholePaint(shown, name));
        SetProbeColour(kProbeHidden);
      }
      screen_.click(kLeft + 250, kTop + 200, 3);
      ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
      EXPECT_TRUE(ShowsAsAWholePaint(Settled(), label + "-ended"));
    }
  }
}

// A press ends the laser strokes: they go from the view, which is painted again only where
// they showed.
TEST_F(CanvasRepaintX11, APressThatEndsLaserStrokesRepaintsOnlyWhereTheyShowed) {
  for (const View& view : kViews) {
    SCOPED_TRACE(view.name);
    StartOver(view.zoomRate, view.offsetX, view.offsetY);
    ASSERT_TRUE(DrawAHeldLaserStroke());
    // (A host's choice of a tool ends laser strokes itself.)
    canvas_->ChangeCommandType(cmd::Select);
    canvas_->Invalidate();
    ASSERT_GT(Inked(Settled()), 100) << "the laser stroke shows";
    ChangeProbeUnseen();
    screen_.click(kLeft + 120, kTop + 260);
    ASSERT_TRUE(screen_.waitUntil([&] { return !canvas_->Graphic()->PageList()->HasLaserStrokes(); }));
    const Picture ended = Settled();
    EXPECT_EQ(Inked(ended), 0) << screen_.saveRoot(std::string(view.name) + "-laser-left");
    EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot(std::string(view.name) + "-laser-whole");
    EXPECT_TRUE(ShowsAsAWholePaint(ended, std::string(view.name) + "-laser-ended"));
  }
}

// A right press beside the selected object's link points, with the link-point tool, changes
// nothing yet: the view is not painted again. Its release ends the tool, and the view then shows
// what a whole paint shows.
TEST_F(CanvasRepaintX11, ARightPressBesideLinkPointsRepaintsNothingUntilItsReleaseEndsTheTool) {
  for (const View& view : kViews) {
    SCOPED_TRACE(view.name);
    StartOver(view.zoomRate, view.offsetX, view.offsetY);
    const TContainer* selected = DrawASelectedRectangle();
    ASSERT_NE(selected, nullptr);
    selected->LinkPoints()->AddPoint(canvas_->ClientToPagePoint(220, 150));
    canvas_->SetCommandType(tool::LinkPoints);
    const TLinkPointHandler& links = *canvas_->InputHandler<TLinkPointHandler>();
    ChangeProbeUnseen();
    screen_.moveTo(kLeft + 300, kTop + 240);
    screen_.press(3);
    ASSERT_TRUE(screen_.waitUntil([&] { return links.DiscardRightClick(); }));
    const Picture pressed = Settled();
    EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot(std::string(view.name) + "-aside-whole");
    EXPECT_TRUE(ShowsAsAWholePaint(pressed, std::string(view.name) + "-aside-pressed"));
    screen_.release(3);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->CommandType() != cmd::LinkPoints; }));
    EXPECT_TRUE(MatchesAWholePaint(Settled(), std::string(view.name) + "-aside-released"));
  }
}

// A host's choice of a tool ends the laser strokes: they go from the view, which then shows
// what a paint of the whole view shows.
TEST_F(CanvasRepaintX11, AHostsChoiceOfAToolEndsTheLaserStrokes) {
  for (const View& view : kViews) {
    SCOPED_TRACE(view.name);
    StartOver(view.zoomRate, view.offsetX, view.offsetY);
    ASSERT_TRUE(DrawAHeldLaserStroke());
    canvas_->Invalidate();
    ASSERT_GT(Inked(Settled()), 100) << "the laser stroke shows";
    canvas_->SetCommandType(tool::Pen);
    EXPECT_FALSE(canvas_->Graphic()->PageList()->HasLaserStrokes());
    const Picture chosen = Settled();
    EXPECT_EQ(Inked(chosen), 0) << screen_.saveRoot(std::string(view.name) + "-laser-left");
    EXPECT_TRUE(MatchesAWholePaint(chosen, std::string(view.name) + "-tool-chosen"));
  }
}

// How far the farthest pixel of the pens' ink in the gestures' area lies from the polyline
// through the client points (screen pixels, their centres).
double FarthestInkFrom(const Picture& shown, const std::vector<std::pair<int, int>>& points) {
  const auto distanceTo = [](double x, double y, std::pair<int, int> a, std::pair<int, int> b) {
    const double dx = b.first - a.first, dy = b.second - a.second, d2 = dx * dx + dy * dy;
    const double t = d2 > 0 ? std::clamp(((x - a.first) * dx + (y - a.second) * dy) / d2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (a.first + t * dx), y - (a.second + t * dy));
  };
  double farthest = 0;
  for (int y = kTop + 40; y < kTop + kHeight; ++y)
    for (int x = kLeft; x < kLeft + 300; ++x) {
      if (shown.count({x, y, x + 1, y + 1}, 0xFFFFFF, 8) == 1) continue;
      double nearest = 1e9;
      for (std::size_t i = 0; i + 1 < points.size(); ++i)
        nearest = std::min(nearest, distanceTo(x - kLeft + 0.5, y - kTop + 0.5, points[i], points[i + 1]));
      farthest = std::max(farthest, nearest);
    }
  return farthest;
}

// A freehand stroke whose pen has big arrow ends, drawn with the pen still down: after each move
// no ink shows farther from the points so far than the pen's half width and its smoothed edge
// (no head, nor any ink, is left where the stroke's end was); after the release the stroke made
// keeps the pen's arrow ends, which show past the round ink's reach, and the screen is what a
// paint of the whole view shows.
TEST_F(CanvasRepaintX11, ALiveStrokeWithArrowEndsLeavesNoHeadWhereItsEndWas) {
  const Creation strokes[] = {
      {"FreehandLine", &TFreedomLineMeta::MetaClassInfo, 6, false, zorv::TZorvPenEx::ArrowCapCode},
      {"Pen", &TNormalPenMeta::MetaClassInfo, 6, false, zorv::TZorvPenEx::ArrowCapCode},
  };
  constexpr int kPath[][2] = {{90, 200}, {120, 150}, {170, 130}, {220, 170}, {240, 220}, {200, 240}};
  for (const View& view : kViews) {
    for (const Creation& c : strokes) {
      const std::string label = std::string(view.name) + "-" + c.name;
      SCOPED_TRACE(label);
      StartOver(view.zoomRate, view.offsetX, view.offsetY);
      UseTool(c.cls(), c.width, kInkRef, c.caps);
      std::vector<std::pair<int, int>> points{{60, 220}};
      screen_.moveTo(kLeft + 60, kTop + 220);
      screen_.press();
      const double reach = c.width * canvas_->GetZoomer().Factor() / 2 + 2;
      for (const auto& at : kPath) {
        points.emplace_back(at[0], at[1]);
        screen_.moveTo(kLeft + at[0], kTop + at[1]);
        ASSERT_TRUE(screen_.waitUntil([&] {
          const TMouseData& mouse = canvas_->CurrentPen().mouse;
          return mouse.ClientX == at[0] && mouse.ClientY == at[1];
        }));
        const Picture moved = Settled();
        EXPECT_LE(FarthestInkFrom(moved, points), reach)
            << screen_.saveRoot(label + "-move" + std::to_string(points.size() - 1));
      }
      screen_.release();
      ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
      const Picture released = Settled();
      EXPECT_GT(Inked(released), 100);
      const zorv::TZorvPenEx& made = *canvas_->Graphic()->CurrentConts()->GetCont(1)->Meta()->GetPenEx();
      EXPECT_EQ(made.GetStartCap(), c.caps);
      EXPECT_EQ(made.GetEndCap(), c.caps);
      EXPECT_GT(FarthestInkFrom(released, points), reach) << screen_.saveRoot(label + "-released-heads");
      EXPECT_TRUE(MatchesAWholePaint(released, label + "-released"));
    }
  }
}

// A long stroke whose path passes near an eraser's moves many times: the pen's width and ends,
// opaque or translucent.
struct LongStroke {
  const char* name;
  const TMetaClass& (*cls)();
  float width;
  std::int32_t caps;
};

const LongStroke kLongStrokes[] = {
    {"Pen", &TNormalPenMeta::MetaClassInfo, 9, 0},
    {"PenWithRoundEnds", &TNormalPenMeta::MetaClassInfo, 5, 2},
    {"Highlighter", &THighlightPenMeta::MetaClassInfo, 16, 0},
};

// How far a smoothed edge pixel of a stroke with erased pixels may come out from a whole paint's
// while the eraser is held. cairo works out a row of pixels exactly where no edge of the path it
// fills starts or ends in the row, else in 15 sub-rows, so a pixel crossed by one edge may take
// up to 1/15 of full ink more or less (17 levels). The erased area's clip cuts the stroke's
// edges where it starts and ends, and so decides which rows are worked out which way: a whole
// paint itself moves such pixels, away from any erased one, when an erasure elsewhere in their
// rows adds a cut (9 levels, 150 pixels apart, at zoom 1.5). The held eraser's moves paint only
// their part (or copy their erased pixels), which leaves the pixels outside it as the paint
// before showed them. Only a pixel that shows such an edge in both reads (neither the page nor
// full ink) may be that far apart: a stale fringe, however faint, or a missing erasure shows
// the page in one of them.
constexpr int kSmoothedEdgeLevels = 17;

// A stroke eraser moving where a long zigzag stroke passes in and out of each move's part: after
// every move, with the pen still down, the screen is what a paint of the whole view shows (a
// part draws only the stroke's segments near it), and so after the release. Zoomed by a
// fraction, a stroke with an erased area is drawn through a clip off the pixel grid, whose cuts
// move smoothed edges by a level or so in their rows: while held, within kSmoothedEdgeLevels.
TEST_F(CanvasRepaintX11, AnEraserMoveRepaintsALongStrokeThroughItsPartAsAWholePaintDoes) {
  for (const View& view : kViews) {
    const int levels = view.zoomRate == 100 ? 0 : kSmoothedEdgeLevels;
    for (const LongStroke& stroke : kLongStrokes) {
      const std::string label = std::string(view.name) + "-" + stroke.name;
      SCOPED_TRACE(label);
      StartOver(view.zoomRate, view.offsetX, view.offsetY);
      UseTool(stroke.cls(), stroke.width, kInkRef, stroke.caps);
      screen_.moveTo(kLeft + 50, kTop + 70);
      screen_.press();
      for (int i = 1; i <= 24; ++i) screen_.moveTo(kLeft + 50 + i * 9, kTop + (i % 2 ? 250 : 70));
      screen_.release();
      ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
      // (Shown whole first: the stroke's own release repaint is not what is tested here.)
      const int inked = Inked(RepaintedWhole());
      UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
      screen_.moveTo(kLeft + 60, kTop + 150);
      screen_.press();
      for (int step = 1; step <= 6; ++step) {
        screen_.moveTo(kLeft + 60 + step * 30, kTop + 150 + (step % 2) * 12);
        EXPECT_TRUE(MatchesAWholePaint(Settled(), label + "-move-" + std::to_string(step), levels));
      }
      screen_.release();
      const Picture left = Settled();
      EXPECT_LT(Inked(left), inked) << "the eraser erased ink";
      EXPECT_TRUE(MatchesAWholePaint(left, label + "-erased"));
    }
  }
}

// A slanted line showing its length, its label turned with it; a box eraser released so that
// its repaint (where its outline lay) cuts through the label: the label shows whole, as a paint
// of the whole view shows it, also on a zoomed, panned page. (Where the line's edge meets the
// part's edge, the part's clip makes cairo work out that row of the edge in sub-rows: within
// kSmoothedEdgeLevels there.)
TEST_F(CanvasRepaintX11, ABoxErasersReleaseCuttingATurnedLengthLabelShowsItWhole) {
  // Where the box's outline ends (client pixels): its repaint's edge crosses the label's glyphs.
  constexpr int kBoxEnds[][2] = {{120, 150}, {136, 162}, {152, 174}};
  for (const View& view : kViews) {
    for (const auto& end : kBoxEnds) {
      const std::string label = std::string(view.name) + "-box-to-" + std::to_string(end[0]);
      SCOPED_TRACE(label);
      StartOver(view.zoomRate, view.offsetX, view.offsetY);
      TContainer& line = Place(TBeelineMeta::MetaClassInfo(), {80, 120, 220, 230}, 2);
      line.Meta()->SetShowScaleValue(true);
      line.EnsureBounds();
      RepaintedWhole();
      UseTool(TRectangleEraserMeta::MetaClassInfo(), 3);
      ChangeProbeUnseen();
      screen_.drag(kLeft + 60, kTop + 60, kLeft + end[0], kTop + end[1], 4);
      ASSERT_TRUE(screen_.waitUntil([&] { return !canvas_->CurrentPen().mouse.Pressed; }));
      const Picture released = Settled();
      EXPECT_TRUE(ProbeKept()) << "the whole view was painted again: " << screen_.saveRoot(label + "-whole");
      SetProbeColour(0xFF000000 | kProbeShown);
      EXPECT_TRUE(MatchesAWholePaint(released, label, kSmoothedEdgeLevels));
    }
  }
}

// A stroke eraser scrubbing to and fro over two crossing strokes many times, at zoom 1 and
// zoomed and panned by fractions of a pixel: after each pass, with the pen still down, the
// screen is what a paint of the whole view shows, within kSmoothedEdgeLevels (each move repaints
// or copies only its part, and the erasures of the later passes cut the strokes' edges in rows
// the earlier paints left as they were), and exactly so after the release.
TEST_F(CanvasRepaintX11, AStrokeEraserScrubbingOverInkShowsAfterEachPassWhatAWholePaintShows) {
  for (const View& view : kViews) {
    SCOPED_TRACE(view.name);
    StartOver(view.zoomRate, view.offsetX, view.offsetY);
    UseTool(TNormalPenMeta::MetaClassInfo(), 9);
    screen_.drag(kLeft + 60, kTop + 110, kLeft + 260, kTop + 170, 6);
    screen_.drag(kLeft + 80, kTop + 200, kLeft + 240, kTop + 90, 6);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 3; }));
    const int inked = Inked(Settled());
    UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
    screen_.moveTo(kLeft + 70, kTop + 130);
    screen_.press();
    const TMouseData& mouse = *canvas_->MouseDataList()->FindByPenId(0);
    for (int pass = 0; pass < 6; ++pass) {
      int x = 0, y = 0;
      for (int step = 1; step <= 8; ++step) {
        const int along = pass % 2 ? 8 - step : step;
        x = 70 + along * 22;
        y = 120 + (step * 7 + pass * 5) % 40;
        screen_.moveTo(kLeft + x, kTop + y);
      }
      ASSERT_TRUE(screen_.waitUntil([&] { return mouse.ClientX == x && mouse.ClientY == y; }));
      const std::string label = std::string(view.name) + "-scrub-" + std::to_string(pass);
      EXPECT_TRUE(MatchesAWholePaint(Settled(), label, kSmoothedEdgeLevels));
    }
    screen_.release();
    const Picture left = Settled();
    EXPECT_LT(Inked(left), inked) << "the scrubbing erased ink";
    EXPECT_TRUE(MatchesAWholePaint(left, std::string(view.name) + "-scrubbed"));
  }
}

// Pressed, the stroke eraser shows its ring: the pixels of a circle about the press point
// inverted, the rest of the view as a whole paint shows it; after the release nothing of it
// is left.
TEST_F(CanvasRepaintX11, AStrokeEraserShowsItsRingInvertedAtThePress) {
  for (const View& view : kViews) {
    SCOPED_TRACE(view.name);
    StartOver(view.zoomRate, view.offsetX, view.offsetY);
    UseTool(TNormalPenMeta::MetaClassInfo(), 12);
    screen_.drag(kLeft + 60, kTop + 150, kLeft + 260, kTop + 150, 6);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
    const Picture whole = Settled();
    UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
    constexpr int kX = kLeft + 160, kY = kTop + 150;
    screen_.moveTo(kX, kY);
    screen_.press();
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->EraserRingShown(); }));
    ExpectAnInvertedRingAround(whole, Settled(), kX, kY, "ring-" + std::string(view.name));
    screen_.release();
    EXPECT_TRUE(MatchesAWholePaint(Settled(), std::string(view.name) + "-ring-released"));
  }
}

// A teacher erasing sees where the eraser reaches while it moves and while it rests: once the
// screen settles after moves, the ring shows around the pointer, inverted, and nothing of it
// stays where the pointer was.
TEST_F(CanvasRepaintX11, AStrokeEraserKeepsShowingItsRingWhereThePointerRestsAfterMoves) {
  for (const View& view : kViews) {
    SCOPED_TRACE(view.name);
    StartOver(view.zoomRate, view.offsetX, view.offsetY);
    UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
    constexpr int kX = kLeft + 100, kY = kTop + 120, kEndX = kX + 90;
    screen_.moveTo(kX, kY);
    const Picture blank = Settled();
    screen_.press();
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->EraserRingShown(); }));
    for (int x = kX + 10; x <= kEndX; x += 10) screen_.moveTo(x, kY);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->CurrentPen().mouse.ClientX == kEndX - kLeft; }));
    ExpectAnInvertedRingAround(blank, Settled(), kEndX, kY, "held-ring-" + std::string(view.name));
    screen_.release();
    EXPECT_TRUE(MatchesAWholePaint(Settled(), std::string(view.name) + "-held-ring-released"));
  }
}

// Two stroke erasers held at once (the mouse and a second pen), then an undo: each pass ends as
// its release would and the last one ended is taken back; the pens' own releases later change
// nothing more, and the next undo brings back the rest of the ink.
TEST_F(CanvasRepaintX11, AnUndoWhileTwoErasersAreHeldEndsBothPassesAndTakesBackTheLast) {
  // Whether the pens keep their eraser after each pass, or each pass ends the tool.
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "ended after each pass");
    StartOver();
    ASSERT_TRUE(DrawAnUprightStroke(100) && DrawAnUprightStroke(250));
    const Picture whole = Settled();
    ASSERT_TRUE(InkAt(100, 100) && InkAt(250, 200));
    const MultiPenModeOn modeOn;
    ASSERT_TRUE(HoldTwoErasers(keep)) << screen_.saveRoot("two-passes");
    PostUndo();
    EXPECT_TRUE(screen_.waitUntil([&] { return InkAt(250, 200); })) << screen_.saveRoot("second-pass-kept");
    EXPECT_TRUE(ErasedAt(100, 100)) << screen_.saveRoot("first-pass-gone");
    screen_.release();
    PostPen(*canvas_, WM_PEN_LBUTTONUP, 3, 290, 200);
    const Picture released = Settled();
    EXPECT_TRUE(ErasedAt(100, 100) && InkAt(250, 200)) << screen_.saveRoot("released");
    EXPECT_TRUE(MatchesAWholePaint(released, "two-passes-released"));
    PostUndo();
    EXPECT_TRUE(screen_.waitUntil([&] { return InkAt(100, 100); })) << screen_.saveRoot("first-pass-kept");
    EXPECT_EQ(Differences(whole, Settled()), 0) << screen_.saveRoot("not-whole");
  }
}

// Two stroke erasers held whose pens end the tool after each object: the first pass to end ends
// the other too, as its release would, before the tool goes. Both erasures show and are in the
// undo chain: two undos bring back all the ink, whichever way the passes ended.
TEST_F(CanvasRepaintX11, TwoErasersHeldWhoseToolEndsAfterAnObjectBothEndInTheUndoChain) {
  // Whether multi-pen mode goes off while both are held (each pass ends as its release would)
  // or the pens are released one after the other.
  for (const bool modeGoesOff : {false, true}) {
    SCOPED_TRACE(modeGoesOff ? "multi-pen mode going off" : "released one after the other");
    StartOver();
    ASSERT_TRUE(DrawAnUprightStroke(100) && DrawAnUprightStroke(250));
    const Picture whole = Settled();
    const MultiPenModeOn modeOn;
    ASSERT_TRUE(HoldTwoErasers(false)) << screen_.saveRoot("two-passes");
    if (modeGoesOff) GetMultiPenList().SetEnabled(false);
    screen_.release();
    PostPen(*canvas_, WM_PEN_LBUTTONUP, 3, 290, 200);
    const TMouseData& mouse = *canvas_->MouseDataList()->FindByPenId(0);
    const TMouseData& pen = *canvas_->MouseDataList()->FindByPenId(3);
    ASSERT_TRUE(screen_.waitUntil([&] { return !mouse.Pressed && !pen.Pressed; }));
    const Picture ended = Settled();
    EXPECT_TRUE(ErasedAt(100, 100) && ErasedAt(250, 200)) << screen_.saveRoot("passes-ended");
    EXPECT_TRUE(MatchesAWholePaint(ended, "two-passes-ended"));
    PostUndo();
    EXPECT_TRUE(screen_.waitUntil([&] { return InkAt(100, 100) || InkAt(250, 200); })) << screen_.saveRoot("one-undone");
    PostUndo();
    EXPECT_TRUE(screen_.waitUntil([&] { return InkAt(100, 100) && InkAt(250, 200); })) << screen_.saveRoot("both-undone");
    EXPECT_EQ(Differences(whole, Settled()), 0) << screen_.saveRoot("not-whole");
  }
}

// Two stroke erasers held over one stroke (the mouse and a second pen), their moves taking turns
// with a paint after each: after every move the screen is what a paint of the whole view shows
// (the pieces of each pass stay on the stroke while the other erases it too), and so after the
// first release, with the other pen going on alone, and after both.
TEST_F(CanvasRepaintX11, TwoErasersHeldOverOneStrokeShowAfterEachOfTheirMovesWhatAWholePaintShows) {
  StartOver();
  UseTool(TNormalPenMeta::MetaClassInfo(), 9);
  DrawZigzag(0);
  const int inked = Inked(RepaintedWhole());
  const MultiPenModeOn modeOn;
  UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
  const TMouseData& mouse = *canvas_->MouseDataList()->FindByPenId(0);
  screen_.moveTo(kLeft + 60, kTop + 100);
  screen_.press();
  ASSERT_TRUE(screen_.waitUntil([&] { return mouse.Pressed; }));
  PostPen(*canvas_, WM_PEN_LBUTTONDOWN, 3, 60, 200);
  for (int step = 1; step <= 6; ++step) {
    const int x = 60 + step * 30;
    screen_.moveTo(kLeft + x, kTop + 100);
    ASSERT_TRUE(screen_.waitUntil([&] { return mouse.ClientX == x; }));
    EXPECT_TRUE(MatchesAWholePaint(Settled(), "mouse-move-" + std::to_string(step)));
    PostPen(*canvas_, WM_PEN_MOUSEMOVE, 3, x, 200, 1);
    EXPECT_TRUE(MatchesAWholePaint(Settled(), "pen-move-" + std::to_string(step)));
  }
  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return !mouse.Pressed; }));
  EXPECT_TRUE(MatchesAWholePaint(Settled(), "mouse-released"));
  PostPen(*canvas_, WM_PEN_MOUSEMOVE, 3, 270, 215, 1);
  EXPECT_TRUE(MatchesAWholePaint(Settled(), "pen-moved-alone"));
  PostPen(*canvas_, WM_PEN_LBUTTONUP, 3, 270, 215);
  const Picture left = Settled();
  EXPECT_LT(Inked(left), inked) << "the erasers erased ink";
  EXPECT_TRUE(MatchesAWholePaint(left, "both-released"));
}

// Three stroke erasers held over one stroke (the mouse and two pens, each across it at its own
// height): the mouse's release takes all the pieces off the stroke, and each pen still held lays
// its path on it again. The screen is what a whole paint shows, which keeps both pens' erasures.
TEST_F(CanvasRepaintX11, ThreeErasersHeldOverOneStrokeKeepBothOthersErasuresAtTheFirstRelease) {
  StartOver();
  UseTool(TNormalPenMeta::MetaClassInfo(), 9);
  DrawZigzag(0);
  const MultiPenModeOn modeOn;
  UseStrokeEraserOfSize(9);
  const TMouseData& mouse = *canvas_->MouseDataList()->FindByPenId(0);
  screen_.moveTo(kLeft + 60, kTop + 100);
  screen_.press();
  ASSERT_TRUE(screen_.waitUntil([&] { return mouse.Pressed; }));
  PostPen(*canvas_, WM_PEN_LBUTTONDOWN, 3, 60, 200);
  PostPen(*canvas_, WM_PEN_LBUTTONDOWN, 4, 60, 150);
  for (int x = 90; x <= 240; x += 30) {
    screen_.moveTo(kLeft + x, kTop + 100);
    ASSERT_TRUE(screen_.waitUntil([&] { return mouse.ClientX == x; }));
    PostPen(*canvas_, WM_PEN_MOUSEMOVE, 3, x, 200, 1);
    PostPen(*canvas_, WM_PEN_MOUSEMOVE, 4, x, 150, 1);
  }
  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return !mouse.Pressed; }));
  EXPECT_TRUE(MatchesAWholePaint(Settled(), "mouse-released"));
  // No ink in the middle rows of either pen's path, across the zigzag.
  const Picture whole = RepaintedWhole();
  for (const int y : {150, 200}) {
    constexpr int kFrom = 70, kTo = 230;
    const Rect path{kLeft + kFrom, kTop + y - 1, kLeft + kTo, kTop + y + 2};
    EXPECT_EQ(whole.count(path, 0xFFFFFF, 8), path.width() * path.height()) << y << screen_.saveRoot("held-erasure-lost");
  }
  PostPen(*canvas_, WM_PEN_LBUTTONUP, 3, 240, 200);
  PostPen(*canvas_, WM_PEN_LBUTTONUP, 4, 240, 150);
  EXPECT_TRUE(MatchesAWholePaint(Settled(), "all-released"));
}

// An eraser of another shape, which reaches a stroke a pen holds the stroke eraser across, and
// its release: the held pass's pieces stay (its path laid again), the screen is what a whole
// paint shows, and both erasures show.
struct ShapedEraser {
  const char* name;
  const TMetaClass& (*cls)();
  // The drag's points (client pixels), from the press to the release.
  std::vector<std::pair<int, int>> path;
};

const ShapedEraser kShapedErasers[] = {
    {"BoxEraser", &TRectangleEraserMeta::MetaClassInfo, {{130, 195}, {150, 215}, {175, 235}}},
    {"PolygonEraser", &TPolygonEraserMeta::MetaClassInfo, {{130, 195}, {175, 195}, {175, 235}, {130, 235}}},
};

TEST_F(CanvasRepaintX11, AnEraserOfAnotherShapeReleasedOverAStrokeAPenErasesKeepsThatPensErasure) {
  for (const ShapedEraser& eraser : kShapedErasers) {
    SCOPED_TRACE(eraser.name);
    StartOver();
    ASSERT_TRUE(DrawAnUprightStroke(150));
    const MultiPenModeOn modeOn;
    UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
    TRuvoDesignData& mouseDesign = canvas_->DesignDataOfPen(0);
    mouseDesign.InsertTemplate()->MetaClass = &eraser.cls();
    mouseDesign.InsertTemplate()->DesignClass = &eraser.cls();
    PostPen(*canvas_, WM_PEN_LBUTTONDOWN, 3, 110, 150);
    for (int x = 120; x <= 190; x += 10) PostPen(*canvas_, WM_PEN_MOUSEMOVE, 3, x, 150, 1);
    ASSERT_TRUE(screen_.waitUntil([&] { return ErasedAt(150, 150); })) << screen_.saveRoot("not-erasing");
    const TMouseData& mouse = *canvas_->MouseDataList()->FindByPenId(0);
    screen_.moveTo(kLeft + eraser.path.front().first, kTop + eraser.path.front().second);
    screen_.press();
    for (const auto& [x, y] : eraser.path) screen_.moveTo(kLeft + x, kTop + y);
    screen_.release();
    ASSERT_TRUE(screen_.waitUntil([&] { return !mouse.Pressed; }));
    const Picture released = Settled();
    EXPECT_TRUE(ErasedAt(150, 150) && ErasedAt(150, 215)) << screen_.saveRoot("released");
    EXPECT_TRUE(MatchesAWholePaint(released, std::string(eraser.name) + "-released"));
    EXPECT_TRUE(ErasedAt(150, 150)) << screen_.saveRoot("held-erasure-lost");
    PostPen(*canvas_, WM_PEN_LBUTTONUP, 3, 190, 150);
    EXPECT_TRUE(MatchesAWholePaint(Settled(), std::string(eraser.name) + "-pen-released"));
    EXPECT_TRUE(ErasedAt(150, 150) && ErasedAt(150, 215)) << screen_.saveRoot("both-released");
  }
}

// Everything deleted while a stroke eraser is held across a stroke, then the release and an
// undo: the stroke shows whole again, as a whole paint shows it, and the page saves it as it
// was drawn (the pass's pieces are no erasure of it).
TEST_F(CanvasRepaintX11, AStrokeDeletedUnderAHeldEraserComesBackWholeAtTheUndo) {
  StartOver();
  ASSERT_TRUE(DrawAnUprightStroke(150));
  const Picture whole = Settled();
  const auto saved = [&] { return canvas_->Graphic()->CurrentConts()->SaveToString(zorv::TBaseFlavour::Annotation); };
  const std::string wholeXml = saved();
  UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
  screen_.moveTo(kLeft + 110, kTop + 150);
  screen_.press();
  for (int x = 120; x <= 190; x += 10) screen_.moveTo(kLeft + x, kTop + 150);
  ASSERT_TRUE(screen_.waitUntil([&] { return ErasedAt(150, 150); })) << screen_.saveRoot("not-erasing");
  canvas_->DeleteAll();
  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return !canvas_->CurrentPen().mouse.Pressed; }));
  canvas_->Undo();
  // (The undo selects what it brings back.)
  canvas_->Graphic()->ClearSelection();
  EXPECT_TRUE(screen_.waitUntil([&] { return InkAt(150, 150); })) << screen_.saveRoot("pieces-back");
  const Picture undone = Settled();
  EXPECT_EQ(Differences(whole, undone), 0) << screen_.saveRoot("not-whole");
  EXPECT_TRUE(MatchesAWholePaint(undone, "undone"));
  EXPECT_TRUE(saved() == wholeXml) << "the page saves the stroke as it was drawn";
}

// Two stroke erasers of two sizes held at once: each shows its own ring, of its own size, around
// its own pen, whichever moved last; each ring goes with its own pen's release.
TEST_F(CanvasRepaintX11, TwoErasersHeldEachShowTheirOwnRingAroundTheirOwnPen) {
  StartOver();
  const MultiPenModeOn modeOn;
  UseStrokeEraserOfSize(40);
  TRuvoDesignDataList& designs = canvas_->PenStates().Designs();
  for (int i = 0; i < designs.Count(); ++i)
    if (designs.GetItem(i).PenId() == 3) {
      TRuvoFormats& formats = *designs.GetItem(i).Formats();
      formats.SmallEraserSize = formats.BigEraserSize = 80;
    }
  // The mouse's ring in the left half of the canvas, the pen's in the right half.
  constexpr Rect kLeftHalf{kLeft, kTop, kLeft + kWidth / 2, kTop + kHeight};
  constexpr Rect kRightHalf{kLeft + kWidth / 2, kTop, kLeft + kWidth, kTop + kHeight};
  const TMouseData& mouse = *canvas_->MouseDataList()->FindByPenId(0);
  screen_.moveTo(kLeft + 100, kTop + 150);
  const Picture blank = Settled();
  screen_.press();
  ASSERT_TRUE(screen_.waitUntil([&] { return mouse.Pressed; }));
  PostPen(*canvas_, WM_PEN_LBUTTONDOWN, 3, 290, 150);
  screen_.moveTo(kLeft + 110, kTop + 150);
  ASSERT_TRUE(screen_.waitUntil([&] { return mouse.ClientX == 110; }));
  Picture shown = Settled();
  ExpectAnInvertedRingAround(blank, shown, kLeft + 110, kTop + 150, "mouse-moved", kLeftHalf, 20);
  ExpectAnInvertedRingAround(blank, shown, kLeft + 290, kTop + 150, "mouse-moved", kRightHalf, 40);
  PostPen(*canvas_, WM_PEN_MOUSEMOVE, 3, 280, 160, 1);
  shown = Settled();
  ExpectAnInvertedRingAround(blank, shown, kLeft + 110, kTop + 150, "pen-moved", kLeftHalf, 20);
  ExpectAnInvertedRingAround(blank, shown, kLeft + 280, kTop + 160, "pen-moved", kRightHalf, 40);
  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return !mouse.Pressed; }));
  shown = Settled();
  EXPECT_EQ(Differences(blank, shown), Differences(blank, shown, kRightHalf)) << screen_.saveRoot("mouse-ring-left");
  ExpectAnInvertedRingAround(blank, shown, kLeft + 280, kTop + 160, "mouse-released", kRightHalf, 40);
  PostPen(*canvas_, WM_PEN_LBUTTONUP, 3, 280, 160);
  EXPECT_EQ(Differences(blank, Settled()), 0) << screen_.saveRoot("pen-ring-left");
}

// A stroke eraser released while the canvas is read-only (its flag set without the host's
// property, which would end the pass first) makes nothing, no object and no undo step; the
// command type is then set again as it is (entering it clears the pen's points, so the next
// press starts a pass of its own): that press takes the first pass's pieces off the stroke,
// which shows whole again.
TEST_F(CanvasRepaintX11, AnEraserPassReleasedWhileReadOnlyLeavesNoPiecesOnceTheNextPassStarts) {
  StartOver();
  ASSERT_TRUE(DrawAnUprightStroke(100));
  const Picture whole = Settled();
  UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
  screen_.moveTo(kLeft + 60, kTop + 150);
  screen_.press();
  for (int x = 70; x <= 140; x += 10) screen_.moveTo(kLeft + x, kTop + 150);
  ASSERT_TRUE(screen_.waitUntil([&] { return ErasedAt(100, 150); })) << screen_.saveRoot("not-erasing");
  canvas_->ReadOnly = true;
  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return !canvas_->CurrentPen().mouse.Pressed; }));
  canvas_->ReadOnly = false;
  canvas_->ChangeCommandType(cmd::Create);
  // Marks beside the stroke (drawn from x 95.5 to 104.5, y 60 to 260) and above it, away from
  // where the eraser went.
  const Rect besides[] = {{kLeft + 124, kTop + 230, kLeft + 128, kTop + 234},
                          {kLeft + 98, kTop + 32, kLeft + 102, kTop + 36}};
  for (const Rect& mark : besides) ShowMarkUnpainted(mark);
  // A click of the eraser on the empty page, away from the stroke.
  screen_.click(kLeft + 280, kTop + 250);
  EXPECT_TRUE(screen_.waitUntil([&] { return InkAt(100, 150); })) << screen_.saveRoot("pieces-left");
  // The stroke shows whole, repainted where it lies and not beside it: the screen differs from
  // what it showed before the pass by the marks alone.
  const Picture shown = Settled();
  int marked = 0;
  for (const Rect& mark : besides) {
    EXPECT_TRUE(MarkShownWhole(mark)) << screen_.saveRoot("mark-repainted");
    marked += mark.width() * mark.height();
  }
  EXPECT_EQ(Differences(whole, shown), marked) << screen_.saveRoot("not-whole");
}

// A stroke eraser released while the canvas is read-only (its flag set directly) leaves no ring
// where it was released; the next press, read-only off again and the command type as it was,
// starts a pass of its own: it erases only where it goes (not along a line from where the first
// pass stopped), and the first pass's pieces go.
TEST_F(CanvasRepaintX11, AStrokeEraserPressAfterAReadOnlyReleaseStartsAPassOfItsOwn) {
  StartOver();
  ASSERT_TRUE(DrawAnUprightStroke(100));
  UseStrokeEraserOfSize(20);
  const TMouseData& mouse = *canvas_->MouseDataList()->FindByPenId(0);
  screen_.moveTo(kLeft + 60, kTop + 120);
  screen_.press();
  for (int x = 70; x <= 140; x += 10) screen_.moveTo(kLeft + x, kTop + 120);
  ASSERT_TRUE(screen_.waitUntil([&] { return ErasedAt(100, 120) && mouse.ClientX == 140; }))
      << screen_.saveRoot("not-erasing");
  canvas_->ReadOnly = true;
  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return !mouse.Pressed; }));
  constexpr Rect kAroundRelease{kLeft + 127, kTop + 107, kLeft + 154, kTop + 134};
  EXPECT_EQ(Settled().count(kAroundRelease, 0xFFFFFF), kAroundRelease.width() * kAroundRelease.height())
      << screen_.saveRoot("ring-left");
  canvas_->ReadOnly = false;
  screen_.moveTo(kLeft + 60, kTop + 240);
  screen_.press();
  for (int x = 70; x <= 140; x += 10) screen_.moveTo(kLeft + x, kTop + 240);
  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return !mouse.Pressed; }));
  const Picture left = Settled();
  EXPECT_TRUE(ErasedAt(100, 240)) << screen_.saveRoot("second-pass-erased-nothing");
  // (A line from (140, 120) to (70, 240) crosses the stroke at y 189.)
  EXPECT_TRUE(InkAt(100, 120) && InkAt(100, 189)) << screen_.saveRoot("erased-where-the-pen-never-went");
  EXPECT_TRUE(MatchesAWholePaint(left, "second-pass-released"));
}

// The page turned while a stroke eraser is held (the host's command): the pass's pieces on the
// strokes of the page it began on go with it, and that page shows its ink whole again; on the
// new page the release erases only where the pen went after the turn.
TEST_F(CanvasRepaintX11, AStrokeEraserPassWhosePageTurnedLeavesItsFirstPageWhole) {
  StartOver();
  ASSERT_TRUE(DrawAnUprightStroke(100));
  const Picture whole = Settled();
  TRuvoGraphic& document = *canvas_->Graphic();
  document.AddPage();
  // The second page: a stroke under the path before the turn, one under the path after it.
  document.SetPageIndex(1);
  ASSERT_TRUE(DrawAnUprightStroke(100) && DrawAnUprightStroke(260));
  const Picture secondWhole = Settled();
  document.SetPageIndex(0);
  UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
  screen_.moveTo(kLeft + 60, kTop + 150);
  screen_.press();
  for (int x = 70; x <= 170; x += 10) screen_.moveTo(kLeft + x, kTop + 150);
  ASSERT_TRUE(screen_.waitUntil([&] { return ErasedAt(100, 150) && canvas_->CurrentPen().mouse.ClientX == 170; }))
      << screen_.saveRoot("not-erasing");
  // (The ring reaches 50 pixels: the pen is that far from the strokes at 100 when the page turns.)
  document.SetPageIndex(1);
  for (int x = 180; x <= 290; x += 10) screen_.moveTo(kLeft + x, kTop + 150);
  ASSERT_TRUE(screen_.waitUntil([&] { return ErasedAt(260, 150); })) << screen_.saveRoot("not-erasing-after-the-turn");
  screen_.release();
  const Picture released = Settled();
  EXPECT_TRUE(InkAt(100, 150)) << screen_.saveRoot("erased-before-the-turn");
  EXPECT_TRUE(ErasedAt(260, 150)) << screen_.saveRoot("not-erased-after-the-turn");
  EXPECT_GT(Differences(secondWhole, released), 0);
  EXPECT_TRUE(MatchesAWholePaint(released, "second-page-released"));
  document.SetPageIndex(0);
  EXPECT_EQ(Differences(whole, Settled()), 0) << screen_.saveRoot("first-page");
}

// The hand-writing pen left for another tool while its stroke is held, or after its release:
// none of its ink stays on the screen, and the next tool draws as itself.
TEST_F(CanvasRepaintX11, TheHandWritingPenLeftForAnotherToolLeavesNoInk) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "while held" : "after the release");
    StartOver();
    const Picture blank = Settled();
    canvas_->ChangeCommandType(cmd::HandWriting);
    screen_.moveTo(kLeft + 60, kTop + 150);
    screen_.press();
    for (int x = 80; x <= 200; x += 20) screen_.moveTo(kLeft + x, kTop + 150 + (x % 40));
    ASSERT_TRUE(screen_.waitUntil([&] { return Differences(blank, screen_.grab(kCanvas)) > 0; }))
        << screen_.saveRoot("no-hand-writing");
    if (!held) screen_.release();
    UseTool(TNormalPenMeta::MetaClassInfo(), 9);
    if (held) screen_.release();
    EXPECT_EQ(Differences(blank, Settled()), 0) << screen_.saveRoot("hand-writing-left");
    screen_.drag(kLeft + 60, kTop + 220, kLeft + 260, kTop + 220, 6);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
    EXPECT_TRUE(MatchesAWholePaint(Settled(), "pen-after-hand-writing"));
  }
}

// An undo while a stroke eraser's second pass is held ends that pass as its release would, then
// takes it back: the first pass's erasure stays, the pen's own release changes nothing more,
// and the next undo brings back all the ink.
TEST_F(CanvasRepaintX11, AnUndoWhileAnEraserPassIsHeldEndsThatPassFirst) {
  StartOver();
  ASSERT_TRUE(DrawAnUprightStroke(100));
  const Picture whole = Settled();
  UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
  screen_.drag(kLeft + 60, kTop + 100, kLeft + 140, kTop + 100, 8);
  ASSERT_TRUE(screen_.waitUntil([&] { return ErasedAt(100, 100); })) << screen_.saveRoot("first-pass");
  const Picture firstPass = Settled();
  screen_.moveTo(kLeft + 60, kTop + 200);
  screen_.press();
  for (int x = 70; x <= 140; x += 10) screen_.moveTo(kLeft + x, kTop + 200);
  ASSERT_TRUE(screen_.waitUntil([&] { return ErasedAt(100, 200); })) << screen_.saveRoot("second-pass");
  PostUndo();
  EXPECT_TRUE(screen_.waitUntil([&] { return InkAt(100, 200); })) << screen_.saveRoot("second-pass-kept");
  screen_.moveTo(kLeft + 150, kTop + 200);
  screen_.release();
  EXPECT_EQ(Differences(firstPass, Settled()), 0) << screen_.saveRoot("not-the-first-pass");
  PostUndo();
  EXPECT_TRUE(screen_.waitUntil([&] { return InkAt(100, 100); })) << screen_.saveRoot("first-pass-kept");
  EXPECT_EQ(Differences(whole, Settled()), 0) << screen_.saveRoot("not-whole");
}

// The insert tool that makes nothing: its click creates nothing, so no other object is told it
// was just made (the tool would go, and the next click select it): clicks beside and on the
// page's last object change nothing on the screen.
TEST_F(CanvasRepaintX11, AClickOfTheInsertToolThatMakesNothingLeavesTheOtherObjectsAlone) {
  StartOver();
  UseTool(TRectangleMeta::MetaClassInfo(), 5);
  screen_.drag(kLeft + 60, kTop + 80, kLeft + 220, kTop + 220, 8);
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
  canvas_->SetCommandType(tool::Select);
  const Picture before = Settled();
  canvas_->CurrentDesignData().Formats()->InsertObject = TInsertObjectEnum(0);
  canvas_->SetCommandType(tool::Insert);
  for (const auto& [x, y] : {std::pair{300, 250}, std::pair{60, 150}}) {
    SCOPED_TRACE(x);
    screen_.click(kLeft + x, kTop + y);
    ASSERT_TRUE(screen_.waitUntil([&] { return !canvas_->CurrentPen().mouse.Pressed; }));
    EXPECT_EQ(Differences(before, Settled()), 0) << screen_.saveRoot("insert-nothing");
  }
  EXPECT_EQ(canvas_->Graphic()->CurrentConts()->Count(), 2);
}

// An eraser far wider than the view (a size typed in or loaded, at the largest zoom) has no
// pixel of its ring in the view: pressed and moved, it shows none, the view as a whole paint
// shows it.
TEST_F(CanvasRepaintX11, AnEraserWiderThanTheViewShowsNoRing) {
  StartOver(TZoomer::kMaxZoomRate);
  UseStrokeEraserOfSize(1'000'000);
  constexpr int kX = kLeft + 160, kY = kTop + 150;
  screen_.moveTo(kX, kY);
  screen_.press();
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->EraserRingShown(); }));
  EXPECT_TRUE(MatchesAWholePaint(Settled(), "huge-eraser-pressed"));
  screen_.moveTo(kX + 10, kY + 10);
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->CurrentPen().mouse.ClientX == kX + 10 - kLeft; }));
  EXPECT_TRUE(MatchesAWholePaint(Settled(), "huge-eraser-moved"));
  screen_.release();
}

// A stroke eraser passing over a long pen stroke among other objects: after every other move,
// with the pen down, the screen is what a paint of the whole view shows (the erased pixels show
// what lies under the strokes: the page, an object below them, none where an object above
// covers them), and so after the release; a locked stroke along its way stays whole.
TEST_F(CanvasRepaintX11, AStrokeEraserAmongOtherObjectsShowsAfterItsMovesWhatAWholePaintShows) {
  const auto drawStroke = [&](const TMetaClass& cls, float width) {
    UseTool(cls, width);
    DrawZigzag(0);
  };
  const auto pen = [&] { drawStroke(TNormalPenMeta::MetaClassInfo(), 9); };
  const auto lastStroke = [&]() -> TContainer& {
    TContainerList& page = *canvas_->Graphic()->CurrentConts();
    return *page.GetCont(page.Count() - 1);
  };
  struct Scene {
    const char* name;
    std::function<void()> arrange;
  };
  const Scene scenes[] = {
      {"AStroke", pen},
      {"APictureOverTheStroke", [&] {
         pen();
         PlacePicture({150, 120, 230, 175});
       }},
      {"TheStrokeOverAPicture", [&] {
         PlacePicture({150, 120, 230, 175});
         pen();
       }},
      {"ARectangleAndATextAroundTheStroke", [&] {
         PlaceText({90, 135, 200, 165});
         pen();
         Place(TRectangleMeta::MetaClassInfo(), {180, 125, 260, 175}, 4);
       }},
      {"ALockedStrokeAlongThePass", [&] {
         pen();
         UseTool(TNormalPenMeta::MetaClassInfo(), 7);
         const int count = canvas_->Graphic()->CurrentConts()->Count() + 1;
         screen_.drag(kLeft + 50, kTop + 152, kLeft + 290, kTop + 146, 6);
         ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == count; }));
         lastStroke().Prop()->Locked = true;
       }},
      {"AHighlighterStroke", [&] { drawStroke(THighlightPenMeta::MetaClassInfo(), 16); }},
  };
  // At the page's origin and at a whole-pixel offset (the copy maps page pixels to client ones).
  struct View {
    const char* name;
    float offsetX, offsetY;
  };
  for (const View view : {View{"origin", 0, 0}, View{"offset", -37, -23}})
    for (const Scene& scene : scenes) {
      const std::string label = std::string(view.name) + "-" + scene.name;
      SCOPED_TRACE(label);
      StartOver(100, view.offsetX, view.offsetY);
      scene.arrange();
      const int inked = Inked(RepaintedWhole());
      UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
      const int copies = canvas_->ErasedPixelCopies();
      screen_.moveTo(kLeft + 70, kTop + 150);
      screen_.press();
      for (int step = 1; step <= 8; ++step) {
        screen_.moveTo(kLeft + 70 + step * 25, kTop + 140 + (step % 3) * 8);
        if (step % 2 == 0) {
          EXPECT_TRUE(MatchesAWholePaint(Settled(), label + "-move-" + std::to_string(step)));
        }
      }
      screen_.release();
      const Picture left = Settled();
      EXPECT_LT(Inked(left), inked) << "the eraser erased ink";
      EXPECT_TRUE(MatchesAWholePaint(left, label + "-erased"));
      EXPECT_GT(canvas_->ErasedPixelCopies(), copies) << "moves copied their erased pixels";
    }
}

// A stroke eraser whose copy source the memory cannot hold (refused at the press): its moves
// have their pixels rendered, and the screen after them is what a paint of the whole view
// shows; the next pass, with the memory there again, copies.
TEST_F(CanvasRepaintX11, AStrokeEraserWithoutACopySourceRendersWhatAWholePaintShows) {
  StartOver();
  UseTool(TNormalPenMeta::MetaClassInfo(), 9);
  DrawZigzag(0);
  const int inked = Inked(RepaintedWhole());
  int refused = 0;
  canvas_->SetErasedCopySourceMaker([&](int, int) -> std::unique_ptr<gp::Bitmap> {
    ++refused;
    throw gp::Error(gp::OutOfMemory, "no memory for the copy source");
  });
  UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
  const auto pass = [&](int y, const std::string& label) {
    screen_.moveTo(kLeft + 70, kTop + y);
    screen_.press();
    for (int step = 1; step <= 6; ++step) {
      screen_.moveTo(kLeft + 70 + step * 30, kTop + y + (step % 3) * 6);
      if (step % 2 == 0) {
        EXPECT_TRUE(MatchesAWholePaint(Settled(), label + "-move-" + std::to_string(step)));
      }
    }
    screen_.release();
  };
  const int copies = canvas_->ErasedPixelCopies();
  pass(150, "refused");
  const Picture left = Settled();
  EXPECT_EQ(refused, 1) << "one try a pass";
  EXPECT_EQ(canvas_->ErasedPixelCopies(), copies) << "no copy without a source";
  EXPECT_LT(Inked(left), inked) << "the eraser erased ink";
  EXPECT_TRUE(MatchesAWholePaint(left, "refused-erased"));
  canvas_->SetErasedCopySourceMaker(nullptr);
  pass(130, "made");
  EXPECT_GT(canvas_->ErasedPixelCopies(), copies) << "moves copied their erased pixels";
  EXPECT_TRUE(MatchesAWholePaint(Settled(), "made-erased"));
}

// A stroke eraser passing over a turned stroke: where it passed the page shows, with no line
// of ink left between the erased pixels' rows, on the screen as in a paint of the whole view.
TEST_F(CanvasRepaintX11, AStrokeEraserOverATurnedStrokeLeavesNoInkWhereItPassed) {
  for (const float radians : {0.4f}) {
    SCOPED_TRACE(radians);
    StartOver();
    UseTool(TNormalPenMeta::MetaClassInfo(), 9);
    DrawZigzag(0);
    TContainerList& page = *canvas_->Graphic()->CurrentConts();
    page.GetCont(page.Count() - 1)->Prop()->Degree()->SetRadian(radians);
    canvas_->Graphic()->DoChange(gcfContent);
    RepaintedWhole();
    UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
    screen_.moveTo(kLeft + 70, kTop + 150);
    screen_.press();
    for (int x = 90; x <= 250; x += 20) screen_.moveTo(kLeft + x, kTop + 150);
    screen_.release();
    const Picture left = Settled();
    EXPECT_TRUE(MatchesAWholePaint(left, "turned-erased"));
    for (int x = 90; x <= 230; x += 4) EXPECT_TRUE(ErasedAt(x, 150)) << x << " " << screen_.saveRoot("turned-ink-left");
  }
}

// A pass of the stroke eraser goes on after what the view shows changed under it (an object
// added where it is going, another page shown): each move still shows what a paint of the whole
// view shows.
TEST_F(CanvasRepaintX11, AStrokeEraserPassGoesOnOverWhatChangedUnderIt) {
  const auto drawStrokes = [&](int dy) {
    UseTool(TNormalPenMeta::MetaClassInfo(), 9);
    DrawZigzag(dy);
  };
  struct Change {
    const char* name;
    std::function<void()> before;  // with the view at the first page
    std::function<void()> during;  // while the eraser is down
  };
  const Change changes[] = {
      {"APictureAddedAhead", [] {},
       [&] {
         PlacePicture({170, 115, 250, 185});
         canvas_->Graphic()->DoChange(gcfContent);
       }},
      {"AnotherPageShown",
       [&] {
         canvas_->Graphic()->AddPage();
         drawStrokes(12);
         canvas_->Graphic()->SetPageIndex(0);
       },
       [&] { canvas_->Graphic()->SetPageIndex(1); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    StartOver();
    drawStrokes(0);
    change.before();
    RepaintedWhole();
    UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
    screen_.moveTo(kLeft + 70, kTop + 150);
    screen_.press();
    for (int step = 1; step <= 8; ++step) {
      screen_.moveTo(kLeft + 70 + step * 25, kTop + 140 + (step % 3) * 8);
      if (step == 3) {
        Settled();
        change.during();
      }
      if (step >= 3) {
        EXPECT_TRUE(MatchesAWholePaint(Settled(), std::string(change.name) + "-move-" + std::to_string(step)));
      }
    }
    screen_.release();
    EXPECT_TRUE(MatchesAWholePaint(Settled(), std::string(change.name) + "-erased"));
  }
}

// A stroke eraser held while the view changes without a reported change (a scroll, a page
// property set and the view invalidated): what the eraser's moves show next matches a paint of
// the whole view. The screen is read a few moves after the change, before the whole repaint
// that checks it (that repaint drops what the eraser kept).
TEST_F(CanvasRepaintX11, AStrokeEraserPassGoesOnOverWhatChangedUntold) {
  struct Change {
    const char* name;
    int movesBefore;
    std::function<void()> make;
    std::vector<int> checksAfter;  // after how many moves past the change the screen is checked
  };
  const Change changes[] = {
      {"AScroll", 0, [&] { canvas_->ScrollBy(30, 0); }, {3, 5}},
      {"ThePageColour", 0,
       [&] {
         canvas_->Graphic()->CurrentPage()->Prop()->PageColor = 0x00C0E0FF;
         canvas_->Invalidate();
       },
       {3, 5}},
  };
  const auto moveTo = [&](int step) { screen_.moveTo(kLeft + 70 + step * 25, kTop + 140 + (step % 3) * 8); };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    StartOver();
    PlacePicture({90, 125, 180, 175});
    UseTool(TNormalPenMeta::MetaClassInfo(), 9);
    DrawZigzag(0);
    RepaintedWhole();
    UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
    moveTo(0);
    screen_.press();
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->CurrentPen().mouse.Pressed; }));
    int step = 0;
    while (step < change.movesBefore) moveTo(++step);
    Settled();
    change.make();
    const int changedAt = step;
    for (const int checkAfter : change.checksAfter) {
      while (step < changedAt + checkAfter) moveTo(++step);
      EXPECT_TRUE(MatchesAWholePaint(Settled(), std::string(change.name) + "-move-" + std::to_string(step)));
    }
    screen_.release();
    EXPECT_TRUE(MatchesAWholePaint(Settled(), std::string(change.name) + "-erased"));
  }
}

// A function graph under a filled rectangle, a part over both painted again: the graph draws
// within the part alone, and the rectangle, painted again only there, stays whole over it, as
// the paints of a shape's drag then show it from the page the part left.
TEST_F(CanvasRepaintX11, APartPaintedOverAFunctionGraphLeavesTheObjectAboveItWhole) {
  StartOver();
  UseBrush(gp::BrushTypeSolidColor, 0xFF40A0E0);
  TContainer& graph = Place(TRuvoFuncCurveMeta::MetaClassInfo(), {40, 60, 300, 260}, 2);
  static_cast<TRuvoFuncCurveMeta&>(*graph.Meta()).XBigScaleGrid = true;
  graph.EnsureBounds();
  Place(TRectangleMeta::MetaClassInfo(), {150, 140, 280, 240}, 2).EnsureBounds();
  UseTool(TRectangleMeta::MetaClassInfo(), 5);
  const Picture whole = RepaintedWhole();
  // The part holds the rectangle's top-left corner; the graph's axes cross the rest of it.
  canvas_->Invalidate(vcl::TRect{40, 60, 160, 150});
  EXPECT_EQ(Differences(whole, Settled()), 0) << screen_.saveRoot("graph-part");
  // A rectangle's drag held away from both; the view over the rectangle above is painted again.
  screen_.moveTo(kLeft + 340, kTop + 270);
  screen_.press();
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->CurrentPen().mouse.Pressed; }));
  canvas_->Invalidate(vcl::TRect{150, 140, 280, 240});
  constexpr Rect kAbove{kLeft + 150, kTop + 140, kLeft + 280, kTop + 240};
  EXPECT_EQ(Differences(whole, Settled(), kAbove), 0) << screen_.saveRoot("graph-over-the-rectangle");
  screen_.release();
  ASSERT_TRUE(screen_.waitUntil([&] { return !canvas_->CurrentPen().mouse.Pressed; }));
}

// Once a stroke eraser's move showed, a part where it went is invalidated for a change made
// without telling (the page's colour): the part shows the change.
TEST_F(CanvasRepaintX11, APartInvalidatedWhereAStrokeEraserJustWentShowsWhatChanged) {
  StartOver();
  PlacePicture({150, 120, 230, 175});
  UseTool(TNormalPenMeta::MetaClassInfo(), 9);
  DrawZigzag(0);
  RepaintedWhole();
  UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
  screen_.moveTo(kLeft + 70, kTop + 140);
  screen_.press();
  for (int x = 95; x <= 120; x += 25) screen_.moveTo(kLeft + x, kTop + 150);
  Settled();
  constexpr Rect kPart{kLeft + 94, kTop + 142, kLeft + 118, kTop + 162};
  canvas_->Graphic()->CurrentPage()->Prop()->PageColor = 0x00C0E0FF;
  canvas_->Invalidate(vcl::TRect{kPart.left - kLeft, kPart.top - kTop, kPart.right - kLeft, kPart.bottom - kTop});
  const Picture shown = Settled();
  const Picture whole = RepaintedWhole();
  int stale = 0;
  for (int y = kPart.top; y < kPart.bottom; ++y)
    for (int x = kPart.left; x < kPart.right; ++x) stale += shown.at(x, y) != whole.at(x, y);
  EXPECT_EQ(stale, 0) << screen_.saveRoot("part-after-eraser");
  screen_.release();
  EXPECT_TRUE(MatchesAWholePaint(Settled(), "part-after-eraser-released"));
}

// A pen starts drawing between a stroke eraser's move and the paint of that move, and goes on
// into the eraser's ring: its ink shows there as a paint of the whole view shows it.
TEST_F(CanvasRepaintX11, AStrokeEraserMovePaintedAfterAnotherPenStartedShowsThatPensInk) {
  StartOver();
  PlacePicture({150, 120, 230, 175});
  UseTool(TNormalPenMeta::MetaClassInfo(), 9);
  DrawZigzag(0);
  RepaintedWhole();
  GetMultiPenList().SetEnabled(true);
  UseTool(TSmallPenEraserMeta::MetaClassInfo(), 9);
  TRuvoDesignData& pen5 = canvas_->PenStates().Designs().GetItem(5);
  pen5.InsertTemplate()->MetaClass = &TNormalPenMeta::MetaClassInfo();
  pen5.InsertTemplate()->DesignClass = &TNormalPenMeta::MetaClassInfo();
  PostPen(*canvas_, WM_PEN_LBUTTONDOWN, 3, 120, 150);
  PostPen(*canvas_, WM_PEN_MOUSEMOVE, 3, 140, 150, 1);
  Settled();
  // One batch: no paint comes between.
  const auto post = [&](platform::win::UINT msg, int pen, int x, int y, int keys) {
    platform::win::PostMessage(canvas_->Handle(), msg, platform::win::MakeWParam(keys, pen),
                               platform::win::MakeLParam(x, y));
  };
  post(WM_PEN_MOUSEMOVE, 3, 170, 152, 1);
  post(WM_PEN_LBUTTONDOWN, 5, 190, 110, 0);
  post(WM_PEN_MOUSEMOVE, 5, 180, 130, 1);
  post(WM_PEN_MOUSEMOVE, 5, 171, 150, 1);
  ASSERT_TRUE(screen_.waitUntil([&] {
    const TMouseData* mouse = canvas_->MouseDataList()->FindByPenId(5);
    if (!mouse || !mouse->Pressed || mouse->Points()->Count() == 0) return false;
    const auto last = mouse->Points()->GetPointAt(mouse->Points()->Count() - 1);
    return last.X == 171.0f && last.Y == 150.0f;
  }));
  EXPECT_TRUE(MatchesAWholePaint(Settled(), "pen-started-under-eraser"));
  PostPen(*canvas_, WM_PEN_LBUTTONUP, 5, 171, 150);
  PostPen(*canvas_, WM_PEN_LBUTTONUP, 3, 170, 152);
  EXPECT_TRUE(MatchesAWholePaint(Settled(), "pens-released"));
}

// A click in the middle of a cell of a selected table starts editing it, at any zoom and pan:
// the keys typed next go into that cell and show inside it. The table's lines are thin (a press
// within a line's width and 4 page units either side grabs the line instead) and its cells tall
// enough in page units for a line of text.
TEST_F(CanvasRepaintX11, AClickInACellOfASelectedTableEditsItAndTheTypedTextShowsInIt) {
  struct Case {
    View view;
    Rect table;  // client pixels
  };
  const Case cases[] = {{{"Zoom100", 100, 0, 0}, {60, 80, 200, 200}},
                        {{"Zoom150Panned", 150, -47.5f, -61.25f}, {60, 80, 200, 200}},
                        {{"Zoom200", 200, 0, 0}, {60, 80, 260, 280}}};
  for (const Case& c : cases) {
    const View& view = c.view;
    SCOPED_TRACE(view.name);
    StartOver(view.zoomRate, view.offsetX, view.offsetY);
    UseTool(TTableMeta::MetaClassInfo(), 1);
    UseBrush(gp::BrushTypeSolidColor, 0xFFFFFFFF);
    PlaceTable(c.table);
    canvas_->Invalidate();
    ASSERT_TRUE(SelectByBand({c.table.left - 10, c.table.top - 10, c.table.right + 10, c.table.bottom + 10}));
    auto& table = dynamic_cast<TTableMeta&>(*canvas_->Graphic()->Selection().GetCont(0)->Meta());
    constexpr int kCell = 6;
    TCellRec& cell = *table.CellContent()->GetCell(kCell);
    cell.Text.clear();
    canvas_->Invalidate();
    const gp::RectF place = cell.CellRect;
    const gp::PointF middle = canvas_->PageToClientPoint({place.X + place.Width / 2, place.Y + place.Height / 2});
    screen_.click(kLeft + int(std::lround(middle.X)), kTop + int(std::lround(middle.Y)));
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->EditingTable() == &table; })) << screen_.saveRoot(std::string(view.name) + "-click");
    EXPECT_EQ(table.EditingCellIndex, kCell);
    // The cell's inside on the root, short of its lines.
    const gp::PointF a = canvas_->PageToClientPoint({place.X, place.Y});
    const gp::PointF b = canvas_->PageToClientPoint({place.X + place.Width, place.Y + place.Height});
    const Rect inside{kLeft + int(a.X) + 3, kTop + int(a.Y) + 3, kLeft + int(b.X) - 2, kTop + int(b.Y) - 2};
    const Picture empty = Settled();
    screen_.type("w");
    ASSERT_TRUE(screen_.waitUntil([&] { return cell.Text == "w"; })) << "the key went elsewhere";
    const Picture typed = Settled();
    int changed = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
      for (int x = inside.left; x < inside.right; ++x) changed += typed.at(x, y) != empty.at(x, y);
    EXPECT_GT(changed, 4) << "no letter in the cell: " << screen_.saveRoot(std::string(view.name) + "-typed");
  }
}

// The pixels one ellipse of diameter `d` (pen 1 wide, inverted) covers on a bitmap that holds it
// whole, from the corner of its box.
std::vector<std::pair<int, int>> WholeEllipseOffsets(int d) {
  constexpr int kMargin = 16;
  const int side = d + 2 * kMargin;
  gp::Bitmap bitmap(side, side);
  vcl::TCanvas canvas([&bitmap] { return &bitmap; });
  canvas.Pen.Mode = vcl::pmNot;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = vcl::psSolid;
  canvas.Brush.Style = vcl::bsClear;
  canvas.Ellipse(kMargin, kMargin, kMargin + d, kMargin + d);
  std::vector<std::pair<int, int>> offsets;
  const gp::BitmapLock pixels = bitmap.lockBits(gp::Bitmap::LockRead);
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if (pixels.at(x, y) != 0) offsets.emplace_back(x - kMargin, y - kMargin);
  return offsets;
}

// The eraser's ring on the screen is the one ellipse a bitmap holding it whole shows, for
// diameters about and past the rows the canvas works out at a time: no row missing, doubled or
// shifted where they join.
TEST_F(CanvasRepaintX11, AStrokeEraserRingOfAnySizeIsOneWholeEllipse) {
  for (const int d : {63, 64, 65, 100, 200}) {
    SCOPED_TRACE(d);
    StartOver();
    UseStrokeEraserOfSize(d);
    constexpr int kX = 200, kY = 150;
    screen_.moveTo(kLeft + kX, kTop + kY);
    const Picture before = Settled();
    screen_.press();
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->EraserRingShown(); }));
    const Picture shown = Settled();
    std::vector<std::vector<bool>> expected(kHeight, std::vector<bool>(kWidth, false));
    for (const auto& [ox, oy] : WholeEllipseOffsets(d)) {
      const int x = kX - d / 2 + ox, y = kY - d / 2 + oy;
      ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight);
      expected[y][x] = true;
    }
    int missing = 0, extra = 0, notInverted = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t was = before.at(kLeft + x, kTop + y), is = shown.at(kLeft + x, kTop + y);
        const bool changed = was != is;
        missing += expected[y][x] && !changed;
        extra += changed && !expected[y][x];
        notInverted += changed && (was ^ is) != 0xFFFFFFu;
      }
    EXPECT_EQ(missing, 0) << screen_.saveRoot("ring-" + std::to_string(d));
    EXPECT_EQ(extra, 0) << screen_.saveRoot("ring-" + std::to_string(d));
    EXPECT_EQ(notInverted, 0);
    screen_.release();
    EXPECT_EQ(Differences(before, Settled()), 0) << screen_.saveRoot("ring-left-" + std::to_string(d));
  }
}

// The polygon eraser chosen after a thick red pen shows, while it is held, its dashed closed
// outline: dark dashes on the chord from the pointer back to the press, and none of the pen's
// ink along the dragged path.
TEST_F(CanvasRepaintX11, APolygonEraserHeldShowsItsDashedClosedOutlineNotThePensInk) {
  StartOver();
  UseTool(TNormalPenMeta::MetaClassInfo(), 12);
  canvas_->CurrentDesignData().Formats()->SetEraserType(TEraserTypeEnum(4));
  canvas_->SetCommandType(tool::Eraser);
  screen_.moveTo(kLeft + 60, kTop + 220);
  screen_.press();
  for (const auto& [x, y] : {std::pair{120, 80}, std::pair{200, 80}, std::pair{240, 220}}) screen_.moveTo(kLeft + x, kTop + y);
  ASSERT_TRUE(screen_.waitUntil([&] {
    const TMouseData& mouse = canvas_->CurrentPen().mouse;
    return mouse.Pressed && mouse.ClientX == 240 && mouse.ClientY == 220;
  }));
  const Picture held = Settled();
  const Rect chord{kLeft + 80, kTop + 218, kLeft + 220, kTop + 223};
  const int dark = held.count(chord, 0x000000, 64);
  EXPECT_GT(dark, 20) << "no closing chord: " << screen_.saveRoot("polygon-eraser-held");
  EXPECT_LT(dark, chord.width()) << "dashed, not solid";
  EXPECT_EQ(held.count(kCanvas, kInk, 64), 0) << "the pen's ink: " << screen_.saveRoot("polygon-eraser-held");
  screen_.release();
  Settled();
}

// A writing-brush stroke that is over shows in no later paint of a pen's preview: not when the
// next stroke's points come from another class's protocol driving the brush (which never
// starts a brush region of its own), nor when the first stroke was released while the canvas
// was read-only (its flag set directly) and the next press starts a stroke of its own. Where
// the first stroke lay, the screen and a paint of the whole view show the page alone, while the
// second stroke is held and after it.
TEST_F(CanvasRepaintX11, ABrushStrokeThatIsOverShowsInNoLaterPreview) {
  struct Case {
    const char* name;
    bool releasedReadOnly;  // else released, undone, and the next stroke driven by a freehand pen
  };
  const Case cases[] = {{"driven-by-another-class", false}, {"released-read-only", true}};
  const Rect firstStroke{kLeft + 40, kTop + 80, kLeft + 200, kTop + 120};
  constexpr int kPen = 3;
  std::optional<PenClock> time;
  // A pen's stroke across the client row y, pressed and moved; whether the canvas followed it.
  const auto holdStroke = [&](int y) {
    PostPenStepped(*time, WM_PEN_LBUTTONDOWN, kPen, 60, y);
    for (int x = 75; x <= 180; x += 15) PostPenStepped(*time, WM_PEN_MOUSEMOVE, kPen, x, y, 1);
    const TMouseData* pen = canvas_->MouseDataList()->FindByPenId(kPen);
    return pen && pen->Pressed && pen->ClientX == 180 && pen->ClientY == y;
  };
  const auto lifted = [&] {
    const TMouseData* pen = canvas_->MouseDataList()->FindByPenId(kPen);
    return pen && !pen->Pressed;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    UseTool(TMaobiPenMeta::MetaClassInfo(), 16);
    time.reset();
    time.emplace();
    ASSERT_TRUE(holdStroke(100)) << screen_.saveRoot(std::string(c.name) + "-first");
    if (c.releasedReadOnly) {
      canvas_->ReadOnly = true;
      PostPenStepped(*time, WM_PEN_LBUTTONUP, kPen, 180, 100);
      ASSERT_TRUE(lifted());
      canvas_->ReadOnly = false;
    } else {
      PostPenStepped(*time, WM_PEN_LBUTTONUP, kPen, 180, 100);
      ASSERT_NO_FATAL_FAILURE(UndoTheStrokeAndDriveArtByAPlainPen());
    }
    ASSERT_TRUE(holdStroke(220)) << screen_.saveRoot(std::string(c.name) + "-second");
    const Picture held = Settled();
    const Picture wholeHeld = RepaintedWhole();
    EXPECT_EQ(Differences(held, wholeHeld, firstStroke), 0) << screen_.saveRoot(std::string(c.name) + "-held-whole");
    EXPECT_EQ(wholeHeld.count(firstStroke, 0xFFFFFF), firstStroke.width() * firstStroke.height())
        << "the first stroke in the preview: " << screen_.saveRoot(std::string(c.name) + "-held-whole");
    PostPenStepped(*time, WM_PEN_LBUTTONUP, kPen, 180, 220);
    ASSERT_TRUE(lifted());
    const Picture released = Settled();
    EXPECT_EQ(released.count(firstStroke, 0xFFFFFF), firstStroke.width() * firstStroke.height())
        << screen_.saveRoot(std::string(c.name) + "-released");
    EXPECT_TRUE(MatchesAWholePaint(released, std::string(c.name) + "-released"));
  }
}

// An art pen's object made from points a freehand pen's protocol gathered (the art class
// driven by another) shows its own stroke at its release and in a paint of the whole view, and
// nothing of the art stroke the pen made before it (released, undone).
TEST_F(CanvasRepaintX11, AnArtObjectDrivenByAnotherClassShowsItsOwnStroke) {
  struct Case {
    const char* name;
    const TMetaClass& (*cls)();
    float width;
  };
  const Case cases[] = {{"WritingBrush", &TMaobiPenMeta::MetaClassInfo, 16},
                        {"FlatBrush", &TPaibiPenMeta::MetaClassInfo, 12},
                        {"SoftPen", &TSoftPenMeta::MetaClassInfo, 10}};
  const Rect firstStroke{kLeft + 40, kTop + 80, kLeft + 200, kTop + 120};
  const Rect secondStroke{kLeft + 40, kTop + 200, kLeft + 200, kTop + 240};
  const auto inked = [](const Picture& shown, const Rect& where) {
    return where.width() * where.height() - shown.count(where, 0xFFFFFF, 8);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    UseTool(c.cls(), c.width);
    PenClock time;
    DragPenStepped(time, 3, 60, 100, 180, 100, 8);
    ASSERT_NO_FATAL_FAILURE(UndoTheStrokeAndDriveArtByAPlainPen());
    DragPenStepped(time, 3, 60, 220, 180, 220, 8);
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == 2; }));
    const Picture released = Settled();
    EXPECT_GT(inked(released, secondStroke), 100) << "no ink: " << screen_.saveRoot(std::string(c.name) + "-released");
    EXPECT_EQ(inked(released, firstStroke), 0) << screen_.saveRoot(std::string(c.name) + "-released");
    EXPECT_TRUE(MatchesAWholePaint(released, std::string(c.name) + "-released"));
    const Picture whole = RepaintedWhole();
    EXPECT_GT(inked(whole, secondStroke), 100) << "no ink: " << screen_.saveRoot(std::string(c.name) + "-whole");
    EXPECT_EQ(inked(whole, firstStroke), 0) << screen_.saveRoot(std::string(c.name) + "-whole");
  }
}

// A writing-brush stroke held halfway by one pen keeps showing whole while another pen drags a
// rectangle's preview across it (each paint renders the page under the brush's preview).
TEST_F(CanvasRepaintX11, AHeldBrushStrokeShowsWholeWhileAnotherPensPreviewCrossesIt) {
  StartOver();
  const MultiPenModeOn modeOn;
  UseTool(TMaobiPenMeta::MetaClassInfo(), 16);
  TRuvoDesignData& pen3 = canvas_->PenStates().Designs().GetItem(3);
  pen3.InsertTemplate()->MetaClass = &TRectangleMeta::MetaClassInfo();
  pen3.InsertTemplate()->DesignClass = &TRectangleMeta::MetaClassInfo();
  PenClock time;
  PostPenStepped(time, WM_PEN_LBUTTONDOWN, 2, 60, 150);
  for (int x = 75; x <= 180; x += 15) PostPenStepped(time, WM_PEN_MOUSEMOVE, 2, x, 150, 1);
  Settled();
  // Whether the brush's ink crosses the client column x about the stroke.
  const auto brushAt = [&](int x) {
    const Rect column{kLeft + x, kTop + 140, kLeft + x + 1, kTop + 160};
    return screen_.count(column, 0xFFFFFF, 8) < column.height();
  };
  const std::vector<int> inkedXs{80, 110, 140, 170};
  for (int x : inkedXs) ASSERT_TRUE(brushAt(x)) << x << ": " << screen_.saveRoot("brush-held");
  PostPen(*canvas_, WM_PEN_LBUTTONDOWN, 3, 90, 110);
  for (int step = 1; step <= 4; ++step) PostPen(*canvas_, WM_PEN_MOUSEMOVE, 3, 90 + step * 25, 110 + step * 20, 1);
  Settled();
  for (int x : inkedXs) EXPECT_TRUE(brushAt(x)) << x << ": " << screen_.saveRoot("brush-crossed");
  EXPECT_TRUE(ErasedAt(150, 170)) << "the rectangle is not filled";
  PostPen(*canvas_, WM_PEN_LBUTTONUP, 3, 190, 190);
  PostPen(*canvas_, WM_PEN_LBUTTONUP, 2, 180, 150);
  Settled();
}

// While one pen drags a rubber band, another pen's selection keeps its frame, also through a
// paint of the whole view; the band's pen shows its band.
TEST_F(CanvasRepaintX11, AnotherPensSelectionKeepsItsFrameWhileOnePenDragsABand) {
  StartOver();
  const TContainer* selected = DrawASelectedRectangle();
  ASSERT_NE(selected, nullptr);
  const Picture framed = Settled();
  const MultiPenModeOn modeOn;
  PostPen(*canvas_, WM_PEN_LBUTTONDOWN, 3, 250, 150);
  // The first move starts the band; the next ones stretch it.
  platform::win::PostMessage(canvas_->Handle(), WM_PEN_MOUSEMOVE, platform::win::MakeWParam(1, 3),
                             platform::win::MakeLParam(255, 160));
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->CommandType() == cmd::RubberBand; }));
  for (int step = 1; step <= 3; ++step) PostPen(*canvas_, WM_PEN_MOUSEMOVE, 3, 250 + step * 10, 150 + step * 30, 1);
  // A third pen hovers: the next paint renders the page anew rather than over the page cached
  // for the band.
  platform::win::PostMessage(canvas_->Handle(), WM_PEN_MOUSEMOVE, platform::win::MakeWParam(0, 5),
                             platform::win::MakeLParam(350, 250));
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->CurrentPen().mouse.PenId == 5; }));
  const Picture banded = RepaintedWhole();
  // The rectangle with its frame's outline, handles and buttons shows as before the band.
  const Rect frameArea{kLeft + 20, kTop + 40, kLeft + 245, kTop + 260};
  EXPECT_EQ(Differences(framed, banded, frameArea), 0) << "the other pen's frame: " << screen_.saveRoot("band-whole");
  EXPECT_GT(Differences(framed, banded, {kLeft + 245, kTop + 145, kLeft + 285, kTop + 245}), 20) << "the band shows";
  PostPen(*canvas_, WM_PEN_LBUTTONUP, 3, 280, 240);
  Settled();
}

// A pen message posted to the canvas and handled: a press once the pen is down, a move once
// the canvas has its point, a release once the pen is up (whatever the tool does with it).
void PostPenHandled(TRuvoCustomImage& canvas, platform::x11::testing::Display& screen, platform::win::UINT msg,
                    int penId, int x, int y) {
  platform::win::PostMessage(canvas.Handle(), msg, platform::win::MakeWParam(msg == WM_PEN_MOUSEMOVE ? 1 : 0, penId),
                             platform::win::MakeLParam(x, y));
  EXPECT_TRUE(screen.waitUntil([&] {
    const TMouseData* mouse = canvas.MouseDataList()->FindByPenId(penId);
    if (!mouse) return false;
    if (msg == WM_PEN_LBUTTONUP) return !mouse->Pressed;
    return mouse->Pressed && mouse->ClientX == x && mouse->ClientY == y;
  })) << msg << " of pen " << penId << " at " << x << "," << y;
}

// In multi-pen mode a pen's drag of the selection, or its rubber band, is its own: another pen
// (of a lower id) tapping elsewhere meanwhile ends nothing. The drag goes on to where its pen
// lifts, shows so, and one undo takes the whole drag back. An undo while the other pen rests on
// the board ends the drag first, and takes it back.
TEST_F(CanvasRepaintX11, AnotherPensTapLeavesAPensDragGoing) {
  enum class Grip { Edge, StretchHandle, Band };
  struct Row {
    const char* name;
    Grip grip;
    std::uint8_t dragType;
    bool undoWhileTheOtherRests = false;
  };
  const Row rows[] = {
      {"move", Grip::Edge, cmd::Move},
      {"stretch", Grip::StretchHandle, cmd::Stretch},
      {"band", Grip::Band, cmd::RubberBand},
      {"move-undone", Grip::Edge, cmd::Move, true},
  };
  constexpr int kDragging = 3, kTapping = 2, dx = 50, dy = 30;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StartOver();
    const TContainer* selected = DrawASelectedRectangle();
    ASSERT_NE(selected, nullptr);
    const TContainer& object = *selected;
    const int count = canvas_->Graphic()->CurrentConts()->Count();
    const gp::RectF placed = object.Meta()->PaintPoints()->GetBounds(-1);
    // The selection is each pen's: the dragging pen's own band selects the rectangle.
    canvas_->Graphic()->ClearSelection();
    canvas_->SetCommandType(tool::Select);
    Settled();
    const MultiPenModeOn modeOn;
    if (row.grip != Grip::Band) {
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONDOWN, kDragging, 30, 50);
      for (int step = 1; step <= 4; ++step)
        PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kDragging, 30 + step * 58, 50 + step * 53);
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kDragging, 262, 262);
      ASSERT_EQ(canvas_->Graphic()->Selection().Count(), 1);
      canvas_->Invalidate();
      Settled();
    }
    gp::PointF grip{60, 150};
    if (row.grip == Grip::StretchHandle)
      grip = canvas_->Graphic()->Selection().Frame()->ShownPoints()->GetPointAt(TStretchRotatePoints::kStretchHandle);
    if (row.grip == Grip::Band) grip = {30, 50};
    const int x0 = int(std::lround(grip.X)), y0 = int(std::lround(grip.Y));
    PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONDOWN, kDragging, x0, y0);
    for (int step = 1; step <= 2; ++step) PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kDragging, x0 + step * 10, y0 + step * 6);
    ASSERT_EQ(canvas_->CommandType(), row.dragType);
    const gp::RectF halfway = object.Meta()->PaintPoints()->GetBounds(-1);
    const auto atPlace = [&] {
      const gp::RectF r = object.Meta()->PaintPoints()->GetBounds(-1);
      return r.X == placed.X && r.Y == placed.Y && r.Width == placed.Width && r.Height == placed.Height;
    };
    PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONDOWN, kTapping, 330, 240);
    if (row.undoWhileTheOtherRests) {
      PostUndo();
      ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() != count || atPlace(); }));
      ASSERT_EQ(canvas_->Graphic()->CurrentConts()->Count(), count) << "the undo took back the rectangle";
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kTapping, 330, 240);
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kDragging, x0 + dx, y0 + dy);
      EXPECT_TRUE(atPlace());
      EXPECT_TRUE(MatchesAWholePaint(Settled(), std::string(row.name) + "-undone"));
      continue;
    }
    PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kTapping, 330, 240);
    EXPECT_EQ(canvas_->CommandType(), row.dragType) << "the tap ended the drag";
    if (row.grip == Grip::Band) {
      // The band reaches round the rectangle.
      PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kDragging, 150, 150);
      PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kDragging, 260, 260);
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kDragging, 260, 260);
      const Picture released = Settled();
      EXPECT_EQ(canvas_->Graphic()->Selection().Count(), 1) << "the band selected nothing";
      EXPECT_TRUE(MatchesAWholePaint(released, std::string(row.name) + "-released"));
      continue;
    }
    for (int step = 3; step <= 5; ++step) PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kDragging, x0 + step * 10, y0 + step * 6);
    PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kDragging, x0 + dx, y0 + dy);
    const Picture released = Settled();
    const gp::RectF now = object.Meta()->PaintPoints()->GetBounds(-1);
    if (row.grip == Grip::Edge) {
      EXPECT_FLOAT_EQ(now.X - placed.X, dx);
      EXPECT_FLOAT_EQ(now.Y - placed.Y, dy);
      // The filled rectangle shows where it went, and not where it was.
      EXPECT_FALSE(ErasedAt(150, 200)) << screen_.saveRoot("moved-on");
      EXPECT_TRUE(ErasedAt(85, 100)) << screen_.saveRoot("moved-on");
    } else {
      EXPECT_GT(now.Width, halfway.Width) << "the stretch stopped at the tap";
      EXPECT_GT(now.Height, halfway.Height) << "the stretch stopped at the tap";
    }
    EXPECT_TRUE(MatchesAWholePaint(released, std::string(row.name) + "-released"));
    // One undo takes back the drag, all of it: the rectangle stays, where it was.
    PostUndo();
    ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() != count || atPlace(); }));
    ASSERT_EQ(canvas_->Graphic()->CurrentConts()->Count(), count) << "the undo took back the rectangle";
    const gp::RectF undone = object.Meta()->PaintPoints()->GetBounds(-1);
    EXPECT_FLOAT_EQ(undone.X, placed.X);
    EXPECT_FLOAT_EQ(undone.Y, placed.Y);
    EXPECT_FLOAT_EQ(undone.Width, placed.Width);
    EXPECT_FLOAT_EQ(undone.Height, placed.Height);
    EXPECT_TRUE(MatchesAWholePaint(Settled(), std::string(row.name) + "-undone"));
  }
}

// In multi-pen mode a pen that pressed during another pen's move and lifts after it started
// nothing, and its release ends nothing either: the type the move left current (the selection's)
// sees no release without its press, and the view is not painted again (a mark shown behind the
// canvas's back, away from the selection, stays).
TEST_F(CanvasRepaintX11, APenThatPressedDuringAnotherPensMoveLiftsAfterItWithoutARelease) {
  constexpr int kDragging = 3, kTapping = 2;
  constexpr Rect kMark{kLeft + 20, kTop + 270, kLeft + 40, kTop + 290};
  StartOver();
  ASSERT_NE(DrawASelectedRectangle(), nullptr);
  const MultiPenModeOn modeOn;
  PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONDOWN, kDragging, 60, 150);
  for (int step = 1; step <= 3; ++step) PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kDragging, 60 + step * 10, 150 + step * 6);
  ASSERT_EQ(canvas_->CommandType(), cmd::Move);
  PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONDOWN, kTapping, 330, 240);
  PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kDragging, 90, 168);
  const std::uint8_t after = canvas_->CommandType();
  ASSERT_NE(after, cmd::Move);
  ShowMarkUnpainted(kMark);
  PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kTapping, 335, 245);
  PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kTapping, 335, 245);
  Settled();
  EXPECT_TRUE(MarkShownWhole(kMark)) << "the other pen's release painted the view again; " << screen_.saveRoot("tap-released");
  EXPECT_EQ(canvas_->CommandType(), after);
}

// In multi-pen mode, while one pen drags out a rectangle, another pen draws a stroke across it;
// while one pen moves the selection, another taps aside (the next paint is that pen's). Once
// the first pen has gone back and lifted, nothing of where its preview or the selection were in
// between stays on the screen.
TEST_F(CanvasRepaintX11, AnotherPensPaintLeavesNoTraceOfAPensPreviewOrDrag) {
  enum class Drag { Rectangle, Selection };
  constexpr int kDragging = 3, kOther = 2;
  for (Drag drag : {Drag::Rectangle, Drag::Selection}) {
    const std::string name = drag == Drag::Rectangle ? "rectangle" : "selection";
    SCOPED_TRACE(name);
    StartOver();
    if (drag == Drag::Selection) {
      ASSERT_NE(DrawASelectedRectangle(), nullptr);
      canvas_->Graphic()->ClearSelection();
    }
    UseTool(TNormalPenMeta::MetaClassInfo(), 5);
    const MultiPenModeOn modeOn;
    int x0 = 60, y0 = 80;
    if (drag == Drag::Rectangle) {
      TRuvoDesignData& pen = canvas_->PenStates().Designs().GetItem(kDragging);
      pen.InsertTemplate()->MetaClass = &TRectangleMeta::MetaClassInfo();
      pen.InsertTemplate()->DesignClass = &TRectangleMeta::MetaClassInfo();
    } else {
      // The dragging pen's band selects the rectangle; it is pressed at its left edge.
      canvas_->SetCommandType(tool::Select);
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONDOWN, kDragging, 30, 50);
      for (int step = 1; step <= 4; ++step)
        PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kDragging, 30 + step * 58, 50 + step * 53);
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kDragging, 262, 262);
      ASSERT_EQ(canvas_->Graphic()->Selection().Count(), 1);
      y0 = 150;
    }
    Settled();
    // Out far, then the other pen, then back near the start.
    PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONDOWN, kDragging, x0, y0);
    for (int step = 1; step <= 4; ++step)
      PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kDragging, x0 + step * 40, y0 + step * 15);
    Settled();
    if (drag == Drag::Rectangle) {
      // Across the preview's far edge.
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONDOWN, kOther, 40, 110);
      for (int x = 80; x <= 360; x += 40) PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kOther, x, 110);
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kOther, 360, 110);
    } else {
      ASSERT_EQ(canvas_->CommandType(), cmd::Move);
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONDOWN, kOther, 330, 240);
      PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kOther, 330, 240);
    }
    Settled();
    for (int step = 3; step >= 1; --step)
      PostPenHandled(*canvas_, screen_, WM_PEN_MOUSEMOVE, kDragging, x0 + step * 40 - 20, y0 + step * 5);
    PostPenHandled(*canvas_, screen_, WM_PEN_LBUTTONUP, kDragging, x0 + 10, y0 + 5);
    EXPECT_TRUE(MatchesAWholePaint(Settled(), name + "-released"));
  }
}

// A move of a locked object a host vetoes takes back nothing: the object made just before stays.
TEST_F(CanvasRepaintX11, AVetoedMoveOfALockedObjectLeavesTheEditBeforeIt) {
  StartOver();
  ASSERT_NE(DrawASelectedRectangle(), nullptr);
  canvas_->Graphic()->LockSelection();
  UseTool(TRectangleMeta::MetaClassInfo(), 5);
  const int count = canvas_->Graphic()->CurrentConts()->Count() + 1;
  screen_.drag(kLeft + 260, kTop + 180, kLeft + 300, kTop + 240, 4);
  ASSERT_TRUE(screen_.waitUntil([&] { return canvas_->Graphic()->CurrentConts()->Count() == count; }));
  int asked = 0;
  canvas_->OnAfterSelsOffset = [&](platform::TObject*, bool& needUndo) {
    ++asked;
    needUndo = true;
  };
  canvas_->SetCommandType(tool::Select);
  Settled();
  screen_.drag(kLeft + 60, kTop + 150, kLeft + 110, kTop + 180, 4);
  ASSERT_TRUE(screen_.waitUntil([&] { return asked == 1; })) << "the drag was no move";
  Settled();
  EXPECT_EQ(canvas_->Graphic()->CurrentConts()->Count(), count);
  EXPECT_TRUE(InkAt(260, 210)) << screen_.saveRoot("vetoed-locked-move");
}

}  // namespace
}  // namespace repaint_x11
}  // namespace boardctrl
