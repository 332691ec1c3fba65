// The board canvas's paste: bytes put on the clipboard in the board's own format (outside
// input: another program may put anything there), then WM_PASTE, a 64 x 64 draw of the page,
// undo and redo. Nothing may crash; a paste adds whole containers or none.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/board_clipboard.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/text_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/forms.h"
#include "scratch_folder.h"

namespace {

constexpr platform::win::UINT kWmPaste = 0x0302;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "board paste: %s\n", what);
  std::abort();
}

struct Board {
  Board() {
    boardctrl::RegisterBoardClasses();
    form = std::make_unique<vcl::TForm>();
    form->SetBounds(0, 0, 320, 240);
    canvas = new boardctrl::TRuvoCustomImage(form.get());
    canvas->SetBounds(0, 0, 320, 240);
  }
  fuzzing::ScratchFolder scratch{"board-paste-fuzz"};  // first, so the form is gone before its folder
  std::unique_ptr<vcl::TForm> form;
  boardctrl::TRuvoCustomImage* canvas;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Board board;
  boardctrl::TRuvoCustomImage& canvas = *board.canvas;
  boardctrl::TRuvoGraphic& document = *canvas.Graphic();
  document.Clear();
  canvas.PasteCount = 0;

  std::stringstream bytes(std::string(reinterpret_cast<const char*>(data), size));
  boardctrl::TRuvoMetaClipboard::SetData(bytes);
  canvas.Perform(kWmPaste, 0, 0);
  const int pasted = document.CurrentConts()->Count();
  check(document.ReUndoChain()->Count() == (pasted > 0 ? 1 : 0), "a paste is one undo step or none");

  platform::gdiplus::Bitmap picture(64, 64);
  {
    platform::gdiplus::Graphics graphics(picture);
    document.Draw(graphics, 0, 0);
  }
  boardctrl::TReUndoChain& chain = *document.ReUndoChain();
  if (pasted == 0) return 0;
  // Undo and redo steps are outside input's too: a step that does not fit refuses (an
  // exception), changing nothing.
  try {
    chain.Undo();
  } catch (const std::exception&) {
    return 0;
  }
  check(document.CurrentConts()->Count() == 0, "the undone paste left containers");
  try {
    chain.Redo();
  } catch (const std::exception&) {
    return 0;
  }
  check(document.CurrentConts()->Count() == pasted, "the redone paste lost containers");
  return 0;
}
