#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/line_f.h"
#include "base/point_f_list.h"
#include "base/zorv_xml_file.h"
#include "platform/base64.h"

namespace zorv {
namespace {

// A list of `count` points whose every field differs from its default.
void makePoints(TZorvPointFList& list, int count) {
  for (int i = 0; i < count; ++i) {
    TZorvPointF* p = list.GetItems(list.AddXY(10.5f + i, -3.25f * i - 1));
    p->SetTime(1000u + static_cast<unsigned>(i));
    p->SetTag(-7 - i);
    p->SetIncludedNo(i * 3 + 1);
    p->SetMerge(i % 2 == 0);
    p->SetNeedMerge(i % 2 == 1);
    p->SetColumns(i + 2);
    p->SetRows(-i - 2);
    p->SetWidth(1.5f + i);
  }
}

// Saves the list into a document of the flavour and returns the document's text.
std::string save(TZorvPointFList& list, TBaseFlavour flavour) {
  TZorvXmlFile doc(flavour);
  list.SaveToXmlNode(doc.CreateRoot("Points"));
  return doc.SaveToString();
}

std::string record(float x, float y, std::uint32_t time) {
  std::string bytes(12, '\0');
  std::memcpy(&bytes[0], &x, 4);
  std::memcpy(&bytes[4], &y, 4);
  std::memcpy(&bytes[8], &time, 4);
  return bytes;
}

TEST(BasePointRecords, RoundTripInBothFlavours) {
  const struct { TBaseFlavour flavour; bool keepsWidth; } cases[] = {
      {TBaseFlavour::Hubdeck, false},   // 30-byte records: Width is not written
      {TBaseFlavour::Annotation, true},  // 34-byte records
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flavour == TBaseFlavour::Hubdeck ? "Hubdeck" : "Annotation");
    TZorvPointFList list;
    makePoints(list, 5);
    TZorvPointFList back;
    back.AddXY(99, 99);  // replaced by the load
    int changes = 0;
    back.OnChange = [&](platform::TObject*) { ++changes; };
    back.LoadFromString(save(list, c.flavour));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(back.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const TZorvPointF& a = *list.GetItems(i);
      const TZorvPointF& b = *back.GetItems(i);
      EXPECT_EQ(b.GetX(), a.GetX());
      EXPECT_EQ(b.GetY(), a.GetY());
      EXPECT_EQ(b.GetTime(), a.GetTime());
      EXPECT_EQ(b.GetTag(), a.GetTag());
      EXPECT_EQ(b.GetIncludedNo(), a.GetIncludedNo());
      EXPECT_EQ(b.GetMerge(), a.GetMerge());
      EXPECT_EQ(b.GetNeedMerge(), a.GetNeedMerge());
      EXPECT_EQ(b.GetColumns(), a.GetColumns());
      EXPECT_EQ(b.GetRows(), a.GetRows());
      EXPECT_EQ(b.GetWidth(), c.keepsWidth ? a.GetWidth() : 0);
    }
    EXPECT_EQ(back.GetPointArray().size(), 5u);  // the cache follows the load
  }
}

TEST(BasePointRecords, MarkersOfEachFlavour) {
  TZorvPointFList list;
  makePoints(list, 1);
  TZorvXmlFile hub(TBaseFlavour::Hubdeck);
  platform::XmlNode h = hub.CreateRoot("Points");
  list.SaveToXmlNode(h);
  EXPECT_EQ(h.ReadAttributeString("NewVersion1.0"), "NewVersion1.0");
  EXPECT_FALSE(h.HasAttribute("NewVersion2.0"));
  EXPECT_EQ(h.ElementCount(), 0u);
  EXPECT_EQ(platform::Base64Decode(h.ValueAsString())->size(), 30u);

  TZorvXmlFile ann(TBaseFlavour::Annotation);
  platform::XmlNode a = ann.CreateRoot("Points");
  list.SaveToXmlNode(a);
  EXPECT_EQ(a.ReadAttributeString("NewVersion1.0"), "NewVersion1.0");
  EXPECT_EQ(a.ReadAttributeString("NewVersion2.0"), "NewVersion2.0");
  EXPECT_EQ(a.ElementCount(), 0u);
  EXPECT_EQ(a.BinaryString().size(), 34u);

  TZorvPointFList empty;
  TZorvXmlFile e(TBaseFlavour::Hubdeck);
  platform::XmlNode n = e.CreateRoot("Points");
  empty.SaveToXmlNode(n);
  EXPECT_EQ(n.ValueAsString(), "");
  EXPECT_TRUE(n.HasAttribute("NewVersion1.0"));
}

TEST(BasePointRecords, HubdeckBreaksLinesAfterEvery76Characters) {
  TZorvPointFList list;
  makePoints(list, 58);  // 1740 bytes, 2320 base64 characters
  TZorvXmlFile doc(TBaseFlavour::Hubdeck);
  platform::XmlNode node = doc.CreateRoot("Points");
  list.SaveToXmlNode(node);
  const std::string text = node.ValueAsString();
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  const std::string tail = text.substr(start);
  ASSERT_EQ(lines.size(), 30u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 76u);
  EXPECT_EQ(tail.size(), 40u);

  // A text that is a whole number of lines ends with a line break too.
  TZorvPointFList full;
  makePoints(full, 38);  // 1140 bytes, 1520 characters = 20 lines
  platform::XmlNode other = doc.CreateRoot("Points");
  full.SaveToXmlNode(other);
  const std::string fullText = other.ValueAsString();
  EXPECT_EQ(fullText.size(), 1520u + 40u);
  EXPECT_EQ(fullText.substr(fullText.size() - 2), "\r\n");
}

TEST(BasePointRecords, ReadsEveryRecordSizeAndDropsPartialRecords) {
  struct Case {
    const char* name;
    std::string attributes;
    std::string bytes;
    int count;
  };
  const std::string two = record(1, 2, 3) + record(4.00005f, 0.00005f, 6);
  const Case cases[] = {
      {"no marker: 12-byte records", "", two, 2},
      {"12-byte records and 5 stray bytes", "", two + "12345", 2},
      {"70 bytes of 30-byte records", R"( NewVersion1.0="NewVersion1.0")", std::string(70, '\0'), 2},
      {"markers in another case", R"( newversion1.0="x" NEWVERSION2.0="y")", std::string(68, '\0'), 2},
      {"empty", R"( NewVersion1.0="NewVersion1.0")", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZorvPointFList list;
    list.LoadFromString("<Points" + c.attributes + ">" + platform::Base64Encode(c.bytes) + "</Points>");
    EXPECT_EQ(list.GetCount(), c.count);
  }

  TZorvPointFList old;
  old.LoadFromString("<Points>" + platform::Base64Encode(two) + "</Points>");
  ASSERT_EQ(old.GetCount(), 2);
  const TZorvPointF& p = *old.GetItems(1);
  EXPECT_EQ(p.GetX(), 4.00005f);
  EXPECT_EQ(p.GetY(), 0);  // within 1e-4 of 0: the new point's setter keeps 0
  EXPECT_EQ(p.GetTime(), 6u);
  EXPECT_EQ(p.GetTag(), 0);
  EXPECT_EQ(p.GetIncludedNo(), 0);
  EXPECT_FALSE(p.GetMerge());
  EXPECT_FALSE(p.GetNeedMerge());
  EXPECT_EQ(p.GetColumns(), 0);
  EXPECT_EQ(p.GetRows(), 0);
}

TEST(BasePointRecords, SkipsCharactersOutsideTheAlphabet) {
  const std::string text = platform::Base64Encode(record(1, 2, 3) + record(5, 6, 7));
  std::string noisy;
  for (std::size_t i = 0; i < text.size(); ++i) {
    noisy += text[i];
    if (i % 5 == 0) noisy += "*!\t -";
  }
  TZorvPointFList list;
  list.LoadFromString("<Points>" + noisy + "</Points>");
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.LastPoint(), (PointF{5, 6}));

  // Content cut short in the middle of a group still yields the whole records before it.
  list.LoadFromString("<Points>" + text.substr(0, 20) + "</Points>");
  EXPECT_EQ(list.GetCount(), 1);
}

TEST(BasePointRecords, ListsOfListsAndRectanglesUseTheItemsLayout) {
  TZorvPointFListList sprays;
  auto a = std::make_unique<TZorvPointFList>();
  makePoints(*a, 2);
  sprays.Add(std::move(a));
  sprays.Add(std::make_unique<TZorvPointFList>());
  const std::string text = sprays.SaveToString(TBaseFlavour::Annotation);
  EXPECT_NE(text.find("<Items>"), std::string::npos);
  EXPECT_NE(text.find("<TZorvPointFList"), std::string::npos);
  TZorvPointFListList back;
  back.LoadFromString(text);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetItems(0)->GetCount(), 2);
  EXPECT_EQ(back.GetItems(0)->GetItems(1)->GetWidth(), 2.5f);
  EXPECT_EQ(back.GetItems(1)->GetCount(), 0);

