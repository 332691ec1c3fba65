#pragma once
// Metas for tests only, so the model's own behaviour can be tried before the real classes
// exist: a filled closed polygon dragged out as a box, an open line that is a line meta, a
// point meta, and boxes and lines answering the kind queries of tables, compasses, media
// frames and straight lines. They register under their own names with RegisterTestMetas().

#include "boardctrl/model/path_metas.h"

namespace boardctrl::testing {

// A closed polygon through its paint points, stroked and filled. Created by dragging a box
// (its four corners become the paint points); its paint points are its adjust handles.
class TTestPathMetaClass : public TBasePenPathMetaClass {
 public:
  using TBasePenPathMetaClass::TBasePenPathMetaClass;
  void BuildPath(const zorv::TZorvPointFList& points, platform::gdiplus::Path& path) const override;
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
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
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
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
  void MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                       const TRuvoDesignData& design) const override;
};

class TTestPointMeta : public TBasePenPathMeta {
  BOARD_META(TTestPointMeta, TBasePenPathMeta)
 public:
  explicit TTestPointMeta(TContainer* owner) : TBasePenPathMeta(owner) {}
  bool IsPointMeta() const override { return true; }
  bool IsLineMeta() const override { return true; }
  // A construction without solution makes its point invalid.
  bool Valid = true;
  bool IsValid() const override { return Valid; }
};

// A table of Rows x Columns cells over a dragged box. HitAdjustPoint finds, within 4 pixels,
// the top-left corner (drag part 1, the move handle), an inner grid line (part 4: row lines
// numbered 1 to Rows - 1, then column lines Rows + 1 on) or else a cell (part 3, its text).
class TTestTableMeta : public TTestPathMeta {
  BOARD_META(TTestTableMeta, TTestPathMeta)
 public:
  explicit TTestTableMeta(TContainer* owner) : TTestPathMeta(owner) {}
  int Rows = 3;
  int Columns = 2;
  bool IsTableMeta() const override { return true; }
  int TableRows() const override { return Rows; }
  bool HitAdjustPoint(float x, float y) override;
};

// A box that counts as compasses.
class TTestCompassesMeta : public TTestPathMeta {
  BOARD_META(TTestCompassesMeta, TTestPathMeta)
 public:
  explicit TTestCompassesMeta(TContainer* owner) : TTestPathMeta(owner) {}
  bool IsCompassesMeta() const override { return true; }
};

// A box that counts as a media frame: it may not be turned.
class TTestFrameMeta : public TTestPathMeta {
  BOARD_META(TTestFrameMeta, TTestPathMeta)
 public:
  explicit TTestFrameMeta(TContainer* owner) : TTestPathMeta(owner) {}
  bool IsFrameMeta() const override { return true; }
  std::uint8_t GetAllowedOps() const override { return 15 & ~2; }
};

// A polyline that counts as a straight line.
class TTestBeelineMeta : public TTestLineMeta {
  BOARD_META(TTestBeelineMeta, TTestLineMeta)
 public:
  explicit TTestBeelineMeta(TContainer* owner) : TTestLineMeta(owner) {}
  bool IsBeelineMeta() const override { return true; }
};

// Registers the test classes (once; later calls change nothing).
void RegisterTestMetas();

}  // namespace boardctrl::testing
