// The board document file: any bytes read into a document holding one page. A bad file fails
// to load and leaves the document exactly as it was (its XML compared). A good one is drawn,
// then its history is walked as a host walks it: undo, redo, undo twice, a new edit that drops
// what was undone, undo; the document is saved in play mode (records and all) after each
// step, a record whose values do not fit must fail changing nothing, and it is drawn again,
// saved and must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <sstream>
#include <string>

#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/metas/canvas_metas.h"
#include "boardctrl/model/av_meta.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/page_schemes.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/text_metas.h"
#include "platform/assert.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  boardctrl::RegisterBoardClasses();
  boardctrl::RegisterPageSchemes();

  boardctrl::TRuvoGraphic doc;
  // The canvas answers the design data from the document's current page.
  boardctrl::TRuvoDesignDataList& designData = doc.Pens().Designs();
  designData.OnFindCont = [&doc](platform::TObject*, const std::string& guid) {
    return doc.CurrentConts()->FindByGUID(guid);
  };
  designData.OnFindLinkPoint = [&doc](platform::TObject*, const std::string& guid) {
    return doc.CurrentConts()->FindLinkPointByGUID(guid);
  };
  struct Unhook {
    boardctrl::TRuvoDesignDataList& list;
    ~Unhook() {
      list.OnFindCont = nullptr;
      list.OnFindLinkPoint = nullptr;
    }
  } unhook{designData};

  const std::string before = doc.SaveToString(zorv::TBaseFlavour::Annotation);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    doc.LoadFromStream(in);
  } catch (const std::exception&) {
    if (doc.SaveToString(zorv::TBaseFlavour::Annotation) != before) std::abort();  // a failed load changed the board
    return 0;
  }

  platform::gdiplus::Bitmap bitmap(64, 64);
  platform::gdiplus::Graphics graphics(bitmap);
  doc.Draw(graphics, boardctrl::kPaintDraw | boardctrl::kGraphicDrawHandles, 0);
  // Saved with its records from here on, whatever mode the file had.
  doc.FileMode = boardctrl::fmePlayMode;
  boardctrl::TReUndoChain& chain = *doc.ReUndoChain();
  const auto step = [&doc](const std::function<void()>& edit) {
    try {
      const std::string before = doc.SaveToString(zorv::TBaseFlavour::Annotation);
      try {
        edit();
      } catch (const platform::AssertionFailed&) {
        if (doc.SaveToString(zorv::TBaseFlavour::Annotation) != before) std::abort();  // a refused record changed the board
      }
    } catch (const std::exception&) {
      // A record may still meet a container its meta cannot recalculate; the document stays usable.
    }
  };
  const auto undo = [&chain] { chain.Undo(); };
  step(undo);
  step([&chain] { chain.Redo(); });
  step(undo);
  step(undo);
  step([&doc] { doc.AddPage(); });
  step(undo);
  doc.Draw(graphics, boardctrl::kPaintDraw | boardctrl::kGraphicDrawHandles, 0);

  std::stringstream saved;
  doc.SaveToStream(saved);
  saved.seekg(0);
  boardctrl::TRuvoGraphic back;
  back.LoadFromStream(saved);
  return 0;
}
