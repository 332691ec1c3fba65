#pragma once
// TZorvPointFList: an owning list of TZorvPointF (a stroke, a shape outline, a set of control
// points) with the plain point array and the bounds cached for drawing. The cache is marked
// dirty by every change of the list or of one of its points and rebuilt on the next read.
// TZorvPointFListList is a list of such lists (the sprays of the air-brush pen) and
// TZorvRectFList a list of rectangles.

#include <memory>
#include <vector>

#include "base/gdip_types.h"
#include "base/point_f.h"
#include "base/rect_f.h"
#include "base/xml_object_list.h"

namespace zorv {

class TZorvLineF;

class TZorvPointFList : public TXmlObjectListOf<TZorvPointF> {
  ZORV_CLASS(TZorvPointFList, TXmlObjectListOf<TZorvPointF>)

 public:
  TZorvPointFList();

  // A new point (Time = the current tick count); returns its index.
  int AddXY(float X, float Y);
  int AddPoint(PointF P) { return AddXY(P.X, P.Y); }
  int AddIntPoint(Point P) { return AddXY(static_cast<float>(P.X), static_cast<float>(P.Y)); }
  int GetCount() const { return Count(); }
  // GetItems(I): the point object at I; asserts 0 <= I < count.
  // Assert a non-empty list.
  PointF FirstPoint() const;
  PointF LastPoint() const;
  // Bounds of points 0..N (N = -1: all points; N is kept within the list): an empty list
  // gives (0, 0, 0, 0), one point (X, Y, 0, 0).
  RectF GetBounds(int N) const;
  // The cached plain points and bounds, rebuilt when dirty.
  const std::vector<PointF>& GetPointArray() const;
  const TZorvRectF& GetBoundsRect() const;
  void RebuildCache() const;

  // Asserts the index.
  PointF GetPointAt(int I) const;
  // An index outside the list is ignored.
  void SetPointAt(int I, PointF P);
  // Nothing on an empty list.
  void SetFirstPoint(PointF P);
  void SetLastPoint(PointF P);
  // When not empty: P = the last point, which is then deleted; P is untouched otherwise.
  void PopLastPoint(PointF& P);
  // N > 0: cut from the end or pad with (0, 0) points; N = 0: clear; N < 0: nothing.
  void SetCount(int N);
  // SetCount(N), then every point at (X, Y).
  void Fill(int N, float X, float Y);
  // Last minus second-to-last coordinate; 0 with fewer than 2 points.
  float LastDeltaX() const;
  float LastDeltaY() const;
  // The direction from the last point to the first; 0 with fewer than 2 points.
  float ChordAngle() const;
  // The list becomes the 4 corners P1, (P2.X, P1.Y), P2, (P1.X, P2.Y).
  void SetRectCorners(PointF P1, PointF P2);
  // With more than one point: SetRectCorners(first, second).
  void MakeRectFromFirstTwo();

  // Transforms. Every point is written through its setters, so the tolerance rules apply.
  void OffsetBy(float DX, float DY);
  void Scale(float SX, float SY);
  void ScaleAbout(float CX, float CY, float SX, float SY);
  void RotateAbout(float CX, float CY, float Angle);
  void RotateAboutCenter(float Angle);
  void RotateAboutPoint(PointF P, float Angle);
  // Each point moved away from (Factor > 1) or towards its perpendicular foot on Line.
  void StretchFromLine(const TZorvLineF& Line, float Factor);

  void Changed() override;
  void DoItemChange(platform::TObject* Sender) override;
  void Clear() override;
  // The points are stored as packed little-endian records in the element's base64 text:
  // Hubdeck writes 30-byte records with the marker attribute "NewVersion1.0", Annotation
  // 34-byte ones (with Width) and also "NewVersion2.0"; both read 12-, 30- and 34-byte records.
  void LoadFromXmlNode(platform::XmlNode Node) override;
  void SaveToXmlNode(platform::XmlNode Node) override;

 protected:
  // Removing and reordering points (Delete, Exchange, Move, Sort: no change notice) marks the
  // cache, also when called through the base list.
  void ItemsRearranged() override;

 private:
  mutable std::vector<PointF> points_;
  mutable TZorvRectF bounds_;
  mutable bool dirty_ = true;
};

class TZorvPointFListList : public TXmlObjectListOf<TZorvPointFList> {
  ZORV_CLASS(TZorvPointFListList, TXmlObjectListOf<TZorvPointFList>)

 public:
  TZorvPointFListList() = default;
  void OffsetBy(float DX, float DY);
  // All points of all lists turned together around the centre of their common bounds.
  void RotateAboutCenter(float Angle);
  void StretchFromLine(const TZorvLineF& Line, float Factor);
};

class TZorvRectFList : public TXmlObjectListOf<TZorvRectF> {
  ZORV_CLASS(TZorvRectFList, TXmlObjectListOf<TZorvRectF>)

 public:
  TZorvRectFList() = default;
};

}  // namespace zorv
