#pragma once
// TRuvoFuncCurveMeta: a coordinate system inside the meta's rectangle (axes with arrows, ticks,
// small ticks, grids, the labels X, Y and O) with the curves of its FuncCurveList plotted from
// their formulas. Adjust point 0 is the origin, in page coordinates; it is dragged within the
// rectangle. XBigAxisScale is the pixels per unit of both axes; YBigAxisScale only spaces the
// y ticks.
//
// Scales of 0 or below (documents may hold them) draw no ticks or grid lines on that axis, and
// nothing is plotted while XBigAxisScale is not positive; the stored values are kept.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/pen_ex.h"
#include "boardctrl/metas/func_curve_geometry.h"
#include "boardctrl/model/func_curve.h"
#include "boardctrl/model/path_metas.h"

namespace boardctrl {

ZORV_ENUM(TAxisType, atRect, atPolar)

class TRuvoFuncCurveMeta : public TBaseRectMeta {
  BOARD_META(TRuvoFuncCurveMeta, TBaseRectMeta)
 public:
  // Control-point picture of the origin handle.
  static constexpr int kOriginHandleImage = 130;
  // Samples of every formula across the rectangle.
  static constexpr int kSampleCount = 200;
  // Units between two samples beyond which curves of FormatID 8, 9, 17 and 18 are not joined.
  static constexpr double kJumpUnits = 5;
  // How far the clip box of the lines reaches beyond what can be seen, in pixels.
  static constexpr float kClipMargin = 1024;

  // The axis pen takes the colour of the current pen of the current design state.
  explicit TRuvoFuncCurveMeta(TContainer* owner);

  // --- Published
  zorv::TZorvPenEx* AxisPenEx() const { return axisPenEx_.get(); }
  TAxisType AxisType = atRect;  // stored only
  TFuncCurveList* FuncCurveList() const { return funcCurveList_.get(); }
  bool XAxisShow = true;
  std::int32_t XBigAxisScale = 15;
  bool XBigScaleGrid = false;
  std::int32_t XBigScaleInc = 1;  // stored only
  bool XBigScaleShow = true;
  bool XSamllScaleGrid = false;  // the stored name is spelt so
  std::int32_t XSmallScaleCount = 4;
  bool XSmallScaleShow = true;
  bool YAxisShow = true;
  std::int32_t YBigAxisScale = 15;
  bool YBigScaleGrid = false;
  std::int32_t YBigScaleInc = 1;  // stored only
  bool YBigScaleShow = true;
  bool YSamllScaleGrid = false;
  std::int32_t YSmallScaleCount = 4;
  bool YSmallScaleShow = true;

  // --- The rectangle and the origin (local: relative to the rectangle's top-left corner)
  float AreaWidth() const;
  float AreaHeight() const;
  // The origin, made first when missing (EnsureOrigin).
  float OriginX();
  float OriginY();
  // Without adjust points, the centre of the paint rectangle becomes the origin.
  void EnsureOrigin();

  // Everything Draw strokes, clipped to the rectangle widened by kClipMargin, or, given what
  // the graphics can reach in local coordinates, to that part of it widened by the margin.
  // `deviceScale` is the device pixels per local unit, which decides the small ticks that are
  // far enough apart to be drawn.
  TFuncCurveGeometry Geometry(const platform::gdiplus::RectF* visible = nullptr, double deviceScale = 1);

  // --- Redefined operations
  std::uint8_t GetAlpha() const override { return alpha_; }
  // Also the axis pen's alpha; the curve pens keep theirs.
  void SetAlpha(std::uint8_t alpha) override;
  // Clipped to the rectangle, less the parts erasers took from it, within the graphics' clip.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The rectangle grown by what its smoothed edges reach.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  // The base, then the centre of the rectangle becomes the origin.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // The base, united with the paint rectangle.
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;
  // The base; a dragged origin stays within the rectangle.
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;
  bool IsFuncCurveMeta() const override { return true; }
  // The origin handle, when the meta has exactly one adjust point.
  void DrawOriginHandle(platform::gdiplus::Graphics& graphics) override;
  platform::gdiplus::RectF OriginHandleBounds() const override;

 private:
  void AddAxes(TFuncCurveGeometry& geometry, double deviceScale);
  void AddCurve(TFuncCurveGeometry& geometry, int index);
  void AddEllipse(TFuncCurveGeometry& geometry, int index);
  void PlotFormula(TFuncCurveGeometry& geometry, int index, int formula, const std::string& text);

  std::unique_ptr<zorv::TZorvPenEx> axisPenEx_;
  std::unique_ptr<TFuncCurveList> funcCurveList_;
  std::uint8_t alpha_ = 255;
  int plots_ = 0;              // formulas and ellipses of the geometry being made
  std::size_t plotText_ = 0;  // and the text of its formulas (with their parameters)
  std::int64_t plotDeadline_ = 0;  // when its sampling stops (monotonic milliseconds)
};

}  // namespace boardctrl
