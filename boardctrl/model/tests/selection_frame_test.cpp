#include "boardctrl/model/selection_frame.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/selection.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/screen_object.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;

constexpr float kPi = std::numbers::pi_v<float>;

// A frame placed on the rectangle turned by the angle about its centre.
void Place(TStretchRotatePoints& frame, gp::RectF rect, float angle = 0) {
  zorv::TZorvQuadRightAngle quad;
  quad.SetRect(rect);
  quad.RotateAboutPoint({rect.X + rect.Width / 2, rect.Y + rect.Height / 2}, angle);
  frame.RotationAngle = angle;
  frame.SetFrame(quad, TRotateCentre::Hide);
}

gp::PointF Shown(const TStretchRotatePoints& frame, int index) { return frame.ShownPoints()->GetPointAt(index); }

// Every opaque pixel of the control-point picture is in the bitmap with its top-left there.
bool ShowsPicture(const gp::Bitmap& bitmap, int id, gp::PointF topLeft) {
  const zorv::TZorvBitmap& picture = GetControlPointImage().GetImage(id);
  const int left = static_cast<int>(std::nearbyint(topLeft.X)), top = static_cast<int>(std::nearbyint(topLeft.Y));
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const gp::ARGB colour = picture.pixel(x, y);
      if (colour >> 24 != 0xFF) continue;
      if (bitmap.pixel(left + x, top + y) != colour) return false;
    }
  return true;
}

// One of the colours is within a pixel of the point.
bool NearColour(const gp::Bitmap& bitmap, gp::PointF at, std::initializer_list<gp::ARGB> colours) {
  const int cx = static_cast<int>(std::lround(at.X)), cy = static_cast<int>(std::lround(at.Y));
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x)
      for (gp::ARGB colour : colours)
        if (bitmap.pixel(x, y) == colour) return true;
  return false;
}

TEST(SelectionFrame, ResizeHandleCursorFollowsTheTurnOfTheFrame) {
  // Unturned, the edges meeting at the bottom-right corner run up (3 pi / 2) and right (0):
  // half way between is 135 degrees, the NW-SE cursor. Turning the frame turns the cursor.
  struct Row {
    float angle;
    int cursor;
  };
  const Row rows[] = {{0, 302}, {kPi / 4, 300}, {kPi / 2, 303}, {kPi, 302}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.angle);
    TStretchRotatePoints frame;
    Place(frame, {100, 100, 80, 60}, row.angle);
    const gp::PointF handle = Shown(frame, TStretchRotatePoints::kStretchHandle);
    EXPECT_EQ(frame.MouseDown(TFrameSelectionState{}, handle.X + 3, handle.Y - 3), row.cursor);
    EXPECT_TRUE(frame.HandleHit);
    EXPECT_EQ(frame.GrabbedHandle, TStretchRotatePoints::kStretchHandle);
    EXPECT_EQ(frame.GetHitOperation(), kOpStretch);
  }
}

TEST(SelectionFrame, AFrameThatIsNoNumbersHitsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const gp::RectF rect : {gp::RectF{nan, 100, 80, 60}, gp::RectF{100, 100, inf, 60}}) {
    TStretchRotatePoints frame;
    Place(frame, rect);
    ASSERT_TRUE(frame.IsPlaced());
    for (const gp::PointF at : {gp::PointF{0, 0}, gp::PointF{140, 130}, gp::PointF{-5000, 9000}}) {
      EXPECT_EQ(frame.MouseDown(TFrameSelectionState{}, at.X, at.Y), vcl::crDefault);
      EXPECT_FALSE(frame.HandleHit) << at.X << "," << at.Y;
      EXPECT_NE(frame.GetHitOperation(), kOpRotate);
      EXPECT_NE(frame.GetHitOperation(), kOpStretch);
    }
  }
}

