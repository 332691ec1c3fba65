#include "boardctrl/model/eraser_point_list.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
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

bool UsableRect(const gp::RectF& r) {
  return Usable(r.X) && Usable(r.Y) && Usable(r.Width) && Usable(r.Height) && r.Width >= 0 && r.Height >= 0;
}

gp::RectF BoundsOf(const std::vector<gp::RectF>& rects) {
  if (rects.empty()) return {};
  float x0 = rects[0].X, y0 = rects[0].Y, x1 = x0, y1 = y0;
  for (const gp::RectF& r : rects) {
    x0 = std::min(x0, r.X);
    y0 = std::min(y0, r.Y);
    x1 = std::max(x1, r.X + r.Width);
    y1 = std::max(y1, r.Y + r.Height);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

gp::RectF WholeUnitsAround(const gp::RectF& r) {
  const float left = std::floor(r.X), top = std::floor(r.Y);
  return {left, top, std::ceil(r.X + r.Width) - left, std::ceil(r.Y + r.Height) - top};
}

// The runs of consecutive segments of `points` that come within `grow` of `area`, each a
// figure of `path`. Where a run is cut the polyline lies farther than `grow` from the area,
// so with `grow` past the widening's half width nothing cut away reaches into it.
void AddRunsNear(const std::vector<gp::PointF>& points, const gp::RectF& area, float grow, gp::Path& path) {
  std::vector<gp::PointF> run;
  const auto flush = [&] {
    if (run.size() >= 2) {
      path.startFigure();
      path.addLines(run);
    }
    run.clear();
  };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const gp::PointF a = points[i], b = points[i + 1];
    const bool near = std::max(a.X, b.X) + grow >= area.X && std::min(a.X, b.X) - grow <= area.X + area.Width &&
                      std::max(a.Y, b.Y) + grow >= area.Y && std::min(a.Y, b.Y) - grow <= area.Y + area.Height;
    if (!near) {
      flush();
      continue;
    }
    if (run.empty()) run.push_back(a);
    run.push_back(b);
  }
  flush();
}

// The area a pen stroke of `width` erases along the figures of `lines`; false for widths that
// erase nothing.
bool PenStrokePath(const gp::Path& lines, float width, gp::Path& path) {
  if (!Usable(width) || width <= 0) return false;
  gp::Pen pen(0xFFFFFFFF, width);
  pen.setLineJoin(gp::LineJoinRound);
  pen.setStartCap(gp::LineCapRound);
  pen.setEndCap(gp::LineCapRound);
  path = lines;
  path.widen(pen, nullptr, 0.25f);
  return true;
}

// The area a pen stroke of `width` erases along the points (a disc for one point); false for
// widths that erase nothing.
bool PenStrokePath(const std::vector<gp::PointF>& points, float width, gp::Path& path) {
  if (!Usable(width) || width <= 0) return false;
  if (points.size() == 1) {
    path.addEllipse({points[0].X - width / 2, points[0].Y - width / 2, width, width});
    return true;
  }
  gp::Path lines;
  lines.addLines(points);
  return PenStrokePath(lines, width, path);
}

}  // namespace

// --- TEraserSegmentCache

const std::vector<gp::RectF>& TEraserSegmentCache::Pixels(const std::vector<gp::PointF>& points, float width,
                                                          gp::RectF& bounds) {
  // Unusable points are widened where they are (they erase nothing anyway).
  gp::PointF origin{};
  if (!points.empty() && UsablePoints(points)) origin = {std::floor(points[0].X), std::floor(points[0].Y)};
  local_.assign(points.begin(), points.end());
  for (gp::PointF& p : local_) p = {p.X - origin.X, p.Y - origin.Y};
  TEntry& entry = Find(local_, width);
  entry.used = ++uses_;
  if (entry.origin.X != origin.X || entry.origin.Y != origin.Y) {
    // Whole units: the rows move exactly.
    const float dx = origin.X - entry.origin.X, dy = origin.Y - entry.origin.Y;
    for (gp::RectF& r : entry.pixels) r = {r.X + dx, r.Y + dy, r.Width, r.Height};
    entry.bounds = entry.pixels.empty() ? gp::RectF{} : gp::RectF{entry.bounds.X + dx, entry.bounds.Y + dy, entry.bounds.Width, entry.bounds.Height};
    entry.origin = origin;
  }
  bounds = entry.bounds;
  return entry.pixels;
}

