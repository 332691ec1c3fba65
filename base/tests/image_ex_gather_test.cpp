#include "base/image_ex_gather.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/image_bundle.h"
#include "base/image_ex_list.h"
#include "base/zorv_xml_file.h"
#include "platform/core_testing/test_folder.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/png_image.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// A w x h opaque picture, each image's colours its own.
void paint(TZorvImageEx& image, int w, int h, std::uint8_t shade) {
  vcl::TBitmap bitmap(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bitmap.Canvas().SetPixels(x, y, vcl::RGB(shade, static_cast<std::uint8_t>(x * 20), 90));
  image.Assign(&bitmap);
}

std::uint64_t u64(const std::string& s, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(s[at + i]);
  return v;
}

// Each test reads and writes temporary files in a folder of its own, to see none is left.
class ImageGather : public ::testing::Test {
 protected:
  ImageGather() {
    fs::create_directories(folder_ / "tmp");
    env_.set("TMPDIR", (folder_ / "tmp").string());
  }
  ~ImageGather() override {
    // A failed test must not leave the process-wide gather switched on for the next one.
    ImageExGather().ClearStream();
  }
  bool tempIsEmpty() const { return fs::is_empty(folder_ / "tmp"); }

  // A document of Annotation: the images' elements, then the bundle.
  std::string saveDocument(const std::vector<TZorvImageEx*>& images) {
    std::ostringstream out;
    ImageExGather().BeginGather();
    TZorvXmlFile doc(TBaseFlavour::Annotation);
    platform::XmlNode root = doc.CreateRoot("Page");
    for (TZorvImageEx* image : images) image->SaveToXmlNode(root.NodeNew("Image"));
    const std::string xml = doc.SaveToString();
    xmlSize_ = xml.size();
    out << xml;
    ImageExGather().EndGather(out);
    return out.str();
  }
  // Loads one image per element of a document saved by saveDocument.
  std::vector<std::unique_ptr<TZorvImageEx>> loadDocument(const std::string& bytes) {
    TZorvXmlFile doc(TBaseFlavour::Annotation);
    doc.LoadFromString(std::string_view(bytes).substr(0, xmlSize_));
    std::istringstream in(bytes);
    in.seekg(static_cast<std::streamoff>(xmlSize_));
    std::vector<std::unique_ptr<TZorvImageEx>> images;
    ImageExGather().SetStream(in);
    try {
      for (platform::XmlNode n = doc.Root().FirstElement(); n; n = n.NextSiblingElement()) {
        images.push_back(std::make_unique<TZorvImageEx>());
        images.back()->LoadFromXmlNode(n);
      }
    } catch (...) {
      ImageExGather().ClearStream();
      throw;
    }
    ImageExGather().ClearStream();
    return images;
  }

  platform::testing::TestFolder folder_{"gather"};
  platform::testing::ScopedEnv env_;
  std::size_t xmlSize_ = 0;
};

TEST_F(ImageGather, GatherThenBindRestoresEveryImage) {
  TZorvImageEx first, second;
  paint(first, 8, 6, 200);
  paint(second, 5, 5, 30);
  const std::string guid1 = first.GetGUID(), guid2 = second.GetGUID();

  const std::string document = saveDocument({&first, &second, &first});  // the first image twice
  const std::string bundle = document.substr(xmlSize_);
  EXPECT_EQ(document.substr(0, xmlSize_).find("iVBOR"), std::string::npos);  // no bytes in the XML
  // Two entries: the image saved twice is in the bundle once.
  const std::uint64_t s1 = first.GetBytes().size(), s2 = second.GetBytes().size();
  EXPECT_EQ(u64(bundle, 0), 8 + 2 * 328 + s1 + s2);
  EXPECT_EQ(bundle.size(), 8 + 2 * 328 + s1 + s2);
  EXPECT_FALSE(ImageExGather().Active());

  auto back = loadDocument(document);
  ASSERT_EQ(back.size(), 3u);
  for (int i : {0, 2}) {
    EXPECT_EQ(back[i]->GetGUID(), guid1);
    EXPECT_EQ(back[i]->GetFileExt(), ".PNG");
    ASSERT_EQ(back[i]->GetWidth(), 8);
    EXPECT_EQ(back[i]->GetGPImage().pixel(3, 2), first.GetGPImage().pixel(3, 2));
  }
  EXPECT_EQ(back[1]->GetGUID(), guid2);
  EXPECT_EQ(back[1]->GetWidth(), 5);
  EXPECT_EQ(back[1]->GetGPImage().pixel(4, 4), second.GetGPImage().pixel(4, 4));
  EXPECT_TRUE(tempIsEmpty());
}

TEST_F(ImageGather, SameGuidTwiceReadsTheFirstEntryAndUnknownGuidsStayEmpty) {
  TZorvImageEx a, b, lonely;
  paint(a, 4, 4, 10);
  paint(b, 7, 3, 250);
  b.SetGUID(a.GetGUID());
  std::string document = saveDocument({&a, &b, &lonely});
  const std::string bundle = document.substr(xmlSize_);
  // One entry: a second one of that GUID could never be read.
  EXPECT_EQ(u64(bundle, 0), 8 + 328 + a.GetBytes().size());

  // The third element names a GUID the bundle does not hold.
  const std::string lonelyGuid = lonely.GetGUID();
  auto back = loadDocument(document);
  ASSERT_EQ(back.size(), 3u);
  // GUIDs match exactly: the same GUID in lower case is another image.
  std::string lowered = a.GetGUID();
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_NE(lowered, a.GetGUID());
  TZorvImageEx other;
  other.SetGUID(lowered);
  std::istringstream in(document);
  in.seekg(static_cast<std::streamoff>(xmlSize_));
  ImageExGather().SetStream(in);
  ImageExGather().FindImage(other);
  ImageExGather().ClearStream();
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_EQ(back[0]->GetWidth(), 4);
  EXPECT_EQ(back[1]->GetWidth(), 4);  // the first entry's bytes
  EXPECT_EQ(back[1]->GetGPImage().pixel(1, 1), a.GetGPImage().pixel(1, 1));
  EXPECT_TRUE(back[2]->IsEmpty());
  EXPECT_EQ(back[2]->GetGUID(), lonelyGuid);
}

TEST_F(ImageGather, InactiveGatherKeepsBytesInline) {
  TZorvImageEx image;
  paint(image, 3, 3, 77);
  TZorvXmlFile doc(TBaseFlavour::Annotation);
  image.SaveToXmlNode(doc.CreateRoot("TZorvImageEx"));
  EXPECT_NE(doc.SaveToString().find("iVBOR"), std::string::npos);
  TZorvImageEx back;
  back.LoadFromXmlNode(doc.Root());
  EXPECT_EQ(back.GetWidth(), 3);
}

TEST_F(ImageGather, TruncatedBundlesFailWithoutHangingOrLeavingFiles) {
  TZorvImageEx a, b;
  paint(a, 6, 6, 1);
  paint(b, 6, 6, 2);
  const std::string document = saveDocument({&a, &b});
  const std::size_t end = document.size();
  // Cut inside the second entry's data, its header, the first entry, and the length itself.
  for (std::size_t cut : {end - 5, end - b.GetBytes().size() - 100, xmlSize_ + 200, xmlSize_ + 4}) {
    SCOPED_TRACE(cut);
    EXPECT_THROW(loadDocument(document.substr(0, cut)), EImageBundleError);
    EXPECT_FALSE(ImageExGather().Active());
    TZorvImageExList list;
    std::istringstream in(document.substr(xmlSize_, cut - xmlSize_));
    EXPECT_THROW(list.LoadFromStream(in), EImageBundleError);
    EXPECT_TRUE(tempIsEmpty());
  }
  // A length that points back into the bundle (0 < T < 8) and a negative entry size.
  std::string bad = document;
  bad[xmlSize_] = 3;
  for (int i = 1; i < 8; ++i) bad[xmlSize_ + i] = 0;
  EXPECT_THROW(loadDocument(bad), EImageBundleError);
  bad = document;
  for (int i = 0; i < 8; ++i) bad[xmlSize_ + 8 + 320 + i] = '\xFF';
  EXPECT_THROW(loadDocument(bad), EImageBundleError);
  EXPECT_TRUE(tempIsEmpty());
}

TEST_F(ImageGather, GatheredImagesKeepTheirChangeHandler) {
  auto image = std::make_unique<TZorvImageEx>();
  paint(*image, 2, 2, 5);
  int changes = 0;
  image->OnChange = [&](platform::TObject*) { ++changes; };
  saveDocument({image.get()});
  image->SetSize(4, 4);  // after the gather's list is gone
  EXPECT_GT(changes, 0);
}

TEST_F(ImageGather, ListLayoutAndPngTagForImagesWithoutBytes) {
  TZorvImageExList empty;
  std::ostringstream none;
  empty.SaveToStream(none);
  EXPECT_EQ(none.str(), std::string(8, '\0'));

  // A picture that is no file's content (as a .bmp file gives) goes out as PNG, tagged so.
  TZorvImageExList list;
  auto image = std::make_unique<TZorvImageEx>();
  paint(*image, 9, 9, 40);
  ASSERT_TRUE(image->GetBytes().empty());
  const std::string guid = image->GetGUID();
  list.Add(std::move(image));
  std::ostringstream out;
  list.SaveToStream(out);
  const std::string bundle = out.str();
  const std::uint64_t size = u64(bundle, 8 + 320);
  EXPECT_EQ(u64(bundle, 0), 8 + 328 + size);
  EXPECT_EQ(bundle.substr(8 + 256, 10), std::string(".\0P\0N\0G\0\0\0", 10));
  EXPECT_EQ(bundle.substr(336, 4), "\x89PNG");

  TZorvImageExList back;
  std::istringstream in(bundle + "after");
  back.LoadFromStream(in);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back[0]->GetGUID(), guid);
  EXPECT_EQ(back[0]->GetFileExt(), ".PNG");
  EXPECT_EQ(back[0]->GetWidth(), 9);
  std::string rest;
  in >> rest;
  EXPECT_EQ(rest, "after");
  EXPECT_TRUE(tempIsEmpty());
}

