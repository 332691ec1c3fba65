#pragma once
// The per-pen pointer state of the board canvas: one TMouseData per pen id (0 to 10 and any
// other the canvas takes input from), each named by the pen's session (pen_session.h); TIntList, the
// ten numbered cells the canvas keeps touch contacts and their pens in; and PenSlotDown, which
// board pens are pressed while multi-pen mode is off (shared by every canvas of the process).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

#include "base/xml_object_list.h"
#include "base/xml_persistent.h"
#include "boardctrl/model/meta_class.h"
#include "boardctrl/model/shape_point_list.h"
#include "platform/vcl/controls.h"

namespace boardctrl {

class TMouseData : public zorv::TXmlPersistent {
  ZORV_CLASS(TMouseData, zorv::TXmlPersistent)

 public:
  // With pen states, the pen's design data there exists from its first pointer state on.
  explicit TMouseData(int penId = 0, TPenStates* pens = nullptr);
  ~TMouseData() override;

  int PenId = 0;
  bool Pressed = false;
  vcl::TMouseButton Button = vcl::mbLeft;
  vcl::TShiftState Shift;
  int X = 0, Y = 0;      // client coordinates when stored; page coordinates once converted
  float FX = 0, FY = 0;  // the page coordinates of the last converted move
  int ClientX = 0, ClientY = 0;  // the client point of the last converted event
  // Which of the canvas's presses this pen's gesture began with (counted from 1; 0: none yet),
  // so a descendant can tell a creation's press from any other.
  std::uint64_t Press = 0;
  // This press came during another pen's one-pen gesture and starts nothing: its moves and its
  // release are this pen's own, whatever type is current by then.
  bool PressRefused = false;
  // The points collected for the current action (the meta classes' creation fills them), with
  // the action's own state word and tag. Each canvas's own: a finished object's points are
  // handed to the pen's design data only when it is added to the page.
  TShapePointList* Points() const { return points_.get(); }
  int PointsState = 0;
  float PointsTag = 0;
  // The mouse event the creation preview is drawn for: the last page point (rounded), the
  // button and the pen of these pen states.
  TMouseRecord PreviewRecord(TPenStates& pens) const;
  // The page bounds the creation preview covered after the last press, move or release, as the
  // paint shows it since (empty: no preview; nullopt: not known).
  std::optional<platform::gdiplus::RectF> PreviewBounds;
  // The metas this pen's eraser drag has given temporary erase strokes since its press (their
  // addresses only, never followed).
  std::unordered_set<const TBaseMeta*> TempErased;

 private:
  std::unique_ptr<TShapePointList> points_;
};

class TMouseDataList : public zorv::TXmlObjectListOf<TMouseData> {
  ZORV_CLASS(TMouseDataList, zorv::TXmlObjectListOf<TMouseData>)

 public:
  static constexpr int kFirstPens = 11;  // pen ids 0 to 10

  // Items for pen ids 0 to 10. The pens are the board's whose pointer states these are (its
  // canvas's).
  explicit TMouseDataList(TPenStates& pens);
  ~TMouseDataList() override;

  TMouseData* FindByPenId(int penId) const;
  // The pen id's item, added when missing.
  TMouseData& Of(int penId);

 private:
  TPenStates& pens_;
};

// Ten integer cells numbered 1 to 10, all -1 at first.
class TIntList {
 public:
  static constexpr int kCells = 10;
  // Cell i for 1 <= i <= 10, else 0.
  int Get(int index) const;
  // Writes only cells 1 to 10.
  void Put(int index, int value);
  // The cell holding the key; else the first free (-1) cell takes it; -1 when all are taken.
  int SlotOf(int key);
  // The cell holding the key, -1 when none does (nothing is taken).
  int Find(int key) const;
  void Reset() { cells_.fill(-1); }

 private:
  std::array<int, kCells> cells_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Which board pens (0 to 10) are pressed while multi-pen mode is off, each slot the pen's
// buttons held (kPenSlotLeft, ...; none: not pressed); shared by all canvases.
constexpr std::uint8_t kPenSlotLeft = 1, kPenSlotRight = 2, kPenSlotMiddle = 4;
std::array<std::uint8_t, 11>& PenSlotDown();

}  // namespace boardctrl
