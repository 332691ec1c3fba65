#include "boardctrl/model/container.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "base/gdip_enum_info.h"
#include "base/line_f.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/screen_object.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::BoardTest;

class Container : public BoardTest {
 protected:
  Container() { DesignData().Formats()->BrushEx()->SetBrushType(zorv::BrushTypeNone); }

  // A group made of the page's containers (they leave the page).
  TContainer& Group() {
    auto group = std::make_unique<TContainer>();
    group->ChildConts()->AddList(Page());
    group->EnsureBounds();
    TContainer& result = *group;
    Page().Add(std::move(group));
    return result;
  }
};

std::unique_ptr<zorv::TZorvPointFList> PointList(std::initializer_list<gp::PointF> points) {
  auto list = std::make_unique<zorv::TZorvPointFList>();
  for (gp::PointF p : points) list->AddPoint(p);
  return list;
}

std::string Wrap(const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TContainerList><Items>" + items + "</Items></TContainerList>";
}

TEST_F(Container, MetaAndGroupRoundTripByteIdentical) {
  TContainer& box = Create("TTestPathMeta", {{10, 10}, {40, 30}});
  box.Prop()->ContName = "box";
  box.Prop()->UrlType = cutWebsite;
  box.Prop()->UrlValueWebsite = "https://example.org/";
  box.LinkPoints()->AddPoint({10, 10});
  box.LinkPoints()->GetPoint(0)->LineContGUIDs()->AddGUID("{line}");
  box.Rotate({25, 20}, 0.5f);
  box.Meta()->AddEraseStroke(*box.Meta()->PaintPoints(), emPolygon, 0);
  Create("TTestLineMeta", {{50, 50}, {60, 55}, {70, 50}});
  Group();
  Create("TTestPointMeta", {{5, 60}});
  const std::string saved = SavePageXml(Page());
  TContainerList copy;
  LoadPageXml(copy, saved);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.GetCont(0)->Meta(), nullptr);
  ASSERT_EQ(copy.GetCont(0)->ChildConts()->Count(), 2);
  const TContainer& loadedBox = *copy.GetCont(0)->ChildConts()->GetCont(0);
  EXPECT_EQ(loadedBox.Meta()->ClassName(), "TTestPathMeta");
  EXPECT_EQ(loadedBox.Prop()->GUID, box.Prop()->GUID);
  EXPECT_EQ(loadedBox.LinkPoints()->GetPoint(0)->LineContGUIDs()->GetItem(0)->GUID, "{line}");
  EXPECT_EQ(loadedBox.Meta()->ExcludePoints()->Count(), 1);
  EXPECT_EQ(SavePageXml(copy), saved);
  EXPECT_NE(saved.find("MetaClassName=\"TTestPathMeta\""), std::string::npos);
}

TEST_F(Container, ContainersThatCannotLoadAreLeftOutWhole) {
  const std::string good =
      "<TContainer><Prop MetaClassName=\"TTestPointMeta\" GUID=\"{a}\"/><Meta/></TContainer>";
  struct Row {
    const char* name;
    std::string items;
    bool keepsGroup = false;
  } rows[] = {
      {"unknown class", "<TContainer><Prop MetaClassName=\"TNoSuchMeta\"/><Meta/></TContainer>"},
      {"base class", "<TContainer><Prop MetaClassName=\"TBaseMeta\"/><Meta/></TContainer>"},
      {"no Meta child", "<TContainer><Prop MetaClassName=\"TTestPathMeta\"/></TContainer>"},
      {"a value that is no integer", "<TContainer><Prop MetaClassName=\"TTestPathMeta\"/>"
                                     "<Meta Alpha=\"x\"/></TContainer>"},
      {"bad child in a group",
       "<TContainer><ChildConts><Items><TContainer><Prop MetaClassName=\"TX\"/><Meta/></TContainer></Items>"
       "</ChildConts></TContainer>",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TContainerList list;
    EXPECT_NO_THROW(LoadPageXml(list, Wrap(good + row.items + good)));
    ASSERT_EQ(list.Count(), row.keepsGroup ? 3 : 2);
    EXPECT_EQ(list.GetCont(0)->Prop()->GUID, "{a}");
    EXPECT_EQ(list.Last()->Prop()->GUID, "{a}");
    if (row.keepsGroup) {
      EXPECT_EQ(list.GetCont(1)->ChildConts()->Count(), 0) << "the group without its bad child";
    }
  }
}

TEST_F(Container, InsertNoneMetaHasNoMetaAndIgnoresItsChild) {
  TContainerList list;
  LoadPageXml(list, Wrap("<TContainer><Prop MetaClassName=\"TInsertNoneMeta\"/><Meta><PaintPoints/></Meta>"
                         "</TContainer><TContainer/>"));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetCont(0)->Meta(), nullptr);
  EXPECT_EQ(list.GetCont(1)->Meta(), nullptr);
  EXPECT_TRUE(list.GetCont(0)->BoundsReady());
}

