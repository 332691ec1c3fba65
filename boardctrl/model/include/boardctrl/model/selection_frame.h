#pragma once
// The frame drawn around a selection: a turned rectangle outline with one resize handle (the
// bottom-right corner), a rotate handle above the top edge and a row of picture buttons
// (menu, lock, link, group). It keeps its handles in page coordinates (PointsCanvas) and a
// copy scaled by the canvas zoom (ShownPoints), which is what is drawn and hit; it tells the
// canvas what the mouse is on and which cursor to show, and works out the reference lines
// and rates of a stretch. The canvas carries the operations out. Main thread only.

#include <cstdint>
#include <memory>

#include "base/brush_ex.h"
#include "base/quadrilateral_f.h"
#include "base/segment_f.h"
#include "base/xml_persistent.h"
#include "boardctrl/model/shape_point_list.h"

namespace platform::gdiplus {
class Graphics;
}

namespace boardctrl {

// Frame parts: the canvas draws a frame with the selection's FrameFlags intersected with its
// HandleSet. Only the rotate bit is read here; the others are carried for the canvas.
inline constexpr std::uint16_t kFrameSides = 0x0008;
inline constexpr std::uint16_t kFrameRotate = 0x0010;
inline constexpr std::uint16_t kFrameSingle = 0x0020;
inline constexpr std::uint16_t kFrameCorners = 0x0040;
inline constexpr std::uint16_t kFrameOutline = 0x0080;

// Operation codes of GetHitOperation.
inline constexpr int kOpNone = 0;
inline constexpr int kOpStretch = 6;
inline constexpr int kOpRotate = 7;
inline constexpr int kOpMenu = 12;
inline constexpr int kOpGroup = 14;
inline constexpr int kOpLock = 15;
inline constexpr int kOpLink = 16;

// What the selection tells its frame for hit tests and drawing.
struct TFrameSelectionState {
  int GroupState = 0;      // 0 no group button, 1 the selection is one group, 2 it can be grouped
  bool AllLocked = false;  // no entry is unlocked: no handles, the closed padlock
  bool HasUrl = false;     // the link button is offered
};

// Whether placing the frame keeps the rotate centre shown.
enum class TRotateCentre { Hide, Keep };
// Whether a stretch keeps the frame's aspect (the mouse is turned onto the diagonal).
enum class TStretchAspect { Free, Keep };

// A set of handles kept in page coordinates and shown scaled by the canvas zoom.
class TBaseControlPoints : public zorv::TXmlPersistent {
  ZORV_CLASS(TBaseControlPoints, zorv::TXmlPersistent)

 public:
  TBaseControlPoints();
  ~TBaseControlPoints() override;

  bool HandleHit = false;  // the last MouseDown hit a handle or button
  int GrabbedHandle = -1;  // a handle index or a button code of the last hit
  int HitTolerance = 16;   // half size of a handle's hit box, in shown pixels
  float ZoomRate() const { return zoomRate_; }
  TShapePointList* PointsCanvas() const { return pointsCanvas_.get(); }
  TShapePointList* ShownPoints() const { return shownPoints_.get(); }

  // ShownPoints := PointsCanvas scaled by the rate.
  virtual void SetZoomRate(float rate);
  virtual int GetHitOperation() const { return kOpNone; }
  // GrabbedHandle := the first handle of PointsCanvas within HitTolerance of the page point,
  // else -1; the cursor is 0.
  virtual int MouseDown(std::uint8_t button, std::uint8_t shift, float x, float y);
  virtual void Offset(float dx, float dy);
  // Interactive turns and zooms move the shown points only, until the handles are placed again.
  virtual void Rotate(platform::gdiplus::PointF /*centre*/, float /*angle*/) {}
  virtual void ScaleBy(platform::gdiplus::PointF /*reference*/, float /*rate*/) {}

 private:
  float zoomRate_ = 1.0f;
  std::unique_ptr<TShapePointList> pointsCanvas_;
  std::unique_ptr<TShapePointList> shownPoints_;
};

// The selection frame. Points 0, 2, 4, 6 are the corners (top-left, top-right, bottom-right,
// bottom-left of the unturned frame), 1, 3, 5, 7 the midpoints of the edges between them, 8
// the centre of the bounds and 9 the rotate handle, RotateHandleDistance beyond point 1 on
// the line from 8 through 1.
class TStretchRotatePoints : public TBaseControlPoints {
  ZORV_CLASS(TStretchRotatePoints, TBaseControlPoints)

