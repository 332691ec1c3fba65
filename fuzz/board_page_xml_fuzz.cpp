// A page's containers read from a document with every registered meta class: any XML as a
// container list (construction links resolved on it), then the bounds, hit tests, a few
// containers moved, a draw onto 64 x 64, and a save that must read back. A document whose root
// is a page list is read as pages: each page's background is drawn at three zoom rates, its
// containers, spotlight and cover drawn and dragged on a bound control, and the list saved and
// read back.
// Documents are outside input: a bad one may fail to load (its error is caught as the
// document's reader catches it), never crash, hang or overflow the stack. Media metas lay their
// frames over a canvas form, as on the board.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "boardctrl/metas/board_classes.h"
#include "boardctrl/metas/canvas_metas.h"
#include "boardctrl/model/av_meta.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/ui/media_frames.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/text_metas.h"
#include "boardctrl/testing/test_metas.h"
#include "boardctrl/ui/control_surface.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/controls.h"
#include "platform/xml.h"

namespace {

namespace gp = platform::gdiplus;

// A hover, then a drag with the left button.
void dragAround(boardctrl::TRuvoPView& view, int fromX, int fromY, int toX, int toY) {
  view.MouseMove(false, fromX, fromY);
  view.MouseDown(boardctrl::mbLeft, fromX, fromY);
  view.MouseMove(true, toX, toY);
  view.MouseUp(boardctrl::mbLeft, toX, toY);
}

void dragAround(boardctrl::TPicBkReveal& cover, int fromX, int fromY, int toX, int toY) {
  cover.MouseMove(fromX, fromY);
  cover.MouseDown(boardctrl::mbLeft, fromX, fromY);
  cover.MouseMove(toX, toY);
  cover.MouseUp(boardctrl::mbLeft, toX, toY);
}

void fuzzPageList(const std::string& text) {
  boardctrl::RegisterPageSchemes();
  boardctrl::TRuvoPageList pages;
  try {
    pages.LoadFromString(text);
  } catch (const std::exception&) {
    return;  // not a page list
  }
  vcl::TWinControl control;
  control.SetBounds(0, 0, 64, 64);
  boardctrl::TControlSurface surface(control);
  gp::Bitmap bitmap(64, 64);
  gp::Graphics graphics(bitmap);
  for (int i = 0; i < pages.Count() && i < 4; ++i) {
    boardctrl::TRuvoPage& page = *pages.GetPage(i);
    for (int rate : {100, 5, 250}) {
      page.Zoomer().SetZoomRate(rate);
      page.Prop()->DrawBackground(graphics, &page.Zoomer(), -13.5f, 7.0f, 64, 64, false);
    }
    page.Draw(graphics, boardctrl::kPaintDraw, 0);
    page.GetContentBounds();
    boardctrl::TRuvoPView& view = *page.Prop()->PView();
    view.SetSurface(&surface);
    view.HitTest(32, 32);
    view.Draw(graphics);
    dragAround(view, 32, 32, 40, 20);
    view.SetSurface(nullptr);
    boardctrl::TPicBkReveal& cover = *page.Prop()->Reveal();
    cover.SetSurface(&surface);
    cover.Draw(graphics);
    dragAround(cover, 2, 30, 20, 30);
    dragAround(cover, 32, 32, 20, 40);
    cover.SetSurface(nullptr);
  }
  const std::string saved = pages.SaveToString(zorv::TBaseFlavour::Annotation);
  boardctrl::TRuvoPageList back;
  back.LoadFromString(saved);
  if (back.Count() != pages.Count()) std::abort();
}

bool isPageList(const std::string& text) {
  try {
    platform::XmlDocument document;
    document.LoadFromString(text);
    return document.Root() && document.Root().Name() == "TRuvoPageList";
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace
#include "platform/vcl/forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  boardctrl::RegisterBoardClasses();
  boardctrl::RegisterMediaFrames();
  boardctrl::testing::RegisterTestMetas();
  static vcl::TForm* canvas = [] {
    auto* form = new vcl::TForm();
    form->SetBounds(0, 0, 640, 480);
    vcl::Application().SetMainForm(form);
    return form;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (isPageList(text)) {
    fuzzPageList(text);
    return 0;
  }
  boardctrl::TPlainBoard board;
  boardctrl::TContainerList page;
  page.SetHost(&board);
  // Construction links are resolved on the page being read, as the canvas resolves them on
  // the current page: cycles and fan-out of links must end.
  boardctrl::TRuvoDesignDataList& designData = board.Pens().Designs();
  designData.OnFindCont = [&page](platform::TObject*, const std::string& guid) { return page.FindByGUID(guid); };
  designData.OnFindLinkPoint = [&page](platform::TObject*, const std::string& guid) {
    return page.FindLinkPointByGUID(guid);
  };
  designData.OnGetCanvas = [](platform::TObject*) -> vcl::TWinControl* { return canvas; };
  struct Unhook {
    boardctrl::TRuvoDesignDataList& list;
    ~Unhook() {
      list.OnFindCont = nullptr;
      list.OnFindLinkPoint = nullptr;
      list.OnGetCanvas = nullptr;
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
  // Read back for the same board: media frames are made only over a board's canvas.
  boardctrl::TContainerList back;
  back.SetHost(&board);
  back.LoadFromString(saved);
  if (back.Count() != page.Count()) std::abort();
  return 0;
}
