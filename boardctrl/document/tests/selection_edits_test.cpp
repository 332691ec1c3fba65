#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>

#include "base/line_f.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/ui/media_frames.h"
#include "document_fixture.h"
#include "platform/vcl/forms.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::DocumentTest;

class SelectionEdits : public DocumentTest {
 public:
  SelectionEdits() {
    RegisterFrameMetas();
    top_.SetPointsF({0, 0}, {400, 0});
    left_.SetPointsF({0, 0}, {0, 400});
  }
  TReUndoChain& Chain() { return *Doc().ReUndoChain(); }
  static std::vector<std::string> GUIDs(std::initializer_list<TContainer*> containers) {
    std::vector<std::string> guids;
    for (TContainer* c : containers) guids.push_back(c->Prop()->GUID);
    return guids;
  }
  // A group made straight on the page, as a document file holds one.
  TContainer& Group(std::initializer_list<TContainer*> children) {
    auto* group = new TContainer();
    for (TContainer* child : children) group->ChildConts()->Add(Conts().Extract(child));
    Conts().Add(group);
    group->EnsureBounds();
    return *group;
  }
  // A construction: a group whose own flag says it is built from other objects.
  TContainer& Construction(float x, float y) {
    TContainer& built = Group({&Box(x, y)});
    built.ConstructionFlag = true;
    return built;
  }
  // A stretch drag as the canvas runs it: live steps from the top and left edges of the page,
  // then the call that ends it with the last rates.
  void Stretch(std::initializer_list<gp::PointF> rates) {
    gp::PointF last{1, 1};
    for (gp::PointF rate : rates) {
      Doc().ZoomSelection(&top_, &left_, rate.Y, rate.X, true);
      last = rate;
    }
    Doc().ZoomSelection(&top_, &left_, last.Y, last.X, false);
  }
  static void ExpectSame(const Snapshot& actual, const Snapshot& expected) {
    EXPECT_EQ(actual.pages, expected.pages);
    EXPECT_EQ(actual.selection, expected.selection);
  }
  void Redo() {
    const int position = Chain().Position();
    ASSERT_LT(position + 1, Chain().Count()) << "a record to redo";
    Chain().Redo();
    ASSERT_EQ(Chain().Position(), position + 1);
  }

 private:
  zorv::TZorvLineF top_, left_;
};