 public:
  static constexpr int kPointCount = 10;
  static constexpr int kStretchHandle = 4;
  static constexpr int kCentre = 8;
  static constexpr int kRotateHandle = 9;
  // Button codes in GrabbedHandle; kMenuButton also stands for a miss of MouseDown.
  static constexpr int kMenuButton = 10;
  static constexpr int kGroupButton = 11;
  static constexpr int kLockButton = 12;
  static constexpr int kLinkButton = 13;

  TStretchRotatePoints();
  ~TStretchRotatePoints() override;

  int RotateHandleDistance = 28;
  zorv::TZorvBrushEx* HatchBrush() const { return hatchBrush_.get(); }
  // Top-left corners of the buttons in shown coordinates, placed before every hit test and
  // drawing.
  platform::gdiplus::PointF GroupButtonPos{0, 0};
  platform::gdiplus::PointF LockButtonPos{0, 0};
  platform::gdiplus::PointF MenuButtonPos{0, 0};
  platform::gdiplus::PointF LinkButtonPos{0, 0};
  // Distances from corner 0 to corners 1 and 3, in page pixels.
  float FrameWidth() const { return frameWidth_; }
  float FrameHeight() const { return frameHeight_; }
  std::uint16_t FrameFlags = 0;  // those of the last Draw
  float RotationAngle = 0;       // radians; set before placing, increased by Rotate
  // From the rotate handle (shown point 9) to the top edge's midpoint (shown point 1).
  const zorv::TZorvSegmentF& RotateSegment() const { return *rotateSegment_; }
  bool ShowRotateCenter() const { return showRotateCenter_; }
  void SetShowRotateCenter(bool value);
  // The frame has been placed (it has its ten points).
  bool IsPlaced() const { return PointsCanvas()->Count() == kPointCount; }

  // Places the ten points on the quadrilateral (page coordinates).
  void SetFrame(const zorv::TZorvQuadRightAngle& quad, TRotateCentre rotateCentre);
  void SetZoomRate(float rate) override;
  using TBaseControlPoints::MouseDown;
  // Hit test at the page point: a button first (hand cursor; the group button only while it
  // is drawn, so not when all is locked), then, unless all is locked, the resize and (with
  // the rotate flag) the rotate handle.
  int MouseDown(const TFrameSelectionState& state, float x, float y);
  int GetHitOperation() const override;
  void Draw(platform::gdiplus::Graphics& graphics, const TFrameSelectionState& state, std::uint16_t frameFlags,
            bool hatched);
  // Where Draw paints with the state and flags (shown coordinates): the outline, the rotate
  // segment, the handles and every button; a rectangle of no size before the frame is placed.
  platform::gdiplus::RectF DrawnBounds(const TFrameSelectionState& state, std::uint16_t frameFlags);
  // Shown points turned about the page point `centre`; RotationAngle grows by the angle.
  void Rotate(platform::gdiplus::PointF centre, float angle) override;
  // Shown points := PointsCanvas scaled about the page point, then by the zoom.
  void ScaleBy(platform::gdiplus::PointF reference, float rate) override;
  // The stretch of the bottom-right handle to the shown mouse point: line 1 is the top edge
  // and rate 1 scales distances from it (vertical), line 2 the left edge and rate 2 scales
  // distances from it (horizontal); a rate is negative when the mouse is past the opposite
  // edge (mirroring). False when the mouse is within a pixel of either edge line or of the
  // top-left corner, or the frame has no width or height: the canvas skips that move. Lines
  // are in shown coordinates.
  bool CalcStretch(TStretchAspect aspect, platform::gdiplus::PointF mouse, zorv::TZorvLineF& line1, float& rate1,
                   zorv::TZorvLineF& line2, float& rate2);
  // Shown point 8.
  platform::gdiplus::PointF GetCentre() const;
  // The point the frame turns about: the centre of its bounds (point 8 of PointsCanvas, page
  // coordinates); (0, 0) before the frame is placed. A turn about it leaves it in place.
  platform::gdiplus::PointF GetRotatePoint() const;

 private:
  platform::gdiplus::PointF Shown(int index) const;
  void PlaceButtons();
  void PlaceRotateSegment();

  std::unique_ptr<zorv::TZorvBrushEx> hatchBrush_;
  std::unique_ptr<zorv::TZorvSegmentF> rotateSegment_;
  float frameWidth_ = 0;
  float frameHeight_ = 0;
  bool showRotateCenter_ = false;
};

}  // namespace boardctrl
