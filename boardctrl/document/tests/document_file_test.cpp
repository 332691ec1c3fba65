#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "base/image_bundle.h"
#include "base/image_ex_gather.h"
#include "base/sys_fn.h"
#include "boardctrl/testing/test_metas.h"
#include "boardctrl/model/document_paths.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/load_limits.h"
#include "document_fixture.h"
#include "platform/core_testing/file_size_limit.h"
#include "platform/core_testing/test_folder.h"
#include "platform/little_endian.h"
#include "platform/vcl/forms.h"

namespace boardctrl {

// A meta whose XML cannot be written: a save that fails half-way.
class TThrowingMeta : public testing::TTestPathMeta {
  BOARD_META(TThrowingMeta, testing::TTestPathMeta)
 public:
  explicit TThrowingMeta(TContainer* owner) : TTestPathMeta(owner) {}
  void SaveToXmlNode(platform::XmlNode) override { throw std::runtime_error("cannot write this meta"); }
};
ZORV_PUBLISHED(TThrowingMeta)
BOARD_META_CLASS(TThrowingMeta, testing::TTestPathMetaClass)

namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;
using testing::DocumentTest;
using testing::TNamedBoard;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::int64_t le64(const std::string& bytes, std::size_t offset) {
  return platform::LeReader(std::string_view(bytes)).i64(offset);
}

// A document file around an XML text: header, zlib block, the 8 bytes of an empty bundle.
std::string fileOf(const std::string& xml) {
  std::vector<std::uint8_t> packed;
  zorv::TZorvSysfn::CompressStream(std::vector<std::uint8_t>(xml.begin(), xml.end()), packed);
  std::vector<std::uint8_t> header;
  platform::PutLe64(header, packed.size());
  platform::PutLe64(header, 0);
  platform::PutLe64(header, 0);
  return std::string(header.begin(), header.end()) + std::string(packed.begin(), packed.end()) + std::string(8, '\0');
}

// The inflated XML of a document file.
std::string xmlOf(const std::string& file) {
  const std::int64_t size = le64(file, 0);
  std::vector<std::uint8_t> block(file.begin() + 24, file.begin() + 24 + size), text;
  zorv::TZorvSysfn::DecompressStream(block, text);
  return {text.begin(), text.end()};
}

// A 2 x 2 24-bit BMP, byte for byte the same on every machine.
std::string tinyBmp() {
  std::vector<std::uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  platform::PutLe32(b, 14 + 40 + 16);
  platform::PutLe32(b, 0);
  platform::PutLe32(b, 14 + 40);
  platform::PutLe32(b, 40);
  platform::PutLe32(b, 2);
  platform::PutLe32(b, 2);
  platform::PutLe16(b, 1);
  platform::PutLe16(b, 24);
  for (int i = 0; i < 6; ++i) platform::PutLe32(b, 0);
  const std::uint8_t pixels[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  b.insert(b.end(), pixels, pixels + 16);
  return {b.begin(), b.end()};
}

class DocumentFile : public DocumentTest {
 protected:
  // Every picture object reachable through published properties that has no fixed GUID yet
  // gets one, so a saved document is the same bytes on every run.
  static void FixPictureGUIDs(platform::TObject* object, int& next) {
    if (!object) return;
    if (auto* image = dynamic_cast<zorv::TZorvImageEx*>(object); image && image->GetGUID().rfind("{00000000-", 0) != 0)
      image->SetGUID(Guid(next++));
    for (const platform::TPropInfo* p : object->ClassType().Properties())
      if (p->Kind == platform::TTypeKind::tkClass) FixPictureGUIDs(p->Access->GetObj(*object), next);
    if (auto* list = dynamic_cast<zorv::TXmlObjectList*>(object))
      for (int i = 0; i < list->Count(); ++i) FixPictureGUIDs(list->GetItems(i), next);
    if (auto* container = dynamic_cast<TContainer*>(object)) FixPictureGUIDs(container->Meta(), next);
  }
  std::string StableBytes() {
    int next = 1000;
    FixPictureGUIDs(Doc().PageList(), next);
    return FileBytes();
  }
  static fs::path Fixture(const std::string& name) { return fs::path(CT_DOCUMENT_FIXTURES) / name; }
  // The saved bytes equal the golden file (written anew when CT_WRITE_GOLDEN is set); the
  // inflated XML is compared as text first, so a change of zlib shows as such.
  void ExpectGolden(const std::string& bytes, const std::string& name) {
    if (std::getenv("CT_WRITE_GOLDEN")) writeFile(Fixture(name), bytes);
    const std::string golden = readFile(Fixture(name));
    ASSERT_FALSE(golden.empty()) << "missing fixture " << name;
    EXPECT_EQ(xmlOf(bytes), xmlOf(golden));
    EXPECT_EQ(bytes, golden);
  }
  // A picture meta showing the tiny BMP under the picture GUID.
  TContainer& Picture(float x, float y, const std::string& guid) {
    zorv::TZorvImageEx& picture = *DesignData().InsertTemplate()->Picture();
    picture.SetFileExt(".BMP");
    picture.LoadFromFileBytes(tinyBmp());
    DesignData().InsertTemplate()->MetaClass = &TImageMeta::MetaClassInfo();
    TContainer& made = Add("TImageMeta", {{x, y}});
    auto& meta = dynamic_cast<TImageMeta&>(*made.Meta());
    meta.Image()->SetGUID(guid);
    return made;
  }
  static std::string Guid(int n) {
    char text[48];
    std::snprintf(text, sizeof text, "{00000000-0000-0000-0000-%012d}", n);
    return text;
  }
  // A play-mode document of two pages: strokes, a moved group, a picture, and their records.
  void MakeLesson(int strokes) {
    Doc().FileMode = fmePlayMode;
    for (int i = 0; i < strokes; ++i) Add("TNormalPenMeta", {{float(i), 10}, {float(i) + 40, 300}, {float(i) + 200, 17}});
    Select({Conts().GetCont(0), Conts().GetCont(1)});
    Doc().GroupSelection();
    Doc().OffsetSelection(true, 12, 5);
    Doc().OffsetSelection(false, 12, 5);
    Picture(90, 10, Guid(100));
    Doc().AddPage();
  }
};

TEST_F(DocumentFile, ANewDocumentIsItsHeaderXmlAndTheUncountedEmptyBundle) {
  Doc().PageList()->GetPage(0)->GUID = Guid(1);
  const std::string bytes = StableBytes();
  ExpectGolden(bytes, "new_document.rvg");
  const std::int64_t xmlSize = le64(bytes, 0);
  EXPECT_EQ(le64(bytes, 8), 0);
  EXPECT_EQ(le64(bytes, 16), 0);
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(24 + xmlSize + 8));
  EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string(8, '\0'));
  const std::string xml = xmlOf(bytes);
  EXPECT_NE(xml.find("<TRuvoGraphic FileMode=\"fmeEditMode\" PageIndex=\"0\">"), std::string::npos) << xml;

