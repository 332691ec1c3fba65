#pragma once
// The three triangles of the shape tool: the general (isosceles in its drag box, each vertex
// draggable while the points still make a triangle), the right triangle and the isosceles
// right triangle (right angle at P1, no handles). A triangle knows its sides and angles,
// shows them as labels on request, highlights a clicked side and marks a clicked angle in
// green, and gives its vertices, incentre and circumcentre to the constructions on it.
//
// Angle marks and labels are drawn inside the corners whichever way round the vertices run.

#include <array>
#include <cstdint>

#include "boardctrl/model/path_metas.h"

namespace boardctrl {

class TTriangleMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  // Finished only when the two points are more than 8 pixels apart on an axis.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // The outline, and with ShowRuler the rulers of the drag box.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // The closed polygon through the points.
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  // P0 top middle, P1 bottom left, P2 bottom right of the drag box.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TTriangleMeta : public TBaseShapePathMeta {
  BOARD_META(TTriangleMeta, TBaseShapePathMeta)
 public:
  using TVertices = std::array<platform::gdiplus::PointF, 3>;
  static constexpr float kVertexRadius = 24;  // clicks and angle marks around a vertex

  explicit TTriangleMeta(TContainer* owner) : TBaseShapePathMeta(owner) {}

  // Interior angles (radians) at P0, P1, P2 and sides a = |P1P2|, b = |P2P0|, c = |P0P1|.
  std::array<float, 3> Angles{0, 0, 0};
  std::array<float, 3> Sides{0, 0, 0};
  // Sides P1P2, P2P0, P0P1 and vertices P0, P1, P2 under the mouse at the last hit test, and
  // their marks (toggled on release; not persisted).
  std::array<bool, 3> SideHit{false, false, false};
  std::array<bool, 3> SideMarked{false, false, false};
  std::array<bool, 3> VertexHit{false, false, false};
  std::array<bool, 3> AngleMarked{false, false, false};

  // Whether the three points make a triangle (strict triangle inequalities).
  static bool IsTriangle(const TVertices& v);
  // The centre of the inscribed circle (the perpendiculars at two touch points met); false
  // when the points make no triangle.
  static bool IncenterOf(const TVertices& v, platform::gdiplus::PointF& centre);
  // The centre of the circumscribed circle (two perpendicular bisectors met); false when
  // they do not meet.
  static bool CircumcenterOf(const TVertices& v, platform::gdiplus::PointF& centre);

  // Asserts 0 <= index <= 2 and three paint points.
  platform::gdiplus::PointF GetVertex(int index) const;
  // Sides and angles again from the paint points; false (angles kept) when no triangle.
  bool CalcSides();
  bool GetIncenter(platform::gdiplus::PointF& centre) const;
  bool GetCircumcenter(platform::gdiplus::PointF& centre) const;

  bool HasScaleValue() const override { return true; }
  // The shape branch's (outline hit 8 pixels wider), the sides and angles, the dependants.
  platform::gdiplus::RectF CalcShape() override;
  // The angle marks and degree labels of the three corners, with the side lengths.
  void DrawScaleValue(platform::gdiplus::Graphics& graphics) override;
  // The corners' marks and their labels.
  std::optional<platform::gdiplus::RectF> ScaleValueBounds() const override;
  // The shape, then the marked sides (2 pixels wider) and the marked angles (green).
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The shape branch's; the handles are the vertices, sides and angles computed.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // A handle, else a vertex area inside the triangle, else a side.
  bool HitAdjustPoint(float x, float y) override;
  // The grabbed vertex follows unless the points would no longer make a triangle.
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;
  // The hit sides and vertices toggle their marks.
  void AdjustingMouseUp(std::uint8_t button, std::uint8_t shift, float x, float y) override;

 protected:
  float HitPenExtraWidth() const override { return 8; }
  // The paint points as vertices; false with fewer than three.
  bool Vertices(TVertices& v) const;
};

class TRightTriangleMetaClass : public TTriangleMetaClass {
 public:
  using TTriangleMetaClass::TTriangleMetaClass;
  // The triangle's preview with its right-angle mark.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // P0 top left, P1 bottom left, P2 bottom right.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TRightTriangleMeta : public TTriangleMeta {
  BOARD_META(TRightTriangleMeta, TTriangleMeta)
 public:
  explicit TRightTriangleMeta(TContainer* owner) : TTriangleMeta(owner) {}
  // The triangle, then the square mark at P1 turned into the triangle.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // No handles.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
};

class TIsoscelesRightTriangleMetaClass : public TTriangleMetaClass {
 public:
  using TTriangleMetaClass::TTriangleMetaClass;
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
  // The right angle at the press point, legs at 45 degrees down either side, sized by the
  // drag's height.
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TIsoscelesRightTriangleMeta : public TTriangleMeta {
  BOARD_META(TIsoscelesRightTriangleMeta, TTriangleMeta)
 public:
  explicit TIsoscelesRightTriangleMeta(TContainer* owner) : TTriangleMeta(owner) {}
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // Fitted again into its new box, apex up.
  void Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
            bool backup) override;
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
};

}  // namespace boardctrl