TEST(SelectionFrame, LockedFrameAnswersOnlyItsButtons) {
  TStretchRotatePoints frame;
  Place(frame, {100, 100, 80, 60});
  const TFrameSelectionState locked{1, true, false};
  EXPECT_EQ(frame.MouseDown(locked, 180, 160), vcl::crDefault) << "no resize handle";
  EXPECT_FALSE(frame.HandleHit);
  // The menu button stands 16 pixels beyond the top-right corner along the top edge, the
  // lock button after it (the width of picture 148 plus 8 further), the group button 16
  // pixels below the bottom edge a quarter of the width from the left.
  struct Row {
    gp::PointF at;
    int operation;
  };
  const Row rows[] = {{{196, 100}, kOpMenu}, {{220, 124}, kOpMenu}, {{221, 100}, kOpLock}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.operation);
    EXPECT_EQ(frame.MouseDown(locked, row.at.X, row.at.Y), vcl::crHandPoint);
    EXPECT_TRUE(frame.HandleHit);
    EXPECT_EQ(frame.GetHitOperation(), row.operation);
  }
  EXPECT_EQ(frame.MouseDown({1, false, false}, 120, 176), vcl::crHandPoint);
  EXPECT_EQ(frame.GetHitOperation(), kOpGroup);
  frame.MouseDown({0, false, false}, 120, 176);
  EXPECT_FALSE(frame.HandleHit) << "no group button without a group state";
  frame.MouseDown(locked, 120, 176);
  EXPECT_FALSE(frame.HandleHit) << "a locked group shows no group button, so none answers";
  // The link button is offered only for a selection with a link.
  const gp::PointF link{246 + 2, 100 + 2};
  frame.MouseDown(locked, link.X, link.Y);
  EXPECT_FALSE(frame.HandleHit);
  EXPECT_EQ(frame.MouseDown({0, false, true}, link.X, link.Y), vcl::crHandPoint);
  EXPECT_EQ(frame.GetHitOperation(), kOpLink);
}

TEST(SelectionFrame, RotateHandleShowsTheRotateCentreUntilTheFrameIsPlacedAgain) {
  TStretchRotatePoints frame;
  Place(frame, {100, 100, 80, 60});
  // 28 pixels above the middle of the top edge.
  EXPECT_EQ(Shown(frame, TStretchRotatePoints::kRotateHandle).X, 140);
  EXPECT_EQ(Shown(frame, TStretchRotatePoints::kRotateHandle).Y, 72);
  gp::Bitmap scratch(1, 1);
  gp::Graphics graphics(scratch);
  frame.Draw(graphics, {}, 0x00C8, false);  // drawn without the rotate handle
  EXPECT_EQ(frame.MouseDown(TFrameSelectionState{}, 140, 72), vcl::crDefault);
  EXPECT_FALSE(frame.HandleHit);
  frame.Draw(graphics, {}, 0x00F8, false);
  EXPECT_EQ(frame.MouseDown(TFrameSelectionState{}, 140, 72), 312);
  EXPECT_EQ(frame.GetHitOperation(), kOpRotate);
  EXPECT_TRUE(frame.ShowRotateCenter());
  zorv::TZorvQuadRightAngle quad;
  quad.SetRect({100, 100, 80, 60});
  frame.SetFrame(quad, TRotateCentre::Keep);
  EXPECT_TRUE(frame.ShowRotateCenter());
  frame.SetFrame(quad, TRotateCentre::Hide);
  EXPECT_FALSE(frame.ShowRotateCenter());
}

// A selection far off the surface (points from a file, a paste or a recogniser can be huge)
// draws nothing there instead of failing the paint.
TEST(SelectionFrame, AFrameFarOffTheSurfaceDrawsWithoutFailing) {
  for (const float far : {2e9f, -2e9f, 3e38f}) {
    TStretchRotatePoints frame;
    Place(frame, {far, far, 80, 60});
    gp::Bitmap bitmap(64, 64);
    gp::Graphics graphics(bitmap);
    EXPECT_NO_THROW(frame.Draw(graphics, {1, false, true}, 0x00F8, true)) << far;
    EXPECT_NO_THROW(frame.Draw(graphics, {0, true, true}, 0x00F8, false)) << far;
  }
}