  std::istringstream in(bytes);
  TRuvoGraphic back;
  back.LoadFromStream(in);
  EXPECT_EQ(static_cast<std::int64_t>(in.tellg()), 24 + xmlSize) << "left before the empty bundle's length";
  EXPECT_EQ(back.GetPageCount(), 1);
  EXPECT_EQ(back.PageList()->GetPage(0)->GUID, Guid(1));
}

TEST_F(DocumentFile, APictureUsedTwiceIsStoredOnce) {
  Conts().Add(new TContainer());  // an empty group keeps its place too
  Conts().GetCont(0)->Prop()->GUID = Guid(10);
  Picture(10, 10, Guid(100)).Prop()->GUID = Guid(11);
  {
    TNoUndoScope noUndo(Doc());
    Doc().AddPage();
  }
  Picture(30, 30, Guid(100)).Prop()->GUID = Guid(12);
  Doc().PageList()->GetPage(0)->GUID = Guid(1);
  Doc().PageList()->GetPage(1)->GUID = Guid(2);
  const std::string bytes = StableBytes();
  ExpectGolden(bytes, "two_pages_one_picture.rvg");

  const std::int64_t xmlSize = le64(bytes, 0), bundleSize = le64(bytes, 8);
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(24 + xmlSize + bundleSize));
  std::istringstream bundle(bytes);
  bundle.seekg(24 + xmlSize);
  zorv::TImageBundleReader reader(bundle);
  zorv::TImageBundleEntry entry;
  ASSERT_TRUE(reader.Next(entry));
  EXPECT_EQ(entry.GUID, Guid(100));
  const std::string kept = reader.ReadData();
  EXPECT_FALSE(reader.Next(entry)) << "one entry for the two pictures";

  std::istringstream in(bytes);
  TRuvoGraphic back;
  back.LoadFromStream(in);
  ASSERT_EQ(back.GetPageCount(), 2);
  EXPECT_EQ(back.GetPageIndex(), 1);
  for (int p = 0; p < 2; ++p) {
    const TContainerList& conts = *back.PageList()->GetPage(p)->Conts();
    auto& meta = dynamic_cast<TImageMeta&>(*conts.GetCont(conts.Count() - 1)->Meta());
    EXPECT_EQ(meta.Image()->GetWidth(), 2) << "page " << p;
    EXPECT_EQ(meta.Image()->GetBytes().size(), kept.size());
  }
}

TEST_F(DocumentFile, ADocumentIsReadFromItsOwnStartInsideALongerStream) {
  Box(10, 10);
  const std::string bytes = FileBytes();
  std::istringstream in("prefix" + bytes + "suffix");
  in.seekg(6);
  TRuvoGraphic back;
  back.LoadFromStream(in);
  EXPECT_EQ(back.CurrentConts()->Count(), 1);
  EXPECT_EQ(static_cast<std::int64_t>(in.tellg()), 6 + 24 + le64(bytes, 0));

  // Saved after other bytes, the header still counts from the document's own start.
  std::stringstream out;
  out << "prefix";
  Doc().SaveToStream(out);
  EXPECT_EQ(static_cast<std::int64_t>(out.tellp()), 6 + 24 + le64(bytes, 0));
  EXPECT_EQ(out.str().substr(6), bytes);

  // The writer leaves the stream before the uncounted length of an empty bundle, so what a
  // host writes next lands there: it is no part of the document, which still reads back.
  out << "host data after the document";
  out.seekg(6);
  TRuvoGraphic again;
  again.LoadFromStream(out);
  EXPECT_EQ(again.CurrentConts()->Count(), 1);
  EXPECT_EQ(static_cast<std::int64_t>(out.tellg()), 6 + 24 + le64(bytes, 0));
}

// The linked file name a document's XML stores; empty when it stores none.
std::string storedLinkName(const std::string& xml) {
  std::smatch found;
  return std::regex_search(xml, found, std::regex("UrlValueFileName=\"([^\"]*)\"")) ? found[1].str() : "";
}

// The media file name a document's XML stores (a frame meta's FileName); empty when it
// stores none.
std::string storedMediaName(const std::string& xml) {
  std::smatch found;
  return std::regex_search(xml, found, std::regex("\\sFileName=\"([^\"]*)\"")) ? found[1].str() : "";
}

// Two boards with documents in different folders: a document read and written through one
// board keeps its linked and media file names against its own folder, never the other's.
TEST_F(DocumentFile, LinkedAndMediaFileNamesFollowTheFolderOfTheirOwnDocument) {
  RegisterFrameMetas();
  platform::testing::TestFolder folder{"document_paths"};
  const fs::path root = folder.path(), mine = root / "lessons" / "mine";
  fs::create_directories(mine);
  fs::create_directories(root / "other");
  const std::string elsewhere = (root / "elsewhere" / "sheet.pdf").string();
  struct Case {
    const char* name;
    std::string stored;  // in the file read
    std::string held;  // once read
    std::string storedAgain;  // in the file written
  };
  const Case cases[] = {
      {"relative", "sheet.pdf", (mine / "sheet.pdf").string(), "sheet.pdf"},
      {"below", "media/clip.avi", (mine / "media" / "clip.avi").string(), "media/clip.avi"},
      {"escaping", "../shared/sheet.pdf", (root / "lessons" / "shared" / "sheet.pdf").string(), "../shared/sheet.pdf"},
      {"absolute", elsewhere, elsewhere, "../../elsewhere/sheet.pdf"},
      {"empty", "", "", ""},
  };
  // The files, their names written as they are: the harness's board names no document file.
  TContainer& link = Box(10, 10);
  link.Prop()->UrlType = cutFileName;
  auto& media = dynamic_cast<TGifMeta&>(*Add("TGifMeta", {{40, 10}, {90, 60}}).Meta());
  std::vector<std::string> files;
  for (const Case& c : cases) {
    link.Prop()->UrlValueFileName = c.stored;
    media.FileName = c.stored;
    files.push_back(FileBytes());
    ASSERT_EQ(storedLinkName(xmlOf(files.back())), c.stored);
    ASSERT_EQ(storedMediaName(xmlOf(files.back())), c.stored);
  }

  TNamedBoard board(mine / "lesson.rvg");
  TNamedBoard other(root / "other" / "other.rvg");
  for (TNamedBoard* b : {&board, &other})
    b->pens.Designs().OnGetCanvas = [this](platform::TObject*) -> vcl::TWinControl* { return &Canvas(); };
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    TRuvoGraphic doc;
    doc.SetHost(&board);
    std::istringstream in(files[i]);
    doc.LoadFromStream(in);
    ASSERT_EQ(doc.CurrentConts()->Count(), 2);
    EXPECT_EQ(doc.Host(), &board) << "the pages read stay on their board";
    EXPECT_EQ(doc.CurrentConts()->GetCont(0)->Prop()->UrlValueFileName, c.held);
    EXPECT_EQ(dynamic_cast<TGifMeta&>(*doc.CurrentConts()->GetCont(1)->Meta()).FileName, c.held);
    std::stringstream out;
    doc.SaveToStream(out);
    const std::string xml = xmlOf(std::move(out).str());
    EXPECT_EQ(storedLinkName(xml), c.storedAgain);
    EXPECT_EQ(storedMediaName(xml), c.storedAgain);
  }
}

