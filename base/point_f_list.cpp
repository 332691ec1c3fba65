#include "base/point_f_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "base/zorv_xml_file.h"
#include "platform/assert.h"
#include "platform/base64.h"
#include "platform/little_endian.h"
#include "platform/xml.h"

namespace zorv {

namespace {

// Point records: packed little-endian, field by field. 12 bytes: X, Y, Time. 30 bytes (marker
// "NewVersion1.0"): also Tag, IncludedNo, Merge, NeedMerge (one byte each), Columns, Rows.
// 34 bytes (markers "NewVersion1.0" and "NewVersion2.0"): also Width.
constexpr char kVersion1[] = "NewVersion1.0";
constexpr char kVersion2[] = "NewVersion2.0";
constexpr std::size_t kRecordOld = 12;
constexpr std::size_t kRecordV1 = 30;
constexpr std::size_t kRecordV2 = 34;

void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putI32(std::string& out, std::int32_t v) { putU32(out, static_cast<std::uint32_t>(v)); }
void putF32(std::string& out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  putU32(out, bits);
}

std::string encodeRecords(const TZorvPointFList& list, std::size_t recordSize) {
  std::string out;
  out.reserve(static_cast<std::size_t>(list.Count()) * recordSize);
  for (int i = 0; i < list.Count(); ++i) {
    const TZorvPointF& p = *list.GetItems(i);
    putF32(out, p.GetX());
    putF32(out, p.GetY());
    putU32(out, p.GetTime());
    putI32(out, p.GetTag());
    putI32(out, p.GetIncludedNo());
    out.push_back(p.GetMerge() ? 1 : 0);
    out.push_back(p.GetNeedMerge() ? 1 : 0);
    putI32(out, p.GetColumns());
    putI32(out, p.GetRows());
    if (recordSize == kRecordV2) putF32(out, p.GetWidth());
  }
  return out;
}

// Hubdeck's reader: every character outside the base64 alphabet is skipped, the data ends at
// the first fill character, and a last group cut short decodes as far as it goes.
std::string decodeLenient(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == '=') break;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
      clean.push_back(c);
  }
  if (clean.size() % 4 == 1) clean.pop_back();  // six bits make no byte
  while (clean.size() % 4 != 0) clean.push_back('=');
  return platform::Base64Decode(clean).value_or(std::string());
}

}  // namespace

ZORV_PUBLISHED(TZorvPointFList)
ZORV_PUBLISHED(TZorvPointFListList)
ZORV_PUBLISHED(TZorvRectFList)

TZorvPointFList::TZorvPointFList() = default;

int TZorvPointFList::AddXY(float X, float Y) {
  auto point = std::make_unique<TZorvPointF>();
  point->SetX(X);
  point->SetY(Y);
  return Add(std::move(point));
}

void TZorvPointFList::ItemsRearranged() { dirty_ = true; }

PointF TZorvPointFList::FirstPoint() const {
  ZORV_ASSERT(Count() > 0, "first point of an empty list");
  return GetItems(0)->GetPointF();
}

PointF TZorvPointFList::LastPoint() const {
  ZORV_ASSERT(Count() > 0, "last point of an empty list");
  return GetItems(Count() - 1)->GetPointF();
}