TEST(SelectionFrame, ButtonsAreHitBeforeHandles) {
  TStretchRotatePoints frame;
  Place(frame, {100, 100, 80, 10});  // so flat that the menu button reaches the resize handle
  EXPECT_EQ(frame.MouseDown(TFrameSelectionState{}, 196, 110), vcl::crHandPoint);
  EXPECT_EQ(frame.GrabbedHandle, TStretchRotatePoints::kMenuButton);
  EXPECT_EQ(frame.GetHitOperation(), kOpMenu);
  EXPECT_EQ(frame.MouseDown(TFrameSelectionState{}, 190, 110), 302);
}

TEST(SelectionFrame, ZoomScalesWhatIsShownAndHit) {
  TStretchRotatePoints frame;
  Place(frame, {100, 100, 80, 60});
  frame.SetZoomRate(2);
  EXPECT_EQ(Shown(frame, 4).X, 360);
  EXPECT_EQ(Shown(frame, 4).Y, 320);
  EXPECT_EQ(frame.PointsCanvas()->GetPointAt(4).X, 180);
  EXPECT_EQ(frame.MouseDown(TFrameSelectionState{}, 180, 160), 302) << "page points are hit where they are shown";
  frame.Offset(10, -10);
  EXPECT_EQ(Shown(frame, 4).X, 380);
  EXPECT_EQ(Shown(frame, 4).Y, 300);
  // An interactive zoom or turn moves the shown points only.
  frame.ScaleBy({100, 90}, 0.5f);
  EXPECT_EQ(Shown(frame, 4).X, 290);
  EXPECT_EQ(frame.PointsCanvas()->GetPointAt(4).X, 190);
  frame.SetZoomRate(1);
  frame.Rotate({150, 120}, kPi);
  EXPECT_NEAR(Shown(frame, 4).X, 110, 1e-3);
  EXPECT_NEAR(Shown(frame, 4).Y, 90, 1e-3);
  EXPECT_NEAR(frame.RotationAngle, kPi, 1e-6);
  EXPECT_EQ(frame.PointsCanvas()->GetPointAt(4).X, 190);
  EXPECT_NEAR(frame.GetCentre().X, 150, 1e-3);
}

TEST(SelectionFrame, RotatePointIsTheBoundsCentreOnThePage) {
  TStretchRotatePoints frame;
  EXPECT_EQ(frame.GetRotatePoint().X, 0) << "not placed yet";
  Place(frame, {100, 100, 80, 60});
  frame.SetZoomRate(2);
  // Page coordinates whatever the zoom, and unmoved by a turn about itself.
  EXPECT_EQ(frame.GetRotatePoint().X, 140);
  EXPECT_EQ(frame.GetRotatePoint().Y, 130);
  frame.Rotate(frame.GetRotatePoint(), kPi / 3);
  EXPECT_EQ(frame.GetRotatePoint().X, 140);
  EXPECT_NEAR(frame.GetCentre().X, 280, 1e-3);
  EXPECT_NEAR(frame.GetCentre().Y, 260, 1e-3);
}