// A document on a board beside another board comes back to its saved state when the undo lands.
// A file read as it is is kept and read again when the undo first lands on its state, against
// the document's own folder.
TEST_F(DocumentFile, TheSavedStateIsReachedBesideAnotherBoard) {
  platform::testing::TestFolder folder{"document_saved_state"};
  const fs::path root = folder.path(), mine = root / "mine";
  fs::create_directories(mine);
  fs::create_directories(root / "other");
  TContainer& link = Box(10, 10);
  link.Prop()->UrlType = cutFileName;
  link.Prop()->UrlValueFileName = "sheet.pdf";
  const std::string asSaved = FileBytes();
  // Two objects sharing a GUID: the load gives the second a new one, so a second read would
  // differ and the state is fingerprinted as loaded.
  Box(50, 10).Prop()->GUID = link.Prop()->GUID;
  const std::string sharingGUIDs = FileBytes();

  TNamedBoard board(mine / "lesson.rvg");
  TNamedBoard other(root / "other" / "other.rvg");
  const struct {
    const char* name;
    const std::string& file;
  } rows[] = {
      {"a file read again", asSaved},
      {"a file whose load made up GUIDs", sharingGUIDs},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TRuvoGraphic doc;
    doc.SetHost(&board);
    bool reached = false;
    doc.OnChange = [&reached](platform::TObject*, std::uint16_t flags, int) {
      reached = reached || (flags & gcfSavedState) != 0;
    };
    std::istringstream in(row.file);
    doc.LoadFromStream(in);
    ASSERT_EQ(doc.CurrentConts()->GetCont(0)->Prop()->UrlValueFileName, (mine / "sheet.pdf").string());
    ASSERT_EQ(doc.KeptFileSize() > 0, &row.file == &asSaved) << "the file kept to be read again";
    doc.AddPage();
    reached = false;
    doc.ReUndoChain()->Undo();
    EXPECT_TRUE(reached);
  }
}

// A load that throws names its document no longer: names outside a read or write are kept as
// they are.
TEST_F(DocumentFile, AFailedLoadLeavesNoDocumentNamed) {
  platform::testing::TestFolder folder{"document_failed_load"};
  TNamedBoard board(folder.path() / "mine" / "lesson.rvg");
  TRuvoGraphic doc;
  doc.SetHost(&board);
  std::istringstream in(fileOf("<TRuvoGraphic FileMode=\"fmeEditMode\"><PageList><Items/></PageList></TRuvoGraphic>"));
  EXPECT_THROW(doc.LoadFromStream(in), std::exception);
  EXPECT_EQ(DocumentFileName(), "");
}

TEST_F(DocumentFile, EditModeDropsTheChainAndPlayModeKeepsIt) {
  TContainer& box = Box(10, 10);
  Select({&box});
  Doc().AddPage();
  Doc().SetPageIndex(0);
  ASSERT_EQ(Doc().ReUndoChain()->Count(), 2);
  const std::string editBytes = FileBytes();
  EXPECT_EQ(xmlOf(editBytes).find("TReUndoChain"), std::string::npos);

  Doc().FileMode = fmePlayMode;
  Doc().ReUndoChain()->Undo();
  const std::string playBytes = FileBytes();

  TRuvoGraphic back;
  {
    TNoUndoScope noUndo(back);
    back.AddPage();
  }
  back.SetPageIndex(0);  // a history of its own
  ASSERT_EQ(back.ReUndoChain()->Count(), 1);
  std::istringstream editIn(editBytes);
  back.LoadFromStream(editIn);
  EXPECT_EQ(back.ReUndoChain()->Count(), 0) << "an edit-mode document keeps no history";
  EXPECT_EQ(back.ReUndoChain()->Position(), -1);

  std::istringstream playIn(playBytes);
  back.LoadFromStream(playIn);
  EXPECT_EQ(back.FileMode, fmePlayMode);
  EXPECT_EQ(back.ReUndoChain()->Count(), 2);
  EXPECT_EQ(back.ReUndoChain()->Position(), 0);
  EXPECT_EQ(back.ReUndoChain()->Document(), &back);
}

