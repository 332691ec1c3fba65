#pragma once
// TZorvRectF: the persistent float rectangle (bounds of strokes, containers and pages).

#include <memory>
#include <string>

#include "base/gdip_types.h"
#include "base/xml_persistent.h"

namespace zorv {

class TZorvRectF : public TXmlPersistent {
  ZORV_CLASS(TZorvRectF, TXmlPersistent)

 public:
  TZorvRectF() = default;
  explicit TZorvRectF(const RectF& R);  // CreateRect

  // X and Y ignore single-equal values; Width and Height store any value that differs.
  float GetX() const { return x_; }
  void SetX(float value);
  float GetY() const { return y_; }
  void SetY(float value);
  float GetWidth() const { return width_; }
  void SetWidth(float value);
  float GetHeight() const { return height_; }
  void SetHeight(float value);
  const std::string& GetTagStr() const { return tagStr_; }
  void SetTagStr(std::string value) { tagStr_ = std::move(value); }

  RectF GetRectF() const { return {x_, y_, width_, height_}; }
  float GetRight() const;
  float GetBottom() const;
  PointF GetCenter() const;
  PointF GetTopLeft() const { return {x_, y_}; }
  PointF GetBottomRight() const { return {GetRight(), GetBottom()}; }
  // Edges rounded to whole pixels (halves to even).
  TRect GetRect() const;
  // All four values single-equal to 0.
  bool IsEmpty() const;
  // Both write the fields directly, without a change notification. Intersect leaves an empty
  // rectangle alone and gives disjoint rectangles a negative width or height; Union takes R
  // when this one is empty and does not test R, so a zero R stretches the union to (0, 0).
  void Intersect(const RectF& R);
  void Union(const RectF& R);
  // Sets the four fields directly, without a change notification (caches of bounds).
  void SetBoundsSilently(const RectF& R);

 private:
  float x_ = 0;
  float y_ = 0;
  float width_ = 0;
  float height_ = 0;
  std::string tagStr_;
};

}  // namespace zorv
