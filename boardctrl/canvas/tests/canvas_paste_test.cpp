// The canvas's paste and the other edit messages: formats in order, placement and cascade,
// new identities, bad data, select all.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/image_ex.h"
#include "boardctrl/canvas/paste_objects.h"
#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/model/board_clipboard.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/load_limits.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/text_metas.h"
#include "canvas_edit_fixture.h"
#include "platform/vcl/screen_object.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/clipboard.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;
namespace win = platform::win;

// Every GUID-named attribute value of the containers' XML.
std::set<std::string> guidsOf(const TContainer& container) {
  std::set<std::string> guids;
  std::string xml = const_cast<TContainer&>(container).SaveToString(zorv::TBaseFlavour::Annotation);
  for (std::size_t at = xml.find("GUID=\""); at != std::string::npos; at = xml.find("GUID=\"", at + 1)) {
    const std::size_t start = at + 6, end = xml.find('"', start);
    if (end > start) guids.insert(xml.substr(start, end - start));
  }
  return guids;
}

gp::PointF centreOf(const gp::RectF& r) { return {r.X + r.Width / 2, r.Y + r.Height / 2}; }

// The union of the bounds of `count` containers of the page from `first`.
gp::RectF unionOf(const TContainerList& page, int first, int count) {
  TContainerList named;
  named.SetOwnsObjects(false);
  for (int i = first; i < first + count; ++i) named.Add(page.GetCont(i));
  return named.GetUnionBounds();
}

class CanvasPaste : public CanvasEditTest {
 protected:
  CanvasPaste() {
    Document().CurrentPage()->Prop()->GridWidth = 20;
    Document().CurrentPage()->Prop()->GridHeight = 10;
  }
};

TEST_F(CanvasPaste, ThreePastesCascadeByAGridCellAndAnotherKeyRestartsAtTheViewCentre) {
  TContainer& a = *AddCountingBox({20, 20, 40, 40}).Owner();
  TContainer& b = *AddCountingBox({100, 60, 20, 20}).Owner();
  Select({&a, &b});
  Send(kWmCopy);
  const gp::PointF centre = Canvas().GetViewCenter();
  const std::set<std::string> originals = [&] {
    std::set<std::string> all = guidsOf(a);
    all.merge(guidsOf(b));
    return all;
  }();
  std::set<std::string> seen = originals;
  const auto pasteWithKeys = [&] {
    vcl::SendKeyDown(vcl::VK_CONTROL, {vcl::ssCtrl});
    vcl::SendKey(86, {vcl::ssCtrl});
    vcl::SendKeyUp(vcl::VK_CONTROL);
    Send(kWmPaste);
  };
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const int records = Chain().Count();
    pasteWithKeys();
    ASSERT_EQ(Page().Count(), 4 + 2 * n);
    const gp::PointF at = centreOf(unionOf(Page(), 2 + 2 * n, 2));
    EXPECT_NEAR(at.X, centre.X + 20 * n, 0.5);
    EXPECT_NEAR(at.Y, centre.Y + 10 * n, 0.5);
    EXPECT_EQ(Canvas().PasteCount, n + 1);
    ASSERT_EQ(Chain().Count(), records + 1);
    auto* add = dynamic_cast<TContReUndoAdd*>(Chain().Current());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->Conts()->Count(), 2);
    for (int i = 2 + 2 * n; i < 4 + 2 * n; ++i)
      for (const std::string& guid : guidsOf(*Page().GetCont(i))) EXPECT_TRUE(seen.insert(guid).second) << guid;
  }
  // Pasted boxes keep their size.
  EXPECT_FLOAT_EQ(Page().GetCont(2)->GetWidth(), a.GetWidth());

  vcl::SendKey('A');
  Send(kWmPaste);
  const gp::PointF at = centreOf(unionOf(Page(), 8, 2));
  EXPECT_NEAR(at.X, centre.X, 0.5);
  EXPECT_NEAR(at.Y, centre.Y, 0.5);

  // One undo takes the last paste off the page.
  Send(kWmUndo);
  EXPECT_EQ(Page().Count(), 8);
}

