#pragma once
// TRuvoGraphic: the board document behind one canvas. It owns the pages (at least one, always)
// and knows the current one, the selections of every pen id, the undo chain and the working
// lists of the editing operations; it saves itself as one file and loads from one.
//
// The document file (all integers little-endian):
//   0   8  signed 64-bit size of the XML block
//   8   8  signed 64-bit size of the image bundle
//   16  8  0
//   24     the XML block: one zlib stream (level 9) of the XML text, root "TRuvoGraphic"
//          (attributes FileMode and PageIndex, child PageList, and in play mode the chain)
//   ...    the image bundle (base/image_bundle.h); an empty bundle is counted 0 in the header
//          and its 8-byte length field follows the XML block uncounted.
//
// Files are outside input. A load reads into new pages and a new chain and takes them only
// when everything was read: a failed load leaves the open document, its chain, selection and
// events as they were; the stream is left after the document (at its end when the header's
// sizes do not fit it). Saving to a file replaces it only once the new one is wholly written.
// Names of linked and media files are stored relative to the folder of the document's file
// as its board's design data names it (DocFileName), and read back against it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/xml_persistent.h"
#include "boardctrl/document/reundo_chain.h"
#include "boardctrl/foundation/ruvo_types.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/selection.h"

namespace platform::gdiplus {
class Graphics;
}
namespace zorv {
class TZorvBrushEx;
class TZorvLineF;
}  // namespace zorv

namespace boardctrl {

class TBaseLineMeta;
class TBoardHost;
class TPenStates;
class TPlainBoard;
class TBasePenEraserMeta;
class TContReUndoDelete;
class TRuvoDesignData;
class TPolygonEraserMeta;
class TRectangleEraserMeta;

// Change flags of OnChange (combined).
inline constexpr std::uint16_t gcfSelection = 1;
inline constexpr std::uint16_t gcfPageSwitched = 2;
inline constexpr std::uint16_t gcfPageAdded = 4;
inline constexpr std::uint16_t gcfPageRemoved = 8;
inline constexpr std::uint16_t gcfPages = 16;
inline constexpr std::uint16_t gcfViewOffset = 64;  // the canvas's own; never raised here
inline constexpr std::uint16_t gcfContent = 128;
// An undo or redo brought the document back to the state it was last saved or loaded in.
inline constexpr std::uint16_t gcfSavedState = 256;

// Draw flags that show the selection's handles or frame.
inline constexpr std::uint32_t kGraphicDrawHandles = 0x0008 | 0x0010;

using TGraphicChangeEvent = std::function<void(platform::TObject* sender, std::uint16_t flags, int pageIndex)>;
using TBeforeSwitchPageEvent =
    std::function<void(platform::TObject* sender, int oldPage, int newPage, bool& canSwitch)>;
using TPageCreatedEvent = std::function<void(TRuvoPage* page)>;

// A document file that cannot be read (or a stream that cannot be written).
class EBoardDocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TRuvoGraphic : public zorv::TXmlPersistent {
  ZORV_CLASS(TRuvoGraphic, zorv::TXmlPersistent)

 public:
  static constexpr std::int64_t kHeaderSize = 24;
  // The XML of a document inflated from a file stops here: real documents stay far below.
  static constexpr std::size_t kMaxXmlSize = std::size_t{256} << 20;

  // One empty page, current; edit mode; an empty chain.
  // Shown on the host's board (none: a board of its own, SetHost).
  explicit TRuvoGraphic(platform::TObject* owner = nullptr, TBoardHost* host = nullptr);
  ~TRuvoGraphic() override;

  TRuvoFileModeEnum FileMode = fmeEditMode;
  int HotIndex = -2;  // container under the pointer on the current page; -2 stale, -1 none
  bool NoUndo = false;
  TPageCreatedEvent OnPageCreated;
  TBeforeSwitchPageEvent OnBeforeSwitchPage;
  // The document's change notice (flags, page index or -1 for the current page); it takes
  // the place of the persistence's plain notice.
  TGraphicChangeEvent OnChange;

