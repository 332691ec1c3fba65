#include "platform/vcl/metafile.h"

#include <cmath>
#include <stdexcept>

#include "platform/gdiplus/metafile.h"
#include "platform/gdiplus/status.h"
#include "stream_bytes.h"

namespace vcl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TMetafile)

namespace {

using detail::PutLe16;
using detail::PutLe32;

// A bottom-up 32-bit DIB of the picture: its 40-byte header and its rows.
void putDib(std::vector<std::uint8_t>& out, const gp::Bitmap& picture, bool header) {
  const int w = picture.width(), h = picture.height();
  if (header) {
    PutLe32(out, 40);
    PutLe32(out, static_cast<std::uint32_t>(w));
    PutLe32(out, static_cast<std::uint32_t>(h));
    PutLe16(out, 1);
    PutLe16(out, 32);
    PutLe32(out, 0);
    PutLe32(out, static_cast<std::uint32_t>(w) * h * 4);
    for (int i = 0; i < 4; ++i) PutLe32(out, 0);
    return;
  }
  gp::BitmapLock lock = picture.lockBits(gp::Bitmap::LockRead);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) PutLe32(out, lock.row(y)[x]);
}

void putLe32At(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

TMetafile::TMetafile() : raster_(std::make_unique<gp::Bitmap>(0, 0)) {}
TMetafile::~TMetafile() = default;

void TMetafile::SetImage(const gp::Bitmap& picture) {
  if (picture.width() > 32767 || picture.height() > 32767) throw EInvalidGraphic("picture too large for a metafile");
  raster_ = std::make_unique<gp::Bitmap>(detail::CopyPixels(picture));
  data_.clear();
  mmWidth_ = static_cast<int>(std::lround(picture.width() * 2540.0 / inch_));
  mmHeight_ = static_cast<int>(std::lround(picture.height() * 2540.0 / inch_));
  Changed();
}

const gp::Bitmap& TMetafile::Raster() const { return *raster_; }

void TMetafile::LoadFromStream(std::istream& stream) {
  std::vector<std::uint8_t> bytes = detail::ReadRest(stream);
  try {
    gp::Metafile metafile = gp::Metafile::decode(bytes);
    raster_ = std::make_unique<gp::Bitmap>(detail::CopyPixels(metafile.raster()));
    enhanced_ = metafile.format() == gp::ImageFormat::Emf;
    dataEnhanced_ = enhanced_;
  } catch (const gp::Error& e) {
    throw EInvalidGraphic(std::string("Metafile is not valid: ") + e.what());
  }
  data_ = std::move(bytes);
  mmWidth_ = static_cast<int>(std::lround(raster_->width() * 2540.0 / inch_));
  mmHeight_ = static_cast<int>(std::lround(raster_->height() * 2540.0 / inch_));
  Changed();
}

std::vector<std::uint8_t> TMetafile::recordEmf() const {
  const gp::Bitmap& picture = *raster_;
  const int w = picture.width(), h = picture.height();
  const std::uint32_t bits = static_cast<std::uint32_t>(w) * h * 4;
  std::vector<std::uint8_t> out;
  // EMR_HEADER: bounds in pixels, frame in 0.01 mm; the reference device has Inch pixels
  // per 25.4 mm, so the frame maps back to the picture's pixels.
  PutLe32(out, 1);
  PutLe32(out, 88);
  for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(w - 1), static_cast<std::uint32_t>(h - 1)}) PutLe32(out, v);
  for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(mmWidth_), static_cast<std::uint32_t>(mmHeight_)}) PutLe32(out, v);
  PutLe32(out, 0x464D4520);  // " EMF"
  PutLe32(out, 0x10000);
  const std::size_t sizeAt = out.size();
  PutLe32(out, 0);  // total bytes, filled below
  PutLe32(out, 3);  // records
  PutLe16(out, 1);  // handles
  PutLe16(out, 0);
  PutLe32(out, 0);  // description
  PutLe32(out, 0);
  PutLe32(out, 0);  // palette entries
  PutLe32(out, static_cast<std::uint32_t>(inch_ * 10));
  PutLe32(out, static_cast<std::uint32_t>(inch_ * 10));
  PutLe32(out, 254);
  PutLe32(out, 254);
  // EMR_STRETCHDIBITS over the whole frame.
  PutLe32(out, 81);
  PutLe32(out, 80 + 40 + bits);
  for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(w - 1), static_cast<std::uint32_t>(h - 1)}) PutLe32(out, v);
  for (std::uint32_t v : {0u, 0u, 0u, 0u, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)}) PutLe32(out, v);
  PutLe32(out, 80);
  PutLe32(out, 40);
  PutLe32(out, 120);
  PutLe32(out, bits);
  PutLe32(out, 0);           // DIB_RGB_COLORS
  PutLe32(out, 0x00CC0020);  // SRCCOPY
  PutLe32(out, static_cast<std::uint32_t>(w));
  PutLe32(out, static_cast<std::uint32_t>(h));
  putDib(out, picture, true);
  putDib(out, picture, false);
  // EMR_EOF
  PutLe32(out, 14);
  PutLe32(out, 20);
  PutLe32(out, 0);
  PutLe32(out, 16);
  PutLe32(out, 20);
  putLe32At(out, sizeAt, static_cast<std::uint32_t>(out.size()));
  return out;
}

