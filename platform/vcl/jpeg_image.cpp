#include "platform/vcl/jpeg_image.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/gdiplus/graphics.h"
#include "stream_bytes.h"

namespace vcl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TJPEGImage)

namespace {

// libjpeg reports errors through error_exit, which must not return: it longjmps back to the
// decoder or encoder, which keep no C++ objects with destructors alive across it.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX + 32];
};

void onErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<ErrorManager*>(info->err);
  char text[JMSG_LENGTH_MAX] = {};
  error->pub.format_message(info, text);
  std::snprintf(error->message, sizeof error->message, "JPEG error: %s", text);
  std::longjmp(error->jump, 1);
}

void onMessage(j_common_ptr, int) {}

struct Decoded {
  unsigned width = 0, height = 0;
  std::uint8_t* bgra = nullptr;  // malloc'd, 4 bytes per pixel, alpha 255
};

bool decode(const std::uint8_t* data, std::size_t size, Decoded* out, ErrorManager* error) {
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&error->pub);
  error->pub.error_exit = onErrorExit;
  error->pub.emit_message = onMessage;
  std::uint8_t* volatile row = nullptr;
  if (setjmp(error->jump)) {
    jpeg_destroy_decompress(&info);
    std::free(row);
    std::free(out->bgra);
    out->bgra = nullptr;
    return false;
  }
  jpeg_create_decompress(&info);
  // Markers are not kept, so a picture with huge comments costs no memory.
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_calc_output_dimensions(&info);
  if (info.output_width == 0 || info.output_height == 0 || info.output_width > kMaxGraphicSide ||
      info.output_height > kMaxGraphicSide ||
      static_cast<std::uint64_t>(info.output_width) * info.output_height > static_cast<std::uint64_t>(kMaxGraphicPixels)) {
    std::snprintf(error->message, sizeof error->message, "JPEG image is too large");
    std::longjmp(error->jump, 1);
  }
  jpeg_start_decompress(&info);
  if (info.output_components != 4) {
    std::snprintf(error->message, sizeof error->message, "JPEG image has an unexpected layout");
    std::longjmp(error->jump, 1);
  }
  out->width = info.output_width;
  out->height = info.output_height;
  const std::size_t stride = static_cast<std::size_t>(out->width) * 4;
  out->bgra = static_cast<std::uint8_t*>(std::malloc(stride * out->height));
  if (!out->bgra) {
    std::snprintf(error->message, sizeof error->message, "JPEG image: out of memory");
    std::longjmp(error->jump, 1);
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW line = out->bgra + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &line, 1);
  }
  if (cmyk) {
    // Adobe's CMYK JPEGs store inverted values: the colour is (C * K, M * K, Y * K) / 255.
    for (std::size_t i = 0; i < static_cast<std::size_t>(out->width) * out->height; ++i) {
      std::uint8_t* p = out->bgra + i * 4;
      const unsigned c = p[0], m = p[1], y = p[2], k = p[3];
      p[0] = static_cast<std::uint8_t>(y * k / 255);
      p[1] = static_cast<std::uint8_t>(m * k / 255);
      p[2] = static_cast<std::uint8_t>(c * k / 255);
      p[3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

struct EncodeInput {
  unsigned width, height;
  const std::uint8_t* bgra;
  int quality;
  bool grayscale;
};

bool encode(const EncodeInput& in, unsigned char** bytes, unsigned long* size, ErrorManager* error) {
  jpeg_compress_struct info{};
  info.err = jpeg_std_error(&error->pub);
  error->pub.error_exit = onErrorExit;
  error->pub.emit_message = onMessage;
  std::uint8_t* volatile gray = nullptr;
  if (setjmp(error->jump)) {
    jpeg_destroy_compress(&info);
    std::free(gray);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, bytes, size);
  info.image_width = in.width;
  info.image_height = in.height;
  info.input_components = in.grayscale ? 1 : 4;
  info.in_color_space = in.grayscale ? JCS_GRAYSCALE : JCS_EXT_BGRA;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, in.quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(in.width) * 4;
  if (in.grayscale) {
    gray = static_cast<std::uint8_t*>(std::malloc(in.width + 1));
    if (!gray) std::longjmp(error->jump, 1);
  }
  while (info.next_scanline < info.image_height) {
    const std::uint8_t* src = in.bgra + info.next_scanline * stride;
    JSAMPROW line = const_cast<std::uint8_t*>(src);
    if (in.grayscale) {
      for (unsigned x = 0; x < in.width; ++x)
        gray[x] = static_cast<std::uint8_t>((src[x * 4 + 2] * 299 + src[x * 4 + 1] * 587 + src[x * 4] * 114) / 1000);
      line = gray;
    }
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::free(gray);
  return true;
}

}  // namespace

TJPEGImage::TJPEGImage() : pixels_(std::make_unique<gp::Bitmap>(0, 0)) {}
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::SetCompressionQuality(int quality) { quality_ = std::clamp(quality, 1, 100); }

void TJPEGImage::LoadFromStream(std::istream& stream) {
  const std::vector<std::uint8_t> bytes = detail::ReadRest(stream);
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) throw EInvalidGraphic("JPEG image is not valid");
  Decoded decoded;
  ErrorManager error{};
  if (!decode(bytes.data(), bytes.size(), &decoded, &error)) throw EInvalidGraphic(error.message);
  auto pixels = std::make_unique<gp::Bitmap>(static_cast<int>(decoded.width), static_cast<int>(decoded.height));
  {
    gp::BitmapLock lock = pixels->lockBits(gp::Bitmap::LockWrite);
    for (unsigned y = 0; y < decoded.height; ++y)
      std::memcpy(lock.row(static_cast<int>(y)), decoded.bgra + static_cast<std::size_t>(y) * decoded.width * 4,
                  static_cast<std::size_t>(decoded.width) * 4);
  }
  std::free(decoded.bgra);
  pixels_ = std::move(pixels);
  Changed();
}

void TJPEGImage::SaveToStream(std::ostream& stream) const {
  if (pixels_->isEmpty()) throw EInvalidGraphic("cannot save an empty JPEG image");
  const int w = pixels_->width(), h = pixels_->height();
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4);
  {
    gp::BitmapLock lock = pixels_->lockBits(gp::Bitmap::LockRead);
    for (int y = 0; y < h; ++y) std::memcpy(&bgra[static_cast<std::size_t>(y) * w * 4], lock.row(y), static_cast<std::size_t>(w) * 4);
  }
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  ErrorManager error{};
  const bool ok = encode({static_cast<unsigned>(w), static_cast<unsigned>(h), bgra.data(), quality_, grayscale_}, &bytes, &size, &error);
  std::vector<std::uint8_t> out;
  if (ok) out.assign(bytes, bytes + size);
  std::free(bytes);
  if (!ok) throw std::runtime_error(error.message);
  detail::WriteAll(stream, out, "JPEG image");
}

void TJPEGImage::Assign(const platform::TPersistent* source) {
  if (auto* jpeg = dynamic_cast<const TJPEGImage*>(source)) {
    if (jpeg == this) return;
    pixels_ = std::make_unique<gp::Bitmap>(detail::CopyPixels(*jpeg->pixels_));
    quality_ = jpeg->quality_;
    grayscale_ = jpeg->grayscale_;
    Changed();
    return;
  }
  if (auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    const gp::Bitmap& raster = graphic->Raster();
    auto pixels = std::make_unique<gp::Bitmap>(raster.width(), raster.height());
    if (!raster.isEmpty()) {
      gp::Graphics g(*pixels);
      g.clear(0xFFFFFFFF);
      g.drawImage(raster, {0, 0, static_cast<float>(raster.width()), static_cast<float>(raster.height())});
    }
    pixels_ = std::move(pixels);
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

}  // namespace vcl
