#include "platform/vcl/png_image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "stream_bytes.h"

namespace vcl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TPngImage)

namespace {

// libpng reports errors by longjmp: the decoder and encoder below keep no C++ objects with
// destructors alive across it, and hand their results over in plain buffers.

struct PngError {
  char message[160] = "PNG image is not valid";
};

void onError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  if (error && message) std::snprintf(error->message, sizeof error->message, "PNG image is not valid: %s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->pos) png_error(png, "unexpected end of data");
  std::memcpy(out, reader->data + reader->pos, count);
  reader->pos += count;
}

struct Decoded {
  std::uint32_t width = 0, height = 0;
  std::uint8_t* rgba = nullptr;  // malloc'd, width*height*channels
  int channels = 4;
  bool hasAlpha = false;
  bool hasKey = false;
  std::uint32_t key = 0;  // 0x00BBGGRR
};

std::uint8_t scaleGray(unsigned value, int bitDepth) {
  if (bitDepth == 16) return static_cast<std::uint8_t>(value >> 8);
  if (bitDepth == 8) return static_cast<std::uint8_t>(value);
  return static_cast<std::uint8_t>(value * 255 / ((1u << bitDepth) - 1));
}

bool decode(const std::uint8_t* data, std::size_t size, Decoded* out, PngError* error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, onError, onWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  Reader reader{data, size, 0};
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    std::free(out->rgba);
    out->rgba = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, readBytes);
  png_set_user_limits(png, kMaxGraphicSide, kMaxGraphicSide);
  png_set_chunk_malloc_max(png, 16 * 1024 * 1024);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  if (static_cast<std::uint64_t>(width) * height > static_cast<std::uint64_t>(kMaxGraphicPixels))
    png_error(png, "picture too large");

  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  out->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  if (trns && colorType == PNG_COLOR_TYPE_PALETTE) {
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p unused = nullptr;
    png_get_tRNS(png, info, &alphas, &alphaCount, &unused);
    png_colorp palette = nullptr;
    int paletteCount = 0;
    png_get_PLTE(png, info, &palette, &paletteCount);
    // One fully transparent entry whose colour no other entry shares is a transparent colour;
    // anything else becomes an alpha channel.
    int transparentIndex = -1, partial = 0;
    for (int i = 0; i < alphaCount && i < paletteCount; ++i) {
      if (alphas[i] == 0 && transparentIndex < 0) transparentIndex = i;
      else if (alphas[i] != 255) ++partial;
    }
    bool unique = transparentIndex >= 0;
    for (int i = 0; unique && i < paletteCount; ++i)
      if (i != transparentIndex && palette[i].red == palette[transparentIndex].red &&
          palette[i].green == palette[transparentIndex].green && palette[i].blue == palette[transparentIndex].blue)
        unique = false;
    if (partial == 0 && unique) {
      out->hasKey = true;
      const png_color& c = palette[transparentIndex];
      out->key = c.red | (c.green << 8) | (static_cast<std::uint32_t>(c.blue) << 16);
    } else {
      out->hasAlpha = true;
      png_set_tRNS_to_alpha(png);
    }
  } else if (trns) {
    png_bytep unusedAlphas = nullptr;
    int unusedCount = 0;
    png_color_16p color = nullptr;
    png_get_tRNS(png, info, &unusedAlphas, &unusedCount, &color);
    if (color) {
      out->hasKey = true;
      if (colorType == PNG_COLOR_TYPE_GRAY) {
        const std::uint8_t g = scaleGray(color->gray, bitDepth);
        out->key = g | (g << 8) | (static_cast<std::uint32_t>(g) << 16);
      } else {
        const std::uint8_t r = scaleGray(color->red, bitDepth), g = scaleGray(color->green, bitDepth),
                           b = scaleGray(color->blue, bitDepth);
        out->key = r | (g << 8) | (static_cast<std::uint32_t>(b) << 16);
      }
    }
  }
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Rows come as RGB or RGBA (palette pictures with tRNS may come with alpha either way).
  const int channels = png_get_channels(png, info);
  if ((channels != 3 && channels != 4) || png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * channels)
    png_error(png, "unexpected row layout");