// Every edit of the selection: one record, undone and redone through the chain, the pages and
// the selection back exactly each way.
TEST_F(SelectionEdits, EveryEditIsOneUndoStepThroughTheChain) {
  using Edit = std::function<void(SelectionEdits&)>;
  struct Row {
    const char* name;
    Edit setUp;  // builds the page and the selection
    Edit edit;
    const char* record;
    std::uint16_t flags;  // of the edit's last notice
  } rows[] = {
      {"delete",
       [](SelectionEdits& t) {
         TContainer& a = t.Box(10, 10);
         TContainer& locked = t.Box(40, 10);
         locked.Prop()->Locked = true;
         t.Box(70, 10);
         TContainer& d = t.Box(100, 10);
         t.Select({&d, &locked, &a});
       },
       [](SelectionEdits& t) { t.Doc().DeleteSelection(); }, "TContReUndoDelete", 129},
      {"group",
       [](SelectionEdits& t) {
         TContainer& a = t.Box(10, 10);
         t.Box(40, 10);
         TContainer& c = t.Box(70, 10);
         TContainer& locked = t.Box(100, 10);
         locked.Prop()->Locked = true;
         t.Select({&c, &locked, &a});
       },
       [](SelectionEdits& t) { t.Doc().GroupSelection(); }, "TContReUndoGroup", 128},
      {"ungroup",
       [](SelectionEdits& t) {
         t.Box(10, 10);
         TContainer& group = t.Group({&t.Box(40, 10), &t.Box(70, 10), &t.Box(100, 10)});
         t.Box(130, 10);
         t.Conts().Move(t.Conts().IndexOf(&group), 1);
         t.Select({&group});
       },
       [](SelectionEdits& t) { t.Doc().UngroupSelection(); }, "TContReUndoUngroup", 128},
      {"lock",
       [](SelectionEdits& t) {
         TContainer& a = t.Box(10, 10);
         TContainer& locked = t.Box(40, 10);
         locked.Prop()->Locked = true;
         t.Select({&a, &locked});
       },
       [](SelectionEdits& t) { t.Doc().LockSelection(); }, "TContReUndoLock", 128},
      {"unlock",
       [](SelectionEdits& t) {
         TContainer& a = t.Box(10, 10);
         TContainer& locked = t.Box(40, 10);
         locked.Prop()->Locked = true;
         t.Select({&a, &locked});
       },
       [](SelectionEdits& t) { t.Doc().UnlockSelection(); }, "TContReUndoUnlock", 128},
      {"alpha",
       [](SelectionEdits& t) {
         TContainer& a = t.Box(10, 10);
         TContainer& locked = t.Box(40, 10);
         locked.Prop()->Locked = true;
         t.Select({&a, &locked, &t.Group({&t.Box(70, 10), &t.Box(100, 10)})});
       },
       [](SelectionEdits& t) { t.Doc().SetSelectionAlpha(96); }, "TContReUndoAll", 128},
      {"offset",
       [](SelectionEdits& t) {
         TContainer& a = t.Box(10, 10);
         TContainer& locked = t.Box(40, 10);
         locked.Prop()->Locked = true;
         t.Select({&a, &locked, &t.Construction(70, 10)});
       },
       [](SelectionEdits& t) {
         t.Doc().OffsetSelection(true, 3, 2);
         t.Doc().OffsetSelection(true, 5, -7);
         t.Doc().OffsetSelection(false, 8, -5);
       },
       "TContReUndoOffset", 128},
      {"offset of a construction alone",
       [](SelectionEdits& t) {
         t.Box(10, 10);
         t.Select({&t.Construction(70, 10)});
       },
       [](SelectionEdits& t) {
         t.Doc().OffsetSelection(true, 3, 2);
         t.Doc().OffsetSelection(false, 3, 2);
       },
       "TContReUndoOffset", 128},
      // Boxes about their common centre: turning moves no point, so no rounding shows.
      {"rotate",
       [](SelectionEdits& t) {
         TContainer& a = t.Box(10, 10, 20);
         TContainer& b = t.Box(15, 15, 10);
         TContainer& locked = t.Box(70, 10);
         locked.Prop()->Locked = true;
         t.Select({&a, &b, &locked, &t.Construction(100, 10)});
       },
       [](SelectionEdits& t) {
         const gp::PointF centre{20, 20};
         const float quarter = std::numbers::pi_v<float> / 4;
         t.Doc().RotateSelection(centre, true, quarter);
         t.Doc().RotateSelection(centre, true, quarter);
         t.Doc().RotateSelection(centre, false, 2 * quarter);
       },
       "TContReUndoRotate", 128},
      {"zoom",
       [](SelectionEdits& t) {
         TContainer& a = t.Box(10, 10);
         TContainer& locked = t.Box(40, 10);
         locked.Prop()->Locked = true;
         t.Select({&a, &locked, &t.Construction(70, 10), &t.Group({&t.Box(100, 10), &t.Box(130, 10)})});
       },
       [](SelectionEdits& t) { t.Stretch({{1.5f, 1.25f}, {2, 0.5f}}); }, "TContReUndoAll", 128},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    row.setUp(*this);
    const Snapshot before = Snap();
    TakeChanges();
    row.edit(*this);
    ASSERT_EQ(Chain().Count(), 1) << "one record";
    EXPECT_EQ(Chain().Position(), 0);
    EXPECT_EQ(Chain().Current()->ClassName(), row.record);
    const std::vector<Change> changes = TakeChanges();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), (Change{row.flags, -1}));
    const Snapshot after = Snap();
    ASSERT_NE(after.pages, before.pages) << "the edit changed the page";
    EXPECT_EQ(Chain().Current()->SelsBefore()->Count(), static_cast<int>(before.selection.size()));
    EXPECT_EQ(Chain().Current()->SelsAfter()->Count(), static_cast<int>(after.selection.size()));

    for (int pass = 0; pass < 2; ++pass) {
      Chain().Undo();
      ExpectSame(Snap(), before);
      Redo();
      ExpectSame(Snap(), after);
    }
  }
}