TEraserSegmentCache::TEntry& TEraserSegmentCache::Find(const std::vector<gp::PointF>& local, float width) {
  for (TEntry& entry : entries_)
    if (entry.local == local && entry.width == width) return entry;
  if (entries_.size() < capacity_) {
    entries_.reserve(capacity_);  // an entry stays where it is while others come
    entries_.emplace_back();
  }
  TEntry& entry = *std::min_element(entries_.begin(), entries_.end(),
                                    [](const TEntry& a, const TEntry& b) { return a.used < b.used; });
  // Found by nothing until widened: a widening that throws leaves no entry behind.
  entry.local.clear();
  entry.width = std::numeric_limits<float>::quiet_NaN();
  entry.pixels.clear();
  entry.bounds = {};
  entry.origin = {};
  entry.used = 0;
  gp::Path path;
  if (PenStrokePath(local, width, path)) {
    entry.pixels = gp::Region(path).scans();
    entry.bounds = BoundsOf(entry.pixels);
  }
  entry.local = local;
  entry.width = width;
  return entry;
}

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

TEraserPointListStack::TEraserPointListStack() : region_(gp::Region::empty()), partial_(gp::Region::empty()) {}
TEraserPointListStack::~TEraserPointListStack() = default;

void TEraserPointListStack::Push(const zorv::TZorvPointFList& points, std::uint8_t mode, float width,
                                 TEraserSegmentCache* segments) {
  auto stroke = std::make_unique<TEraserPointList>();
  stroke->Points.Assign(&points);
  stroke->EraseMode = mode;
  stroke->Width = width;
  // Pieces that are up to date take the new area alone (the pixels of a union are the union
  // of the pixels) rather than every stroke's again.
  if (!regionDirty_) pieces_.push_back(Area(*stroke, reach_, segments ? *segments : segments_));
  strokes_.push_back(std::move(stroke));
}

void TEraserPointListStack::Pop() {
  if (strokes_.empty()) return;
  strokes_.pop_back();
  if (regionDirty_) return;
  // The other pieces stay: a release that drops its move's segments unites them again
  // without widening any stroke.
  const bool erased = !pieces_.back().pixels.empty();
  pieces_.pop_back();
  if (united_ > pieces_.size()) {
    united_ = pieces_.size();
    unionStale_ = unionStale_ || erased;
  }
  if (rowsHeld_ > pieces_.size()) {
    // Rows cannot give a piece back: the next read merges the pieces left again.
    if (erased) {
      rows_.Clear();
      rowsHeld_ = 0;
      rowsStale_ = true;
    } else {
      rowsHeld_ = pieces_.size();
    }
  }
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
  if (regionDirty_ || reach_) BuildPieces(std::nullopt);
  return United();
}

const gp::Region& TEraserPointListStack::GetRegionWithin(const gp::RectF& reach) {
  EnsurePiecesWithin(reach);
  return United();
}

const gp::Region& TEraserPointListStack::GetRegionWithin(const gp::RectF& reach, const gp::RectF& part) {
  EnsurePiecesWithin(reach);
  bool allInside = true;
  for (const TPiece& piece : pieces_)
    if (!piece.pixels.empty() && !zorv::TZorvGDIPfn::RectContains(part, piece.bounds)) allInside = false;
  // A paint of all of it keeps the whole union for the next one.
  if (allInside && (united_ == pieces_.size() && !unionStale_)) return United();
  // Of a part, the pixels there alone: a segment's paint reads the rows there.
  if (RowsUpToDate()) {
    partial_ = gp::Region::fromRects(rows_.Within(part));
    return partial_;
  }
  if (allInside) return United();
  const float x1 = part.X + part.Width, y1 = part.Y + part.Height;
  std::vector<gp::RectF> near;
  for (const TPiece& piece : pieces_) {
    if (piece.pixels.empty() || !zorv::TZorvGDIPfn::RectsTouch(piece.bounds, part)) continue;
    for (const gp::RectF& r : piece.pixels) {
      const float left = std::max(r.X, part.X), top = std::max(r.Y, part.Y);
      const float right = std::min(r.X + r.Width, x1), bottom = std::min(r.Y + r.Height, y1);
      if (right > left && bottom > top) near.push_back({left, top, right - left, bottom - top});
    }
  }
  partial_ = gp::Region::fromRects(near);
  return partial_;
}