TEST_F(CanvasPaste, ALineBoundToShapesKeepsItsBindingUnderAllNewGuids) {
  PutBoardBytes(ReadFixture("bound_line.xml"));
  Send(kWmPaste);
  ASSERT_EQ(Page().Count(), 3);
  TContainer& from = *Page().GetCont(0);
  TContainer& to = *Page().GetCont(1);
  TContainer& line = *Page().GetCont(2);
  auto& meta = dynamic_cast<TBaseLineMeta&>(*line.Meta());
  TRuvoLinkPoint& start = *from.LinkPoints()->GetPoint(0);
  TRuvoLinkPoint& end = *to.LinkPoints()->GetPoint(0);
  EXPECT_EQ(meta.StartLinkPtGUID, start.GUID);
  EXPECT_EQ(meta.EndLinkPtGUID, end.GUID);
  EXPECT_GE(start.LineContGUIDs()->IndexOfGUID(line.Prop()->GUID), 0);
  EXPECT_GE(end.LineContGUIDs()->IndexOfGUID(line.Prop()->GUID), 0);
  // Every identity is new: none of the fixture's GUIDs is left.
  const std::string fixture = ReadFixture("bound_line.xml");
  for (const TContainer* c : {&from, &to, &line})
    for (const std::string& guid : guidsOf(*c)) EXPECT_EQ(fixture.find(guid), std::string::npos) << guid;
  // The line's ends stand on the link points, which moved with their shapes.
  const TShapePointList& points = *meta.PaintPoints();
  EXPECT_EQ(points.FirstPoint(), (gp::PointF{start.GetX(), start.GetY()}));
  EXPECT_EQ(points.LastPoint(), (gp::PointF{end.GetX(), end.GetY()}));

  // Pasting again binds the second copy to its own shapes.
  Send(kWmPaste);
  ASSERT_EQ(Page().Count(), 6);
  auto& second = dynamic_cast<TBaseLineMeta&>(*Page().GetCont(5)->Meta());
  EXPECT_EQ(second.StartLinkPtGUID, Page().GetCont(3)->LinkPoints()->GetPoint(0)->GUID);
  EXPECT_NE(second.StartLinkPtGUID, meta.StartLinkPtGUID);
}

TEST_F(CanvasPaste, RenewGUIDsMapsEachOldValueToOneNewValueAndKeepsPageLinks) {
  TContainerList list;
  auto shape = std::make_unique<TContainer>();
  shape->Prop()->UrlValueGotoPageGUID = "{PAGE}";
  const std::string old = shape->Prop()->GUID;
  auto child = std::make_unique<TContainer>();
  list.Add(std::move(shape));
  list.Add(std::move(child));
  RenewGUIDs(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_NE(list.GetCont(0)->Prop()->GUID, old);
  EXPECT_NE(list.GetCont(0)->Prop()->GUID, list.GetCont(1)->Prop()->GUID);
  EXPECT_EQ(list.GetCont(0)->Prop()->UrlValueGotoPageGUID, "{PAGE}") << "pages are not pasted";

  EXPECT_EQ(PasteOffset({200, 150}, {10, 10, 41, 21}), (gp::PointF{170, 130})) << "halves to even";
  EXPECT_FALSE(PasteOffset({200, 150}, {std::nanf(""), 0, 1, 1}));
  EXPECT_FALSE(PasteOffset({200, 150}, {-3e38f, 0, 1, 1}));
  EXPECT_EQ(CascadePastePoint({200, 150}, 2, 20, 10), (gp::PointF{240, 170}));
}

TEST_F(CanvasPaste, FormatsArePastedInOrderBoardObjectsTextThenPictures) {
  std::string rendered;
  Canvas().OnBeforePasteText = [&](platform::TObject*, const std::string& text, std::ostream&, float& w, float& h) {
    rendered = text;
    EXPECT_EQ(vcl::Screen().Cursor(), vcl::crHourGlass) << "the hourglass while pasting";
    w = 80;
    h = 20;
  };
  zorv::TZorvImageEx picture;
  picture.SetSize(60, 30);
  const auto fill = [&](bool board, bool text, bool bitmap) {
    win::OpenClipboard(0);
    win::EmptyClipboard();
    win::CloseClipboard();
    if (bitmap) picture.CopyToClipboard();
    win::OpenClipboard(0);
    if (text) {
      const std::u16string units = u"pasted";
      std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(units.c_str()),
                                      reinterpret_cast<const std::uint8_t*>(units.c_str() + units.size() + 1));
      win::SetClipboardData(win::CF_UNICODETEXT, bytes);
    }
    if (board) {
      std::stringstream stream(ReadFixture("group.xml"));
      TRuvoMetaClipboard::AddData(stream);
    }
    win::CloseClipboard();
  };
  const TMetaClass* templateClass = Designs().Current().InsertTemplate()->MetaClass;

  fill(true, true, true);
  Send(kWmPaste);
  ASSERT_EQ(Page().Count(), 1);
  EXPECT_EQ(Page().GetCont(0)->Meta(), nullptr) << "the group of the board format";
  EXPECT_TRUE(rendered.empty());

  fill(false, true, true);
  Send(kWmPaste);
  ASSERT_EQ(Page().Count(), 2);
  EXPECT_NE(dynamic_cast<TTextMeta*>(Page().GetCont(1)->Meta()), nullptr);
  EXPECT_EQ(rendered, "pasted");
  const gp::RectF text = Page().GetCont(1)->Meta()->PaintPoints()->GetBounds(-1);
  const gp::PointF paste{Canvas().GetViewCenter().X + 20, Canvas().GetViewCenter().Y + 10};
  EXPECT_EQ(text, (gp::RectF{paste.X - 40, paste.Y - 10, 80, 20})) << "the host's size at the paste point";
  EXPECT_EQ(Designs().Current().InsertTemplate()->MetaClass, templateClass) << "the template's class is restored";
  EXPECT_EQ(Designs().Current().InsertTemplate()->Stream.str(), "");

  fill(false, false, true);
  Send(kWmPaste);
  ASSERT_EQ(Page().Count(), 3);
  auto* image = dynamic_cast<TImageMeta*>(Page().GetCont(2)->Meta());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Image()->GetWidth(), 60);
  EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
  EXPECT_EQ(Canvas().PasteCount, 3);

  // Text without a handler: a text object of no size at the paste point.
  Canvas().OnBeforePasteText = nullptr;
  fill(false, true, false);
  Send(kWmPaste);
  ASSERT_EQ(Page().Count(), 4);
  const gp::RectF empty = Page().GetCont(3)->Meta()->PaintPoints()->GetBounds(-1);
  EXPECT_EQ(empty.Width, 0);
  EXPECT_EQ(empty.Height, 0);

  // An empty clipboard pastes nothing but counts: the next paste cascades on a cell.
  fill(false, false, false);
  Send(kWmPaste);
  EXPECT_EQ(Page().Count(), 4);
  EXPECT_EQ(Canvas().PasteCount, 5);
}