  platform::TObject* Owner() const { return owner_; }
  // The board showing the document (its canvas), which the metas on its pages reach for their
  // pens and repaints; a document no canvas shows is a board of its own (none given: that one,
  // made then).
  TBoardHost* Host() const { return pageList_->Host; }
  void SetHost(TBoardHost* host);
  // The host's pens.
  TPenStates& Pens() const;
  TRuvoPageList* PageList() const { return pageList_.get(); }
  TReUndoChain* ReUndoChain() const { return chain_.get(); }
  TSelectContListList* Selections() const { return selections_.get(); }
  // The selection of the current pen id.
  TSelectContList& Selection() const { return selections_->Current(); }
  // Containers the last stroke eraser touched; not owned.
  TContainerList* EraseTargets() const { return eraseTargets_.get(); }
  // Copies of what the current pen's live stretch started from; none outside a drag.
  TContainerList* ZoomSnapshot() const;

  // --- Pages
  // One new empty page, an empty chain and selection; OnChange (129) when anything was lost.
  void Clear();
  TRuvoPage* CurrentPage() const;
  TContainerList* CurrentConts() const;
  int GetPageCount() const { return pageList_->Count(); }
  // The current index, first lowered to count - 1 when it is beyond.
  int GetPageIndex() const;
  // The containers a save writes and a load makes again: those on the pages, groups' children
  // included, and in play mode those the undo records hold off the pages.
  std::size_t ContainerCount() const;
  // 0 <= index < count (an assertion otherwise). Asks OnBeforeSwitchPage, records a page
  // switch unless NoUndo, clears the selections, and in edit mode raises OnChange (131).
  void SetPageIndex(int index);
  // A new page after the current one (appended on the last), made current; one page-insert
  // record unless NoUndo; OnChange (132).
  void AddPage();
  void DoChange(std::uint16_t flags, int pageIndex = -1);
  // The same, for a change of the current page's content known to lie within `changed` (page
  // units): OnChange's listener reads it from ChangedRect() meanwhile.
  void DoChange(std::uint16_t flags, const platform::gdiplus::RectF& changed);
  // While OnChange runs: the page rectangle the change lies within, when the change knows it
  // (else the whole page may have changed).
  const std::optional<platform::gdiplus::RectF>& ChangedRect() const { return changedRect_; }
  // This state is the saved one (a document made, cleared, loaded or saved): the chain's
  // saved marker and a fingerprint of the pages.
  void MarkSaved();
  // The chain landed on its saved marker: when the pages are those of the saved state again
  // (also after changes no record holds), OnChange (gcfSavedState).
  void SavedStateReached();
  // The chain dropped a record the saved state held: no undo or redo reaches it again.
  void SavedStateLost();
  // The memory the loaded file kept to work out its saved state later holds (see markLoaded),
  // beyond an empty string's own room.
  std::size_t KeptFileSize() const {
    return savedXmlBlock_.capacity() + savedBundle_.capacity() - std::string().capacity();
  }
  // The current page, then with flags 8 or 16 the selection: a single line's handles (or a
  // function curve's origin handle and frame), else the selection frame.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags, std::uint8_t option);
  // The selection's overlay: a single line's handles (or a function curve's origin handle and
  // frame), else the selection frame; nothing for an empty selection. The frame draws its
  // shown points (the page scaled by its zoom rate) as they are; a line's handles, which are
  // page points, are scaled by zoomFactor.
  void DrawSelection(platform::gdiplus::Graphics& graphics, TSelectContList& selection, float zoomFactor = 1);