std::vector<std::uint8_t> TMetafile::recordWmf() const {
  const gp::Bitmap& picture = *raster_;
  const int w = picture.width(), h = picture.height();
  std::vector<std::uint8_t> out;
  // Placeable header: the bounding box in pixels at 96 units per inch of the screen.
  PutLe32(out, 0x9AC6CDD7);
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, static_cast<std::uint32_t>(w));
  PutLe16(out, static_cast<std::uint32_t>(h));
  PutLe16(out, static_cast<std::uint32_t>(inch_));
  PutLe32(out, 0);
  std::uint16_t checksum = 0;
  detail::LeReader placeable{std::span(out)};
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= placeable.u16(i);
  PutLe16(out, checksum);
  const std::size_t header = out.size();
  PutLe16(out, 1);       // memory metafile
  PutLe16(out, 9);       // header words
  PutLe16(out, 0x0300);  // version
  const std::size_t sizeAt = out.size();
  PutLe32(out, 0);  // size in words, filled below
  PutLe16(out, 0);  // objects
  const std::size_t maxAt = out.size();
  PutLe32(out, 0);  // largest record in words
  PutLe16(out, 0);
  auto record = [&](std::uint16_t function, std::initializer_list<std::uint16_t> params) {
    PutLe32(out, static_cast<std::uint32_t>(3 + params.size()));
    PutLe16(out, function);
    for (std::uint16_t p : params) PutLe16(out, p);
  };
  record(0x020B, {0, 0});  // SETWINDOWORG (y, x)
  record(0x020C, {static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(w)});  // SETWINDOWEXT (y, x)
  // STRETCHDIB: rop, usage, then source and destination rectangles, last parameter first.
  const std::uint32_t dibWords = (40 + static_cast<std::uint32_t>(w) * h * 4) / 2;
  const std::uint32_t stretchWords = 3 + 2 + 1 + 8 + dibWords;
  PutLe32(out, stretchWords);
  PutLe16(out, 0x0F43);
  PutLe32(out, 0x00CC0020);
  PutLe16(out, 0);  // DIB_RGB_COLORS
  for (int v : {h, w, 0, 0, h, w, 0, 0}) PutLe16(out, static_cast<std::uint32_t>(v));
  putDib(out, picture, true);
  putDib(out, picture, false);
  record(0x0000, {});  // EOF
  putLe32At(out, sizeAt, static_cast<std::uint32_t>((out.size() - header) / 2));
  putLe32At(out, maxAt, stretchWords);
  return out;
}

void TMetafile::SaveToStream(std::ostream& stream) const {
  if (!data_.empty() && dataEnhanced_ == enhanced_) return detail::WriteAll(stream, data_, "metafile");
  if (raster_->isEmpty()) throw EInvalidGraphic("cannot save an empty metafile");
  detail::WriteAll(stream, enhanced_ ? recordEmf() : recordWmf(), "metafile");
}

void TMetafile::Assign(const platform::TPersistent* source) {
  if (auto* metafile = dynamic_cast<const TMetafile*>(source)) {
    if (metafile == this) return;
    enhanced_ = metafile->enhanced_;
    dataEnhanced_ = metafile->dataEnhanced_;
    inch_ = metafile->inch_;
    mmWidth_ = metafile->mmWidth_;
    mmHeight_ = metafile->mmHeight_;
    data_ = metafile->data_;
    raster_ = std::make_unique<gp::Bitmap>(detail::CopyPixels(*metafile->raster_));
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

}  // namespace vcl