TEST_F(Container, GroupsNestedTooDeepAreCutAtTheLimit) {
  std::string items = "<TContainer/>";
  for (int i = 0; i < 200; ++i) items = "<TContainer><ChildConts><Items>" + items + "</Items></ChildConts></TContainer>";
  TContainerList list;
  EXPECT_NO_THROW(LoadPageXml(list, Wrap(items)));
  ASSERT_EQ(list.Count(), 1);
  int depth = 1;
  for (const TContainer* group = list.GetCont(0); group->ChildConts()->Count() > 0; ++depth)
    group = group->ChildConts()->GetCont(0);
  EXPECT_EQ(depth, TContainer::kMaxGroupDepth - 1);
}

TEST_F(Container, LineMetasNeverTurn) {
  TContainer& line = Create("TTestLineMeta", {{0, 0}, {40, 0}});
  line.Rotate({0, 0}, 1.0f);
  EXPECT_TRUE(line.Prop()->Degree()->IsZero());
  EXPECT_EQ(line.Meta()->PaintPoints()->LastPoint().X, 40);
}

TEST_F(Container, TurningKeepsDegreesInOneTurnAndMovesTheCentre) {
  TContainer& box = Create("TTestPathMeta", {{10, 10}, {30, 20}});
  box.Rotate({0, 0}, std::numbers::pi_v<float>);
  EXPECT_NEAR(box.GetDegree(), 180, 1e-3);
  EXPECT_NEAR(box.GetLeft(), -30, 1e-3);
  EXPECT_NEAR(box.GetTop(), -20, 1e-3);
  box.Rotate({0, 0}, -1.5f * std::numbers::pi_v<float>);
  EXPECT_NEAR(box.GetDegree(), 270, 1e-3);
}

TEST_F(Container, WidthAndHeightZoomFromTheLeftAndTopEdges) {
  TContainer& box = Create("TTestPathMeta", {{10, 10}, {110, 60}});
  EXPECT_EQ(box.GetWidth(), 100);
  box.SetWidth(0.4f);  // raised to 1
  EXPECT_NEAR(box.GetWidth(), 1, 1e-4);
  EXPECT_NEAR(box.GetLeft(), 10, 1e-4);
  box.SetHeight(100);
  EXPECT_NEAR(box.GetHeight(), 100, 1e-3);
  EXPECT_NEAR(box.GetTop(), 10, 1e-4);
  TContainer& point = Create("TTestPointMeta", {{50, 50}});
  point.SetHeight(20);
  EXPECT_EQ(point.Meta()->GetPenEx()->GetWidth(), 10);
  EXPECT_NEAR(point.RotationCentre.X, 50, 1e-4);
}

TEST_F(Container, GroupsAreHitAndFoundAsAWhole) {
  TContainer& a = Create("TTestPathMeta", {{10, 10}, {30, 30}});
  Create("TTestPathMeta", {{50, 10}, {70, 30}});
  TContainer& group = Group();
  EXPECT_TRUE(group.HitTest({50, 20}, false));
  EXPECT_FALSE(group.HitTest({40, 20}, false));
  EXPECT_EQ(Page().FindContAt({10, 20}), &group);
  EXPECT_EQ(Page().FindByGUID(a.Prop()->GUID), &a);
  EXPECT_EQ(Page().IndexOfGUID(a.Prop()->GUID), -1) << "this list only";
  EXPECT_EQ(group.GetWidth(), 60);
  EXPECT_TRUE(group.IntersectsRect({45, 0, 10, 10}));
}

