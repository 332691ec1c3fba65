#pragma once
// Metafiles (EMF, WMF): libgdiplus loads them but neither draws nor records them, so a
// metafile is rasterised here when it is decoded, by playing its records through this layer,
// and keeps its original bytes for saving. Playback covers the drawing records office and
// clipboard metafiles use (lines, shapes, polygons, paths, pens, brushes, text, DIB images,
// mapping modes, world transforms); other records are skipped.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/image.h"

namespace platform::gdiplus {

class Metafile {
 public:
  // Whether the bytes start like an enhanced metafile, a placeable WMF or a standard WMF.
  static bool isMetafileData(std::span<const std::uint8_t> bytes);
  // Reads and rasterises the metafile. Throws Error(UnknownImageFormat) when the bytes are no
  // metafile or its header is unusable; damaged records end the playback early.
  static Metafile decode(std::span<const std::uint8_t> bytes);

  ImageFormat format() const { return format_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // The picture at the metafile's own size in pixels, on transparent black.
  const Bitmap& raster() const { return raster_; }
  int width() const { return raster_.width(); }
  int height() const { return raster_.height(); }

 private:
  Metafile(ImageFormat format, std::vector<std::uint8_t> bytes, Bitmap raster)
      : format_(format), bytes_(std::move(bytes)), raster_(std::move(raster)) {}
  ImageFormat format_;
  std::vector<std::uint8_t> bytes_;
  Bitmap raster_;
};

}  // namespace platform::gdiplus
