#pragma once
// Selections: each pen id 0-5 (and any other on demand) has its own list of selected
// containers with its selection frame (selection_frame.h). A selection only names its
// containers: the page owns them, and taking one out of a selection never frees it. The
// board document owns the lists of all pens (TSelectContListList), whose current pen is the
// one its canvas made current; every change of a selection ends with UpdateFrame. Main thread
// only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "boardctrl/model/container.h"
#include "boardctrl/model/selection_frame.h"

namespace platform::gdiplus {
class Bitmap;
}

namespace boardctrl {

// Whether UpdateFrame keeps the frame's turn (after an interactive rotation or an edit) or
// starts again from the selection (a new pick).
enum class TFrameRotation { Reset, Keep };

class TSelectContList : public zorv::TXmlObjectListOf<TContainer> {
  ZORV_CLASS(TSelectContList, zorv::TXmlObjectListOf<TContainer>)

 public:
  static constexpr std::uint16_t kDefaultHandleSet = 0x00F8;

  explicit TSelectContList(int penId = 0);
  ~TSelectContList() override;

  TStretchRotatePoints* Frame() const { return frame_.get(); }
  std::uint16_t HandleSet = kDefaultHandleSet;  // frame parts that may be shown
  std::uint16_t FrameFlags = 0;                 // frame parts to show, set by UpdateFrame
  int PenId() const { return penId_; }

  // Marks the container Selected and appends it; its index.
  int AddCont(TContainer* container);
  // Clears the entry's Selected and takes it out. Every way out of the selection ends the
  // editing of a table's cell (CellEditing).
  void DeleteCont(int index);
  // Clears its Selected and takes it out; a container that is not selected here, or none,
  // changes nothing here.
  void RemoveCont(TContainer* container);
  // Moves the entry at the index to the front, the others keeping their order (the canvas
  // puts the newest pick first); an index outside the list fails the list's range assertion.
  void InsertCont(int index);
  // FrameFlags := 0; every entry's Selected cleared; the list emptied.
  void Clear() override;
  TContainer* GetCont(int index) const { return GetItems(index); }
  // The GUIDs of the entries in order (undo records keep selections so).
  std::vector<std::string> GetGUIDs() const;

  // Unlocked entries; 1 as soon as an entry holds a table.
  int GroupableCount() const;
  bool CanGroup() const { return GroupableCount() > 1; }
  // 0 with the group button switched off in the formats; 1 for a single group (it can be
  // ungrouped); 2 when it can be grouped; else 0.
  int GroupState() const;
  // An entry holds compasses, groups looked into.
  bool HasCompasses() const;
  bool HasLocked() const;
  bool HasUnlocked() const;
  // Exactly one entry, with a link value for its link kind.
  bool HasUrl() const;
  // What the frame's buttons and handles show for this selection.
  TFrameSelectionState FrameState() const;
  // The frame's operation when its last hit test hit something, else 0.
  int GetHitOperation() const;
  // The cursor at the page point; it also leaves the hit state in the meta and the frame for
  // a drag to start from. A single unlocked entry answers first (a point of its meta, a part
  // of a table, an inner-operation handle; lines other than straight ones nothing more), then
  // the frame; a single locked entry only through its frame's menu and padlock. The frame's
  // hit is cleared first, so GetHitOperation never answers for an earlier point.
  int CursorAt(float x, float y);
  // Fits the frame around the selection.
  void UpdateFrame(TFrameRotation rotation);
  // The entries drawn onto a transparent 32 bpp picture the size of the union of their hit
  // regions plus one pixel, translated by the union's top-left. False (picture untouched) for
  // an empty selection or a union too large to draw.
  bool DrawToImage(platform::gdiplus::Bitmap& picture) const;

 private:
  std::unique_ptr<TStretchRotatePoints> frame_;
  int penId_;
};

class TSelectContListList : public zorv::TXmlObjectListOf<TSelectContList> {
  ZORV_CLASS(TSelectContListList, zorv::TXmlObjectListOf<TSelectContList>)

 public:
  static constexpr int kFirstPens = 6;  // pen ids 0 to 5

  // Lists for pen ids 0-5, pen id 0 current (the document's canvas makes its pens current).
  TSelectContListList();
  ~TSelectContListList() override;

  int CurrentPenId() const { return currentPenId_; }
  // The selection of the current pen id.
  TSelectContList& Current();
  TSelectContList* FindByPenId(int penId) const;
  // The selection of the pen id, its list added when missing.
  TSelectContList& Of(int penId);
  TSelectContList* GetItem(int index) const { return GetItems(index); }
  // Makes the pen id current, adding its list when missing.
  void SetCurrent(int penId);

 private:
  TSelectContList* AddList(int penId);
  int currentPenId_ = 0;
};

}  // namespace boardctrl