TEST_F(Container, AGUIDIndexAnswersTheListAsItIsNowWhateverChangedWhileItWasOpen) {
  const auto cont = [](const std::string& guid) {
    auto container = std::make_unique<TContainer>();
    container->Prop()->GUID = guid;
    return container;
  };
  const struct {
    const char* change;
    std::function<void(TContainerList&)> make;
    std::vector<std::pair<std::string, int>> answers;
  } cases[] = {
      {"none", [](TContainerList&) {}, {{"{A}", 0}, {"{B}", 1}, {"{C}", 2}, {"{X}", -1}}},
      {"deleted", [](TContainerList& l) { l.Delete(1); }, {{"{B}", -1}, {"{C}", 1}}},
      {"extracted", [](TContainerList& l) { std::unique_ptr<zorv::TXmlPersistent>(l.Extract(l.GetCont(0))); },
       {{"{A}", -1}, {"{B}", 0}, {"{C}", 1}}},
      {"replaced", [&](TContainerList& l) { l.SetItems(1, cont("{D}").release()); }, {{"{B}", -1}, {"{D}", 1}}},
      {"added", [&](TContainerList& l) { l.Add(cont("{E}")); }, {{"{E}", 3}, {"{C}", 2}}},
      {"inserted", [&](TContainerList& l) { l.Insert(0, cont("{E}")); }, {{"{E}", 0}, {"{A}", 1}, {"{C}", 3}}},
      {"exchanged", [](TContainerList& l) { l.Exchange(0, 2); }, {{"{A}", 2}, {"{C}", 0}, {"{B}", 1}}},
      {"renamed", [](TContainerList& l) { l.GetCont(1)->Prop()->GUID = "{R}"; }, {{"{B}", -1}, {"{R}", 1}}},
      {"cleared", [](TContainerList& l) { l.Clear(); }, {{"{A}", -1}, {"{C}", -1}}},
  };
  for (const auto& c : cases) {
    TContainerList list;
    for (const char* guid : {"{A}", "{B}", "{C}"}) list.Add(cont(guid));
    TContainerList::TGUIDIndexScope index(list);
    ASSERT_EQ(list.IndexOfGUID("{B}"), 1) << c.change;  // the index is built by the first lookup
    c.make(list);
    for (const auto& [guid, expected] : c.answers) {
      EXPECT_EQ(list.IndexOfGUID(guid), expected) << c.change << " " << guid;
      if (expected >= 0) {
        EXPECT_EQ(list.GetCont(expected)->Prop()->GUID, guid) << c.change;
      }
    }
  }

  // A scope opened inside another of the same list leaves the outer one answering.
  TContainerList list;
  list.Add(cont("{A}"));
  TContainerList::TGUIDIndexScope outer(list);
  {
    TContainerList::TGUIDIndexScope inner(list);
    EXPECT_EQ(list.IndexOfGUID("{A}"), 0);
  }
  list.Delete(0);
  EXPECT_EQ(list.IndexOfGUID("{A}"), -1);
}

TEST_F(Container, IndexAtTakesTheTopmostSelectableAndMaySkipSelected) {
  Create("TTestPathMeta", {{10, 10}, {50, 50}});
  TContainer& top = Create("TTestPathMeta", {{20, 20}, {60, 60}});
  EXPECT_EQ(Page().IndexAt({20, 30}, false, false), 1);
  top.Selected = true;
  EXPECT_EQ(Page().IndexAt({20, 30}, true, false), -1) << "the outline of the lower box is not under it";
  EXPECT_EQ(Page().IndexAt({10, 30}, true, false), 0);
  EXPECT_EQ(Page().IndexAt({30, 30}, false, true), 1) << "with fill, inside counts";
  top.Prop()->CanSelect = false;
  EXPECT_EQ(Page().IndexAt({20, 30}, false, false), -1);
  TContainerList empty;
  EXPECT_EQ(empty.IndexAt({0, 0}, false, false), -1);
  const gp::RectF none = empty.GetUnionBounds();
  EXPECT_EQ(none.X + none.Y + none.Width + none.Height, 0);
  const gp::RectF both = Page().GetUnionBounds();
  EXPECT_EQ(both.Width, 50);
}

