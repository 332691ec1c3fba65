#pragma once
// The drawing state of every pen of one board: per pen id its design data (formats, creation
// points, insert template) and one record of what the creation protocols of the pen classes
// keep between a press and a release (TPenCreation: a fresh press's synthetic point, an air
// brush's sprays, an art pen's regions, a Bezier curve's handle drag). Each canvas owns one, so two canvases in a process
// never see each other's pens.
//
// The creation protocol is told whose pens create: each creation event names its pen states
// (TMouseRecord::Pens), each design data knows the pen states of its list, and the per-pen
// functions of the pen classes take them. Content reaches the pens of the board its page lies
// on (TBaseMeta::BoardPens); a board no view shows (a document without a canvas, a tool, a
// test) is a TPlainBoard. There are no process-wide pens. Main thread only.

#include <functional>
#include <map>
#include <memory>

#include "boardctrl/model/board_host.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class.h"
#include "platform/gdiplus/region.h"

namespace zorv {
class TZorvPointFListList;
}

namespace boardctrl {

class TBaseArtPenRegion;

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

  // The pen states of the board a creation event or a design data belongs to.
  static TPenStates& Of(const TMouseRecord& mouse);
  static TPenStates& Of(const TRuvoDesignData& design) { return design.Pens(); }
  // The design data of the creation event's pen on its board.
  static TRuvoDesignData& DesignOf(const TMouseRecord& mouse) { return Of(mouse).DesignDataOfPen(mouse.PenId); }

  // The pen id's creation record, made at its first use; found only (null when it has none).
  TPenCreation& Creation(int penId);
  const TPenCreation* FindCreation(int penId) const;
  // The air brush's random numbers on this board (TSprayRandom, pen_metas.h); empty: the
  // default generator. Tests script it.
  std::function<int(int range)> SprayRandom;

 private:
  TRuvoDesignDataList designs_{*this};
  std::map<int, TPenCreation> creations_;
};

// A board no view shows (a document without a canvas, a tool, a test, a bench): pens of its
// own and nothing to repaint.
class TPlainBoard final : public TBoardHost {
 public:
  TPenStates& Pens() override { return pens_; }
  void RepaintPageRect(const std::optional<platform::gdiplus::RectF>&) override {}

 private:
  TPenStates pens_;
};

}  // namespace boardctrl
