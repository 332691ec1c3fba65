#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "document_fixture.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::DocumentTest;

class ReUndoRecords : public DocumentTest {
 public:
  void AddPages(int count) {
    TNoUndoScope noUndo(Doc());
    for (int i = 0; i < count; ++i) Doc().AddPage();
    Doc().SetPageIndex(0);
  }
  static std::vector<std::string> GUIDs(std::initializer_list<TContainer*> containers) {
    std::vector<std::string> guids;
    for (TContainer* c : containers) guids.push_back(c->Prop()->GUID);
    return guids;
  }
};

// Every record class: an edit made as the document makes it, then undone and redone; the
// pages, the current index and the selection must come back exactly each way.
TEST_F(ReUndoRecords, EveryClassUndoesAndRedoesItsEdit) {
  using Edit = std::function<void(ReUndoRecords&, Snapshot&)>;
  struct Row {
    const char* name;
    Edit edit;  // builds the document, fills `before`, makes the edit and its record
  } rows[] = {
      {"TPageReUndoSwitch",
       [](ReUndoRecords& t, Snapshot& before) {
         t.AddPages(1);
         t.Select({&t.Box(10, 10)});
         before = t.Snap();
         t.Doc().SetPageIndex(1);
       }},
      {"TPageReUndoInsert",
       [](ReUndoRecords& t, Snapshot& before) {
         t.Select({&t.Box(10, 10)});
         before = t.Snap();
         t.Doc().AddPage();
       }},
      {"TPageReUndoDelete",
       [](ReUndoRecords& t, Snapshot& before) {
         t.AddPages(2);
         {
           TNoUndoScope noUndo(t.Doc());
           t.Doc().SetPageIndex(1);  // the page deleted is the one shown
         }
         before = t.Snap();
         auto* r = t.Record<TPageReUndoDelete>();
         r->PageIndex = 1;
         TRuvoPage* page = t.Doc().PageList()->GetPage(1);
         t.Doc().PageList()->Extract(page);
         r->HoldPage(std::unique_ptr<TRuvoPage>(page));
         r->StoreSelsAfter();
       }},
      {"TPageReUndoExchange",
       [](ReUndoRecords& t, Snapshot& before) {
         t.AddPages(1);
         t.Doc().PageList()->GetPage(1)->TextData = "second";
         before = t.Snap();
         auto* r = t.Record<TPageReUndoExchange>();
         r->FromIndex = 0;
         r->ToIndex = 1;
         t.Doc().PageList()->Exchange(0, 1);
         TNoUndoScope noUndo(t.Doc());
         t.Doc().SetPageIndex(1);
         r->StoreSelsAfter();
       }},
      {"TPageReUndoMove",
       [](ReUndoRecords& t, Snapshot& before) {
         t.AddPages(2);
         for (int i = 0; i < 3; ++i) t.Doc().PageList()->GetPage(i)->TextData = std::to_string(i);
         before = t.Snap();
         auto* r = t.Record<TPageReUndoMove>();
         r->OldIndex = 0;
         r->NewIndex = 2;
         t.Doc().PageList()->Move(0, 2);
         TNoUndoScope noUndo(t.Doc());
         t.Doc().SetPageIndex(2);
         r->StoreSelsAfter();
       }},
      {"TPageReUndoProp",
       [](ReUndoRecords& t, Snapshot& before) {
         t.AddPages(1);
         before = t.Snap();
         auto* r = t.Record<TPageReUndoProp>();
         TRuvoPageProp& prop = *t.Doc().PageList()->GetPage(1)->Prop();
         r->PageIndexList()->Add(std::make_unique<zorv::TIntObj>(1));
         r->OldPagePropList()->Add(prop.Clone());
         prop.PageColor = 0xFF336699;
         r->NewPagePropList()->Add(prop.Clone());
         r->StoreSelsAfter();
       }},
      {"TContReUndoAdd",
       [](ReUndoRecords& t, Snapshot& before) {
         t.Box(10, 10);
         before = t.Snap();
         auto* r = t.Record<TContReUndoAdd>();
         TContainer& added = t.Box(40, 40);
         NameCont(*r->Conts(), &added);
         t.Select({&added});
         r->StoreSelsAfter();
       }},
      {"TContReUndoDelete",
       [](ReUndoRecords& t, Snapshot& before) {
         std::vector<TContainer*> boxes;
         for (int i = 0; i < 6; ++i) boxes.push_back(&t.Box(10.0f * i, 10));
         t.Select({boxes[5], boxes[2], boxes[0]});
         before = t.Snap();
         auto* r = t.Record<TContReUndoDelete>();
         for (int index : {5, 2, 0}) {
           TContainer* c = t.Conts().GetCont(index);
           t.Doc().Selection().RemoveCont(c);
           t.Conts().Extract(c);
           r->AddTaken(std::unique_ptr<TContainer>(c), index);
         }
         r->StoreSelsAfter();
       }},
      {"TContReUndoOffset",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(10, 10);
         TContainer& b = t.Box(50, 10);
         t.Select({&a, &b});
         before = t.Snap();
         auto* r = t.Record<TContReUndoOffset>();
         r->OffsetX = 8;
         r->OffsetY = 4;
         for (TContainer* c : {&a, &b}) {
           c->Offset(8, 4);
           NameCont(*r->Conts(), c);
         }
         r->StoreSelsAfter();
       }},
      {"TContReUndoRotate",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(10, 10);
         before = t.Snap();
         auto* r = t.Record<TContReUndoRotate>();
         r->RotateCenter = {20, 20};
         r->DiffRadian = static_cast<float>(M_PI / 2);
         a.Rotate(r->RotateCenter, r->DiffRadian);
         NameCont(*r->Conts(), &a);
         r->StoreSelsAfter();
       }},
      {"TContReUndoZoom",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(16, 16, 32);
         before = t.Snap();
         auto* r = t.Record<TContReUndoZoom>();
         r->RefLine1()->SetPointsF({0, 0}, {64, 0});
         r->RefLine2()->SetPointsF({0, 0}, {0, 64});
         r->ZoomedRate = 2;
         r->ZoomedRate2 = 0.5f;
         a.ZoomBy(r->RefLine1(), r->RefLine2(), 2, 0.5f, false);
         NameCont(*r->Conts(), &a);
         r->StoreSelsAfter();
       }},
      {"TContReUndoResize",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(16, 16, 32);
         before = t.Snap();
         auto* r = t.Record<TContReUndoResize>();
         r->SetCont(&a);
         r->OldSize = {a.GetWidth(), a.GetHeight()};
         r->NewSize = {64, 48};
         a.SetWidth(64);
         a.SetHeight(48);
         r->StoreSelsAfter();
       }},
      {"TContReUndoLayer",
       [](ReUndoRecords& t, Snapshot& before) {
         for (int i = 0; i < 4; ++i) t.Box(10.0f * i, 10);
         before = t.Snap();
         auto* r = t.Record<TContReUndoLayer>();
         r->SetCont(t.Conts().GetCont(0));
         r->OldZOrder = 0;
         r->NewZOrder = 3;
         t.Conts().Move(0, 3);
         r->StoreSelsAfter();
       }},
      {"TContReUndoGroup",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(10, 10);
         t.Box(40, 10);
         TContainer& c = t.Box(70, 10);
         t.Select({&a, &c});
         before = t.Snap();
         auto* r = t.Record<TContReUndoGroup>();
         r->SetSourceGUIDs(GUIDs({&a, &c}));
         r->SourceIndexes()->Add(std::make_unique<zorv::TIntObj>(0));
         r->SourceIndexes()->Add(std::make_unique<zorv::TIntObj>(2));
         auto* root = new TContainer();
         t.Conts().Add(root);
         r->SetRoot(root);
         t.Doc().Selection().Clear();
         for (TContainer* child : {&a, &c}) root->ChildConts()->Add(t.Conts().Extract(child));
         root->EnsureBounds();
         t.Select({root});
         r->StoreSelsAfter();
       }},
      {"TContReUndoUngroup",
       [](ReUndoRecords& t, Snapshot& before) {
         t.Box(10, 10);
         auto* root = new TContainer();
         TContainer& a = t.Box(40, 10);
         TContainer& b = t.Box(70, 10);
         for (TContainer* child : {&a, &b}) root->ChildConts()->Add(t.Conts().Extract(child));
         t.Conts().Add(root);
         root->EnsureBounds();
         t.Select({root});
         before = t.Snap();
         auto* r = t.Record<TContReUndoUngroup>();
         r->RootContIndex = 1;
         r->SetSourceGUIDs(GUIDs({&a, &b}));
         t.Doc().Selection().Clear();
         r->HoldRoot(std::unique_ptr<TContainer>(static_cast<TContainer*>(t.Conts().Extract(root))));
         root->ChildConts()->SetOwnsObjects(false);
         for (TContainer* child : {&a, &b}) t.Conts().Add(child);
         root->ChildConts()->Clear();
         root->ChildConts()->SetOwnsObjects(true);
         t.Select({&a, &b});
         r->StoreSelsAfter();
       }},
      {"TContReUndoLock",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(10, 10);
         before = t.Snap();
         auto* r = t.Record<TContReUndoLock>();
         r->SetSourceGUIDs(GUIDs({&a}));
         a.Prop()->Locked = true;
         r->StoreSelsAfter();
       }},
      {"TContReUndoUnlock",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(10, 10);
         a.Prop()->Locked = true;
         before = t.Snap();
         auto* r = t.Record<TContReUndoUnlock>();
         r->SetSourceGUIDs(GUIDs({&a}));
         a.Prop()->Locked = false;
         r->StoreSelsAfter();
       }},
      {"TContReUndoPerspective",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(10, 10);
         TContainer& b = t.Box(40, 10);
         before = t.Snap();
         auto* r = t.Record<TContReUndoPerspective>();
         r->SetSourceGUIDs(GUIDs({&a, &b}));
         a.Prop()->Perspective = b.Prop()->Perspective = true;
         r->StoreSelsAfter();
       }},
      {"TContReUndoUnperspective",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(10, 10);
         a.Prop()->Perspective = true;
         before = t.Snap();
         auto* r = t.Record<TContReUndoUnperspective>();
         r->SetSourceGUIDs(GUIDs({&a}));
         a.Prop()->Perspective = false;
         r->StoreSelsAfter();
       }},
      {"TContReUndoAlign",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(8, 8, 16);
         TContainer& b = t.Box(40, 24, 16);
         before = t.Snap();
         auto* r = t.Record<TContReUndoAlign>();
         for (TContainer* c : {&a, &b}) {
           auto rect = std::make_unique<zorv::TZorvRectF>(gp::RectF{c->GetLeft(), c->GetTop(), c->GetWidth(), c->GetHeight()});
           rect->SetTagStr(c->Prop()->GUID);
           r->OldRectList()->Add(std::move(rect));
         }
         auto moved = std::make_unique<zorv::TZorvRectF>(gp::RectF{8, 24, b.GetWidth(), b.GetHeight()});
         moved->SetTagStr(b.Prop()->GUID);
         b.SetLeft(8);
         r->NewRectList()->Add(std::move(moved));
         r->StoreSelsAfter();
       }},
      {"TContReUndoAll",
       [](ReUndoRecords& t, Snapshot& before) {
         TContainer& a = t.Box(10, 10);
         t.Select({&a});
         before = t.Snap();
         auto* r = t.Record<TContReUndoAll>();
         r->OldContList()->Add(a.Clone());
         a.SetAlpha(128);
         r->NewContList()->Add(a.Clone());
         r->StoreSelsAfter();
       }},
  };
  ASSERT_EQ(std::size(rows), 21u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    Snapshot before;
    row.edit(*this, before);
    ASSERT_GE(Chain().Position(), 0);
    TBaseReUndo* record = Chain().Current();
    EXPECT_EQ(record->ClassName(), row.name);
    const int position = Chain().Position();
    const Snapshot after = Snap();
    ASSERT_NE(after, before) << "the edit changed something";
    TakeChanges();

    Chain().Undo();
    EXPECT_EQ(Chain().Position(), position - 1);
    EXPECT_EQ(Snap(), before);
    EXPECT_FALSE(TakeChanges().empty()) << "undo notifies";
    Chain().Redo();
    EXPECT_EQ(Chain().Position(), position);
    EXPECT_EQ(Snap(), after);
    EXPECT_FALSE(TakeChanges().empty()) << "redo notifies";
    // And the same again: a record alternates between its two states.
    Chain().Undo();
    EXPECT_EQ(Snap(), before);
    record->Redo();
    EXPECT_EQ(Snap(), after);
  }
}