TEST_F(CanvasPaste, ALargePictureIsFittedIntoTheScreenAndCascaded) {
  zorv::TZorvImageEx picture;
  picture.SetSize(3840, 108);  // twice the screen's width
  picture.CopyToClipboard();
  const gp::PointF centre = Canvas().GetViewCenter();
  Designs().Current().InsertTemplate()->MetaClass = &TNormalPenMeta::MetaClassInfo();
  Send(kWmPaste);
  Send(kWmPaste);
  ASSERT_EQ(Page().Count(), 2);
  for (int n = 0; n < 2; ++n) {
    const gp::RectF r = Page().GetCont(n)->Meta()->PaintPoints()->GetBounds(-1);
    EXPECT_EQ(r, (gp::RectF{centre.X - 960 + 20 * n, centre.Y - 27 + 10 * n, 1920, 54})) << n;
  }
  EXPECT_EQ(Designs().Current().InsertTemplate()->MetaClass, &TNormalPenMeta::MetaClassInfo())
      << "the pen's next stroke is ink, not another copy of the pasted picture";

  // Kept at its size, filling the screen, or as the page's background.
  ClearPage();
  Canvas().InsertPicture(picture, 1, true, false, false, vcl::TPoint{ScreenX(100), ScreenY(50)});
  EXPECT_EQ(Page().GetCont(0)->Meta()->PaintPoints()->GetBounds(-1), (gp::RectF{100 - 1920, 50 - 54, 3840, 108}));
  Canvas().InsertPicture(picture, 1, false, true, false);
  EXPECT_EQ(Page().GetCont(1)->Meta()->PaintPoints()->GetBounds(-1),
            (gp::RectF{centre.X - 960, centre.Y - 540, 1920, 1080}));
  Canvas().InsertPicture(picture, 2, false, false, false);
  EXPECT_EQ(Page().Count(), 2);
  EXPECT_EQ(Document().CurrentPage()->Prop()->Picture()->GetWidth(), 3840);
}

