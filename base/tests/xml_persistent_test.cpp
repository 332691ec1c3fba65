#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/convert_error.h"
#include "base/sys_fn.h"
#include "base/testing/persist_test_classes.h"
#include "platform/assert.h"
#include "platform/core_testing/test_folder.h"
#include "platform/http.h"
#include "platform/locale.h"
#include "platform/testing/loopback_http_server.h"

namespace persisttest {
namespace {

using zorv::TBaseFlavour;

platform::FormatSettings withSeparator(char sep) {
  platform::FormatSettings s;
  s.decimalSeparator = sep;
  return s;
}

// Properties narrower than the stored integers: 8-bit characters and 8- and 16-bit integers.
class TTestNarrow : public zorv::TXmlPersistent {
  ZORV_CLASS(TTestNarrow, zorv::TXmlPersistent)
 public:
  char Letter = 'a';
  std::int8_t Tiny = 0;
  std::uint8_t Byte = 0;
  std::int16_t Small = 0;
  std::uint16_t Word = 0;
};
ZORV_PUBLISHED(TTestNarrow, prop("Letter", &Self::Letter), prop("Tiny", &Self::Tiny), prop("Byte", &Self::Byte),
               prop("Small", &Self::Small), prop("Word", &Self::Word))

// Counts OnChange calls.
struct ChangeCounter {
  int count = 0;
  void attach(zorv::TXmlPersistent& obj) {
    obj.OnChange = [this](platform::TObject*) { ++count; };
  }
};

TEST(XmlPersistent, WritesTheHubdeckLayout) {
  platform::ScopedFormatSettings fs(withSeparator('.'));
  TTestStroke s;
  s.Caption = "";
  s.Styles = {fsBold, fsUnderline};
  s.Ratio = 0.1;
  EXPECT_EQ(s.SaveToString(TBaseFlavour::Hubdeck),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<TTestStroke Caption=\"\" GUID=\"{00000000-0000-0000-0000-000000000001}\" HotKey=\"65\" "
            "PenColor=\"-65536\" PenType=\"ptNormal\" PenWidth=\"3\" Ratio=\"0.1\" Stamp=\"0\" "
            "Styles=\"fsBold,fsUnderline\" Visible=\"True\">\n"
            "  <Brush Hatched=\"False\" SolidColor=\"-16777216\" />\n"
            "</TTestStroke>\n");
}

TEST(XmlPersistent, WritesTheAnnotationLayoutWithoutEmptyTexts) {
  platform::ScopedFormatSettings fs(withSeparator(','));
  TTestStroke s;
  s.Caption = "";
  s.Styles = {};
  s.PenWidth = 2.5f;
  EXPECT_EQ(s.SaveToString(TBaseFlavour::Annotation),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<TTestStroke GUID=\"{00000000-0000-0000-0000-000000000001}\" HotKey=\"65\" "
            "PenColor=\"-65536\" PenType=\"ptNormal\" PenWidth=\"2,5\" Ratio=\"0,5\" Stamp=\"0\" "
            "Visible=\"True\">\n"
            "  <Brush Hatched=\"False\" SolidColor=\"-16777216\" />\n"
            "</TTestStroke>\n");
}

// Both flavours and both decimal separators, and files of one setting loaded under another.
class XmlPersistentEachSetting : public ::testing::TestWithParam<std::tuple<TBaseFlavour, char>> {
 protected:
  TBaseFlavour flavour() const { return std::get<0>(GetParam()); }
  char separator() const { return std::get<1>(GetParam()); }
};

TEST_P(XmlPersistentEachSetting, RoundTripKeepsEveryValue) {
  std::string text;
  {
    platform::ScopedFormatSettings fs(withSeparator(separator()));
    TTestStroke s;
    s.PenColor = 0x80FF8000;
    s.PenType = ptEraser;
    s.PenWidth = 0.15f;
    s.Visible = false;
    s.Caption = "Zeile 1\nline <2> & \"3\" \xE4\xB8\xAD";
    s.Styles = {fsItalic, fsStrikeOut};
    s.Stamp = -1234567890123LL;
    s.Ratio = 1.0 / 3;
    s.HotKey = u'\u4E2D';
    s.Brush()->SolidColor = 0x12345678;
    s.Brush()->Hatched = true;
    text = s.SaveToString(flavour());
  }
  for (char loadSeparator : {'.', ','}) {
    platform::ScopedFormatSettings fs(withSeparator(loadSeparator));
    TTestStroke back;
    back.LoadFromString(text);
    EXPECT_EQ(back.PenColor, 0x80FF8000u);
    EXPECT_EQ(back.PenType, ptEraser);
    EXPECT_FLOAT_EQ(back.PenWidth, 0.15f);
    EXPECT_FALSE(back.Visible);
    EXPECT_EQ(back.Caption, "Zeile 1\nline <2> & \"3\" \xE4\xB8\xAD");
    EXPECT_EQ(back.Styles, (platform::TSet<TFontStyle>{fsItalic, fsStrikeOut}));
    EXPECT_EQ(back.Stamp, -1234567890123LL);
    EXPECT_NEAR(back.Ratio, 1.0 / 3, 1e-15) << "15 significant digits";
    EXPECT_EQ(back.HotKey, u'\u4E2D');
    EXPECT_EQ(back.Brush()->SolidColor, 0x12345678u);
    EXPECT_TRUE(back.Brush()->Hatched);
  }
}

TEST_P(XmlPersistentEachSetting, EmptyTextFollowsTheFlavour) {
  platform::ScopedFormatSettings fs(withSeparator(separator()));
  TTestStroke s;
  s.Caption = "";
  std::string text = s.SaveToString(flavour());
  TTestStroke back;  // Caption "default" before the load
  back.LoadFromString(text);
  EXPECT_EQ(back.Caption, flavour() == TBaseFlavour::Hubdeck ? "" : "default");
}

TEST_P(XmlPersistentEachSetting, SavingTwiceIntoOneElementGivesTheSameContent) {
  platform::ScopedFormatSettings fs(withSeparator(separator()));
  zorv::TZorvXmlFile doc(flavour());
  platform::XmlNode root = doc.CreateRoot("X");
  TTestStroke s;
  s.SaveToXmlNode(root);
  std::string once = doc.SaveToString();
  s.SaveToXmlNode(root);
  EXPECT_EQ(doc.SaveToString(), once);
}

INSTANTIATE_TEST_SUITE_P(FlavoursAndSeparators, XmlPersistentEachSetting,
                         ::testing::Combine(::testing::Values(TBaseFlavour::Hubdeck, TBaseFlavour::Annotation),
                                            ::testing::Values('.', ',')));

TEST(XmlPersistent, AttributeTextsLoadByKind) {
  struct Row {
    char separator;  // the decimal separator of the row, '*' for both
    const char* attributes;
    std::function<bool(const TTestStroke&)> check;
  } rows[] = {
      {'*', "PenColor=\"-65536\"", [](auto& s) { return s.PenColor == 0xFFFF0000u; }},
      {'*', "PenColor=\"$FF00FF00\"", [](auto& s) { return s.PenColor == 0xFF00FF00u; }},
      {'*', "PenColor=\"#53\"", [](auto& s) { return s.PenColor == 5u; }},
      {'*', "pencolor=\"7\"", [](auto& s) { return s.PenColor == 7u; }},
      {'*', "Visible=\"1\"", [](auto& s) { return s.Visible; }},
      {'*', "Visible=\"7\"", [](auto& s) { return !s.Visible; }},
      {'*', "Visible=\"yes\"", [](auto& s) { return s.Visible; }},
      {'*', "Visible=\"false\"", [](auto& s) { return !s.Visible; }},
      {'*', "PenType=\"ptEraser\"", [](auto& s) { return s.PenType == ptEraser; }},
      {'*', "PenType=\"1\"", [](auto& s) { return s.PenType == ptHighlight; }},
      {'*', "PenType=\"9\"", [](auto& s) { return s.PenType == ptNormal; }},
      {'*', "PenType=\"ptBogus\"", [](auto& s) { return s.PenType == ptNormal; }},
      {'*', "Caption=\"#72#105\"", [](auto& s) { return s.Caption == "Hi"; }},
      {'*', "Caption=\"#12a\"", [](auto& s) { return s.Caption == "#12a"; }},
      {'*', "Caption=\"\"", [](auto& s) { return s.Caption.empty(); }},
      {'*', "Styles=\"[fsItalic, fsBold]\"", [](auto& s) { return s.Styles == platform::TSet<TFontStyle>{fsBold, fsItalic}; }},
      {'*', "Styles=\"\"", [](auto& s) { return s.Styles.Empty(); }},
      {'*', "Styles=\"fsBogus\"", [](auto& s) { return s.Styles == platform::TSet<TFontStyle>{fsBold}; }},
      {'.', "Ratio=\"2,5\"", [](auto& s) { return s.Ratio == 2.5; }},
      {'.', "Ratio=\"-2,5\"", [](auto& s) { return s.Ratio == -2.5; }},
      {',', "Ratio=\"2.5\"", [](auto& s) { return s.Ratio == 2.5; }},
      {',', "Ratio=\"2,5\"", [](auto& s) { return s.Ratio == 2.5; }},
      {'*', "Ratio=\"1.5E-5\"", [](auto& s) { return s.Ratio == 1.5e-5; }},
      {'*', "Ratio=\"NAN\"", [](auto& s) { return std::isnan(s.Ratio); }},
      {'*', "Ratio=\"-INF\"", [](auto& s) { return std::isinf(s.Ratio) && s.Ratio < 0; }},
      {'*', "Stamp=\"-9223372036854775808\"", [](auto& s) { return s.Stamp == INT64_MIN; }},
      {'*', "HotKey=\"66\"", [](auto& s) { return s.HotKey == u'B'; }},
      {'*', "GUID=\"{changed}\"", [](auto& s) { return s.GetGUID() == "{00000000-0000-0000-0000-000000000001}"; }},
      {'*', "Unknown=\"1\"", [](auto& s) { return s.PenColor == 0xFFFF0000u; }},
  };
  for (const Row& r : rows) {
    for (TBaseFlavour flavour : {TBaseFlavour::Hubdeck, TBaseFlavour::Annotation}) {
      // The file as that flavour lays it out.
      zorv::TZorvXmlFile doc(flavour);
      doc.LoadFromString(std::string("<TTestStroke ") + r.attributes +
                         "><Nothing/><BRUSH SolidColor=\"1\"/></TTestStroke>");
      const std::string file = doc.SaveToString();
      for (char separator : {'.', ','}) {
        if (r.separator != '*' && r.separator != separator) continue;
        platform::ScopedFormatSettings fs(withSeparator(separator));
        TTestStroke s;
        s.LoadFromString(file);
        EXPECT_TRUE(r.check(s)) << r.attributes << " with " << separator << " in " << file;
        EXPECT_EQ(s.Brush()->SolidColor, 1u) << "child elements are found ignoring case";
      }
    }
  }
}

// Attributes pair with their properties whatever their order, spelling of case or company:
// unknown names between known ones, names that only begin or end like a property's, and a
// second attribute of a name (the first wins).
TEST(XmlPersistent, AttributesPairWithTheirPropertiesInAnyOrder) {
  struct Row {
    const char* attributes;
    std::uint32_t penColor;
    const char* caption;
    float penWidth;
  } rows[] = {
      {R"(Caption="c" PenColor="7" PenWidth="2")", 7, "c", 2},
      {R"(PenWidth="2" PenColor="7" Caption="c")", 7, "c", 2},
      {R"(Caption="c" Bogus="1" PenColor="7" X="" PenWidth="2")", 7, "c", 2},
      {R"(Caption="c" PenColo="1" PenColorX="2" PenWidth="2")", 0xFFFF0000u, "c", 2},
      {R"(Caption="c" Pen="1" PenColor="7" PenWidth="2")", 7, "c", 2},
      {R"(caption="c" PENCOLOR="7" penwidth="2")", 7, "c", 2},
      {R"(PenColor="7" pencolor="8" Caption="c" Caption="d")", 7, "c", 3},
      {R"(pencolor="8" PenColor="7" PenWidth="2")", 8, "default", 2},
      {R"(Visible="False" Styles="" Stamp="1" Ratio="1" PenWidth="2" PenType="ptEraser" PenColor="7" HotKey="66" Caption="c")",
       7, "c", 2},
  };
  for (const Row& r : rows) {
    TTestStroke s;
    // Parsed as written: a document object would merge or reorder nothing.
    s.LoadFromString(std::string("<TTestStroke ") + r.attributes + "/>");
    EXPECT_EQ(s.PenColor, r.penColor) << r.attributes;
    EXPECT_EQ(s.Caption, r.caption) << r.attributes;
    EXPECT_EQ(s.PenWidth, r.penWidth) << r.attributes;
  }
}

TEST(XmlPersistent, NarrowOrdinalsAreWrittenByCodeAndCutToTheirWidthOnLoad) {
  TTestNarrow n;
  n.Letter = static_cast<char>(233);
  const std::string xml = n.SaveToString(TBaseFlavour::Annotation);
  EXPECT_NE(xml.find("Letter=\"233\""), std::string::npos) << "an 8-bit character is its code 0..255: " << xml;
  TTestNarrow back;
  back.LoadFromString(xml);
  EXPECT_EQ(static_cast<unsigned char>(back.Letter), 233);

  back.LoadFromString(R"(<TTestNarrow Letter="321" Tiny="200" Byte="-1" Small="70000" Word="-2"/>)");
  EXPECT_EQ(static_cast<unsigned char>(back.Letter), 321 & 0xFF);
  EXPECT_EQ(back.Tiny, -56);
  EXPECT_EQ(back.Byte, 255);
  EXPECT_EQ(back.Small, 70000 - 65536);
  EXPECT_EQ(back.Word, 65534);
}

TEST(XmlPersistent, CharCodedTextsOfEveryKind) {
  // "#"-coded attribute texts are decoded before the kind reads them.
  platform::ScopedFormatSettings fs(withSeparator('.'));
  TTestStroke s;
  s.LoadFromString(R"(<TTestStroke PenType="#112#116#69#114#97#115#101#114" Ratio="#50#46#53" )"
                   R"(Styles="#91#102#115#73#116#97#108#105#99#93" PenWidth="#55"/>)");
  EXPECT_EQ(s.PenType, ptEraser);
  EXPECT_EQ(s.Ratio, 2.5);
  EXPECT_EQ(s.Styles, platform::TSet<TFontStyle>{fsItalic});
  EXPECT_EQ(s.PenWidth, 7);
}

TEST(XmlPersistent, ABadNumberEndsTheLoadWithOneChangeNotice) {
  struct Row {
    const char* attributes;
  } rows[] = {{"PenColor=\"abc\""}, {"PenColor=\"\""}, {"PenColor=\"2147483648\""}, {"PenColor=\" 5 \""},
              {"Ratio=\"abc\""},    {"Ratio=\"\""},    {"Stamp=\"1.5\""}};
  for (const Row& r : rows) {
    TTestStroke s;
    ChangeCounter changes;
    changes.attach(s);
    std::string xml = std::string("<TTestStroke Caption=\"applied\" ") + r.attributes +
                      " Visible=\"False\" Stamp2=\"1\"><Brush SolidColor=\"1\"/></TTestStroke>";
    EXPECT_THROW(s.LoadFromString(xml), zorv::EConvertError) << r.attributes;
    EXPECT_EQ(changes.count, 1) << r.attributes;
    EXPECT_EQ(s.Caption, "applied") << "properties sorted before the bad one are kept";
    EXPECT_EQ(s.Brush()->SolidColor, 1u) << "Brush sorts before the bad one";
    EXPECT_TRUE(s.Visible) << "Visible sorts after every bad one and is never reached";
  }
}

TEST(XmlPersistent, ClassValuedPropertiesLoadInPlaceAndWritersCopy) {
  TTestPage page;
  page.Title = "p";
  page.Margins.Left = 4;
  page.Margins.Top = -2;
  std::string text = page.SaveToString(TBaseFlavour::Hubdeck);
  EXPECT_EQ(text.find("<Background"), std::string::npos) << "a null object writes nothing";
  TTestPage back;
  back.LoadFromString(text);
  EXPECT_EQ(back.Margins.Left, 4);
  EXPECT_EQ(back.Margins.Top, -2);
  EXPECT_EQ(back.Background(), nullptr) << "loading never creates objects";

  TTestBrush brush;
  brush.SolidColor = 42;
  page.SetBackground(&brush);
  TTestPage copy;
  copy.Assign(&page);
  ASSERT_NE(copy.Background(), nullptr) << "the writer got the source's object";
  EXPECT_NE(copy.Background(), page.Background());
  EXPECT_EQ(copy.Background()->SolidColor, 42u);
  EXPECT_EQ(copy.Margins.Left, 4) << "a read-only object Assigns from the source's";
}

TEST(XmlPersistent, AssignCopiesPropertiesOfTheReceiversClass) {
  TTestArrowStroke arrow;
  arrow.PenColor = 1;
  arrow.Caption = "arrow";
  arrow.HeadSize = 20;
  arrow.Brush()->SolidColor = 99;
  TTestStroke s;
  ChangeCounter changes;
  changes.attach(s);
  s.Assign(&arrow);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(s.PenColor, 1u);
  EXPECT_EQ(s.Caption, "arrow");
  EXPECT_EQ(s.Brush()->SolidColor, 99u);
  EXPECT_NE(s.Brush(), arrow.Brush());

  TTestOtherStroke sibling;
  EXPECT_THROW(s.Assign(&sibling), platform::EAssignError);
  TTestArrowStroke other;
  EXPECT_THROW(other.Assign(&s), platform::EAssignError) << "an ancestor is no source either";
  EXPECT_THROW(s.Assign(nullptr), platform::AssertionFailed);
}

TEST(XmlPersistent, AssignChangesCopiesOnlyWhatChangedOntoWhatOthersChanged) {
  TTestStroke before, after, onto;
  after.PenWidth = 7;             // changed here
  after.Brush()->SolidColor = 5;  // inside an object written as its properties
  onto.Caption = "theirs";        // changed elsewhere meanwhile
  onto.Brush()->Hatched = true;
  ChangeCounter changes;
  changes.attach(onto);
  onto.AssignChanges(before, after);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(onto.PenWidth, 7);
  EXPECT_EQ(onto.Brush()->SolidColor, 5u);
  EXPECT_EQ(onto.Caption, "theirs");
  EXPECT_TRUE(onto.Brush()->Hatched);

  // A list is one value: its items as changed here replace the others', unchanged it stays.
  TTestStrokeList was, is, theirs;
  theirs.Add(new TTestStroke);
  theirs.SelectedIndex = 0;
  TTestStrokeList kept;
  kept.Assign(&theirs);
  kept.AssignChanges(was, was);
  EXPECT_EQ(kept.Count(), 1);
  EXPECT_EQ(kept.SelectedIndex, 0);
  is.Add(new TTestStroke);
  is.Add(new TTestStroke);
  theirs.AssignChanges(was, is);
  EXPECT_EQ(theirs.Count(), 2);
  EXPECT_EQ(theirs.SelectedIndex, -1);
}

TEST(XmlPersistent, CloneMakesAnEqualObjectOfTheSameClass) {
  TTestArrowStroke arrow;
  arrow.HeadSize = 33;
  arrow.Styles = {};
  std::unique_ptr<zorv::TXmlPersistent> copy = arrow.Clone();
  ASSERT_EQ(copy->ClassName(), "TTestArrowStroke");
  EXPECT_EQ(static_cast<TTestArrowStroke&>(*copy).HeadSize, 33);
  EXPECT_TRUE(static_cast<TTestArrowStroke&>(*copy).Styles.Empty());

  struct Concrete : TTestAbstract {};  // no table of its own: still the abstract class by name
  Concrete c;
  try {
    c.Clone();
    FAIL() << "no assertion";
  } catch (const platform::AssertionFailed& e) {
    EXPECT_NE(std::string(e.what()).find("TTestAbstract"), std::string::npos);
  }
}

TEST(XmlPersistent, UpdateBracketsNest) {
  TTestStroke s;
  ChangeCounter changes;
  changes.attach(s);
  s.BeginUpdate();
  s.BeginUpdate();
  s.Changed();
  s.EndUpdate();
  EXPECT_EQ(changes.count, 0);
  s.EndUpdate();
  EXPECT_EQ(changes.count, 1);
  s.EndUpdate();  // unpaired: notifies and stays at zero
  EXPECT_EQ(changes.count, 2);
  s.Changed();
  EXPECT_EQ(changes.count, 3);
}

// A failing change handler is the caller's error to handle, never the end of the program.
TEST(XmlPersistent, AThrowingChangeHandlerReachesTheCaller) {
  TTestArrowStroke arrow;
  arrow.PenWidth = 4;
  struct Row {
    std::function<void(TTestStroke&)> operate;
    float width;
  } rows[] = {
      {[](TTestStroke& s) { s.LoadFromString("<TTestStroke PenWidth=\"5\"/>"); }, 5},
      {[&](TTestStroke& s) { s.Assign(&arrow); }, 4},
  };
  for (const Row& r : rows) {
    TTestStroke s;
    int notices = 0;
    s.OnChange = [&](platform::TObject*) {
      ++notices;
      throw std::runtime_error("handler");
    };
    EXPECT_THROW(r.operate(s), std::runtime_error);
    EXPECT_EQ(s.PenWidth, r.width) << "the operation itself completed";
    EXPECT_THROW(s.Changed(), std::runtime_error) << "the bracket was closed";
    EXPECT_EQ(notices, 2);
  }

  TTestStrokeList list;
  int notices = 0;
  list.OnChange = [&](platform::TObject*) {
    ++notices;
    throw std::runtime_error("handler");
  };
  EXPECT_THROW(list.Add(std::make_unique<TTestStroke>()), std::runtime_error);
  EXPECT_EQ(list.Count(), 1) << "the item is the list's, not leaked";
  EXPECT_EQ(notices, 1);
  EXPECT_THROW(list.Add(std::make_unique<TTestStroke>()), std::runtime_error) << "no bracket left open";
  EXPECT_EQ(notices, 2);

  // While a load fails, the load's own error wins and the handler's is only logged.
  TTestStroke bad;
  bad.OnChange = [](platform::TObject*) { throw std::runtime_error("handler"); };
  EXPECT_THROW(bad.LoadFromString("<TTestStroke PenColor=\"abc\"/>"), zorv::EConvertError);
}

TEST(XmlPersistent, FilesStreamsAndTexts) {
  platform::testing::TestFolder folder("persist");
  std::string dir = folder.path().string();
  std::string file = dir + "/deep/er/stroke.xml";
  TTestStroke s;
  s.PenWidth = 7;
  s.SaveToFile(file, TBaseFlavour::Annotation);
  TTestStroke back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.PenWidth, 7);

  ChangeCounter changes;
  changes.attach(back);
  back.LoadFromFile(dir + "/missing.xml");
  std::filesystem::create_directory(dir + "/folder.xml");
  back.LoadFromFile(dir + "/folder.xml");  // only a regular file is a document
  back.LoadFromString("");
  EXPECT_EQ(changes.count, 0) << "nothing happens";
  EXPECT_THROW(back.LoadFromString("<TTestStroke"), platform::EXmlError);

  s.PenWidth = 8;
  std::stringstream clean;
  s.SaveToStream(clean, TBaseFlavour::Hubdeck);
  clean.seekg(0, std::ios::end);  // the load starts from the beginning anyway
  back.LoadFromStream(clean);
  EXPECT_EQ(back.PenWidth, 8);
  // Whatever the root element is named.
  back.LoadFromString("<Other PenWidth=\"9\"/>");
  EXPECT_EQ(back.PenWidth, 9);

  // An existing empty file and a document without a root fail as documents that cannot be
  // parsed, and leave the object as it was.
  std::ofstream(dir + "/empty.xml").flush();
  EXPECT_THROW(back.LoadFromFile(dir + "/empty.xml"), platform::EXmlError);
  std::istringstream rootless("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- nothing -->\n");
  EXPECT_THROW(back.LoadFromStream(rootless), platform::EXmlError);
  EXPECT_EQ(back.PenWidth, 9);
}

TEST(XmlPersistent, LoadFromURL) {
  platform::testing::LoopbackHttpServer server({{"/stroke.xml", {200, "<TTestStroke PenWidth=\"12\"/>"}}});
  TTestStroke s;
  s.LoadFromURL(server.Url("/stroke.xml"));
  EXPECT_EQ(s.PenWidth, 12);
  EXPECT_THROW(s.LoadFromURL(server.Url("/missing.xml")), platform::EHttpError);
}

TEST(XmlPersistent, NodesAreAProgrammingErrorWhenNull) {
  TTestStroke s;
  EXPECT_THROW(s.LoadFromXmlNode(platform::XmlNode()), platform::AssertionFailed);
  EXPECT_THROW(s.SaveToXmlNode(platform::XmlNode()), platform::AssertionFailed);
  // A null object does nothing.
  zorv::TZorvSysfn::SaveObjToXmlNode(nullptr, platform::XmlNode());
  zorv::TZorvSysfn::LoadObjFromXmlNode(nullptr, platform::XmlNode());
}

TEST(TZorvSysfn, GetEnumNames) {
  std::vector<std::string> list{"old"};
  zorv::TZorvSysfn::GetEnumNames(platform::EnumInfoOf<TPenType>(), list);
  EXPECT_EQ(list, (std::vector<std::string>{"ptNormal", "ptHighlight", "ptEraser"}));
}

}  // namespace
}  // namespace persisttest
