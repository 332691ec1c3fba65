// A page's containers read from a document with every registered meta class: any XML as a
// container list (construction links resolved on it), then the bounds, hit tests, a few
// containers moved, a draw onto 64 x 64, and a save that must read back.
// Documents are outside input: a bad one may fail to load (its error is caught as the
// document's reader catches it), never crash, hang or overflow the stack.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "boardctrl/metas/canvas_metas.h"
#include "boardctrl/model/av_meta.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/text_metas.h"
#include "boardctrl/testing/test_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  boardctrl::RegisterBasicMetas();
  boardctrl::RegisterCompassesMetas();
  boardctrl::testing::RegisterTestMetas();
  boardctrl::RegisterEraserMetas();
  boardctrl::RegisterFillMeta();
  boardctrl::RegisterImageMetas();
  boardctrl::RegisterPenMetas();
  boardctrl::RegisterTextMetas();
  boardctrl::RegisterAVMetas();
  boardctrl::RegisterCanvasMetas();
  const std::string text(reinterpret_cast<const char*>(data), size);
  boardctrl::TContainerList page;
  // Construction links are resolved on the page being read, as the canvas resolves them on
  // the current page: cycles and fan-out of links must end.
  boardctrl::TRuvoDesignDataList& designData = boardctrl::GetDesignDataList();
  designData.OnFindCont = [&page](platform::TObject*, const std::string& guid) { return page.FindByGUID(guid); };
  designData.OnFindLinkPoint = [&page](platform::TObject*, const std::string& guid) {
    return page.FindLinkPointByGUID(guid);
  };
  struct Unhook {
    boardctrl::TRuvoDesignDataList& list;
    ~Unhook() {
      list.OnFindCont = nullptr;
      list.OnFindLinkPoint = nullptr;
    }
  } unhook{designData};
  try {
    page.LoadFromString(text);
  } catch (const std::exception&) {
    return 0;  // not a page
  }
  page.GetUnionBounds();
  page.IndexAt({20, 20}, false, true);
  page.IndexAt({20, 20}, false, false);
  page.FindContAt({20, 20});
  // An owner moved: its dependants are recalculated.
  for (int i = 0; i < page.Count() && i < 8; ++i) page.GetCont(i)->Offset(3, 2);
  platform::gdiplus::Bitmap bitmap(64, 64);
  {
    platform::gdiplus::Graphics graphics(bitmap);
    for (int i = 0; i < page.Count(); ++i) page.GetCont(i)->Draw(graphics, false, boardctrl::kPaintDraw | 0x40);
  }
  const std::string saved = page.SaveToString(zorv::TBaseFlavour::Annotation);
  boardctrl::TContainerList back;
  back.LoadFromString(saved);
  if (back.Count() != page.Count()) std::abort();
  return 0;
}
