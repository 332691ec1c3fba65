#include "boardctrl/model/art_pen_metas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_states.h"
#include "platform/assert.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/path.h"
#include "platform/xml.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// Points beyond this many pixels (or no numbers) come only from broken documents; stamping
// towards them would cost a region row for every pixel on the way.
constexpr float kFarthestPoint = 100000.0f;
// A segment's nib steps are at least 2 pixels apart, and a pointer move spans a few dozen
// pixels; the cap only bounds what a broken document can ask for.
constexpr int kMostNibSteps = 512;
// Pen widths come from settings and documents; a nib wider than this stamps nothing.
constexpr float kWidestNib = 1000.0f;

bool usablePoint(float x, float y) {
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kFarthestPoint && std::fabs(y) <= kFarthestPoint;
}

bool usableNibWidth(float width) { return width > 0 && width <= kWidestNib; }

// No pointer moves this far between two events; a document's stroke that jumps farther is
// broken there. Snapped to pixels, such a segment would make the region a staircase of as many
// steps as it spans rows, and every later union pays for it.
constexpr float kLongestSegment = 16384.0f;

// Round to nearest, halves to even.
float roundEven(float value) { return std::nearbyint(value); }

gp::PointF nibPoint(const TNibState& state, gp::PointF unit) {
  return {state.X + state.Width * unit.X, state.Y + state.Width * unit.Y};
}

bool sameNibState(const TNibState& a, const TNibState& b) {
  return zorv::SameSingle(a.X, b.X) && zorv::SameSingle(a.Y, b.Y) && a.Width == b.Width;
}

bool between(float value, float a, float b) { return value >= std::min(a, b) && value <= std::max(a, b); }

// The convex hull of the points, counter-clockwise on the screen (Andrew's monotone chain);
// points on its edges are left out.
std::vector<gp::PointF> convexHull(std::vector<gp::PointF> points) {
  std::sort(points.begin(), points.end(), [](gp::PointF p, gp::PointF q) { return p.X < q.X || (p.X == q.X && p.Y < q.Y); });
  if (points.size() < 3) return points;
  const auto turn = [](gp::PointF o, gp::PointF p, gp::PointF q) {
    return (double{p.X} - o.X) * (double{q.Y} - o.Y) - (double{p.Y} - o.Y) * (double{q.X} - o.X);
  };
  std::vector<gp::PointF> hull(2 * points.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {  // the lower chain
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {  // the upper chain
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);  // the last point is the first again
  return hull;
}

// Unites the regions into `into`, joined in pairs first so each union joins pieces of like
// size: uniting them one by one into a growing region would cost the whole of it every time.
// Empties them.
void uniteInPairs(std::vector<gp::Region>& parts, gp::Region& into) {
  if (parts.empty()) return;
  while (parts.size() > 1) {
    std::vector<gp::Region> joined;
    joined.reserve((parts.size() + 1) / 2);
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
      parts[i].unite(parts[i + 1]);
      joined.push_back(std::move(parts[i]));
    }
    if (parts.size() % 2) joined.push_back(std::move(parts.back()));
    parts = std::move(joined);
  }
  into.unite(parts.front());
  parts.clear();
}

float artPenWidth(const TRuvoDesignData& data) {
  if (data.CurrentPenData)
    if (const TBoardPenEx* pen = data.CurrentPenData->GetPen()) return pen->GetWidth();
  return 8.0f;
}


}  // namespace

// --- TBaseArtPenRegion

ZORV_PUBLISHED(TBaseArtPenRegion)
ZORV_PUBLISHED(TMaobiRegion)
ZORV_PUBLISHED(TPaibiRegion)
ZORV_PUBLISHED(TSoftPenRegion)

TBaseArtPenRegion::TBaseArtPenRegion() : lastPoint_(std::make_unique<zorv::TZorvPointF>()) {
  lastPoint_->SetTime(0);
}