// A play-mode document holding a record of every class saves, loads and saves again to the
// same bytes, and its records hold the loaded containers.
TEST_F(DocumentFile, APlayModeDocumentWithEveryRecordClassResavesByteIdentical) {
  Doc().FileMode = fmePlayMode;
  TReUndoChain& chain = *Doc().ReUndoChain();
  TContainer& a = Box(10, 10);
  TContainer& b = Box(40, 10);
  Select({&a});
  const auto add = [&](auto record) {
    record->StoreSelsBefore();
    record->StoreSelsAfter();
    return chain.Add(std::move(record));
  };
  add(std::make_unique<TPageReUndoSwitch>(&chain))->NewPage = 1;
  auto* inserted = add(std::make_unique<TPageReUndoInsert>(&chain));
  inserted->HoldPage(std::make_unique<TRuvoPage>());
  inserted->Page()->GUID = Guid(7);
  add(std::make_unique<TPageReUndoDelete>(&chain))->HoldPage(std::make_unique<TRuvoPage>());
  add(std::make_unique<TPageReUndoExchange>(&chain))->ToIndex = 1;
  add(std::make_unique<TPageReUndoMove>(&chain))->NewIndex = 1;
  auto* prop = add(std::make_unique<TPageReUndoProp>(&chain));
  prop->PageIndexList()->Add(std::make_unique<zorv::TIntObj>(0));
  prop->OldPagePropList()->Add(std::make_unique<TRuvoPageProp>());
  prop->NewPagePropList()->Add(std::make_unique<TRuvoPageProp>());
  auto* added = add(std::make_unique<TContReUndoAdd>(&chain));
  NameCont(*added->Conts(), &a);
  auto* deleted = add(std::make_unique<TContReUndoDelete>(&chain));
  deleted->AddTaken(std::make_unique<TContainer>(), 2);
  const std::string deletedGUID = deleted->Conts()->GetCont(0)->Prop()->GUID;
  auto* offset = add(std::make_unique<TContReUndoOffset>(&chain));
  offset->OffsetX = 1.5f;
  NameCont(*offset->Conts(), &a);
  NameCont(*offset->Conts(), &b);
  auto* rotate = add(std::make_unique<TContReUndoRotate>(&chain));
  rotate->RotateCenter = {3.25f, -4};
  rotate->DiffRadian = 0.5f;
  NameCont(*rotate->Conts(), &b);
  auto* zoom = add(std::make_unique<TContReUndoZoom>(&chain));
  zoom->RefLine1()->SetPointsF({0, 0}, {10, 0});
  zoom->RefLine2()->SetPointsF({1, 2}, {1, 12});
  zoom->ZoomedRate = 2;
  NameCont(*zoom->Conts(), &a);
  auto* resize = add(std::make_unique<TContReUndoResize>(&chain));
  resize->SetCont(&a);
  resize->OldSize = {20, 20};
  resize->NewSize = {30, 25};
  auto* layer = add(std::make_unique<TContReUndoLayer>(&chain));
  layer->SetCont(&b);
  layer->NewZOrder = 1;
  auto* group = add(std::make_unique<TContReUndoGroup>(&chain));
  group->HoldRoot(std::make_unique<TContainer>());
  group->SetSourceGUIDs({a.Prop()->GUID, b.Prop()->GUID});
  group->SourceIndexes()->Add(std::make_unique<zorv::TIntObj>(0));
  auto* ungroup = add(std::make_unique<TContReUndoUngroup>(&chain));
  ungroup->SetRoot(&b);
  ungroup->RootContIndex = 1;
  add(std::make_unique<TContReUndoLock>(&chain))->SetSourceGUIDs({a.Prop()->GUID});
  add(std::make_unique<TContReUndoUnlock>(&chain))->SetSourceGUIDs({a.Prop()->GUID, b.Prop()->GUID});
  add(std::make_unique<TContReUndoAlign>(&chain))->OldRectList()->Add(std::make_unique<zorv::TZorvRectF>(gp::RectF{1, 2, 3, 4}));
  add(std::make_unique<TContReUndoPerspective>(&chain));
  add(std::make_unique<TContReUndoUnperspective>(&chain))->SetSourceGUIDs({b.Prop()->GUID});
  add(std::make_unique<TContReUndoAll>(&chain))->NewContList()->Add(a.Clone());
  // A group record that owns its group, offered to the records before it.
  auto* byGroup = add(std::make_unique<TContReUndoOffset>(&chain));
  NameCont(*byGroup->Conts(), group->Root());
  TReUndoChainTestSeam::PlacePosition(chain, 5);
  ASSERT_EQ(chain.Count(), 22);

  const std::string bytes = FileBytes();
  std::istringstream in(bytes);
  TRuvoGraphic back;
  back.LoadFromStream(in);
  std::stringstream again;
  back.SaveToStream(again);
  EXPECT_EQ(xmlOf(again.str()), xmlOf(bytes));
  EXPECT_EQ(again.str(), bytes);

  TReUndoChain& loaded = *back.ReUndoChain();
  ASSERT_EQ(loaded.Count(), 22);
  EXPECT_EQ(loaded.Position(), 5);
  const TContainerList& conts = *back.CurrentConts();
  const auto* offsetBack = dynamic_cast<TContReUndoOffset*>(loaded.GetRecord(8));
  ASSERT_NE(offsetBack, nullptr);
  ASSERT_EQ(offsetBack->Conts()->Count(), 2);
  EXPECT_EQ(offsetBack->Conts()->GetCont(0), conts.GetCont(0)) << "records point at the loaded containers";
  EXPECT_EQ(offsetBack->Conts()->GetCont(1), conts.GetCont(1));
  EXPECT_EQ(dynamic_cast<TContReUndoResize*>(loaded.GetRecord(11))->Cont(), conts.GetCont(0));
  EXPECT_EQ(dynamic_cast<TContReUndoUngroup*>(loaded.GetRecord(14))->Root(), conts.GetCont(1));
  const auto* groupBack = dynamic_cast<TContReUndoGroup*>(loaded.GetRecord(13));
  EXPECT_TRUE(groupBack->OwnsRootObject());
  EXPECT_EQ(dynamic_cast<TContReUndoOffset*>(loaded.GetRecord(21))->Conts()->GetCont(0), groupBack->Root());
  const auto* deletedBack = dynamic_cast<TContReUndoDelete*>(loaded.GetRecord(7));
  EXPECT_TRUE(deletedBack->OwnsObjects());
  EXPECT_EQ(deletedBack->Conts()->GetCont(0)->Prop()->GUID, deletedGUID);
  EXPECT_EQ(dynamic_cast<TPageReUndoInsert*>(loaded.GetRecord(1))->Page()->GUID, Guid(7));

  const std::string xml = xmlOf(bytes);
  for (const char* element : {"<ObjectsGUID GUID1=", "<RotateCenter X=\"3.25\" Y=\"-4\"", "<RefLine2 X=\"1\" Y=\"2\" X2=\"1\" Y2=\"12\"",
                              "<xaOldSize X=\"20\" Y=\"20\"", "<NewZOrder>1</NewZOrder>", "<GroupCont", "OwnsObjects=\"-1\"",
                              "<TContainerList"})
    EXPECT_NE(xml.find(element), std::string::npos) << element;
}

TEST_F(DocumentFile, AGroupUndoneSurvivesAPlayModeRoundTripAndIsRedone) {
  Doc().FileMode = fmePlayMode;
  TContainer& a = Box(10, 10);
  TContainer& b = Box(40, 10);
  TReUndoChain& chain = *Doc().ReUndoChain();
  auto* group = chain.Add(std::make_unique<TContReUndoGroup>(&chain));
  group->SetSourceGUIDs({a.Prop()->GUID, b.Prop()->GUID});
  group->SourceIndexes()->Add(std::make_unique<zorv::TIntObj>(0));
  group->SourceIndexes()->Add(std::make_unique<zorv::TIntObj>(1));
  auto* root = new TContainer();
  for (TContainer* child : {&a, &b}) root->ChildConts()->Add(Conts().Extract(child));
  Conts().Add(root);
  root->EnsureBounds();
  group->SetRoot(root);
  const std::string grouped = Snap().pages;
  chain.Undo();
  ASSERT_EQ(Conts().Count(), 2);

  std::istringstream in(FileBytes());
  TRuvoGraphic back;
  back.LoadFromStream(in);
  EXPECT_EQ(back.ReUndoChain()->Position(), -1);
  auto* loaded = dynamic_cast<TContReUndoGroup*>(back.ReUndoChain()->GetRecord(0));
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(loaded->OwnsRootObject());
  loaded->Redo();
  ASSERT_EQ(back.CurrentConts()->Count(), 1);
  EXPECT_EQ(back.CurrentConts()->GetCont(0), loaded->Root());
  EXPECT_EQ(back.PageList()->SaveToString(zorv::TBaseFlavour::Annotation), grouped);
}