  // --- Editing operations the undo records replay
  // Empties the current selection; OnChange (1) when it was not empty.
  void ClearSelection();
  // Attaches the line's start and end to the link points under them (with markedEndOnly,
  // only the end the line's marked point index names).
  void BindLineEnds(TBaseLineMeta& line, bool markedEndOnly);
  // Every line of the current page moves its attached ends onto their link points.
  void RebindLines(bool skipSelected);
  // The eraser's points become an erase stroke of every pen stroke under its bounds (a pen
  // eraser's widened by its pen); those containers are listed in EraseTargets.
  void EraseByPenStroke(TBasePenEraserMeta& eraser);
  void EraseByRect(TRectangleEraserMeta& eraser);
  void EraseByPolygon(TPolygonEraserMeta& eraser);
  // Takes the last erase stroke off every pen stroke under the same bounds.
  void RestoreErased(TBasePenEraserMeta& eraser);
  void RestoreErased(TRectangleEraserMeta& eraser);
  void RestoreErased(TPolygonEraserMeta& eraser);
  // Every pen's selection emptied (no notice).
  void ClearSelections();
  // The containers (leaving the page, or about to be freed) leave every pen's selection and
  // EraseTargets.
  void ForgetConts(const TContSet& conts);
  // Laser strokes fade: they leave every page, and first every pen's selection, EraseTargets
  // and the undo steps (a select-all can take them in). HotIndex := -2 when any left.
  void RemoveLaserStrokes();

  // --- Selection of the current pen id (document_selection.cpp). Every change of it fits
  // the frame anew and raises OnChange (1).
  // Unless add, the selection is emptied first; every selectable container meeting the
  // rectangle joins it. A selection of several then drops the containers whose meta may not
  // join a rubber band (allowed operations bit 4).
  void SelectInRect(bool add, const platform::gdiplus::RectF& rect);
  // Every selectable container of the page; nothing when the selection already counts as
  // many containers as the page.
  void SelectAll();
  // Drops the selected containers whose meta is hidden as hand-writing.
  void DeselectHiddenHandWriting();
  // HotIndex := the topmost selectable container at the point (skipping selected ones when
  // asked), hit exactly or else generously (a shape by its inside, a line by a wider pen),
  // -1 for none. Answers -1 when HotIndex stayed, 1 when it changed to a container, 0 when
  // it changed to none.
  int UpdateHotCont(float x, float y, bool skipSelected);
  // A press or release on the container at HotIndex, adding to the selection (Ctrl) or not.
  // Answers what the canvas does next: 5 when a press may drag the selection, 1 when a
  // press on empty page starts a rubber band, else 0.
  int ClickSelect(bool add, bool press);

  // --- Edits of the selection (selection_edits.cpp): each one undo step unless NoUndo,
  // nothing when the selection offers nothing to edit; OnChange (128, or 129 for delete).
  // The selected unlocked containers go off the page (media frames closed, the containers
  // their metas own hidden): into a delete record, or freed under NoUndo. HotIndex := -2.
  void DeleteSelection();
  // Two or more selected unlocked containers move, in page order, into a new group at the
  // page's end, which becomes the selection.
  void GroupSelection();
  // The single selected group (asserted, with more than one child) gives its children back
  // to the page's end, selected; a locked group stays.
  void UngroupSelection();
  void LockSelection();
  void UnlockSelection();
  // The alpha of every selected unlocked container.
  void SetSelectionAlpha(std::uint8_t alpha);
  // The transforms run live (dragging: the step is applied, nothing recorded) and end with
  // one call that records the whole gesture and fits the frame (dragging false).
  // Live: every selected unlocked container moves by the step (constructions only alone).
  // Last call: moves nothing; records the total offset for the containers the steps move
  // (nothing when they move none). With bindLineEnds, the ends of the moved lines are bound to
  // the link points under them; when an end is bound anew the record holds copies of the
  // moved containers and of the link points' owners instead (an offset cannot take a binding
  // back: a bound end follows its link point).
  void OffsetSelection(bool dragging, float dx, float dy, bool bindLineEnds = false);
  // Live: the frame and every selected unlocked container but constructions turn about the
  // centre by the step (radians), the first step keeping what the drag starts from. Last
  // call: turns nothing; records the total angle and the state the drag started from.
  void RotateSelection(platform::gdiplus::PointF centre, bool dragging, float angle);
  // Stretches the selected unlocked containers (constructions only alone) from the two
  // reference lines by the rates; live steps each start from the geometry the drag began
  // with. The first live step keeps copies of those containers in ZoomSnapshot (unless
  // NoUndo); the last call ends the drag (it zooms only a container that had no live
  // step) and records the snapshot and the containers' new state.
  void ZoomSelection(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
                     bool dragging);