TBaseArtPenRegion::~TBaseArtPenRegion() = default;

gp::Region& TBaseArtPenRegion::StrokeRegion() {
  uniteAdded();
  return strokeRegion_;
}

const gp::Region& TBaseArtPenRegion::StrokeRegion() const {
  uniteAdded();
  return strokeRegion_;
}

void TBaseArtPenRegion::uniteAdded() const {
  if (added_.empty()) return;
  uniteInPairs(added_, strokeRegion_);
}

void TBaseArtPenRegion::Reset(float width) {
  NibWidth = width;
  NibState.Width = -1;
  added_.clear();
  strokeRegion_.makeEmpty();
  lastPoint_->SetTime(0);
}

void TBaseArtPenRegion::AddPoint(std::uint32_t time, gp::Region& segment, float x, float y) {
  segment.makeEmpty();
  if (!usablePoint(x, y)) return;
  if (lastPoint_->GetTime() == 0) {
    lastPoint_->SetX(x);
    lastPoint_->SetY(y);
    lastPoint_->SetTime(time);
    NibState.Width = -1;
    return;
  }
  SetNibWidth(NibWidth);
  // Tick counts wrap after 49 days; the difference stays right as an unsigned count.
  const std::uint32_t elapsed = time - lastPoint_->GetTime();
  const gp::PointF previous{lastPoint_->GetX(), lastPoint_->GetY()};
  if (std::hypot(x - previous.X, y - previous.Y) <= kLongestSegment) {
    AddSegment(elapsed, previous, segment, {x, y});
    if (!segment.isEmpty()) added_.push_back(zorv::TZorvGDIPfn::CloneRegion(segment));
  } else {
    NibState.Width = -1;  // the stroke goes on from the new point
  }
  lastPoint_->SetX(x);
  lastPoint_->SetY(y);
  lastPoint_->SetTime(time);
}

void TBaseArtPenRegion::Rebuild(const zorv::TZorvPointFList& points) {
  Reset(NibWidth);
  gp::Region scratch = gp::Region::empty();
  for (int i = 0; i < points.Count(); ++i) {
    const zorv::TZorvPointF* p = points.GetItems(i);
    AddPoint(p->GetTime(), scratch, p->GetX(), p->GetY());
  }
}

void TBaseArtPenRegion::AddSweep(const TNibState& a, const TNibState& b, std::vector<gp::Region>& parts) const {
  if (nibPoints_.empty()) return;
  std::vector<gp::PointF> corners;
  corners.reserve(2 * nibPoints_.size());
  for (gp::PointF unit : nibPoints_) corners.push_back(nibPoint(a, unit));
  if (!sameNibState(a, b))
    for (gp::PointF unit : nibPoints_) corners.push_back(nibPoint(b, unit));
  gp::Path path;
  path.addPolygon(convexHull(std::move(corners)));
  parts.emplace_back(path);
}

TNibState TBaseArtPenRegion::NextNibState(const TNibState& a, float w, float dx, float dy) {
  ZORV_ASSERT(a.Width > -1, "NextNibState: a nib state without width");
  if (dx == 0 && dy == 0) return a;
  int which = 0;
  if (dx == 0) {
    which = dy > 0 ? 2 : 0;
  } else if (dx > 0) {
    const float s = dy / dx;
    if (s < -w / a.Width)
      which = 0;
    else if (s < 1)
      which = 1;
    else
      which = 2;
  } else {
    const float s = dy / dx;
    if (s < -a.Width / w)
      which = 2;
    else if (s < 1)
      which = 3;
    else
      which = 0;
  }
  TNibState b;
  b.Width = w;
  switch (which) {
    case 0:  // upwards
      b.Y = a.Y - w;
      b.X = a.X - w * dx / dy;
      break;
    case 1:  // rightwards
      b.X = a.X + a.Width;
      b.Y = a.Y + a.Width * dy / dx;
      break;
    case 2:  // downwards
      b.Y = a.Y + a.Width;
      b.X = a.X + a.Width * dx / dy;
      break;
    default:  // leftwards
      b.X = a.X - w;
      b.Y = a.Y - w * dy / dx;
      break;
  }
  return b;
}