// A loaded document is in its saved state: an undo or redo landing on it again says so, also
// in a file whose objects shared a GUID (the load renamed one), unless a change no record
// holds is there; once known, the state stays known for the next landings.
TEST_F(DocumentFile, UndoOrRedoBackToALoadedStateSaysSoUnlessAChangeNoRecordHoldsIsThere) {
  const auto picture = [](DocumentFile& test) -> zorv::TZorvImageEx& {
    TContainerList& conts = test.Conts();
    return *dynamic_cast<TImageMeta&>(*conts.GetCont(conts.Count() - 1)->Meta()).Image();
  };
  struct Row {
    const char* name;
    bool sharedGUID;
    std::function<void(DocumentFile&)> change;  // made without undo after the load
    bool reached;
  };
  const Row rows[] = {
      {"nothing", false, [](DocumentFile&) {}, true},
      {"nothing, objects renamed", true, [](DocumentFile&) {}, true},
      {"an object taken away", false, [](DocumentFile& t) { t.Conts().Delete(0); }, false},
      {"an object taken away, objects renamed", true, [](DocumentFile& t) { t.Conts().Delete(0); }, false},
      {"an object moved", false,
       [](DocumentFile& t) {
         TNoUndoScope noUndo(t.Doc());
         t.Select({t.Conts().GetCont(0)});
         t.Doc().OffsetSelection(true, 5, 0);
         t.Doc().OffsetSelection(false, 5, 0);
       },
       false},
      {"a picture's bytes", false,
       [&picture](DocumentFile& t) {
         std::string other = tinyBmp();
         other.back() = static_cast<char>(0x7F);
         picture(t).LoadFromFileBytes(other);
       },
       false},
  };
  const auto reached = [this] {
    bool saved = false;
    for (const Change& change : TakeChanges()) saved = saved || (change.flags & gcfSavedState) != 0;
    return saved;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    Doc().FileMode = fmePlayMode;
    TContainer& box = Box(10, 10);
    TContainer& twin = Box(50, 10);
    if (row.sharedGUID) twin.Prop()->GUID = box.Prop()->GUID;
    Picture(90, 10, Guid(100));
    Doc().AddPage();  // a record in the file
    Doc().SetPageIndex(0);
    std::istringstream in(FileBytes());
    Doc().LoadFromStream(in);
    ASSERT_EQ(Conts().Count(), 3);
    row.change(*this);
    Doc().AddPage();
    TakeChanges();
    Chain().Undo();
    EXPECT_EQ(reached(), row.reached) << "back from a new record";
    Chain().Undo();
    EXPECT_FALSE(reached());
    Chain().Redo();
    EXPECT_EQ(reached(), row.reached) << "back from an undone loaded record";
  }

  // A file without pages is given one, with a GUID of its own, as it is read.
  std::istringstream in(
      fileOf("<TRuvoGraphic FileMode=\"fmeEditMode\" PageIndex=\"0\"><PageList><Items/></PageList></TRuvoGraphic>"));
  Doc().LoadFromStream(in);
  Doc().AddPage();
  TakeChanges();
  Chain().Undo();
  EXPECT_TRUE(reached()) << "back on the page made for a file without pages";
}