// Under NoUndo (the annotation overlay) every edit still changes the page and records nothing.
TEST_F(SelectionEdits, WithoutUndoTheEditsRecordNothing) {
  Doc().NoUndo = true;
  TContainer& a = Box(10, 10);
  TContainer& b = Box(40, 10);
  Select({&a, &b});
  Doc().SetSelectionAlpha(64);
  EXPECT_EQ(a.GetAlpha(), 64);
  EXPECT_EQ(b.GetAlpha(), 64);
  Doc().OffsetSelection(true, 4, 4);
  Doc().OffsetSelection(false, 4, 4);
  EXPECT_EQ(a.GetLeft(), 14);
  Doc().RotateSelection({30, 20}, true, 0.5f);
  Doc().RotateSelection({30, 20}, false, 0.5f);
  EXPECT_NE(a.GetDegree(), 0);
  Stretch({{2, 2}});
  EXPECT_EQ(Doc().ZoomSnapshot(), nullptr);
  Doc().LockSelection();
  EXPECT_TRUE(a.Prop()->Locked);
  Doc().UnlockSelection();
  Doc().GroupSelection();
  ASSERT_EQ(Conts().Count(), 1);
  Doc().UngroupSelection();
  EXPECT_EQ(Conts().Count(), 2);
  EXPECT_EQ(Chain().Count(), 0);
}

// Deleting without undo takes only the selected unlocked containers; locked and unselected
// ones stay, containers the deleted ones own are hidden, a media frame is closed.
TEST_F(SelectionEdits, DeleteWithoutUndoTakesOnlyTheSelection) {
  Doc().NoUndo = true;
  TContainer& a = Box(10, 10);
  TContainer& locked = Box(40, 10);
  locked.Prop()->Locked = true;
  TContainer& kept = Box(70, 10);
  TContainer& dependant = Box(100, 10);
  auto owned = std::make_unique<TOwnedCont>();
  owned->GUID = dependant.Prop()->GUID;
  a.Meta()->OwnedConts()->Add(std::move(owned));
  TContainer& gif = Add("TGifMeta", {{10, 100}, {60, 150}});
  Doc().HotIndex = 2;
  Select({&a, &locked, &gif});
  Doc().DeleteSelection();
  EXPECT_EQ(Conts().Count(), 3);
  EXPECT_GE(Conts().IndexOf(&locked), 0);
  EXPECT_GE(Conts().IndexOf(&kept), 0);
  EXPECT_TRUE(dependant.Prop()->NeedHide);
  EXPECT_FALSE(dependant.Prop()->CanSelect);
  EXPECT_EQ(Doc().Selection().Count(), 0);
  EXPECT_FALSE(locked.Selected);
  EXPECT_EQ(Doc().HotIndex, -2);
  EXPECT_EQ(TakeChanges().back(), (Change{129, -1}));
  EXPECT_EQ(Chain().Count(), 0);

  // Nothing unlocked selected: nothing at all.
  Select({&locked});
  Doc().DeleteSelection();
  EXPECT_EQ(Conts().Count(), 3);
  EXPECT_TRUE(TakeChanges().empty());
}

TEST_F(SelectionEdits, DeleteClosesAMediaFrameAndUndoShowsTheOwnedContainersAgain) {
  TContainer& a = Box(10, 10);
  TContainer& dependant = Box(100, 10);
  auto owned = std::make_unique<TOwnedCont>();
  owned->GUID = dependant.Prop()->GUID;
  a.Meta()->OwnedConts()->Add(std::move(owned));
  TContainer& gif = Add("TGifMeta", {{10, 100}, {60, 150}});
  auto* frame = static_cast<TBaseMetaFrame*>(dynamic_cast<TBaseFrameMeta&>(*gif.Meta()).Frame());
  ASSERT_NE(frame, nullptr);
  frame->Show();
  Select({&a, &gif});
  Doc().DeleteSelection();
  EXPECT_FALSE(frame->Visible());
  EXPECT_TRUE(dependant.Prop()->NeedHide);
  Chain().Undo();
  EXPECT_FALSE(dependant.Prop()->NeedHide);
  EXPECT_EQ(Conts().Count(), 3);
}

// Another pen's selection and the eraser's list never keep a container the delete took.
TEST_F(SelectionEdits, DeleteForgetsTheContainersInEveryPensSelection) {
  Doc().NoUndo = true;
  TContainer& a = Box(10, 10);
  TContainer& b = Box(40, 10);
  TSelectContList& other = *Doc().Selections()->FindByPenId(1);
  other.AddCont(&a);
  other.AddCont(&b);
  Select({&a});
  Doc().DeleteSelection();
  ASSERT_EQ(other.Count(), 1);
  EXPECT_EQ(other.GetCont(0), &b);
  other.Clear();
}