// A turn or a zoom rounds on its way back: once a record has gone each way it puts back the
// states it kept, so after an undo the first redo gives the edit's own result, after a redo
// (a record read from a file in its undone state) the undo gives the state before, and any
// number of cycles returns exactly.
TEST_F(ReUndoRecords, TurnAndZoomCyclesReturnExactly) {
  struct Row {
    const char* name;
    std::function<void(ReUndoRecords&, bool)> edit;  // the record, and the edit when asked
  } rows[] = {
      {"a turn of a group",
       [](ReUndoRecords& t, bool edited) {
         TContainer& a = t.Box(10.3f, 10.7f, 33.1f);
         TContainer& b = t.Box(61.9f, 27.4f, 17.3f);
         t.Select({&a, &b});
         t.Doc().GroupSelection();
         TContainer* group = t.Conts().Last();
         auto* r = t.Record<TContReUndoRotate>();
         r->RotateCenter = {21.7f, 5.3f};
         r->DiffRadian = 0.7f;
         if (edited) group->Rotate(r->RotateCenter, r->DiffRadian);
         NameCont(*r->Conts(), group);
         r->StoreSelsAfter();
       }},
      {"a zoom",
       [](ReUndoRecords& t, bool edited) {
         TContainer& a = t.Box(16.3f, 16.9f, 31.7f);
         auto* r = t.Record<TContReUndoZoom>();
         r->RefLine1()->SetPointsF({0, 0}, {64, 0});
         r->RefLine2()->SetPointsF({0, 0}, {0, 64});
         r->ZoomedRate = 1.3f;
         r->ZoomedRate2 = 0.7f;
         if (edited) a.ZoomBy(r->RefLine1(), r->RefLine2(), r->ZoomedRate, r->ZoomedRate2, false);
         NameCont(*r->Conts(), &a);
         r->StoreSelsAfter();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    row.edit(*this, false);
    const Snapshot unedited = Snap();
    Chain().Current()->Redo();
    Chain().Undo();
    EXPECT_EQ(Snap(), unedited) << "a redo and its undo";

    Doc().Clear();
    row.edit(*this, true);
    TBaseReUndo* record = Chain().Current();
    const int position = Chain().Position();
    const Snapshot after = Snap();
    Chain().Undo();
    const Snapshot undone = Snap();
    for (int cycle = 0; cycle < 20; ++cycle) {
      Chain().Redo();
      ASSERT_EQ(Chain().Position(), position);
      ASSERT_EQ(Chain().Current(), record);
      ASSERT_EQ(Snap(), after) << "cycle " << cycle;
      Chain().Undo();
      ASSERT_EQ(Snap(), undone) << "cycle " << cycle;
    }
  }
}

// A turn runs live while the pointer drags, in steps: its first undo gives back the state the
// drag started from, not one turned back and rounded; later cycles return exactly too.
TEST_F(ReUndoRecords, ALiveTurnIsUndoneToTheStateTheDragStartedFrom) {
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "a group" : "a stroke and a box");
    Doc().Clear();
    TContainer& stroke = Add("TNormalPenMeta", {{10, 30}, {37, 41}, {90, 33}});
    TContainer& box = Box(120, 40, 33);
    Select({&stroke, &box});
    if (grouped) Doc().GroupSelection();
    const Snapshot before = Snap();
    const gp::PointF centre{61.3f, 47.9f};
    for (const float step : {0.137f, 0.291f, -0.05f}) Doc().RotateSelection(centre, true, step);
    Doc().RotateSelection(centre, false, 0.378f);
    const Snapshot after = Snap();
    for (int cycle = 0; cycle < 5; ++cycle) {
      Chain().Undo();
      ASSERT_EQ(Snap(), before) << "cycle " << cycle;
      Chain().Redo();
      ASSERT_EQ(Snap(), after) << "cycle " << cycle;
    }
  }
}

