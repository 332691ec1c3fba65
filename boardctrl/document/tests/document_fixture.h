#pragma once
// The fixture of the document tests: the board harness with its design-data events answered
// from the document's current page (as the canvas sets them), the pens and erasers
// registered, and time on a virtual clock so records carry the tick counts a test chooses.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/document/page_reundo.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/board_host.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/virtual_clock.h"

namespace boardctrl::testing {

}  // namespace boardctrl::testing

namespace boardctrl {

// Puts Position on a chain as a loaded file would, without playing a record: for chains made of
// records that were never played.
class TReUndoChainTestSeam {
 public:
  static void PlacePosition(TReUndoChain& chain, int position) {
    ASSERT_TRUE(position >= -1 && position < chain.Count()) << "position " << position;
    chain.position_ = position;
  }
};

}  // namespace boardctrl

namespace boardctrl::testing {

// A board of the test's own (another canvas): its pens, whose current design data names its
// document's file.
class TNamedBoard : public TBoardHost {
 public:
  explicit TNamedBoard(const std::filesystem::path& docFile) {
    pens.Designs().Current().DocFileName = docFile.string();
  }
  TPenStates& Pens() override { return pens; }
  void RepaintPageRect(const std::optional<platform::gdiplus::RectF>&) override {}
  TPenStates pens;
};

class DocumentTest : public BoardTest {
 public:
  DocumentTest() : clockScope_(clock_) {
    RegisterEraserMetas();
    RegisterPenMetas();
    RegisterImageMetas();
    // The document is shown on this test's board: its design data answer from the document.
    doc_ = std::make_unique<TRuvoGraphic>();
    doc_->SetHost(this);
    TRuvoDesignDataList& list = Designs();
    list.OnFindCont = [this](platform::TObject*, const std::string& guid) { return Doc().CurrentConts()->FindByGUID(guid); };
    list.OnFindLinkPoint = [this](platform::TObject*, const std::string& guid) {
      return Doc().CurrentConts()->FindLinkPointByGUID(guid);
    };
    doc_->OnChange = [this](platform::TObject*, std::uint16_t flags, int page) { changes_.push_back({flags, page}); };
  }
  ~DocumentTest() override { doc_.reset(); }

  TRuvoGraphic& Doc() { return *doc_; }
  TContainerList& Conts() { return *doc_->CurrentConts(); }
  TReUndoChain& Chain() { return *doc_->ReUndoChain(); }
  // A record added as the document's operations add them: before the edit, with SelsBefore.
  template <class R>
  R* Record() {
    R* record = Chain().Add(std::make_unique<R>(&Chain()));
    record->StoreSelsBefore();
    return record;
  }
  platform::VirtualClock& Clock() { return clock_; }

  // A container made as the harness makes it, moved onto the document's current page.
  TContainer& Add(std::string_view className, std::initializer_list<platform::gdiplus::PointF> points) {
    TContainer& made = Create(className, points);
    Page().Extract(&made);
    Conts().Add(&made);
    return made;
  }
  TContainer& Box(float x, float y, float size = 20) { return Add("TTestPathMeta", {{x, y}, {x + size, y + size}}); }

  // The change notices raised since the last call.
  struct Change {
    std::uint16_t flags;
    int page;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> TakeChanges() { return std::exchange(changes_, {}); }

  // What an edit changes: every page's XML, the current index and the selection's GUIDs.
  struct Snapshot {
    std::string pages;
    int index = 0;
    std::vector<std::string> selection;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Snap() {
    return {doc_->PageList()->SaveToString(zorv::TBaseFlavour::Annotation), doc_->GetPageIndex(),
            doc_->Selection().GetGUIDs()};
  }
  // The document's XML (FileMode, PageIndex, pages, the chain in play mode).
  std::string Xml() { return doc_->SaveToString(zorv::TBaseFlavour::Annotation); }
  std::string FileBytes() {
    std::stringstream out;
    doc_->SaveToStream(out);
    return std::move(out).str();
  }
  void Select(std::initializer_list<TContainer*> containers) {
    TSelectContList& selection = doc_->Selection();
    selection.Clear();
    for (TContainer* c : containers) selection.AddCont(c);
    selection.UpdateFrame(TFrameRotation::Reset);
  }

 private:
  platform::VirtualClock clock_;
  platform::ScopedClock clockScope_;
  std::unique_ptr<TRuvoGraphic> doc_;
  std::vector<Change> changes_;
};

}  // namespace boardctrl::testing
