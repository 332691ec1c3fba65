#pragma once
// Link points: places on a container where the ends of connector lines attach. A link point
// names the line containers attached to it by GUID (TGUIDObjList), never by pointer; lines
// find their link point again by its GUID at every recalculation.

#include <string>
#include <string_view>

#include "base/line_f.h"
#include "base/point_f.h"
#include "base/xml_object_list.h"

namespace boardctrl {

class TGUIDObj : public zorv::TXmlPersistent {
  ZORV_CLASS(TGUIDObj, zorv::TXmlPersistent)

 public:
  TGUIDObj() = default;
  std::string GUID;
};

class TGUIDObjList : public zorv::TXmlObjectListOf<TGUIDObj> {
  ZORV_CLASS(TGUIDObjList, zorv::TXmlObjectListOf<TGUIDObj>)

 public:
  TGUIDObjList() = default;
  // The index of the GUID (exact compare); appended when missing.
  int AddGUID(std::string_view guid);
  TGUIDObj* GetItem(int index) const { return GetItems(index); }
  // -1 when missing.
  int IndexOfGUID(std::string_view guid) const;
};

class TRuvoLinkPoint : public zorv::TZorvPointF {
  ZORV_CLASS(TRuvoLinkPoint, zorv::TZorvPointF)

 public:
  // A new GUID.
  TRuvoLinkPoint();
  ~TRuvoLinkPoint() override;

  std::string GUID;
  TGUIDObjList* LineContGUIDs() const { return lineContGUIDs_.get(); }

  // Older documents listed the attached lines in a child "LineConts" of unique strings.
  void LoadFromXmlNode(platform::XmlNode node) override;

 private:
  std::unique_ptr<TGUIDObjList> lineContGUIDs_;
};

class TRuvoLinkPointList : public zorv::TXmlObjectListOf<TRuvoLinkPoint> {
  ZORV_CLASS(TRuvoLinkPointList, zorv::TXmlObjectListOf<TRuvoLinkPoint>)

 public:
  TRuvoLinkPointList() = default;
  // A new link point (new GUID) at the point; its index.
  int AddPoint(platform::gdiplus::PointF point);
  TRuvoLinkPoint* GetPoint(int index) const { return GetItems(index); }
  // Letter case ignored; -1 when missing.
  int IndexOfGUID(std::string_view guid) const;
  // The last link point whose box (the size of the link-point picture, centred on it) holds
  // the point, edges included; -1 when none.
  int IndexAt(platform::gdiplus::PointF point) const;
  // A component equal to 0 is not applied.
  void Offset(float dx, float dy);
  // Nothing for angle 0.
  void RotateAbout(float angle, platform::gdiplus::PointF centre);
  // Each point's distance from the line multiplied by the rate.
  void Zoom(const zorv::TZorvLineF& line, float rate);
};

}  // namespace boardctrl