TEST_F(CanvasPaste, APictureTheClipboardCannotGiveIsNotReplacedByTheLastPastedOne) {
  zorv::TZorvImageEx picture;
  picture.SetSize(60, 30);
  picture.CopyToClipboard();
  Send(kWmPaste);
  ASSERT_EQ(Page().Count(), 1);
  // Another program's metafile, which the picture cannot read here, or a clipboard another
  // thread holds: nothing new on the page.
  win::OpenClipboard(0);
  win::EmptyClipboard();
  win::SetClipboardData(win::CF_METAFILEPICT, std::vector<std::uint8_t>(64, 1));
  win::CloseClipboard();
  Send(kWmPaste);
  EXPECT_EQ(Page().Count(), 1);
  EXPECT_EQ(Chain().Count(), 1);
}

TEST_F(CanvasPaste, BadBoardBytesPasteNothingAndResetTheCursor) {
  const std::string bad[] = {
      "not xml at all",
      "<TSelectContList><Items><TContainer><Prop MetaClassName=\"TNoSuchMeta\"/></TContainer></Items></TSelectContList>",
      ReadFixture("bound_line.xml").substr(0, 900),
      "<TSelectContList><Items/></TSelectContList>",
  };
  for (const std::string& bytes : bad) {
    SCOPED_TRACE(bytes.substr(0, 40));
    PutBoardBytes(bytes);
    Send(kWmPaste);
    EXPECT_EQ(Page().Count(), 0);
    EXPECT_EQ(Chain().Count(), 0);
    EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
  }
}

// A few megabytes on the clipboard can describe more objects than any document may hold: such
// a paste stops at the document's limit and pastes nothing.
TEST_F(CanvasPaste, BoardBytesBeyondTheObjectLimitPasteNothing) {
  std::string bytes = "<TSelectContList><Items>";
  for (std::size_t i = 0; i <= TLoadLimits::kMaxContainers; ++i) bytes += "<TContainer/>";
  bytes += "</Items></TSelectContList>";
  PutBoardBytes(bytes);
  Send(kWmPaste);
  EXPECT_EQ(Page().Count(), 0);
  EXPECT_EQ(Chain().Count(), 0);
  EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
}

// The limit is the document's: objects on other pages and inside groups count with the page's
// and the pasted ones, so repeated pastes never build a document that would not open again.
TEST_F(CanvasPaste, PastesStopAtTheDocumentsObjectLimit) {
  TContainer& box = *AddCountingBox({20, 20, 40, 40}).Owner();
  Select({&box});
  Send(kWmCopy);
  // A group of two on this page, the rest of the limit but one on another page.
  auto group = std::make_unique<TContainer>();
  for (int i = 0; i < 2; ++i) group->ChildConts()->Add(std::make_unique<TContainer>());
  Page().Add(std::move(group));
  TContainerList& other = *Document().PageList()->AddPage()->Conts();
  for (std::size_t i = 5; i < TLoadLimits::kMaxContainers; ++i) other.Add(std::make_unique<TContainer>());
  ASSERT_EQ(Document().ContainerCount(), TLoadLimits::kMaxContainers - 1);

  Send(kWmPaste);
  EXPECT_EQ(Page().Count(), 3) << "the last object the document may hold";
  Send(kWmPaste);
  EXPECT_EQ(Page().Count(), 3) << "one more would be past the limit";
  EXPECT_EQ(Document().ContainerCount(), TLoadLimits::kMaxContainers);
  EXPECT_EQ(Chain().Count(), 1);
  EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
}

TEST_F(CanvasPaste, CutCopiesThenDeletesAndSelectAllTakesOnlyItsTwoValues) {
  TContainer& a = *AddCountingBox({20, 20, 40, 40}).Owner();
  AddCountingBox({100, 60, 20, 20});
  Canvas().ChangeCommandType(cmd::Create);
  for (win::LPARAM other : {win::LPARAM{1}, win::LPARAM{-1}, win::LPARAM{2147483646}}) {
    Send(kEmSetSel, 0, other);
    EXPECT_EQ(Document().Selection().Count(), 0) << other;
  }
  Send(kEmSetSel, 0, 2147483647);
  EXPECT_EQ(Document().Selection().Count(), 2);
  EXPECT_EQ(Canvas().CommandType(), cmd::Selected) << "creating was cancelled";
  Send(kEmSetSel, 0, 0);
  EXPECT_EQ(Document().Selection().Count(), 0);

  Select({&a});
  Send(kWmCut);
  EXPECT_EQ(Page().Count(), 1);
  EXPECT_TRUE(TRuvoMetaClipboard::HasData());
  Send(kWmPaste);
  EXPECT_EQ(Page().Count(), 2);
}

}  // namespace
}  // namespace boardctrl::testing
