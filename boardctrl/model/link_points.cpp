#include "boardctrl/model/link_points.h"

#include <cmath>

#include "base/str_fn.h"
#include "base/value_lists.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/load_limits.h"
#include "platform/class_info.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TGUIDObj, prop("GUID", &Self::GUID))
ZORV_PUBLISHED(TGUIDObjList)

int TGUIDObjList::AddGUID(std::string_view guid) {
  const int index = IndexOfGUID(guid);
  if (index >= 0) return index;
  auto item = std::make_unique<TGUIDObj>();
  item->GUID = std::string(guid);
  return Add(std::move(item));
}

int TGUIDObjList::IndexOfGUID(std::string_view guid) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItems(i)->GUID == guid) return i;
  return -1;
}

ZORV_PUBLISHED(TRuvoLinkPoint, prop("GUID", &Self::GUID), prop("LineContGUIDs", &Self::LineContGUIDs))

TRuvoLinkPoint::TRuvoLinkPoint()
    : GUID(zorv::TZorvStrfn::NewGUIDText()), lineContGUIDs_(std::make_unique<TGUIDObjList>()) {}

TRuvoLinkPoint::~TRuvoLinkPoint() = default;

void TRuvoLinkPoint::LoadFromXmlNode(platform::XmlNode node) {
  zorv::TUpdateScope update(*this);
  if (!node.HasAttribute("GUID")) TLoadLimits::NoteMadeUpGUID();
  zorv::TZorvPointF::LoadFromXmlNode(node);
  platform::XmlNode old = node.NodeByName("LineConts");
  if (!old) return;
  zorv::TUniqueStrObjList guids;
  guids.LoadFromXmlNode(old);
  lineContGUIDs_->Clear();
  for (int i = 0; i < guids.Count(); ++i) lineContGUIDs_->AddGUID(guids.Items(i)->StrValue());
}

ZORV_PUBLISHED(TRuvoLinkPointList)

int TRuvoLinkPointList::AddPoint(gp::PointF point) {
  auto item = std::make_unique<TRuvoLinkPoint>();
  item->SetPointF(point);
  return Add(std::move(item));
}

int TRuvoLinkPointList::IndexOfGUID(std::string_view guid) const {
  for (int i = 0; i < Count(); ++i)
    if (platform::SameText(GetItems(i)->GUID, guid)) return i;
  return -1;
}

int TRuvoLinkPointList::IndexAt(gp::PointF point) const {
  // The box of the link-point picture centred on each point.
  const zorv::TZorvBitmap& image = GetControlPointImage().GetImage(144);
  const float halfW = static_cast<float>(image.width()) / 2;
  const float halfH = static_cast<float>(image.height()) / 2;
  for (int i = Count() - 1; i >= 0; --i) {
    const gp::PointF p = GetItems(i)->GetPointF();
    if (std::fabs(point.X - p.X) <= halfW && std::fabs(point.Y - p.Y) <= halfH) return i;
  }
  return -1;
}

void TRuvoLinkPointList::Offset(float dx, float dy) {
  for (int i = 0; i < Count(); ++i) {
    TRuvoLinkPoint* p = GetItems(i);
    if (dx != 0) p->SetX(p->GetX() + dx);
    if (dy != 0) p->SetY(p->GetY() + dy);
  }
}

void TRuvoLinkPointList::RotateAbout(float angle, gp::PointF centre) {
  if (angle == 0) return;
  for (int i = 0; i < Count(); ++i) GetItems(i)->RotateAbout(centre, angle);
}

void TRuvoLinkPointList::Zoom(const zorv::TZorvLineF& line, float rate) {
  for (int i = 0; i < Count(); ++i) {
    TRuvoLinkPoint* p = GetItems(i);
    const gp::PointF foot = line.PerpendicularFoot(p->GetPointF());
    p->SetPointF({foot.X + (p->GetX() - foot.X) * rate, foot.Y + (p->GetY() - foot.Y) * rate});
  }
}

}  // namespace boardctrl
