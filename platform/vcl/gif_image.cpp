#include "platform/vcl/gif_image.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>

#include "color_quantizer.h"
#include "stream_bytes.h"

namespace vcl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TGIFImage)

TColorReduction GIFImageDefaultColorReduction = rmWindows20;
TDitherMode GIFImageDefaultDitherMode = dmNearest;

namespace {

constexpr std::int64_t kMaxTotalFramePixels = 2 * kMaxGraphicPixels;
constexpr std::size_t kMaxFrames = 10000;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

int readGif(GifFileType* gif, GifByteType* out, int count) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const std::size_t n = std::min(static_cast<std::size_t>(count < 0 ? 0 : count), reader->size - reader->pos);
  std::memcpy(out, reader->data + reader->pos, n);
  reader->pos += n;
  return static_cast<int>(n);
}

int writeGif(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  try {
    out->insert(out->end(), bytes, bytes + count);
  } catch (...) {
    return 0;
  }
  return count;
}

// Closes the libgif handle on every path.
struct DecoderHandle {
  GifFileType* gif = nullptr;
  ~DecoderHandle() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
};

[[noreturn]] void invalidGif(const std::string& why) { throw EInvalidGraphic("GIF image is not valid: " + why); }

std::vector<TGIFColor> readColorMap(const ColorMapObject* map) {
  std::vector<TGIFColor> colors;
  if (!map || !map->Colors) return colors;
  for (int i = 0; i < map->ColorCount && i < 256; ++i)
    colors.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  return colors;
}

// Colour maps are written with a power-of-two size of at least 2 entries.
ColorMapObject* makeColorMap(const std::vector<TGIFColor>& colors) {
  const int size = 1 << std::max(1, GifBitSize(static_cast<int>(std::max<std::size_t>(colors.size(), 2))));
  std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colors.size() && i < entries.size(); ++i)
    entries[i] = {colors[i].Red, colors[i].Green, colors[i].Blue};
  return GifMakeMapObject(size, entries.data());
}

// The frame's rows in file order: interlaced frames store them in four passes.
std::vector<int> rowOrder(const TGIFFrame& frame) {
  std::vector<int> order;
  if (frame.Interlaced) {
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = starts[pass]; y < frame.Height; y += steps[pass]) order.push_back(y);
  } else {
    for (int y = 0; y < frame.Height; ++y) order.push_back(y);
  }
  return order;
}

}  // namespace

TGIFImage::TGIFImage() = default;
TGIFImage::~TGIFImage() = default;

int TGIFImage::Width() const {
  if (width_ > 0) return width_;
  int width = 0;
  for (const TGIFFrame& f : frames_) width = std::max(width, f.Left + f.Width);
  return width;
}

int TGIFImage::Height() const {
  if (height_ > 0) return height_;
  int height = 0;
  for (const TGIFFrame& f : frames_) height = std::max(height, f.Top + f.Height);
  return height;
}

void TGIFImage::SetSize(int width, int height) {
  CheckGraphicSize(width, height, "GIF image");
  width_ = width;
  height_ = height;
  Modified();
}

void TGIFImage::Modified() {
  raster_.reset();
  Changed();
}

const std::vector<TGIFColor>& TGIFImage::colorsOf(const TGIFFrame& frame) const {
  return frame.ColorMap.empty() ? globalColorMap_ : frame.ColorMap;
}

TColor TGIFImage::FrameTransparentColor(int frame) const {
  if (frame < 0 || frame >= static_cast<int>(frames_.size())) return clNone;
  const TGIFFrame& f = frames_[frame];
  const auto& colors = colorsOf(f);
  if (!f.HasGraphicControl || !f.Transparent || f.TransparentIndex < 0 ||
      f.TransparentIndex >= static_cast<int>(colors.size()))
    return clNone;
  const TGIFColor& c = colors[f.TransparentIndex];
  return static_cast<TColor>(RGB(c.Red, c.Green, c.Blue));
}

void TGIFImage::SetFrameTransparentColor(int frame, TColor color) {
  if (frame < 0 || frame >= static_cast<int>(frames_.size())) throw std::out_of_range("GIF frame index out of range");
  TGIFFrame& f = frames_[frame];
  const auto& colors = colorsOf(f);
  if (colors.empty()) return;
  const std::uint32_t rgb = ColorToRGB(color);
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
    const int dr = colors[i].Red - GetRValue(rgb), dg = colors[i].Green - GetGValue(rgb), db = colors[i].Blue - GetBValue(rgb);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) bestDistance = d, best = i;
  }
  f.HasGraphicControl = true;
  f.Transparent = true;
  f.TransparentIndex = best;
  Modified();
}