// Objects, link points and pages a file gives no GUID get one as they are read: an undo back
// to the loaded state still says so.
TEST_F(DocumentFile, ALoadedStateIsReachedAgainWhenTheFileGaveNoGUIDs) {
  const struct {
    const char* name;
    const char* pattern;  // the attributes taken out of the saved XML
  } rows[] = {
      {"objects", R"((<Prop\b[^>]*?) GUID="[^"]*")"},
      {"pages", R"((<TRuvoPage\b[^>]*?) GUID="[^"]*")"},
      {"link points", R"((<TRuvoLinkPoint\b[^>]*?) GUID="[^"]*")"},
      {"everything", R"(() GUID="[^"]*")"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    Box(10, 10).LinkPoints()->AddPoint({15, 15});
    Add("TNormalPenMeta", {{60, 30}, {87, 41}, {140, 33}});
    Doc().AddPage();
    Doc().SetPageIndex(0);
    const std::string xml = std::regex_replace(xmlOf(FileBytes()), std::regex(row.pattern), "$1");
    ASSERT_NE(xml, xmlOf(FileBytes()));
    std::istringstream in(fileOf(xml));
    Doc().LoadFromStream(in);
    ASSERT_EQ(Conts().Count(), 2);
    Doc().AddPage();
    TakeChanges();
    Chain().Undo();
    bool saved = false;
    for (const Change& change : TakeChanges()) saved = saved || (change.flags & gcfSavedState) != 0;
    EXPECT_TRUE(saved);
  }
}

// A loaded file is kept (for its saved state) only while the saved state may still be
// reached and is not known: it is freed by the first landing on it, a save, a clear, or a
// record that drops one the saved state held.
TEST_F(DocumentFile, TheKeptFileIsFreedOnceItsSavedStateIsKnownOrOutOfReach) {
  const struct {
    const char* name;
    std::function<void(DocumentFile&)> step;
  } rows[] = {
      {"an undo back to the loaded state",
       [](DocumentFile& t) {
         t.Doc().AddPage();
         t.Chain().Undo();
       }},
      {"a save", [](DocumentFile& t) { t.FileBytes(); }},
      {"a clear", [](DocumentFile& t) { t.Doc().Clear(); }},
      {"a record that drops the loaded state's last one",
       [](DocumentFile& t) {
         t.Chain().Undo();
         t.Doc().AddPage();
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    Doc().FileMode = fmePlayMode;
    Picture(90, 10, Guid(100));
    Doc().AddPage();
    std::istringstream in(FileBytes());
    Doc().LoadFromStream(in);
    ASSERT_GT(Doc().KeptFileSize(), 0u);
    row.step(*this);
    EXPECT_EQ(Doc().KeptFileSize(), 0u);
  }
}

// Reading the kept file again takes the process's image gather: a landing while a save holds
// it (an undo from a handler) leaves the save's gathering alone and works the state out later.
TEST_F(DocumentFile, AnUndoDuringASaveLeavesTheSavesPictureGatheringAlone) {
  Doc().FileMode = fmePlayMode;
  Picture(90, 10, Guid(100));
  std::istringstream in(FileBytes());
  Doc().LoadFromStream(in);
  const auto reached = [this] {
    bool saved = false;
    for (const Change& change : TakeChanges()) saved = saved || (change.flags & gcfSavedState) != 0;
    return saved;
  };
  zorv::TZorvImageExGather& gather = zorv::ImageExGather();
  gather.BeginGather();
  Doc().AddPage();
  TakeChanges();
  Chain().Undo();
  EXPECT_TRUE(gather.Active()) << "the save still gathers its pictures";
  std::ostringstream sink;
  gather.EndGather(sink);
  EXPECT_FALSE(reached());
  Chain().Redo();
  Chain().Undo();
  EXPECT_TRUE(reached()) << "worked out at the next landing";
}

// Damaged files: each fails (the open document as it was, the stream after the document or
// at its end) or is read with its values clamped.
TEST_F(DocumentFile, BadFilesFailOrClampAndLeaveTheOpenDocumentAsItWas) {
  const std::string good = fileOf(
      "<TRuvoGraphic FileMode=\"fmeEditMode\" PageIndex=\"1\"><PageList><Items><TRuvoPage/><TRuvoPage/></Items>"
      "</PageList></TRuvoGraphic>");
  const auto header = [](std::int64_t xml, std::int64_t bundle) {
    std::vector<std::uint8_t> h;
    platform::PutLe64(h, static_cast<std::uint64_t>(xml));
    platform::PutLe64(h, static_cast<std::uint64_t>(bundle));
    platform::PutLe64(h, 0);
    return std::string(h.begin(), h.end());
  };
  const std::string body = good.substr(24);
  const std::int64_t xmlSize = le64(good, 0);
  const auto play = [](const std::string& chain) {
    return fileOf("<TRuvoGraphic FileMode=\"fmePlayMode\" PageIndex=\"0\"><PageList><Items><TRuvoPage/></Items></PageList>" +
                  chain + "</TRuvoGraphic>");
  };
  std::string damaged = good;
  damaged[24 + 5] = static_cast<char>(damaged[24 + 5] ^ 0x5A);
  damaged[24 + 6] = static_cast<char>(damaged[24 + 6] ^ 0x5A);
  struct Row {
    const char* name;
    std::string bytes;
    int pages;             // -1: the load fails
    int index = 0;         // the current page after a load
    std::int64_t end = -1;  // where a failure leaves the stream; -1: its end
    bool undoFails = false;  // the loaded chain's Undo does not fit the document
  } rows[] = {
      {"truncated header", good.substr(0, 20), -1},
      {"negative XML size", header(-1, 0) + body, -1},
      {"oversized XML size", header(xmlSize + 100, 0) + body, -1},
      {"negative bundle size", header(xmlSize, -8) + body, -1},
      {"oversized bundle size", header(xmlSize, 9) + body, -1},
      {"XML size beyond 64-bit sums", header(INT64_MAX, INT64_MAX) + body, -1},
      {"XML size 0", header(0, 0) + body, -1, 0, 24},
      {"damaged zlib", damaged, -1, 0, 24 + xmlSize},
      {"truncated zlib", header(xmlSize - 6, 0) + body.substr(0, static_cast<std::size_t>(xmlSize - 6)), -1, 0,
       24 + xmlSize - 6},
      {"invalid XML", fileOf("<TRuvoGraphic FileMode=\"fmeEditMode\""), -1, 0, -2},
      {"missing PageIndex", fileOf("<TRuvoGraphic><PageList><Items><TRuvoPage/></Items></PageList></TRuvoGraphic>"), -1, 0, -2},
      {"non-numeric PageIndex", fileOf("<TRuvoGraphic PageIndex=\"one\"/>"), -1, 0, -2},
      {"negative PageIndex", fileOf("<TRuvoGraphic PageIndex=\"-4\"><PageList><Items><TRuvoPage/><TRuvoPage/></Items></PageList></TRuvoGraphic>"), 2, 0},
      {"PageIndex 9 of 2", fileOf("<TRuvoGraphic PageIndex=\"9\"><PageList><Items><TRuvoPage/><TRuvoPage/></Items></PageList></TRuvoGraphic>"), 2, 1},
      {"empty Items", fileOf("<TRuvoGraphic PageIndex=\"0\"><PageList><Items/></PageList></TRuvoGraphic>"), 1, 0},
      {"empty Items without PageIndex", fileOf("<TRuvoGraphic><PageList><Items/></PageList></TRuvoGraphic>"), -1, 0, -2},
      {"unknown record class", play("<TReUndoChain Position=\"0\"><Items><TNoSuchReUndo/></Items></TReUndoChain>"), -1, 0, -2},
      {"play mode without its chain", play(""), -1, 0, -2},
      {"a group record whose group is nowhere",
       play("<TReUndoChain Position=\"0\"><Items><TContReUndoGroup RootContGUID=\"{nowhere}\"/></Items>"
            "</TReUndoChain>"),
       -1, 0, -2},
      {"Position 7 of 5",
       play("<TReUndoChain Position=\"7\"><Items><TContReUndoLock/><TContReUndoLock/><TContReUndoLock/>"
            "<TContReUndoLock/><TContReUndoLock/></Items></TReUndoChain>"),
       1, 0},
      {"record indexes out of range",
       play("<TReUndoChain Position=\"1\"><Items><TPageReUndoSwitch OldPage=\"9\"/><TContReUndoLayer ObjectsGUID=\"x\">"
            "<OldZOrder>-5</OldZOrder><NewZOrder>40</NewZOrder></TContReUndoLayer></Items></TReUndoChain>"),
       1, 0, -1, true},
      {"a turn about NAN",
       play("<TReUndoChain Position=\"0\"><Items><TContReUndoRotate DiffRadian=\"1\"><RotateCenter X=\"NAN\" Y=\"INF\"/>"
            "</TContReUndoRotate></Items></TReUndoChain>"),
       1, 0, -1, true},
      {"ZoomedRate 0",
       play("<TReUndoChain Position=\"0\"><Items><TContReUndoZoom ZoomedRate=\"0\"/></Items></TReUndoChain>"), 1, 0, -1,
       true},
  };
  int created = 0;  // pages the document told of
  Doc().OnPageCreated = [&created](TRuvoPage*) { ++created; };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    Box(10, 10);
    Select({Conts().GetCont(0)});
    {
      TNoUndoScope noUndo(Doc());
      Doc().AddPage();
    }
    Doc().ReUndoChain()->Add(std::make_unique<TContReUndoLock>(Doc().ReUndoChain()));
    FileBytes();  // the saved state a failed load keeps
    const std::string before = Xml();
    const int records = Doc().ReUndoChain()->Count();
    TakeChanges();
    created = 0;
    std::istringstream in(row.bytes);
    if (row.pages < 0) {
      EXPECT_ANY_THROW(Doc().LoadFromStream(in));
      EXPECT_EQ(Xml(), before);
      EXPECT_EQ(Doc().ReUndoChain()->Count(), records);
      EXPECT_TRUE(TakeChanges().empty());
      EXPECT_EQ(created, 0) << "no page of a failed load is told of";
      const std::int64_t expected = row.end == -1   ? static_cast<std::int64_t>(row.bytes.size())
                                    : row.end == -2 ? le64(row.bytes, 0) + 24
                                                    : row.end;
      in.clear();
      EXPECT_EQ(static_cast<std::int64_t>(in.tellg()), expected);
      Doc().AddPage();
      TakeChanges();
      Chain().Undo();
      bool saved = false;
      for (const Change& change : TakeChanges()) saved = saved || (change.flags & gcfSavedState) != 0;
      EXPECT_TRUE(saved) << "an undo still lands on the open document's saved state";
      continue;
    }
    Doc().LoadFromStream(in);
    EXPECT_EQ(Doc().GetPageCount(), row.pages);
    EXPECT_EQ(Doc().GetPageIndex(), row.index);
    EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfPages, -1}}));
    EXPECT_EQ(Doc().Selection().Count(), 0);
    TReUndoChain& chain = *Doc().ReUndoChain();
    EXPECT_GE(chain.Position(), -1);
    EXPECT_LT(chain.Position(), chain.Count());
    if (row.undoFails) {
      const std::string loaded = Xml();
      EXPECT_THROW(chain.Undo(), platform::AssertionFailed) << "its values do not fit the document";
      EXPECT_EQ(Xml(), loaded);
    }
  }
  Doc().OnPageCreated = nullptr;
}

// A seekable stream of `size` bytes, a head and then 'x' up to the end, made as it is read;
// it counts the bytes it hands out.
class TLongFileBuf : public std::streambuf {
 public:
  TLongFileBuf(std::string head, std::int64_t size) : head_(std::move(head)), size_(size) {}
  std::int64_t HandedOut = 0;

 protected:
  int_type underflow() override {
    const std::int64_t at = base_ + (gptr() - eback());
    if (at >= size_) return traits_type::eof();
    const std::int64_t count = std::min<std::int64_t>(sizeof chunk_, size_ - at);
    for (std::int64_t i = 0; i < count; ++i)
      chunk_[i] = at + i < static_cast<std::int64_t>(head_.size()) ? head_[static_cast<std::size_t>(at + i)] : 'x';
    base_ = at;
    setg(chunk_, chunk_, chunk_ + count);
    HandedOut += count;
    return traits_type::to_int_type(chunk_[0]);
  }
  pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
    const std::int64_t here = base_ + (gptr() - eback());
    return seekpos(dir == std::ios_base::beg ? offset : (dir == std::ios_base::cur ? here : size_) + offset, which);
  }
  pos_type seekpos(pos_type position, std::ios_base::openmode) override {
    if (position < 0 || position > size_) return pos_type(off_type(-1));
    base_ = position;
    setg(chunk_, chunk_, chunk_);
    return position;
  }

 private:
  std::string head_;
  std::int64_t size_;
  std::int64_t base_ = 0;
  char chunk_[4096];
};