  const auto copy = sprays.CloneList();
  EXPECT_EQ(dynamic_cast<TZorvPointFListList&>(*copy).GetItems(0)->GetCount(), 2);

  TZorvRectFList rects;
  rects.Add(std::make_unique<TZorvRectF>(RectF{1, 2, 3, 4}));
  TZorvRectFList rectsBack;
  rectsBack.LoadFromString(rects.SaveToString(TBaseFlavour::Hubdeck));
  ASSERT_EQ(rectsBack.Count(), 1);
  EXPECT_EQ(rectsBack.GetItems(0)->GetRectF(), (RectF{1, 2, 3, 4}));
}

TEST(BasePointRecords, PointsRectanglesAndLinesPersistTheirProperties) {
  TZorvLineF line({1.5f, 2}, {-3, 4});
  const std::string text = line.SaveToString(TBaseFlavour::Hubdeck);
  EXPECT_NE(text.find(R"(DirectionX="-3")"), std::string::npos);
  EXPECT_NE(text.find(R"(OriginX="1.5")"), std::string::npos);
  TZorvLineF back;
  back.LoadFromString(text);
  EXPECT_EQ(back.GetOriginPoint(), (PointF{1.5f, 2}));
  EXPECT_EQ(back.GetDirectionPoint(), (PointF{-3, 4}));
  EXPECT_NEAR(back.GetOriginDistance(), line.GetOriginDistance(), 1e-9);

  TZorvPointF point;
  point.SetPointF({7, 8});
  point.SetMerge(true);
  point.SetWidth(3);
  TZorvPointF pointBack;
  pointBack.LoadFromString(point.SaveToString(TBaseFlavour::Annotation));
  EXPECT_EQ(pointBack.GetPointF(), (PointF{7, 8}));
  EXPECT_TRUE(pointBack.GetMerge());
  EXPECT_EQ(pointBack.GetWidth(), 3);
  EXPECT_EQ(pointBack.GetTime(), point.GetTime());
}

}  // namespace
}  // namespace zorv
