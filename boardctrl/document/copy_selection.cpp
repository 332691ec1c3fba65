// The board document's copy: the selection onto the clipboard as a picture, for any program,
// and in the board's own format, for a board to paste as objects.

#include <sstream>

#include "base/image_ex.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/board_clipboard.h"
#include "boardctrl/model/document_paths.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/win/clipboard.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
namespace win = platform::win;

namespace {

// The selection drawn as a picture onto the clipboard (a bitmap, as any program pastes it).
void copyPicture(const TSelectContList& selection) {
  gp::Bitmap drawn(1, 1);
  if (!selection.DrawToImage(drawn)) return;
  zorv::TZorvImageEx picture;
  picture.SetSize(drawn.width(), drawn.height());
  {
    gp::Graphics graphics(*picture.GetBitmap());
    graphics.setCompositingMode(gp::CompositingModeSourceCopy);
    graphics.drawImage(drawn, gp::RectF{0, 0, static_cast<float>(drawn.width()), static_cast<float>(drawn.height())});
  }
  picture.CopyToClipboard();
}

}  // namespace

void TRuvoGraphic::CopySelection() {
  TSelectContList& selection = Selection();
  if (selection.Count() == 0) return;
  // Both forms go on in one opening, so the clipboard is emptied once and holds both.
  const TClipboardOpen open;
  win::EmptyClipboard();
  try {
    copyPicture(selection);
  } catch (const std::exception&) {
    // The picture is for other programs; the board's own format below is what matters.
  }
  std::stringstream stream;
  {
    // File names go whole: a paste into a document in another folder reads them as they are.
    const TDocumentFileScope wholeNames("");
    selection.SaveToStream(stream, zorv::TBaseFlavour::Annotation);
  }
  TRuvoMetaClipboard::AddData(stream);
}

}  // namespace boardctrl