// A large XML block is inflated as it is read: one that is no zlib, or whose zlib stream goes
// wrong, fails within its first pieces, whatever size the header gives, and leaves the open
// document as it was.
TEST_F(DocumentFile, AnXmlBlockIsReadOnlyAsFarAsItInflates) {
  constexpr std::int64_t kSize = std::int64_t{1} << 30;
  const std::string good = fileOf("<TRuvoGraphic FileMode=\"fmeEditMode\" PageIndex=\"0\"><PageList><Items>" +
                                  std::string(200, ' ') + "<TRuvoPage/></Items></PageList></TRuvoGraphic>");
  std::vector<std::uint8_t> header;
  platform::PutLe64(header, kSize - TRuvoGraphic::kHeaderSize);
  platform::PutLe64(header, 0);
  platform::PutLe64(header, 0);
  const std::string head(header.begin(), header.end());
  const struct Row {
    const char* name;
    std::string head;
  } rows[] = {
      {"no zlib", head},
      {"a zlib stream going wrong", head + good.substr(24, 12)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    Box(10, 10);
    const std::string before = Xml();
    TLongFileBuf file(row.head, kSize);
    std::istream in(&file);
    EXPECT_THROW(Doc().LoadFromStream(in), zorv::EZlibError);
    EXPECT_LT(file.HandedOut, std::int64_t{1} << 20);
    EXPECT_EQ(in.tellg(), kSize) << "the stream is left after the document";
    EXPECT_EQ(Xml(), before);
  }
}

// A few kilobytes of zlib would make millions of pages, objects or records: a file beyond the
// limits fails before it makes more, and leaves the open document as it was. (The limits are
// tried under a smaller scope, which the document's own counts into.)
TEST_F(DocumentFile, LoadsStayWithinTheLimitsOfPagesObjectsAndRecords) {
  const auto repeated = [](const std::string& element, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += element;
    return text;
  };
  const auto page = [&repeated](std::size_t containers) {
    return "<TRuvoPage><Conts><Items>" + repeated("<TContainer/>", containers) + "</Items></Conts></TRuvoPage>";
  };
  const auto document = [](const std::string& pages, const std::string& chain) {
    return fileOf(std::string("<TRuvoGraphic PageIndex=\"0\" FileMode=\"") + (chain.empty() ? "fmeEditMode" : "fmePlayMode") +
                  "\"><PageList><Items>" + pages + "</Items></PageList>" + chain + "</TRuvoGraphic>");
  };
  const auto records = [&repeated](std::size_t count) {
    return "<TReUndoChain Position=\"0\"><Items>" + repeated("<TContReUndoLock/>", count) + "</Items></TReUndoChain>";
  };
  struct Row {
    const char* name;
    std::string bytes;
    bool loads;
  } rows[] = {
      {"pages at the limit", document(repeated("<TRuvoPage/>", 20), ""), true},
      {"a page beyond", document(repeated("<TRuvoPage/>", 21), ""), false},
      {"objects at the limit", document(page(30) + page(20), ""), true},
      {"an object beyond", document(page(30) + page(21), ""), false},
      {"records at the limit", document(page(0), records(30)), true},
      {"a record beyond", document(page(0), records(31)), false},
      {"a page in a record beyond",
       document(repeated("<TRuvoPage/>", 20), "<TReUndoChain Position=\"0\"><Items><TPageReUndoDelete OwnsObjects=\"True\">"
                                              "<TRuvoPage/></TPageReUndoDelete></Items></TReUndoChain>"),
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    Box(10, 10);
    const std::string before = Xml();
    std::istringstream in(row.bytes);
    TLoadLimits limits(20, 50, 30);
    if (row.loads) {
      EXPECT_NO_THROW(Doc().LoadFromStream(in));
    } else {
      EXPECT_THROW(Doc().LoadFromStream(in), ELoadLimitError);
      EXPECT_EQ(Xml(), before);
    }
  }
}

// ObjectsGUID names the containers GUID1 .. GUIDn (n the number of attributes) in any
// attribute order; other names and numbers beyond n are not containers of the record.
TEST_F(DocumentFile, ObjectsGUIDIsReadByNumberWhateverTheAttributeOrder) {
  const std::string file =
      fileOf("<TRuvoGraphic FileMode=\"fmePlayMode\" PageIndex=\"0\"><PageList><Items><TRuvoPage><Conts><Items>"
             "<TContainer><Prop GUID=\"a\"/></TContainer><TContainer><Prop GUID=\"b\"/></TContainer>"
             "<TContainer><Prop GUID=\"c\"/></TContainer><TContainer><Prop GUID=\"d\"/></TContainer>"
             "</Items></Conts></TRuvoPage></Items></PageList><TReUndoChain Position=\"0\"><Items>"
             "<TContReUndoOffset OffsetX=\"1\"><ObjectsGUID GUID4=\"d\" GUID2=\"b\" GUID01=\"c\" GUID1=\"a\" GUID9=\"c\"/>"
             "</TContReUndoOffset></Items></TReUndoChain></TRuvoGraphic>");
  std::istringstream in(file);
  Doc().LoadFromStream(in);
  auto* offset = dynamic_cast<TContReUndoOffset*>(Chain().GetRecord(0));
  ASSERT_NE(offset, nullptr);
  std::vector<std::string> named;
  for (int i = 0; i < offset->Conts()->Count(); ++i) named.push_back(offset->Conts()->GetCont(i)->Prop()->GUID);
  EXPECT_EQ(named, (std::vector<std::string>{"a", "b", "d"}));
}

// A play-mode file may name one container twice in a record: the record takes it once, so
// undoing the add and dropping the history free it once.
TEST_F(DocumentFile, AContainerNamedTwiceInARecordIsTakenOnce) {
  Doc().FileMode = fmePlayMode;
  TContainer& box = Box(10, 10);
  auto add = std::make_unique<TContReUndoAdd>(Doc().ReUndoChain());
  NameCont(*add->Conts(), &box);
  Doc().ReUndoChain()->Add(std::move(add));
  std::string xml = xmlOf(FileBytes());
  const std::string once = "GUID1=\"" + box.Prop()->GUID + "\"";
  const std::size_t at = xml.find(once);
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, once.size(), once + " GUID2=\"" + box.Prop()->GUID + "\"");

  TRuvoGraphic back;
  std::istringstream in(fileOf(xml));
  back.LoadFromStream(in);
  ASSERT_EQ(back.ReUndoChain()->Count(), 1);
  back.ReUndoChain()->Undo();
  EXPECT_EQ(back.CurrentConts()->Count(), 0);
  back.ReUndoChain()->Clear();
}

// A program killed at any moment of a save leaves the file it had (none the first time) or the
// new one whole; the next save removes what the killed one left.
TEST_F(DocumentFile, AKilledSaveLeavesAWholeFileAndTheNextSaveCleansUp) {
  const fs::path folder = fs::path(::testing::TempDir()) / "document_kills";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "lesson.rvg";
  MakeLesson(100);
  const std::string saved = FileBytes();
  const auto leftovers = [&folder] {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(folder))
      found += entry.path().filename().string().starts_with(".lesson.rvg.save-") ? 1 : 0;
    return found;
  };
  // The moments of the kill: as soon as a temporary file shows, and after longer waits.
  for (const int spins : {0, 1'000, 100'000}) {
    SCOPED_TRACE(spins);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) Doc().SaveToFile(file.string());
    }
    int status = 0;
    while (leftovers() == 0) {
      ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the saving child ended";
    }
    for (int i = 0; i < spins; ++i) ::sched_yield();
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (fs::exists(file)) {
      EXPECT_EQ(readFile(file), saved) << "the file is whole";
    }
    Doc().SaveToFile(file.string());
    EXPECT_EQ(leftovers(), 0) << "the next save removes what the killed one left";
    TRuvoGraphic loaded;
    loaded.LoadFromFile(file.string());
    EXPECT_EQ(loaded.GetPageCount(), 2);
  }
  fs::remove_all(folder);
}

