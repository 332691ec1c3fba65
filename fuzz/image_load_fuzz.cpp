// Picture files from outside: any bytes through every graphic class's loader, and through the
// picture's choice by signature; a GIF's frames are also composed through its animation. A load either throws EInvalidGraphic or gives a graphic whose
// pixels can be read and which saves again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "platform/gdiplus/image.h"
#include "platform/vcl/gif_image.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/icon.h"
#include "platform/vcl/jpeg_image.h"
#include "platform/vcl/metafile.h"
#include "platform/vcl/picture.h"
#include "platform/vcl/png_image.h"

namespace {

void check(vcl::TGraphic& graphic, const std::string& data) {
  std::istringstream in(data);
  try {
    graphic.LoadFromStream(in);
  } catch (const vcl::EInvalidGraphic&) {
    return;
  }
  const platform::gdiplus::Bitmap& raster = graphic.Raster();
  if (raster.width() != graphic.Width() || raster.height() != graphic.Height()) std::abort();
  if (!raster.isEmpty()) (void)raster.pixel(raster.width() - 1, raster.height() - 1);
  std::ostringstream out;
  try {
    graphic.SaveToStream(out);
  } catch (const vcl::EInvalidGraphic&) {
    // Only empty graphics have nothing to save.
    if (!graphic.Empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  vcl::TBitmap bitmap;
  check(bitmap, bytes);
  vcl::TPngImage png;
  check(png, bytes);
  vcl::TJPEGImage jpeg;
  check(jpeg, bytes);
  vcl::TGIFImage gif;
  check(gif, bytes);
  // Every frame through the animation (one round), on pictures small enough to step quickly.
  if (!gif.Images().empty() && static_cast<std::int64_t>(gif.Width()) * gif.Height() <= 1 << 20) {
    vcl::TGIFRenderer renderer(gif);
    for (std::size_t i = 1; i < gif.Images().size() && renderer.NextFrame(); ++i) {
    }
    if (renderer.FrameDelayMs() <= 0) std::abort();
  }
  vcl::TIcon icon;
  check(icon, bytes);
  vcl::TMetafile metafile;
  check(metafile, bytes);
  vcl::TPicture picture;
  std::istringstream in(bytes);
  try {
    picture.LoadFromStream(in);
  } catch (const vcl::EInvalidGraphic&) {
  }
  return 0;
}