RectF TZorvPointFList::GetBounds(int N) const {
  const int count = Count();
  if (count == 0) return {};
  const int last = N < 0 || N >= count ? count - 1 : N;
  PointF p = GetItems(0)->GetPointF();
  float minX = p.X, maxX = p.X, minY = p.Y, maxY = p.Y;
  for (int i = 1; i <= last; ++i) {
    p = GetItems(i)->GetPointF();
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

void TZorvPointFList::RebuildCache() const {
  if (!dirty_) return;
  points_.clear();
  points_.reserve(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) points_.push_back(GetItems(i)->GetPointF());
  bounds_.SetBoundsSilently(GetBounds(-1));
  dirty_ = false;
}

const std::vector<PointF>& TZorvPointFList::GetPointArray() const {
  RebuildCache();
  return points_;
}

const TZorvRectF& TZorvPointFList::GetBoundsRect() const {
  RebuildCache();
  return bounds_;
}

PointF TZorvPointFList::GetPointAt(int I) const { return GetItems(I)->GetPointF(); }

void TZorvPointFList::SetPointAt(int I, PointF P) {
  if (I < 0 || I >= Count()) return;
  GetItems(I)->SetPointF(P);
}

void TZorvPointFList::SetFirstPoint(PointF P) {
  if (Count() > 0) GetItems(0)->SetPointF(P);
}

void TZorvPointFList::SetLastPoint(PointF P) {
  if (Count() > 0) GetItems(Count() - 1)->SetPointF(P);
}

void TZorvPointFList::PopLastPoint(PointF& P) {
  if (Count() == 0) return;
  P = LastPoint();
  Delete(Count() - 1);
}

void TZorvPointFList::SetCount(int N) {
  if (N < 0) return;
  if (N == 0) {
    Clear();
    return;
  }
  while (Count() > N) Delete(Count() - 1);
  while (Count() < N) AddXY(0, 0);
}

void TZorvPointFList::Fill(int N, float X, float Y) {
  SetCount(N);
  for (int i = 0; i < Count(); ++i) GetItems(i)->SetPointF({X, Y});
}

float TZorvPointFList::LastDeltaX() const {
  const int n = Count();
  if (n < 2) return 0;
  return GetItems(n - 1)->GetX() - GetItems(n - 2)->GetX();
}

float TZorvPointFList::LastDeltaY() const {
  const int n = Count();
  if (n < 2) return 0;
  return GetItems(n - 1)->GetY() - GetItems(n - 2)->GetY();
}

float TZorvPointFList::ChordAngle() const {
  if (Count() < 2) return 0;
  return GetItems(0)->AngleTo(LastPoint());
}

void TZorvPointFList::SetRectCorners(PointF P1, PointF P2) {
  SetCount(4);
  GetItems(0)->SetPointF(P1);
  GetItems(1)->SetPointF({P2.X, P1.Y});
  GetItems(2)->SetPointF(P2);
  GetItems(3)->SetPointF({P1.X, P2.Y});
}

void TZorvPointFList::MakeRectFromFirstTwo() {
  if (Count() > 1) SetRectCorners(GetPointAt(0), GetPointAt(1));
}

void TZorvPointFList::OffsetBy(float DX, float DY) {
  if (!SameSingle(DX, 0))
    for (int i = 0; i < Count(); ++i) GetItems(i)->SetX(static_cast<float>(Extended(GetItems(i)->GetX()) + DX));
  if (!SameSingle(DY, 0))
    for (int i = 0; i < Count(); ++i) GetItems(i)->SetY(static_cast<float>(Extended(GetItems(i)->GetY()) + DY));
}

void TZorvPointFList::Scale(float SX, float SY) {
  if (!SameExtended(SX, 1))
    for (int i = 0; i < Count(); ++i) GetItems(i)->SetX(static_cast<float>(Extended(GetItems(i)->GetX()) * SX));
  if (!SameExtended(SY, 1))
    for (int i = 0; i < Count(); ++i) GetItems(i)->SetY(static_cast<float>(Extended(GetItems(i)->GetY()) * SY));
}

void TZorvPointFList::ScaleAbout(float CX, float CY, float SX, float SY) {
  if (!SameExtended(SX, 1))
    for (int i = 0; i < Count(); ++i)
      GetItems(i)->SetX(static_cast<float>(CX + SX * (Extended(GetItems(i)->GetX()) - CX)));
  if (!SameExtended(SY, 1))
    for (int i = 0; i < Count(); ++i)
      GetItems(i)->SetY(static_cast<float>(CY + SY * (Extended(GetItems(i)->GetY()) - CY)));
}

void TZorvPointFList::RotateAbout(float CX, float CY, float Angle) {
  if (SameExtended(Angle, 0)) return;
  for (int i = 0; i < Count(); ++i) GetItems(i)->RotateAbout({CX, CY}, Angle);
}

void TZorvPointFList::RotateAboutCenter(float Angle) {
  const PointF centre = GetBoundsRect().GetCenter();
  RotateAbout(centre.X, centre.Y, Angle);
}

void TZorvPointFList::RotateAboutPoint(PointF P, float Angle) { RotateAbout(P.X, P.Y, Angle); }

void TZorvPointFList::StretchFromLine(const TZorvLineF& Line, float Factor) {
  for (int i = 0; i < Count(); ++i) {
    TZorvPointF* p = GetItems(i);
    const PointF foot = Line.PerpendicularFoot(p->GetPointF());
    p->SetPointF({static_cast<float>(foot.X + (Extended(p->GetX()) - foot.X) * Factor),
                  static_cast<float>(foot.Y + (Extended(p->GetY()) - foot.Y) * Factor)});
  }
}

void TZorvPointFList::Changed() {
  TXmlObjectListOf::Changed();
  dirty_ = true;
}

void TZorvPointFList::DoItemChange(platform::TObject* Sender) {
  TXmlObjectListOf::DoItemChange(Sender);
  dirty_ = true;
}

void TZorvPointFList::Clear() {
  TXmlObjectListOf::Clear();
  dirty_ = true;
}

void TZorvPointFList::SaveToXmlNode(platform::XmlNode Node) {
  TXmlPersistent::SaveToXmlNode(Node);  // empties the element; the list has no properties
  if (FlavourOf(Node) == TBaseFlavour::Hubdeck) {
    // CR LF after every 76 characters, also after the last line when it is full.
    Node.SetValueAsString(platform::Base64Encode(encodeRecords(*this, kRecordV1), 76, "\r\n", true));
    Node.AddAttribute(kVersion1, kVersion1);
  } else {
    Node.SetBinaryString(encodeRecords(*this, kRecordV2));
    Node.AddAttribute(kVersion1, kVersion1);
    Node.AddAttribute(kVersion2, kVersion2);
  }
}

void TZorvPointFList::LoadFromXmlNode(platform::XmlNode Node) {
  ZORV_ASSERT(Node, "no XML element to load from");
  TUpdateScope update(*this);
  Clear();
  // One reader for files of both programs: marker names compared without regard to case (as
  // Annotation does) and the text decoded leniently (as Hubdeck does), so damaged content
  // yields the whole records it still holds instead of failing the document.
  const bool v1 = Node.HasAttribute(kVersion1, platform::XmlMatch::IgnoreCase);
  const bool v2 = Node.HasAttribute(kVersion2, platform::XmlMatch::IgnoreCase);
  const std::string bytes = decodeLenient(Node.ValueAsString());
  // The 34-byte record holds every field of the 30-byte one, so "NewVersion2.0" reads them
  // too, even on the (never written) element that lacks "NewVersion1.0".
  const std::size_t size = v2 ? kRecordV2 : v1 ? kRecordV1 : kRecordOld;
  platform::LeReader in(bytes);
  for (std::size_t at = 0; in.has(at, size); at += size) {
    auto point = std::make_unique<TZorvPointF>();
    point->SetX(in.f32(at));
    point->SetY(in.f32(at + 4));
    point->SetTime(in.u32(at + 8));
    if (size >= kRecordV1) {
      point->SetTag(in.i32(at + 12));
      point->SetIncludedNo(in.i32(at + 16));
      point->SetMerge(in.u8(at + 20) != 0);
      point->SetNeedMerge(in.u8(at + 21) != 0);
      point->SetColumns(in.i32(at + 22));
      point->SetRows(in.i32(at + 26));
    }
    if (size == kRecordV2) point->SetWidth(in.f32(at + 30));
    Add(std::move(point));
  }
}

void TZorvPointFListList::OffsetBy(float DX, float DY) {
  for (int i = 0; i < Count(); ++i) GetItems(i)->OffsetBy(DX, DY);
}

void TZorvPointFListList::RotateAboutCenter(float Angle) {
  std::vector<PointF> all;
  for (int i = 0; i < Count(); ++i) {
    const auto& points = GetItems(i)->GetPointArray();
    all.insert(all.end(), points.begin(), points.end());
  }
  TZorvRectF bounds(TZorvGDIPfn::PointsBounds(all));
  const PointF centre = bounds.GetCenter();
  for (int i = 0; i < Count(); ++i) GetItems(i)->RotateAbout(centre.X, centre.Y, Angle);
}

void TZorvPointFListList::StretchFromLine(const TZorvLineF& Line, float Factor) {
  for (int i = 0; i < Count(); ++i) GetItems(i)->StretchFromLine(Line, Factor);
}

}  // namespace zorv
