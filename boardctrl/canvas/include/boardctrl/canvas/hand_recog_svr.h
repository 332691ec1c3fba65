#pragma once
// THandRecogSvr: the hand-writing service of the hand-writing pen. It collects strokes in
// client pixels; 800 ms after the last pen-up (a new pen-down cancels the wait, and its stroke
// joins the others) it runs a recognition step and discards the strokes.
//
// No recognition engine is bound here, so the step yields an empty text; OnResult, when a
// holder assigns it, receives that text and the bounds of the strokes. The canvas draws the
// current stroke as the live preview.
//
// One instance per process, made on first use and freed explicitly before the main loop ends
// (its timer is a vcl::TTimer on the application's loop). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/gdip_types.h"
#include "platform/vcl/types.h"

namespace vcl {
class TTimer;
}

namespace boardctrl {

// One hand-writing stroke, and the strokes collected since the last recognition step.
using THandLine = std::vector<zorv::Point>;
using THandLineList = std::vector<THandLine>;

// The strokes as an engine takes them: flat 16-bit (x, y) pairs, each coordinate cut to 16
// bits; (-1, 0) after every stroke and (-1, -1) at the end (total points + strokes + 1 pairs).
std::vector<std::int16_t> PackHandStrokes(const THandLineList& strokes);

class THandRecogSvr {
 public:
  static constexpr int kRecognitionDelayMs = 800;

  // The service, made on first use.
  static THandRecogSvr& Instance();
  // Frees the service (and its timer); the next Instance() starts afresh.
  static void FreeInstance();

  // Empties the current stroke, sets pen-down and stops a pending recognition.
  void BeginStroke();
  // While the pen is down, appends the point to the current stroke.
  void AddPoint(int x, int y);
  // When the pen is down: the current stroke joins the list, pen-up, the 800 ms wait starts.
  void EndStroke();

  const THandLine& CurrentStroke() const { return current_; }
  const THandLineList& Strokes() const { return strokes_; }
  bool PenDown() const { return penDown_; }
  // Whether a recognition step is due (the timer runs).
  bool Waiting() const;

  // (least x, least y, greatest x, greatest y) of the points; all 0 without points.
  static vcl::TRect StrokeBounds(const THandLine& stroke);
  // The union of the bounds of the strokes that have points; all 0 when none has.
  vcl::TRect ListBounds() const;

  // Recognition mode: 0, the only one in use.
  std::uint8_t RecognitionMode = 0;
  // The recognised text and the strokes' bounds; never assigned by the board itself.
  std::function<void(THandRecogSvr& sender, const std::string& text, const vcl::TRect& bounds)> OnResult;

  THandRecogSvr(const THandRecogSvr&) = delete;
  THandRecogSvr& operator=(const THandRecogSvr&) = delete;

 private:
  THandRecogSvr();
  ~THandRecogSvr();
  // The timer's step: the strokes are handed over (to no engine here) and discarded.
  void RecognitionStep();

  THandLine current_;
  THandLineList strokes_;
  bool penDown_ = false;
  std::unique_ptr<vcl::TTimer> timer_;
};

}  // namespace boardctrl
