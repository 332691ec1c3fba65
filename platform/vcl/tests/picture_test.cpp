#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gdiplus/image.h"
#include "platform/vcl/gif_image.h"
#include "platform/vcl/icon.h"
#include "platform/vcl/jpeg_image.h"
#include "platform/vcl/metafile.h"
#include "platform/vcl/picture.h"
#include "platform/vcl/png_image.h"

namespace vcl {
namespace {

namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

std::string saved(const TGraphic& graphic) {
  std::ostringstream out;
  graphic.SaveToStream(out);
  return out.str();
}

gp::Bitmap sample(int w, int h) {
  gp::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, gp::makeArgb(255, x * 40 % 256, y * 50 % 256, 90));
  return b;
}

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
           ("vcl_picture_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string file(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

TEST(Icon, MadeFromPixelsSavesA32BitIconWithItsMask) {
  gp::Bitmap pixels = sample(16, 16);
  pixels.setPixel(3, 4, 0x00000000);
  TIcon icon;
  icon.SetImage(pixels);
  const std::string bytes = saved(icon);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
  EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 16);
  TIcon back;
  std::istringstream in(bytes);
  back.LoadFromStream(in);
  EXPECT_EQ(back.Width(), 16);
  EXPECT_EQ(back.Raster().pixel(3, 4) >> 24, 0u);
  EXPECT_EQ(back.Raster().pixel(5, 5), pixels.pixel(5, 5));
  // A loaded icon saves its own bytes unchanged.
  EXPECT_EQ(saved(back), bytes);
}

TEST(Icon, ReadsPalettedImagesWithTheirMaskAndPngEntries) {
  // A 2 x 2, 1-bit icon: colours black and white; the top-right pixel masked.
  std::string ico("\0\0\1\0\1\0\2\2\2\0\1\0\1\0\0\0\0\0\x16\0\0\0", 22);
  std::string dib;
  auto le32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) dib.push_back(static_cast<char>(v >> (8 * i))); };
  le32(40), le32(2), le32(4), dib += std::string("\1\0\1\0", 4), le32(0), le32(0), le32(0), le32(0), le32(0), le32(0);
  le32(0x000000), le32(0xFFFFFF);          // palette
  le32(0x40), le32(0x80);                  // XOR rows, bottom up: (0,1) black, (1,1) white; (0,0) white
  le32(0x00), le32(0x40);                  // AND rows, bottom up: (1,0) masked
  const std::uint32_t size = static_cast<std::uint32_t>(dib.size());
  for (int i = 0; i < 4; ++i) ico[14 + i] = static_cast<char>(size >> (8 * i));
  TIcon icon;
  std::istringstream in(ico + dib);
  icon.LoadFromStream(in);
  ASSERT_EQ(icon.Width(), 2);
  EXPECT_EQ(icon.Raster().pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(icon.Raster().pixel(1, 0) >> 24, 0u);
  EXPECT_EQ(icon.Raster().pixel(0, 1), 0xFF000000u);
  EXPECT_EQ(icon.Raster().pixel(1, 1), 0xFFFFFFFFu);

  // An icon whose image is a PNG.
  TPngImage png;
  TBitmap bitmap;
  bitmap.SetRaster(sample(20, 10), pf24bit);
  png.Assign(&bitmap);
  const std::string pngBytes = saved(png);
  std::string pngIco("\0\0\1\0\1\0\x14\x0A\0\0\1\0\x20\0\0\0\0\0\x16\0\0\0", 22);
  for (int i = 0; i < 4; ++i) pngIco[14 + i] = static_cast<char>(pngBytes.size() >> (8 * i));
  std::istringstream pngIn(pngIco + pngBytes);
  icon.LoadFromStream(pngIn);
  EXPECT_EQ(icon.Width(), 20);
  EXPECT_EQ(icon.Raster().pixel(7, 3), bitmap.Raster().pixel(7, 3));
}

TEST(Icon, AFileOfSeveralSizesShowsTheOneNearest32) {
  // One .ico of single-size icons made from pixels: their directory entries and images.
  auto iconFile = [](std::initializer_list<int> sizes) {
    std::string directory("\0\0\1\0", 4), images;
    directory += static_cast<char>(sizes.size());
    directory += '\0';
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (int size : sizes) {
      TIcon one;
      one.SetImage(sample(size, size));
      const std::string bytes = saved(one);
      std::string entry = bytes.substr(6, 16);
      for (int i = 0; i < 4; ++i) entry[12 + i] = static_cast<char>(offset >> (8 * i));
      directory += entry;
      images += bytes.substr(22);
      offset += static_cast<std::uint32_t>(bytes.size() - 22);
    }
    return directory + images;
  };
  struct Case {
    std::initializer_list<int> sizes;
    int shown;
  };
  for (const Case& c : {Case{{16, 32, 48}, 32}, Case{{48, 32, 16}, 32}, Case{{16, 48}, 48}, Case{{16, 128}, 16},
                        Case{{16}, 16}}) {
    TIcon icon;
    std::istringstream in(iconFile(c.sizes));
    icon.LoadFromStream(in);
    EXPECT_EQ(icon.Width(), c.shown) << "first of " << c.sizes.size() << ": " << *c.sizes.begin();
  }
}