TEST_F(Container, PenRegionIsThePathWidenedByThePen) {
  TContainer& line = Create("TTestLineMeta", {{10, 32}, {54, 32}});
  line.Meta()->GetPenEx()->SetWidth(10);
  line.UpdateBounds();
  gp::Bitmap hits(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      hits.setPixel(x, y, line.HitTest({x + 0.5f, y + 0.5f}, false) ? 0xFF000000 : 0xFFFFFFFF);
  SavePicture(hits, "pen_region");
  EXPECT_TRUE(Ink(hits, 30, 28));
  EXPECT_TRUE(Ink(hits, 30, 36));
  EXPECT_FALSE(Ink(hits, 30, 25));
  EXPECT_FALSE(Ink(hits, 30, 38));
  EXPECT_TRUE(Ink(hits, 57, 32)) << "round cap";
  // With fill, a line is also hit within its pen widened by 32.
  EXPECT_FALSE(line.HitTest({30, 45}, false));
  EXPECT_TRUE(line.HitTest({30, 45}, true));
  EXPECT_FALSE(line.HitTest({30, 56}, true));
}

TEST_F(Container, HiddenContainersAreNotDrawnAndSelectedOnesGetAnOutline) {
  TContainer& box = Create("TTestPathMeta", {{10, 10}, {30, 30}});
  box.Rotate({20, 20}, std::numbers::pi_v<float> / 4);
  EXPECT_TRUE(Ink(Render(box, 48, 48), 20, 6)) << "the turned corner";
  gp::Bitmap outlined = Render(box, 48, 48, kPaintDraw | kPaintSelectedOutline);
  SavePicture(outlined, "selected_outline");
  EXPECT_TRUE(Ink(outlined, 20, 5)) << "the outline of the bounding quadrilateral";
  box.Prop()->NeedHide = true;
  EXPECT_FALSE(Ink(Render(box, 48, 48), 20, 6));
}

TEST_F(Container, GeometryThatIsNoNumberLeavesOnlyItsContainerUndrawnAndUnhit) {
  TContainer& broken = Create("TTestPathMeta", {{10, 10}, {20, 20}});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  broken.Meta()->PaintPoints()->SetPointAt(0, {nan, nan});
  broken.Prop()->Degree()->SetRadian(1);
  broken.UpdateBounds();
  Create("TTestPathMeta", {{30, 30}, {50, 50}});
  const gp::Bitmap page = Render(Page(), 64, 64);
  EXPECT_TRUE(Ink(page, 30, 40));
  // Nor is it hit, while the rest of the page is.
  TContainer& line = Create("TTestLineMeta", {{0, 60}, {10, 60}});
  line.Meta()->PaintPoints()->SetPointAt(0, {nan, nan});
  line.Prop()->Degree()->SetRadian(1);
  line.UpdateBounds();
  for (bool includeFill : {false, true}) {
    EXPECT_FALSE(broken.HitTest({15, 15}, includeFill));
    EXPECT_FALSE(line.HitTest({5, 60}, includeFill));
    EXPECT_EQ(Page().IndexAt({30, 40}, false, includeFill), 1) << "its outline";
    EXPECT_EQ(Page().IndexAt({5, 5}, false, includeFill), -1);
  }
  EXPECT_FALSE(line.IntersectsRect({0, 50, 20, 20}));
}

TEST_F(Container, GroupAlphaReadsAnExistingChild) {
  TContainerList list;
  LoadPageXml(list, Wrap("<TContainer><ChildConts><Items><TContainer><Prop MetaClassName=\"TTestPointMeta\"/>"
                         "<Meta><PenEx><Brush SolidColor=\"-2147483648\"/></PenEx></Meta></TContainer></Items>"
                         "</ChildConts></TContainer><TContainer/>"));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetCont(0)->GetAlpha(), 128) << "a group of one child from a document";
  EXPECT_EQ(list.GetCont(1)->GetAlpha(), 255) << "an empty group";
  Create("TTestPathMeta", {{0, 0}, {5, 5}}).SetAlpha(10);
  Create("TTestPathMeta", {{0, 0}, {5, 5}}).SetAlpha(20);
  EXPECT_EQ(Group().GetAlpha(), 20) << "the second child";
}

