#pragma once
// TZorvImageEx: the one image type of the programs. It holds a GDI+ picture for drawing (a
// TZorvBitmap, or a metafile's rendering) together with the bytes of the file it came from, so
// a document stores the file as it was loaded rather than a re-encoding. Its XML element
// carries FileExt, GUID and IsPicFile, and the bytes as base64 content, or, while a document is
// saved or loaded with image gathering on, in the document's image bundle (see
// ImageExGatherSeam below).
//
// Loading never fails to the caller: a missing file leaves an empty image; unreadable files,
// PDFs and files that are no picture give the file's shell icon (IsPicFile false).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "base/gdip_base_ex.h"
#include "base/zorv_bitmap.h"

namespace platform::gdiplus {
class Metafile;
}

namespace vcl {
class TBitmap;
class TGraphic;
class TGIFImage;
class TIcon;
class TJPEGImage;
class TMetafile;
class TPicture;
class TPngImage;
}  // namespace vcl

namespace zorv {

class TZorvImageEx : public TZorvGDIPBaseEx {
  ZORV_CLASS(TZorvImageEx, TZorvGDIPBaseEx)

 public:
  using ARGB = platform::gdiplus::ARGB;

  // Empty, a new GUID, IsPicFile true.
  TZorvImageEx();
  ~TZorvImageEx() override;

  // Extension of the kept bytes with its dot (".PNG", ".GIF", ".ICO", ".emf", ...); empty
  // while no bytes are kept.
  const std::string& GetFileExt() const { return fileExt_; }
  void SetFileExt(const std::string& value);
  // Identity inside an image bundle.
  const std::string& GetGUID() const { return guid_; }
  void SetGUID(const std::string& value);
  // False for shell icons, the placeholder of a Flash file and video frames.
  bool GetIsPicFile() const { return isPicFile_; }
  void SetIsPicFile(bool value);

  // The picture drawn: the bitmap, or the metafile's rendering. Never null; empty when the
  // image is.
  const platform::gdiplus::Bitmap& GetGPImage() const;
  // The bitmap, or null when the image is a metafile.
  TZorvBitmap* GetBitmap() const { return bitmap_.get(); }
  bool IsMetafile() const { return metafile_ != nullptr; }
  // The kept file bytes (empty when the pixels are not a file's content).
  const std::vector<std::uint8_t>& GetBytes() const { return bytes_; }

  void Clear() { SetSize(0, 0); }
  // Bytes and FileExt emptied; a blank (all $00000000) 32 bpp ARGB bitmap of W x H.
  void SetSize(int width, int height);
  bool IsEmpty() const { return GetWidth() == 0 || GetHeight() == 0; }
  int GetWidth() const;
  int GetHeight() const;
  // Nothing when the size is the same. With KeepContent (and content) the old picture is
  // drawn stretched onto a new bitmap cleared to BackColor; otherwise a blank bitmap, cleared
  // to BackColor unless it is 0. Bytes and FileExt are emptied.
  void Resize(int width, int height, bool keepContent, bool highQuality, ARGB backColor);

  // By the source's class: another image (AssignImageEx), a VCL bitmap (AssignGraphic, 32-bit),
  // a PNG, a GIF, an icon or a metafile; anything else as TXmlPersistent.
  void Assign(const platform::TPersistent* source) override;
  // A new image with a new GUID, assigned from this one.
  std::unique_ptr<TXmlPersistent> Clone() const override;
  // Copies IsPicFile, FileExt and the bytes (not the GUID) and the picture.
  void AssignImageEx(const TZorvImageEx* source);
  // The bitmap's pixels, opaque (a bitmap's alpha bytes are not taken); the bitmap is first
  // switched to 32 bits per pixel when force32. Null or empty: the image is cleared.
  void AssignGraphic(vcl::TBitmap* bitmap, bool force32);
  // A blank bitmap of the graphic's size cleared to ClearColor with the graphic drawn on it.
  void AssignVclGraphic(const vcl::TGraphic& graphic, ARGB clearColor);
  // The picture with its transparency; the bytes become the PNG's own encoding (".PNG").
  void AssignPNG(const vcl::TPngImage& png);
  // The first frame over its transparent colour (alpha 0) or white; bytes the GIF's encoding.
  void AssignGIF(const vcl::TGIFImage& gif);
  // The icon drawn over white; bytes the icon as a 256-colour .ico file (".ICO").
  void AssignIcon(const vcl::TIcon& icon);
  // Bytes the metafile's file form (".emf" or ".wmf"); the picture its rendering.
  void AssignMetafile(const vcl::TMetafile& metafile);
  // The first of: an enhanced metafile, a GIF, a bitmap; nothing changes when none is there.
  void LoadFromClipboard();