void TGIFImage::LoadFromStream(std::istream& stream) {
  const std::vector<std::uint8_t> bytes = detail::ReadRest(stream);
  if (bytes.size() < 6 || std::memcmp(bytes.data(), "GIF8", 4) != 0) invalidGif("no GIF signature");
  Reader reader{bytes.data(), bytes.size(), 0};
  int error = 0;
  DecoderHandle handle;
  handle.gif = DGifOpen(&reader, readGif, &error);
  if (!handle.gif) invalidGif(GifErrorString(error) ? GifErrorString(error) : "cannot open");
  GifFileType* gif = handle.gif;

  std::vector<TGIFFrame> frames;
  std::vector<TGIFColor> global = readColorMap(gif->SColorMap);
  int loopCount = -1;
  TGIFFrame pending;  // carries the graphic control block to the next frame
  std::int64_t totalPixels = 0;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
      // A file cut after some whole frames still shows them.
      if (!frames.empty()) break;
      invalidGif("damaged record");
    }
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) invalidGif("damaged extension");
      bool first = true, netscape = false;
      while (block) {
        const int length = block[0];
        if (code == GRAPHICS_EXT_FUNC_CODE && first && length >= 4) {
          GraphicsControlBlock gcb{};
          DGifExtensionToGCB(static_cast<size_t>(length), block + 1, &gcb);
          pending.HasGraphicControl = true;
          pending.Disposal = gcb.DisposalMode;
          pending.Delay = gcb.DelayTime;
          pending.Transparent = gcb.TransparentColor != NO_TRANSPARENT_COLOR;
          pending.TransparentIndex = pending.Transparent ? gcb.TransparentColor : 0;
        } else if (code == APPLICATION_EXT_FUNC_CODE && first) {
          netscape = length == 11 && (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
        } else if (netscape && length >= 3 && block[1] == 1) {
          loopCount = block[2] | (block[3] << 8);
        }
        first = false;
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) invalidGif("damaged extension");
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) invalidGif("unknown record");
    if (DGifGetImageDesc(gif) == GIF_ERROR) invalidGif("damaged image descriptor");
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0) invalidGif("empty frame");
    CheckGraphicSize(desc.Width, desc.Height, "GIF frame");
    totalPixels += static_cast<std::int64_t>(desc.Width) * desc.Height;
    if (totalPixels > kMaxTotalFramePixels || frames.size() >= kMaxFrames) invalidGif("too many frames");
    TGIFFrame frame = pending;
    pending = TGIFFrame{};
    frame.Left = desc.Left;
    frame.Top = desc.Top;
    frame.Width = desc.Width;
    frame.Height = desc.Height;
    frame.Interlaced = desc.Interlace;
    frame.ColorMap = readColorMap(desc.ColorMap);
    frame.Pixels.assign(static_cast<std::size_t>(frame.Width) * frame.Height, 0);
    bool damaged = false;
    for (int y : rowOrder(frame)) {
      if (DGifGetLine(gif, &frame.Pixels[static_cast<std::size_t>(y) * frame.Width], frame.Width) == GIF_ERROR) {
        damaged = true;
        break;
      }
    }
    if (damaged) {
      if (frames.empty()) invalidGif("damaged image data");
      break;  // keep the whole frames before the damage
    }
    frames.push_back(std::move(frame));
  }
  if (frames.empty()) invalidGif("no frames");

  int width = gif->SWidth, height = gif->SHeight;
  if (width <= 0 || height <= 0) {
    width = height = 0;
    for (const TGIFFrame& f : frames) {
      width = std::max(width, f.Left + f.Width);
      height = std::max(height, f.Top + f.Height);
    }
  }
  CheckGraphicSize(width, height, "GIF image");
  width_ = width;
  height_ = height;
  globalColorMap_ = std::move(global);
  background_ = gif->SBackGroundColor;
  loopCount_ = loopCount;
  frames_ = std::move(frames);
  Modified();
}