// Every cut of a saved file, and a changed byte in its header, the start of its XML block and
// its bundle: the load fails and leaves the open document as it was, or it reads a document
// that saves and opens again.
TEST_F(DocumentFile, DamagedFilesFailCleanlyOrLoad) {
  MakeLesson(4);
  const std::string file = FileBytes();
  const std::string open = Xml();
  const auto load = [this, &file, &open](const std::string& bytes) {
    std::istringstream in(bytes);
    try {
      Doc().LoadFromStream(in);
    } catch (const std::exception&) {
      ASSERT_EQ(Xml(), open) << "a failed load leaves the open document";
      return;
    }
    std::istringstream again(FileBytes());
    EXPECT_NO_THROW(Doc().LoadFromStream(again));
    std::istringstream back(file);
    Doc().LoadFromStream(back);
  };
  // Every place in the header, the XML block's start, the bundle's start (its header and first
  // entry's) and its end; every 13th elsewhere.
  const std::size_t bundle = 24 + static_cast<std::size_t>(le64(file, 0));
  ASSERT_LT(bundle, file.size());
  const auto everyPlace = [&](std::size_t at) { return at < 64 || (at >= bundle && at < bundle + 96) || at + 16 >= file.size(); };
  std::vector<std::size_t> places;
  for (std::size_t at = 0; at < file.size(); at += everyPlace(at) ? 1 : 13) places.push_back(at);
  for (const std::size_t length : places) {
    SCOPED_TRACE(length);
    load(file.substr(0, length));
    if (HasFatalFailure()) return;
  }
  for (const std::size_t at : places)
    for (const unsigned char flip : at < 24 ? std::vector<unsigned char>{0x01, 0x80, 0xFF} : std::vector<unsigned char>{0xFF}) {
      SCOPED_TRACE(::testing::Message() << "byte " << at << " ^ " << int(flip));
      std::string damaged = file;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      load(damaged);
      if (HasFatalFailure()) return;
    }
}

TEST_F(DocumentFile, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  const fs::path folder = fs::path(::testing::TempDir()) / "document_save" / "nested";
  fs::remove_all(folder.parent_path());
  const fs::path file = folder / "lesson.rvg";
  Box(10, 10);
  Doc().SaveToFile(file.string());  // the folder is made
  const std::string old = readFile(file);
  ASSERT_FALSE(old.empty());
  TRuvoGraphic loaded;
  loaded.LoadFromFile(file.string());
  EXPECT_EQ(loaded.CurrentConts()->Count(), 1);

  // A meta whose writer throws.
  auto* broken = new TContainer();
  broken->SetMetaClass(TThrowingMeta::MetaClassInfo());
  Conts().Add(broken);
  EXPECT_THROW(Doc().SaveToFile(file.string()), std::runtime_error);
  EXPECT_EQ(readFile(file), old);
  Conts().Delete(Conts().IndexOf(broken));

  // A disk that fills up half-way.
  for (int i = 0; i < 40; ++i) Add("TNormalPenMeta", {{float(i), 0}, {float(i), 300}, {float(i) + 200, 10}});
  {
    platform::testing::ScopedFileSizeLimit full(static_cast<rlim_t>(old.size()));
    EXPECT_ANY_THROW(Doc().SaveToFile(file.string()));
  }
  EXPECT_EQ(readFile(file), old);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left";
  // What the failed write held is not the saved state: an edit undone does not say so.
  Doc().AddPage();
  TakeChanges();
  Chain().Undo();
  for (const Change& change : TakeChanges()) EXPECT_EQ(change.flags & gcfSavedState, 0) << "after a failed write";

  // A header that says the XML block is empty fails; the header of a failed write stays 0.
  std::stringstream out;
  Conts().Add(new TContainer());
  Conts().Last()->SetMetaClass(TThrowingMeta::MetaClassInfo());
  EXPECT_THROW(Doc().SaveToStream(out), std::runtime_error);
  EXPECT_EQ(le64(out.str(), 0), 0);
  EXPECT_EQ(le64(out.str(), 8), 0);
}

}  // namespace
}  // namespace boardctrl