void TBaseArtPenRegion::AddSpeedSegment(std::uint32_t elapsed, gp::PointF previous, gp::Region& segment,
                                        gp::PointF next, float speedDivisor) {
  // The next point with a later time joins from the stored nib state, so nothing is lost.
  if (elapsed == 0 || !usableNibWidth(NibWidth)) return;
  const float dx = next.X - previous.X, dy = next.Y - previous.Y;
  const float speed = std::sqrt(dx * dx + dy * dy) / static_cast<float>(elapsed);
  const float target = std::fabs(speed) <= 0.0001f
                           ? NibWidth
                           : std::max(2.0f, std::min(NibWidth / speed / speedDivisor, NibWidth));
  const float k = NibWidth / 20 + 2;
  const float step = (target - NibState.Width) / k;
  // The nib steps along the segment, its width going towards the target a step at a time.
  // Where the width stays the same the nib only slides along the line, and what it covers
  // from the first such step to the last is one hull: a long move makes a few parts, not one
  // per step.
  std::vector<gp::Region> parts;
  TNibState a = NibState;
  if (a.Width <= 0) a = {previous.X, previous.Y, target};
  TNibState runStart = a;
  const auto stepTo = [&](const TNibState& b) {
    if (b.Width != a.Width) {
      if (!sameNibState(runStart, a)) AddSweep(runStart, a, parts);
      AddSweep(a, b, parts);
      runStart = b;
    }
    a = b;
  };
  float w = a.Width + step;
  TNibState b = NextNibState(a, w, dx, dy);
  const float left = std::min(previous.X, next.X), right = std::max(previous.X, next.X);
  const float top = std::min(previous.Y, next.Y), bottom = std::max(previous.Y, next.Y);
  for (int steps = 0; steps < kMostNibSteps && b.X >= left && b.X <= right && b.Y >= top && b.Y <= bottom &&
                      !sameNibState(a, b);
       ++steps) {
    stepTo(b);
    w += step;
    if (!between(w, target, a.Width)) w = target;
    b = NextNibState(a, w, dx, dy);
  }
  // The last step reaches the point itself, which lies off the run's line when the nib was
  // left behind (a point of the same time was skipped): the run ends before it.
  const TNibState last{next.X, next.Y, w};
  if (!sameNibState(runStart, a)) AddSweep(runStart, a, parts);
  AddSweep(a, last, parts);
  uniteInPairs(parts, segment);
  NibState = last;
}

void TBaseArtPenRegion::Assign(const platform::TPersistent* source) {
  const auto* from = dynamic_cast<const TBaseArtPenRegion*>(source);
  if (!from) {
    zorv::TXmlPersistent::Assign(source);
    return;
  }
  added_.clear();
  strokeRegion_ = from->StrokeRegion();
  lastPoint_->Assign(from->lastPoint_.get());
  NibState = from->NibState;
  NibWidth = from->NibWidth;
  Changed();
}

std::unique_ptr<zorv::TXmlPersistent> TBaseArtPenRegion::Clone() const {
  std::unique_ptr<platform::TObject> made = ClassType().Create();
  auto* copy = dynamic_cast<TBaseArtPenRegion*>(made.get());
  ZORV_ASSERT(copy != nullptr, "an art pen region class without factory");
  made.release();
  std::unique_ptr<TBaseArtPenRegion> result(copy);
  result->Assign(this);
  return result;
}