void TGIFImage::SaveToStream(std::ostream& stream) const {
  if (frames_.empty()) throw EInvalidGraphic("cannot save a GIF image without frames");
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeGif, &error);
  if (!gif) throw std::runtime_error("cannot write GIF image");
  bool ok = true;
  auto check = [&](int status) {
    if (status == GIF_ERROR) ok = false;
    return ok;
  };
  EGifSetGifVersion(gif, true);
  // A file may come without colour maps (decoders draw black then); the writer needs one.
  const bool frameWithoutMap = std::any_of(frames_.begin(), frames_.end(), [](const TGIFFrame& f) { return f.ColorMap.empty(); });
  std::vector<TGIFColor> globalColors = globalColorMap_;
  if (globalColors.empty() && frameWithoutMap) globalColors = {{0, 0, 0}, {255, 255, 255}};
  ColorMapObject* global = globalColors.empty() ? nullptr : makeColorMap(globalColors);
  check(EGifPutScreenDesc(gif, Width(), Height(), 8, background_, global));
  GifFreeMapObject(global);
  if (ok && loopCount_ >= 0) {
    const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType loop[] = {1, static_cast<GifByteType>(loopCount_ & 0xFF), static_cast<GifByteType>((loopCount_ >> 8) & 0xFF)};
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE)) && check(EGifPutExtensionBlock(gif, sizeof app, app)) &&
        check(EGifPutExtensionBlock(gif, sizeof loop, loop)) && check(EGifPutExtensionTrailer(gif));
  }
  for (const TGIFFrame& frame : frames_) {
    if (!ok) break;
    if (frame.HasGraphicControl) {
      GraphicsControlBlock gcb{frame.Disposal, false, frame.Delay, frame.Transparent ? frame.TransparentIndex : NO_TRANSPARENT_COLOR};
      GifByteType ext[4];
      const size_t length = EGifGCBToExtension(&gcb, ext);
      check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), ext));
    }
    ColorMapObject* local = frame.ColorMap.empty() ? nullptr : makeColorMap(frame.ColorMap);
    // giflib keeps a copy of a frame's map and, when the next frame has none, drops that copy
    // without freeing it: free it here, the writer has already written it out.
    if (!local && gif->Image.ColorMap) {
      GifFreeMapObject(gif->Image.ColorMap);
      gif->Image.ColorMap = nullptr;
    }
    check(EGifPutImageDesc(gif, frame.Left, frame.Top, frame.Width, frame.Height, frame.Interlaced, local));
    GifFreeMapObject(local);
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (int y : rowOrder(frame)) {
      if (!ok) break;
      std::memcpy(line.data(), &frame.Pixels[static_cast<std::size_t>(y) * frame.Width], line.size());
      check(EGifPutLine(gif, line.data(), frame.Width));
    }
  }
  if (EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
  if (!ok) throw std::runtime_error("cannot write GIF image");
  detail::WriteAll(stream, out, "GIF image");
}

void TGIFImage::Assign(const platform::TPersistent* source) {
  if (auto* gif = dynamic_cast<const TGIFImage*>(source)) {
    if (gif == this) return;
    width_ = gif->width_;
    height_ = gif->height_;
    globalColorMap_ = gif->globalColorMap_;
    background_ = gif->background_;
    loopCount_ = gif->loopCount_;
    animate_ = gif->animate_;
    frames_ = gif->frames_;
    ColorReduction = gif->ColorReduction;
    DitherMode = gif->DitherMode;
    Modified();
    return;
  }
  if (auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    const gp::Bitmap& raster = graphic->Raster();
    frames_.clear();
    globalColorMap_.clear();
    background_ = 0;
    loopCount_ = -1;
    width_ = raster.width();
    height_ = raster.height();
    if (!raster.isEmpty()) {
      gp::BitmapLock lock = raster.lockBits(gp::Bitmap::LockRead);
      detail::QuantizedPixels q = detail::QuantizeColors(lock.row(0), width_, height_, lock.stride() / 4, 256,
                                                         DitherMode == dmFloydSteinberg, true);
      TGIFFrame frame;
      frame.Width = width_;
      frame.Height = height_;
      frame.HasGraphicControl = true;
      frame.Pixels = std::move(q.indexes);
      globalColorMap_ = std::move(q.palette);
      frames_.push_back(std::move(frame));
    }
    Modified();
    return;
  }
  TGraphic::Assign(source);
}

const gp::Bitmap& TGIFImage::Raster() const {
  if (raster_) return *raster_;
  CheckGraphicSize(Width(), Height(), "GIF image");
  raster_ = std::make_unique<gp::Bitmap>(TGIFRenderer(*this).Bitmap());
  return *raster_;
}