TEST_F(Container, InnerOpHandlesGiveCodesAndCursors) {
  TContainer& box = Create("TTestPathMeta", {{20, 20}, {60, 40}});
  struct Row {
    bool zoom, x, y;
    gp::PointF at;
    int code, cursor;
  } rows[] = {
      {true, false, false, {20, 20}, 0, vcl::crSizeNWSE}, {true, false, false, {67, 13}, 1, vcl::crSizeNESW},
      {true, false, false, {60, 40}, 2, vcl::crSizeNWSE}, {true, false, false, {12, 48}, 3, vcl::crSizeNESW},
      {true, false, false, {69, 20}, -1, 0},              {false, true, true, {40, 30}, 4, vcl::crSizeAll},
      {false, true, false, {40, 30}, 4, vcl::crSizeWE},   {false, false, true, {48, 38}, 4, vcl::crSizeNS},
      {false, false, false, {40, 30}, -1, 0},             {false, false, false, {20, 20}, -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.at.X) + "," + ::testing::PrintToString(row.at.Y));
    box.InnerOp()->CanZoom = row.zoom;
    box.InnerOp()->CanOffsetX = row.x;
    box.InnerOp()->CanOffsetY = row.y;
    int code = 99;
    TContainer* hit = nullptr;
    EXPECT_EQ(box.HitInnerOpPoint(row.at.X, row.at.Y, code, hit), row.cursor);
    EXPECT_EQ(code, row.code);
    EXPECT_EQ(hit, row.code >= 0 ? &box : nullptr);
  }
}

TEST_F(Container, AddListHandsContainersOverOnlyBetweenOwningLists) {
  TContainer& a = Create("TTestPathMeta", {{10, 10}, {20, 20}});
  TContainer& b = Create("TTestPathMeta", {{30, 30}, {40, 40}});
  TContainerList named;
  named.SetOwnsObjects(false);
  named.AddList(Page());
  ASSERT_EQ(named.Count(), 2);
  EXPECT_EQ(named.GetCont(1), &b);
  EXPECT_EQ(Page().Count(), 2) << "the page still owns them";
  TContainerList owner;
  owner.AddList(Page());
  EXPECT_EQ(owner.Count(), 2);
  EXPECT_EQ(Page().Count(), 0) << "handed over";
  owner.AddList(owner);
  EXPECT_EQ(owner.Count(), 2) << "itself: nothing";
  EXPECT_EQ(owner.GetCont(0), &a);
}

// A list's revision changes with each container that joins it and each of its containers that
// takes a meta of another class, and no two lists share one: what a walk of the page found of
// its objects' kinds holds while it stays.
TEST_F(Container, TheRevisionChangesWhenAContainerJoinsOrTakesAnotherMetaClass) {
  const std::uint64_t empty = Page().Revision();
  const TContainerList other;
  EXPECT_NE(other.Revision(), empty);
  TContainer& a = Create("TTestPathMeta", {{10, 10}, {20, 20}});
  const std::uint64_t one = Page().Revision();
  EXPECT_NE(one, empty) << "a container joined";
  a.SetMetaClass(a.Meta()->MetaClass());
  EXPECT_EQ(Page().Revision(), one) << "the same class";
  a.SetMetaClass(TNormalPenMeta::MetaClassInfo());
  EXPECT_NE(Page().Revision(), one) << "another class";
  const std::uint64_t changed = Page().Revision();
  TContainer loose;
  loose.SetMetaClass(TNormalPenMeta::MetaClassInfo());
  EXPECT_EQ(Page().Revision(), changed) << "a container of no list";
}

