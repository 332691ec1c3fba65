#include "boardctrl/canvas/hand_recog_svr.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/vcl/ext_ctrls.h"

namespace boardctrl {

namespace {

THandRecogSvr* instance = nullptr;

vcl::TRect Union(const vcl::TRect& a, const vcl::TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

}  // namespace

std::vector<std::int16_t> PackHandStrokes(const THandLineList& strokes) {
  std::vector<std::int16_t> packed;
  for (const THandLine& stroke : strokes) {
    for (const zorv::Point& p : stroke) {
      packed.push_back(static_cast<std::int16_t>(p.X));
      packed.push_back(static_cast<std::int16_t>(p.Y));
    }
    packed.insert(packed.end(), {-1, 0});
  }
  packed.insert(packed.end(), {-1, -1});
  return packed;
}

THandRecogSvr& THandRecogSvr::Instance() {
  if (!instance) instance = new THandRecogSvr;
  return *instance;
}

void THandRecogSvr::FreeInstance() { delete std::exchange(instance, nullptr); }

THandRecogSvr::THandRecogSvr() : timer_(std::make_unique<vcl::TTimer>()) {
  timer_->SetEnabled(false);
  timer_->SetInterval(kRecognitionDelayMs);
  timer_->OnTimer = [this](platform::TObject*) { RecognitionStep(); };
}

THandRecogSvr::~THandRecogSvr() = default;

void THandRecogSvr::BeginStroke() {
  current_.clear();
  penDown_ = true;
  timer_->SetEnabled(false);
}

void THandRecogSvr::AddPoint(int x, int y) {
  if (penDown_) current_.push_back({x, y});
}

void THandRecogSvr::EndStroke() {
  if (!penDown_) return;
  strokes_.push_back(std::exchange(current_, {}));
  penDown_ = false;
  timer_->SetEnabled(true);  // (re)starts the 800 ms from now
}

bool THandRecogSvr::Waiting() const { return timer_->Enabled(); }

vcl::TRect THandRecogSvr::StrokeBounds(const THandLine& stroke) {
  if (stroke.empty()) return {};
  vcl::TRect r{stroke[0].X, stroke[0].Y, stroke[0].X, stroke[0].Y};
  for (const zorv::Point& p : stroke) r = Union(r, {p.X, p.Y, p.X, p.Y});
  return r;
}

vcl::TRect THandRecogSvr::ListBounds() const {
  // A stroke without points (a tap) has no bounds to add: its (0, 0, 0, 0) is not a place.
  std::optional<vcl::TRect> r;
  for (const THandLine& stroke : strokes_)
    if (!stroke.empty()) r = r ? Union(*r, StrokeBounds(stroke)) : StrokeBounds(stroke);
  return r.value_or(vcl::TRect{});
}

void THandRecogSvr::RecognitionStep() {
  timer_->SetEnabled(false);
  if (penDown_) return;
  // An engine would take PackHandStrokes(strokes_) with mode code 10001 for mode 0; none is
  // bound, so the text stays empty. The strokes are discarded before the holder hears of
  // them, so a holder that frees the service meanwhile is safe.
  const std::string text;
  const vcl::TRect bounds = ListBounds();
  current_.clear();
  strokes_.clear();
  try {
    if (OnResult) OnResult(*this, text, bounds);
  } catch (...) {
    // Every failure of the step is swallowed, as an engine's would be.
  }
}

}  // namespace boardctrl
