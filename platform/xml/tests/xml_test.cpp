#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/core_testing/file_size_limit.h"
#include "platform/core_testing/test_folder.h"
#include "platform/xml.h"

namespace {

using platform::XmlDocument;
using platform::XmlMatch;
using platform::XmlNode;

TEST(Xml, AttributesRoundTripEveryCharacter) {
  XmlDocument doc;
  XmlNode root = doc.CreateRoot("TThing");
  const std::string tricky = "a<b>&\"c'\n\td\r\n\xE4\xB8\xAD";
  root.AddAttribute("Text", tricky);
  root.AddAttribute("Empty", "");
  XmlDocument back;
  back.LoadFromString(doc.SaveToString());
  EXPECT_EQ(back.Root().Name(), "TThing");
  EXPECT_EQ(back.Root().ReadAttributeString("Text"), tricky);
  EXPECT_TRUE(back.Root().HasAttribute("Empty"));
  EXPECT_EQ(back.Root().ReadAttributeString("Missing", "dflt"), "dflt");
  EXPECT_EQ(back.Root().AttributeCount(), 2u);
}

TEST(Xml, LookupsMatchExactlyOrIgnoringCase) {
  XmlDocument doc;
  doc.LoadFromString("<R x=\"1\"><Items/><items a=\"2\"/>text</R>");
  XmlNode r = doc.Root();
  EXPECT_FALSE(r.AttributeByName("X"));
  EXPECT_EQ(r.AttributeByName("X", XmlMatch::IgnoreCase).Value(), "1");
  EXPECT_EQ(r.NodeByName("items").ReadAttributeString("a"), "2");
  EXPECT_EQ(r.NodeByName("ITEMS", XmlMatch::IgnoreCase).Name(), "Items");
  EXPECT_FALSE(r.NodeByName("Nope"));
  EXPECT_EQ(r.ElementCount(), 2u);
  EXPECT_EQ(r.ValueAsString(), "text");
  EXPECT_EQ(r.NodeByName("Items").Document(), &doc);
}

TEST(Xml, WriteClearAndRemove) {
  XmlDocument doc;
  XmlNode r = doc.CreateRoot("R");
  r.WriteAttribute("A", "1");
  r.WriteAttribute("A", "2");
  r.NodeNew("C1");
  XmlNode c2 = r.NodeNew("C2");
  r.SetValueAsString("v");
  EXPECT_EQ(r.AttributeCount(), 1u);
  EXPECT_EQ(r.ReadAttributeString("A"), "2");
  r.RemoveChild(c2);
  EXPECT_EQ(r.ElementCount(), 1u);
  r.DeleteAttribute("A");
  EXPECT_FALSE(r.HasAttribute("A"));
  r.Clear();
  EXPECT_EQ(r.ElementCount(), 0u);
  EXPECT_EQ(r.ValueAsString(), "");
  doc.SetLayout(XmlDocument::Layout::Compact);
  doc.SetEncodingString("");
  EXPECT_EQ(doc.SaveToString(), "<R/>");
}

TEST(Xml, LayoutsAndDeclaration) {
  XmlDocument doc;
  XmlNode r = doc.CreateRoot("R");
  r.NodeNew("C").AddAttribute("a", "1");
  EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n  <C a=\"1\" />\n</R>\n");
  doc.SetLayout(XmlDocument::Layout::Compact);
  doc.SetEncodingString("utf-8");
  EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?><R><C a=\"1\"/></R>");
  // Whitespace between elements carries no meaning when reading.
  XmlDocument back;
  back.LoadFromString("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<R>\n  <C a=\"1\" />\n</R>\n");
  EXPECT_EQ(back.Root().ValueAsString(), "");
  EXPECT_EQ(back.Root().ElementCount(), 1u);
}

TEST(Xml, EncodingsWithByteOrderMarks) {
  XmlDocument doc;
  doc.LoadFromString("\xEF\xBB\xBF<R a=\"\xC3\xA9\"/>");
  EXPECT_EQ(doc.Root().ReadAttributeString("a"), "\xC3\xA9");
  const char utf16[] = "\xFF\xFE<\0R\0 \0a\0=\0\"\0\xE9\0\"\0/\0>\0";
  doc.LoadFromBuffer(utf16, sizeof(utf16) - 1);
  EXPECT_EQ(doc.Root().ReadAttributeString("a"), "\xC3\xA9");
}

TEST(Xml, MalformedInputThrowsAndLeavesAnEmptyDocument) {
  for (const char* text : {"", "<R>", "<R a=1/>", "<R></S>", "plain", "<R/><S/>"}) {
    XmlDocument doc;
    doc.CreateRoot("Old");
    EXPECT_THROW(doc.LoadFromString(text), platform::EXmlError) << text;
    EXPECT_FALSE(doc.Root()) << text;
  }
}

TEST(Xml, FilesAndStreams) {
  platform::testing::TestFolder folder("xml");
  const auto& dir = folder.path();
  XmlDocument doc;
  doc.CreateRoot("R").AddAttribute("k", "v");
  doc.SaveToFile((dir / "a.xml").string());
  XmlDocument back;
  back.LoadFromFile((dir / "a.xml").string());
  EXPECT_EQ(back.Root().ReadAttributeString("k"), "v");
  EXPECT_THROW(back.LoadFromFile((dir / "missing.xml").string()), platform::EXmlError);
  std::stringstream s;
  doc.SaveToStream(s);
  XmlDocument fromStream;
  fromStream.LoadFromStream(s);
  EXPECT_EQ(fromStream.Root().ReadAttributeString("k"), "v");
}

// A disk that fills half-way through a save leaves the document saved before as it was.
TEST(Xml, AFailedSaveLeavesThePreviousFileByteIdentical) {
  platform::testing::TestFolder folder("xml");
  const std::string path = (folder / "doc.xml").string();
  XmlDocument doc;
  doc.CreateRoot("R").AddAttribute("k", "saved before");
  doc.SaveToFile(path);
  const std::string before = platform::testing::ReadFileBytes(path);

  for (int i = 0; i < 2000; ++i) doc.Root().NodeNew("Item").AddAttribute("n", std::to_string(i));
  {
    platform::testing::ScopedFileSizeLimit full(4096);
    EXPECT_THROW(doc.SaveToFile(path), platform::EXmlError);
  }
  EXPECT_EQ(platform::testing::ReadFileBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(Xml, BinaryContentIsBase64InIndentedLines) {
  XmlDocument doc;
  XmlNode data = doc.CreateRoot("R").NodeNew("Data");
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i * 7);
  data.SetBinaryString(bytes);
  std::string text = data.ValueAsString();
  EXPECT_EQ(text.substr(76, 5), "\n    ");  // depth 1: the indentation of the element's content
  XmlDocument back;
  back.LoadFromString(doc.SaveToString());
  EXPECT_EQ(back.Root().NodeByName("Data").BinaryString(), bytes);
  data.SetValueAsString("not*base64");
  EXPECT_THROW(data.BinaryString(), platform::EXmlError);
}

}  // namespace