// A turn's drag that never ended (no last call) leaves copies of where it started; a later
// turn of the same containers after other changes never gives those back on its undo.
TEST_F(ReUndoRecords, ADragThatNeverEndedGivesNoStateToALaterTurn) {
  TContainer& stroke = Add("TNormalPenMeta", {{10, 30}, {37, 41}, {90, 33}});
  Select({&stroke});
  const gp::PointF centre{61.3f, 47.9f};
  Doc().RotateSelection(centre, true, 0.2f);
  Doc().RotateSelection(centre, true, -0.2f);  // the drag is abandoned here
  Doc().OffsetSelection(true, 30, 0);
  Doc().OffsetSelection(false, 30, 0);
  const gp::RectF moved = Conts().GetUnionBounds();
  Doc().RotateSelection(centre, true, 0.3f);
  Doc().RotateSelection(centre, false, 0.3f);
  Chain().Undo();
  EXPECT_NEAR(Conts().GetUnionBounds().X, moved.X, 0.05) << "the turn is undone, the move kept";
  EXPECT_NEAR(Conts().GetUnionBounds().Y, moved.Y, 0.05);
}

// A turn played once keeps copies of both ways; an edit made without undo afterwards (the
// overlay edits so) is kept by the next undo and redo, which turn what is there: p moved by t
// and turned back is p plus t turned back.
TEST_F(ReUndoRecords, ATurnKeepsAnEditMadeWithoutUndoAfterIt) {
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "a group" : "a stroke and a box");
    Doc().Clear();
    TContainer& stroke = Add("TNormalPenMeta", {{10, 30}, {37, 41}, {90, 33}});
    TContainer& box = Box(120, 40, 33);
    Select({&stroke, &box});
    if (grouped) Doc().GroupSelection();
    const gp::RectF before = Conts().GetUnionBounds();
    const gp::PointF centre{61.3f, 47.9f};
    const float angle = 0.378f;
    Doc().RotateSelection(centre, true, angle);
    Doc().RotateSelection(centre, false, angle);
    const gp::RectF after = Conts().GetUnionBounds();
    Chain().Undo();
    Chain().Redo();
    Doc().Selection().Clear();
    for (int i = 0; i < Conts().Count(); ++i) Doc().Selection().AddCont(Conts().GetCont(i));
    {
      TNoUndoScope noUndo(Doc());
      Doc().OffsetSelection(true, 50, 0);
      Doc().OffsetSelection(false, 50, 0);
    }
    Chain().Undo();
    const gp::RectF undone = Conts().GetUnionBounds();
    EXPECT_NEAR(undone.Width, before.Width, 0.05);
    EXPECT_NEAR(undone.X, before.X + 50 * std::cos(angle), 0.05);
    EXPECT_NEAR(std::abs(undone.Y - before.Y), 50 * std::sin(angle), 0.05);
    Chain().Redo();
    EXPECT_NEAR(Conts().GetUnionBounds().X, after.X + 50, 0.05);
    EXPECT_NEAR(Conts().GetUnionBounds().Y, after.Y, 0.05);
  }
}

