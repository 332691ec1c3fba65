#pragma once
// Metas for tests only, so the model's own behaviour can be tried before the real classes
// exist: a filled closed polygon dragged out as a box, an open line that is a line meta, and
// a point meta. They register under their own names with RegisterTestMetas().

#include "boardctrl/model/path_metas.h"

namespace boardctrl::testing {

// A closed polygon through its paint points, stroked and filled. Created by dragging a box
// (its four corners become the paint points); its paint points are its adjust handles.
class TTestPathMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints) const override;
};

class TTestPathMeta : public TBaseShapePathMeta {
  BOARD_META(TTestPathMeta, TBaseShapePathMeta)
 public:
  explicit TTestPathMeta(TContainer* owner) : TBaseShapePathMeta(owner) {}
  // Paint point handles (drag mode 2), the last one first.
  bool HitAdjustPoint(float x, float y) override;
};

// An open polyline through the creation points, previewed freehand.
class TTestLineMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  bool IsFreehand() const override { return true; }
  void CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const override;
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints) const override;
};

class TTestLineMeta : public TBasePenPathMeta {
  BOARD_META(TTestLineMeta, TBasePenPathMeta)
 public:
  explicit TTestLineMeta(TContainer* owner) : TBasePenPathMeta(owner) {}
  bool IsLineMeta() const override { return true; }
};

// A disc of the pen's width around its single point.
class TTestPointMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints) const override;
};

class TTestPointMeta : public TBasePenPathMeta {
  BOARD_META(TTestPointMeta, TBasePenPathMeta)
 public:
  explicit TTestPointMeta(TContainer* owner) : TBasePenPathMeta(owner) {}
  bool IsPointMeta() const override { return true; }
  bool IsLineMeta() const override { return true; }
};

// Registers the three classes (once; later calls change nothing).
void RegisterTestMetas();

}  // namespace boardctrl::testing