TEST_F(SelectionEdits, ConstructionsMoveAndStretchOnlyAloneAndNeverTurn) {
  TContainer& box = Box(10, 10);
  TContainer& built = Construction(60, 10);
  const float left = built.GetLeft(), width = built.GetWidth();
  Select({&box, &built});
  Doc().OffsetSelection(true, 10, 0);
  EXPECT_EQ(box.GetLeft(), 20);
  EXPECT_EQ(built.GetLeft(), left);
  Stretch({{2, 1}});
  EXPECT_EQ(built.GetWidth(), width);
  Doc().RotateSelection({40, 20}, true, 0.5f);
  EXPECT_EQ(built.GetDegree(), 0);

  Select({&built});
  Doc().OffsetSelection(true, 10, 0);
  EXPECT_EQ(built.GetLeft(), left + 10);
  Stretch({{2, 1}});
  EXPECT_GT(built.GetWidth(), width);
  Doc().RotateSelection({40, 20}, true, 0.5f);
  EXPECT_EQ(built.GetDegree(), 0);
}

// An offset record, as a document file holds it, moves a construction only when it is the
// record's one container: beside others the drag left it where it was.
TEST_F(SelectionEdits, AnOffsetRecordMovesAConstructionOnlyAlone) {
  TContainer& box = Box(10, 10);
  TContainer& built = Construction(60, 10);
  const float boxLeft = box.GetLeft(), builtLeft = built.GetLeft();
  for (bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "alone" : "beside a box");
    auto* record = Record<TContReUndoOffset>();
    record->OffsetX = 5;
    if (!alone) NameCont(*record->Conts(), &box);
    NameCont(*record->Conts(), &built);
    record->Redo();
    EXPECT_EQ(box.GetLeft(), alone ? boxLeft : boxLeft + 5);
    EXPECT_EQ(built.GetLeft(), alone ? builtLeft + 5 : builtLeft);
    record->Undo();
    EXPECT_EQ(box.GetLeft(), boxLeft);
    EXPECT_EQ(built.GetLeft(), builtLeft);
  }
}