void TBaseArtPenRegion::SaveToXmlNode(platform::XmlNode node) {
  ZORV_ASSERT(node, "no XML element to save into");
  node.Clear();
  const gp::Region& region = StrokeRegion();
  // An empty region writes no content: its data would be the empty region's, not nothing.
  if (region.isEmpty()) return;
  const std::vector<std::uint8_t> data = region.data();
  if (data.empty()) return;
  node.SetBinaryString(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

void TBaseArtPenRegion::LoadFromXmlNode(platform::XmlNode node) {
  ZORV_ASSERT(node, "no XML element to load from");
  zorv::TUpdateScope update(*this);
  added_.clear();
  strokeRegion_.makeEmpty();
  loadRefused_ = false;
  std::string bytes;
  try {
    bytes = node.BinaryString();
  } catch (const platform::EXmlError&) {
    loadRefused_ = true;
    return;
  }
  if (bytes.empty()) return;
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!gp::isValidRegionData(data)) {
    loadRefused_ = true;
    return;
  }
  try {
    // Taken as read, so it saves the same bytes again while unchanged.
    strokeRegion_ = gp::Region::fromData(data);
  } catch (const gp::Error&) {
    strokeRegion_.makeEmpty();
    loadRefused_ = true;
    return;
  }
  // No stroke covers everything or reaches beyond the farthest point a stroke may have (by
  // more than its nib): such data would cover the page. Data is only written for a region
  // with area, so data that reads as none is no stroke's either.
  const gp::RectF bounds = strokeRegion_.bounds();
  const auto within = [](float v) { return std::isfinite(v) && std::fabs(v) <= kFarthestPoint + kWidestNib; };
  if (strokeRegion_.isInfinite() || strokeRegion_.isEmpty() || !within(bounds.X) || !within(bounds.Y) ||
      !within(bounds.X + bounds.Width) || !within(bounds.Y + bounds.Height)) {
    strokeRegion_.makeEmpty();
    loadRefused_ = true;
  }
}

// --- The nibs

TMaobiRegion::TMaobiRegion() {
  nibPoints_ = {{0, 0},     {0.15f, 0},    {0.62f, 0.17f}, {1, 0.55f},      {1, 0.75f},  {0.85f, 0.92f},
                {0.8f, 0.95f}, {0.65f, 1}, {0.5f, 0.95f},  {0.35f, 0.8f}, {0, 0.15f}};
}

void TMaobiRegion::AddSegment(std::uint32_t elapsed, gp::PointF previous, gp::Region& segment, gp::PointF next) {
  AddSpeedSegment(elapsed, previous, segment, next, 1.0f);
}

TPaibiRegion::TPaibiRegion() { nibPoints_ = {{0.1f, -0.5f}, {0.3f, -0.5f}, {-0.1f, 0.5f}, {-0.3f, 0.5f}}; }

void TPaibiRegion::AddSegment(std::uint32_t /*elapsed*/, gp::PointF previous, gp::Region& segment, gp::PointF next) {
  if (!usableNibWidth(NibWidth)) return;
  const float width = roundEven(NibWidth);
  if (NibState.Width == -1) NibState = {previous.X, previous.Y, width};
  const TNibState b{next.X, next.Y, width};
  std::vector<gp::Region> parts;
  AddSweep(NibState, b, parts);
  uniteInPairs(parts, segment);
  NibState = b;
}

TSoftPenRegion::TSoftPenRegion() {
  // The unit circle at 15 degree steps from (0, -1), turning towards +X.
  static const float quarter[] = {0.0f, 0.259f, 0.5f, 0.707f, 0.866f, 0.966f, 1.0f};
  for (int i = 0; i <= 6; ++i) nibPoints_.push_back({quarter[i], -quarter[6 - i]});
  for (int i = 5; i >= 0; --i) nibPoints_.push_back({quarter[i], quarter[6 - i]});
  for (int i = 1; i <= 6; ++i) nibPoints_.push_back({-quarter[i], quarter[6 - i]});
  for (int i = 5; i >= 1; --i) nibPoints_.push_back({-quarter[i], -quarter[6 - i]});
}

void TSoftPenRegion::AddSegment(std::uint32_t elapsed, gp::PointF previous, gp::Region& segment, gp::PointF next) {
  AddSpeedSegment(elapsed, previous, segment, next, 1.5f);
}

// --- Creation state

// Creation state per pen id: any pen id a canvas makes current has its own.
TBaseArtPenRegion* GetArtPenRegion(TPenStates& pens, int penId) {
  const TPenCreation* creation = pens.FindCreation(penId);
  return creation ? creation->artPenRegion.get() : nullptr;
}

void SetArtPenRegion(TPenStates& pens, int penId, std::unique_ptr<TBaseArtPenRegion> region) {
  pens.Creation(penId).artPenRegion = std::move(region);
}

gp::Region* GetLastAddRegion(TPenStates& pens, int penId) {
  if (penId < 0) return nullptr;
  return &pens.Creation(penId).lastAddRegion;
}

void EndArtPenStroke(TPenStates& pens, int penId) {
  if (!pens.FindCreation(penId)) return;
  TPenCreation& creation = pens.Creation(penId);
  creation.artPenRegion.reset();
  creation.lastAddRegion.makeEmpty();
}


// --- TBaseArtPenMetaClass

void TBaseArtPenMetaClass::CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() == 0) {
    points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
    points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
  }
  std::unique_ptr<TBaseArtPenRegion> region = NewPenRegion();
  gp::Region* segment = GetLastAddRegion(TPenStates::Of(mouse), mouse.PenId);
  if (!region || !segment) return;
  region->Reset(artPenWidth(TPenStates::DesignOf(mouse)));
  TBaseArtPenRegion& stroke = *region;
  SetArtPenRegion(TPenStates::Of(mouse), mouse.PenId, std::move(region));
  segment->makeEmpty();
  stroke.AddPoint(points.GetItems(points.Count() - 1)->GetTime(), *segment, static_cast<float>(mouse.X),
                  static_cast<float>(mouse.Y));
}

void TBaseArtPenMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() == 0) return;
  const int index = points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
  TBaseArtPenRegion* region = GetArtPenRegion(TPenStates::Of(mouse), mouse.PenId);
  gp::Region* segment = GetLastAddRegion(TPenStates::Of(mouse), mouse.PenId);
  if (!region || !segment) return;
  region->AddPoint(points.GetItems(index)->GetTime(), *segment, static_cast<float>(mouse.X),
                   static_cast<float>(mouse.Y));
}

void TBaseArtPenMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                           bool& finished) const {
  if (mouse.Button == mbRight) {
    points.Clear();
    cancelled = true;
    return;
  }
  if (points.Count() < 2) {
    points.Clear();
    return;
  }
  points.Delete(0);  // the duplicate made on press
  if (mouse.Shift & ssCtrl) {
    auto copy = std::make_unique<zorv::TZorvPointF>();
    copy->Assign(points.GetItems(0));
    points.Add(std::move(copy));
    points.SetClosedFigure(true);
  }
  finished = true;
}

void TBaseArtPenMetaClass::DrawCreatingRegion(gp::Graphics& graphics, const TMouseRecord& mouse) {
  const TBaseArtPenRegion* region = GetArtPenRegion(TPenStates::Of(mouse), mouse.PenId);
  const TRuvoDesignData& data = TPenStates::DesignOf(mouse);
  if (!region || !data.CurrentPenData || !data.CurrentPenData->GetPen()) return;
  // A paint of a part away from the stroke (another pen's preview, an eraser's move) would
  // outline and fill the whole stroke for nothing: a long brush stroke has thousands of edges.
  const gp::Region& stroke = region->StrokeRegion();
  if (stroke.isEmpty() || !zorv::TZorvGDIPfn::RectsTouch(stroke.bounds(), graphics.visibleClipBounds())) return;
  graphics.fillRegion(data.CurrentPenData->GetPen()->Brush()->GetGPBrush(), stroke);
}