  out->width = width;
  out->height = height;
  out->channels = channels;
  out->rgba = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(width) * height * channels + 1));
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height + 1));
  if (!out->rgba || !rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out->rgba + static_cast<std::size_t>(y) * width * channels;
  png_read_image(png, rows);
  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

struct Writer {
  std::uint8_t* data = nullptr;
  std::size_t size = 0, capacity = 0;
};

void writeBytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto* writer = static_cast<Writer*>(png_get_io_ptr(png));
  if (writer->size + count > writer->capacity) {
    const std::size_t capacity = std::max(writer->capacity * 2, writer->size + count + 4096);
    auto* grown = static_cast<std::uint8_t*>(std::realloc(writer->data, capacity));
    if (!grown) png_error(png, "out of memory");
    writer->data = grown;
    writer->capacity = capacity;
  }
  std::memcpy(writer->data + writer->size, bytes, count);
  writer->size += count;
}

void flushBytes(png_structp) {}

struct EncodeInput {
  std::uint32_t width, height;
  const std::uint8_t* pixels;  // rows of RGB or RGBA
  bool alpha;
  bool hasKey;
  std::uint32_t key;
  int level;
};

bool encode(const EncodeInput& in, Writer* writer, PngError* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onError, onWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  png_bytep* volatile rows = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    std::free(rows);
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, writer, writeBytes, flushBytes);
  png_set_compression_level(png, in.level);
  png_set_IHDR(png, info, in.width, in.height, 8, in.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!in.alpha && in.hasKey) {
    png_color_16 key{};
    key.red = in.key & 0xFF;
    key.green = (in.key >> 8) & 0xFF;
    key.blue = (in.key >> 16) & 0xFF;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  const std::size_t rowBytes = static_cast<std::size_t>(in.width) * (in.alpha ? 4 : 3);
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * in.height));
  if (!rows) png_error(png, "out of memory");
  for (std::uint32_t y = 0; y < in.height; ++y) rows[y] = const_cast<std::uint8_t*>(in.pixels) + y * rowBytes;
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  std::free(rows);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

TPngImage::TPngImage() = default;
TPngImage::~TPngImage() = default;

void TPngImage::SetSize(int width, int height) {
  CheckGraphicSize(width, height, "PNG image");
  width_ = width;
  height_ = height;
  bgr_.assign(static_cast<std::size_t>(width) * height * 3, 0);
  alpha_.clear();
  transparent_.reset();
  invalidate();
  Changed();
}

void TPngImage::SetCompressionLevel(int level) { compressionLevel_ = std::clamp(level, 0, 9); }

TPNGTransparencyMode TPngImage::TransparencyMode() const {
  if (!alpha_.empty()) return ptmPartial;
  return transparent_ ? ptmBit : ptmNone;
}

TColor TPngImage::TransparentColor() const {
  return transparent_ && alpha_.empty() ? static_cast<TColor>(*transparent_) : clNone;
}

void TPngImage::SetTransparentColor(TColor color) {
  if (!alpha_.empty()) return;
  transparent_ = ColorToRGB(color);
  invalidate();
  Changed();
}

void TPngImage::RemoveTransparency() {
  alpha_.clear();
  transparent_.reset();
  invalidate();
  Changed();
}

void TPngImage::CreateAlpha() {
  if (!alpha_.empty()) return;
  alpha_.assign(static_cast<std::size_t>(width_) * height_, 255);
  if (transparent_) {
    const std::uint32_t key = *transparent_;
    for (std::size_t i = 0; i < alpha_.size(); ++i) {
      const std::uint8_t* p = &bgr_[i * 3];
      if ((p[2] | (p[1] << 8) | (static_cast<std::uint32_t>(p[0]) << 16)) == key) alpha_[i] = 0;
    }
    transparent_.reset();
  }
  invalidate();
}