// A group given back an earlier state of itself keeps its child objects (undo records hold
// them); a state with other children replaces them.
TEST_F(Container, AssignKeepsChildrenOfTheSameGUIDsAndReplacesOthers) {
  TContainer& a = Create("TTestPathMeta", {{10, 10}, {20, 20}});
  TContainer& b = Create("TTestPathMeta", {{30, 30}, {40, 40}});
  TContainer& group = Group();
  std::unique_ptr<zorv::TXmlPersistent> earlier = group.Clone();
  group.SetAlpha(40);
  group.Assign(earlier.get());
  ASSERT_EQ(group.ChildConts()->Count(), 2);
  EXPECT_EQ(group.ChildConts()->GetCont(0), &a);
  EXPECT_EQ(group.ChildConts()->GetCont(1), &b);
  EXPECT_EQ(a.GetAlpha(), 255) << "the state is the earlier one";

  const std::string first = a.Prop()->GUID, second = b.Prop()->GUID;
  auto& other = static_cast<TContainer&>(*earlier);
  other.ChildConts()->Exchange(0, 1);
  EXPECT_FALSE(group.ChildConts()->SameGUIDs(*other.ChildConts()));
  group.Assign(&other);  // another order: copies in that order
  ASSERT_EQ(group.ChildConts()->Count(), 2);
  EXPECT_EQ(group.ChildConts()->GetCont(0)->Prop()->GUID, second);
  EXPECT_EQ(group.ChildConts()->GetCont(1)->Prop()->GUID, first);
}

TEST_F(Container, GUIDListsAndLinkPoints) {
  TGUIDObjList guids;
  EXPECT_EQ(guids.AddGUID("{a}"), 0);
  EXPECT_EQ(guids.AddGUID("{b}"), 1);
  EXPECT_EQ(guids.AddGUID("{a}"), 0);
  EXPECT_EQ(guids.Count(), 2);
  EXPECT_EQ(guids.IndexOfGUID("{A}"), -1) << "exact";
  TContainer& box = Create("TTestPathMeta", {{20, 20}, {60, 40}});
  box.LinkPoints()->AddPoint({20, 20});
  box.LinkPoints()->AddPoint({24, 20});
  TRuvoLinkPoint* second = box.LinkPoints()->GetPoint(1);
  EXPECT_NE(second->GUID, box.LinkPoints()->GetPoint(0)->GUID);
  EXPECT_EQ(Page().FindLinkPointAt({22, 20}), second) << "the last box wins";
  EXPECT_EQ(Page().FindLinkPointAt({40, 40}), nullptr);
  std::string lower = second->GUID;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(Page().FindLinkPointByGUID(lower), second);
  EXPECT_EQ(DesignData().FindLinkPointByGUID(second->GUID), second) << "through the events";
  box.Offset(10, 0);
  EXPECT_EQ(second->GetX(), 34);
  // The older form of the attached lines.
  TRuvoLinkPoint old;
  platform::XmlDocument doc;
  doc.LoadFromString("<P X=\"1\"><LineConts><Items><TStrObj StrValue=\"{x}\"/><TStrObj StrValue=\"{x}\"/>"
                     "<TStrObj StrValue=\"{y}\"/></Items></LineConts></P>");
  old.LoadFromXmlNode(doc.Root());
  EXPECT_EQ(old.LineContGUIDs()->Count(), 2);
}

TEST_F(Container, LinkFileNamesAreKeptRelativeToTheDocument) {
  platform::testing::TestFolder folder{"links"};
  const std::string doc = (folder.path() / "lesson.rvb").string();
  const std::string linked = (folder.path() / "sheet.pdf").string();
  TContainer& box = Create("TTestPathMeta", {{0, 0}, {5, 5}});
  box.Prop()->UrlType = cutFileName;
  box.Prop()->UrlValueFileName = linked;
  DesignData().DocFileName = doc;
  const std::string saved = SavePageXml(Page());
  EXPECT_NE(saved.find("UrlValueFileName=\"sheet.pdf\""), std::string::npos);
  EXPECT_EQ(box.Prop()->UrlValueFileName, linked) << "restored after the save";
  TContainerList copy;
  LoadPageXml(copy, saved);
  EXPECT_EQ(copy.GetCont(0)->Prop()->UrlValueFileName, linked);

  DesignData().DocFileName.clear();
  const std::string unchanged = SavePageXml(Page());
  EXPECT_NE(unchanged.find("UrlValueFileName=\"" + linked + "\""), std::string::npos);
}