// --- TBaseArtPenMeta

ZORV_PUBLISHED(TBaseArtPenMeta, prop("PenEx", &Self::PenEx))
BOARD_META_BASE_CLASS(TBaseArtPenMeta, TBaseArtPenMetaClass)

TBaseArtPenMeta::TBaseArtPenMeta(TContainer* owner) : TBaseRectMeta(owner), penEx_(std::make_unique<zorv::TZorvPenEx>()) {
  hookPen();
}

TBaseArtPenMeta::~TBaseArtPenMeta() { penEx_->OnChange = nullptr; }

void TBaseArtPenMeta::hookPen() {
  penEx_->OnChange = [this](platform::TObject*) { PenChanged(); };
}

void TBaseArtPenMeta::SetPenEx(zorv::TZorvPenEx* value) {
  penEx_->OnChange = nullptr;
  penEx_->Assign(value);
  hookPen();
  PenChanged();
}

void TBaseArtPenMeta::PenChanged() {
  TBaseArtPenRegion* region = GetPenRegion();
  if (!region || zorv::SameSingle(penEx_->GetWidth(), region->NibWidth)) return;
  region->NibWidth = penEx_->GetWidth();
  Rebuild();
  ShapeChanged();
}

void TBaseArtPenMeta::Rebuild() {
  if (TBaseArtPenRegion* region = GetPenRegion()) region->Rebuild(*PaintPoints());
}

void TBaseArtPenMeta::StampOwnPoints() {
  TBaseArtPenRegion* region = GetPenRegion();
  if (!region) return;
  region->NibWidth = penEx_->GetWidth();
  Rebuild();
}

gp::RectF TBaseArtPenMeta::CalcShape() {
  gp::RectF bounds = TBaseRectMeta::CalcShape();
  const TBaseArtPenRegion* region = GetPenRegion();
  if (!region || region->StrokeRegion().isEmpty()) return bounds;
  const gp::RectF r = zorv::TZorvGDIPfn::GetRegionBounds(region->StrokeRegion());
  if (PaintPoints()->Count() == 0) return r;
  const float left = std::min(bounds.X, r.X), top = std::min(bounds.Y, r.Y);
  const float right = std::max(bounds.X + bounds.Width, r.X + r.Width);
  const float bottom = std::max(bounds.Y + bounds.Height, r.Y + r.Height);
  return {left, top, right - left, bottom - top};
}

std::optional<gp::RectF> TBaseArtPenMeta::DrawnBounds() const {
  const TBaseArtPenRegion* region = GetPenRegion();
  if (!region || region->StrokeRegion().isEmpty()) return gp::RectF{};
  return GrowRect(region->StrokeRegion().bounds(), 1);
}

void TBaseArtPenMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TBaseRectMeta::Draw(graphics, flags);
  const TBaseArtPenRegion* region = GetPenRegion();
  if (!region || region->StrokeRegion().isEmpty()) return;
  graphics.fillRegion(penEx_->Brush()->GetGPBrush(), region->StrokeRegion());
}

void TBaseArtPenMeta::Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
                           bool backup) {
  TBaseRectMeta::Zoom(line1, line2, rate1, rate2, backup);
  Rebuild();
  ShapeChanged();
}

void TBaseArtPenMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseRectMeta::AssignDesignData(designData, points);
  penEx_->OnChange = nullptr;
  if (designData.CurrentPenData)
    if (const TBoardPenEx* pen = designData.CurrentPenData->GetPen()) penEx_->Assign(pen);
  hookPen();
}

bool TBaseArtPenMeta::IsHandWritingHidden() const {
  const TRuvoDesignData* design = BoardDesignData();
  return design && design->HideHandWriting;
}

void TBaseArtPenMeta::Offset(float dx, float dy) {
  if (TBaseArtPenRegion* region = GetPenRegion()) region->StrokeRegion().translate(dx, dy);
  TBaseRectMeta::Offset(dx, dy);
}

void TBaseArtPenMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBaseRectMeta::GetHitRegion(region, includeFill);
  if (const TBaseArtPenRegion* own = GetPenRegion()) region.unite(own->StrokeRegion());
}

void TBaseArtPenMeta::Assign(const platform::TPersistent* source) {
  penEx_->OnChange = nullptr;
  try {
    TBaseRectMeta::Assign(source);
  } catch (...) {
    hookPen();
    throw;
  }
  hookPen();
}

void TBaseArtPenMeta::LoadFromXmlNode(platform::XmlNode node) {
  penEx_->OnChange = nullptr;
  try {
    TBaseRectMeta::LoadFromXmlNode(node);
  } catch (...) {
    hookPen();
    throw;
  }
  hookPen();
  TBaseArtPenRegion* region = GetPenRegion();
  if (!region) return;
  region->NibWidth = penEx_->GetWidth();
  if (region->LoadedDataRefused()) {
    // Data of another GDI+ (the original program's documents), a cut copy or junk: the
    // stored points and their times give the same stroke back.
    Rebuild();
    ShapeChanged();
  }
}

// --- The three art pens

template <class Meta>
static void copyCreationRegion(Meta& meta, TRuvoDesignData& designData) {
  if (const TBaseArtPenRegion* creation = GetArtPenRegion(TPenStates::Of(designData), designData.PenId()))
    meta.PenRegion()->Assign(creation);
  else
    meta.StampOwnPoints();
}

ZORV_PUBLISHED(TMaobiPenMeta, prop("PenRegion", &Self::PenRegion))
BOARD_META_CLASS(TMaobiPenMeta, TArtPenMetaClassOf<TMaobiRegion>)

TMaobiPenMeta::TMaobiPenMeta(TContainer* owner) : TBaseArtPenMeta(owner), region_(std::make_unique<TMaobiRegion>()) {}
TMaobiPenMeta::~TMaobiPenMeta() = default;

void TMaobiPenMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseArtPenMeta::AssignDesignData(designData, points);
  region_->StrokeRegion().makeEmpty();
  const TBaseArtPenRegion* creation = GetArtPenRegion(TPenStates::Of(designData), designData.PenId());
  if (creation) region_->StrokeRegion().unite(zorv::TZorvGDIPfn::CloneRegion(creation->StrokeRegion()));
  // The width the region was written with: left at the default, the stroke's first pen
  // change of any kind (a colour too) would rebuild it.
  region_->NibWidth = PenEx()->GetWidth();
  if (!creation) StampOwnPoints();
  ShapeChanged();
}

ZORV_PUBLISHED(TPaibiPenMeta, prop("PenRegion", &Self::PenRegion))
BOARD_META_CLASS(TPaibiPenMeta, TArtPenMetaClassOf<TPaibiRegion>)

TPaibiPenMeta::TPaibiPenMeta(TContainer* owner) : TBaseArtPenMeta(owner), region_(std::make_unique<TPaibiRegion>()) {}
TPaibiPenMeta::~TPaibiPenMeta() = default;

void TPaibiPenMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseArtPenMeta::AssignDesignData(designData, points);
  copyCreationRegion(*this, designData);
  ShapeChanged();
}

ZORV_PUBLISHED(TSoftPenMeta, prop("PenRegion", &Self::PenRegion))
BOARD_META_CLASS(TSoftPenMeta, TArtPenMetaClassOf<TSoftPenRegion>)

TSoftPenMeta::TSoftPenMeta(TContainer* owner) : TBaseArtPenMeta(owner), region_(std::make_unique<TSoftPenRegion>()) {}
TSoftPenMeta::~TSoftPenMeta() = default;

void TSoftPenMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseArtPenMeta::AssignDesignData(designData, points);
  copyCreationRegion(*this, designData);
  ShapeChanged();
}

}  // namespace boardctrl
