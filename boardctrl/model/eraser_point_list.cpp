#include "boardctrl/model/eraser_point_list.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/convert_error.h"
#include "base/float_text.h"
#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "base/math_fn.h"
#include "platform/assert.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

constexpr float kDefaultEraserWidth = 24.0f;
constexpr char kPenWidth[] = "PenWidth";
constexpr char kEraseMode[] = "EraseMode";

float ReadWidth(platform::XmlNode node) {
  const std::string text = node.ReadAttributeString(kPenWidth, "24.0");
  return static_cast<float>(zorv::TZorvMathfn::StrToFloatDef(text, kDefaultEraserWidth));
}

std::uint8_t ReadMode(platform::XmlNode node) {
  const std::string text = node.ReadAttributeString(kEraseMode, "0");
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 255) return emPen;
  return static_cast<std::uint8_t>(value);
}

bool Usable(float v) { return std::isfinite(v) && std::fabs(v) <= TEraserPointListStack::kMaxEraserCoordinate; }

bool UsablePoints(const std::vector<gp::PointF>& points) {
  for (const gp::PointF& p : points)
    if (!Usable(p.X) || !Usable(p.Y)) return false;
  return true;
}

}  // namespace

// --- TEraserPointList

void TEraserPointList::LoadFromXmlNode(platform::XmlNode node) {
  Width = ReadWidth(node);
  EraseMode = ReadMode(node);
  Points.LoadFromXmlNode(node);
}

void TEraserPointList::SaveToXmlNode(platform::XmlNode node) {
  Points.SaveToXmlNode(node);
  node.WriteAttribute(kPenWidth, zorv::FloatToStr(Width));
  // Rectangle and polygon strokes keep their mode: read back as pen strokes (of the width 0
  // they are pushed with) they would erase nothing, and the erased area would come back.
  if (EraseMode != emPen) node.WriteAttribute(kEraseMode, std::to_string(EraseMode));
}

std::unique_ptr<TEraserPointList> TEraserPointList::Clone() const {
  auto copy = std::make_unique<TEraserPointList>();
  copy->Width = Width;
  copy->EraseMode = EraseMode;
  copy->Points.Assign(&Points);
  return copy;
}

// --- TEraserPointListStack

ZORV_PUBLISHED(TEraserPointListStack)

TEraserPointListStack::TEraserPointListStack() : region_(gp::Region::empty()) {}
TEraserPointListStack::~TEraserPointListStack() = default;

void TEraserPointListStack::Push(const zorv::TZorvPointFList& points, std::uint8_t mode, float width) {
  auto stroke = std::make_unique<TEraserPointList>();
  stroke->Points.Assign(&points);
  stroke->EraseMode = mode;
  stroke->Width = width;
  // An eraser dragged over a stroke pushes a segment per move: a region that is up to date
  // takes the new area alone, snapped on its own (the pixels of a union are the union of the
  // pixels, and the built region is already whole pixels) rather than every stroke's again.
  if (!regionDirty_) {
    gp::Region area = gp::Region::empty();
    AddArea(*stroke, area);
    if (!area.isEmpty()) {
      zorv::TZorvGDIPfn::RebuildRegion(area);
      region_.unite(area);
    }
  }
  strokes_.push_back(std::move(stroke));
}

void TEraserPointListStack::Pop() {
  if (strokes_.empty()) return;
  strokes_.pop_back();
  MarkDirty();
}

const TEraserPointList& TEraserPointListStack::Items(int index) const {
  ZORV_ASSERT(index >= 0 && index < Count(), "eraser stroke index out of range");
  return *strokes_[static_cast<std::size_t>(index)];
}

void TEraserPointListStack::Clear() {
  strokes_.clear();
  MarkDirty();
}

const gp::Region& TEraserPointListStack::GetRegion() {
  if (regionDirty_) {
    BuildRegion();
    regionDirty_ = false;
  }
  return region_;
}

void TEraserPointListStack::BuildRegion() {
  region_.makeEmpty();
  if (strokes_.empty()) return;
  for (const auto& stroke : strokes_) AddArea(*stroke, region_);
  zorv::TZorvGDIPfn::RebuildRegion(region_);
}

void TEraserPointListStack::AddArea(const TEraserPointList& stroke, gp::Region& region) {
  const std::vector<gp::PointF>& points = stroke.Points.GetPointArray();
  if (points.empty() || !UsablePoints(points)) return;
  switch (stroke.EraseMode) {
    case emPen: {
      const float width = stroke.Width;
      if (!Usable(width) || width <= 0) break;
      gp::Path path;
      if (points.size() == 1) {
        path.addEllipse({points[0].X - width / 2, points[0].Y - width / 2, width, width});
      } else {
        gp::Pen pen(0xFFFFFFFF, width);
        pen.setLineJoin(gp::LineJoinRound);
        pen.setStartCap(gp::LineCapRound);
        pen.setEndCap(gp::LineCapRound);
        path.addLines(points);
        path.widen(pen, nullptr, 0.25f);
      }
      region.combine(path, gp::CombineModeUnion);
      break;
    }
    case emRectangle:
    case emPolygon: {
      if (points.size() < 3) break;
      gp::Path path;
      path.addPolygon(points);
      region.combine(path, gp::CombineModeUnion);
      break;
    }
    default:
      break;
  }
}

void TEraserPointListStack::Offset(float dx, float dy) {
  for (auto& stroke : strokes_) stroke->Points.OffsetBy(dx, dy);
  if (!regionDirty_) region_.translate(dx, dy);
}

void TEraserPointListStack::Zoom(const zorv::TZorvLineF& line, TEraserWidthZoom width, float rate) {
  for (auto& stroke : strokes_) {
    stroke->Points.StretchFromLine(line, rate);
    if (width == TEraserWidthZoom::ScaleWidth) stroke->Width = std::fabs(rate) * stroke->Width;
  }
  MarkDirty();
}

void TEraserPointListStack::Rotate(float angle) {
  for (auto& stroke : strokes_) stroke->Points.RotateAboutCenter(angle);
  MarkDirty();
}

void TEraserPointListStack::RotateAbout(platform::gdiplus::PointF centre, float angle) {
  for (auto& stroke : strokes_) stroke->Points.RotateAboutPoint(centre, angle);
  MarkDirty();
}

void TEraserPointListStack::Assign(const platform::TPersistent* source) {
  if (auto* other = dynamic_cast<const TEraserPointListStack*>(source)) {
    if (other == this) return;
    other->AssignTo(*this);
    return;
  }
  inherited::Assign(source);
}

void TEraserPointListStack::AssignTo(TEraserPointListStack& destination) const {
  if (&destination == this) return;
  destination.strokes_.clear();
  for (const auto& stroke : strokes_) destination.strokes_.push_back(stroke->Clone());
  destination.MarkDirty();
}

void TEraserPointListStack::LoadFromXmlNode(platform::XmlNode node) {
  ZORV_ASSERT(node, "no XML element to load from");
  zorv::TUpdateScope update(*this);
  strokes_.clear();
  for (platform::XmlNode child = node.FirstElement(); child; child = child.NextSiblingElement()) {
    auto stroke = std::make_unique<TEraserPointList>();
    stroke->LoadFromXmlNode(child);
    strokes_.push_back(std::move(stroke));
  }
  MarkDirty();
}

void TEraserPointListStack::SaveToXmlNode(platform::XmlNode node) {
  ZORV_ASSERT(node, "no XML element to save into");
  node.Clear();
  for (const auto& stroke : strokes_) stroke->SaveToXmlNode(node.NodeNew("Items"));
}

}  // namespace boardctrl
