#pragma once
// TImageMeta: a picture on the board, stretched into the meta's rectangle, with a link to a
// file, a transparency for the whole picture or for a rectangle of it, mirroring, and liquid
// levels: each TLiquid is the inner outline of a vessel drawn in the picture and a level
// below which the outline is filled with a hatch, kept horizontal when the picture turns; the
// user drags the level by the meta's adjust point of the same index.
//
// The picture's alpha is set on its pixels (not multiplied), on a drawing cache rebuilt when
// the alpha, the size, the flips or a partial transparency ask for it.

#include <cstdint>
#include <memory>
#include <string>

#include "base/brush_ex.h"
#include "base/image_ex.h"
#include "boardctrl/model/board_file_routines.h"
#include "boardctrl/model/path_metas.h"

namespace boardctrl {

class TRuvoMetaXmlData;

class TLiquid : public zorv::TXmlPersistent {
  ZORV_CLASS(TLiquid, zorv::TXmlPersistent)

 public:
  TLiquid();

  float Level = 0;  // page y of the surface
  zorv::TZorvPointFList* Points() const { return points_.get(); }  // the vessel's inner outline
  std::int32_t Tag = 0;                                             // carried only
  // The adjust point last dragged for this liquid, which is always the meta's adjust point of
  // the liquid's own index: kept as a copy of its values, refreshed by the meta before it
  // saves, so a stored reference is written as the point's values and nothing can dangle.
  // Null until the liquid's handle was dragged (or a document said it was).
  zorv::TZorvPointF* AdjustPointLevel() const { return adjustPointLevel_.get(); }
  void LinkAdjustPoint(platform::gdiplus::PointF point);
  void UnlinkAdjustPoint() { adjustPointLevel_.reset(); }

  void Assign(const platform::TPersistent* source) override;
  void LoadFromXmlNode(platform::XmlNode node) override;

 private:
  std::unique_ptr<zorv::TZorvPointF> adjustPointLevel_;
  std::unique_ptr<zorv::TZorvPointFList> points_;
};

class TLiquidList : public zorv::TXmlObjectListOf<TLiquid> {
  ZORV_CLASS(TLiquidList, zorv::TXmlObjectListOf<TLiquid>)

 public:
  TLiquidList() = default;
  TLiquid* GetItem(int index) const { return GetItems(index); }

  // Outlines move by (dx, dy), levels by dy.
  void Offset(float dx, float dy);
  // Each outline turns by the angle (radians) about the centre of its own bounds.
  void RotateAll(float angle);
  // Each outline, and the point (its centre x, its level), are scaled from the line by the
  // rate; the level takes the scaled point's y.
  void Stretch(const zorv::TZorvLineF& line, float rate);
  // Places one adjust point per liquid (at the outline's centre x, within its height; made
  // anew when the counts differ), then fills each outline below its adjust point's level with
  // the brush, horizontal on the page whatever the container's angle (radians) about the
  // centre of `paintBounds`.
  void Draw(platform::gdiplus::Graphics& graphics, zorv::TZorvPointFList& adjustPoints, const zorv::TZorvBrushEx& brush,
            float containerAngle, const platform::gdiplus::RectF& paintBounds);
};

class TImageMetaClass : public TBaseRectMetaClass {
 public:
  using TBaseRectMetaClass::TBaseRectMetaClass;
  // The base; then a left-button click places the template's picture at its own size.
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // The insert template's picture stretched into the bounds of the points.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;
};

class TImageMeta : public TBaseRectMeta {
  BOARD_META(TImageMeta, TBaseRectMeta)
 public:
  // The largest drawing cache, in pixels (sizes come from documents); a larger picture is
  // drawn without its alpha and flips (logged).
  static constexpr std::int64_t kMaxCachePixels = 4096 * 4096;

  explicit TImageMeta(TContainer* owner);
  ~TImageMeta() override;

  zorv::TZorvBrushEx* BrushEx() const { return brushEx_.get(); }  // the liquids' fill
  std::string FileName;                                           // linked file
  zorv::TZorvImageEx* Image() const { return image_.get(); }
  TLiquidList* LiquidList() const { return liquidList_.get(); }
  TShapePointList* TransPoints() const { return transPoints_.get(); }
  bool IsPartTrans = false;
  bool FlipX = false;
  bool FlipY = false;
  // IsPartTrans with exactly three TransPoints: the alpha applies inside their bounds only.
  bool PartTransActive() const;
  const platform::gdiplus::RectF& TransRect() const { return transRect_; }

  bool IsPicture() const override { return true; }
  TBaseMeta* GetGraphicMeta() override { return this; }
  zorv::TZorvBrushEx* GetBrushEx() const override;
  std::uint8_t GetAlpha() const override { return alpha_; }
  // The liquids' brush takes the alpha too.
  void SetAlpha(std::uint8_t alpha) override;
  // A click with a picture template takes the picture's size; otherwise the base rule.
  void ApplyDefaultSize(TShapePointList& points, bool wide) override;
  platform::gdiplus::RectF CalcShape() override;
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The picture's box (a pixel more for its smoothed edges) and the transparency rectangle
  // being drawn, and each liquid's outline (it fills only within it).
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  void Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
            bool backup) override;
  void DropZoomBackup() override;
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // The base's handles; else, with IsPartTrans and no rectangle yet, a point inside the
  // picture (off its outline) starts drawing the transparency rectangle (DragMode 5).
  bool HitAdjustPoint(float x, float y) override;
  void Offset(float dx, float dy) override;
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;
  void AdjustingMouseDown(std::uint8_t button, std::uint8_t shift, float x, float y) override;
  // Draws the transparency rectangle, or drags liquid i's level by adjust point i (upright,
  // within the vessel); a handle without a liquid moves nothing.
  void AdjustingMouseMove(std::uint8_t shift, float x, float y) override;
  // Asks the board's routine to open FileName (as a document only, see board_file_routines.h);
  // what it did, a refusal for the program to tell.
  TRuvoSysfn::TOpenResult OpenLinkedFile();

  void Assign(const platform::TPersistent* source) override;
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

  // The adjusting kind of drawing the transparency rectangle.
  static constexpr std::uint8_t kDragTransRect = 5;
  // The picture default size rule, shared by the class-level creation: the insert template's
  // picture (when it inserts one) sizes a creation smaller than a drag.
  static void ApplyPictureDefaultSize(TShapePointList& points, bool wide, const TRuvoMetaXmlData& insert);

 private:
  void RebuildCache(int width, int height);

  std::uint8_t alpha_ = 255;
  std::unique_ptr<zorv::TZorvBrushEx> brushEx_;
  zorv::TZorvBitmap cache_;
  std::uint8_t cacheAlpha_ = 0;
  std::unique_ptr<zorv::TZorvImageEx> image_;
  platform::gdiplus::Region hitRegion_ = platform::gdiplus::Region::empty();
  std::unique_ptr<TLiquidList> liquidList_, liquidBackup_;
  platform::gdiplus::RectF transRect_{0, 0, 0, 0};
  std::unique_ptr<TShapePointList> transPoints_;
  platform::gdiplus::Point pressPoint_{0, 0};
};

// Registers TImageMeta.
void RegisterImageMetas();

}  // namespace boardctrl