void TEraserPointListStack::EnsurePiecesWithin(const gp::RectF& reach) {
  if (!regionDirty_ && (!reach_ || zorv::TZorvGDIPfn::RectContains(*reach_, reach))) return;
  BuildPieces(UsableRect(reach) ? std::optional<gp::RectF>(WholeUnitsAround(reach)) : std::nullopt);
}

void TEraserPointListStack::BuildPieces(const std::optional<gp::RectF>& reach) {
  reach_ = reach;
  pieces_.clear();
  for (const auto& stroke : strokes_) pieces_.push_back(Area(*stroke, reach_, segments_));
  region_.makeEmpty();
  united_ = 0;
  rows_.Clear();
  rowsHeld_ = 0;
  rowsStale_ = false;
  unionStale_ = false;
  regionDirty_ = false;
}

const gp::Region& TEraserPointListStack::United() {
  if (united_ == pieces_.size() && !unionStale_) return region_;
  std::vector<gp::RectF> pixels;
  for (const TPiece& piece : pieces_) pixels.insert(pixels.end(), piece.pixels.begin(), piece.pixels.end());
  // Whole outlines rather than a rectangle per row: the union is read far less often than a
  // part, and hit tests and fills of it walk every outline.
  region_ = gp::Region::fromRects(pixels).pixelSnapped();
  united_ = pieces_.size();
  unionStale_ = false;
  return region_;
}

bool TEraserPointListStack::RowsUpToDate() {
  for (; rowsHeld_ < pieces_.size() && rows_.OnGrid(); ++rowsHeld_) rows_.Add(pieces_[rowsHeld_].pixels);
  rowsStale_ = false;
  return rows_.OnGrid();
}

TEraserPointListStack::TPiece TEraserPointListStack::Area(const TEraserPointList& stroke,
                                                          const std::optional<gp::RectF>& reach,
                                                          TEraserSegmentCache& segments) {
  const std::vector<gp::PointF>& points = stroke.Points.GetPointArray();
  if (points.empty() || !UsablePoints(points)) return {};
  if (points.size() <= 2 && stroke.EraseMode == emPen) {
    TPiece piece;
    piece.pixels = segments.Pixels(points, stroke.Width, piece.bounds);
    if (reach && !zorv::TZorvGDIPfn::RectsTouch(*reach, piece.bounds)) return {};
    return piece;
  }
  gp::Path path;
  switch (stroke.EraseMode) {
    case emPen: {
      if (reach) {
        const float width = stroke.Width;
        if (!Usable(width) || width <= 0) return {};
        gp::Path runs;
        AddRunsNear(points, *reach, width / 2 + 1, runs);
        if (runs.pointCount() == 0 || !PenStrokePath(runs, width, path)) return {};
      } else if (!PenStrokePath(points, stroke.Width, path)) {
        return {};
      }
      break;
    }
    case emRectangle:
    case emPolygon:
      if (points.size() < 3) return {};
      path.addPolygon(points);
      break;
    default:
      return {};
  }
  if (reach && !zorv::TZorvGDIPfn::RectsTouch(*reach, path.bounds())) return {};
  TPiece piece;
  piece.pixels = gp::Region(path).scans();
  piece.bounds = BoundsOf(piece.pixels);
  return piece;
}

void TEraserPointListStack::Offset(float dx, float dy) {
  for (auto& stroke : strokes_) stroke->Points.OffsetBy(dx, dy);
  if (!regionDirty_) {
    for (TPiece& piece : pieces_) {
      for (gp::RectF& r : piece.pixels) r = {r.X + dx, r.Y + dy, r.Width, r.Height};
      piece.bounds = {piece.bounds.X + dx, piece.bounds.Y + dy, piece.bounds.Width, piece.bounds.Height};
    }
    region_.translate(dx, dy);
    rows_.Offset(dx, dy);
    if (reach_) *reach_ = {reach_->X + dx, reach_->Y + dy, reach_->Width, reach_->Height};
  }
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
