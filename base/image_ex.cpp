#include "base/image_ex.h"


#include <algorithm>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/gdip_fn.h"
#include "base/mm_fn.h"
#include "base/pic_fn.h"
#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/metafile.h"
#include "platform/gdiplus/status.h"
#include "platform/private_file.h"
#include "platform/vcl/gif_image.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/icon.h"
#include "platform/vcl/jpeg_image.h"
#include "platform/vcl/metafile.h"
#include "platform/vcl/picture.h"
#include "platform/vcl/png_image.h"
#include "platform/win/clipboard.h"

namespace zorv {

namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

ZORV_PUBLISHED(TZorvImageEx,
               prop("FileExt", &Self::GetFileExt, &Self::SetFileExt),
               prop("GUID", &Self::GetGUID, &Self::SetGUID),
               prop("IsPicFile", &Self::GetIsPicFile, &Self::SetIsPicFile))

namespace {

// Compression level of the PNG bytes written for pictures that keep no file bytes.
constexpr int kSavePngCompression = 5;
// The screen resolution sizes are converted at.
constexpr float kScreenDpi = 96.0f;
constexpr char kGifClipboardFormat[] = "GIF";

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::vector<std::uint8_t> readFile(const std::string& fileName) {
  const std::string bytes = vcl::ReadPictureFile(fileName);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

template <class G>
std::vector<std::uint8_t> encodingOf(const G& graphic) {
  std::ostringstream out;
  graphic.SaveToStream(out);
  const std::string s = out.str();
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

}  // namespace

bool TZorvImageEx::IsSafeFileExt(const std::string& ext) {
  if (ext.size() < 2 || ext.size() > 17 || ext[0] != '.') return false;
  return std::all_of(ext.begin() + 1, ext.end(), [](unsigned char c) { return std::isalnum(c) && c < 0x80; });
}

TZorvImageEx::TZorvImageEx() : guid_(TZorvStrfn::NewGUIDText()), bitmap_(std::make_unique<TZorvBitmap>()) {}
TZorvImageEx::~TZorvImageEx() = default;

void TZorvImageEx::SetFileExt(const std::string& value) { StoreChanged(fileExt_, value); }
void TZorvImageEx::SetGUID(const std::string& value) { StoreChanged(guid_, value); }
void TZorvImageEx::SetIsPicFile(bool value) { StoreChanged(isPicFile_, value); }

const gp::Bitmap& TZorvImageEx::GetGPImage() const {
  if (metafile_) return metafile_->raster();
  return *bitmap_;
}

int TZorvImageEx::GetWidth() const { return GetGPImage().width(); }
int TZorvImageEx::GetHeight() const { return GetGPImage().height(); }

void TZorvImageEx::setBitmap(TZorvBitmap bitmap) {
  metafile_.reset();
  bitmap_ = std::make_unique<TZorvBitmap>(std::move(bitmap));
}

// The bytes must be a metafile; on an error of the metafile the bytes stay untouched.
void TZorvImageEx::setMetafile(std::vector<std::uint8_t> bytes) {
  auto metafile = std::make_unique<gp::Metafile>(gp::Metafile::decode(bytes));
  bitmap_.reset();
  metafile_ = std::move(metafile);
  bytes_ = std::move(bytes);
}

void TZorvImageEx::clearBytes() {
  bytes_.clear();
  fileExt_.clear();
}

void TZorvImageEx::SetSize(int width, int height) {
  TUpdateScope update(*this);
  clearBytes();
  setBitmap(TZorvBitmap(std::max(width, 0), std::max(height, 0)));
  Changed();
}

void TZorvImageEx::Resize(int width, int height, bool keepContent, bool highQuality, ARGB backColor) {
  if (width == GetWidth() && height == GetHeight()) return;
  TUpdateScope update(*this);
  if (!IsEmpty() && keepContent && width > 0 && height > 0) {
    TZorvBitmap next(width, height);
    {
      gp::Graphics g(next);
      TZorvGDIPfn::SetInterpolation(g, highQuality);
      // Pixel centres map onto pixel centres, so edges are not blended with the background.
      g.setPixelOffsetMode(gp::PixelOffsetModeHalf);
      g.clear(backColor);
      g.drawImage(GetGPImage(), {0, 0, static_cast<float>(width), static_cast<float>(height)});
    }
    setBitmap(std::move(next));
    clearBytes();
    Changed();
    return;
  }
  SetSize(width, height);
  if (backColor != 0 && !IsEmpty()) gp::Graphics(*bitmap_).clear(backColor);
}

void TZorvImageEx::Assign(const platform::TPersistent* source) {
  if (auto* image = dynamic_cast<const TZorvImageEx*>(source)) return AssignImageEx(image);
  if (auto* bitmap = dynamic_cast<const vcl::TBitmap*>(source)) {
    // The VCL's assignment switches the caller's bitmap to 32 bits; a copy is switched here.
    vcl::TBitmap copy;
    copy.Assign(bitmap);
    return AssignGraphic(&copy, true);
  }
  if (auto* png = dynamic_cast<const vcl::TPngImage*>(source)) return AssignPNG(*png);
  if (auto* gif = dynamic_cast<const vcl::TGIFImage*>(source)) return AssignGIF(*gif);
  if (auto* icon = dynamic_cast<const vcl::TIcon*>(source)) return AssignIcon(*icon);
  if (auto* metafile = dynamic_cast<const vcl::TMetafile*>(source)) return AssignMetafile(*metafile);
  TZorvGDIPBaseEx::Assign(source);
}

std::unique_ptr<TXmlPersistent> TZorvImageEx::Clone() const {
  auto copy = std::make_unique<TZorvImageEx>();
  copy->AssignImageEx(this);
  return copy;
}

void TZorvImageEx::AssignImageEx(const TZorvImageEx* source) {
  if (!source || source == this) return;
  TUpdateScope update(*this);
  isPicFile_ = source->isPicFile_;
  fileExt_ = source->fileExt_;
  bytes_ = source->bytes_;
  if (source->IsEmpty()) {
    setBitmap(TZorvBitmap());
    // An image whose kept bytes could not be shown keeps them.
    if (bytes_.empty()) fileExt_.clear();
  } else if (source->metafile_) {
    metafile_ = std::make_unique<gp::Metafile>(*source->metafile_);
    bitmap_.reset();
  } else {
    setBitmap(CopyToZorvBitmap(*source->bitmap_));
  }
  Changed();
}

void TZorvImageEx::AssignGraphic(vcl::TBitmap* bitmap, bool force32) {
  if (!bitmap || bitmap->Empty()) return SetSize(0, 0);
  TUpdateScope update(*this);
  clearBytes();
  if (force32) bitmap->SetPixelFormat(vcl::pf32bit);
  // A GDI+ bitmap made from a bitmap handle ignores the alpha bytes: the picture is opaque.
  TZorvBitmap pixels = CopyToZorvBitmap(bitmap->Raster());
  pixels.ApplyAlpha(true, 255, 0, false);
  setBitmap(std::move(pixels));
  isPicFile_ = true;
  Changed();
}

void TZorvImageEx::AssignVclGraphic(const vcl::TGraphic& graphic, ARGB clearColor) {
  TUpdateScope update(*this);
  clearBytes();
  TZorvBitmap pixels(graphic.Width(), graphic.Height());
  if (!pixels.isEmpty()) {
    gp::Graphics g(pixels);
    g.clear(clearColor);
    g.drawImage(graphic.Raster(), {0, 0, static_cast<float>(graphic.Width()), static_cast<float>(graphic.Height())});
  }
  setBitmap(std::move(pixels));
  isPicFile_ = true;
  Changed();
}

void TZorvImageEx::AssignPNG(const vcl::TPngImage& png) { assignPng(png, encodingOf(png)); }

void TZorvImageEx::assignPng(const vcl::TPngImage& png, std::vector<std::uint8_t> bytes) {
  TUpdateScope update(*this);
  vcl::TBitmap bitmap;
  bitmap.Assign(&png);
  AssignGraphic(&bitmap, true);
  if (!IsEmpty()) {
    if (png.TransparencyMode() == vcl::ptmBit) {
      bitmap_->ApplyAlpha(false, 255, vcl::ColorToRGB(png.TransparentColor()), true);
    } else if (png.HasAlphaChannel()) {
      bitmap_->LockBits();
      for (int y = 0; y < GetHeight(); ++y) {
        const std::uint8_t* alpha = png.AlphaScanline(y);
        std::uint8_t* row = bitmap_->ScanLine(y);
        for (int x = 0; x < GetWidth(); ++x) row[x * 4 + 3] = alpha[x];
      }
      bitmap_->UnlockBits();
    }
  }
  bytes_ = std::move(bytes);
  fileExt_ = ".PNG";
  isPicFile_ = true;
  Changed();
}

void TZorvImageEx::AssignGIF(const vcl::TGIFImage& gif) {
  if (gif.Images().empty()) return Clear();
  TUpdateScope update(*this);
  const vcl::TColor transparent = gif.FrameTransparentColor(0);
  const ARGB background = transparent != vcl::clNone ? TZorvGDIPfn::MakeARGB(0, static_cast<std::uint32_t>(transparent))
                                                      : 0xFFFFFFFF;
  AssignVclGraphic(gif, background);
  bytes_ = encodingOf(gif);
  fileExt_ = ".GIF";
  isPicFile_ = true;
  Changed();
}

void TZorvImageEx::AssignIcon(const vcl::TIcon& icon) {
  TUpdateScope update(*this);
  vcl::TBitmap bitmap(icon.Width(), icon.Height());
  bitmap.Canvas().Brush.Color = vcl::clWhite;
  bitmap.Canvas().FillRect(vcl::Rect(0, 0, icon.Width(), icon.Height()));
  bitmap.Canvas().Draw(0, 0, icon);
  AssignGraphic(&bitmap, true);
  if (!icon.Empty()) {
    std::ostringstream out;
    TZorvPicfn::SaveIconToStream(icon, out, false);
    const std::string s = out.str();
    bytes_.assign(s.begin(), s.end());
    fileExt_ = ".ICO";
  }
  Changed();
}

void TZorvImageEx::AssignMetafile(const vcl::TMetafile& metafile) {
  TUpdateScope update(*this);
  std::vector<std::uint8_t> bytes = encodingOf(metafile);
  try {
    setMetafile(std::move(bytes));
  } catch (const gp::Error& e) {
    throw vcl::EInvalidGraphic(std::string("Metafile is not valid: ") + e.what());
  }
  fileExt_ = metafile.Enhanced() ? ".emf" : ".wmf";
  isPicFile_ = true;
  Changed();
}

void TZorvImageEx::LoadFromClipboard() {
  namespace win = platform::win;
  std::optional<std::vector<std::uint8_t>> emf, gif, dib;
  if (!win::OpenClipboard(0)) return;
  if (win::IsClipboardFormatAvailable(win::CF_ENHMETAFILE)) emf = win::GetClipboardData(win::CF_ENHMETAFILE);
  const win::UINT gifFormat = win::RegisterClipboardFormat(kGifClipboardFormat);
  if (!emf && gifFormat && win::IsClipboardFormatAvailable(gifFormat)) gif = win::GetClipboardData(gifFormat);
  if (!emf && !gif && win::IsClipboardFormatAvailable(win::CF_DIB)) dib = win::GetClipboardData(win::CF_DIB);
  win::CloseClipboard();
  if (emf) {
    vcl::TMetafile metafile;
    std::istringstream in(std::string(emf->begin(), emf->end()));
    metafile.LoadFromStream(in);
    AssignMetafile(metafile);
  } else if (gif) {
    vcl::TGIFImage image;
    std::istringstream in(std::string(gif->begin(), gif->end()));
    image.LoadFromStream(in);
    AssignGIF(image);
  } else if (dib) {
    vcl::TBitmap bitmap;
    const std::vector<std::uint8_t> bmp = win::BmpOfPackedDib(*dib);
    std::istringstream in(std::string(bmp.begin(), bmp.end()));
    bitmap.LoadFromStream(in);
    AssignGraphic(&bitmap, true);
  }
}

void TZorvImageEx::loadShellIcon(const std::string& fileName) {
  vcl::TIcon icon;
  TZorvPicfn::GetFileIcon(fileName, true, icon);
  AssignIcon(icon);
  isPicFile_ = false;
}

bool TZorvImageEx::decodeBytes(const std::string& bytes, const std::string& ext) {
  std::istringstream in(bytes);
  if (ext == ".BMP") {
    vcl::TBitmap bitmap;
    bitmap.LoadFromStream(in);
    AssignGraphic(&bitmap, true);
  } else if (ext == ".WMF" || ext == ".EMF") {
    try {
      setMetafile(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    } catch (const gp::Error&) {
      clearBytes();
      setBitmap(TZorvBitmap());
      throw vcl::EInvalidGraphic("Invalid graphic (" + ext + ")");
    }
    fileExt_ = ext;
    isPicFile_ = true;
  } else if (ext == ".PNG") {
    vcl::TPngImage png;
    png.LoadFromStream(in);
    // The file as it was (its ancillary chunks, its compression), not the PNG object's
    // re-encoding: a document stores what was loaded.
    assignPng(png, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  } else if (ext == ".GIF") {
    vcl::TGIFImage gif;
    gif.LoadFromStream(in);
    AssignGIF(gif);
  } else {
    // Other pictures by their data's signature; data of none is left to the file's extension.
    vcl::TPicture picture;
    try {
      picture.LoadFromStream(in);
    } catch (const vcl::EInvalidGraphic&) {
      return false;
    }
    assignOtherKind(picture, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), ext);
  }
  return true;
}

void TZorvImageEx::assignOtherKind(const vcl::TPicture& picture, std::vector<std::uint8_t> bytes, const std::string& ext) {
  AssignVclGraphic(*picture.Graphic(), 0xFFFFFFFF);
  bytes_ = std::move(bytes);
  fileExt_ = ext;
  isPicFile_ = true;
}

namespace {

// Kinds read by a reader of their own, whatever their data starts with.
bool hasOwnReader(const std::string& upperExt) {
  return upperExt == ".BMP" || upperExt == ".PNG" || upperExt == ".GIF" || upperExt == ".WMF" || upperExt == ".EMF";
}

// Kinds whose picture comes from the file itself (its shell icon, a video's frame), not from
// its bytes.
bool needsFile(const std::string& upperExt) {
  return upperExt.empty() || upperExt == ".LNK" || upperExt == ".SWF" || upperExt == ".PDF" ||
         TZorvMMfn::IsVideoFile(upperExt);
}

}  // namespace

void TZorvImageEx::loadFile(const std::string& fileName) {
  isPicFile_ = false;
  const std::string ext = upper(TZorvStrfn::ExtractFileExt(fileName));
  if (ext.empty() || ext == ".LNK") return loadShellIcon(fileName);
  if (hasOwnReader(ext)) {
    const std::vector<std::uint8_t> bytes = readFile(fileName);
    decodeBytes(std::string(bytes.begin(), bytes.end()), ext);
  } else if (!needsFile(ext)) {
    // Other kinds as reading a file picks their format: the data's own, else the extension's.
    vcl::TPicture picture;
    picture.LoadFromFile(fileName);
    assignOtherKind(picture, readFile(fileName), ext);
  } else if (ext == ".SWF") {
    vcl::TBitmap blank(400, 300);
    AssignGraphic(&blank, true);
    isPicFile_ = false;
  } else if (TZorvMMfn::IsVideoFile(fileName)) {
    std::unique_ptr<vcl::TBitmap> frame = TZorvMMfn::GetVideoFrame(fileName, 400, 300);
    if (!frame) throw vcl::EInvalidGraphic("No video frame: " + fileName);
    AssignGraphic(frame.get(), true);
    isPicFile_ = false;
  }
  // A PDF, and any file that gave no picture, shows its shell icon.
  if (IsEmpty()) loadShellIcon(fileName);
}

void TZorvImageEx::LoadFromFile(const std::string& fileName) {
  TUpdateScope update(*this);
  Clear();
  std::error_code error;
  // Only files: a device or a pipe would never end reading.
  if (!fs::is_regular_file(fileName, error)) return;
  try {
    loadFile(fileName);
  } catch (const std::exception& e) {
    platform::debugOutput("image: " + fileName + " is not readable (" + e.what() + "); its shell icon is shown");
    loadShellIcon(fileName);
  }
  Changed();
}

void TZorvImageEx::LoadFromXmlNode(platform::XmlNode node) {
  TUpdateScope update(*this);
  TZorvGDIPBaseEx::LoadFromXmlNode(node);
  const ImageExGatherSeam& gather = ImageExGatherHooks();
  if (gather.Active && gather.Active() && gather.FindImage) {
    // Only the properties are here; the picture comes from the bundle.
    setBitmap(TZorvBitmap());
    bytes_.clear();
    gather.FindImage(*this);
    return;
  }
  const std::string content = node.BinaryString();
  if (content.empty()) {
    SetSize(0, 0);
    return;
  }
  LoadFromFileBytes(content);
}

bool TZorvImageEx::decodedFromMemory(const std::string& content, const std::string& ext) {
  Clear();
  isPicFile_ = false;
  try {
    if (!decodeBytes(content, ext) || IsEmpty()) return false;
  } catch (const std::exception&) {
    return false;
  }
  Changed();
  return true;
}

void TZorvImageEx::LoadFromFileBytes(const std::string& content) {
  TUpdateScope update(*this);
  // The bytes are read back through a temporary file named after the stored extension: an
  // extension that could leave the temporary folder or name a device makes the image
  // unreadable.
  if (!IsSafeFileExt(fileExt_)) {
    platform::debugOutput("image: stored file extension \"" + fileExt_ + "\" refused; the image stays empty");
    setBitmap(TZorvBitmap());
    bytes_.clear();
    return;
  }
  const bool storedIsPicFile = isPicFile_;
  const std::string guid = guid_;
  const std::string storedExt = fileExt_;
  const std::string ext = upper(storedExt);
  if (ext == ".EMF" || ext == ".WMF") {
    try {
      setMetafile(std::vector<std::uint8_t>(content.begin(), content.end()));
    } catch (const gp::Error& e) {
      // Kept, not shown: the bytes are written back as they came.
      platform::debugOutput(std::string("image: stored metafile is not readable (") + e.what() + ")");
      setBitmap(TZorvBitmap());
      bytes_.assign(content.begin(), content.end());
    }
    Changed();
    return;
  }
  if (!needsFile(ext) && decodedFromMemory(content, ext)) {
    guid_ = guid;
    isPicFile_ = storedIsPicFile && isPicFile_;
    return;
  }
  // Shell icons, video frames and data that did not decode take the file's way, which also
  // gives an unreadable picture its shell icon.
  const std::string temp = TZorvSysfn::GetTempDir() + TZorvStrfn::NewGUIDText() + storedExt;
  try {
    TZorvSysfn::ForceFileDir(temp);
    // A document's picture passes through the shared temporary folder: only its user reads it.
    platform::writeNewPrivateFile(temp, content);
    LoadFromFile(temp);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
  std::error_code ignored;
  fs::remove(temp, ignored);
  guid_ = guid;
  // The stored flag wins: a shell icon stays a shell icon (its ".ICO" bytes alone would read
  // back as a picture).
  isPicFile_ = storedIsPicFile && isPicFile_;
}

void TZorvImageEx::SaveToXmlNode(platform::XmlNode node) {
  if (IsEmpty() && bytes_.empty()) {
    fileExt_.clear();
    TZorvGDIPBaseEx::SaveToXmlNode(node);
    node.SetBinaryString("");
    return;
  }
  if (fileExt_.empty() || bytes_.empty()) {
    std::ostringstream out;
    SaveToStream(out);
    const std::string s = out.str();
    bytes_.assign(s.begin(), s.end());
    fileExt_ = ".PNG";
  }
  TZorvGDIPBaseEx::SaveToXmlNode(node);
  const ImageExGatherSeam& gather = ImageExGatherHooks();
  if (gather.Active && gather.Active() && gather.AddImage) {
    gather.AddImage(*this);
    return;
  }
  node.SetBinaryString(std::string(bytes_.begin(), bytes_.end()));
}

void TZorvImageEx::SaveToStream(std::ostream& stream, TBaseFlavour) {
  if (!fileExt_.empty() && !bytes_.empty()) {
    stream.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    return;
  }
  if (IsEmpty()) return;
  vcl::TPngImage png;
  SaveToPNG(png);
  png.SetCompressionLevel(kSavePngCompression);
  png.SaveToStream(stream);
}

void TZorvImageEx::SaveToBitmap(vcl::TBitmap& bitmap) const {
  bitmap.SetSize(0, 0);
  if (IsEmpty()) return;
  // A pixel copy: what drawing at the same size with quality on gives, without its rounding.
  bitmap.SetRaster(GetGPImage(), vcl::pf32bit);
}

void TZorvImageEx::SaveToPNG(vcl::TPngImage& png) const {
  vcl::TBitmap bitmap;
  SaveToBitmap(bitmap);
  png.Assign(&bitmap);
  if (IsEmpty()) return;
  TZorvBitmap pixels = CopyToZorvBitmap(GetGPImage());
  if (pixels.HasAlphaBelow(255)) {
    png.CreateAlpha();
    pixels.LockBits();
    for (int y = 0; y < pixels.height(); ++y) {
      const std::uint8_t* row = pixels.ScanLine(y);
      std::uint8_t* alpha = png.AlphaScanline(y);
      for (int x = 0; x < pixels.width(); ++x) alpha[x] = row[x * 4 + 3];
    }
    pixels.UnlockBits();
  } else {
    png.RemoveTransparency();
  }
}

void TZorvImageEx::SaveToGIF(vcl::TGIFImage& gif) const {
  vcl::TBitmap bitmap;
  SaveToBitmap(bitmap);
  const vcl::TColorReduction reduction = vcl::GIFImageDefaultColorReduction;
  const vcl::TDitherMode dither = vcl::GIFImageDefaultDitherMode;
  vcl::GIFImageDefaultColorReduction = vcl::rmQuantize;
  vcl::GIFImageDefaultDitherMode = vcl::dmFloydSteinberg;
  gif.ColorReduction = vcl::rmQuantize;
  gif.DitherMode = vcl::dmFloydSteinberg;
  try {
    gif.Assign(&bitmap);
  } catch (...) {
    vcl::GIFImageDefaultColorReduction = reduction;
    vcl::GIFImageDefaultDitherMode = dither;
    throw;
  }
  vcl::GIFImageDefaultColorReduction = reduction;
  vcl::GIFImageDefaultDitherMode = dither;
  if (IsEmpty() || gif.Images().empty() || !gif.Images()[0].HasGraphicControl) return;
  TZorvBitmap pixels = CopyToZorvBitmap(GetGPImage());
  if (!pixels.HasAlphaBelow(1)) return;
  // The first fully transparent pixel's colour map entry becomes the transparent one. (The
  // GIF gives fully transparent pixels an entry of their own, so opaque pixels of the same
  // colour stay visible.)
  vcl::TGIFFrame& frame = gif.Images()[0];
  pixels.LockBits();
  for (int y = 0; y < pixels.height(); ++y) {
    const std::uint8_t* row = pixels.ScanLine(y);
    for (int x = 0; x < pixels.width(); ++x)
      if (row[x * 4 + 3] == 0 && y < frame.Height && x < frame.Width) {
        frame.Transparent = true;
        frame.TransparentIndex = frame.Pixels[static_cast<std::size_t>(y) * frame.Width + x];
        pixels.UnlockBits();
        gif.Modified();
        return;
      }
  }
  pixels.UnlockBits();
}

void TZorvImageEx::SaveToIcon(vcl::TIcon& icon, std::uint32_t maskColor) const {
  vcl::TBitmap bitmap;
  SaveToBitmap(bitmap);
  if (bitmap.Empty()) return icon.SetImage(gp::Bitmap(0, 0));
  TZorvPicfn::BitmapToIcon(bitmap, icon, static_cast<vcl::TColor>(maskColor));
}

void TZorvImageEx::SaveToJPEG(vcl::TJPEGImage& jpeg) const {
  vcl::TBitmap bitmap;
  SaveToBitmap(bitmap);
  jpeg.Assign(&bitmap);
}

void TZorvImageEx::SaveToMetafile(vcl::TMetafile& metafile) const {
  const std::string ext = upper(fileExt_);
  if ((ext == ".WMF" || ext == ".EMF") && !bytes_.empty()) {
    std::istringstream in(std::string(bytes_.begin(), bytes_.end()));
    metafile.LoadFromStream(in);
    return;
  }
  metafile.SetInch(static_cast<int>(kScreenDpi));
  metafile.SetImage(GetGPImage());
  metafile.SetMMWidth(static_cast<int>(std::lround(GetWidth() / kScreenDpi * 2540)));
  metafile.SetMMHeight(static_cast<int>(std::lround(GetHeight() / kScreenDpi * 2540)));
}

void TZorvImageEx::SaveToFileByExt(const std::string& fileName, int jpegQuality) {
  const std::string ext = upper(TZorvStrfn::ExtractFileExt(fileName));
  static const char* const kKnown[] = {".BMP", ".JPG", ".JPEG", ".PNG", ".EMF", ".WMF", ".GIF", ".ICO"};
  if (std::find(std::begin(kKnown), std::end(kKnown), ext) == std::end(kKnown) || IsEmpty()) return;
  TZorvSysfn::ForceFileDir(fileName);
  if (ext == ".BMP") {
    vcl::TBitmap bitmap;
    SaveToBitmap(bitmap);
    bitmap.SaveToFile(fileName);
  } else if (ext == ".JPG" || ext == ".JPEG") {
    vcl::TJPEGImage jpeg;
    SaveToJPEG(jpeg);
    jpeg.SetCompressionQuality(jpegQuality);
    jpeg.SaveToFile(fileName);
  } else if (ext == ".PNG") {
    vcl::TPngImage png;
    SaveToPNG(png);
    png.SaveToFile(fileName);
  } else if (ext == ".EMF" || ext == ".WMF") {
    vcl::TMetafile metafile;
    SaveToMetafile(metafile);
    metafile.SetEnhanced(ext == ".EMF");
    metafile.SaveToFile(fileName);
  } else if (ext == ".GIF") {
    vcl::TGIFImage gif;
    SaveToGIF(gif);
    gif.SaveToFile(fileName);
  } else {
    // The programs' own icon class writes the 256-colour layout.
    TZorvIcon icon;
    SaveToIcon(icon, 0xFFFFFF);
    icon.SaveToFile(fileName);
  }
}

void TZorvImageEx::CopyToClipboard() const {
  namespace win = platform::win;
  const std::string ext = upper(fileExt_);
  std::vector<std::pair<win::UINT, std::vector<std::uint8_t>>> formats;
  if ((ext == ".WMF" || ext == ".EMF") && !bytes_.empty()) {
    vcl::TMetafile metafile;
    std::istringstream in(std::string(bytes_.begin(), bytes_.end()));
    metafile.LoadFromStream(in);
    if (!metafile.Enhanced()) {
      // The clipboard takes enhanced metafiles: a WMF goes as its picture recorded anew.
      vcl::TMetafile enhanced;
      enhanced.SetImage(metafile.Raster());
      formats.emplace_back(win::CF_ENHMETAFILE, encodingOf(enhanced));
    } else {
      formats.emplace_back(win::CF_ENHMETAFILE, bytes_);
    }
  } else if (IsEmpty()) {
    return;
  } else {
    vcl::TBitmap bitmap;
    SaveToBitmap(bitmap);
    if (ext == ".GIF" && !bytes_.empty()) formats.emplace_back(win::RegisterClipboardFormat(kGifClipboardFormat), bytes_);
    formats.emplace_back(win::CF_DIB, win::PackedDibOfBmp(encodingOf(bitmap)));
  }
  if (!win::OpenClipboard(0)) return;
  win::EmptyClipboard();
  for (auto& [format, data] : formats) win::SetClipboardData(format, std::move(data));
  win::CloseClipboard();
}

float TZorvImageEx::GetHorzResolution() const { return IsEmpty() ? kScreenDpi : GetGPImage().horizontalResolution(); }
float TZorvImageEx::GetVertResolution() const { return IsEmpty() ? kScreenDpi : GetGPImage().verticalResolution(); }

float TZorvImageEx::GetScreenWidth() const {
  const float w = static_cast<float>(GetWidth());
  const float dpi = GetHorzResolution();
  // A picture that carries no resolution (a bitmap from the clipboard) is one of the screen's.
  return w == 0 ? 0 : dpi > 0 ? w * kScreenDpi / dpi : w;
}

float TZorvImageEx::GetScreenHeight() const {
  const float h = static_cast<float>(GetHeight());
  const float dpi = GetVertResolution();
  return h == 0 ? 0 : dpi > 0 ? h * kScreenDpi / dpi : h;
}

ImageExGatherSeam& ImageExGatherHooks() {
  static ImageExGatherSeam seam;
  return seam;
}

}  // namespace zorv