std::uint8_t* TPngImage::Scanline(int row) {
  if (row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
  invalidate();
  return &bgr_[static_cast<std::size_t>(row) * width_ * 3];
}

std::uint8_t* TPngImage::AlphaScanline(int row) {
  if (row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
  if (alpha_.empty()) return nullptr;
  invalidate();
  return &alpha_[static_cast<std::size_t>(row) * width_];
}

const std::uint8_t* TPngImage::Scanline(int row) const {
  if (row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
  return &bgr_[static_cast<std::size_t>(row) * width_ * 3];
}

const std::uint8_t* TPngImage::AlphaScanline(int row) const {
  if (row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
  return alpha_.empty() ? nullptr : &alpha_[static_cast<std::size_t>(row) * width_];
}

void TPngImage::LoadFromStream(std::istream& stream) {
  const std::vector<std::uint8_t> bytes = detail::ReadRest(stream);
  Decoded decoded;
  PngError error;
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw EInvalidGraphic("PNG image is not valid");
  if (!decode(bytes.data(), bytes.size(), &decoded, &error)) throw EInvalidGraphic(error.message);
  const std::size_t count = static_cast<std::size_t>(decoded.width) * decoded.height;
  std::vector<std::uint8_t> bgr(count * 3), alpha(decoded.hasAlpha ? count : 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = decoded.rgba + i * decoded.channels;
    bgr[i * 3] = p[2];
    bgr[i * 3 + 1] = p[1];
    bgr[i * 3 + 2] = p[0];
    if (decoded.hasAlpha) alpha[i] = decoded.channels == 4 ? p[3] : 255;
  }
  std::free(decoded.rgba);
  width_ = static_cast<int>(decoded.width);
  height_ = static_cast<int>(decoded.height);
  bgr_ = std::move(bgr);
  alpha_ = std::move(alpha);
  transparent_.reset();
  if (decoded.hasKey && !decoded.hasAlpha) transparent_ = decoded.key;
  invalidate();
  Changed();
}

void TPngImage::SaveToStream(std::ostream& stream) const {
  if (width_ == 0 || height_ == 0) throw EInvalidGraphic("cannot save an empty PNG image");
  const bool alpha = !alpha_.empty();
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  std::vector<std::uint8_t> pixels(count * (alpha ? 4 : 3));
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* p = &pixels[i * (alpha ? 4 : 3)];
    p[0] = bgr_[i * 3 + 2];
    p[1] = bgr_[i * 3 + 1];
    p[2] = bgr_[i * 3];
    if (alpha) p[3] = alpha_[i];
  }
  const EncodeInput input{static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_), pixels.data(),
                          alpha, transparent_.has_value(), transparent_.value_or(0), compressionLevel_};
  Writer writer;
  PngError error;
  const bool ok = encode(input, &writer, &error);
  std::vector<std::uint8_t> bytes;
  if (ok) bytes.assign(writer.data, writer.data + writer.size);
  std::free(writer.data);
  if (!ok) throw std::runtime_error(error.message);
  detail::WriteAll(stream, bytes, "PNG image");
}

void TPngImage::Assign(const platform::TPersistent* source) {
  if (auto* png = dynamic_cast<const TPngImage*>(source)) {
    if (png == this) return;
    width_ = png->width_;
    height_ = png->height_;
    bgr_ = png->bgr_;
    alpha_ = png->alpha_;
    transparent_ = png->transparent_;
    compressionLevel_ = png->compressionLevel_;
    invalidate();
    Changed();
    return;
  }
  if (auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    const gp::Bitmap& raster = bitmap->Raster();
    width_ = raster.width();
    height_ = raster.height();
    bgr_.assign(static_cast<std::size_t>(width_) * height_ * 3, 0);
    alpha_.clear();
    transparent_.reset();
    if (!raster.isEmpty()) {
      gp::BitmapLock lock = raster.lockBits(gp::Bitmap::LockRead);
      for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = lock.row(y);
        std::uint8_t* dst = &bgr_[static_cast<std::size_t>(y) * width_ * 3];
        for (int x = 0; x < width_; ++x) {
          dst[x * 3] = row[x] & 0xFF;
          dst[x * 3 + 1] = (row[x] >> 8) & 0xFF;
          dst[x * 3 + 2] = (row[x] >> 16) & 0xFF;
        }
      }
    }
    invalidate();
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

const gp::Bitmap& TPngImage::Raster() const {
  if (raster_) return *raster_;
  raster_ = std::make_unique<gp::Bitmap>(width_, height_);
  if (width_ > 0 && height_ > 0) {
    gp::BitmapLock lock = raster_->lockBits(gp::Bitmap::LockWrite);
    const std::uint32_t key = transparent_ && alpha_.empty() ? *transparent_ : 0xFFFFFFFF;
    for (int y = 0; y < height_; ++y) {
      std::uint32_t* row = lock.row(y);
      for (int x = 0; x < width_; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        const std::uint8_t* p = &bgr_[i * 3];
        std::uint8_t a = alpha_.empty() ? 255 : alpha_[i];
        if ((p[2] | (p[1] << 8) | (static_cast<std::uint32_t>(p[0]) << 16)) == key) a = 0;
        row[x] = gp::makeArgb(a, p[2], p[1], p[0]);
      }
    }
  }
  return *raster_;
}

}  // namespace vcl