TEST_F(ReUndoRecords, AnUndoneAddIsFreedWithItsRecordAndARedoPutsBackTheSameObject) {
  auto* r = Record<TContReUndoAdd>();
  TContainer& added = Box(10, 10);
  NameCont(*r->Conts(), &added);
  r->StoreSelsAfter();
  Chain().Undo();
  EXPECT_EQ(Conts().Count(), 0);
  EXPECT_TRUE(r->OwnsObjects());
  Chain().Redo();
  ASSERT_EQ(Conts().Count(), 1);
  EXPECT_EQ(Conts().GetCont(0), &added) << "no copy";
  Chain().Undo();
  Chain().Add(std::make_unique<TContReUndoLock>(&Chain()));  // drops the add record and its box
  EXPECT_EQ(Chain().Count(), 1);
}

TEST_F(ReUndoRecords, AStrokeEraserIsUndoneAndRedone) {
  TRuvoDesignData& data = DesignData();
  data.CurrentPenData->GetPen()->SetWidth(8);
  TContainer& stroke = Add("TNormalPenMeta", {{10, 30}, {50, 30}, {90, 30}});
  TContainer& far = Add("TNormalPenMeta", {{10, 200}, {90, 200}});
  auto* r = Record<TContReUndoAdd>();
  TContainer& eraser = Add("TSmallPenEraserMeta", {{50, 5}, {50, 30}, {50, 55}});
  eraser.Prop()->CanSelect = false;
  Doc().EraseByPenStroke(dynamic_cast<TBasePenEraserMeta&>(*eraser.Meta()));
  NameCont(*r->Conts(), &eraser);
  r->StoreSelsAfter();
  ASSERT_EQ(Doc().EraseTargets()->Count(), 1);
  EXPECT_EQ(Doc().EraseTargets()->GetCont(0), &stroke);
  EXPECT_EQ(stroke.Meta()->ExcludePoints()->Count(), 1);
  EXPECT_EQ(far.Meta()->ExcludePoints()->Count(), 0);

  Chain().Undo();
  EXPECT_EQ(stroke.Meta()->ExcludePoints()->Count(), 0);
  EXPECT_EQ(Conts().Count(), 2);
  r->Redo();
  EXPECT_EQ(stroke.Meta()->ExcludePoints()->Count(), 1);
  EXPECT_EQ(far.Meta()->ExcludePoints()->Count(), 0);
  EXPECT_EQ(Conts().Count(), 3);
}

