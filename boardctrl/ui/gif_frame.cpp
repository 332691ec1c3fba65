#include <filesystem>

#include "boardctrl/ui/media_frames.h"
#include "platform/vcl/gif_image.h"

namespace boardctrl {

ZORV_PUBLISHED(TGifMetaFrame)

TGifMetaFrame::TGifMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta) : TBaseMetaFrame(owner, meta) {
  pnlImage = new vcl::TPanel(this);
  pnlImage->SetName("pnlImage");
  pnlImage->SetParent(this);
  pnlImage->SetCaption("");
  pnlImage->SetBorderWidth(3);
  pnlImage->SetAlign(vcl::alClient);
  imgGIF = new vcl::TImage(this);
  imgGIF->SetName("imgGIF");
  imgGIF->SetParent(pnlImage);
  imgGIF->SetAlign(vcl::alClient);
  imgGIF->SetVisible(true);
  imgGIF->SetStretch(true);
}

void TGifMetaFrame::LoadGif() {
  const auto* meta = dynamic_cast<const TGifMeta*>(Meta());
  if (!meta) return;
  // A document may name a device or a pipe, which would never end or never answer.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(meta->FileName, ec)) return;
  try {
    vcl::TGIFImage gif;
    gif.LoadFromFile(meta->FileName);
    imgGIF->Picture()->Assign(&gif);
    if (auto* shown = dynamic_cast<vcl::TGIFImage*>(imgGIF->Picture()->Graphic())) shown->SetAnimate(true);
  } catch (...) {
    // A missing or broken file leaves the image as it was.
  }
}

void TGifMetaFrame::FitControl() { TakeSnapshot(); }

void TGifMetaFrame::MetaChanged() {
  if (Visible()) TakeSnapshot();
}

}  // namespace boardctrl