TEST(Icon, DamagedIconsAreRefused) {
  const std::string header("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\xFF\xFF\0\0\x16\0\0\0", 22);
  for (const std::string& data : {std::string(), std::string("\0\0\1\0\0\0", 6), header, header + std::string(40, '\0')}) {
    TIcon icon;
    std::istringstream in(data);
    EXPECT_THROW(icon.LoadFromStream(in), EInvalidGraphic) << data.size();
  }
}

TEST(Metafile, RecordedPicturesRoundTripAsEmfAndWmf) {
  for (bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced);
    TMetafile metafile;
    metafile.SetEnhanced(enhanced);
    metafile.SetImage(sample(24, 12));
    EXPECT_EQ(metafile.MMWidth(), 635);  // 24 px at 96 dpi in 0.01 mm
    const std::string bytes = saved(metafile);
    TMetafile back;
    std::istringstream in(bytes);
    back.LoadFromStream(in);
    EXPECT_EQ(back.Enhanced(), enhanced);
    EXPECT_EQ(back.Width(), 24);
    EXPECT_EQ(back.Height(), 12);
    EXPECT_EQ(back.Raster().pixel(10, 5), sample(24, 12).pixel(10, 5));
    EXPECT_EQ(saved(back), bytes);
  }
  // A loaded metafile asked for the other kind is written in that kind, not as its kept bytes.
  for (bool loadedEnhanced : {true, false}) {
    SCOPED_TRACE(loadedEnhanced);
    TMetafile recorded;
    recorded.SetEnhanced(loadedEnhanced);
    recorded.SetImage(sample(24, 12));
    TMetafile loaded;
    std::istringstream in(saved(recorded));
    loaded.LoadFromStream(in);
    loaded.SetEnhanced(!loadedEnhanced);
    const std::string bytes = saved(loaded);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.compare(40, 4, " EMF") == 0, !loadedEnhanced) << "the EMF signature";
    EXPECT_EQ(bytes.compare(0, 4, "\xD7\xCD\xC6\x9A") == 0, loadedEnhanced) << "the placeable WMF key";
    TMetafile back;
    std::istringstream again(bytes);
    back.LoadFromStream(again);
    EXPECT_EQ(back.Enhanced(), !loadedEnhanced);
    EXPECT_EQ(back.Raster().pixel(10, 5), sample(24, 12).pixel(10, 5));
    loaded.SetEnhanced(loadedEnhanced);
    EXPECT_EQ(saved(loaded), saved(recorded)) << "its own kind keeps the loaded bytes";
  }
  TMetafile bad;
  std::istringstream junk("not a metafile at all, just some text that is long enough");
  EXPECT_THROW(bad.LoadFromStream(junk), EInvalidGraphic);
}

TEST_F(PictureFiles, OnlyARegularFileIsReadAndAtOnceRefusedOtherwise) {
  // A cover picture chosen by a person may be a FIFO (nobody ever writes it), a link to a
  // device that never ends, or a folder: each is refused before a byte is read.
  const fs::path fifo = dir_ / "cover.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = dir_ / "zero.bmp";
  fs::create_symlink("/dev/zero", zero);
  for (const fs::path& path : {fifo, zero, dir_}) {
    SCOPED_TRACE(path);
    TPicture picture;
    EXPECT_THROW(picture.LoadFromFile(path.string()), EInvalidGraphic);
    TPngImage png;
    EXPECT_THROW(png.LoadFromFile(path.string()), EInvalidGraphic);
  }
}

TEST_F(PictureFiles, PicksTheClassByExtensionOrBySignature) {
  TBitmap bitmap;
  bitmap.SetRaster(sample(5, 4), pf24bit);
  TPngImage png;
  png.Assign(&bitmap);
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  TGIFImage gif;
  gif.Assign(&bitmap);
  TIcon icon;
  icon.SetImage(sample(5, 4));
  TMetafile emf;
  emf.SetImage(sample(5, 4));
  struct Case {
    std::string name;
    std::string bytes;
    std::string className;
  };
  const Case cases[] = {
      {"a.bmp", saved(bitmap), "TBitmap"},      {"a.PNG", saved(png), "TPngImage"},
      {"a.jpeg", saved(jpeg), "TJPEGImage"},    {"a.gif", saved(gif), "TGIFImage"},
      {"a.ico", saved(icon), "TIcon"},          {"a.emf", saved(emf), "TMetafile"},
      {"renamed.jpg", saved(png), "TPngImage"}, {"noext", saved(gif), "TGIFImage"},
      {"a.xyz", saved(bitmap), "TBitmap"},
  };
  for (const Case& c : cases) {
    TPicture picture;
    picture.LoadFromFile(file(c.name, c.bytes));
    ASSERT_NE(picture.Graphic(), nullptr) << c.name;
    EXPECT_EQ(picture.Graphic()->ClassName(), c.className) << c.name;
    EXPECT_EQ(picture.Width(), 5) << c.name;
  }
  TPicture picture;
  EXPECT_THROW(picture.LoadFromFile(file("a.xyz", "plain text")), EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromFile((dir_ / "missing.png").string()), EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromFile(file("broken.png", saved(png).substr(0, 30))), EInvalidGraphic);
  EXPECT_EQ(picture.Graphic(), nullptr);

  TPicture copy;
  picture.LoadFromFile(file("b.gif", saved(gif)));
  copy.Assign(&picture);
  ASSERT_NE(copy.Graphic(), nullptr);
  EXPECT_EQ(copy.Graphic()->ClassName(), "TGIFImage");
  EXPECT_NE(copy.Graphic(), picture.Graphic());
}

}  // namespace
}  // namespace vcl
