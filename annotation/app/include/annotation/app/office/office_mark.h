#pragma once
// What the four Office marking holders share: the freeform through a stroke's points, the
// line formatting of PowerPoint and Excel, the pen colour as Office takes it, and the replay
// of a right-button drag. Everything here runs on the main thread, where Office is driven.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/gdip_types.h"
#include "platform/office/office.h"
#include "platform/win/windows.h"

namespace annotation {

// A Windows colour value (red in the low byte) of an ARGB colour; the alpha is dropped.
std::uint32_t WindowsColorOf(std::uint32_t argb);

// The application attached to its running instance only (none is started); null when none
// runs or it does not answer.
template <class Application>
std::unique_ptr<Application> AttachRunning(std::unique_ptr<Application> app) {
  try {
    app->SetConnectKind(platform::office::ConnectKind::RunningInstance);
    app->Connect();
    return app;
  } catch (const platform::office::OfficeError&) {
    return nullptr;
  }
}

// SmallScroll(Down, 0, ToRight, 0) of the application's active window; false without an
// application or window. Automation errors throw.
template <class Application>
bool SmallScrollActiveWindow(const std::unique_ptr<Application>& app, int down, int toRight) {
  if (!app) return false;
  const auto window = app->ActiveWindow();
  if (!window) return false;
  window->SmallScroll(down, 0, toRight, 0);
  return true;
}

// True when the window's class name is `className`, ignoring case as Windows compares them.
bool WindowClassIs(platform::win::HWND window, const std::string& className);

// The fewest points a stroke drawn into a document has; every stroke is drawn whole (a short
// one as straight segments, a tap as a dot), so no ink of a stroke is lost.
inline constexpr int kMinStrokePoints = 1;

// A freeform through the points (in the document's points): it starts at point 0, takes a
// curve segment for each complete triple after it (point 0 is the first curve's first control
// point as well) and ends with straight segments through the one or two points left, so the
// shape always ends at the stroke's last point. A single point becomes a line from it to
// itself, which Office shows as a dot of the line's weight. Needs at least one point.
std::shared_ptr<platform::office::Shape> BuildStrokeFreeform(platform::office::Shapes& shapes,
                                                             const std::vector<zorv::PointF>& points);

class TLine;

// The stroke's points in a document's points, for PowerPoint and Excel: each point rounded to
// whole pixels, taken relative to the screen pixel of the document's point (0,0) and times the
// factor.
std::vector<zorv::PointF> StrokeToDocumentPoints(const TLine& line, int originX, int originY, float factor);

// The line of a stroke's shape, as PowerPoint and Excel get it: solid, single, opaque, no
// arrowheads, visible, with the weight and Windows colour given.
void FormatStrokeLine(platform::office::Shape& shape, double weight, std::uint32_t windowsColor);

// A right-button drag replayed into one Office application; made, used and freed on the main
// thread by the replay thread's synchronized calls.
class TOfficeReplay {
 public:
  virtual ~TOfficeReplay() = default;
  virtual void ReplayDown(int x, int y) = 0;
  virtual void ReplayMove(int x, int y) = 0;
  virtual void ReplayUp() = 0;
};

// Word's and Excel's drag: the active window scrolls one line (column) per 32 pixels moved,
// a drag up or left moving the document down or right. A move that scrolls, and only such a
// move, becomes the start of the next step; a failing one keeps the start.
class TOfficeScrollReplay : public TOfficeReplay {
 public:
  void ReplayDown(int x, int y) override;
  void ReplayMove(int x, int y) override;
  void ReplayUp() override {}

 protected:
  // SmallScroll(Down, 0, ToRight, 0) of the application's active window; false when there is
  // no application or window. Automation errors throw.
  virtual bool SmallScroll(int down, int toRight) = 0;

 private:
  int lastX_ = 0, lastY_ = 0;
};

}  // namespace annotation
