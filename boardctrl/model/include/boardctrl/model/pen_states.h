#pragma once
// The drawing state of every pen of one board: per pen id its design data (formats, creation
// points, insert template) and one record of what the creation protocols of the pen classes
// keep between a press and a release (TPenCreation: a fresh press's synthetic point, an air
// brush's sprays, an art pen's regions, a Bezier curve's handle drag). Each canvas owns one, so two canvases in a process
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

// What the creation protocols of the pen classes keep for one pen between its press and its
// release.
struct TPenCreation {
  TPenCreation();
  ~TPenCreation();
  TPenCreation(const TPenCreation&) = delete;
  TPenCreation& operator=(const TPenCreation&) = delete;

  // A freshly pressed stroke holds its synthetic third point.
  bool synthPoint = false;
  // The sprays of the air-brush stroke in progress (made at its first use).
  std::unique_ptr<zorv::TZorvPointFListList> sprays;
  // The art pen's creation region object and the region of its newest segment.
  std::unique_ptr<TBaseArtPenRegion> artPenRegion;
  platform::gdiplus::Region lastAddRegion;
  // The button is down at a Bezier anchor.
  bool bezierHandleDrag = false;
};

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

  // The pen id's creation record, made at its first use; found only (null when it has none).
  TPenCreation& Creation(int penId);
  const TPenCreation* FindCreation(int penId) const;
  // The air brush's random numbers on this board (TSprayRandom, pen_metas.h); empty: the
  // default generator. Tests script it.
  std::function<int(int range)> SprayRandom;

 private:
  TRuvoDesignDataList designs_{this};
  std::map<int, TPenCreation> creations_;
  static inline TPenStates* active_ = nullptr;
};

}  // namespace boardctrl
