#pragma once
// The VCL graphic classes: TGraphic (a picture that loads, saves and draws itself) and
// TBitmap (pixels with a canvas). Streams are std::istream / std::ostream throughout: a load
// reads the graphic from the stream's position, a save writes at it. Loading untrusted data
// never crashes: malformed or oversized data throws EInvalidGraphic and leaves the graphic as
// it was.
//
// Every graphic keeps its pixels in a 32 bpp ARGB GDI+ bitmap (Raster) that it draws from.
// The other formats: png_image.h, jpeg_image.h, gif_image.h, icon.h, metafile.h; picture.h
// picks the class for a file.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdiplus/image.h"
#include "platform/persistent.h"
#include "platform/vcl/canvas.h"
#include "platform/vcl/color.h"
#include "platform/vcl/types.h"

namespace vcl {

// Data that is no picture of the expected kind ("Bitmap image is not valid", ...).
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Largest side and pixel count the decoders accept; bigger pictures are refused as invalid.
constexpr int kMaxGraphicSide = 32768;
constexpr std::int64_t kMaxGraphicPixels = 64LL * 1024 * 1024;
// Largest picture file read: the largest picture taken, stored uncompressed in 32 bits, with
// room for its headers. A picture file is read only when it is a regular file (not a FIFO or a
// link to a device) up to this size (platform::ReadRegularFile), so none holds the program up.
constexpr std::size_t kMaxPictureFileBytes = static_cast<std::size_t>(kMaxGraphicPixels) * 4 + (std::size_t{1} << 20);
// The bytes of a picture file read so; throws EInvalidGraphic saying why it cannot be read.
std::string ReadPictureFile(const std::string& fileName);
// Throws EInvalidGraphic when a picture of this size cannot be accepted.
void CheckGraphicSize(int width, int height, const char* what);

class TGraphic : public platform::TPersistent {
  ZORV_CLASS(TGraphic, platform::TPersistent)

 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() == 0 || Height() == 0; }
  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool value) { transparent_ = value; }

  // A missing or unreadable file throws EInvalidGraphic.
  void LoadFromFile(const std::string& fileName);
  // Replaces the file only once the whole picture is on disk (platform/safe_save.h): a failed
  // save throws and leaves the old file as it was. Virtual so that a kind with its own file
  // rule (an icon that makes its folder) keeps it when saved through a TGraphic&.
  virtual void SaveToFile(const std::string& fileName) const;
  virtual void LoadFromStream(std::istream& stream) = 0;
  virtual void SaveToStream(std::ostream& stream) const = 0;

  // The pixels as the graphic draws them at its own size: 32 bpp ARGB, transparency applied.
  // An empty graphic gives an empty bitmap.
  virtual const platform::gdiplus::Bitmap& Raster() const = 0;
  // Draws the graphic stretched into the rectangle; Canvas::Draw and StretchDraw call it.
  virtual void Draw(TCanvas& canvas, const TRect& rect) const;

  platform::TNotifyEvent OnChange;

 protected:
  TGraphic() = default;
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;
  void Changed();

 private:
  bool transparent_ = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

// Pixels of pf24bit bitmaps (and every format but pf32bit) are opaque; pf32bit keeps an alpha
// byte per pixel. A new bitmap is pfDevice (a 32-bit screen's format, drawn opaque); new pixels
// are white as the VCL fills them, transparent black for pf32bit.
class TBitmap : public TGraphic {
  ZORV_CLASS(TBitmap, TGraphic)

 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;

  int Width() const override;
  int Height() const override;
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  // Keeps the pixels of the common top-left part; new pixels are white (transparent black
  // for pf32bit).
  void SetSize(int width, int height);

  TPixelFormat PixelFormat() const { return pixelFormat_; }
  // Switching to pf32bit keeps the pixels opaque; leaving pf32bit makes them opaque.
  void SetPixelFormat(TPixelFormat format);

  TCanvas& Canvas() { return canvas_; }

  // Address of row `row` (top row 0): 3 bytes per pixel (blue, green, red) or 4 for pf32bit
  // (blue, green, red, alpha), rows padded to 4 bytes. Writes reach the bitmap at its next use
  // through any other member; the address is valid until then. Out of range rows throw
  // std::out_of_range.
  std::uint8_t* ScanLine(int row);

  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }
  // tmAuto: the colour of the bottom-left pixel; tmFixed: the colour set.
  TColor TransparentColor() const;
  // Sets the colour and tmFixed.
  void SetTransparentColor(TColor color);

  // BMP files: 1, 4, 8, 16, 24 and 32 bits per pixel are read; 32-bit files become pf32bit
  // (with their alpha when any pixel has one, else opaque), others pf24bit. Saving writes a
  // 24-bit file, or a 32-bit one for pf32bit.
  void LoadFromStream(std::istream& stream) override;
  void SaveToStream(std::ostream& stream) const override;

  // Another bitmap is copied; any other graphic is drawn: graphics with transparency give a
  // pf32bit bitmap with their alpha, the rest pf24bit.
  void Assign(const platform::TPersistent* source) override;

  // The pixels as stored (Draw leaves out the transparent colour when Transparent is set).
  const platform::gdiplus::Bitmap& Raster() const override;
  // The pixels, for GDI+ drawing; pixels written here must keep pf24bit bitmaps opaque.
  platform::gdiplus::Bitmap& Native();
  // Becomes a copy of the pixels (32 bpp ARGB) in the given format.
  void SetRaster(const platform::gdiplus::Bitmap& pixels, TPixelFormat format);

  void Draw(TCanvas& canvas, const TRect& rect) const override;

 private:
  void flushScan() const;
  std::unique_ptr<platform::gdiplus::Bitmap> bitmap_;
  TPixelFormat pixelFormat_ = pfDevice;
  TTransparentMode transparentMode_ = tmAuto;
  TColor transparentColor_ = clDefault;
  mutable std::vector<std::uint8_t> scan_;  // rows handed out by ScanLine, written back on next use
  mutable bool scanActive_ = false;
  TCanvas canvas_;
};

}  // namespace vcl