// Constructions follow what they are built on through a move and a turn, and through undoing
// and redoing each: three straight lines, each extending the one before beyond its end by its
// own length (100), and the radius of a circle.
TEST_F(SelectionEdits, ConstructionsFollowTheirOwnersThroughUndoAndRedo) {
  std::string xml = "<TContainerList><Items>";
  for (int k = 0; k < 3; ++k) {
    xml += "<TContainer><Prop GUID=\"{L" + std::to_string(k) + "}\" MetaClassName=\"TBeelineMeta\"/><Meta";
    if (k > 0) xml += " BeelineType=\"bteLineExtLine\" ExtLineOwnerContGUID=\"{L" + std::to_string(k - 1) + "}\"";
    xml += "><OwnedConts><Items>";
    if (k < 2) xml += "<TOwnedCont GUID=\"{L" + std::to_string(k + 1) + "}\" Mode=\"omeLineExtLineEnd\"/>";
    // (0, 0) - (100, 0), as 12-byte records
    xml += "</Items></OwnedConts><PaintPoints>AAAAAAAAAAAAAAAAAADIQgAAAAAAAAAA</PaintPoints></Meta></TContainer>";
  }
  // A circle about (300, 100) of radius 40, and its radius at 0 radians.
  xml +=
      "<TContainer><Prop GUID=\"{C}\" MetaClassName=\"TCircleMeta\"/><Meta><OwnedConts><Items>"
      "<TOwnedCont GUID=\"{R}\" Mode=\"omeCircleRadius\"/></Items></OwnedConts>"
      "<PaintPoints>AACCQwAAcEIAAAAAAACqQwAADEMAAAAA</PaintPoints></Meta></TContainer>"
      "<TContainer><Prop GUID=\"{R}\" MetaClassName=\"TBeelineMeta\"/><Meta BeelineType=\"bteCircleRadiusLine\" "
      "RadiusContGUID=\"{C}\" RadiusRadian=\"0\"><OwnedConts><Items/></OwnedConts>"
      "<PaintPoints>AAAAAAAAAAAAAAAAAACAPwAAgD8AAAAA</PaintPoints></Meta></TContainer>";
  LoadPageXml(Conts(), xml + "</Items></TContainerList>");
  Doc().RebindLines(false);
  const auto ends = [&](const std::string& guid) {
    const TShapePointList& points = *Conts().FindByGUID(guid)->Meta()->PaintPoints();
    return std::pair{points.FirstPoint(), points.LastPoint()};
  };
  const auto expectBuilt = [&](const char* when) {
    SCOPED_TRACE(when);
    for (int k = 1; k < 3; ++k) {
      const auto [ownerFirst, ownerLast] = ends("{L" + std::to_string(k - 1) + "}");
      const auto [from, to] = ends("{L" + std::to_string(k) + "}");
      EXPECT_NEAR(from.X, ownerLast.X, 0.01f) << k;
      EXPECT_NEAR(from.Y, ownerLast.Y, 0.01f) << k;
      // On, and of the length of, the owner's line carried on beyond its end.
      EXPECT_NEAR(to.X, ownerLast.X + (ownerLast.X - ownerFirst.X), 0.05f) << k;
      EXPECT_NEAR(to.Y, ownerLast.Y + (ownerLast.Y - ownerFirst.Y), 0.05f) << k;
    }
    const auto [corner, opposite] = ends("{C}");
    const gp::PointF centre{(corner.X + opposite.X) / 2, (corner.Y + opposite.Y) / 2};
    const auto [from, to] = ends("{R}");
    EXPECT_NEAR(from.X, centre.X, 0.05f) << "the radius starts at the centre";
    EXPECT_NEAR(from.Y, centre.Y, 0.05f) << "the radius starts at the centre";
    EXPECT_NEAR(std::hypot(to.X - from.X, to.Y - from.Y), 40, 0.05f);
  };
  expectBuilt("as loaded");
  ASSERT_NEAR(ends("{L2}").second.X, 300, 0.05f);
  ASSERT_NEAR(ends("{R}").first.X, 300, 0.05f);

  using Edit = std::function<void(SelectionEdits&)>;
  const struct {
    const char* name;
    const char* owner;
    const char* dependant;  // whose end moves with the owner
    Edit edit;
  } rows[] = {
      {"a move of the first line", "{L0}", "{L2}",
       [](SelectionEdits& t) {
         t.Doc().OffsetSelection(true, 30, 40);
         t.Doc().OffsetSelection(false, 30, 40);
       }},
      {"a turn of the circle", "{C}", "{R}",
       [](SelectionEdits& t) {
         t.Doc().RotateSelection({0, 0}, true, 0.5f);
         t.Doc().RotateSelection({0, 0}, false, 0.5f);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const gp::PointF before = ends(row.dependant).second;
    Select({Conts().FindByGUID(row.owner)});
    row.edit(*this);
    const gp::PointF after = ends(row.dependant).second;
    EXPECT_GT(std::hypot(after.X - before.X, after.Y - before.Y), 10) << "the dependant moved";
    expectBuilt("after the edit");
    Chain().Undo();
    expectBuilt("undone");
    EXPECT_NEAR(ends(row.dependant).second.X, before.X, 0.05f);
    EXPECT_NEAR(ends(row.dependant).second.Y, before.Y, 0.05f);
    Redo();
    expectBuilt("redone");
    EXPECT_NEAR(ends(row.dependant).second.X, after.X, 0.05f);
    EXPECT_NEAR(ends(row.dependant).second.Y, after.Y, 0.05f);
  }
}

// The first live step of a stretch keeps copies of what it stretches; the end of the drag
// moves them into its record, so undoing restores the geometry.
TEST_F(SelectionEdits, AStretchKeepsWhatItStartedFromForItsRecord) {
  TContainer& a = Box(10, 10);
  const std::string before = Snap().pages;
  Select({&a});
  Doc().ZoomSelection(nullptr, nullptr, 1, 1, false);  // no live step: no geometry change
  Chain().Clear();

  zorv::TZorvLineF top, left;
  top.SetPointsF({0, 0}, {400, 0});
  left.SetPointsF({0, 0}, {0, 400});
  Doc().ZoomSelection(&top, &left, 2, 2, true);
  ASSERT_NE(Doc().ZoomSnapshot(), nullptr);
  ASSERT_EQ(Doc().ZoomSnapshot()->Count(), 1);
  EXPECT_EQ(Doc().ZoomSnapshot()->GetCont(0)->GetWidth(), 20);
  Doc().ZoomSelection(&top, &left, 3, 3, true);
  EXPECT_EQ(a.GetWidth(), 60) << "each step from where the drag began";
  EXPECT_EQ(Doc().ZoomSnapshot()->GetCont(0)->GetWidth(), 20);
  Doc().ZoomSelection(&top, &left, 3, 3, false);
  EXPECT_EQ(a.GetWidth(), 60) << "the end keeps the last step";
  EXPECT_EQ(Doc().ZoomSnapshot(), nullptr);
  Chain().Undo();
  EXPECT_EQ(Snap().pages, before);

  // A drag left without its end (the pointer let go where it was pressed) leaves a snapshot;
  // the next drag of other containers takes its own.
  TContainer& b = Box(100, 10);
  const std::string withB = Snap().pages;
  Select({&a});
  Doc().ZoomSelection(&top, &left, 1, 1, true);
  Select({&b});
  Stretch({{2, 2}});
  Chain().Undo();
  EXPECT_EQ(Snap().pages, withB);
}

// A group's record copies the whole group: undone, its children are back where they were.
TEST_F(SelectionEdits, AGroupIsStretchedAndFadedBackByUndo) {
  TContainer& group = Group({&Box(10, 10), &Box(40, 10)});
  Select({&group});
  const auto childWidth = [&](int i) { return group.ChildConts()->GetCont(i)->GetWidth(); };
  Stretch({{1.5f, 1}, {2, 1}});
  EXPECT_EQ(childWidth(0), 40);
  EXPECT_EQ(childWidth(1), 40);
  Chain().Undo();
  EXPECT_EQ(childWidth(0), 20);
  EXPECT_EQ(childWidth(1), 20);
  Redo();
  EXPECT_EQ(childWidth(1), 40);

  Doc().SetSelectionAlpha(50);
  EXPECT_EQ(group.GetAlpha(), 50);
  Chain().Undo();
  EXPECT_EQ(group.GetAlpha(), 255);
  EXPECT_EQ(Doc().Selection().GetGUIDs(), GUIDs({&group}));
}

// A run of edits, each naming containers an earlier one changed, undone to the start and
// redone to the end: a group's alpha record must leave the records before it their objects.
TEST_F(SelectionEdits, ARunOfEditsUndoesToTheStartAndRedoesToTheEnd) {
  TContainer& a = Box(10, 10);
  TContainer& b = Box(40, 10);
  const Snapshot start = Snap();
  Select({&a});
  Doc().OffsetSelection(true, 5, 0);
  Doc().OffsetSelection(false, 5, 0);
  Select({&a, &b});
  Doc().GroupSelection();
  Doc().SetSelectionAlpha(40);
  Stretch({{2, 1}});
  Doc().UngroupSelection();
  Doc().LockSelection();
  const Snapshot end = Snap();
  const int count = Chain().Count();
  ASSERT_EQ(count, 6);
  while (Chain().CanUndo()) Chain().Undo();
  EXPECT_EQ(Snap().pages, start.pages);
  while (Chain().Position() < count - 1) Redo();
  EXPECT_EQ(Snap().pages, end.pages);
}

TEST_F(SelectionEdits, EditsWithNothingToEditDoNothing) {
  TContainer& locked = Box(10, 10);
  locked.Prop()->Locked = true;
  TContainer& table = Add("TTestTableMeta", {{40, 10}, {100, 60}});
  Select({&locked});
  Doc().DeleteSelection();
  Doc().LockSelection();
  Doc().SetSelectionAlpha(10);
  Doc().OffsetSelection(false, 5, 5);
  Doc().RotateSelection({0, 0}, false, 1);
  Stretch({{2, 2}});
  Doc().GroupSelection();
  Select({&locked, &table});
  Doc().GroupSelection();  // a table never joins a group
  Doc().UnlockSelection();
  Doc().UnlockSelection();  // nothing locked any more
  EXPECT_EQ(Chain().Count(), 1);
  EXPECT_EQ(Chain().Current()->ClassName(), "TContReUndoUnlock");
  EXPECT_EQ(Conts().Count(), 2);

  // A turn about no point, or by no angle, would record what no file can hold.
  Select({&table});
  for (const auto& [centre, angle] : {std::pair{gp::PointF{NAN, 0}, 1.0f}, std::pair{gp::PointF{0, INFINITY}, 1.0f},
                                      std::pair{gp::PointF{0, 0}, NAN}}) {
    const Snapshot before = Snap();
    Doc().RotateSelection(centre, true, angle);
    Doc().RotateSelection(centre, false, angle);
    EXPECT_EQ(Snap(), before);
    EXPECT_EQ(Chain().Count(), 1);
  }

  // Ungrouping asks for exactly one group of several; a locked group stays.
  Select({&table});
  EXPECT_THROW(Doc().UngroupSelection(), platform::AssertionFailed);
  TContainer& group = Group({&Box(10, 100), &Box(40, 100)});
  group.Prop()->Locked = true;
  Select({&group});
  Doc().UngroupSelection();
  EXPECT_EQ(Conts().Count(), 3);
  EXPECT_EQ(Chain().Count(), 1);
}

}  // namespace
}  // namespace boardctrl