  // --- Content operations of the canvas's tools
  // The meta the design data has just finished (its insert template's class, its creation
  // points) as a new container at the end of the current page: erasers become unselectable
  // and erase, a line's ends attach to the link points under them. One add record unless
  // NoUndo; OnChange (128). None when the template creates nothing.
  TContainer* AddMeta(TRuvoDesignData& design);
  // The same from the points a pen drew, which the meta takes (no copy of a long stroke).
  TContainer* AddMeta(TRuvoDesignData& design, TShapePointList&& points);
  // The object eraser: every unlocked, selectable container hit at the points 1, 2, 3 ...
  // units along the segment is taken off the page, all in one delete record (none when
  // nothing is hit); OnChange (129) when something was.
  void EraseAlongSegment(platform::gdiplus::PointF p1, platform::gdiplus::PointF p2);
  // The fill tool at a page point; `colour` is the colour under the pointer (0x00BBGGRR).
  // A fill object or filled shape under the point takes the design brush (one "all"
  // record); elsewhere the closed area around the point, as the page is drawn, becomes a
  // new fill object. The design brush is the same afterwards, also after a failure.
  void FillAt(float x, float y, std::uint32_t colour);
  // Red, green and blue of two colours (0x00BBGGRR) added and held at 255; white and any
  // colour give that colour.
  static std::uint32_t AddColors(std::uint32_t colour1, std::uint32_t colour2);
  // The selection's picture and the selection in the board's format onto the clipboard
  // (EClipboardError when another thread holds it); nothing for an empty selection.
  void CopySelection();

  // --- Persistence
  // The folder is made when missing; the file is replaced only by a whole new document.
  void SaveToFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName, zorv::TBaseFlavour flavour) override;
  // The document file at the stream's position (seekable); the stream is left after the
  // bundle (before the uncounted length of an empty one).
  void SaveToStream(std::ostream& stream);
  void SaveToStream(std::ostream& stream, zorv::TBaseFlavour flavour) override;
  // The document file from the stream's position; see the top of this file for failures.
  void LoadFromStream(std::istream& stream) override;
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 private:
  void eraseWith(const zorv::TZorvPointFList& points, const platform::gdiplus::RectF& bounds, std::uint8_t mode,
                 float width);
  void restoreErased(const platform::gdiplus::RectF& bounds);
  // The brush of the fill object or filled shape under the fill tool takes the design brush.
  void recolorFill(TContainer& container, zorv::TZorvBrushEx& target, const zorv::TZorvBrushEx& brush);
  void fillRegion(float x, float y, TRuvoDesignData& design);
  TRuvoPage* newPage();
  // The frame fitted anew, OnChange (1).
  void selectionChanged();
  // A container leaving the page is taken out of every pen's selection and EraseTargets.
  void forgetCont(TContainer* container);
  // The record of a move that binds line ends anew: copies before and after of the moved
  // containers and of the link points' owners; then the binding.
  void recordOffsetBinding(const std::vector<TContainer*>& moved, const std::vector<TContainer*>& owners, float dx,
                           float dy);
  // The container at `index` of the current page leaves it as a deleted or erased one does:
  // its media frame closed, what it owns hidden, forgotten by every list; the record takes it
  // with its index, or it is freed when there is none.
  void takeOffPage(int index, TContReUndoDelete* record);
  // Frees a container that left the page without a record: every record, every pen's
  // selection and EraseTargets forget it and what its groups hold first.
  void freeCont(std::unique_ptr<TContainer> container);