TEST_F(ImageGather, ExtensionsFromTheBundleNeverLeaveTheTempFolder) {
  const fs::path outside = folder_.path() / "outside.png";
  std::ostringstream out;
  TImageBundleWriter writer(out);
  writer.Add("{evil}", "/../../outside.png", "not a picture");
  writer.Add("{dots}", "..", "x");
  writer.Finish();
  TZorvImageExList list;
  std::istringstream in(out.str());
  list.LoadFromStream(in);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list[0]->IsEmpty());
  EXPECT_EQ(list[0]->GetGUID(), "{evil}");
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_TRUE(tempIsEmpty());

  // The image's own extension (from the document) names the temporary file of a search.
  TZorvImageEx image;
  paint(image, 2, 2, 9);
  std::string document = saveDocument({&image});
  const std::string ext = "FileExt=\".PNG\"";
  const std::size_t at = document.find(ext);
  ASSERT_NE(at, std::string::npos);
  document.replace(at, ext.size(), "FileExt=\"/../x\"");
  xmlSize_ += std::string("FileExt=\"/../x\"").size() - ext.size();
  auto back = loadDocument(document);
  EXPECT_TRUE(back[0]->IsEmpty());
  EXPECT_TRUE(tempIsEmpty());
  EXPECT_FALSE(fs::exists(folder_.path() / "x"));
}

}  // namespace
}  // namespace zorv