TEST_F(ReUndoRecords, OffsetUndoBindsLineEndsToTheLinkPointsUnderThem) {
  TContainer& anchor = Box(100, 100);
  anchor.LinkPoints()->AddPoint({20, 20});
  TContainer& line = Add("TFreedomLineMeta", {{10, 10}, {20, 20}});
  auto& meta = dynamic_cast<TBaseLineMeta&>(*line.Meta());
  auto* r = Record<TContReUndoOffset>();
  r->OffsetX = -10;
  r->OffsetY = -10;
  line.Offset(-10, -10);
  NameCont(*r->Conts(), &line);
  Chain().Undo();
  EXPECT_EQ(meta.EndLinkPtGUID, anchor.LinkPoints()->GetPoint(0)->GUID);
  EXPECT_TRUE(anchor.LinkPoints()->GetPoint(0)->LineContGUIDs()->IndexOfGUID(line.Prop()->GUID) >= 0);
}

// The record knows the page it inserted: undoing takes out that page, whichever is shown.
// An exchange or a move from a file may leave the current page out of it: that page stays
// current wherever it goes, so the records after it still find their containers.
TEST_F(ReUndoRecords, PageExchangeAndMoveKeepTheCurrentPageCurrent) {
  struct Row {
    const char* name;
    bool exchange;
    int from, to;
  } rows[] = {{"exchange around it", true, 0, 2}, {"exchange with it", true, 1, 2}, {"move before it", false, 0, 2},
              {"move it", false, 1, 0}, {"move after it", false, 2, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    AddPages(2);
    {
      TNoUndoScope noUndo(Doc());
      Doc().SetPageIndex(1);
    }
    TRuvoPage* current = Doc().CurrentPage();
    TContainer& box = Box(10, 10);
    if (row.exchange) {
      auto* r = Record<TPageReUndoExchange>();
      r->FromIndex = row.from;
      r->ToIndex = row.to;
    } else {
      auto* r = Record<TPageReUndoMove>();
      r->OldIndex = row.from;
      r->NewIndex = row.to;
    }
    Chain().Current()->Redo();  // the record was added before its edit: play it
    EXPECT_EQ(Doc().CurrentPage(), current);
    Select({&box});
    Doc().OffsetSelection(true, 5, 0);
    Doc().OffsetSelection(false, 5, 0);
    ASSERT_NO_THROW(Chain().Undo()) << "the move record finds its box";
    ASSERT_NO_THROW(Chain().Undo());
    EXPECT_EQ(Doc().CurrentPage(), current);
    EXPECT_EQ(Doc().PageList()->GetPage(1), current);
  }
}

TEST_F(ReUndoRecords, UndoingAPageInsertTakesOutTheInsertedPage) {
  Box(10, 10);
  const Snapshot before = Snap();
  Doc().AddPage();
  {
    TNoUndoScope noUndo(Doc());
    Doc().SetPageIndex(0);
  }
  Chain().Undo();
  EXPECT_EQ(Doc().GetPageCount(), 1);
  EXPECT_EQ(Snap(), before) << "the page with the box stays";
}

// Like a page switch, a page taken out leaves no pen selecting containers of it.
TEST_F(ReUndoRecords, APageDeleteRedoClearsEveryPensSelection) {
  AddPages(1);
  {
    TNoUndoScope noUndo(Doc());
    Doc().SetPageIndex(1);
  }
  TContainer& box = Box(10, 10);
  Doc().Selections()->SetCurrent(1);
  Select({&box});
  Doc().Selections()->SetCurrent(0);
  auto* r = Record<TPageReUndoDelete>();
  r->PageIndex = 1;
  r->Redo();
  EXPECT_EQ(Doc().GetPageCount(), 1);
  EXPECT_EQ(Doc().Selections()->FindByPenId(1)->Count(), 0);
}

// Values of play-mode files are not constrained: a record that does not fit the document
// fails before it changes anything, and Position stays.
TEST_F(ReUndoRecords, RecordsThatDoNotFitTheDocumentFailAndChangeNothing) {
  using Make = std::function<void(ReUndoRecords&)>;
  struct Row {
    const char* name;
    Make make;
    bool redo;  // try Redo of the next record instead of Undo
  } rows[] = {
      {"switch to page 5", [](ReUndoRecords& t) { t.Record<TPageReUndoSwitch>()->OldPage = 5; }, false},
      {"switch to page -1", [](ReUndoRecords& t) { t.Record<TPageReUndoSwitch>()->NewPage = -1; }, true},
      {"exchange with page 9", [](ReUndoRecords& t) { t.Record<TPageReUndoExchange>()->ToIndex = 9; }, false},
      {"move from page -2", [](ReUndoRecords& t) { t.Record<TPageReUndoMove>()->NewIndex = -2; }, false},
      {"insert undone on the only page", [](ReUndoRecords& t) { t.Record<TPageReUndoInsert>(); }, false},
      {"insert undone while another page is current",
       [](ReUndoRecords& t) {
         t.AddPages(1);
         t.Record<TPageReUndoInsert>()->OldPageIndex = 0;
       },
       false},
      {"delete of the only page", [](ReUndoRecords& t) { t.Record<TPageReUndoDelete>(); }, true},
      {"page properties of page 3",
       [](ReUndoRecords& t) {
         auto* r = t.Record<TPageReUndoProp>();
         r->PageIndexList()->Add(std::make_unique<zorv::TIntObj>(3));
         r->OldPagePropList()->Add(std::make_unique<TRuvoPageProp>());
       },
       false},
      {"layer z-order 7",
       [](ReUndoRecords& t) {
         auto* r = t.Record<TContReUndoLayer>();
         r->NewZOrder = 7;
       },
       false},
      {"delete index beyond the page",
       [](ReUndoRecords& t) {
         t.Record<TContReUndoDelete>()->AddTaken(std::make_unique<TContainer>(), 4);
       },
       false},
      {"delete without its indexes",
       [](ReUndoRecords& t) {
         auto* r = t.Record<TContReUndoDelete>();
         r->AddTaken(std::make_unique<TContainer>(), 0);
         r->Indexes()->Clear();
       },
       false},
      {"zoomed rate 0",
       [](ReUndoRecords& t) {
         auto* r = t.Record<TContReUndoZoom>();
         r->ZoomedRate = 0;
         NameCont(*r->Conts(), t.Conts().GetCont(0));
       },
       false},
      {"offset by no number",
       [](ReUndoRecords& t) {
         auto* r = t.Record<TContReUndoOffset>();
         r->OffsetX = NAN;
         NameCont(*r->Conts(), t.Conts().GetCont(0));
       },
       false},
      {"offset by infinity",
       [](ReUndoRecords& t) {
         auto* r = t.Record<TContReUndoOffset>();
         r->OffsetY = INFINITY;
         NameCont(*r->Conts(), t.Conts().GetCont(0));
       },
       true},
      {"rotate about no point",
       [](ReUndoRecords& t) {
         auto* r = t.Record<TContReUndoRotate>();
         r->RotateCenter = {NAN, 0};
         r->DiffRadian = 1;
         NameCont(*r->Conts(), t.Conts().GetCont(0));
       },
       false},
      {"zoom against a line to no point",
       [](ReUndoRecords& t) {
         auto* r = t.Record<TContReUndoZoom>();
         r->RefLine1()->SetPointsF({0, 0}, {INFINITY, 0});
         r->RefLine2()->SetPointsF({0, 0}, {0, 64});
         r->ZoomedRate = 2;
         NameCont(*r->Conts(), t.Conts().GetCont(0));
       },
       true},
      {"resize of no container", [](ReUndoRecords& t) { t.Record<TContReUndoResize>(); }, false},
      {"lock of a missing container",
       [](ReUndoRecords& t) { t.Record<TContReUndoLock>()->SetSourceGUIDs({t.Conts().GetCont(0)->Prop()->GUID, "{nowhere}"}); },
       false},
      {"group without its group", [](ReUndoRecords& t) { t.Record<TContReUndoGroup>(); }, false},
      {"ungroup of a missing group", [](ReUndoRecords& t) { t.Record<TContReUndoUngroup>()->SetRootContGUID("{nowhere}"); }, true},
      {"all of a missing container",
       [](ReUndoRecords& t) { t.Record<TContReUndoAll>()->OldContList()->Add(std::make_unique<TContainer>()); }, false},
      {"all whose first copy takes from a group the child the next copy names",
       [](ReUndoRecords& t) {
         TContainer* first = t.Conts().GetCont(0);
         TContainer* second = t.Conts().GetCont(1);
         auto* group = new TContainer();
         group->ChildConts()->Add(t.Conts().Extract(first));
         group->ChildConts()->Add(t.Conts().Extract(second));
         t.Conts().Add(group);
         group->EnsureBounds();
         auto* r = t.Record<TContReUndoAll>();
         std::unique_ptr<zorv::TXmlPersistent> copy = group->Clone();
         static_cast<TContainer&>(*copy).ChildConts()->Delete(1);
         r->NewContList()->Add(std::move(copy));
         r->NewContList()->Add(second->Clone());
       },
       true},
      {"align of a missing container",
       [](ReUndoRecords& t) {
         auto rect = std::make_unique<zorv::TZorvRectF>();
         rect->SetTagStr("{nowhere}");
         t.Record<TContReUndoAlign>()->NewRectList()->Add(std::move(rect));
       },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    Box(10, 10);
    Box(40, 10).Prop()->Locked = true;
    row.make(*this);
    const Snapshot before = Snap();
    const int position = Chain().Position();
    TBaseReUndo* record = Chain().Current();
    if (row.redo)
      EXPECT_THROW(record->Redo(), platform::AssertionFailed);
    else
      EXPECT_THROW(Chain().Undo(), platform::AssertionFailed);
    EXPECT_EQ(Snap(), before);
    EXPECT_EQ(Chain().Position(), position);
  }
}

}  // namespace
}  // namespace boardctrl
