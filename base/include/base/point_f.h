#pragma once
// TZorvPointF: the persistent float point every stroke, shape outline and control point is
// made of. Its coordinate setters ignore values single-equal to the current ones, so a move
// smaller than the tolerance is lost (1000 -> 1000.05 changes nothing).

#include <cstdint>
#include <memory>

#include "base/gdip_types.h"
#include "base/xml_persistent.h"
#include "platform/persistent.h"

namespace zorv {

class TZorvPointF : public TXmlPersistent {
  ZORV_CLASS(TZorvPointF, TXmlPersistent)

 public:
  // (0, 0), Time = the current tick count.
  TZorvPointF();

  std::uint32_t GetTime() const { return time_; }
  void SetTime(std::uint32_t value);
  float GetX() const { return x_; }
  void SetX(float value);
  float GetY() const { return y_; }
  void SetY(float value);
  std::int32_t GetTag() const { return tag_; }
  void SetTag(std::int32_t value);
  std::int32_t GetIncludedNo() const { return includedNo_; }
  void SetIncludedNo(std::int32_t value);
  // The two flags notify on every write, equal or not.
  bool GetMerge() const { return merge_; }
  void SetMerge(bool value);
  bool GetNeedMerge() const { return needMerge_; }
  void SetNeedMerge(bool value);
  // Plain fields: no notification.
  std::int32_t GetColumns() const { return columns_; }
  void SetColumns(std::int32_t value) { columns_ = value; }
  std::int32_t GetRows() const { return rows_; }
  void SetRows(std::int32_t value) { rows_ = value; }
  float GetWidth() const { return width_; }
  void SetWidth(float value) { width_ = value; }

  // An object hung on the point (board metas keep a control-point list here). Not persisted;
  // Assign shares it with the copy, so it lives as long as any point refers to it.
  const std::shared_ptr<platform::TObject>& GetAttachedObject() const { return attached_; }
  void SetAttachedObject(std::shared_ptr<platform::TObject> object) { attached_ = std::move(object); }

  PointF GetPointF() const { return {x_, y_}; }
  double DistanceTo(PointF P) const;
  // The direction in which this point lies as seen from P.
  float AngleTo(PointF P) const;
  void SetPoint(Point P);
  void SetPointF(PointF P);
  // P moved onto the nearest 45-degree ray from this point, at its own distance.
  PointF SnapAngle45(PointF P) const;
  // P moved so that abs(dx) = abs(dy) with this point; a drag along an axis stays there.
  PointF SnapSquare(PointF P) const;
  PointF PolarOffset(float Radius, float Angle) const;
  // P turned about this point.
  PointF RotatePoint(PointF P, float Angle) const;
  // This point turned about Centre, stored through the setters.
  void RotateAbout(PointF Centre, float Angle);

  // The published values through their setters; from a TZorvPointF also the attached object,
  // shared.
  void Assign(const platform::TPersistent* Source) override;

 private:
  std::uint32_t time_;
  float x_ = 0;
  float y_ = 0;
  std::int32_t tag_ = 0;
  std::int32_t includedNo_ = 0;
  bool merge_ = false;
  bool needMerge_ = false;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  float width_ = 0;
  std::shared_ptr<platform::TObject> attached_;
};

}  // namespace zorv
