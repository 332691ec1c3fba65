#pragma once
// The drawing state of every pen of one board: per pen id its design data (formats, creation
// points, insert template) and what the creation protocols of the pen classes keep between a
// press and a release (a fresh press's synthetic point, an air brush's sprays, an art pen's
// regions, a Bezier curve's handle drags). Each canvas owns one, so two canvases in a process
// never see each other's pens.
//
// The creation protocol is told whose pens create: each creation event names its pen states
// (TMouseRecord::Pens), each design data knows the pen states of its list, and the per-pen
// functions of the pen classes take them. What asks the board's process-wide views instead
// (GetDesignDataList, CurrentDesignData) sees the ACTIVE pen states: those of the canvas that
// last handled a message or was made, else the process's own (a board without a canvas: a
// document, a tool, a test of the model). Main thread only.

#include <functional>
#include <map>
#include <memory>

#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class.h"
#include "platform/gdiplus/region.h"

namespace zorv {
class TZorvPointFListList;
}

namespace boardctrl {

class TBaseArtPenRegion;
class TBoardHost;

class TPenStates {
 public:
  TPenStates();
  // Stops being the active pen states.
  ~TPenStates();
  TPenStates(const TPenStates&) = delete;
  TPenStates& operator=(const TPenStates&) = delete;

  TRuvoDesignDataList& Designs() { return designs_; }
  const TRuvoDesignDataList& Designs() const { return designs_; }
  // The pen id's design data, added when missing.
  TRuvoDesignData& DesignData(int penId);
  // The pen id's design data, the current one when the pen id has none (creation by a pen the
  // list does not know yet).
  TRuvoDesignData& DesignDataOfPen(int penId);

  // Makes these the pen states the process-wide views show.
  void Activate() { active_ = this; }
  bool IsActive() const { return active_ == this; }
  // The active pen states, else the process's own.
  static TPenStates& Active();
  // The pen states of the board a creation event or a design data belongs to (the active
  // ones when it names none).
  static TPenStates& Of(const TMouseRecord& mouse) { return mouse.Pens ? *mouse.Pens : Active(); }
  // The design data of the creation event's pen on its board.
  static TRuvoDesignData& DesignOf(const TMouseRecord& mouse) { return Of(mouse).DesignDataOfPen(mouse.PenId); }
  static TPenStates& Of(const TRuvoDesignData& design);
  // The pens of the board (board_host.h); the active ones off a board.
  static TPenStates& Of(TBoardHost* host);

  // Per pen id: set while a freshly pressed stroke holds its synthetic third point.
  std::map<int, bool> SynthPoints;
  // Per pen id: the sprays of the air-brush stroke in progress.
  std::map<int, std::unique_ptr<zorv::TZorvPointFListList>> Sprays;
  // The air brush's random numbers on this board (TSprayRandom, pen_metas.h); empty: the
  // default generator. Tests script it.
  std::function<int(int range)> SprayRandom;
  // Per pen id: the art pen's creation region object and the region of its newest segment.
  std::map<int, std::unique_ptr<TBaseArtPenRegion>> ArtPenRegions;
  std::map<int, platform::gdiplus::Region> LastAddRegions;
  // Per pen id: whether the button is down at a Bezier anchor.
  std::map<int, bool> BezierHandleDrags;

 private:
  TRuvoDesignDataList designs_{this};
  static inline TPenStates* active_ = nullptr;
};

}  // namespace boardctrl