  platform::TObject* owner_;
  // The board of the document while no canvas shows it: its pens (made when first needed).
  std::unique_ptr<TPlainBoard> ownBoard_;
  mutable int pageIndex_ = 0;
  std::unique_ptr<TRuvoPageList> pageList_;
  std::unique_ptr<TSelectContListList> selections_;
  std::unique_ptr<TReUndoChain> chain_;
  std::unique_ptr<TContainerList> eraseTargets_;
  // Where a pen's live turn or stretch started: its containers' GUIDs, copies of them as they
  // were (kept while recording), a digest of their geometry as its last live step left it
  // (changed since, the drag never ended and another starts), and the changes the pen raised
  // before its first step (copies and zoom backups older than a change are not what a drag
  // starts from).
  struct TDragStart {
    std::vector<std::string> guids;
    std::unique_ptr<TContainerList> copies;
    std::size_t leftAs = 0;
    std::uint64_t changesAt = 0;
  };
  // Whether a drag started for these containers, its last live step left them as they are and
  // the pen raised no change since (a move or an undo in between, even one that gives the same
  // geometry back, makes a later drag a new one).
  bool dragContinues(const TDragStart& start, const std::vector<TContainer*>& containers) const;
  TDragStart newDragStart(const std::vector<TContainer*>& containers) const;
  std::uint64_t changesOfCurrentPen() const;
  // By pen id: pens drag at once.
  std::map<int, TDragStart> turnStarts_, zoomStarts_;
  // Changes raised so far while each pen id was the current one.
  std::map<int, std::uint64_t> changesByPen_;
  std::optional<platform::gdiplus::RectF> changedRect_;
  void raiseChange(std::uint16_t flags, int pageIndex, const std::optional<platform::gdiplus::RectF>& changed);
  // Reads pages, chain and page index from the document's XML element into this document
  // (see LoadFromXmlNode); answers whether it made up what a second read would make anew
  // (new GUIDs for objects sharing one, the page of a file without pages). Relative file
  // names are read against the folder of docFile.
  bool readDocument(platform::XmlNode node, const std::string& docFile);
  // The same from a file's inflated XML text and its image bundle.
  bool readXml(const std::vector<std::uint8_t>& text, const std::string& bundle, const std::string& docFile);
  // The file the names of linked and media files are kept relative to while the document is
  // read or written (document_paths.h): its board's, not the board that took the last input.
  std::string docFileName() const;
  // The saved state after a load: its fingerprint is worked out when an undo or redo first
  // lands on it, from a fresh read of the file's XML block and bundle (kept until then), so
  // a load does not serialise every page a second time.
  void markLoaded(std::vector<std::uint8_t> xmlBlock, std::string bundle);
  // The document file at the stream's position, as SaveToStream writes it, with the saved
  // state left as it was: a file save marks it only once the file was written.
  void writeDocument(std::ostream& stream);
  // Frees the kept file.
  void forgetKeptFile();
  // The pages' XML of the saved state, hashed; none while a kept file has not been read again,
  // or when it could not be.
  std::optional<std::size_t> savedFingerprint_;
  std::vector<std::uint8_t> savedXmlBlock_;
  std::string savedBundle_;
};

// Holds the document's NoUndo on for a scope and puts it back as it was.
class TNoUndoScope {
 public:
  explicit TNoUndoScope(TRuvoGraphic& document) : document_(document), saved_(document.NoUndo) {
    document.NoUndo = true;
  }
  ~TNoUndoScope() { document_.NoUndo = saved_; }
  TNoUndoScope(const TNoUndoScope&) = delete;
  TNoUndoScope& operator=(const TNoUndoScope&) = delete;

 private:
  TRuvoGraphic& document_;
  bool saved_;
};

// Names the container in a list that does not own it, leaving the container's change hook
// with the list that does.
void NameCont(TContainerList& list, TContainer* container);
// Takes the containers of the set out of a list that names them, their hooks left alone.
void UnnameConts(TContainerList& list, const TContSet& conts);

}  // namespace boardctrl