void TGIFImage::SetAnimate(bool animate) {
  if (animate == animate_) return;
  animate_ = animate;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TGIFRenderer

TGIFRenderer::TGIFRenderer(const TGIFImage& image)
    : image_(image), canvas_(image.Width(), image.Height()), previous_(0, 0) {
  Reset();
}

void TGIFRenderer::Reset() {
  frame_ = 0;
  round_ = 1;
  clearCanvas();
  drawFrame(0);
}

int TGIFRenderer::FrameDelayMs() const {
  const auto& frames = image_.Images();
  if (frame_ >= static_cast<int>(frames.size())) return 100;
  const int delay = frames[static_cast<std::size_t>(frame_)].Delay;
  return delay < 2 ? 100 : delay * 10;
}

bool TGIFRenderer::NextFrame() {
  const int count = static_cast<int>(image_.Images().size());
  if (count < 2) return false;
  if (frame_ + 1 < count) {
    disposeFrame(frame_);
    drawFrame(++frame_);
    return true;
  }
  const int loops = image_.LoopCount();
  const bool another = loops == 0 || (loops > 0 && round_ < 1 + loops);
  if (!another) return false;
  ++round_;
  frame_ = 0;
  clearCanvas();
  drawFrame(0);
  return true;
}

// The pixels are only ever written through locks: a bitmap drawn on by GDI+ keeps a surface of
// its own that later locks do not reach.
void TGIFRenderer::clearCanvas() {
  if (canvas_.isEmpty()) return;
  gp::BitmapLock lock = canvas_.lockBits(gp::Bitmap::LockWrite);
  for (int y = 0; y < canvas_.height(); ++y) std::fill(lock.row(y), lock.row(y) + canvas_.width(), 0u);
}

void TGIFRenderer::disposeFrame(int index) {
  const TGIFFrame& f = image_.Images()[static_cast<std::size_t>(index)];
  if (!f.HasGraphicControl) return;
  if (f.Disposal == 2) {
    const int left = std::max(0, f.Left), top = std::max(0, f.Top);
    const int right = std::min(canvas_.width(), f.Left + f.Width), bottom = std::min(canvas_.height(), f.Top + f.Height);
    if (left >= right || top >= bottom) return;
    gp::BitmapLock lock = canvas_.lockBits();
    for (int y = top; y < bottom; ++y) std::fill(lock.row(y) + left, lock.row(y) + right, 0u);
  } else if (f.Disposal == 3 && !previous_.isEmpty()) {
    canvas_.copyPixelsFrom(previous_);
  }
}

void TGIFRenderer::drawFrame(int index) {
  const auto& frames = image_.Images();
  if (index >= static_cast<int>(frames.size()) || canvas_.isEmpty()) return;
  const TGIFFrame& f = frames[static_cast<std::size_t>(index)];
  // A frame edited in place to fewer pixels than its size says draws nothing.
  if (f.Width <= 0 || f.Height <= 0 || f.Pixels.size() < static_cast<std::size_t>(f.Width) * f.Height) return;
  // What a "restore to previous" frame will put back.
  if (f.HasGraphicControl && f.Disposal == 3) {
    previous_ = gp::Bitmap(canvas_.width(), canvas_.height());
    previous_.copyPixelsFrom(canvas_);
  }
  const auto& colors = f.ColorMap.empty() ? image_.GlobalColorMap() : f.ColorMap;
  const int width = canvas_.width(), height = canvas_.height();
  gp::BitmapLock lock = canvas_.lockBits();
  for (int y = 0; y < f.Height; ++y) {
    const int sy = f.Top + y;
    if (sy < 0 || sy >= height) continue;
    std::uint32_t* row = lock.row(sy);
    for (int x = 0; x < f.Width; ++x) {
      const int sx = f.Left + x;
      if (sx < 0 || sx >= width) continue;
      const int colour = f.Pixels[static_cast<std::size_t>(y) * f.Width + x];
      if (f.Transparent && colour == f.TransparentIndex) continue;
      // An index beyond the colour map draws black, as decoders commonly do.
      const TGIFColor c = colour < static_cast<int>(colors.size()) ? colors[static_cast<std::size_t>(colour)] : TGIFColor{};
      row[sx] = gp::makeArgb(255, c.Red, c.Green, c.Blue);
    }
  }
}

}  // namespace vcl