TEST(SelectionFrame, StretchMeasuresFromTheTopAndLeftEdges) {
  // The frame spans (100, 100) to (200, 160): 100 wide, 60 high.
  struct Row {
    const char* name;
    TStretchAspect aspect;
    gp::PointF mouse;
    bool accepted;
    float rate1, rate2;
  };
  const float diagonalRate = std::hypot(200.0f, 60.0f) / std::hypot(100.0f, 60.0f);
  const Row rows[] = {
      {"twice the size", TStretchAspect::Free, {300, 220}, true, 2, 2},
      {"half the width", TStretchAspect::Free, {150, 160}, true, 1, 0.5f},
      {"past the left edge: mirrored", TStretchAspect::Free, {0, 220}, true, 2, -1},
      {"above the top edge: mirrored", TStretchAspect::Free, {300, 40}, true, -1, 2},
      {"past both", TStretchAspect::Free, {0, 40}, true, -1, -1},
      {"on the top edge", TStretchAspect::Free, {150, 100.5f}, false, 0, 0},
      {"on the left edge", TStretchAspect::Free, {100.5f, 150}, false, 0, 0},
      {"keeping the aspect: turned onto the diagonal", TStretchAspect::Keep, {300, 160}, true, diagonalRate,
       diagonalRate},
      {"keeping the aspect at the top-left corner", TStretchAspect::Keep, {100.5f, 100.5f}, false, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TStretchRotatePoints frame;
    Place(frame, {100, 100, 100, 60});
    zorv::TZorvLineF line1, line2;
    float rate1 = 0, rate2 = 0;
    ASSERT_EQ(frame.CalcStretch(row.aspect, row.mouse, line1, rate1, line2, rate2), row.accepted);
    EXPECT_EQ(frame.GrabbedHandle, TStretchRotatePoints::kStretchHandle);
    if (!row.accepted) continue;
    EXPECT_NEAR(rate1, row.rate1, 1e-4);
    EXPECT_NEAR(rate2, row.rate2, 1e-4);
    EXPECT_EQ(line1.GetOriginPoint().X, 100);
    EXPECT_EQ(line1.GetDirectionPoint().X, 200);
    EXPECT_EQ(line1.GetDirectionPoint().Y, 100);
    EXPECT_EQ(line2.GetDirectionPoint().X, 100);
    EXPECT_EQ(line2.GetDirectionPoint().Y, 160);
  }
  TStretchRotatePoints unplaced;
  zorv::TZorvLineF line1, line2;
  float rate1 = 0, rate2 = 0;
  EXPECT_FALSE(unplaced.CalcStretch(TStretchAspect::Free, {50, 50}, line1, rate1, line2, rate2));
  TStretchRotatePoints flat;
  Place(flat, {100, 100, 100, 0});
  EXPECT_FALSE(flat.CalcStretch(TStretchAspect::Free, {300, 220}, line1, rate1, line2, rate2));
}

class SelectionFrameOnPage : public BoardTest {
 protected:
  SelectionFrameOnPage() {
    DesignData().Formats()->BrushEx()->SetSolidColor(0xFF4080D0);
    DesignData().CurrentPenData->GetPen()->SetWidth(2);
  }
  TContainer& Box(gp::PointF from, gp::PointF to) { return Create("TTestPathMeta", {from, to}); }
  TContainer& Group() {
    auto group = std::make_unique<TContainer>();
    group->ChildConts()->AddList(Page());
    group->EnsureBounds();
    TContainer& result = *group;
    Page().Add(std::move(group));
    return result;
  }
  static gp::RectF Bounds(const TContainer& container) { return container.BoundsQuad().GetBounds().GetRectF(); }
  static void ExpectBounds(const TContainer& container, gp::RectF expected) {
    const gp::RectF b = Bounds(container);
    EXPECT_NEAR(b.X, expected.X, 0.01);
    EXPECT_NEAR(b.Y, expected.Y, 0.01);
    EXPECT_NEAR(b.Width, expected.Width, 0.01);
    EXPECT_NEAR(b.Height, expected.Height, 0.01);
  }
};

TEST_F(SelectionFrameOnPage, FrameIsDrawnWithItsHandlesAndButtons) {
  constexpr gp::ARGB kGrey = 0xFF808080;
  const float angle = 0.3f;
  const float c = std::cos(angle), s = std::sin(angle);
  struct Row {
    const char* name;
    std::function<void()> select;
    bool locked;
    int groupPicture;  // 0: no group button
    bool link;
  };
  const Row rows[] = {
      {"a turned rectangle with a link",
       [&] {
         TContainer& box = Box({100, 100}, {220, 180});
         box.Rotate({160, 140}, angle);
         box.Prop()->UrlType = cutWebsite;
         box.Prop()->UrlValueWebsite = "https://example.org/";
         Selection().Select({&box});
       },
       false, 0, true},
      {"a turned rectangle, locked",
       [&] {
         TContainer& box = Box({100, 100}, {220, 180});
         box.Rotate({160, 140}, angle);
         box.Prop()->Locked = true;
         Selection().Select({&box});
       },
       true, 0, false},
      {"a turned group",
       [&] {
         Box({100, 100}, {150, 180});
         Box({170, 100}, {220, 180});
         TContainer& group = Group();
         group.Rotate({160, 140}, angle);
         Selection().Select({&group});
       },
       false, 153, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Selection().Clear();
    Page().Clear();
    row.select();
    const gp::Bitmap bitmap = Selection().Render(360, 300, kGrey);
    SavePicture(bitmap, std::string("selection_frame_") + (row.locked ? "locked" : row.groupPicture ? "group" : "link"));

    // The frame is the turned rectangle (100, 100, 120, 80) about (160, 140).
    auto turned = [&](float x, float y) {
      const float dx = x - 160, dy = y - 140;
      return gp::PointF{160 + dx * c - dy * s, 140 + dx * s + dy * c};
    };
    const gp::PointF topRight = turned(220, 100), bottomRight = turned(220, 180);
    EXPECT_TRUE(NearColour(bitmap, turned(220, 140), {0xFF000000, 0xFF00FFFF})) << "the outline, black on cyan";
    EXPECT_TRUE(NearColour(bitmap, turned(100, 120), {0xFF000000, 0xFF00FFFF}));
    const gp::PointF rotateHandle = turned(160, 72);
    const gp::PointF rotateLine = turned(160, 94);
    const gp::ARGB handle = bitmap.pixel(static_cast<int>(rotateHandle.X), static_cast<int>(rotateHandle.Y));
    const gp::ARGB stretch = bitmap.pixel(static_cast<int>(bottomRight.X + 10 * c - 10 * s),
                                          static_cast<int>(bottomRight.Y + 10 * s + 10 * c));
    if (row.locked) {
      EXPECT_EQ(handle, kGrey) << "no rotate handle";
      EXPECT_EQ(stretch, kGrey) << "no resize handle";
      EXPECT_FALSE(NearColour(bitmap, rotateLine, {0xFF000000, 0xFFFFFFFF}));
    } else {
      EXPECT_GT((handle >> 8) & 0xFF, (handle >> 16) & 0xFF) << "the green rotate handle";
      EXPECT_TRUE(NearColour(bitmap, rotateLine, {0xFF000000, 0xFFFFFFFF})) << "the line to the rotate handle";
      EXPECT_GT(stretch & 0xFF, 0x80u) << "the white resize handle";
    }
    // Buttons: the menu 16 pixels beyond the top-right corner along the top edge, the lock
    // 25 further right, the link 25 further still; the group 16 below the bottom edge.
    const gp::PointF menu{topRight.X + 16 * c, topRight.Y + 16 * s};
    const gp::PointF lock{menu.X + 25, menu.Y};
    const gp::PointF link{lock.X + 25, lock.Y};
    const gp::PointF quarterBottom = turned(130, 180);
    const gp::PointF group{quarterBottom.X - 16 * s, quarterBottom.Y + 16 * c};
    EXPECT_TRUE(ShowsPicture(bitmap, 155, menu));
    EXPECT_EQ(ShowsPicture(bitmap, 156, lock), row.locked);
    EXPECT_EQ(ShowsPicture(bitmap, 157, lock), !row.locked);
    EXPECT_EQ(ShowsPicture(bitmap, 151, link), row.link);
    EXPECT_EQ(ShowsPicture(bitmap, 153, group), row.groupPicture == 153);
    EXPECT_FALSE(ShowsPicture(bitmap, 154, group));
  }
  // Two rectangles can be grouped.
  Selection().Clear();
  Page().Clear();
  TContainer& a = Box({100, 100}, {150, 180});
  TContainer& b = Box({170, 100}, {220, 180});
  Selection().Select({&a, &b});
  const gp::Bitmap bitmap = Selection().Render(360, 300, kGrey);
  EXPECT_TRUE(ShowsPicture(bitmap, 154, {130, 196}));
}

TEST_F(SelectionFrameOnPage, StretchDragZoomsTheSelectionAndMirrorsPastTheEdge) {
  for (float zoom : {1.0f, 2.0f}) {
    SCOPED_TRACE(zoom);
    Selection().Clear();
    Page().Clear();
    Selection().SetZoomRate(zoom);
    TContainer& a = Box({100, 100}, {140, 140});
    TContainer& b = Box({160, 120}, {200, 160});
    TContainer& unselected = Box({300, 300}, {320, 320});
    Selection().Select({&a, &b});
    // The frame spans (100, 100) to (200, 160); its resize handle is the bottom-right corner.
    EXPECT_EQ(Selection().Press({200, 160}), kOpStretch);
    EXPECT_TRUE(Selection().Move({300, 220}));
    ExpectBounds(a, {100, 100, 80, 80});
    ExpectBounds(b, {220, 140, 80, 80});
    EXPECT_FALSE(Selection().Move({100.2f, 220})) << "on the left edge: refused";
    ExpectBounds(a, {100, 100, 80, 80});
    // Each move zooms from the press: past the left edge the selection is mirrored.
    EXPECT_TRUE(Selection().Move({0, 220}));
    EXPECT_EQ(Selection().Release({0, 220}), kOpStretch);
    ExpectBounds(a, {60, 100, 40, 80});
    ExpectBounds(b, {0, 140, 40, 80});
    ExpectBounds(unselected, {300, 300, 20, 20});
    // The frame is fitted again around the result.
    EXPECT_NEAR(Selection().PageOfShown(0).X, 0, 0.01);
    EXPECT_NEAR(Selection().PageOfShown(4).Y, 220, 0.01);
    // The next drag starts from there.
    Selection().Drag(Selection().PageOfShown(4), {200, 340});
    ExpectBounds(a, {120, 100, 80, 160});
  }
}

TEST_F(SelectionFrameOnPage, CompassesKeepTheAspectOfAStretch) {
  for (const char* second : {"TTestPathMeta", "TTestCompassesMeta"}) {
    SCOPED_TRACE(second);
    Selection().Clear();
    Page().Clear();
    TContainer& box = Box({100, 100}, {200, 160});
    TContainer& inside = Create(second, {{120, 110}, {130, 120}});
    Selection().Select({&box, &inside});
    Selection().Drag({200, 160}, {300, 200});
    if (Selection().Current().HasCompasses()) {
      // Turned onto the diagonal, both sides grow alike.
      EXPECT_NEAR(Bounds(box).Width / 100, Bounds(box).Height / 60, 1e-3);
    } else {
      ExpectBounds(box, {100, 100, 200, 100});
    }
  }
}

TEST_F(SelectionFrameOnPage, RotateDragTurnsTheSelectionAndTheFrameKeepsTheTurn) {
  TContainer& a = Box({100, 100}, {140, 120});
  TContainer& b = Box({200, 100}, {240, 120});
  Selection().Select({&a, &b});
  // The frame spans (100, 100) to (240, 120): centre (170, 110), rotate handle 28 above the
  // top edge. A drag to the right of the centre turns everything a quarter clockwise.
  const gp::PointF handle = Selection().PageOfShown(TStretchRotatePoints::kRotateHandle);
  EXPECT_NEAR(handle.X, 170, 1e-3);
  EXPECT_NEAR(handle.Y, 72, 1e-3);
  EXPECT_EQ(Selection().Drag(handle, {250, 110}), kOpRotate);
  EXPECT_NEAR(a.GetDegree(), 90, 1e-3);
  EXPECT_NEAR(b.GetDegree(), 90, 1e-3);
  ExpectBounds(a, {160, 40, 20, 40});
  ExpectBounds(b, {160, 140, 20, 40});
  EXPECT_NEAR(Selection().Frame().RotationAngle, kPi / 2, 1e-4);
  // The frame is the turned box: from (180, 40) along its top edge to (180, 180).
  EXPECT_NEAR(Selection().PageOfShown(0).X, 180, 0.01);
  EXPECT_NEAR(Selection().PageOfShown(0).Y, 40, 0.01);
  EXPECT_NEAR(Selection().PageOfShown(2).Y, 180, 0.01);
  EXPECT_NEAR(Selection().Frame().FrameWidth(), 140, 0.01);
}

TEST_F(SelectionFrameOnPage, ButtonsReportTheirOperations) {
  TContainer& box = Box({100, 100}, {180, 160});
  box.Prop()->UrlType = cutWebsite;
  box.Prop()->UrlValueWebsite = "https://example.org/";
  Box({300, 300}, {320, 320});
  Box({330, 300}, {350, 320});
  TContainer& group = [&]() -> TContainer& {
    auto g = std::make_unique<TContainer>();
    g->ChildConts()->Add(Page().Extract(Page().GetCont(2)));
    g->ChildConts()->Add(Page().Extract(Page().GetCont(1)));
    g->EnsureBounds();
    TContainer& result = *g;
    Page().Add(std::move(g));
    return result;
  }();
  Selection().Select({&box});
  // Menu, lock and link right of the top-right corner (180, 100).
  EXPECT_EQ(Selection().Press({200, 104}), kOpMenu);
  Selection().Release({200, 104});
  EXPECT_EQ(Selection().Press({225, 104}), kOpLock);
  Selection().Release({225, 104});
  EXPECT_EQ(Selection().Press({250, 104}), kOpLink);
  Selection().Release({250, 104});
  EXPECT_EQ(Selection().Press({400, 400}), kOpNone);
  Selection().Release({400, 400});
  Selection().Select({&group});
  // The group spans (300, 300) to (350, 320): its button a quarter in, 16 below.
  EXPECT_EQ(Selection().Press({315, 340}), kOpGroup);
  Selection().Release({315, 340});
  EXPECT_EQ(Selection().Reported(), (std::vector<int>{kOpMenu, kOpLock, kOpLink, kOpGroup}));
}

TEST_F(SelectionFrameOnPage, LockedSelectionAnswersOnlyItsMenuAndPadlock) {
  // Both selections are framed by (100, 100) to (180, 160): the menu button 16 beyond the
  // top-right corner, the padlock after it, the group button's place a quarter in and 16 below.
  struct Row {
    const char* name;
    gp::PointF at;
    int operation;
    int cursor;
  };
  const Row rows[] = {
      {"the menu", {200, 104}, kOpMenu, vcl::crHandPoint},
      {"the padlock", {225, 104}, kOpLock, vcl::crHandPoint},
      {"the resize handle", {180, 160}, kOpNone, vcl::crDefault},
      {"the group button's place", {124, 180}, kOpNone, vcl::crDefault},
  };
  for (bool group : {false, true}) {
    Selection().Clear();
    Page().Clear();
    TContainer* locked = nullptr;
    if (group) {
      Box({100, 100}, {130, 160});
      Box({150, 100}, {180, 160});
      auto made = std::make_unique<TContainer>();
      made->ChildConts()->AddList(Page());
      made->EnsureBounds();
      locked = made.get();
      Page().Add(std::move(made));
    } else {
      locked = &Box({100, 100}, {180, 160});
    }
    locked->Prop()->Locked = true;
    Selection().Select({locked});
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(group ? "a locked group, " : "a locked box, ") + row.name);
      EXPECT_EQ(Selection().Hover(row.at), row.cursor);
      EXPECT_EQ(Selection().Press(row.at), row.operation);
      Selection().Release(row.at);
    }
  }
}

}  // namespace
}  // namespace boardctrl