  void LoadFromFile(const std::string& fileName) override;
  // The picture from the bytes of a file of the kind FileExt names, as LoadFromFile reads such
  // a file: decoded in memory, or (shell icons, video frames, data that does not decode)
  // through a temporary file (temp folder + new GUID + FileExt) deleted in every case; GUID
  // and a stored IsPicFile of false are kept. An unsafe FileExt (IsSafeFileExt) leaves the
  // image empty. A metafile that does not decode keeps its bytes (written back as they
  // came) and shows nothing. Errors of the temporary file propagate.
  void LoadFromFileBytes(const std::string& bytes);
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;
  // The image's bytes: nothing for an empty image, the kept bytes when there are, else PNG
  // (compression level 5). The flavour plays no part.
  void SaveToStream(std::ostream& stream, TBaseFlavour flavour) override;
  void SaveToStream(std::ostream& stream) { SaveToStream(stream, TBaseFlavour::Hubdeck); }

  // The VCL bitmap becomes a 32-bit copy of the picture (emptied for an empty image).
  void SaveToBitmap(vcl::TBitmap& bitmap) const;
  // The picture's colours, with an alpha channel when any pixel is not opaque.
  void SaveToPNG(vcl::TPngImage& png) const;
  // Quantised to 256 colours with Floyd-Steinberg dithering; a picture with fully transparent
  // pixels gets the colour of the first one as the frame's transparent colour.
  void SaveToGIF(vcl::TGIFImage& gif) const;
  // The picture stretched to 32 x 32; pixels of its transparent colour become MaskColor
  // (a COLORREF) and are masked.
  void SaveToIcon(vcl::TIcon& icon, std::uint32_t maskColor) const;
  void SaveToJPEG(vcl::TJPEGImage& jpeg) const;
  // Kept EMF/WMF bytes load as they are; any other picture is recorded at the screen's
  // resolution.
  void SaveToMetafile(vcl::TMetafile& metafile) const;
  // By the extension (any case): .bmp, .jpg/.jpeg (at JpegQuality), .png, .emf, .wmf, .gif,
  // .ico (a 32 x 32 icon). Other extensions, and empty images, write nothing. Creates the
  // file's folder.
  void SaveToFileByExt(const std::string& fileName, int jpegQuality);
  // EMF/WMF bytes as an enhanced metafile, GIF bytes as the registered GIF format (with a
  // bitmap), anything else as a bitmap; nothing for an empty image.
  void CopyToClipboard() const;

  // The picture's resolution in dots per inch.
  float GetHorzResolution() const;
  float GetVertResolution() const;
  // The size on a 96 dpi screen: width * 96 / horizontal resolution (0 for width 0).
  float GetScreenWidth() const;
  float GetScreenHeight() const;

  // "." followed by 1 to 16 ASCII letters or digits: the only extensions from a document that
  // are used to name a temporary file.
  static bool IsSafeFileExt(const std::string& ext);

 private:
  void setBitmap(TZorvBitmap bitmap);
  void setMetafile(std::vector<std::uint8_t> bytes);
  void clearBytes();
  // AssignPNG keeping the given bytes as the picture's.
  void assignPng(const vcl::TPngImage& png, std::vector<std::uint8_t> bytes);
  void loadShellIcon(const std::string& fileName);
  void loadFile(const std::string& fileName);
  // Decodes a file's bytes of the kind `ext` (upper case) names: BMP, PNG, GIF and metafiles
  // by their own readers, which throw for data they refuse; other kinds by the data's
  // signature, false when that gives no picture (no known signature, or data its format
  // refuses).
  bool decodeBytes(const std::string& bytes, const std::string& ext);
  // A picture of another kind with the bytes it came from.
  void assignOtherKind(const vcl::TPicture& picture, std::vector<std::uint8_t> bytes, const std::string& ext);
  // The image cleared, then decoded; false (the image unspecified) when that gave no picture.
  bool decodedFromMemory(const std::string& content, const std::string& ext);

  std::string fileExt_;
  std::string guid_;
  bool isPicFile_ = true;
  std::unique_ptr<TZorvBitmap> bitmap_;
  std::unique_ptr<platform::gdiplus::Metafile> metafile_;
  std::vector<std::uint8_t> bytes_;
};

// Image gathering (the document's image bundle): while `Active` answers true, images hand
// themselves to `AddImage` instead of writing their bytes into their XML element, and fetch
// their bytes with `FindImage` (which loads the image, typically through LoadFromFile of a
// temporary file) instead of reading the element's content. The gather installs these
// functions; while they are unset images are always inline.
struct ImageExGatherSeam {
  std::function<bool()> Active;
  std::function<void(TZorvImageEx&)> AddImage;
  std::function<void(TZorvImageEx&)> FindImage;
};
ImageExGatherSeam& ImageExGatherHooks();

}  // namespace zorv
