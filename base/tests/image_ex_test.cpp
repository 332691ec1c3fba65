#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "base/image_ex.h"
#include "base/zorv_xml_file.h"
#include "platform/base64.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/metafile.h"
#include "platform/vcl/gif_image.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/icon.h"
#include "platform/vcl/jpeg_image.h"
#include "platform/vcl/metafile.h"
#include "platform/vcl/picture.h"
#include "platform/vcl/png_image.h"
#include "platform/win/clipboard.h"
#include "platform/xml.h"
#include "video_writer.h"

namespace zorv {
namespace {

namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

template <class G>
std::string encoded(const G& graphic) {
  std::ostringstream out;
  graphic.SaveToStream(out);
  return out.str();
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string bytesOf(const TZorvImageEx& image) { return std::string(image.GetBytes().begin(), image.GetBytes().end()); }

// A 6 x 4 picture with a few colours, opaque.
void paintSample(vcl::TBitmap& bitmap) {
  bitmap.SetSize(6, 4);
  bitmap.SetPixelFormat(vcl::pf24bit);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) bitmap.Canvas().SetPixels(x, y, vcl::RGB(x * 40, y * 60, 100));
}

class ImageEx : public ::testing::Test {
 protected:
  ImageEx() {
    fs::create_directories(folder_ / "tmp");
    env_.set("TMPDIR", (folder_ / "tmp").string());
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = folder_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // The image's element in a document of the given flavour, as text.
  std::string toXml(TZorvImageEx& image) {
    TZorvXmlFile doc(TBaseFlavour::Annotation);
    platform::XmlNode root = doc.CreateRoot("TZorvImageEx");
    image.SaveToXmlNode(root);
    return doc.SaveToString();
  }
  void fromXml(TZorvImageEx& image, const std::string& xml) {
    TZorvXmlFile doc(TBaseFlavour::Annotation);
    doc.LoadFromString(xml);
    image.LoadFromXmlNode(doc.Root());
  }
  platform::testing::TestFolder folder_{"image_ex"};
  platform::testing::ScopedEnv env_;
};

TEST_F(ImageEx, BitmapFilesKeepNoBytesAndSaveAsPng) {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  TZorvImageEx image;
  image.LoadFromFile(write("a.bmp", encoded(bitmap)));
  EXPECT_EQ(image.GetWidth(), 6);
  EXPECT_TRUE(image.GetIsPicFile());
  EXPECT_TRUE(image.GetBytes().empty());
  EXPECT_EQ(image.GetFileExt(), "");
  EXPECT_EQ(image.GetGPImage().pixel(5, 3), bitmap.Raster().pixel(5, 3));
  const std::string xml = toXml(image);
  EXPECT_NE(xml.find("FileExt=\".PNG\""), std::string::npos);
  EXPECT_EQ(bytesOf(image).substr(1, 3), "PNG");
  TZorvImageEx back;
  fromXml(back, xml);
  EXPECT_EQ(back.GetGUID(), image.GetGUID());
  EXPECT_EQ(back.GetFileExt(), ".PNG");
  EXPECT_EQ(back.GetGPImage().pixel(2, 1), bitmap.Raster().pixel(2, 1));
  // Read back, the PNG is the PNG object's own encoding, which the next round trip keeps.
  TZorvImageEx again;
  fromXml(again, toXml(back));
  EXPECT_EQ(bytesOf(again), bytesOf(back));
  std::ostringstream out;
  again.SaveToStream(out);
  EXPECT_EQ(out.str(), bytesOf(back));
}

// The sample picture's file in each format read by its own class.
struct SampleFiles {
  std::string png, jpeg, gif, emf, wmf, icon;
};

SampleFiles sampleFiles() {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  vcl::TPngImage png;
  png.Assign(&bitmap);
  png.SetTransparentColor(vcl::RGB(0, 0, 100));  // pixel (0, 0)
  vcl::TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  vcl::TGIFImage gif;
  gif.Assign(&bitmap);
  vcl::TMetafile emf;
  emf.SetImage(bitmap.Raster());
  vcl::TMetafile wmf;
  wmf.SetEnhanced(false);
  wmf.SetImage(bitmap.Raster());
  vcl::TIcon icon;
  icon.SetImage(bitmap.Raster());
  return {encoded(png), encoded(jpeg), encoded(gif), encoded(emf), encoded(wmf), encoded(icon)};
}

TEST_F(ImageEx, EveryFormatRoundTripsThroughXmlWithItsBytes) {
  const SampleFiles sample = sampleFiles();
  struct Case {
    std::string file, bytes, ext;
    bool keptAsLoaded;  // the bytes are the file's own
  };
  const Case cases[] = {
      {"p.png", sample.png, ".PNG", false}, {"j.jpg", sample.jpeg, ".JPG", true},
      {"g.gif", sample.gif, ".GIF", false}, {"e.emf", sample.emf, ".EMF", true},
      {"w.wmf", sample.wmf, ".WMF", true},  {"i.ico", sample.icon, ".ICO", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TZorvImageEx image;
    image.LoadFromFile(write(c.file, c.bytes));
    EXPECT_EQ(image.GetFileExt(), c.ext);
    EXPECT_TRUE(image.GetIsPicFile());
    EXPECT_EQ(image.GetWidth(), 6);
    if (c.keptAsLoaded) {
      EXPECT_EQ(bytesOf(image), c.bytes);
    }
    const std::string xml = toXml(image);
    TZorvImageEx back;
    fromXml(back, xml);
    EXPECT_EQ(bytesOf(back), bytesOf(image));
    EXPECT_EQ(back.GetFileExt(), image.GetFileExt());
    EXPECT_EQ(back.GetGUID(), image.GetGUID());
    EXPECT_EQ(back.GetWidth(), 6);
    EXPECT_EQ(back.GetGPImage().pixel(3, 2), image.GetGPImage().pixel(3, 2));
    // No temporary file is left behind.
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp"));
  }
}

// The PNG with a text chunk put in after its header (a chunk decoders skip and re-encoders drop).
std::string withTextChunk(const std::string& png) {
  const std::string data = std::string("tEXt") + "Comment" + '\0' + "kept as loaded";
  std::string chunk;
  const auto putBigEndian = [&chunk](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((v >> shift) & 0xFF);
  };
  putBigEndian(static_cast<std::uint32_t>(data.size() - 4));
  chunk += data;
  putBigEndian(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size())));
  constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;  // signature, IHDR chunk
  return png.substr(0, kAfterHeader) + chunk + png.substr(kAfterHeader);
}

TEST_F(ImageEx, PngFilesKeepTheirBytesAsLoadedUntilThePictureChanges) {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  vcl::TPngImage png;
  png.Assign(&bitmap);
  const std::string file = withTextChunk(encoded(png));
  TZorvImageEx image;
  image.LoadFromFile(write("chunk.png", file));
  EXPECT_EQ(image.GetGPImage().pixel(5, 3), bitmap.Raster().pixel(5, 3));
  EXPECT_EQ(bytesOf(image), file);
  TZorvImageEx back;
  fromXml(back, toXml(image));
  EXPECT_EQ(bytesOf(back), file) << "a load from the document and the next save keep them";
  std::ostringstream out;
  back.SaveToStream(out);
  EXPECT_EQ(out.str(), file);
  back.SetSize(3, 3);
  EXPECT_TRUE(back.GetBytes().empty()) << "new pixels are no longer the file's";
}

TEST_F(ImageEx, PngBytesAreThePngsOwnEncodingAndTransparencyIsKept) {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  vcl::TPngImage png;
  png.Assign(&bitmap);
  png.CreateAlpha();
  png.AlphaScanline(1)[2] = 0x40;
  TZorvImageEx image;
  image.LoadFromFile(write("a.png", encoded(png)));
  EXPECT_EQ(image.GetFileExt(), ".PNG");
  EXPECT_EQ(bytesOf(image), encoded(png));
  EXPECT_EQ(image.GetGPImage().pixel(2, 1) >> 24, 0x40u);
  EXPECT_EQ(image.GetGPImage().pixel(3, 1) >> 24, 0xFFu);

  vcl::TPngImage keyed;
  keyed.Assign(&bitmap);
  keyed.SetTransparentColor(vcl::RGB(40, 60, 100));  // pixel (1, 1)
  image.AssignPNG(keyed);
  EXPECT_EQ(image.GetGPImage().pixel(1, 1) >> 24, 0u);
  EXPECT_EQ(image.GetGPImage().pixel(2, 1) >> 24, 0xFFu);
}

TEST_F(ImageEx, GifTransparencyBecomesAlphaAndSurvivesSavingToGif) {
  vcl::TGIFImage gif;
  gif.GlobalColorMap() = {{255, 0, 0}, {0, 0, 255}};
  vcl::TGIFFrame frame;
  frame.Width = 2, frame.Height = 1, frame.Pixels = {0, 1};
  frame.HasGraphicControl = true, frame.Transparent = true, frame.TransparentIndex = 1;
  gif.Images() = {frame};
  TZorvImageEx image;
  image.AssignGIF(gif);
  EXPECT_EQ(image.GetFileExt(), ".GIF");
  EXPECT_EQ(image.GetGPImage().pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(image.GetGPImage().pixel(1, 0) >> 24, 0u);  // transparent

  // An opaque black pixel stays visible beside the transparent one.
  image.SetSize(3, 1);
  image.GetBitmap()->setPixel(0, 0, 0xFFFF0000);
  image.GetBitmap()->setPixel(2, 0, 0xFF000000);
  vcl::TGIFImage saved;
  image.SaveToGIF(saved);
  ASSERT_EQ(saved.Images().size(), 1u);
  EXPECT_TRUE(saved.Images()[0].Transparent);
  EXPECT_EQ(saved.Raster().pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(saved.Raster().pixel(1, 0) >> 24, 0u);
  EXPECT_EQ(saved.Raster().pixel(2, 0), 0xFF000000u);
  EXPECT_EQ(vcl::GIFImageDefaultDitherMode, vcl::dmNearest);  // the library defaults are back
}

TEST_F(ImageEx, OtherFilesGiveTheirShellIcon) {
  for (const std::string name : {"doc.pdf", "link.lnk", "noext", "notes.txt", "broken.png", "clip.mp4"}) {
    SCOPED_TRACE(name);
    TZorvImageEx image;
    image.LoadFromFile(write(name, "%PDF-1.4 this is no picture at all"));
    EXPECT_FALSE(image.GetIsPicFile());
    EXPECT_EQ(image.GetFileExt(), ".ICO");
    EXPECT_EQ(image.GetWidth(), 32);
    EXPECT_EQ(bytesOf(image).substr(0, 10), std::string("\0\0\1\0\1\0\x20\x20\x08\0", 10));
    // Reloaded from a document it stays a shell icon.
    TZorvImageEx back;
    fromXml(back, toXml(image));
    EXPECT_FALSE(back.GetIsPicFile());
    EXPECT_EQ(back.GetFileExt(), ".ICO");
    EXPECT_EQ(back.GetWidth(), 32);
  }
}

TEST_F(ImageEx, FlashFilesAreABlankPlaceholderAndMissingFilesStayEmpty) {
  TZorvImageEx flash;
  flash.LoadFromFile(write("movie.swf", "FWS not really"));
  EXPECT_EQ(flash.GetWidth(), 400);
  EXPECT_EQ(flash.GetHeight(), 300);
  EXPECT_FALSE(flash.GetIsPicFile());

  TZorvImageEx missing;
  missing.SetSize(3, 3);
  missing.LoadFromFile((folder_ / "nothing.png").string());
  EXPECT_TRUE(missing.IsEmpty());
  EXPECT_EQ(missing.GetWidth(), 0);
  EXPECT_EQ(missing.GetFileExt(), "");
}

TEST_F(ImageEx, VideoFilesShowTheirFirstFrame) {
  const std::string video = (folder_ / "clip.avi").string();
  testing::WriteTestVideo(video, 64, 48, 3, [](int frame, int, int) { return frame == 0 ? 0xFF0000u : 0x0000FFu; });
  TZorvImageEx image;
  image.LoadFromFile(video);
  EXPECT_FALSE(image.GetIsPicFile());
  EXPECT_EQ(image.GetWidth(), 400);
  EXPECT_EQ(image.GetHeight(), 300);
  EXPECT_TRUE(image.GetBytes().empty());
  const gp::ARGB c = image.GetGPImage().pixel(30, 20);  // inside the frame: red, give or take the codec
  EXPECT_GT((c >> 16) & 0xFF, 200u);
  EXPECT_LT(c & 0xFF, 60u);
}

TEST_F(ImageEx, ResizeToTheSameSizeDoesNothing) {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  vcl::TPngImage png;
  png.Assign(&bitmap);
  TZorvImageEx image;
  image.AssignPNG(png);
  image.Resize(6, 4, false, false, 0);
  EXPECT_EQ(image.GetFileExt(), ".PNG");
  EXPECT_EQ(image.GetGPImage().pixel(5, 3), bitmap.Raster().pixel(5, 3));
  image.Resize(12, 8, true, false, 0xFF00FF00);
  EXPECT_EQ(image.GetFileExt(), "");
  EXPECT_TRUE(image.GetBytes().empty());
  EXPECT_EQ(image.GetGPImage().pixel(11, 7), bitmap.Raster().pixel(5, 3));
  image.Resize(2, 2, false, false, 0xFF00FF00);
  EXPECT_EQ(image.GetGPImage().pixel(1, 1), 0xFF00FF00u);
}

TEST_F(ImageEx, CloneGetsANewGuidAssignKeepsTheTargets) {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  TZorvImageEx image;
  image.Assign(&bitmap);
  image.SetIsPicFile(false);
  auto clone = image.Clone();
  auto* copy = dynamic_cast<TZorvImageEx*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetGUID(), image.GetGUID());
  EXPECT_FALSE(copy->GetIsPicFile());
  EXPECT_EQ(copy->GetGPImage().pixel(4, 2), image.GetGPImage().pixel(4, 2));
  TZorvImageEx target;
  const std::string guid = target.GetGUID();
  target.Assign(&image);
  EXPECT_EQ(target.GetGUID(), guid);
  EXPECT_EQ(target.GetWidth(), 6);
}

TEST_F(ImageEx, StoredExtensionsThatCouldLeaveTheTemporaryFolderAreRefused) {
  const std::string victim = write("victim.png", "precious");
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  vcl::TPngImage png;
  png.Assign(&bitmap);
  const std::string content = encoded(png);
  const std::string cases[] = {"/../victim.png", "/../../victim.png", "\\..\\victim.png", ".PNG/../../x",
                               ".", "png", ".PN G", ".abcdefghijklmnopq", ".p\xC3\xA9"};
  for (const std::string& ext : cases) {
    SCOPED_TRACE(ext);
    TZorvImageEx source;
    source.AssignPNG(png);
    std::string xml = toXml(source);
    const std::size_t at = xml.find("FileExt=\".PNG\"");
    ASSERT_NE(at, std::string::npos);
    TZorvXmlFile doc(TBaseFlavour::Annotation);
    doc.LoadFromString(xml);
    doc.Root().WriteAttribute("FileExt", ext);
    TZorvImageEx image;
    image.LoadFromXmlNode(doc.Root());
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(readAll(victim), "precious");
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp"));
  }
  EXPECT_TRUE(TZorvImageEx::IsSafeFileExt(".abcdefghijklmnop"));
  EXPECT_TRUE(TZorvImageEx::IsSafeFileExt(".Png1"));
  (void)content;
}

TEST_F(ImageEx, SavesToFilesByExtension) {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  TZorvImageEx image;
  image.Assign(&bitmap);
  struct Case {
    std::string name;
    std::string magic;
  };
  const Case cases[] = {{"out/a.bmp", "BM"},          {"out/a.JPG", "\xFF\xD8"},   {"out/a.jpeg", "\xFF\xD8"},
                        {"out/a.png", "\x89PNG"},     {"out/a.gif", "GIF89a"},     {"out/a.emf", std::string("\1\0\0\0", 4)},
                        {"out/a.wmf", "\xD7\xCD\xC6\x9A"}, {"out/a.ico", std::string("\0\0\1\0\1\0\x20\x20\x08\0", 10)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.SaveToFileByExt((folder_ / c.name).string(), 80);
    const std::string bytes = readAll(folder_ / c.name);
    ASSERT_GE(bytes.size(), c.magic.size());
    EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
    if (c.name == "out/a.ico") continue;
    TZorvImageEx back;
    back.LoadFromFile((folder_ / c.name).string());
    EXPECT_EQ(back.GetWidth(), 6);
    EXPECT_TRUE(back.GetIsPicFile());
  }
  image.SaveToFileByExt((folder_ / "out/a.tif").string(), 80);
  EXPECT_FALSE(fs::exists(folder_ / "out/a.tif"));
  TZorvImageEx empty;
  empty.SaveToFileByExt((folder_ / "out/empty.png").string(), 80);
  EXPECT_FALSE(fs::exists(folder_ / "out/empty.png"));

  // A metafile loaded as one kind and saved as the other is written in the kind asked for.
  for (const auto& [from, to, magic] : {std::tuple{"out/a.wmf", "out/w.emf", std::string("\1\0\0\0", 4)},
                                        std::tuple{"out/a.emf", "out/e.wmf", std::string("\xD7\xCD\xC6\x9A")}}) {
    SCOPED_TRACE(to);
    TZorvImageEx loaded;
    loaded.LoadFromFile((folder_ / from).string());
    loaded.SaveToFileByExt((folder_ / to).string(), 80);
    EXPECT_EQ(readAll(folder_ / to).substr(0, magic.size()), magic);
  }
}

TEST_F(ImageEx, ElementsInTheOriginalsTextFormLoad) {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  vcl::TPngImage png;
  png.Assign(&bitmap);
  const std::string bytes = encoded(png);
  const std::string guid = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
  auto element = [&](const std::string& ext, const std::string& content) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TZorvImageEx FileExt=\"" + ext + "\" GUID=\"" + guid +
           "\" IsPicFile=\"True\">" + content + "</TZorvImageEx>\r\n";
  };
  struct Case {
    const char* name;
    std::string xml;
  };
  const Case pictures[] = {
      {"one-line base64, lower-case extension", element(".png", platform::Base64Encode(bytes))},
      {"base64 broken by CR LF", element(".PNG", "\r\n" + platform::Base64Encode(bytes, 76, "\r\n", true))},
  };
  for (const Case& c : pictures) {
    SCOPED_TRACE(c.name);
    TZorvImageEx image;
    image.LoadFromString(c.xml);
    EXPECT_EQ(image.GetWidth(), 6);
    EXPECT_EQ(image.GetHeight(), 4);
    EXPECT_EQ(image.GetGUID(), guid);
    EXPECT_TRUE(image.GetIsPicFile());
  }
  // A pen's texture as Hubdeck writes it when it has none: no extension, no content.
  TZorvImageEx texture;
  texture.LoadFromString("<TextureImage FileExt=\"\" GUID=\"" + guid + "\" IsPicFile=\"True\"/>");
  EXPECT_TRUE(texture.IsEmpty());
  EXPECT_TRUE(fs::is_empty(folder_ / "tmp")) << "no temporary file is left";
}

// Sees the temporary file an image reads its stored bytes back from, if any.
class TTempFileProbe : public TZorvImageEx {
 public:
  void LoadFromFile(const std::string& fileName) override {
    struct stat st{};
    mode = ::lstat(fileName.c_str(), &st) == 0 ? st.st_mode : 0;
    ++files;
    TZorvImageEx::LoadFromFile(fileName);
  }
  mode_t mode = 0;
  int files = 0;
};

TEST_F(ImageEx, StoredPicturesDecodeWithoutATemporaryFile) {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  const SampleFiles sample = sampleFiles();
  const std::string pngBytes = withTextChunk(sample.png);
  struct Case {
    std::string ext, bytes;
  };
  const Case cases[] = {
      {".PNG", pngBytes},    {".png", pngBytes},   {".BMP", encoded(bitmap)}, {".GIF", sample.gif},
      {".JPG", sample.jpeg}, {".EMF", sample.emf}, {".WMF", sample.wmf},      {".ICO", sample.icon},
      // A renamed file reads as what its data says.
      {".JPG", pngBytes},
  };
  // A temporary folder that cannot be made: a picture that needed it would stay empty.
  write("blocked", "");
  env_.set("TMPDIR", (folder_ / "blocked").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext + " " + c.bytes.substr(0, 4));
    TTempFileProbe image;
    image.SetFileExt(c.ext);
    image.SetGUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
    image.LoadFromFileBytes(c.bytes);
    EXPECT_EQ(image.files, 0);
    EXPECT_EQ(image.GetWidth(), 6);
    EXPECT_EQ(image.GetHeight(), 4);
    EXPECT_TRUE(image.GetIsPicFile());
    EXPECT_EQ(image.GetGUID(), "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  }
  // A PNG keeps its own bytes, text chunk and all, until the picture changes.
  TTempFileProbe image;
  image.SetFileExt(".PNG");
  image.LoadFromFileBytes(pngBytes);
  EXPECT_EQ(bytesOf(image), pngBytes);
  EXPECT_EQ(image.GetFileExt(), ".PNG");
}

TEST_F(ImageEx, StoredBytesOfOtherKindsPassThroughAPrivateTemporaryFile) {
  struct Case {
    std::string ext, bytes;
  };
  // A document shows no PDF's pages but its shell icon; bytes that do not decode as their
  // kind get the shell icon of a file of that kind.
  const Case cases[] = {{".PDF", "%PDF-1.4\n"}, {".PNG", "not a picture"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    const mode_t oldMask = ::umask(0);  // the file's mode may not rest on the process's mask
    TTempFileProbe image;
    image.SetFileExt(c.ext);
    image.LoadFromFileBytes(c.bytes);
    ::umask(oldMask);
    EXPECT_EQ(image.files, 1);
    EXPECT_TRUE(S_ISREG(image.mode));
    EXPECT_EQ(image.mode & 0777, 0600u);
    EXPECT_FALSE(image.IsEmpty());
    EXPECT_FALSE(image.GetIsPicFile());
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp")) << "removed after reading";
  }
}

// A JPEG reader that counts its reads.
struct CountedJpeg : vcl::TJPEGImage {
  void LoadFromStream(std::istream& stream) override {
    ++loads;
    vcl::TJPEGImage::LoadFromStream(stream);
  }
  static inline int loads = 0;
};

// Stored bytes that do not decode as their kind are tried once from memory and once more as
// the file that gives their kind's shell icon; a kind without a reader of its own by what its
// data is, once each way.
TEST_F(ImageEx, StoredBytesThatDoNotDecodeAreNotDecodedAgainAndAgain) {
  const vcl::TGraphicFactory jpeg = vcl::TPicture::FactoryForExtension(".jpg");
  vcl::TPicture::RegisterFileFormat(".jpg", "JPEG Image File", [] { return std::make_unique<CountedJpeg>(); });
  struct Restore {
    vcl::TGraphicFactory factory;
    ~Restore() { vcl::TPicture::RegisterFileFormat(".jpg", "JPEG Image File", factory); }
  } restore{jpeg};
  const std::string damaged = std::string("\xFF\xD8\xFF\xE0", 4) + "not the rest of a JPEG";
  for (const char* ext : {".JPG", ".XYZ"}) {
    SCOPED_TRACE(ext);
    CountedJpeg::loads = 0;
    TTempFileProbe image;
    image.SetFileExt(ext);
    image.LoadFromFileBytes(damaged);
    EXPECT_EQ(CountedJpeg::loads, 2);
    EXPECT_EQ(image.files, 1);
    EXPECT_FALSE(image.IsEmpty()) << "the shell icon";
  }
}

// A metafile this system cannot read (a bundle's or a list's entry, or a node's) is kept as it
// came: it is written back on the next save, not replaced by a shell icon.
TEST_F(ImageEx, StoredMetafilesThatDoNotDecodeKeepTheirBytes) {
  const SampleFiles sample = sampleFiles();
  struct Case {
    std::string ext, bytes;
  };
  const Case cases[] = {{".EMF", "not a metafile"}, {".WMF", sample.wmf.substr(0, 30)}, {".emf", sample.emf.substr(0, 60)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    TTempFileProbe image;
    image.SetFileExt(c.ext);
    image.SetGUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
    image.LoadFromFileBytes(c.bytes);
    EXPECT_EQ(image.files, 0);
    EXPECT_EQ(bytesOf(image), c.bytes);
    EXPECT_EQ(image.GetGUID(), "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  }
}

TEST_F(ImageEx, ClipboardRoundTrips) {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  TZorvImageEx image;
  image.Assign(&bitmap);
  image.CopyToClipboard();
  ASSERT_TRUE(platform::win::IsClipboardFormatAvailable(platform::win::CF_DIB));
  TZorvImageEx pasted;
  pasted.LoadFromClipboard();
  EXPECT_EQ(pasted.GetWidth(), 6);
  EXPECT_EQ(pasted.GetGPImage().pixel(4, 3), bitmap.Raster().pixel(4, 3));
  // A bitmap from the clipboard carries no resolution: on the screen it keeps its pixels.
  EXPECT_EQ(pasted.GetScreenWidth(), float(pasted.GetWidth()));
  EXPECT_EQ(pasted.GetScreenHeight(), float(pasted.GetHeight()));

  vcl::TMetafile emf;
  emf.SetImage(bitmap.Raster());
  image.AssignMetafile(emf);
  image.CopyToClipboard();
  pasted.LoadFromClipboard();
  EXPECT_TRUE(pasted.IsMetafile());
  EXPECT_EQ(pasted.GetFileExt(), ".emf");
  EXPECT_EQ(bytesOf(pasted), bytesOf(image));
}

TEST_F(ImageEx, PastesDibsWithTheOldCoreHeader) {
  namespace win = platform::win;
  // 12-byte core headers: width, height, planes and depth in 16 bits, colours in three bytes.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> dib;
  } cases[] = {
      {"1 bit, two colours",
       {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0, /* black, red */ 0, 0, 0, 0, 0, 0xFF, /* row */ 0x40, 0, 0, 0}},
      {"24 bits", {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 24, 0, /* row: black, red */ 0, 0, 0, 0, 0, 0xFF, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(win::OpenClipboard(0));
    win::EmptyClipboard();
    win::SetClipboardData(win::CF_DIB, c.dib);
    win::CloseClipboard();
    TZorvImageEx pasted;
    pasted.LoadFromClipboard();
    ASSERT_EQ(pasted.GetWidth(), 2);
    EXPECT_EQ(pasted.GetGPImage().pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(pasted.GetGPImage().pixel(1, 0), 0xFFFF0000u);
  }
}

TEST_F(ImageEx, GatheringTakesTheBytesInsteadOfTheElement) {
  vcl::TBitmap bitmap;
  paintSample(bitmap);
  TZorvImageEx image;
  image.Assign(&bitmap);
  std::vector<TZorvImageEx*> added;
  ImageExGatherSeam& seam = ImageExGatherHooks();
  seam.Active = [] { return true; };
  seam.AddImage = [&](TZorvImageEx& i) { added.push_back(&i); };
  std::string found;
  seam.FindImage = [&](TZorvImageEx& i) { found = i.GetGUID(); };
  const std::string xml = toXml(image);
  TZorvImageEx back;
  fromXml(back, xml);
  seam = ImageExGatherSeam{};
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0], &image);
  EXPECT_EQ(xml.find("iVBOR"), std::string::npos);  // no base64 PNG in the element
  EXPECT_EQ(found, image.GetGUID());
  EXPECT_TRUE(back.IsEmpty());
}

}  // namespace
}  // namespace zorv