TEST_F(Container, PenStrokesAndDependantsGoThroughTheDesignData) {
  TContainer& box = Create("TTestPathMeta", {{0, 0}, {5, 5}});
  EXPECT_FALSE(box.IsPenStroke(nullptr)) << "no kind query answers a pen stroke";
  EXPECT_EQ(DesignData().FindContByGUID(box.Prop()->GUID), &box);
  SetCurrentPage(1);
  EXPECT_EQ(DesignData().FindContByGUID(box.Prop()->GUID), nullptr) << "the second page";
}

TEST_F(Container, SelectionsMoveWithoutLockedOnesAndDragConstructionsOnlyAlone) {
  TContainer& free = Create("TTestPathMeta", {{10, 10}, {20, 20}});
  TContainer& locked = Create("TTestPathMeta", {{30, 10}, {40, 20}});
  locked.Prop()->Locked = true;
  Create("TTestPathMeta", {{50, 10}, {60, 20}});
  TContainer& construction = Group();  // the three above, as one construction
  construction.ConstructionFlag = true;
  TContainer& other = Create("TTestPathMeta", {{10, 40}, {20, 50}});
  Offset({&construction, &other}, 5, 0, true);
  EXPECT_EQ(construction.GetLeft(), 10) << "a construction is dragged only alone";
  EXPECT_EQ(other.GetLeft(), 15);
  Offset({&construction}, 5, 0, true);
  EXPECT_EQ(construction.GetLeft(), 15);
  Offset({&construction, &other}, 0, 5);
  EXPECT_EQ(construction.GetTop(), 15) << "outside a drag it moves along";
  Offset({&free, &locked}, 1, 0);
  EXPECT_EQ(free.GetLeft(), 16);
  EXPECT_EQ(locked.GetLeft(), 35) << "locked";
}

TEST_F(Container, DrawnByMouseWrappedTurnedZoomedErasedAndReloaded) {
  SetCommandType("TTestPathMeta", testing::TToolKind::Shape);
  DesignData().Formats()->BrushEx()->SetBrushType(gp::BrushTypeSolidColor);
  DesignData().Formats()->BrushEx()->SetSolidColor(0xFF2060C0);
  Mouse().Press({20, 20});
  Mouse().Move({60, 40});
  gp::Bitmap preview(96, 96);
  {
    gp::Graphics graphics(preview);
    graphics.clear(0xFFFFFFFF);
    DrawCreationPreview(graphics);
  }
  EXPECT_TRUE(Ink(preview, 20, 30)) << "the creation preview strokes the path";
  TContainer* box = Mouse().Release({60, 40}).Container;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->AddUndo, nullptr);
  EXPECT_EQ(box->GetWidth(), 40);
  // Wrapped into a group, turned, zoomed interactively and erased.
  TContainer& group = Group();
  group.Rotate({40, 30}, std::numbers::pi_v<float> / 2);
  const zorv::TZorvLineF top({0, 10}, {100, 10});
  group.ZoomBy(&top, nullptr, 2, 1, true);
  group.ZoomBy(&top, nullptr, 1.5f, 1, true);
  group.ZoomBy(&top, nullptr, 1.5f, 1, false);
  EXPECT_NEAR(group.GetHeight(), 60, 1e-3) << "1.5 times the turned box's 40";
  box->Meta()->AddEraseStroke(*PointList({{40, 40}, {40, 45}}), emPen, 6);
  group.UpdateBounds();
  const gp::Bitmap before = Render(Page(), 96, 96);
  SavePicture(before, "lifecycle");
  EXPECT_FALSE(Ink(before, 40, 42)) << "erased";
  EXPECT_TRUE(Ink(before, 40, 60));
  const std::string saved = SavePageXml(Page());
  TContainerList copy;
  LoadPageXml(copy, saved);
  EXPECT_EQ(SavePageXml(copy), saved);
  const gp::Bitmap after = Render(copy, 96, 96);
  int differing = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) differing += before.pixel(x, y) != after.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace boardctrl
